#pragma once
// The two kinds of source item: a pyramid drawn through a texture grid in one of ten display modes,
// and the crawling outline of a mask pyramid.
#include "view/DrawItemGPU.h"
#include "view/ImageOutline.h"
#include "view/cTextureGrid.h"

namespace Qorva::GPU {

class VirtualImage : public DrawItemWO
{
public:
    VirtualImage(FastViewport* viewport, DataStorage::DataPyramid* source, const DPoint& offset, int mode,
                 float opacity);

    bool CollectDirty(FastViewport* viewport, DataStorage::Region& dirty, const IRect& clip, bool tick,
                      int* animationRequests) override;
    bool Intersects(const DataStorage::Region& dirty) override;
    void Draw(FastViewport* viewport, const DataStorage::Region& dirty) override;
    bool HoldsGPUResources() const override { return grid.HasResidentTexture(); }
    void ReleaseGPU(FastViewport*) override { grid.ReleaseTextures(); }

    void SetOffset(const DPoint& o) override;
    int Mode() const override { return mode; }
    void SetMode(int m) override;
    float Opacity() const override { return opacity; }
    void SetOpacity(float o) override { opacity = o; }
    bool IsVisible() const override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    bool IsProfileIndependent() const override { return grid.HasSource(); }
    void InvalidateAll(int transaction) override { grid.Reset(transaction); }
    void InvalidateChanged(int transaction) override { grid.SourceUpdated(transaction); }

    cTextureGrid& Grid() { return grid; }
    const cTextureGrid& Grid() const { return grid; }
    const IRect& LastRect() const { return lastRect; }

private:
    void checkOffset();

    int mode;
    float opacity;
    cTextureGrid grid;
    bool visible = true;
    IRect lastRect{};
};

class SelectionDI : public DrawItemWO
{
public:
    SelectionDI(FastViewport* viewport, DataStorage::DataPyramid* source, const DPoint& offset);

    bool CollectDirty(FastViewport* viewport, DataStorage::Region& dirty, const IRect& clip, bool tick,
                      int* animationRequests) override;
    bool Intersects(const DataStorage::Region& dirty) override;
    void Draw(FastViewport* viewport, const DataStorage::Region& dirty) override;
    bool HoldsGPUResources() const override { return false; }
    void ReleaseGPU(FastViewport*) override {}

    void SetOffset(const DPoint& o) override { offset = o; }
    int Mode() const override { return 8; }
    void SetMode(int) override {}
    float Opacity() const override { return 1.0f; }
    void SetOpacity(float) override {}
    bool IsVisible() const override { return visible; }
    void SetVisible(bool v) override { visible = v; }
    bool IsProfileIndependent() const override { return true; }
    void InvalidateAll(int) override { outline.Invalidate(); }
    void InvalidateChanged(int) override { outline.Invalidate(); }

    ImageOutline& Outline() { return outline; }
    const ImageOutline& Outline() const { return outline; }

private:
    bool visible = true;
    bool pending = true;
    ImageOutline outline;
};

} // namespace Qorva::GPU
