#include "storage/ops/Scaling.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelTransfer_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Qorva::DataStorage {

using Transfer::elementAt;
using Transfer::inTile;
using Transfer::storeAt;
using Transfer::tileRect;
using Transfer::tilesOf;

namespace {



// Opens a stage for the scaler; closes it on every way out.
class ScalerStage
{
public:
    ScalerStage(ProgressData* p, int steps) : p_(p)
    {
        if (p_) {
            p_->pushStage();
            p_->setSteps(steps);
        }
    }
    ~ScalerStage()
    {
        if (p_)
            p_->popStage();
    }
    ScalerStage(const ScalerStage&) = delete;
    ScalerStage& operator=(const ScalerStage&) = delete;

private:
    ProgressData* p_;
};

bool cancelled(ProgressData* p)
{
    return p && p->isCancelled();
}

// ---- reductions ----

// mean of a 2 x 2 block, a pair, in the type's own arithmetic
template <typename T>
struct Averaging
{
    static T block(T tl, T tr, T bl, T br)
    {
        if constexpr (ElementTraits<T>::isInteger)
            return T((unsigned(tl) + unsigned(tr) + unsigned(bl) + unsigned(br) + 2u) >> 2);
        else
            return T((((tr + tl) + bl) + br) * T(0.25));
    }
    // first = top or left, second = bottom or right
    static T pair(T first, T second)
    {
        if constexpr (ElementTraits<T>::isInteger)
            return T((unsigned(first) + unsigned(second) + 1u) >> 1);
        else
            return T((second + first) * T(0.5));
    }
};

template <typename T>
std::uint32_t selectionKey(T v)
{
    if constexpr (ElementTraits<T>::isInteger) {
        return std::uint32_t(v);
    } else {
        if (!(v > T(-9223372036854775808.0) && v < T(9223372036854775808.0)))
            return 0;
        return std::uint32_t(std::uint64_t(std::int64_t(v)));
    }
}

// One element of a block: index ((keys XOR 0x29E2C0) >> 16), low 2 bits (block) or low bit (pair).
template <typename T>
struct Selection
{
    static T block(T tl, T tr, T bl, T br)
    {
        const std::uint32_t k = selectionKey(tl) ^ selectionKey(tr) ^ selectionKey(bl) ^ selectionKey(br) ^ 0x29E2C0u;
        const T all[4] = {tl, tr, bl, br};
        return all[(k >> 16) & 3u];
    }
    static T pair(T first, T second)
    {
        const std::uint32_t k = selectionKey(first) ^ selectionKey(second) ^ 0x29E2C0u;
        return ((k >> 16) & 1u) ? second : first;
    }
};

template <typename T, template <typename> class Rule>
bool tReduce(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect, const RectT<int>& srcRect,
             ProgressData* progress)
{
    if (dstRect.x1 != srcRect.x1 / 2 || dstRect.y1 != srcRect.y1 / 2 || dstRect.x2 != (srcRect.x2 + 1) / 2
        || dstRect.y2 != (srcRect.y2 + 1) / 2)
        return false;
    if (srcRect.isEmpty())
        return true;
    const Transfer::Tiles st = tilesOf(srcRect);
    ScalerStage stage(progress, (st.x1 - st.x0) * (st.y1 - st.y0));
    DataChannel::TileReadWrite writer(&dst, -1, false);
    for (int ty = st.y0; ty < st.y1; ++ty) {
        for (int tx = st.x0; tx < st.x1; ++tx) {
            const RectT<int> part = RectT<int>::intersected(tileRect(tx, ty), srcRect);
            if (!part.isEmpty()) {
                writer.switchTo(dst.tileIndex(tx / 2, ty / 2));
                void* out = writer.data;
                const int n = src.tileIndex(tx, ty);
                if (out && src.isTileUniform(n)) {
                    T v;
                    src.tileValue(n, &v);
                    for (int y = part.y1 / 2; y < (part.y2 + 1) / 2; ++y)
                        for (int x = part.x1 / 2; x < (part.x2 + 1) / 2; ++x)
                            storeAt(out, x, y, v);
                } else if (out) {
                    DataChannel::TileReadOnly reader(&src, n);
                    const void* in = reader.data;
                    const int xe = part.x1 + ((part.x2 - part.x1) & ~1);
                    const int ye = part.y1 + ((part.y2 - part.y1) & ~1);
                    for (int y = part.y1; y < ye; y += 2) {
                        for (int x = part.x1; x < xe; x += 2)
                            storeAt(out, x / 2, y / 2,
                                    Rule<T>::block(elementAt<T>(in, x, y), elementAt<T>(in, x + 1, y),
                                                   elementAt<T>(in, x, y + 1), elementAt<T>(in, x + 1, y + 1)));
                        if (xe < part.x2)
                            storeAt(out, xe / 2, y / 2, Rule<T>::pair(elementAt<T>(in, xe, y), elementAt<T>(in, xe, y + 1)));
                    }
                    if (ye < part.y2) {
                        for (int x = part.x1; x < xe; x += 2)
                            storeAt(out, x / 2, ye / 2, Rule<T>::pair(elementAt<T>(in, x, ye), elementAt<T>(in, x + 1, ye)));
                        if (xe < part.x2)
                            storeAt(out, xe / 2, ye / 2, elementAt<T>(in, xe, ye));
                    }
                }
            }
            if (cancelled(progress))
                return false;
            if (progress)
                progress->step();
        }
    }
    return true;
}

// ---- nearest neighbour and bicubic ----

struct Mapping
{
    RectT<int> dst, src, dstClip, srcClip;
    long long srcW, srcH, dstW, dstH;

    Mapping(const DataChannel& d, const DataChannel& s, const RectT<int>& dr, const RectT<int>& sr)
        : dst(dr), src(sr), srcW(sr.width()), srcH(sr.height()), dstW(dr.width()), dstH(dr.height())
    {
        dstClip = RectT<int>::intersected(dr, d.bounds());
        srcClip = RectT<int>::intersected(sr, s.bounds());
    }
    bool empty() const { return src.isEmpty() || dst.isEmpty() || dstClip.isEmpty() || srcClip.isEmpty(); }

    // Source area {U, V, S, P} of a destination part.
    RectT<int> sourceOf(const RectT<int>& t) const
    {
        return {int(src.x1 + ((t.x1 - dst.x1) * srcW) / dstW), int(src.y1 + ((t.y1 - dst.y1) * srcH) / dstH),
                int(src.x1 + ((t.x2 - dst.x1) * srcW + dstW - 1) / dstW),
                int(src.y1 + ((t.y2 - dst.y1) * srcH + dstH - 1) / dstH)};
    }
};

bool insideOf(const RectT<int>& r, const RectT<int>& outer)
{
    return r.x1 >= outer.x1 && r.y1 >= outer.y1 && r.x2 <= outer.x2 && r.y2 <= outer.y2;
}

// Walks the destination tiles of a mapping with the skip and uniform shortcut; work(t, area) does the rest.
template <typename T, typename Work>
bool walkDestination(DataChannel& dst, const DataChannel& src, const Mapping& m, ProgressData* progress, Work work)
{
    const long long area = (long long)m.dstClip.width() * m.dstClip.height();
    ScalerStage stage(progress, int(std::min<long long>(area, INT32_MAX)));
    const Transfer::Tiles dt = tilesOf(m.dstClip);
    for (int ty = dt.y0; ty < dt.y1; ++ty) {
        for (int tx = dt.x0; tx < dt.x1; ++tx) {
            const RectT<int> t = RectT<int>::intersected(tileRect(tx, ty), m.dstClip);
            if (!t.isEmpty()) {
                const RectT<int> s = m.sourceOf(t);
                T value;
                if (RectT<int>::intersected(s, src.bounds()).isEmpty()) {
                    // nothing to sample
                } else if (insideOf(s, src.bounds()) && src.isUniform(s, &value)) {
                    dst.fillRect(t, &value);
                } else {
                    work(t, s);
                }
            }
            if (cancelled(progress))
                return false;
            if (progress)
                progress->add(t.isEmpty() ? 0 : t.width() * t.height());
        }
    }
    return true;
}

float nearestSource(int i, float f)
{
    return (float(i) + 0.5f) * f - 0.5f;
}

template <typename T>
bool tScaleNearest(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect, const RectT<int>& srcRect,
                   ProgressData* progress)
{
    const Mapping m(dst, src, dstRect, srcRect);
    if (m.empty())
        return true;
    const float fx = float(m.srcW) / float(m.dstW);
    const float fy = float(m.srcH) / float(m.dstH);
    DataChannel::TileReadWrite writer(&dst, -1, true);
    DataChannel::TileReadOnly reader(&src, -1);
    int columns[64];
    return walkDestination<T>(dst, src, m, progress, [&](const RectT<int>& t, const RectT<int>&) {
        writer.switchTo(dst.tileIndex(t.x1 >> 6, t.y1 >> 6));
        for (int x = t.x1; x < t.x2; ++x)
            columns[x - t.x1] = srcRect.x1 + roundHalfAway(nearestSource(x - dstRect.x1, fx));
        for (int y = t.y1; y < t.y2; ++y) {
            const int sy = srcRect.y1 + roundHalfAway(nearestSource(y - dstRect.y1, fy));
            if (sy < m.srcClip.y1 || sy >= m.srcClip.y2)
                continue;
            for (int x = t.x1; x < t.x2; ++x) {
                const int sx = columns[x - t.x1];
                if (sx < m.srcClip.x1 || sx >= m.srcClip.x2)
                    continue;
                reader.switchTo(src.tileIndex(sx >> 6, sy >> 6));
                storeAt(writer.data, x, y, elementAt<T>(reader.data, sx, sy));
            }
        }
    });
}

template <typename T>
T storeCubic(float sum)
{
    if constexpr (ElementTraits<T>::isInteger)
        return T(std::clamp(roundHalfAway(sum), 0, int(ElementTraits<T>::unit)));
    else
        return T(std::clamp(sum, 0.0f, 1.0f));
}

template <typename T>
bool tScaleBicubic(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect, const RectT<int>& srcRect,
                   ProgressData* progress)
{
    const Mapping m(dst, src, dstRect, srcRect);
    if (m.empty())
        return true;
    std::vector<CubicWeights> cols, rows;
    cubicResizeWeights(cols, int(m.srcW), int(m.dstW));
    cubicResizeWeights(rows, int(m.srcH), int(m.dstH));
    std::vector<T> patch;
    return walkDestination<T>(dst, src, m, progress, [&](const RectT<int>& t, const RectT<int>& s) {
        const RectT<int> pr = RectT<int>::intersected({s.x1 - 2, s.y1 - 2, s.x2 + 2, s.y2 + 2}, src.bounds());
        patch.resize(std::size_t(pr.width()) * std::size_t(pr.height()));
        getData(src, pr, patch.data(), unsigned(pr.width() * int(sizeof(T))));
        DataChannel::TileReadWrite writer(&dst, dst.tileIndex(t.x1 >> 6, t.y1 >> 6), false);
        for (int y = t.y1; y < t.y2; ++y) {
            const CubicWeights& r = rows[std::size_t(y - dstRect.y1)];
            const int sy = srcRect.y1 + r.p;
            if (sy < m.srcClip.y1 || sy >= m.srcClip.y2)
                continue;
            int py[4];
            for (int k = 0; k < 4; ++k)
                py[k] = std::clamp(std::clamp(sy - 1 + k, 0, src.height - 1), pr.y1, pr.y2 - 1) - pr.y1;
            for (int x = t.x1; x < t.x2; ++x) {
                const CubicWeights& c = cols[std::size_t(x - dstRect.x1)];
                const int sx = srcRect.x1 + c.p;
                if (sx < m.srcClip.x1 || sx >= m.srcClip.x2)
                    continue;
                int px[4];
                for (int j = 0; j < 4; ++j)
                    px[j] = std::clamp(std::clamp(sx - 1 + j, 0, src.width - 1), pr.x1, pr.x2 - 1) - pr.x1;
                if constexpr (std::is_same_v<T, double>) {
                    double sum = 0.0;
                    for (int k = 0; k < 4; ++k)
                        for (int j = 0; j < 4; ++j)
                            sum += (double(c.w[j]) * patch[std::size_t(py[k]) * std::size_t(pr.width()) + std::size_t(px[j])])
                                   * double(r.w[k]);
                    storeAt(writer.data, x, y, double(std::clamp(float(sum), 0.0f, 1.0f)));
                } else {
                    float sum = 0.0f;
                    for (int k = 0; k < 4; ++k) {
                        for (int j = 0; j < 4; ++j) {
                            const T v = patch[std::size_t(py[k]) * std::size_t(pr.width()) + std::size_t(px[j])];
                            if constexpr (ElementTraits<T>::isInteger)
                                sum += (float(v) * c.w[j]) * r.w[k];
                            else
                                sum += (c.w[j] * v) * r.w[k];
                        }
                    }
                    storeAt(writer.data, x, y, storeCubic<T>(sum));
                }
            }
        }
    });
}

// Runs f(ElementTag<T>) for the source's element type; false for other types and for a destination
// of another type, whose tiles could not hold the source's elements.
template <typename F>
bool dispatchScaler(const DataChannel& dst, const DataChannel& src, F f)
{
    if (dst.type != src.type)
        return false;
    bool result = false;
    dispatchElementType(src.type, [&](auto tag) { result = f(tag); });
    return result;
}

} // namespace

bool reduceByAveraging(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect, const RectT<int>& srcRect,
                       ProgressData* progress)
{
    return dispatchScaler(dst, src, [&](auto tag) {
        return tReduce<typename decltype(tag)::type, Averaging>(dst, src, dstRect, srcRect, progress);
    });
}

bool reduceBySelection(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect, const RectT<int>& srcRect,
                       ProgressData* progress)
{
    return dispatchScaler(dst, src, [&](auto tag) {
        return tReduce<typename decltype(tag)::type, Selection>(dst, src, dstRect, srcRect, progress);
    });
}

bool scaleNearest(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect, const RectT<int>& srcRect,
                  ProgressData* progress)
{
    return dispatchScaler(dst, src, [&](auto tag) {
        return tScaleNearest<typename decltype(tag)::type>(dst, src, dstRect, srcRect, progress);
    });
}

bool scaleBicubic(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect, const RectT<int>& srcRect,
                  ProgressData* progress)
{
    return dispatchScaler(dst, src, [&](auto tag) {
        return tScaleBicubic<typename decltype(tag)::type>(dst, src, dstRect, srcRect, progress);
    });
}

void cubicResizeWeights(std::vector<CubicWeights>& out, int srcSize, int dstSize)
{
    out.resize(std::size_t(std::max(dstSize, 0)));
    for (int i = 0; i < dstSize; ++i) {
        float t = ((float(i) + 0.5f) * float(srcSize)) / float(dstSize) - 0.5f;
        t = std::max(0.0f, t);
        const int p = int(t);
        const float f = t - float(p);
        auto outer = [](float x) { return ((-6.0f - ((x - 5.0f) * 0.75f) * x) * x) + 3.0f; };
        auto inner = [](float x) { return ((1.25f * x + 0.75f - 3.0f) * x) * x + 1.0f; };
        CubicWeights& w = out[std::size_t(i)];
        w.w[0] = outer(1.0f + f);
        w.w[1] = inner(f);
        w.w[2] = inner(1.0f - f);
        w.w[3] = outer(2.0f - f);
        w.p = p;
        w.edge = (1 <= p && p < srcSize - 2) ? 0 : 1;
    }
}

} // namespace Qorva::DataStorage
