#pragma once

#include "storage/tiles/ChangedAreas.h"
#include "storage/core/CmmBridge.h"
#include "storage/image/PixelPlane.h"

#include <vector>

namespace Qorva::DataStorage {

// A full-size plane with reduced levels, each half the size of the one before. Writers change level 0
// and report it with markChanged; a reduced level is brought up to date lazily, tile by tile, from
// the areas recorded as changed. Not synchronised.
class PlanePyramid
{
public:
    class Level
    {
    public:
        PixelPlane& update(const RectT<int>& area, unsigned mask);
        PixelPlane& update(const Region& area, unsigned mask);
        PixelPlane& update(const ChangedAreas& areas);
        PixelPlane& updateChannel(const RectT<int>& area, int channelId, bool consume);
        PixelPlane& updateChannel(const Region& area, int channelId, bool consume);

        PlanePyramid* owner = nullptr;
        int index = -1;
        PixelPlane plane;
        ChangedAreas changed;

    private:
        void recomputeTiles(const RectT<int>& area, int channelId, bool consume);
        Region* regionOf(int channelId);
        void consumed(int channelId);
        template <typename Area>
        PixelPlane& updateArea(const Area& area, int channelId, bool consume);
    };

    PlanePyramid(const PixelFormat& format, const int size[2], const CMM::ProfilePtr& profile, int minSize);
    PlanePyramid(const PlanePyramid& other);
    PlanePyramid& operator=(const PlanePyramid& other);
    ~PlanePyramid();

    void swap(PlanePyramid& other);
    void setProfile(const CMM::ProfilePtr& profile);
    void clear();
    void markChanged(const Region& area, unsigned mask, bool clearBase);
    void markChanged(const ChangedAreas& areas, bool clearBase);
    PixelPlane& levelPlane(int index);

    int minSize = 0;
    std::vector<Level> levels;

private:
    void build(int width, int height, const PixelFormat& format, const CMM::ProfilePtr& profile, int minSize);
    void repoint();
    void propagate(const Region& snapped, unsigned mask);
    RectT<int> baseRect() const;
};

} // namespace Qorva::DataStorage
