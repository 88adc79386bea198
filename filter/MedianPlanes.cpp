#include "filter/HushwrightFilter.h"
#include "filter/MedianNetwork.h"
#include "filter/MedianPlanes.h"
#include "storage/core/ElementTraits.h"
#include "storage/core/HardwareThreads.h"
#include "storage/core/JobsPool.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace Qorva {

using DataStorage::ProgressData;
using DataStorage::ProgressStage;
using Rect = Detail::RectT<int>;

namespace {

// A window of radius r moved by one row or column over a w-wide buffer (no clamping: the window
// stays inside the buffer).
template <typename I>
struct MovingWindow
{
    MedianHistogram<I> hist;
    const I* in;
    int w;
    int r;

    void addRow(int y, int x)
    {
        for (int i = x - r; i <= x + r; ++i)
            hist.add(in[std::size_t(y) * w + i]);
    }
    void removeRow(int y, int x)
    {
        for (int i = x - r; i <= x + r; ++i)
            hist.remove(in[std::size_t(y) * w + i]);
    }
    void fill(int x, int y)
    {
        for (int j = y - r; j <= y + r; ++j)
            addRow(j, x);
    }
    // dir: 0 down, 1 up, 2 right; (x, y) is the centre before the move.
    void move(int dir, int x, int y)
    {
        switch (dir) {
        case 0:
            removeRow(y - r, x);
            addRow(y + r + 1, x);
            break;
        case 1:
            removeRow(y + r, x);
            addRow(y - r - 1, x);
            break;
        default:
            for (int j = y - r; j <= y + r; ++j) {
                hist.remove(in[std::size_t(j) * w + x - r]);
                hist.add(in[std::size_t(j) * w + x + r + 1]);
            }
            break;
        }
    }
};

// Visits columns [xa, xb) of rows [m, h - m) as a serpentine over columns: down the first column,
// one step right, up the next, and so on. move(dir, x, y) shifts the windows from centre (x, y);
// storeAt(x, y) stores a result; stepped() is called after each step right and answers false to stop.
template <class Move, class Emit, class Stepped>
bool serpentine(int m, int xa, int xb, int h, Move&& move, Emit&& storeAt, Stepped&& stepped)
{
    int y = m;
    bool down = true;
    storeAt(xa, m);
    for (int x = xa;;) {
        if (down) {
            for (; y < h - m - 1; ++y) {
                move(0, x, y);
                storeAt(x, y + 1);
            }
        } else {
            for (; y > m; --y) {
                move(1, x, y);
                storeAt(x, y - 1);
            }
        }
        down = !down;
        if (x + 1 >= xb)
            return true;
        move(2, x, y);
        ++x;
        storeAt(x, y);
        if (!stepped())
            return false;
    }
}

// The interior [m, w - m) in strips of columns on the pool, each strip with windows of its own
// (made by makeWindows(x, y) at the strip's first centre); a median does not depend on how the
// window got there, so the split does not change the result.
template <class MakeWindows, class Stepped>
bool interiorStrips(int m, int w, int h, MakeWindows&& makeWindows, Stepped&& stepped)
{
    std::atomic<bool> stopped{false};
    Qorva::DataStorage::JobsPool::parallelFor(
        unsigned(m), unsigned(w - m),
        [&](unsigned xa, unsigned xb) {
            auto [move, storeAt] = makeWindows(int(xa), m);
            if (!serpentine(m, int(xa), int(xb), h, move, storeAt, stepped))
                stopped = true;
        },
        64, Qorva::hardwareThreadCount);
    return !stopped;
}

template <typename I>
I clampedAt(const I* in, int w, int h, int x, int y)
{
    return in[std::size_t(std::clamp(y, 0, h - 1)) * w + std::clamp(x, 0, w - 1)];
}

// The four edge bands of width m by sorting (or the whole buffer when it is too small for the
// interior); f(x, y) computes one pixel. One progress step per band.
template <class F, class Stepped>
bool forEachBand(int m, int w, int h, F&& f, Stepped&& stepped)
{
    Rect bands[4];
    if (w > 2 * m && h > 2 * m) {
        bands[0] = {0, 0, w, m};
        bands[1] = {0, h - m, w, h};
        bands[2] = {0, m, m, h - m};
        bands[3] = {w - m, m, w, h - m};
    } else {
        bands[0] = {0, 0, w, h};
    }
    for (const Rect& b : bands) {
        for (int y = b.y1; y < b.y2; ++y)
            for (int x = b.x1; x < b.x2; ++x)
                f(x, y);
        if (!stepped())
            return false;
    }
    return true;
}

// Gathers the clamped (2r + 1)^2 window at (x, y) into scratch, sorted ascending.
template <typename I>
void sortedWindow(const I* in, int w, int h, int x, int y, int r, std::vector<I>& scratch)
{
    std::size_t n = 0;
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i)
            scratch[n++] = clampedAt(in, w, h, x + i, y + j);
    std::sort(scratch.begin(), scratch.end());
}

auto progressStepper(ProgressData* progress)
{
    return [progress] {
        if (!progress)
            return true;
        progress->step();
        return !progress->isCancelled();
    };
}

} // namespace

template <typename I>
bool squareMedian(int r, int bins, const int size[2], const I* in, I* out, ProgressData* progress)
{
    ProgressStage stage(progress);
    const int w = size[0];
    const int h = size[1];
    if (progress)
        progress->setSteps(w);
    const int side = 2 * r + 1;
    const int k = side * side / 2;
    auto stepped = progressStepper(progress);
    if (w > 2 * r && h > 2 * r && side * side <= 64) {
        // Small windows: sorted by a network, rows in parallel.
        std::atomic<bool> stopped{false};
        DataStorage::JobsPool::parallelFor(
            unsigned(r), unsigned(h - r),
            [&](unsigned y0, unsigned y1) {
                for (unsigned y = y0; y < y1 && !stopped; y += 16) {
                    HushwrightFilterDetail::medianRowsByNetwork<I>(r, w, in, out, int(y), int(std::min(y1, y + 16)));
                    if (progress && progress->isCancelled())
                        stopped = true;
                }
            },
            16, Qorva::hardwareThreadCount);
        if (stopped)
            return false;
        if (progress)
            progress->add(w - 2 * r - 1);
    } else if (w > 2 * r && h > 2 * r) {
        auto makeWindows = [&](int x0, int y0) {
            auto win = std::make_shared<MovingWindow<I>>(MovingWindow<I>{MedianHistogram<I>(bins), in, w, r});
            win->fill(x0, y0);
            auto move = [win](int dir, int x, int y) { win->move(dir, x, y); };
            auto storeAt = [win, out, w, k](int x, int y) {
                win->hist.rebalance(k);
                out[std::size_t(y) * w + x] = I(win->hist.value);
            };
            return std::pair{move, storeAt};
        };
        if (!interiorStrips(r, w, h, makeWindows, stepped))
            return false;
    }
    std::vector<I> scratch(std::size_t(side) * side);
    return forEachBand(
        r, w, h,
        [&](int x, int y) {
            sortedWindow(in, w, h, x, y, r, scratch);
            out[std::size_t(y) * w + x] = scratch[k];
        },
        stepped);
}

namespace {
// floor((x3 + 2 x4 + x5 + 2) / 4) of a 3 x 3 window and floor((x10 + 2 x11 + 4 x12 + 2 x13 + x14 + 5) / 10)
// of a 5 x 5 window, from the elements by rank.
template <class Rank>
int weighted9(Rank&& x)
{
    return (x(3) + 2 * x(4) + x(5) + 2) / 4;
}
template <class Rank>
int weighted25(Rank&& x)
{
    return (x(10) + 2 * x(11) + 4 * x(12) + 2 * x(13) + x(14) + 5) / 10;
}
} // namespace

template <typename I>
bool weightedMedians_v7(int bins, const int size[2], const I* in, I* out1, I* out2, ProgressData* progress)
{
    ProgressStage stage(progress);
    const int w = size[0];
    const int h = size[1];
    if (progress)
        progress->setSteps(w);
    auto stepped = progressStepper(progress);
    if (w >= 5 && h >= 5) {
        auto makeWindows = [&](int x0, int y0) {
            auto win3 = std::make_shared<MovingWindow<I>>(MovingWindow<I>{MedianHistogram<I>(bins), in, w, 1});
            auto win5 = std::make_shared<MovingWindow<I>>(MovingWindow<I>{MedianHistogram<I>(bins), in, w, 2});
            win3->fill(x0, y0);
            win5->fill(x0, y0);
            auto move = [win3, win5](int dir, int x, int y) {
                win3->move(dir, x, y);
                win5->move(dir, x, y);
            };
            auto storeAt = [win3, win5, out1, out2, w](int x, int y) {
                win3->hist.rebalance(4);
                const std::size_t i = std::size_t(y) * w + x;
                out1[i] = I(weighted9([&](int j) { return win3->hist.rank(j); }));
                out2[i] = I(win5->hist.weightedRank25());
            };
            return std::pair{move, storeAt};
        };
        if (!interiorStrips(2, w, h, makeWindows, stepped))
            return false;
    }
    std::vector<I> s3(9), s5(25);
    return forEachBand(
        2, w, h,
        [&](int x, int y) {
            sortedWindow(in, w, h, x, y, 1, s3);
            sortedWindow(in, w, h, x, y, 2, s5);
            const std::size_t i = std::size_t(y) * w + x;
            out1[i] = I(weighted9([&](int j) { return int(s3[j]); }));
            out2[i] = I(weighted25([&](int j) { return int(s5[j]); }));
        },
        stepped);
}

namespace {
// out[i] = f(in[i]) for i < n, in blocks on the pool.
template <typename A, typename B, class F>
void transformOnPool(const A* in, std::size_t n, B* out, F f)
{
    constexpr std::size_t Block = std::size_t(1) << 16;
    DataStorage::JobsPool::parallelFor(
        0, unsigned((n + Block - 1) / Block),
        [&](unsigned a, unsigned b) {
            const std::size_t i0 = std::size_t(a) * Block, i1 = std::min(n, std::size_t(b) * Block);
            std::transform(in + i0, in + i1, out + i0, f);
        },
        1, Qorva::hardwareThreadCount);
}

// The source as histogram indices: the buffer itself for 8-bit data, else quantised into q.
template <typename T, typename I>
const I* indicesOf(const T* src, std::size_t n, std::vector<I>& q)
{
    if constexpr (sizeof(T) == 1) {
        return src;
    } else {
        q.resize(n);
        transformOnPool(src, n, q.data(), [](T v) { return toMedianIndex<T>(v); });
        return q.data();
    }
}

// Where a kernel writes: the output itself for 8-bit data, else the result vector (converted back
// by storeResult).
template <typename T, typename I>
I* resultOf(T* out, std::size_t n, std::vector<I>& res)
{
    if constexpr (sizeof(T) == 1) {
        return out;
    } else {
        res.resize(n);
        return res.data();
    }
}

template <typename T, typename I>
void storeResult(const std::vector<I>& res, std::size_t n, T* out)
{
    if constexpr (sizeof(T) != 1)
        transformOnPool(res.data(), n, out, [](I q) { return fromMedianIndex<T>(q); });
}

bool cancelled(const ProgressData* progress) { return progress && progress->isCancelled(); }
} // namespace

template <typename T, typename I>
bool Median_MTP_v10<T, I>::processTile(Rect bordered, const T* src, Rect, T* out1, T* out2,
                                       ProgressData* progress)
{
    ProgressStage stage(progress);
    const int size[2] = {bordered.width(), bordered.height()};
    const std::size_t n = std::size_t(size[0]) * std::size_t(size[1]);
    const bool both = r1 > 0 && r2 > 0;
    const I* input = indicesOf(src, n, quantised);
    const std::pair<int, T*> outputs[2] = {{r1, out1}, {r2, out2}};
    for (const auto& [r, out] : outputs) {
        if (r <= 0) {
            std::copy(src, src + n, out);
            continue;
        }
        if (both && progress)
            progress->setStageWeight(0.5);
        squareMedian<I>(r, bins, size, input, resultOf(out, n, result), progress);
        if (cancelled(progress))
            return false;
        storeResult(result, n, out);
    }
    return true;
}

template <typename T, typename I>
bool Median_MTP_v7<T, I>::processTile(Rect bordered, const T* src, Rect, T* out1, T* out2, ProgressData* progress)
{
    const int size[2] = {bordered.width(), bordered.height()};
    const std::size_t n = std::size_t(size[0]) * std::size_t(size[1]);
    const I* input = indicesOf(src, n, quantised);
    weightedMedians_v7<I>(bins, size, input, resultOf(out1, n, result1), resultOf(out2, n, result2), progress);
    if (cancelled(progress))
        return false;
    storeResult(result1, n, out1);
    storeResult(result2, n, out2);
    return true;
}

namespace {

// The ids of the filter channels present in the plane, ascending.
std::vector<int> filterChannelIds(const DataStorage::PixelPlane& plane)
{
    std::vector<int> ids;
    const unsigned mask = plane.channelMask(HushwrightFilter::FilterChannels);
    for (int id = 0; id < 31; ++id)
        if (mask & (1u << id))
            ids.push_back(id);
    return ids;
}

struct MedianChannels
{
    const DataStorage::DataChannel* src;
    DataStorage::DataChannel* dst1;
    DataStorage::DataChannel* dst2;
};

std::vector<MedianChannels> medianChannels(const DataStorage::PixelPlane& lcc, DataStorage::PixelPlane& m1,
                                           DataStorage::PixelPlane& m2)
{
    std::vector<MedianChannels> out;
    for (int id : filterChannelIds(lcc))
        out.push_back({lcc.channel(id), m1.channelWO(id), m2.channelWO(id)});
    return out;
}

// Runs one median processor of the plane's element type over a channel; false for a type without one.
template <template <typename, typename> class Processor, class Setup>
bool runMedian(int type, const MedianChannels& ch, const Rect& rect, ProgressData* progress, bool& ok, Setup&& setup)
{
    return DataStorage::dispatchElementType(type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        if constexpr (!std::is_same_v<T, double>) {
            Processor<T, MedianIndex<T>> p;
            p.src = ch.src;
            p.dst1 = ch.dst1;
            p.dst2 = ch.dst2;
            setup(p);
            ok = p.run(rect, progress);
        }
    }) && type != DataStorage::ElementDouble;
}

} // namespace

bool HushwrightFilter::makeMedian_v10(const Rect& rect, const Plane& lcc, int r1, Plane& median1, int r2,
                                      Plane& median2, Progress* progress)
{
    ProgressStage stage(progress);
    // A histogram counts at most 65535 elements: a window of radius 127.
    r1 = std::min(r1, 127);
    r2 = std::min(r2, 127);
    const std::vector<MedianChannels> channels = medianChannels(lcc, median1, median2);
    if (channels.empty())
        return true;
    if (progress)
        progress->setStageWeight(1.0 / double(channels.size()));
    const int type = lcc.channelType(0);
    DataStorage::JobsPool::parallelFor(
        0, unsigned(channels.size()),
        [&](unsigned b, unsigned e) {
            for (unsigned i = b; i < e; ++i) {
                bool ok = true;
                runMedian<Median_MTP_v10>(type, channels[i], rect, progress, ok, [&](auto& p) {
                    p.border = std::max(r1, r2);
                    p.r1 = r1;
                    p.r2 = r2;
                });
            }
        },
        1, Qorva::hardwareThreadCount);
    return !cancelled(progress);
}

bool HushwrightFilter::makeMedian_v7(const Rect& rect, const Plane& lcc, Plane& median1, Plane& median2,
                                     Progress* progress)
{
    ProgressStage stage(progress);
    const std::vector<MedianChannels> channels = medianChannels(lcc, median1, median2);
    const int type = lcc.channelType(0);
    for (const MedianChannels& ch : channels) {
        if (progress)
            progress->setStageWeight(1.0 / double(channels.size()));
        bool ok = true;
        if (!runMedian<Median_MTP_v7>(type, ch, rect, progress, ok, [](auto& p) { p.border = 2; }))
            return false;
        if (cancelled(progress))
            return false;
    }
    return true;
}

// The instances of the kernels and processors, one per standard element type but double.
#define QORVA_MEDIAN_INSTANCES(T)                                                                       \
    template bool squareMedian<MedianIndex<T>>(int, int, const int[2], const MedianIndex<T>*,          \
                                               MedianIndex<T>*, ProgressData*);                         \
    template bool weightedMedians_v7<MedianIndex<T>>(int, const int[2], const MedianIndex<T>*,         \
                                                     MedianIndex<T>*, MedianIndex<T>*, ProgressData*);  \
    template class Median_MTP_v10<T, MedianIndex<T>>;                                                  \
    template class Median_MTP_v7<T, MedianIndex<T>>;
QORVA_MEDIAN_INSTANCES(std::uint8_t)
QORVA_MEDIAN_INSTANCES(float)
template class Median_MTP_v10<std::uint16_t, std::uint16_t>;
template class Median_MTP_v7<std::uint16_t, std::uint16_t>;
#undef QORVA_MEDIAN_INSTANCES

} // namespace Qorva
