#pragma once
// What a viewport asks of everything it draws, in every frame: where to repaint, whether it has
// something there, and to draw it. Source items draw a pyramid placed in image coordinates.
#include "storage/image/DataPyramid.h"
#include "storage/core/Region.h"
#include "view/ViewGeometry.h"

#include <cstdint>

namespace Qorva::GPU {

class FastViewport;
class ClipperItem;

class DrawItemGPU
{
public:
    DrawItemGPU() = default;
    DrawItemGPU(const DrawItemGPU&) = delete;
    DrawItemGPU& operator=(const DrawItemGPU&) = delete;
    virtual ~DrawItemGPU() = default;

    virtual bool CollectDirty(FastViewport* viewport, DataStorage::Region& dirty, const IRect& clip, bool tick,
                              int* animationRequests) = 0;
    virtual bool Intersects(const DataStorage::Region& dirty) = 0;
    virtual void Draw(FastViewport* viewport, const DataStorage::Region& dirty) = 0;
    virtual bool HoldsGPUResources() const = 0;
    virtual void ReleaseGPU(FastViewport* viewport) = 0;
    virtual ClipperItem* ClipItem() const { return nullptr; }
};

class DrawItemWO : public DrawItemGPU
{
public:
    DrawItemWO(DataStorage::DataPyramid* source, const DPoint& offset);

    virtual DataStorage::DataPyramid* Source() const { return source; }
    virtual DPoint Offset() const { return offset; }
    virtual void SetOffset(const DPoint& o) = 0;
    virtual int Mode() const = 0;
    virtual void SetMode(int mode) = 0;
    virtual float Opacity() const = 0;
    virtual void SetOpacity(float opacity) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual std::uint32_t Channels() const { return channels; }
    virtual void SetChannels(std::uint32_t mask) { channels = mask; }
    virtual bool IsProfileIndependent() const = 0;
    virtual void InvalidateAll(int transaction) = 0;
    virtual void InvalidateChanged(int transaction) = 0;

protected:
    DataStorage::DataPyramid* source;
    std::uint32_t channels = 0;
    DPoint offset;
};

} // namespace Qorva::GPU
