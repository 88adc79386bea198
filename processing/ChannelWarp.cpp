#include "processing/ChannelWarp.h"

#include "processing/WarpKernel_p.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace Qorva::DataStorage {

namespace {

using namespace WarpDetail;

template <typename T>
struct ChannelScratch : FetchScratch<T>
{
    DataChannel::TileReadWrite writer;
};

template <typename T>
bool uniformValue(const DataChannel& ch, const RectT<int>& rect, T& value)
{
    alignas(8) unsigned char bytes[8] = {};
    if (!ch.isUniform(rect, bytes))
        return false;
    std::memcpy(&value, bytes, sizeof(T));
    return true;
}

// The set-up both channel warps share: the clipped rectangle, the whole-area shortcuts (no source:
// fill; a uniform source over the bounds: that value, one progress step), then the prefill with
// fill. Returns false when a shortcut finished the call.
template <typename T>
bool prepareChannelWarp(const DataChannel& src, DataChannel& dst, const RectT<int>& r, const RectT<int>& bounds,
                        ProgressData* progress, T fill)
{
    if (RectT<int>::intersected(bounds, src.bounds()).isEmpty()) {
        dst.fillRect(r, &fill);
        return false;
    }
    T v{};
    if (insideRect(bounds, src.width, src.height) && uniformValue(src, bounds, v)) {
        if (progress)
            progress->setSteps(1);
        dst.fillRect(r, &v);
        if (progress)
            progress->step();
        return false;
    }
    if (progress)
        progress->setSteps(saturatedSteps(r));
    dst.fillRect(r, &fill);
    return true;
}

// One destination tile of a channel warp: no source (skip), a uniform block (fill), or the block
// fetched part by part and handed to sample(part, grid, out), out addressing the part's first element.
template <typename T, typename Grow, typename Sample>
TileOutcome channelTile(const DataChannel& src, DataChannel& dst, const RectT<int>& clip, const DAffineTransform& toSource,
                        const DAffineTransform& inverse, const WarpScales& k, const RectT<int>& P, int tileNumber,
                        ChannelScratch<T>& s, Grow&& grow, Sample&& sample)
{
    const RectT<int> srcBounds = src.bounds();
    const RectT<int> S = mapRectBounds(P, clip, toSource, inverse);
    if (RectT<int>::intersected(S, srcBounds).isEmpty())
        return TileOutcome::Shortcut;
    const RectT<int> E = grow(S);
    T v{};
    if (insideRect(E, src.width, src.height) && uniformValue(src, E, v)) {
        fillPart(dst, P, tileNumber, &v);
        return TileOutcome::Shortcut;
    }
    sampleInParts(P, clip, srcBounds, toSource, inverse, grow, [&](const RectT<int>& part, const RectT<int>& block) {
        SampleGrid<T> g;
        const auto read = [&](const RectT<int>& b, T* buffer, unsigned rowBytes) { getData(src, b, buffer, rowBytes); };
        if (!fetchGrid(block, k, 1, false, s, g, read, read))
            return false;
        if (!s.writer.channel)
            s.writer = DataChannel::TileReadWrite(&dst, -1, false);
        s.writer.switchTo(tileNumber);
        if (s.writer.data)
            sample(part, g, static_cast<T*>(s.writer.data) + tileOffset(part.x1, part.y1));
        return true;
    });
    return TileOutcome::Sampled;
}

} // namespace

template <typename T>
bool transformPlaneDirect(const DataChannel& src, DataChannel& dst, const RectT<int>& clip, const RectT<int>& dstRect,
                          const Qorva::DAffineTransform& toSource, ProgressData* progress, T fill, bool clampToUnit)
{
    ProgressStage stage(progress);
    const RectT<int> r = RectT<int>::intersected(dstRect, dst.bounds());
    if (r.isEmpty())
        return true;
    const DAffineTransform inverse = toSource.inverted();
    if (!prepareChannelWarp(src, dst, r, mapRectBounds(r, clip, toSource, inverse), progress, fill))
        return true;
    const WarpScales k = warpScales(toSource, inverse);
    const double srcW = src.width, srcH = src.height;
    const float fillF = float(fill);
    const auto grow = [&](const RectT<int>& S) { return fetchRect(S, k); };

    const auto sample = [&](const RectT<int>& part, const SampleGrid<T>& g, T* out) {
        for (int y = part.y1; y < part.y2; ++y)
            for (int x = part.x1; x < part.x2; ++x) {
                const DPoint p = toSource.map(x + 0.5, y + 0.5);
                CubicTap t;
                if (!cubicTap(g, k, p.x, p.y, srcW, srcH, t))
                    continue;
                float result;
                if (t.ix >= 1 && t.ix <= g.W - 3 && t.iy >= 1 && t.iy <= g.H - 3) {
                    result = cubicTaps(g, 1, 0, t.ix, t.iy, t.wx, t.wy);
                } else {
                    const float cover = pixelCoverage(toSource, k, x, y, p.x, p.y, srcW, srcH);
                    result = (1.0f - cover) * fillF + cover * cubicTaps(g, 1, 0, t.ix, t.iy, t.wx, t.wy, true);
                }
                out[std::size_t(y - part.y1) * DataChannel::TileSize + std::size_t(x - part.x1)] =
                    storeResult<T>(result, clampToUnit);
            }
    };
    return forEachDestinationTile<ChannelScratch<T>>(r, dst.tilesX, progress, [&](const RectT<int>& P, int tileNumber,
                                                                                  ChannelScratch<T>& s) {
        return channelTile(src, dst, clip, toSource, inverse, k, P, tileNumber, s, grow, sample);
    });
}

template <typename T>
bool transformPlaneSimple(const DataChannel& src, DataChannel& dst, const RectT<int>& clip, const RectT<int>& dstRect,
                          const Qorva::DAffineTransform& toSource, ProgressData* progress, T fill)
{
    const RectT<int> r = RectT<int>::intersected(dstRect, dst.bounds());
    if (dstRect.isEmpty() || r.isEmpty())
        return true;
    const DAffineTransform inverse = toSource.inverted();
    const RectT<int> S0 = mapRectBounds(r, clip, toSource, inverse);
    if (S0.isEmpty() || RectT<int>::intersected(S0, src.bounds()).isEmpty()) {
        dst.fillRect(r, &fill);
        return true;
    }
    ProgressStage stage(progress);
    if (!prepareChannelWarp(src, dst, r, S0, progress, fill))
        return true;
    const bool projective = toSource.hasPerspective();
    const auto grow = [](const RectT<int>& S) { return RectT<int>{S.x1 - 1, S.y1 - 1, S.x2 + 1, S.y2 + 1}; };
    const WarpScales unit;

    const auto sample = [&](const RectT<int>& part, const SampleGrid<T>& g, T* out) {
        const int pw = part.width(), ph = part.height();
        const DPoint p0 = toSource.map(part.x1 + 0.5, part.y1 + 0.5);
        const DPoint p1 = toSource.map(part.x2 - 1 + 0.5, part.y1 + 0.5);
        const DPoint p2 = toSource.map(part.x1 + 0.5, part.y2 - 1 + 0.5);
        const DPoint stepX = pw >= 2 ? DPoint{(p1.x - p0.x) / (pw - 1), (p1.y - p0.y) / (pw - 1)} : DPoint{};
        const DPoint stepY = ph >= 2 ? DPoint{(p2.x - p0.x) / (ph - 1), (p2.y - p0.y) / (ph - 1)} : DPoint{};
        DPoint rowStart{p0.x - 0.5, p0.y - 0.5};
        for (int j = 0; j < ph; ++j) {
            DPoint q = rowStart;
            for (int i = 0; i < pw; ++i) {
                DPoint uv = q;
                if (projective) {
                    uv = toSource.map(part.x1 + i + 0.5, part.y1 + j + 0.5);
                    uv.x -= 0.5;
                    uv.y -= 0.5;
                }
                std::int64_t ix = 0, iy = 0;
                if (roundIndex(uv.x, ix) && roundIndex(uv.y, iy)) {
                    ix -= g.x0;
                    iy -= g.y0;
                    if (ix >= 0 && ix < g.W && iy >= 0 && iy < g.H)
                        out[std::size_t(j) * DataChannel::TileSize + std::size_t(i)] =
                            g.colour[std::size_t(iy) * g.stride + std::size_t(ix)];
                }
                q.x += stepX.x;
                q.y += stepX.y;
            }
            rowStart.x += stepY.x;
            rowStart.y += stepY.y;
        }
    };
    return forEachDestinationTile<ChannelScratch<T>>(r, dst.tilesX, progress, [&](const RectT<int>& P, int tileNumber,
                                                                                  ChannelScratch<T>& s) {
        return channelTile(src, dst, clip, toSource, inverse, unit, P, tileNumber, s, grow, sample);
    });
}

#define QORVA_CHANNEL_WARPS(T)                                                                                       \
    template bool transformPlaneDirect<T>(const DataChannel&, DataChannel&, const RectT<int>&, const RectT<int>&,  \
                                          const Qorva::DAffineTransform&, ProgressData*, T, bool);                  \
    template bool transformPlaneSimple<T>(const DataChannel&, DataChannel&, const RectT<int>&, const RectT<int>&,  \
                                          const Qorva::DAffineTransform&, ProgressData*, T);
QORVA_WARP_ELEMENT_TYPES(QORVA_CHANNEL_WARPS)
#undef QORVA_CHANNEL_WARPS

} // namespace Qorva::DataStorage
