#pragma once
// What the cubic and nearest-neighbour warps share: the cubic weights, the border coverage, the
// shrink factors of a transform, the fetch rectangle of a destination tile, safe coordinate
// conversion, result stores and the parallel walk over destination tiles.
#include "app/DAffineTransform.h"
#include "processing/BoxShrink.h"
#include "storage/tiles/DataChannel.h"
#include "storage/core/ElementTraits.h"
#include "storage/core/JobsPool.h"
#include "storage/core/ProgressData.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Qorva::DataStorage::WarpDetail {

using Qorva::DAffineTransform;

constexpr double Eps = DAffineTransform::epsilon;
// No tile fetches more bytes than this; larger footprints are reduced in chunks or split. Tests
// lower it to reach those paths with small planes.
inline std::size_t fetchBudgetBytes = std::size_t(64) << 20;
// Shrink factors stay far below the coordinate limit, so that margins cannot overflow.
constexpr int MaxShrink = 1 << 20;

// Keys' cubic convolution with a = -0.75, single precision, in the order the warps evaluate it:
//   near(s) = 1.25 s^3 - 2.25 s^2 + 1,  far(s) = -0.75 s^3 + 3.75 s^2 - 6 s + 3.
inline float cubicNear(float s) { return ((s * 1.25f + 0.75f) - 3.0f) * s * s + 1.0f; }
inline float cubicFar(float s) { return (-6.0f - (s - 5.0f) * 0.75f * s) * s + 3.0f; }
inline void cubicWeights(float t, float w[4])
{
    w[0] = cubicFar(1.0f + t);
    w[1] = cubicNear(t);
    w[2] = cubicNear(1.0f - t);
    w[3] = cubicFar(2.0f - t);
}

// A float grid position as an int; false for NaN and values beyond the coordinate limit.
inline bool toGridIndex(float v, int& out)
{
    if (!(std::fabs(v) < float(CoordinateLimit)))
        return false;
    out = int(v);
    return true;
}

// Overhang of a footprint of the given size centred on pos beyond [0, limit), as a fraction of it.
inline float overhang(double pos, double foot, double limit)
{
    float o = 0.0f;
    const float left = float(pos - foot / 2);
    if (left < 0.0f)
        o = float((0.0 - double(left)) / foot);
    const float right = float(pos + foot / 2);
    if (right > float(limit))
        o = float((double(right) - limit) / foot);
    return o;
}
inline float coverage(double u, double v, double footX, double footY, double width, double height)
{
    const float ox = overhang(u, footX, width);
    const float oy = overhang(v, footY, height);
    return std::clamp(1.0f - oy, 0.0f, 1.0f) * std::clamp(1.0f - ox, 0.0f, 1.0f);
}

// Result stores: integers round half away from zero and clamp to the type's range; float clamps
// to [0, 1] when asked and is not rounded.
template <typename T>
inline T storeResult(float x, bool clampFloat)
{
    if constexpr (ElementTraits<T>::isInteger) {
        const float r = x < 0.0f ? x - 0.5f : x + 0.5f;
        if (!(r > 0.0f))
            return T(0);
        if (r >= float(ElementTraits<T>::unit))
            return ElementTraits<T>::unit;
        return T(r);
    } else {
        if (clampFloat)
            return x > 1.0f ? 1.0f : (x < 0.0f ? 0.0f : x);
        return x;
    }
}

// Shrink factors and footprint of a destination-to-source transform.
struct WarpScales
{
    bool projective = false;
    int fx = 1;
    int fy = 1;
    double rx = 1.0;
    double ry = 1.0;
    bool shrinking() const { return fx >= 2 || fy >= 2; }
};
inline int shrinkFactor(double r)
{
    const double a = std::fabs(r);
    if (!(a >= 1.0))
        return 1;
    return a >= double(MaxShrink) ? MaxShrink : std::max(1, int(a));
}
inline WarpScales warpScales(const DAffineTransform& toSource, const DAffineTransform& inverse)
{
    WarpScales s;
    if (toSource.hasPerspective()) {
        s.projective = true;
        return s;
    }
    double sx = 0.0, sy = 0.0;
    inverse.unitScales(sx, sy);
    s.rx = std::fabs(sx) <= Eps ? 1.0 : 1.0 / sx;
    s.ry = std::fabs(sy) <= Eps ? 1.0 : 1.0 / sy;
    if (!std::isfinite(s.rx))
        s.rx = 1.0;
    if (!std::isfinite(s.ry))
        s.ry = 1.0;
    s.fx = shrinkFactor(s.rx);
    s.fy = shrinkFactor(s.ry);
    return s;
}

// The source block of a destination area: its mapped bounds grown by two shrink cells, aligned
// to the shrink grid when shrinking (negative edges are left for the clip).
inline RectT<int> fetchRect(const RectT<int>& s, const WarpScales& k)
{
    RectT<int> e{s.x1 - 2 * k.fx, s.y1 - 2 * k.fy, s.x2 + 2 * k.fx, s.y2 + 2 * k.fy};
    if (k.shrinking()) {
        auto align = [](int& lo, int& hi, int f) {
            if (f <= 1)
                return;
            if (lo % f > 0)
                lo -= lo % f;
            if (hi % f > 0)
                hi += f - hi % f;
        };
        align(e.x1, e.x2, k.fx);
        align(e.y1, e.y2, k.fy);
    }
    return e;
}

inline bool insideRect(const RectT<int>& e, int width, int height)
{
    return e.x1 >= 0 && e.y1 >= 0 && e.x2 <= width && e.y2 <= height;
}

inline std::int64_t area(const RectT<int>& r) { return std::int64_t(r.width()) * std::int64_t(r.height()); }

inline int saturatedSteps(const RectT<int>& r)
{
    return int(std::min<std::int64_t>(area(r), INT32_MAX));
}

// Fills part of a destination channel: a whole tile becomes the shared uniform tile of the value.
inline void fillPart(DataChannel& ch, const RectT<int>& part, int tileNumber, const void* value)
{
    const int tx = (part.x1 / DataChannel::TileSize) * DataChannel::TileSize;
    const int ty = (part.y1 / DataChannel::TileSize) * DataChannel::TileSize;
    if (part == RectT<int>{tx, ty, tx + DataChannel::TileSize, ty + DataChannel::TileSize})
        ch.fillTile(tileNumber, value);
    else
        ch.fillRect(part, value);
}

// The sampling grid of one tile: the fetched block, reduced in place or gathered from chunks.
// Cell (X, Y) stands at source position (x0 + X fx, y0 + Y fy); cells hold n interleaved values.
template <typename T>
struct SampleGrid
{
    const T* colour = nullptr;
    const T* alpha = nullptr;
    std::size_t stride = 0; // cells per row
    int W = 0;
    int H = 0;
    int x0 = 0;
    int y0 = 0;
};

template <typename T>
struct FetchScratch
{
    std::vector<T> colour, alpha, gridColour, gridAlpha;
    std::vector<BoxShrinkSum<T>> sums;
    std::vector<float> colourSums, weightSums;
};

// Reads the source block ec into a sampling grid: in one piece when it fits the fetch budget,
// otherwise (only when shrinking) chunk by chunk along the shrink grid, each chunk reduced before
// the next is read, which gives the same cells. readColour(block, buffer, rowBytesPerValue) reads n
// interleaved values per pixel, readAlpha(block, buffer, rowBytes) one. False when the block is over
// budget and there is no pre-shrink to reduce it.
template <typename T, typename ReadColour, typename ReadAlpha>
bool fetchGrid(const RectT<int>& ec, const WarpScales& k, int n, bool weighted, FetchScratch<T>& s, SampleGrid<T>& g,
               ReadColour&& readColour, ReadAlpha&& readAlpha)
{
    const int fx = k.fx, fy = k.fy;
    const bool shrinking = k.shrinking();
    const std::size_t nn = std::size_t(n);
    const std::size_t pixelBytes = nn * sizeof(T) + (weighted ? sizeof(T) : 0);
    const std::size_t w = std::size_t(ec.width()), h = std::size_t(ec.height());
    g.x0 = ec.x1;
    g.y0 = ec.y1;
    g.W = shrinking ? int((w + std::size_t(fx) - 1) / std::size_t(fx)) : int(w);
    g.H = shrinking ? int((h + std::size_t(fy) - 1) / std::size_t(fy)) : int(h);

    auto readBlock = [&](const RectT<int>& block) {
        const std::size_t bw = std::size_t(block.width()), bh = std::size_t(block.height());
        s.colour.resize(bw * bh * nn);
        readColour(block, s.colour.data(), unsigned(bw * sizeof(T)));
        if (weighted) {
            s.alpha.resize(bw * bh);
            readAlpha(block, s.alpha.data(), unsigned(bw * sizeof(T)));
        }
        if (!shrinking)
            return;
        if (weighted) {
            boxShrinkWeighted(fx, fy, int(bw), int(bh), s.colour.data(), s.colourSums, s.alpha.data(), s.weightSums, n);
            boxShrink(fx, fy, int(bw), int(bh), s.alpha.data(), s.sums, 1);
        } else {
            boxShrink(fx, fy, int(bw), int(bh), s.colour.data(), s.sums, n);
        }
    };

    if (w * h * pixelBytes <= fetchBudgetBytes) {
        readBlock(ec);
        g.colour = s.colour.data();
        g.alpha = weighted ? s.alpha.data() : nullptr;
        g.stride = w;
        return true;
    }
    if (!shrinking)
        return false;
    const std::size_t cellBytes = std::size_t(fx) * std::size_t(fy) * pixelBytes;
    const std::size_t cellsPerChunk = std::max<std::size_t>(1, fetchBudgetBytes / cellBytes);
    const int chunkCols = int(std::min<std::size_t>(std::size_t(g.W), cellsPerChunk));
    const int chunkRows = int(std::max<std::size_t>(1, cellsPerChunk / std::size_t(chunkCols)));
    s.gridColour.resize(std::size_t(g.W) * std::size_t(g.H) * nn);
    if (weighted)
        s.gridAlpha.resize(std::size_t(g.W) * std::size_t(g.H));
    for (int by = 0; by < g.H; by += chunkRows)
        for (int bx = 0; bx < g.W; bx += chunkCols) {
            const RectT<int> block{ec.x1 + bx * fx, ec.y1 + by * fy,
                                   int(std::min<std::int64_t>(ec.x2, ec.x1 + std::int64_t(bx + chunkCols) * fx)),
                                   int(std::min<std::int64_t>(ec.y2, ec.y1 + std::int64_t(by + chunkRows) * fy))};
            readBlock(block);
            const std::size_t bw = std::size_t(block.width());
            const int cw = (block.width() + fx - 1) / fx, ch = (block.height() + fy - 1) / fy;
            for (int y = 0; y < ch; ++y) {
                const std::size_t to = std::size_t(by + y) * std::size_t(g.W) + std::size_t(bx);
                std::copy_n(s.colour.data() + std::size_t(y) * bw * nn, std::size_t(cw) * nn,
                            s.gridColour.data() + to * nn);
                if (weighted)
                    std::copy_n(s.alpha.data() + std::size_t(y) * bw, std::size_t(cw), s.gridAlpha.data() + to);
            }
        }
    g.colour = s.gridColour.data();
    g.alpha = weighted ? s.gridAlpha.data() : nullptr;
    g.stride = std::size_t(g.W);
    return true;
}

// The 16 taps of value c around cell (ix, iy), rows top to bottom and taps left to right, each
// value times (column weight x row weight); clamped repeats the border cells.
template <typename T>
inline float cubicTaps(const SampleGrid<T>& g, int n, int c, int ix, int iy, const float wx[4], const float wy[4],
                       bool clamped = false)
{
    float sum = 0.0f;
    for (int m = 0; m < 4; ++m) {
        const int row = clamped ? std::clamp(iy - 1 + m, 0, g.H - 1) : iy - 1 + m;
        for (int k = 0; k < 4; ++k) {
            const int col = clamped ? std::clamp(ix - 1 + k, 0, g.W - 1) : ix - 1 + k;
            sum += float(g.colour[(std::size_t(row) * g.stride + std::size_t(col)) * std::size_t(n) + std::size_t(c)])
                   * (wx[k] * wy[m]);
        }
    }
    return sum;
}

// Runs sample(part, block) on P with the source block its pixels need (grow turns mapped bounds into
// the block, then it is clipped to the source). When sample reports the block over budget, the area
// is split in four and each part fetched on its own; a single pixel then takes only the
// neighbourhood of its mapped centre.
template <typename Grow, typename Sample>
void sampleInParts(const RectT<int>& P, const RectT<int>& clip, const RectT<int>& srcBounds,
                   const DAffineTransform& toSource, const DAffineTransform& inverse, Grow&& grow, Sample&& sample,
                   bool single = false)
{
    RectT<int> block = RectT<int>::intersected(grow(mapRectBounds(P, clip, toSource, inverse)), srcBounds);
    if (single) {
        const DPoint c = toSource.map(P.x1 + 0.5, P.y1 + 0.5);
        int cx = 0, cy = 0;
        if (!toPixelCoordinate(std::floor(c.x - 0.5), cx) || !toPixelCoordinate(std::floor(c.y - 0.5), cy))
            return;
        block = RectT<int>::intersected({cx - 2, cy - 2, cx + 4, cy + 4}, srcBounds);
    }
    if (block.isEmpty() || sample(P, block))
        return;
    if (P.width() == 1 && P.height() == 1) {
        if (!single)
            sampleInParts(P, clip, srcBounds, toSource, inverse, grow, sample, true);
        return;
    }
    const int mx = P.x1 + std::max(1, P.width() / 2), my = P.y1 + std::max(1, P.height() / 2);
    const RectT<int> parts[4] = {{P.x1, P.y1, mx, my}, {mx, P.y1, P.x2, my}, {P.x1, my, mx, P.y2}, {mx, my, P.x2, P.y2}};
    for (const RectT<int>& part : parts)
        if (!part.isEmpty())
            sampleInParts(part, clip, srcBounds, toSource, inverse, grow, sample);
}

// The cubic taps of a source position (X, Y) on the general path: the grid cell below it and the
// weights of its four columns and rows. False (no sample) when the position lies more than one shrink
// factor beyond the source, is not a number, or its cell lies outside -1 .. W, -1 .. H.
struct CubicTap
{
    int ix = 0;
    int iy = 0;
    float wx[4];
    float wy[4];
};
template <typename T>
inline bool cubicTap(const SampleGrid<T>& g, const WarpScales& k, double X, double Y, double srcW, double srcH,
                     CubicTap& t)
{
    if (!(X >= -k.fx && X <= srcW + k.fx && Y >= -k.fy && Y <= srcH + k.fy))
        return false;
    const float gx = float((X - 0.5 - g.x0) / k.fx), gy = float((Y - 0.5 - g.y0) / k.fy);
    if (!toGridIndex(gx, t.ix) || !toGridIndex(gy, t.iy))
        return false;
    float tx = gx - float(t.ix), ty = gy - float(t.iy);
    if (tx < 0.0f) {
        tx += 1.0f;
        --t.ix;
    }
    if (ty < 0.0f) {
        ty += 1.0f;
        --t.iy;
    }
    if (t.ix < -1 || t.ix > g.W || t.iy < -1 || t.iy > g.H)
        return false;
    cubicWeights(tx, t.wx);
    cubicWeights(ty, t.wy);
    return true;
}

// Coverage of destination pixel (x, y), whose centre maps to (X, Y): its footprint is the affine
// one, or for a perspective the distances to its mapped neighbours, at most one source pixel.
inline float pixelCoverage(const DAffineTransform& toSource, const WarpScales& k, int x, int y, double X, double Y,
                           double srcW, double srcH)
{
    double footX = k.rx, footY = k.ry;
    if (k.projective) {
        const DPoint a = toSource.map(x + 1.5, y + 0.5);
        const DPoint b = toSource.map(x + 0.5, y + 1.5);
        footX = std::min(1.0, std::hypot(a.x - X, a.y - Y));
        footY = std::min(1.0, std::hypot(b.x - X, b.y - Y));
    }
    return coverage(X, Y, footX, footY, srcW, srcH);
}

// Rounds half away from zero to an index; false for NaN and values outside the 32-bit range.
inline bool roundIndex(double t, std::int64_t& out)
{
    const double r = t < 0.0 ? t - 0.5 : t + 0.5;
    if (!(r > -2147483649.0 && r < 2147483648.0))
        return false;
    out = std::int64_t(std::int32_t(r));
    return true;
}

// The destination element of (x, y) in its tile's data.
inline std::size_t tileOffset(int x, int y)
{
    return std::size_t(y % DataChannel::TileSize) * DataChannel::TileSize + std::size_t(x % DataChannel::TileSize);
}

enum class TileOutcome { Shortcut, Sampled };

// Walks the 64 x 64 destination tiles that r touches on the worker pool. Each worker owns one
// Scratch and pulls tiles in grid order; fn(P, tileNumber, scratch) handles one tile part. After
// a sampled tile a set cancel flag stops the walk (that tile counts no progress); every other tile
// adds its area. Returns false when cancelled.
template <typename Scratch, typename Fn>
bool forEachDestinationTile(const RectT<int>& r, int tilesX, ProgressData* progress, Fn&& fn)
{
    const int tx0 = r.x1 / DataChannel::TileSize, tx1 = (r.x2 + DataChannel::TileSize - 1) / DataChannel::TileSize;
    const int ty0 = r.y1 / DataChannel::TileSize, ty1 = (r.y2 + DataChannel::TileSize - 1) / DataChannel::TileSize;
    const int columns = tx1 - tx0;
    const std::int64_t total = std::int64_t(columns) * (ty1 - ty0);
    std::atomic<std::int64_t> next{0};
    std::atomic<bool> cancelled{false};
    const unsigned workers = unsigned(std::clamp<std::int64_t>(total, 1, std::int64_t(JobsPool::instance()->threadCount()) + 1));
    JobsPool::parallelFor(
        0, workers,
        [&](unsigned, unsigned) {
            Scratch scratch;
            for (;;) {
                if (cancelled.load(std::memory_order_relaxed))
                    return;
                const std::int64_t k = next.fetch_add(1);
                if (k >= total)
                    return;
                const int tx = tx0 + int(k % columns);
                const int ty = ty0 + int(k / columns);
                RectT<int> p{tx * DataChannel::TileSize, ty * DataChannel::TileSize, (tx + 1) * DataChannel::TileSize,
                             (ty + 1) * DataChannel::TileSize};
                p.intersect(r);
                const TileOutcome outcome = fn(p, ty * tilesX + tx, scratch);
                if (outcome == TileOutcome::Sampled && progress && progress->isCancelled()) {
                    cancelled.store(true);
                    return;
                }
                if (progress)
                    progress->add(int(area(p)));
            }
        },
        1, workers);
    return !cancelled.load();
}

} // namespace Qorva::DataStorage::WarpDetail
