#pragma once

#include "storage/core/RefCounted.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Qorva::DataStorage {

class DataChannel;
class ProgressData;

// 256-bin histograms of the channels of one plane, named by a channel mask. Two ids are no plane
// channels: 24, the colour sum (bin by bin the sum of the counted colour channels), and 25, the
// luminosity of an RGB or CMYK group, counted with the group in one walk. With 25 in the mask the
// CMYK channels are counted inverted (full scale minus the value), so their histograms are the
// mirror images of those counted without it.
class HistogramData
{
public:
    struct Bins
    {
        std::vector<std::int32_t> counts;
        int channel = 0;
        // max, mean (sum over the non-empty bins, truncated) and sum are valid while scale is not -1.
        int max = 0;
        int mean = 0;
        int sum = 0;
        // Display scale min(max, 4 mean); -1 means stale.
        int scale = -1;

        int computeStats();
        int total();
        // out gets the counts spread over count bins: widening repeats a count in every bin that
        // maps to it, narrowing splits a count between the two bins it straddles.
        void resample(Bins& out, int count) const;
        void setChannel(int id) { channel = id; }
        void swap(Bins& other);
    };

    struct ChannelStat : public Qorva::RefCounted<Qorva::MultiThreadedLocks>
    {
        Bins bins;
        // 256 zero counts, stale statistics; the channel stays.
        void reset();
    };
    using StatPtr = Qorva::SharedPtr<ChannelStat>;
    // The channels of a plane by channel id, null where the plane holds none.
    using PlaneChannels = std::array<const DataChannel*, 32>;

    HistogramData() = default;

    // Stores the mask and marks the counts stale. Id 25 is kept only alone or with an RGB or CMYK set.
    void setChannelMask(std::uint32_t mask);
    int size() const { return int(stats.size()); }
    Bins& bins(int index) { return stats[std::size_t(index)]->bins; }
    bool isUpToDate() const { return !dirty; }

    // The entry of id, or a shared empty slot that is never written.
    StatPtr& findStat(int id);
    // The slot's entry made private (copy-on-write); null for an empty slot.
    static ChannelStat* detachStat(StatPtr& slot);
    // Creates and appends the entry of id when stat is null, then resets it.
    void prepareStat(ChannelStat*& stat, int id);
    // While stale: drops the entries of ids no longer in the mask.
    void dropUnmaskedStats();

    // Recounts when stale, from plane.channel(id); only the plane's channel lookup is used. Counting
    // is restricted to non-zero alpha (id 13) where the plane has an alpha channel. A cancelled
    // compute leaves the counts stale.
    template <class Plane>
    void compute(const Plane& plane, ProgressData* progress)
    {
        if (isUpToDate())
            return;
        PlaneChannels channels{};
        for (int id = 1; id < 32; ++id)
            if (id != 24 && id != 25 && ((mask >> id) & 1u || id == 13))
                channels[std::size_t(id)] = plane.channel(id);
        computeChannels(channels, progress);
    }
    void computeChannels(const PlaneChannels& channels, ProgressData* progress);

    // One channel's counts, where alpha (if any) is non-zero. A null channel or a type other than
    // -1 to -4 counts nothing.
    void countChannel(int id, const DataChannel* channel, const DataChannel* alpha, ProgressData* progress);
    // An RGB (count 3) or CMYK (any other count: four channels, inverted) group and its luminosity
    // into stats[0 .. count].
    static void countGroup(ChannelStat* const* stats, const DataChannel* const* channels, int count,
                           const DataChannel* alpha, ProgressData* progress);

    // The counting walks, for data (group) element type T and mask (alpha) element type M or A:
    // one progress step per tile, a uniform mask tile decided once, elements outside the channel never
    // read. The per-channel walk counts a uniform data tile without reading it.
    template <class T, class M>
    static void countChannelKernel(ChannelStat& entry, const DataChannel& data, const DataChannel* mask,
                                   ProgressData* progress);
    template <class T, class A>
    static void countGroupKernel(ChannelStat* const* stats, const DataChannel* const* channels, int count,
                                 const DataChannel* alpha, ProgressData* progress);

    std::uint32_t mask = 0;
    bool dirty = true;
    std::vector<StatPtr> stats;
};

} // namespace Qorva::DataStorage
