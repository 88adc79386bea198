#pragma once

#include "filter/MegatileProcessing.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace Qorva {

// Index type of the median histograms for an element type: 8-bit values are their own index, wider
// values are quantised to 16384 levels.
template <typename T>
using MedianIndex = std::conditional_t<sizeof(T) == 1, std::uint8_t, std::uint16_t>;

template <typename T>
constexpr int medianBins()
{
    return sizeof(T) == 1 ? 256 : 16384;
}

// Element to histogram index and back:
//   u8  v                        v
//   u16 floor(16383 v / 65535)   floor(q 65535 / 16383)
//   f32 trunc(16383 v), clamped  q / 16383
template <typename T>
MedianIndex<T> toMedianIndex(T v)
{
    if constexpr (sizeof(T) == 1) {
        return v;
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        return MedianIndex<T>(std::uint32_t(16383u * v) / 65535u);
    } else {
        // Values outside 0..1 (and NaN) must not index outside the 16384 bins.
        const float q = 16383.0f * v;
        if (!(q > 0.0f))
            return 0;
        if (q >= 16383.0f)
            return 16383;
        return MedianIndex<T>(q);
    }
}

template <typename T>
T fromMedianIndex(MedianIndex<T> q)
{
    if constexpr (sizeof(T) == 1)
        return q;
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return T(std::uint32_t(q) * 65535u / 16383u);
    else
        return float(q) / 16383.0f;
}

// A running histogram holding one window, with the element of one rank (k) tracked as value.
// Invariant after rebalance: below <= k < below + counts[value]. Walks skip whole blocks of
// BlockBins bins where the bin-by-bin walk would pass through them, so they stop where it stops.
template <typename I>
struct MedianHistogram
{
    static constexpr int BlockBins = 32;

    explicit MedianHistogram(int bins)
        : counts(std::size_t(bins), 0), blocks(std::size_t((bins + BlockBins - 1) / BlockBins), 0)
    {}

    void add(I e)
    {
        ++counts[e];
        ++blocks[e / BlockBins];
        if (e < value)
            ++below;
    }
    void remove(I e)
    {
        --counts[e];
        --blocks[e / BlockBins];
        if (e < value)
            --below;
    }
    void rebalance(int k)
    {
        while (below > k) {
            if (value % BlockBins == 0 && below - blocks[value / BlockBins - 1] > k) {
                value -= BlockBins;
                below -= blocks[value / BlockBins];
            } else {
                --value;
                below -= counts[value];
            }
        }
        while (below + counts[value] <= k) {
            if (value % BlockBins == 0 && below + blocks[value / BlockBins] <= k) {
                below += blocks[value / BlockBins];
                value += BlockBins;
            } else {
                below += counts[value];
                ++value;
            }
        }
    }
    // The element of rank j: the tracked value moved to rank j and back.
    int rank(int j)
    {
        const int v0 = value, b0 = below;
        rebalance(j);
        const int v = value;
        value = v0;
        below = b0;
        return v;
    }
    // The 5 x 5 weighted order statistic of a window of 25 elements:
    // floor((4 x12 + 2 x11 + 2 x13 + x10 + x14 + 5) / 10).
    int weightedRank25()
    {
        rebalance(12);
        return (4 * value + 2 * rank(11) + 2 * rank(13) + rank(10) + rank(14) + 5) / 10;
    }

    int below = 0;
    int value = 0;
    std::vector<std::uint16_t> counts;
    std::vector<std::uint16_t> blocks;
};

// Square median of radius r >= 1 with edge replication; in and out are w x h, row-major.
template <typename I>
bool squareMedian(int r, int bins, const int size[2], const I* in, I* out, DataStorage::ProgressData* progress);

// The 3 x 3 and 5 x 5 weighted medians of the older filter.
template <typename I>
bool weightedMedians_v7(int bins, const int size[2], const I* in, I* out1, I* out2,
                        DataStorage::ProgressData* progress);

template <typename T, typename I>
class Median_MTP_v10 : public MegatileProcessing<T, 1024>
{
public:
    using typename MegatileProcessing<T, 1024>::Rect;
    bool processTile(Rect bordered, const T* src, Rect tile, T* out1, T* out2,
                     DataStorage::ProgressData* progress) override;

    int bins = medianBins<T>();
    int r1 = 0;
    int r2 = 0;
    std::vector<I> quantised;
    std::vector<I> result;
};

template <typename T, typename I>
class Median_MTP_v7 : public MegatileProcessing<T, 1024>
{
public:
    using typename MegatileProcessing<T, 1024>::Rect;
    bool processTile(Rect bordered, const T* src, Rect tile, T* out1, T* out2,
                     DataStorage::ProgressData* progress) override;

    int bins = medianBins<T>();
    std::vector<I> quantised;
    std::vector<I> result1;
    std::vector<I> result2;
};

} // namespace Qorva
