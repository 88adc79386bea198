#pragma once
// An overlay a viewport draws above the image: a list of shapes under one transform (decoration
// coordinates to viewport pixels), one current drawing style copied into each new shape, a
// visibility switch and an optional clip item. It reports where it must be redrawn on the 8-pixel
// grid and tells its viewport through Repaint when it changed.
#include "view/DecoShapes.h"
#include "view/DrawItemGPU.h"

#include <QObject>
#include <memory>
#include <vector>

namespace Qorva::GPU {

class ClipperItem;

class Decoration : public QObject, public DrawItemGPU
{
    Q_OBJECT
public:
    enum Flag {
        Connected = 0x01,
        ResetPending = 0x02,
        Updating = 0x04,
        Visible = 0x08,
        VisibleShapes = 0x10,
        ViewBoundsStale = 0x20,
        VerticesStale = 0x40,
    };

    Decoration();
    ~Decoration() override;

    void Reset(int drawMode, float opacity, bool visible, int zOrder);
    void SetDrawMode(int mode) { drawMode = mode; }
    void SetOpacity(float o) { opacity = o; }
    void SetColor(const QColor& c) { colour = c; }
    void SetStipple(int s) { stipple = s; }
    void SetSmoothMagnify(bool on) { smoothMagnify = on; }
    void SetVisible(bool visible);
    void SetClipItem(ClipperItem* clip);
    void SetConnected(bool connected);

    void AddArea(double x1, double y1, double x2, double y2, bool filled, bool visible, int id);
    void AddDots(const DPoint* points, std::size_t count, bool visible, int id);
    void AddLine(double x1, double y1, double x2, double y2, bool visible, int id);
    void AddLines(const DPoint* points, std::size_t count, bool visible, int id);
    void AddPath(const Qorva::SharedPtr<Document::VPaths>& paths, bool visible, int id);
    void AddPie(const DPoint& centre, double radius, double aspect, double startAngle, double endAngle, bool filled,
                bool visible, int id);
    void AddImage(const DataStorage::PixelPlane* plane, const IRect& rect, const DPoint& offset, bool visible, int id);
    void AddPyramidCopy(const DataStorage::DataPyramid* pyramid, const IRect& rect, const DPoint& offset, bool visible,
                        int id);
    void AddPyramid(DataStorage::DataPyramid* pyramid, const IRect& rect, const DPoint& offset, bool visible, int id);

    void ModifyArea(int id, double x1, double y1, double x2, double y2, bool filled);
    void ModifyImage(int id, const DataStorage::PixelPlane* plane, const IRect& rect, const DPoint& offset);
    void ModifyPyramid(int id, DataStorage::DataPyramid* pyramid, const IRect& rect, const DPoint& offset);
    void ModifyLine(int id, double x1, double y1, double x2, double y2);
    void ModifyLines(int id, const DPoint* points, std::size_t count);
    void ModifyPath(int id, const Qorva::SharedPtr<Document::VPaths>& paths);
    void ModifyPie(int id, const DPoint& centre, double radius, double aspect, double startAngle, double endAngle,
                   bool filled);
    void ModifyShapeColor(int id, const QColor& colour);
    void ModifyShapeStipple(int id, int stipple);
    void ModifyShapeOpacity(int id, float opacity);
    void SetShapeVisible(int id, bool visible);

    cDecoShape* FindShape(int type, int id) const;
    void BeginUpdate();
    void EndUpdate();
    void UpdateBounds();
    DRect GetBounds();
    std::vector<int> HitTest(const DPoint& viewportPoint, int mode);
    bool RefreshTextures();

    // DrawItemGPU
    bool CollectDirty(FastViewport* viewport, DataStorage::Region& dirty, const IRect& viewportRect, bool,
                      int* animatedCount) override;
    bool Intersects(const DataStorage::Region& region) override;
    void Draw(FastViewport* viewport, const DataStorage::Region& region) override;
    bool HoldsGPUResources() const override;
    void ReleaseGPU(FastViewport* viewport) override;
    ClipperItem* ClipItem() const override { return clipItem; }

    int Flags() const { return flags; }
    bool HasVisibleShapes() const { return flags & VisibleShapes; }
    bool IsVisible() const { return flags & Visible; }
    int ZOrder() const { return zOrder; }
    const DAffineTransform& Transform() const { return transform; }
    bool SmoothMagnify() const { return smoothMagnify; }
    const IRect& PaintedRect() const { return paintedRect; }
    const std::vector<std::unique_ptr<cDecoShape>>& Shapes() const { return shapes; }
    int DrawMode() const { return drawMode; }
    float Opacity() const { return opacity; }
    const QColor& Color() const { return colour; }
    int Stipple() const { return stipple; }
    double LineWidth() const { return lineWidth; }

signals:
    void Repaint(bool full);

public slots:
    void SetTransform(const Qorva::DAffineTransform& transform);
    void ClipperDestroyed(QObject* object);
    void ClipperItemUpdated();

private:
    template <typename Shape>
    Shape* find(int type, int id) const { return static_cast<Shape*>(FindShape(type, id)); }
    void recomputeVisibleShapes();
    void recomputeBounds();
    void refreshViewBounds();
    void add(std::unique_ptr<cDecoShape> shape);

    int flags = Visible | ViewBoundsStale | VerticesStale;
    int zOrder = 0;
    DRect bounds;
    DRect viewBounds;
    DAffineTransform transform;
    std::vector<std::unique_ptr<cDecoShape>> shapes;
    int drawMode = 2;
    float opacity = 1.0f;
    QColor colour = Qt::black;
    int stipple = 0x1ffff;
    double lineWidth = 1.0;
    bool smoothMagnify = false;
    IRect paintedRect{};
    ClipperItem* clipItem = nullptr;
};

} // namespace Qorva::GPU

Q_DECLARE_METATYPE(Qorva::DAffineTransform)
