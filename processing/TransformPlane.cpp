#include "processing/TransformPlane.h"

#include "processing/WarpKernel_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Qorva::DataStorage {

namespace {

using namespace WarpDetail;

template <typename T>
struct PlaneScratch : FetchScratch<T>
{
    std::vector<float> acc;
    std::vector<DataChannel::TileReadWrite> writers; // the channel set, then the alpha
};

template <typename T>
class PlaneWarp
{
public:
    static constexpr float M = float(ElementTraits<T>::unit);

    PlaneWarp(const PixelPlane& src, const RectT<int>& r, const DAffineTransform& toSource)
        : src(src), r(r), toSource(toSource), inverse(toSource.inverted()), scales(warpScales(toSource, inverse))
    {}

    const PixelPlane& src;
    RectT<int> r;
    DAffineTransform toSource;
    DAffineTransform inverse;
    WarpScales scales;
    PixelFormat format;
    int n = 0;
    std::vector<int> ids;
    std::vector<const DataChannel*> srcChannels;
    std::vector<DataChannel*> dstChannels;
    DataChannel* dstAlphaChannel = nullptr;
    const DataChannel* srcAlphaChannel = nullptr;
    bool srcAlpha = false;
    bool dstAlpha = false;
    std::vector<T> bg;

    TileOutcome tile(const RectT<int>& P, int tileNumber, PlaneScratch<T>& s) const;

private:
    struct Out
    {
        T** channels;
        T* alpha;
    };
    bool uniformOver(const DataChannel& ch, const RectT<int>& e, T& value) const
    {
        alignas(8) unsigned char bytes[8] = {};
        if (!ch.isUniform(e, bytes))
            return false;
        std::memcpy(&value, bytes, sizeof(T));
        return true;
    }
    void sampleArea(const RectT<int>& P, int tileNumber, bool opaque, PlaneScratch<T>& s) const;
    void sampleGrid(const RectT<int>& P, int tileNumber, bool opaque, const SampleGrid<T>& g, PlaneScratch<T>& s) const;
    void samplePixel(int x, int y, const SampleGrid<T>& g, bool opaque, const Out& out, std::size_t at,
                     PlaneScratch<T>& s) const;
    float alphaWeight(T a) const
    {
        if constexpr (ElementTraits<T>::isInteger)
            return float(a) / M;
        else
            return a;
    }
};

template <typename T>
TileOutcome PlaneWarp<T>::tile(const RectT<int>& P, int tileNumber, PlaneScratch<T>& s) const
{
    const RectT<int> srcBounds = src.bounds();
    const RectT<int> S = mapRectBounds(P, srcBounds, toSource, inverse);
    if (RectT<int>::intersected(S, srcBounds).isEmpty())
        return TileOutcome::Shortcut;
    const RectT<int> E = fetchRect(S, scales);
    bool opaque = false;
    if (insideRect(E, src.width, src.height)) {
        if (srcAlpha) {
            T a{};
            if (uniformOver(*srcAlphaChannel, E, a)) {
                if (a == T(0))
                    return TileOutcome::Shortcut;
                opaque = a == ElementTraits<T>::unit;
                if (dstAlpha)
                    fillPart(*dstAlphaChannel, P, tileNumber, &a);
            }
        } else {
            opaque = true;
            if (dstAlpha) {
                const T full = ElementTraits<T>::unit;
                fillPart(*dstAlphaChannel, P, tileNumber, &full);
            }
        }
        if (opaque) {
            std::vector<T> values(static_cast<std::size_t>(n));
            bool uniform = true;
            for (int i = 0; i < n && uniform; ++i)
                uniform = uniformOver(*srcChannels[std::size_t(i)], E, values[std::size_t(i)]);
            if (uniform) {
                for (int i = 0; i < n; ++i)
                    fillPart(*dstChannels[std::size_t(i)], P, tileNumber, &values[std::size_t(i)]);
                return TileOutcome::Shortcut;
            }
        }
    }
    sampleArea(P, tileNumber, opaque, s);
    return TileOutcome::Sampled;
}

template <typename T>
void PlaneWarp<T>::sampleArea(const RectT<int>& P, int tileNumber, bool opaque, PlaneScratch<T>& s) const
{
    const bool weighted = srcAlpha && !opaque;
    const RectT<int> srcBounds = src.bounds();
    sampleInParts(
        P, srcBounds, srcBounds, toSource, inverse, [&](const RectT<int>& S) { return fetchRect(S, scales); },
        [&](const RectT<int>& part, const RectT<int>& block) {
            SampleGrid<T> g;
            const auto readColour = [&](const RectT<int>& b, T* buffer, unsigned rowBytes) {
                src.getData(b, buffer, rowBytes * unsigned(n), format);
            };
            const auto readAlpha = [&](const RectT<int>& b, T* buffer, unsigned rowBytes) {
                getData(*srcAlphaChannel, b, buffer, rowBytes);
            };
            if (!fetchGrid(block, scales, n, weighted, s, g, readColour, readAlpha))
                return false;
            sampleGrid(part, tileNumber, opaque, g, s);
            return true;
        });
}

template <typename T>
void PlaneWarp<T>::sampleGrid(const RectT<int>& P, int tileNumber, bool opaque, const SampleGrid<T>& g,
                              PlaneScratch<T>& s) const
{
    if (s.writers.empty()) {
        for (DataChannel* ch : dstChannels)
            s.writers.emplace_back(ch, -1, false);
        if (dstAlpha)
            s.writers.emplace_back(dstAlphaChannel, -1, false);
        s.acc.resize(std::size_t(n));
    }
    const std::size_t offset = tileOffset(P.x1, P.y1);
    T* alphaOut = nullptr;
    if (dstAlpha && !opaque) {
        DataChannel::TileReadWrite& w = s.writers[std::size_t(n)];
        w.switchTo(tileNumber);
        if (!w.data)
            return;
        alphaOut = static_cast<T*>(w.data) + offset;
    }
    T* channelOut[PixelFormat::MaxEntries];
    for (int i = 0; i < n; ++i) {
        DataChannel::TileReadWrite& w = s.writers[std::size_t(i)];
        w.switchTo(tileNumber);
        if (!w.data)
            return;
        channelOut[i] = static_cast<T*>(w.data) + offset;
    }
    const Out out{channelOut, alphaOut};
    const int pw = P.width(), ph = P.height();

    if (opaque && pw > 2 && ph > 2) {
        // Fast path: unnormalised 16 taps; pixels whose taps would leave the grid take the general path.
        const bool affine = toSource.isAffine();
        DPoint p0 = toSource.map(P.x1 + 0.5, P.y1 + 0.5);
        const DPoint p1 = toSource.map(P.x2 - 1 + 0.5, P.y1 + 0.5);
        const DPoint p2 = toSource.map(P.x1 + 0.5, P.y2 - 1 + 0.5);
        const double colX = (p1.x - p0.x) / (pw - 1), colY = (p1.y - p0.y) / (pw - 1);
        const double rowX = (p2.x - p0.x) / (ph - 1), rowY = (p2.y - p0.y) / (ph - 1);
        DPoint rowStart{p0.x - 0.5, p0.y - 0.5};
        for (int j = 0; j < ph; ++j) {
            DPoint p = rowStart;
            for (int i = 0; i < pw; ++i) {
                double u = p.x, v = p.y;
                if (!affine) {
                    u = P.x1 + i + 0.5;
                    v = P.y1 + j + 0.5;
                    toSource.mapInPlace(u, v);
                    u -= 0.5;
                    v -= 0.5;
                }
                const float gx = float((u - g.x0) / scales.fx), gy = float((v - g.y0) / scales.fy);
                int ix = 0, iy = 0;
                const std::size_t at = std::size_t(j) * DataChannel::TileSize + std::size_t(i);
                if (toGridIndex(gx, ix) && toGridIndex(gy, iy) && ix >= 1 && ix <= g.W - 3 && iy >= 1 && iy <= g.H - 3) {
                    float wx[4], wy[4];
                    cubicWeights(gx - float(ix), wx);
                    cubicWeights(gy - float(iy), wy);
                    for (int c = 0; c < n; ++c)
                        out.channels[c][at] = storeResult<T>(cubicTaps(g, n, c, ix, iy, wx, wy), true);
                } else {
                    samplePixel(P.x1 + i, P.y1 + j, g, opaque, out, at, s);
                }
                p.x += colX;
                p.y += colY;
            }
            rowStart.x += rowX;
            rowStart.y += rowY;
        }
        return;
    }
    for (int j = 0; j < ph; ++j)
        for (int i = 0; i < pw; ++i)
            samplePixel(P.x1 + i, P.y1 + j, g, opaque, out, std::size_t(j) * DataChannel::TileSize + std::size_t(i), s);
}

template <typename T>
void PlaneWarp<T>::samplePixel(int x, int y, const SampleGrid<T>& g, bool opaque, const Out& out, std::size_t at,
                               PlaneScratch<T>& s) const
{
    double u = x + 0.5, v = y + 0.5;
    toSource.mapInPlace(u, v);
    CubicTap tap;
    if (!cubicTap(g, scales, u, v, src.width, src.height, tap))
        return;
    const int ix = tap.ix, iy = tap.iy;
    const float* wx = tap.wx;
    const float* wy = tap.wy;
    const bool edge = !(1 <= ix && ix < g.W - 2) || !(1 <= iy && iy < g.H - 2);
    const bool weighted = srcAlpha && !opaque;
    float* acc = s.acc.data();
    std::fill_n(acc, n, 0.0f);
    float total = 0.0f;
    float cover = 1.0f;
    const std::size_t nn = std::size_t(n);
    if (edge || weighted) {
        for (int m = 0; m < 4; ++m) {
            const int row = edge ? std::clamp(iy - 1 + m, 0, g.H - 1) : iy - 1 + m;
            for (int k = 0; k < 4; ++k) {
                const int col = edge ? std::clamp(ix - 1 + k, 0, g.W - 1) : ix - 1 + k;
                const std::size_t cell = std::size_t(row) * g.stride + std::size_t(col);
                float weight = wy[m] * wx[k];
                if (weighted)
                    weight *= alphaWeight(g.alpha[cell]);
                total += weight;
                const T* value = g.colour + cell * nn;
                for (std::size_t c = 0; c < nn; ++c)
                    acc[c] += float(value[c]) * weight;
            }
        }
        if (edge)
            cover = pixelCoverage(toSource, scales, x, y, u, v, src.width, src.height);
    } else {
        for (int c = 0; c < n; ++c)
            acc[c] = cubicTaps(g, n, c, ix, iy, wx, wy);
        total = 1.0f;
    }
    if (!(total >= 0.00001f) || !(cover > 0.0f))
        return;
    for (std::size_t c = 0; c < nn; ++c)
        acc[c] /= total;
    const float aOut = std::min(1.0f, total) * cover;
    if (dstAlpha && !opaque) {
        out.alpha[at] = storeResult<T>(aOut * M, true);
        for (int c = 0; c < n; ++c)
            out.channels[c][at] = storeResult<T>(acc[c], true);
    } else {
        for (int c = 0; c < n; ++c)
            out.channels[c][at] = storeResult<T>(float(bg[std::size_t(c)]) * (1.0f - aOut) + aOut * acc[c], true);
    }
}

} // namespace

template <typename T>
bool transformPlane(const PixelPlane& src, PixelPlane& dst, const RectT<int>& dstRect,
                    const Qorva::DAffineTransform& toSource, ProgressData* progress, const T* background)
{
    const RectT<int> r = RectT<int>::intersected(dstRect, dst.bounds());
    if (r.isEmpty())
        return true;
    PlaneWarp<T> warp(src, r, toSource);
    ProgressStage stage(progress);
    if (progress)
        progress->setSteps(saturatedSteps(r));

    warp.format = src.pixelFormat(AllChannelsMask);
    warp.format.removeChannel(ChannelAlpha);
    for (ChannelMaskIterator it(warp.format.channelMask()); !it.done(); ++it)
        warp.ids.push_back(*it);
    warp.n = int(warp.ids.size());
    for (int id : warp.ids) {
        DataChannel* ch = dst.channelRW(id);
        if (!ch || ch->type != ElementTraits<T>::code || src.channelType(id) != ElementTraits<T>::code)
            return false; // the callers pass planes of one element type with the same channels
        warp.dstChannels.push_back(ch);
        warp.srcChannels.push_back(src.channel(id));
    }
    warp.srcAlpha = src.hasChannel(ChannelAlpha) && src.channelType(ChannelAlpha) == ElementTraits<T>::code;
    if (warp.srcAlpha) {
        warp.srcAlphaChannel = src.channel(ChannelAlpha);
        alignas(8) unsigned char bytes[8] = {};
        T a{};
        if (warp.srcAlphaChannel->isUniform(bytes)) {
            std::memcpy(&a, bytes, sizeof(T));
            if (a == ElementTraits<T>::unit)
                warp.srcAlpha = false;
        }
    }
    warp.dstAlpha = dst.hasChannel(ChannelAlpha) && dst.channelType(ChannelAlpha) == ElementTraits<T>::code;
    warp.bg.assign(std::size_t(warp.n), T(0));
    if (warp.dstAlpha) {
        warp.dstAlphaChannel = dst.channelRW(ChannelAlpha);
        const T zero{};
        warp.dstAlphaChannel->fillRect(r, &zero);
    } else {
        for (int i = 0; i < warp.n; ++i) {
            warp.bg[std::size_t(i)] = background ? background[i] : ElementTraits<T>::unit;
            warp.dstChannels[std::size_t(i)]->fillRect(r, &warp.bg[std::size_t(i)]);
        }
    }
    const RectT<int> srcBounds = src.bounds();
    if (RectT<int>::intersected(mapRectBounds(r, srcBounds, toSource, warp.inverse), srcBounds).isEmpty())
        return true;
    return forEachDestinationTile<PlaneScratch<T>>(r, dst.tilesX, progress,
                                                   [&](const RectT<int>& P, int tileNumber, PlaneScratch<T>& s) {
                                                       return warp.tile(P, tileNumber, s);
                                                   });
}

#define QORVA_TRANSFORM_PLANE(T)                                                                                     \
    template bool transformPlane<T>(const PixelPlane&, PixelPlane&, const RectT<int>&, const Qorva::DAffineTransform&, \
                                    ProgressData*, const T*);
QORVA_WARP_ELEMENT_TYPES(QORVA_TRANSFORM_PLANE)
#undef QORVA_TRANSFORM_PLANE

} // namespace Qorva::DataStorage
