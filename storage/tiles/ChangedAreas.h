#pragma once

#include "storage/core/Region.h"

namespace Qorva::DataStorage {

// What changed in a plane, by channel group: one region shared by the colour channels (ids 1 to 12)
// and one for each of the ids 13 to 17. Not synchronised.
class ChangedAreas
{
public:
    static constexpr int FirstExtraId = 13;
    static constexpr int ExtraCount = 5;

    // Records rect for every channel group in m; true when a region grew.
    bool add(unsigned m, const RectT<int>& rect);
    // A non-empty rect replaces the regions of the groups in m (and the mask by m); an empty rect
    // clears those groups.
    void set(unsigned m, const RectT<int>& rect);
    void clear();
    // The region of a channel id; ids without a changed area share one empty region.
    const Region& region(int channelId) const;

    unsigned mask = 0;
    Region colour;
    Region extra[ExtraCount];
};

} // namespace Qorva::DataStorage
