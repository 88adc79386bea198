#pragma once
// The drawable contents of a decoration: dots, a line, line segments, a rectangle, a pie, vector
// paths and images. Each copies the decoration's style when added, keeps its vertices in viewport
// pixels for the decoration's transform, and draws them with the widget's primitives.
#include "document/base/VPath.h"
#include "storage/image/DataPyramid.h"
#include "storage/image/PixelPlane.h"
#include "view/ImageOutline.h"
#include "view/ViewGeometry.h"
#include "view/cTextureGrid.h"

#include <QColor>
#include <memory>
#include <vector>

namespace Qorva::GPU {

class Decoration;
class FastViewport;

class cDecoShape
{
public:
    enum TypeId { Dots = 1, Line = 2, Lines = 3, Area = 5, Pie = 6, Path = 7, Image = 8 };

    cDecoShape(Decoration* owner, bool visible, int id);
    virtual ~cDecoShape() = default;
    virtual int Type() const = 0;
    virtual DRect Bounds() = 0;
    virtual void HitTest(const DPoint& point, int mode, std::vector<int>& ids) = 0;
    virtual void Prepare(const IRect& viewportRect) = 0;
    virtual void Draw(FastViewport* viewport, const DataStorage::Region& region) = 0;
    virtual bool RenewTextures() { return false; }
    virtual bool HoldsTextures() const { return false; }
    virtual void ReleaseTextures() {}

    Decoration* owner;
    int id;
    bool visible;
    int drawMode;
    float opacity;
    QColor colour;
    int stipple;
    double lineWidth;

protected:
    bool hittable() const { return visible && id < 0; }
    // Draws a vertex list of a line type by draw mode.
    void drawLineWork(FastViewport* viewport, const float* points, int count, bool strip, double width);
    const DAffineTransform& transform() const;
    // The shape's colour with its alpha multiplied by the opacity.
    QColor drawColour() const;
    // A non-empty box grown by half the line width on every side.
    DRect widened(const DRect& b) const;
};

// Dots, line and lines: points with cached bounds and a vertex list.
class cShapePoints : public cDecoShape
{
public:
    cShapePoints(Decoration* owner, int type, const DPoint* pts, std::size_t count, bool visible, int id);
    int Type() const override { return type; }
    DRect Bounds() override;
    void HitTest(const DPoint& point, int mode, std::vector<int>& ids) override;
    void Prepare(const IRect& viewportRect) override;
    void Draw(FastViewport* viewport, const DataStorage::Region& region) override;
    void SetPoints(const DPoint* pts, std::size_t count);

    int type;
    std::vector<DPoint> points;
    std::vector<float> vertices;
    int vertexCount = 0;
    DRect cachedBounds;
    bool boundsValid = false;
};

class cShapeArea : public cDecoShape
{
public:
    cShapeArea(Decoration* owner, const DRect& r, bool filled, bool visible, int id);
    int Type() const override { return Area; }
    DRect Bounds() override;
    void HitTest(const DPoint& point, int mode, std::vector<int>& ids) override;
    void Prepare(const IRect& viewportRect) override;
    void Draw(FastViewport* viewport, const DataStorage::Region& region) override;

    bool filled;
    DRect rect;
    float vertices[10] = {};
    int vertexCount = 0;
};

class cShapePie : public cDecoShape
{
public:
    cShapePie(Decoration* owner, const DPoint& centre, double radius, double aspect, double start, double end,
              bool filled, bool visible, int id);
    int Type() const override { return Pie; }
    DRect Bounds() override;
    void HitTest(const DPoint& point, int mode, std::vector<int>& ids) override;
    void Prepare(const IRect& viewportRect) override;
    void Draw(FastViewport* viewport, const DataStorage::Region& region) override;
    void SetGeometry(const DPoint& centre, double radius, double aspect, double start, double end, bool filled);
    // Segments for an on-screen radius: 6 to 250, growing with its square root.
    static int SegmentCount(double screenRadius);

    bool filled;
    DPoint centre;
    double radius, aspect, startAngle, endAngle;
    float centreVertex[2] = {};
    std::vector<float> vertices;
    int vertexCount = 0;
    DRect cachedBounds;
    bool boundsValid = false;
};

class cShapePath : public cDecoShape
{
public:
    cShapePath(Decoration* owner, const Qorva::SharedPtr<Document::VPaths>& paths, bool visible, int id);
    int Type() const override { return Path; }
    DRect Bounds() override;
    void HitTest(const DPoint& point, int mode, std::vector<int>& ids) override;
    void Prepare(const IRect& viewportRect) override;
    void Draw(FastViewport* viewport, const DataStorage::Region& region) override;

    Qorva::SharedPtr<Document::VPaths> paths;
    DRect cachedBounds;
    bool boundsValid = false;
    std::vector<std::vector<float>> polylines;
};

class cShapeImage : public cDecoShape
{
public:
    cShapeImage(Decoration* owner, bool visible, int id);
    int Type() const override { return Image; }
    DRect Bounds() override;
    void HitTest(const DPoint& point, int mode, std::vector<int>& ids) override;
    void Prepare(const IRect&) override {}
    void Draw(FastViewport* viewport, const DataStorage::Region& region) override;
    bool RenewTextures() override;
    bool HoldsTextures() const override { return grid.HasResidentTexture(); }
    void ReleaseTextures() override { grid.ReleaseTextures(); }
    bool PrepareImage(FastViewport* viewport, DataStorage::Region& scratch, const IRect& viewportRect);

    void SetFromPlane(const DataStorage::PixelPlane* plane, const IRect& rect, const DPoint& offset);
    void SetFromPyramidCopy(const DataStorage::DataPyramid* pyramid, const IRect& rect, const DPoint& offset);
    void SetFromPyramid(DataStorage::DataPyramid* pyramid, const IRect& rect, const DPoint& offset);

    DataStorage::DataPyramid own;
    DataStorage::DataPyramid* outside = nullptr;
    bool preparing = false;
    DRect imageRect;
    DPoint offset;
    cTextureGrid grid;
    ImageOutline outline;

private:
    DataStorage::DataPyramid* pyramid() { return outside ? outside : &own; }
    void takeCopy(const DataStorage::DataPyramid& src, const IRect& rect);
    void changed();
};

} // namespace Qorva::GPU
