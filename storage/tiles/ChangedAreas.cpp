#include "storage/tiles/ChangedAreas.h"

#include "storage/image/PixelFormat.h"

namespace Qorva::DataStorage {

bool ChangedAreas::add(unsigned m, const RectT<int>& rect)
{
    if (rect.isEmpty() || m == 0)
        return false;
    mask |= m;
    bool changed = false;
    if (m & ColourChannelsMask)
        changed = colour.add(rect) || changed;
    for (ChannelMaskIterator it(m & ExtraChannelsMask); !it.done(); ++it)
        changed = extra[*it - FirstExtraId].add(rect) || changed;
    return changed;
}

void ChangedAreas::set(unsigned m, const RectT<int>& rect)
{
    if (!rect.isEmpty()) {
        mask = m;
        if (m & ColourChannelsMask)
            colour = Region(rect);
        for (ChannelMaskIterator it(m & ExtraChannelsMask); !it.done(); ++it)
            extra[*it - FirstExtraId] = Region(rect);
        return;
    }
    const unsigned common = mask & m;
    if (common == 0)
        return;
    if (common & ColourChannelsMask) {
        mask &= ~ColourChannelsMask;
        colour = Region();
    }
    for (ChannelMaskIterator it(common & ExtraChannelsMask); !it.done(); ++it) {
        mask &= ~(1u << *it);
        extra[*it - FirstExtraId] = Region();
    }
}

void ChangedAreas::clear()
{
    mask = 0;
    colour = Region();
    for (Region& r : extra)
        r = Region();
}

const Region& ChangedAreas::region(int channelId) const
{
    static const Region none;
    if (channelId >= ChannelGray && channelId <= ChannelIndexed)
        return colour;
    if (channelId >= FirstExtraId && channelId < FirstExtraId + ExtraCount)
        return extra[channelId - FirstExtraId];
    return none;
}

} // namespace Qorva::DataStorage
