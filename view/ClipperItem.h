#pragma once
// Restricts where a draw item may draw in a viewport: only inside a set of shapes, or only outside
// them. The shapes are drawn into the depth buffer before the item that uses them.
#include "view/ViewGeometry.h"

#include <QObject>
#include <memory>
#include <vector>

namespace Qorva::GPU {

class FastViewport;
class ClipperItem;

struct cClipShape
{
    explicit cClipShape(ClipperItem* o) : owner(o) {}
    virtual ~cClipShape() = default;
    virtual int Type() const = 0;
    virtual void GetBounds(DRect& out) const = 0;
    virtual void UpdateDevice() = 0;
    virtual void Draw(FastViewport* viewport) = 0;
    ClipperItem* owner;
};

struct cClipShapeArea : cClipShape
{
    cClipShapeArea(ClipperItem* o, const DRect& r) : cClipShape(o), rect(r) {}
    int Type() const override { return 0; }
    void GetBounds(DRect& out) const override { out = rect; }
    void UpdateDevice() override;
    void Draw(FastViewport* viewport) override;
    DRect rect;
    float device[10] = {};
};

class ClipperItem : public QObject
{
    Q_OBJECT
public:
    enum Flag {
        Inside = 1,
        Updating = 2,
        BoundsStale = 4,
        GeometryStale = 8,
        PartialMask = 0x400,
    };

    ClipperItem();
    ~ClipperItem() override;

    void Begin(bool inside);
    void AddArea(double x1, double y1, double x2, double y2);
    void End();
    void SetTransform(const DAffineTransform& transform);
    void GetDeviceBounds(DRect& out);
    const DRect& Bounds() const { return bounds; }
    const DAffineTransform& Transform() const { return transform; }
    bool IsInside() const { return flags & Inside; }
    bool IsPartialMask() const { return flags & PartialMask; }
    const std::vector<std::unique_ptr<cClipShape>>& Shapes() const { return shapes; }

    virtual void DeviceClipRect(IRect& rect, const IRect& fallback);
    virtual void DrawMask(FastViewport* viewport, const DataStorage::Region& region);

signals:
    void Invalidate();

protected:
    void refreshDeviceBounds();

    int flags = BoundsStale | GeometryStale;
    DRect bounds;
    DRect deviceBounds;
    DAffineTransform transform;
    std::vector<std::unique_ptr<cClipShape>> shapes;
};

} // namespace Qorva::GPU
