#include "storage/functors/HistogramData.h"

#include "storage/tiles/DataChannel.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"
#include "storage/core/ProgressData.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Qorva::DataStorage {

namespace {

constexpr std::uint32_t bit(int id) { return 1u << id; }
constexpr std::uint32_t rgbIds = 0x1c;
constexpr std::uint32_t cmykIds = 0x1e0;

// Bin of a value: u8 v, u16 v / 257, float and double trunc(v 255). Floating values below 0 fall
// into bin 0 and above 1 into bin 255; NaN has no bin (-1).
template <class T>
int binOf(T v)
{
    if constexpr (ElementTraits<T>::isInteger) {
        return int(v / (ElementTraits<T>::unit / 255u));
    } else {
        const T f = v * T(255);
        if (std::isnan(f))
            return -1;
        return f <= T(0) ? 0 : f >= T(255) ? 255 : int(f);
    }
}

// BT.601 luminosity (299 a + 587 b + 114 c) / 1000 in the element's own arithmetic.
template <class T>
T luminosity(T a, T b, T c)
{
    if constexpr (ElementTraits<T>::isInteger)
        return T((299u * a + 587u * b + 114u * c) / 1000u);
    else
        return ((T(299) * a + T(587) * b) + T(114) * c) / T(1000);
}

// An alpha element lets its pixel count when it is not zero (NaN counts, -0.0 does not).
template <class A>
bool alphaSet(A v)
{
    return !(v == A(0));
}

template <class E>
E tileElement(const void* data, int x, int y)
{
    return static_cast<const E*>(data)[y * 64 + x];
}

template <class T>
T uniformValue(const DataChannel& ch, int tile)
{
    T v{};
    ch.tileValue(tile, &v);
    return v;
}

void addAt(std::int32_t* counts, int b)
{
    if (b >= 0)
        counts[b] += 1;
}

// The tile walk shared by the kernels: tiles row by row over the first channel's grid (at least one
// per axis), one progress step per tile, f(tile number, columns, rows) for every tile with elements.
template <class F>
bool walkTiles(const DataChannel& first, ProgressData* progress, F&& f)
{
    const int tilesX = std::max(1, (first.width + 63) / 64);
    const int tilesY = std::max(1, (first.height + 63) / 64);
    if (progress)
        progress->setSteps(tilesX * tilesY);
    for (int ty = 0; ty < tilesY; ++ty) {
        for (int tx = 0; tx < tilesX; ++tx) {
            if (progress) {
                progress->step();
                if (progress->isCancelled())
                    return false;
            }
            const int nx = std::min(64, first.width - tx * 64);
            const int ny = std::min(64, first.height - ty * 64);
            if (nx > 0 && ny > 0)
                f(first.tileIndex(tx, ty), nx, ny);
        }
    }
    return true;
}

// Calls f(tag of T, tag of M) for the two channels' element types (-1 to -4); nothing otherwise.
template <class F>
void dispatchPair(int dataType, int maskType, F&& f)
{
    dispatchElementType(maskType, [&](auto m) {
        dispatchElementType(dataType, [&](auto d) { f(d, m); });
    });
}

} // namespace

template <class T, class M>
void HistogramData::countChannelKernel(ChannelStat& entry, const DataChannel& data, const DataChannel* mask,
                        ProgressData* progress)
{
    if (entry.bins.counts.size() < 256)
        return;
    std::int32_t* counts = entry.bins.counts.data();
    walkTiles(data, progress, [&](int t, int nx, int ny) {
        bool maskUniform = false;
        bool maskValueSet = true;
        if (mask && mask->isTileUniform(t)) {
            maskUniform = true;
            maskValueSet = alphaSet(uniformValue<M>(*mask, t));
        }
        if (!maskValueSet)
            return;
        DataChannel::TileReadOnly maskTile;
        if (mask && !maskUniform)
            maskTile = DataChannel::TileReadOnly(mask, t);
        auto counted = [&](int x, int y) { return !maskTile.data || alphaSet(tileElement<M>(maskTile.data, x, y)); };
        if (data.isTileUniform(t)) {
            const int b = binOf(uniformValue<T>(data, t));
            if (b < 0)
                return;
            int n = nx * ny;
            if (maskTile.data) {
                n = 0;
                for (int y = 0; y < ny; ++y)
                    for (int x = 0; x < nx; ++x)
                        n += counted(x, y);
            }
            counts[b] += n;
            return;
        }
        DataChannel::TileReadOnly dataTile(&data, t);
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x)
                if (counted(x, y))
                    addAt(counts, binOf(tileElement<T>(dataTile.data, x, y)));
    });
}

template <class T, class A>
void HistogramData::countGroupKernel(ChannelStat* const* stats, const DataChannel* const* channels, int count,
                      const DataChannel* alpha, ProgressData* progress)
{
    const bool rgb = count == 3;
    const int n = rgb ? 3 : 4;
    std::int32_t* counts[5];
    for (int k = 0; k <= n; ++k) {
        if (stats[k]->bins.counts.size() < 256)
            return;
        counts[k] = stats[k]->bins.counts.data();
    }
    walkTiles(*channels[0], progress, [&](int t, int nx, int ny) {
        bool alphaTest = alpha != nullptr;
        if (alphaTest && alpha->isTileUniform(t)) {
            if (!alphaSet(uniformValue<A>(*alpha, t)))
                return;
            alphaTest = false;
        }
        DataChannel::TileReadOnly tiles[4];
        for (int k = 0; k < n; ++k)
            tiles[k] = DataChannel::TileReadOnly(channels[k], t);
        DataChannel::TileReadOnly alphaTile;
        if (alphaTest)
            alphaTile = DataChannel::TileReadOnly(alpha, t);
        for (int y = 0; y < ny; ++y) {
            for (int x = 0; x < nx; ++x) {
                if (alphaTest && !alphaSet(tileElement<A>(alphaTile.data, x, y)))
                    continue;
                T c[4];
                for (int k = 0; k < n; ++k) {
                    c[k] = tileElement<T>(tiles[k].data, x, y);
                    if (!rgb)
                        c[k] = T(ElementTraits<T>::unit - c[k]);
                    addAt(counts[k], binOf(c[k]));
                }
                addAt(counts[n], binOf(luminosity(c[0], c[1], c[2])));
            }
        }
    });
}

int HistogramData::Bins::computeStats()
{
    if (scale >= 0)
        return scale;
    max = mean = sum = scale = 0;
    int nonEmpty = 0;
    for (std::int32_t c : counts) {
        if (c == 0)
            continue;
        max = std::max(max, int(c));
        sum += c;
        ++nonEmpty;
    }
    if (nonEmpty == 0)
        return 0;
    mean = sum / nonEmpty;
    scale = std::min(max, 4 * mean);
    return scale;
}

int HistogramData::Bins::total()
{
    computeStats();
    return sum;
}

void HistogramData::Bins::resample(Bins& out, int count) const
{
    const int n = int(counts.size());
    if (count == n) {
        out = *this;
        return;
    }
    out.channel = channel;
    out.counts.assign(std::size_t(std::max(count, 0)), 0);
    out.max = out.mean = out.sum = 0;
    out.scale = -1;
    if (count <= 0 || n == 0)
        return;
    if (count > n) {
        const double step = double(n) / double(count);
        double pos = 0.0;
        for (int i = 0; i < count; ++i) {
            out.counts[std::size_t(i)] += counts[std::size_t(std::min(int(pos), n - 1))];
            pos += step;
        }
        return;
    }
    const double step = double(count) / double(n);
    double pos = 0.0;
    for (int i = 0; i < n; ++i) {
        const int a = std::min(int(pos), count - 1);
        pos += step;
        const int b = int(pos);
        const std::int32_t v = counts[std::size_t(i)];
        if (a == b || b >= count) {
            out.counts[std::size_t(a)] += v;
        } else {
            const double f = (pos - b) / step;
            out.counts[std::size_t(a)] += std::int32_t((1.0 - f) * v);
            out.counts[std::size_t(b)] += std::int32_t(v * f);
        }
    }
}

void HistogramData::Bins::swap(Bins& other)
{
    std::swap(*this, other);
}

void HistogramData::ChannelStat::reset()
{
    bins.counts.assign(256, 0);
    bins.max = bins.mean = bins.sum = 0;
    bins.scale = -1;
}

void HistogramData::setChannelMask(std::uint32_t m)
{
    if (std::popcount(m) > 1 && (m & bit(25))) {
        const int model = ColorModelOfChannels(m);
        if (model != ColorModelRGB && model != ColorModelCMYK)
            m &= ~bit(25);
    }
    mask = m;
    dirty = true;
}

HistogramData::StatPtr& HistogramData::findStat(int id)
{
    for (StatPtr& s : stats)
        if (s->bins.channel == id)
            return s;
    static StatPtr empty;
    return empty;
}

HistogramData::ChannelStat* HistogramData::detachStat(StatPtr& slot)
{
    return slot.detach();
}

void HistogramData::prepareStat(ChannelStat*& stat, int id)
{
    if (!stat) {
        stats.emplace_back(new ChannelStat);
        stat = stats.back().get();
        stat->bins.channel = id;
    }
    stat->reset();
}

void HistogramData::dropUnmaskedStats()
{
    if (!dirty)
        return;
    std::erase_if(stats, [this](const StatPtr& s) { return !((mask >> (s->bins.channel & 31)) & 1u); });
}

void HistogramData::countChannel(int id, const DataChannel* channel, const DataChannel* alpha, ProgressData* progress)
{
    ChannelStat* entry = detachStat(findStat(id));
    if (!entry || !channel)
        return;
    entry->bins.scale = -1;
    if (!alpha) {
        dispatchElementType(channel->type, [&](auto d) {
            countChannelKernel<typename decltype(d)::type, std::uint8_t>(*entry, *channel, nullptr, progress);
        });
        return;
    }
    dispatchPair(channel->type, alpha->type, [&](auto d, auto m) {
        countChannelKernel<typename decltype(d)::type, typename decltype(m)::type>(*entry, *channel, alpha, progress);
    });
}

void HistogramData::countGroup(ChannelStat* const* stats, const DataChannel* const* channels, int count,
                               const DataChannel* alpha, ProgressData* progress)
{
    const int alphaType = alpha ? alpha->type : ElementU8;
    dispatchPair(channels[0]->type, alphaType, [&](auto d, auto a) {
        countGroupKernel<typename decltype(d)::type, typename decltype(a)::type>(stats, channels, count, alpha,
                                                                                  progress);
    });
}

void HistogramData::computeChannels(const PlaneChannels& channels, ProgressData* progress)
{
    if (isUpToDate())
        return;
    dropUnmaskedStats();
    auto prepare = [this](int id) {
        ChannelStat* s = detachStat(findStat(id));
        prepareStat(s, id);
    };
    for (int id = 0; id < 32; ++id)
        if ((mask >> id) & 1u && id != 24 && id != 25)
            prepare(id);
    if (mask & bit(25))
        prepare(25);
    if (mask & bit(24))
        prepare(24);

    const std::uint32_t colour = mask & 0x1ffe;
    const std::uint32_t group = (mask & bit(25)) && (colour == rgbIds || colour == cmykIds) ? colour : 0;
    const std::uint32_t rest = mask & ~(bit(24) | bit(25) | group);

    ProgressStage stage(progress);
    const int parts = std::popcount(rest) + (group ? 1 : 0);
    const double weight = parts > 0 ? 1.0 / parts : 1.0;
    const DataChannel* alpha = channels[13];

    for (int id = 0; id < 32; ++id) {
        if (!((rest >> id) & 1u))
            continue;
        if (progress)
            progress->setStageWeight(weight);
        countChannel(id, channels[std::size_t(id)], id == 13 ? nullptr : alpha, progress);
        if (progress && progress->isCancelled())
            return;
    }

    if (group) {
        ChannelStat* groupStats[5] = {};
        const DataChannel* groupChannels[4] = {};
        int count = 0;
        bool complete = true;
        for (int id = 0; id < 32; ++id) {
            if (!((group >> id) & 1u))
                continue;
            groupChannels[count] = channels[std::size_t(id)];
            complete = complete && groupChannels[count];
            groupStats[count] = detachStat(findStat(id));
            groupStats[count]->bins.scale = -1;
            ++count;
        }
        groupStats[count] = detachStat(findStat(25));
        groupStats[count]->bins.scale = -1;
        if (progress)
            progress->setStageWeight(weight);
        if (complete)
            countGroup(groupStats, groupChannels, count, alpha, progress);
        if (progress && progress->isCancelled())
            return;
    }

    if (ChannelStat* sum = detachStat(findStat(24))) {
        Bins& out = sum->bins;
        std::fill(out.counts.begin(), out.counts.end(), 0);
        out.max = out.mean = out.sum = 0;
        out.scale = -1;
        const std::uint32_t added = group ? group : rest;
        for (const StatPtr& s : stats) {
            const int id = s->bins.channel;
            if (id == 24 || id == 25 || !((added >> (id & 31)) & 1u) || s->bins.counts.size() != out.counts.size())
                continue;
            for (std::size_t i = 0; i < out.counts.size(); ++i)
                out.counts[i] += s->bins.counts[i];
        }
    }
    dirty = false;
}

} // namespace Qorva::DataStorage
