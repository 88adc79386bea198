#include "storage/ops/GaussianBlur.h"
#include "storage/ops/GaussianBlur_p.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelPlane.h"
#include "storage/image/PixelTransfer_p.h"
#include "storage/ops/Scaling.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace Qorva::DataStorage {

using Transfer::Tiles;
using Transfer::tileRect;
using Transfer::tilesOf;

void boxesForGauss(float sigma, int passes, BoxParams& out)
{
    const float b = ((sigma * 12.0f) * sigma) / float(passes) + 1.0f;
    const float c = std::sqrt(b);
    const int t = int(c);
    const int e = (t & 1) ? t : t - 1;
    const int f = e + 2;
    const float g = (float(f * f) - b) / float(f * f - e * e);
    const int r = (e + 1) / 2;
    out.radius = r;
    out.passes = passes;
    out.wDelta = g / float(e);
    out.wOuter = (1.0f - g) / float(f);
    out.wInner = out.wDelta + out.wOuter;
    out.reach1 = r / 64 + 1;
    out.reachN = r * passes / 64 + 1;
    out.zeroSigma = std::fabs(sigma) <= 1e-6f;
}

void gaussBoxParams(BoxParams out[2], float sigmaX, float sigmaY, int passes)
{
    boxesForGauss(sigmaX, passes, out[0]);
    boxesForGauss(sigmaY, passes, out[1]);
}

bool cpuHasSSE()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid_count(0, 0, eax, ebx, ecx, edx);
    if (eax < 1)
        return false;
    __cpuid_count(1, 0, eax, ebx, ecx, edx);
    return (edx & (1u << 25)) != 0;
#else
    return false;
#endif
}

// sum(j) = ((x[j + r] - x[j - r - 1]) * wOuter + sum(j - 1)) + (x[j + r - 1] - x[j - r]) * wDelta
void boxBlurRows(const float* src, float* dst, float* runningSums, const BoxParams& params, int tile, int rows,
                 int cols, int srcStride, int dstStride, bool lastPass)
{
    const int r = params.radius;
    const int first = 64 * tile;
    const int last = std::min(first + 64, rows);
    for (int j = first; j < last; ++j) {
        const BoxTaps taps = boxTaps(j, r, rows);
        const int a = taps.outerIn, b = taps.outerOut, c = taps.innerIn, d = taps.innerOut;
        for (int col = 0; col < cols; ++col) {
            const float sum = ((src[a * srcStride + col] - src[b * srcStride + col]) * params.wOuter + runningSums[col])
                              + (src[c * srcStride + col] - src[d * srcStride + col]) * params.wDelta;
            runningSums[col] = sum;
            if (lastPass)
                dst[col * dstStride + j] = sum;
            else
                dst[j * dstStride + col] = sum;
        }
    }
}

void transposeRows(const float* src, float* dst, int tile, int rows, int cols, int srcStride, int dstStride)
{
    const int first = 64 * tile;
    const int last = std::min(first + 64, rows);
    for (int j = first; j < last; ++j)
        for (int c = 0; c < cols; ++c)
            dst[c * dstStride + j] = src[j * srcStride + c];
}

namespace {

// 16-byte aligned elements, zero-filled where they grow.
template <typename E>
class AlignedBuffer
{
public:
    AlignedBuffer() = default;
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;
    ~AlignedBuffer() { std::free(data_); }

    void reserve(std::size_t n)
    {
        if (n <= capacity_)
            return;
        const std::size_t grown = std::max(n, capacity_ + capacity_ / 2);
        const std::size_t bytes = ((grown * sizeof(E) + 15) / 16) * 16;
        auto* fresh = static_cast<E*>(std::aligned_alloc(16, bytes));
        if (!fresh)
            throw std::bad_alloc();
        std::memset(static_cast<void*>(fresh), 0, bytes);
        if (data_)
            std::memcpy(static_cast<void*>(fresh), data_, capacity_ * sizeof(E));
        std::free(data_);
        data_ = fresh;
        capacity_ = grown;
    }
    E* data() { return data_; }

private:
    E* data_ = nullptr;
    std::size_t capacity_ = 0;
};

// Working memory of one call, sized once for the longest strip.
template <typename T>
struct GaussWorkspace
{
    AlignedBuffer<float> A, B, E;
    AlignedBuffer<T> C, D;
    std::vector<bool> uniformTiles, deepTiles, deeperTiles;
    std::vector<float> tileValues;

    GaussWorkspace(const RectT<int>& limit, const Tiles& range)
    {
        const std::size_t m = std::size_t((std::max(limit.width(), limit.height()) + 3) & ~3);
        A.reserve(64 * m);
        B.reserve(64 * m);
        E.reserve(64 * m);
        if constexpr (!std::is_same_v<T, float>) {
            C.reserve(64 * m);
            D.reserve(64 * m);
        }
        const std::size_t n = std::size_t(std::max(range.x1 - range.x0, range.y1 - range.y0));
        uniformTiles.assign(n, false);
        deepTiles.assign(n, false);
        deeperTiles.assign(n, false);
        tileValues.assign(n, 0.0f);
    }
};

// A bit stays set only when every bit within n positions is set; positions past the ends count as set.
void erodeTileRuns(const std::vector<bool>& in, std::vector<bool>& out, int count, int n)
{
    for (int i = 0; i < count; ++i) {
        bool keep = in[std::size_t(i)];
        for (int k = std::max(0, i - n); keep && k <= std::min(count - 1, i + n); ++k)
            keep = in[std::size_t(k)];
        out[std::size_t(i)] = keep;
    }
}

template <typename E>
float unitOf()
{
    if constexpr (std::is_same_v<E, float>)
        return 1.0f;
    else
        return float(ElementTraits<E>::unit);
}

template <typename E>
float tileValueOf(const DataChannel& ch, int tile)
{
    E v{};
    ch.tileValue(tile, &v);
    return float(v);
}

// A value of the float working domain in the element type that stores it.
template <typename E>
E storedValue(float v, bool clamp)
{
    if constexpr (std::is_same_v<E, float>) {
        return clamp ? std::clamp(v, 0.0f, 1.0f) : v;
    } else {
        const int i = roundHalfAway(v);
        return clamp ? E(std::clamp(i, 0, int(ElementTraits<E>::unit))) : E(i);
    }
}

struct Pass
{
    const DataChannel& src;
    DataChannel& dst;
    const DataChannel* loadAlpha;
    const DataChannel* storeAlpha;
    const BoxParams& params;
    Tiles range;
    RectT<int> dstRect;
    RectT<int> area;
    PointT<int> offset;
    ProgressData* progress;
    bool clamp;
};

template <typename In, typename Out, typename T>
class BoxPass
{
public:
    BoxPass(const Pass& p, GaussWorkspace<T>& ws) : p_(p), ws_(ws) {}

    void run()
    {
        ProgressStage stage(p_.progress);
        if (p_.progress && p_.progress->isCancelled())
            return;
        if (p_.progress)
            p_.progress->setSteps((p_.range.x1 - p_.range.x0) * (p_.range.y1 - p_.range.y0));
        auto kernel = cpuHasSSE() ? &boxBlurRowsSSE : &boxBlurRows;
        for (int col = p_.range.x0; col < p_.range.x1; ++col) {
            strip_ = RectT<int>::intersected({col * 64, p_.range.y0 * 64, col * 64 + 64, p_.range.y1 * 64}, p_.area);
            col_ = col;
            if (strip_.isEmpty())
                continue;
            tiles_ = (strip_.height() + 63) / 64;
            rows_ = strip_.height();
            cols_ = strip_.width();
            stride_ = std::max(4, (rows_ + 3) & ~3);
            loadStrip();
            const int n = p_.params.passes;
            for (int j = 0; j < n; ++j) {
                const float* from = (j & 1) ? ws_.B.data() : ws_.A.data();
                float* to = (j & 1) ? ws_.A.data() : ws_.B.data();
                const bool lastPass = j == n - 1;
                bool sumsReady = false;
                for (int k = 0; k < tiles_; ++k) {
                    if (!ws_.deepTiles[std::size_t(k)]) {
                        if (!sumsReady) {
                            setupSums(from, 64 * k);
                            sumsReady = true;
                        }
                        kernel(from, to, ws_.E.data(), p_.params, k, rows_, cols_, 64, lastPass ? stride_ : 64, lastPass);
                    } else if (!lastPass && !ws_.deeperTiles[std::size_t(k)]) {
                        fillRows(to, k, ws_.tileValues[std::size_t(k)]);
                    }
                    if (p_.progress && p_.progress->isCancelled())
                        return;
                    if (p_.progress)
                        p_.progress->step();
                }
            }
            storeStripTransposed();
        }
    }

private:
    void setupSums(const float* x, int k0)
    {
        const BoxParams& p = p_.params;
        const int r = p.radius;
        for (int c = 0; c < cols_; ++c) {
            float s = (float(r) * p.wInner + p.wOuter) * x[k0 * 64 + c];
            for (int m = k0; m <= k0 + r - 2; ++m)
                s += p.wInner * x[std::min(m, rows_ - 1) * 64 + c];
            ws_.E.data()[c] = p.wOuter * x[std::min(k0 + r - 1, rows_ - 1) * 64 + c] + s;
        }
    }

    void fillRows(float* to, int k, float v)
    {
        for (int y = 64 * k; y < std::min(64 * k + 64, rows_); ++y)
            std::fill(to + y * 64, to + y * 64 + cols_, v);
    }

    int sourceTile(int k) const { return p_.src.tileIndex(col_, p_.range.y0 + k); }

    void loadStrip()
    {
        bool any = false;
        const float unit = unitOf<In>();
        for (int k = 0; k < tiles_; ++k) {
            const int n = sourceTile(k);
            bool uniform = true;
            float a = unit;
            if (p_.loadAlpha) {
                if (p_.loadAlpha->isTileUniform(n))
                    a = tileValueOf<In>(*p_.loadAlpha, n);
                else
                    uniform = false;
            }
            float v = 0.0f;
            if (uniform) {
                uniform = a == 0.0f || p_.src.isTileUniform(n);
                if (uniform && a != 0.0f) {
                    v = tileValueOf<In>(p_.src, n);
                    if (p_.loadAlpha)
                        v = std::is_same_v<In, float> ? v * a : v * a / unit;
                }
            }
            if (uniform && k > 0 && ws_.uniformTiles[std::size_t(k - 1)]
                && std::fabs(v - ws_.tileValues[std::size_t(k - 1)]) > 1e-6f)
                uniform = false;
            if (uniform)
                ws_.tileValues[std::size_t(k)] = v;
            ws_.uniformTiles[std::size_t(k)] = uniform;
            any = any || uniform;
        }
        if (!any) {
            std::fill(ws_.deepTiles.begin(), ws_.deepTiles.end(), false);
            std::fill(ws_.deeperTiles.begin(), ws_.deeperTiles.end(), false);
            loadTile(strip_, 0);
            return;
        }
        erodeTileRuns(ws_.uniformTiles, ws_.deepTiles, tiles_, p_.params.reachN);
        erodeTileRuns(ws_.deepTiles, ws_.deeperTiles, tiles_, p_.params.reach1);
        for (int k = 0; k < tiles_; ++k) {
            const RectT<int> part = RectT<int>::intersected(tileRect(col_, p_.range.y0 + k), strip_);
            if (!ws_.uniformTiles[std::size_t(k)])
                loadTile(part, 4096 * k);
            else if (!ws_.deeperTiles[std::size_t(k)])
                fillRows(ws_.A.data(), k, ws_.tileValues[std::size_t(k)]);
        }
    }

    void loadTile(const RectT<int>& rect, int i)
    {
        float* A = ws_.A.data() + i;
        const int w = rect.width();
        if constexpr (std::is_same_v<In, float>) {
            getData(p_.src, rect, A, 64 * 4);
            if (p_.loadAlpha) {
                float* B = ws_.B.data() + i;
                getData(*p_.loadAlpha, rect, B, 64 * 4);
                for (int y = 0; y < rect.height(); ++y)
                    for (int x = 0; x < w; ++x)
                        A[y * 64 + x] = B[y * 64 + x] * A[y * 64 + x];
            }
        } else {
            In* C = ws_.C.data() + i;
            getData(p_.src, rect, C, unsigned(64 * sizeof(In)));
            const float factor = std::is_same_v<In, std::uint16_t> ? 65537.0f / 4294967296.0f : 0.003921569f;
            if (p_.loadAlpha) {
                In* D = ws_.D.data() + i;
                getData(*p_.loadAlpha, rect, D, unsigned(64 * sizeof(In)));
                for (int y = 0; y < rect.height(); ++y)
                    for (int x = 0; x < w; ++x)
                        A[y * 64 + x] = float(D[y * 64 + x]) * float(C[y * 64 + x]) * factor;
            } else {
                for (int y = 0; y < rect.height(); ++y)
                    for (int x = 0; x < w; ++x)
                        A[y * 64 + x] = float(C[y * 64 + x]);
            }
        }
    }

    // The last pass left the strip transposed in B.
    void storeStripTransposed()
    {
        const int ox = p_.offset.x, oy = p_.offset.y;
        for (int k = 0; k < tiles_; ++k) {
            const RectT<int> s = RectT<int>::intersected(tileRect(col_, p_.range.y0 + k), strip_);
            const RectT<int> D =
                RectT<int>::intersected({s.y1 - oy, s.x1 - ox, s.y2 - oy, s.x2 - ox}, p_.dstRect);
            if (D.isEmpty())
                continue;
            const int i = (D.y1 + ox - strip_.x1) * stride_ + (D.x1 + oy - strip_.y1);
            if (!ws_.deepTiles[std::size_t(k)]) {
                storeTile(D, i);
                continue;
            }
            float v = ws_.tileValues[std::size_t(k)];
            const int dstTile = p_.dst.tileIndex(D.x1 >> 6, D.y1 >> 6);
            if (p_.storeAlpha) {
                const int alphaTile = p_.storeAlpha->tileIndex(D.x1 >> 6, D.y1 >> 6);
                if (!p_.storeAlpha->tileInRange(alphaTile) || !p_.storeAlpha->isTileUniform(alphaTile)) {
                    float* B = ws_.B.data() + i;
                    for (int y = 0; y < D.height(); ++y)
                        std::fill(B + y * stride_, B + y * stride_ + D.width(), v);
                    storeTile(D, i);
                    continue;
                }
                float a = 0.0f;
                p_.storeAlpha->tileValue(alphaTile, &a);
                if (std::fabs(a) > 1e-6f)
                    v = v / a;
            }
            const Out value = storedValue<Out>(v, p_.clamp);
            const RectT<int> whole = RectT<int>::intersected(tileRect(D.x1 >> 6, D.y1 >> 6), p_.dst.bounds());
            if (whole.x1 >= p_.dstRect.x1 && whole.y1 >= p_.dstRect.y1 && whole.x2 <= p_.dstRect.x2
                && whole.y2 <= p_.dstRect.y2)
                p_.dst.fillTile(dstTile, &value);
            else
                p_.dst.fillRect(D, &value);
        }
    }

    void storeTile(const RectT<int>& D, int i)
    {
        float* B = ws_.B.data() + i;
        const int w = D.width();
        if (p_.storeAlpha) {
            float* A = ws_.A.data() + i;
            getData(*p_.storeAlpha, D, A, unsigned(stride_ * 4));
            for (int y = 0; y < D.height(); ++y)
                for (int x = 0; x < w; ++x) {
                    const float a = A[y * stride_ + x];
                    if (std::fabs(a) > 1e-6f)
                        B[y * stride_ + x] = B[y * stride_ + x] / a;
                }
        }
        if constexpr (std::is_same_v<Out, float>) {
            if (p_.clamp)
                for (int y = 0; y < D.height(); ++y)
                    for (int x = 0; x < w; ++x)
                        B[y * stride_ + x] = std::clamp(B[y * stride_ + x], 0.0f, 1.0f);
            setData(p_.dst, D, B, unsigned(stride_ * 4));
        } else {
            Out* C = ws_.C.data() + i;
            for (int y = 0; y < D.height(); ++y)
                for (int x = 0; x < w; ++x)
                    C[y * stride_ + x] = storedValue<Out>(B[y * stride_ + x], p_.clamp);
            setData(p_.dst, D, C, unsigned(stride_ * int(sizeof(Out))));
        }
    }

    const Pass& p_;
    GaussWorkspace<T>& ws_;
    RectT<int> strip_;
    int col_ = 0, tiles_ = 0, rows_ = 0, cols_ = 0, stride_ = 4;
};

// The tile-aligned area that the passes read for out, clipped to the limit.
RectT<int> alignedGrownArea(const RectT<int>& out, const BoxParams params[2], const RectT<int>& limit)
{
    const int gx = params[0].passes * params[0].radius, gy = params[1].passes * params[1].radius;
    const RectT<int> g = RectT<int>::intersected({out.x1 - gx, out.y1 - gy, out.x2 + gx, out.y2 + gy}, limit);
    const Tiles t = tilesOf(g);
    return RectT<int>::intersected({t.x0 * 64, t.y0 * 64, t.x1 * 64, t.y1 * 64}, limit);
}

template <typename T>
void gaussianBlurCore(const DataChannel& src, DataChannel& dst, const DataChannel* loadAlpha,
                      const DataChannel* storeAlpha, DataChannel& temp, const BoxParams params[2],
                      GaussWorkspace<T>& ws, const RectT<int>& out, const RectT<int>& limit, ProgressData* progress,
                      bool clamp)
{
    ProgressStage stage(progress);
    const RectT<int> g = alignedGrownArea(out, params, limit);
    const PointT<int> origin{g.x1, g.y1};
    if (!(progress && progress->isCancelled())) {
        if (progress)
            progress->setStageWeight(0.5);
        const Pass vertical{src, temp, loadAlpha, nullptr, params[1], tilesOf(g), temp.bounds(), limit, origin,
                            progress, false};
        BoxPass<T, float, T>(vertical, ws).run();
    }
    if (!(progress && progress->isCancelled())) {
        if (progress)
            progress->setStageWeight(0.5);
        const Pass horizontal{temp, dst, nullptr, storeAlpha, params[0], tilesOf(temp.bounds()), out,
                              temp.bounds(), {-origin.y, -origin.x}, progress, clamp};
        BoxPass<float, T, T>(horizontal, ws).run();
    }
}

// A usable limit starts at the origin and lies inside both channels.
bool checkedLimit(RectT<int>& limit, const DataChannel& src, const DataChannel& dst)
{
    if (limit.x1 != 0 || limit.y1 != 0)
        return false;
    limit.intersect(src.bounds());
    limit.intersect(dst.bounds());
    return !limit.isEmpty();
}

DataChannel transposedTemp(const RectT<int>& g)
{
    return DataChannel(QSize(std::max(g.height(), 1), std::max(g.width(), 1)), ElementFloat);
}

} // namespace

template <typename T>
void gaussianBlurChannel(const DataChannel& src, DataChannel& dst, const float sigma[2], const RectT<int>& rect,
                         const RectT<int>& limitIn, ProgressData* progress, bool clamp)
{
    if (sigma[0] <= 0.0f && sigma[1] <= 0.0f) {
        if (&src != &dst)
            copyRect(dst, src, rect, {rect.x1, rect.y1});
        return;
    }
    if (src.type != ElementTraits<T>::code || dst.type != ElementTraits<T>::code)
        return;
    RectT<int> limit = limitIn;
    if (!checkedLimit(limit, src, dst))
        return;
    const RectT<int> out = RectT<int>::intersected(rect, limit);
    if (rect.isEmpty() || out.isEmpty())
        return;
    BoxParams params[2];
    gaussBoxParams(params, sigma[0], sigma[1], 3);
    const RectT<int> g = alignedGrownArea(out, params, limit);
    DataChannel temp = transposedTemp(g);
    GaussWorkspace<T> ws(limit, tilesOf(g));
    gaussianBlurCore<T>(src, dst, nullptr, nullptr, temp, params, ws, out, limit, progress, clamp);
}

template <typename T>
void gaussianBlur(const PixelPlane& src, PixelPlane& dst, const float sigma[2], const RectT<int>& rect, unsigned mask,
                  const RectT<int>& limitIn, ProgressData* progress, bool clamp, bool premultiply)
{
    ProgressStage stage(progress);
    if (sigma[0] <= 0.0f && sigma[1] <= 0.0f) {
        dst.copyRect(src, mask, rect, {rect.x1, rect.y1});
        return;
    }
    RectT<int> limit = limitIn;
    if (limit.x1 != 0 || limit.y1 != 0)
        return;
    limit.intersect(src.bounds());
    limit.intersect(dst.bounds());
    const RectT<int> out = RectT<int>::intersected(rect, limit);
    if (rect.isEmpty() || out.isEmpty())
        return;
    BoxParams params[2];
    gaussBoxParams(params, sigma[0], sigma[1], 3);
    const RectT<int> g = RectT<int>::intersected(
        {rect.x1 - 3 * params[0].radius, rect.y1 - 3 * params[1].radius, rect.x2 + 3 * params[0].radius,
         rect.y2 + 3 * params[1].radius},
        limit);
    const RectT<int> aligned = alignedGrownArea(out, params, limit);

    constexpr unsigned alphaBit = 1u << ChannelAlpha;
    const bool bothAlpha = src.hasChannel(ChannelAlpha) && dst.hasChannel(ChannelAlpha);
    bool weighted = premultiply && mask != alphaBit && bothAlpha;
    bool alphaDropped = false;
    if (weighted && src.channel(ChannelAlpha)->isUniform(g, nullptr)) {
        weighted = false;
        alphaDropped = (mask & alphaBit) != 0;
        mask &= ~alphaBit;
    }
    int M = 0;
    for (ChannelMaskIterator it(mask); !it.done(); ++it)
        ++M;
    M += weighted ? 1 : 0;
    if (M == 0)
        M = 1;

    // The source alpha in T for loading, the blurred float alpha for storing.
    DataChannel loadAlpha, blurredAlpha;
    if (weighted) {
        if (progress)
            progress->setStageWeight(1.0 / M);
        if (progress && progress->isCancelled())
            return;
        const DataChannel& alpha = *src.channel(ChannelAlpha);
        blurredAlpha = DataChannel(alpha.size(), ElementFloat);
        copyRect(blurredAlpha, alpha, g, {g.x1, g.y1});
        gaussianBlurChannel<float>(blurredAlpha, blurredAlpha, sigma, out, limit, progress, clamp);
        loadAlpha = DataChannel(alpha, ElementTraits<T>::code);
    }

    DataChannel temp = transposedTemp(aligned);
    GaussWorkspace<T> ws(limit, tilesOf(aligned));
    for (ChannelMaskIterator it(mask & AllChannelsMask); !it.done(); ++it) {
        if (progress)
            progress->setStageWeight(1.0 / M);
        if (progress && progress->isCancelled())
            return;
        const DataChannel* from = src.channel(*it);
        if (!from || !dst.hasChannel(*it) || from->type != ElementTraits<T>::code)
            continue;
        DataChannel* to = dst.channelRW(*it);
        if (to->type != ElementTraits<T>::code)
            continue;
        gaussianBlurCore<T>(*from, *to, weighted ? &loadAlpha : nullptr, weighted ? &blurredAlpha : nullptr, temp,
                            params, ws, out, limit, progress, clamp);
    }
    if (weighted)
        copyRect(*dst.channelRW(ChannelAlpha), blurredAlpha, out, {out.x1, out.y1});
    else if (alphaDropped && &src != &dst)
        copyRect(*dst.channelRW(ChannelAlpha), *src.channel(ChannelAlpha), out, {out.x1, out.y1});
}

void gaussianBlur(const PixelPlane& src, PixelPlane& dst, float sigma, const RectT<int>& rect, unsigned mask,
                  ProgressData* progress, bool clamp, bool premultiply)
{
    const float both[2] = {sigma, sigma};
    gaussianBlur<float>(src, dst, both, rect, mask, dst.bounds(), progress, clamp, premultiply);
}

template void gaussianBlurChannel<std::uint8_t>(const DataChannel&, DataChannel&, const float[2], const RectT<int>&,
                                                const RectT<int>&, ProgressData*, bool);
template void gaussianBlurChannel<std::uint16_t>(const DataChannel&, DataChannel&, const float[2], const RectT<int>&,
                                                 const RectT<int>&, ProgressData*, bool);
template void gaussianBlurChannel<float>(const DataChannel&, DataChannel&, const float[2], const RectT<int>&,
                                         const RectT<int>&, ProgressData*, bool);
template void gaussianBlur<std::uint8_t>(const PixelPlane&, PixelPlane&, const float[2], const RectT<int>&, unsigned,
                                         const RectT<int>&, ProgressData*, bool, bool);
template void gaussianBlur<std::uint16_t>(const PixelPlane&, PixelPlane&, const float[2], const RectT<int>&, unsigned,
                                          const RectT<int>&, ProgressData*, bool, bool);
template void gaussianBlur<float>(const PixelPlane&, PixelPlane&, const float[2], const RectT<int>&, unsigned,
                                  const RectT<int>&, ProgressData*, bool, bool);

} // namespace Qorva::DataStorage

namespace Qorva::DataStorage {

void gaussianBlurBytes(std::uint8_t* buffer, int width, int height, int stride, float sigmaX, float sigmaY)
{
    if (!buffer || width < 1 || height < 1 || stride < width)
        return;
    DataChannel src(QSize(width, height), -1), dst(QSize(width, height), -1);
    const RectT<int> all{0, 0, width, height};
    setData(src, all, buffer, unsigned(stride));
    const float sigma[2] = {sigmaX, sigmaY};
    gaussianBlurChannel<std::uint8_t>(src, dst, sigma, all, all, nullptr, true);
    getData(dst, all, buffer, unsigned(stride));
}

} // namespace Qorva::DataStorage
