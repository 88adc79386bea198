#include "view/Decoration.h"

#include "view/ClipperItem.h"
#include "view/FastViewport.h"

#include <QtGlobal>
#include <cmath>

namespace Qorva::GPU {

using DataStorage::Region;

Decoration::Decoration() = default;
Decoration::~Decoration() = default;

void Decoration::Reset(int mode, float o, bool visible, int z)
{
    shapes.clear();
    drawMode = mode;
    opacity = o;
    zOrder = z;
    colour = Qt::black;
    stipple = 0x1ffff;
    lineWidth = 1.0;
    bounds = DRect();
    viewBounds = DRect();
    transform = DAffineTransform();
    flags = ResetPending | ViewBoundsStale | VerticesStale | (visible ? Visible : 0);
}

void Decoration::recomputeVisibleShapes()
{
    flags &= ~VisibleShapes;
    if (!(flags & Visible))
        return;
    for (const auto& s : shapes)
        if (s->visible) {
            flags |= VisibleShapes;
            return;
        }
}

void Decoration::recomputeBounds()
{
    DRect u;
    for (const auto& s : shapes) {
        const DRect b = s->Bounds();
        if (!b.isEmpty())
            u.unite(b);
    }
    bounds = u.isEmpty() ? DRect() : u;
}

void Decoration::refreshViewBounds()
{
    if (!(flags & ViewBoundsStale))
        return;
    viewBounds = bounds.isEmpty() ? DRect() : mapRect(transform, bounds);
    if (viewBounds.isEmpty())
        viewBounds = DRect();
    flags &= ~ViewBoundsStale;
}

void Decoration::SetVisible(bool visible)
{
    if (bool(flags & Visible) == visible)
        return;
    if (visible) {
        flags |= Visible;
        recomputeVisibleShapes();
    } else {
        flags &= ~(Visible | VisibleShapes);
    }
    flags |= ViewBoundsStale;
    if ((flags & Connected) && !(flags & Updating))
        emit Repaint(true);
}

void Decoration::SetTransform(const DAffineTransform& t)
{
    transform = t;
    flags |= ViewBoundsStale | VerticesStale;
    if ((flags & VisibleShapes) && (flags & Connected) && !(flags & Updating))
        emit Repaint(false);
}

void Decoration::SetClipItem(ClipperItem* clip)
{
    if (clip == clipItem)
        return;
    if (clipItem)
        QObject::disconnect(clipItem, nullptr, this, nullptr);
    clipItem = clip;
    if (clipItem) {
        connect(clipItem, &QObject::destroyed, this, &Decoration::ClipperDestroyed);
        connect(clipItem, &ClipperItem::Invalidate, this, &Decoration::ClipperItemUpdated);
    }
    ClipperItemUpdated();
}

void Decoration::ClipperItemUpdated()
{
    if ((flags & Connected) && !(flags & (ResetPending | Updating)))
        emit Repaint(true);
}

void Decoration::ClipperDestroyed(QObject* object)
{
    if (object && object == static_cast<QObject*>(clipItem))
        qFatal("Clipper Item destroyed before disconnect from decoration\n");
}

void Decoration::SetConnected(bool connected)
{
    if (connected)
        flags |= Connected;
    else
        flags &= ~Connected;
}

void Decoration::add(std::unique_ptr<cDecoShape> shape)
{
    shapes.push_back(std::move(shape));
}

void Decoration::AddArea(double x1, double y1, double x2, double y2, bool filled, bool visible, int id)
{
    add(std::make_unique<cShapeArea>(this, DRect(x1, y1, x2 + 1, y2 + 1), filled, visible, id));
}

void Decoration::AddDots(const DPoint* points, std::size_t count, bool visible, int id)
{
    add(std::make_unique<cShapePoints>(this, cDecoShape::Dots, points, count, visible, id));
}

void Decoration::AddLine(double x1, double y1, double x2, double y2, bool visible, int id)
{
    const DPoint pts[2] = {{x1, y1}, {x2, y2}};
    add(std::make_unique<cShapePoints>(this, cDecoShape::Line, pts, 2, visible, id));
}

void Decoration::AddLines(const DPoint* points, std::size_t count, bool visible, int id)
{
    add(std::make_unique<cShapePoints>(this, cDecoShape::Lines, points, count, visible, id));
}

void Decoration::AddPath(const Qorva::SharedPtr<Document::VPaths>& paths, bool visible, int id)
{
    add(std::make_unique<cShapePath>(this, paths, visible, id));
}

void Decoration::AddPie(const DPoint& centre, double radius, double aspect, double startAngle, double endAngle,
                        bool filled, bool visible, int id)
{
    add(std::make_unique<cShapePie>(this, centre, radius, aspect, startAngle, endAngle, filled, visible, id));
}

void Decoration::AddImage(const DataStorage::PixelPlane* plane, const IRect& rect, const DPoint& offset, bool visible,
                          int id)
{
    auto s = std::make_unique<cShapeImage>(this, visible, id);
    s->SetFromPlane(plane, rect, offset);
    add(std::move(s));
}

void Decoration::AddPyramidCopy(const DataStorage::DataPyramid* pyramid, const IRect& rect, const DPoint& offset,
                                bool visible, int id)
{
    auto s = std::make_unique<cShapeImage>(this, visible, id);
    s->SetFromPyramidCopy(pyramid, rect, offset);
    add(std::move(s));
}

void Decoration::AddPyramid(DataStorage::DataPyramid* pyramid, const IRect& rect, const DPoint& offset, bool visible,
                            int id)
{
    auto s = std::make_unique<cShapeImage>(this, visible, id);
    s->SetFromPyramid(pyramid, rect, offset);
    add(std::move(s));
}

cDecoShape* Decoration::FindShape(int type, int id) const
{
    if (id == 0)
        return nullptr;
    for (const auto& s : shapes)
        if (s->id == id && (type == 0 || s->Type() == type))
            return s.get();
    return nullptr;
}

void Decoration::ModifyArea(int id, double x1, double y1, double x2, double y2, bool filled)
{
    if (auto* s = find<cShapeArea>(cDecoShape::Area, id)) {
        s->rect = DRect(x1, y1, x2 + 1, y2 + 1);
        s->filled = filled;
        s->vertexCount = 0;
        flags |= ViewBoundsStale | VerticesStale;
    }
}

void Decoration::ModifyImage(int id, const DataStorage::PixelPlane* plane, const IRect& rect, const DPoint& offset)
{
    if (auto* s = find<cShapeImage>(cDecoShape::Image, id)) {
        s->SetFromPlane(plane, rect, offset);
        flags |= ViewBoundsStale | VerticesStale;
    }
}

void Decoration::ModifyPyramid(int id, DataStorage::DataPyramid* pyramid, const IRect& rect, const DPoint& offset)
{
    if (auto* s = find<cShapeImage>(cDecoShape::Image, id)) {
        s->SetFromPyramid(pyramid, rect, offset);
        flags |= ViewBoundsStale | VerticesStale;
    }
}

void Decoration::ModifyLine(int id, double x1, double y1, double x2, double y2)
{
    if (auto* s = find<cShapePoints>(cDecoShape::Line, id)) {
        const DPoint pts[2] = {{x1, y1}, {x2, y2}};
        s->SetPoints(pts, 2);
        flags |= ViewBoundsStale | VerticesStale;
    }
}

void Decoration::ModifyLines(int id, const DPoint* points, std::size_t count)
{
    if (auto* s = find<cShapePoints>(cDecoShape::Lines, id)) {
        s->SetPoints(points, count);
        flags |= ViewBoundsStale | VerticesStale;
    }
}

void Decoration::ModifyPath(int id, const Qorva::SharedPtr<Document::VPaths>& paths)
{
    if (auto* s = find<cShapePath>(cDecoShape::Path, id)) {
        s->paths = paths;
        s->boundsValid = false;
        s->polylines.clear();
        flags |= ViewBoundsStale | VerticesStale;
    }
}

void Decoration::ModifyPie(int id, const DPoint& centre, double radius, double aspect, double startAngle,
                           double endAngle, bool filled)
{
    if (auto* s = find<cShapePie>(cDecoShape::Pie, id)) {
        s->SetGeometry(centre, radius, aspect, startAngle, endAngle, filled);
        flags |= ViewBoundsStale | VerticesStale;
    }
}

void Decoration::ModifyShapeColor(int id, const QColor& c)
{
    if (auto* s = FindShape(0, id); s && s->colour != c)
        s->colour = c;
}

void Decoration::ModifyShapeStipple(int id, int st)
{
    if (auto* s = FindShape(0, id); s && s->stipple != st)
        s->stipple = st;
}

void Decoration::ModifyShapeOpacity(int id, float o)
{
    if (auto* s = FindShape(0, id); s && s->opacity != o)
        s->opacity = o;
}

void Decoration::SetShapeVisible(int id, bool visible)
{
    if (auto* s = FindShape(0, id); s && s->visible != visible) {
        s->visible = visible;
        flags |= ViewBoundsStale | VerticesStale;
    }
}

void Decoration::BeginUpdate()
{
    flags |= Updating;
}

void Decoration::EndUpdate()
{
    flags &= ~(Updating | VisibleShapes);
    recomputeVisibleShapes();
    if (flags & ViewBoundsStale)
        recomputeBounds();
    if (flags & Connected)
        emit Repaint(paintedRect.isEmpty());
}

void Decoration::UpdateBounds()
{
    recomputeVisibleShapes();
    recomputeBounds();
    flags &= ~ResetPending;
}

DRect Decoration::GetBounds()
{
    refreshViewBounds();
    return viewBounds;
}

std::vector<int> Decoration::HitTest(const DPoint& p, int mode)
{
    std::vector<int> ids;
    if (!(flags & VisibleShapes))
        return ids;
    refreshViewBounds();
    DRect area = viewBounds;
    if (clipItem && !clipItem->Bounds().isEmpty()) {
        DRect clip;
        clipItem->GetDeviceBounds(clip);
        if (clipItem->IsInside()) {
            area.intersect(clip);
        } else if (viewBounds.x1 >= clip.x1 && viewBounds.y1 >= clip.y1 && viewBounds.x2 <= clip.x2 &&
                   viewBounds.y2 <= clip.y2) {
            return ids;
        }
    }
    if (area.isEmpty() || !(area.x1 <= p.x && p.x < area.x2 && area.y1 <= p.y && p.y < area.y2))
        return ids;
    const DPoint local = transform.inverted().map(p);
    for (const auto& s : shapes)
        s->HitTest(local, mode, ids);
    return ids;
}

bool Decoration::RefreshTextures()
{
    bool any = false;
    for (const auto& s : shapes)
        any = s->RenewTextures() || any;
    if (any)
        flags |= ViewBoundsStale | VerticesStale;
    return any;
}

bool Decoration::CollectDirty(FastViewport* viewport, Region& dirty, const IRect& vp, bool, int* animatedCount)
{
    refreshViewBounds();
    if (!(flags & VisibleShapes) || viewBounds.isEmpty()) {
        bool added = false;
        if (!paintedRect.isEmpty()) {
            const IRect r = IRect::intersected(paintedRect, vp);
            if (!r.isEmpty()) {
                dirty.add(r);
                added = true;
            }
            paintedRect = {};
        }
        return added;
    }
    if (flags & VerticesStale) {
        if (shapes.empty()) {
            flags &= ~VerticesStale;
        } else {
            bool uploading = false;
            Region scratch;
            for (const auto& s : shapes) {
                if (s->Type() == cDecoShape::Image)
                    uploading = static_cast<cShapeImage*>(s.get())->PrepareImage(viewport, scratch, vp) || uploading;
                else
                    s->Prepare(vp);
            }
            if (uploading && viewport)
                viewport->Repaint(1);
            else
                flags &= ~VerticesStale;
        }
    }
    IRect now{int(std::floor(viewBounds.x1)) - 1, int(std::floor(viewBounds.y1)) - 1,
              int(std::ceil(viewBounds.x2)) + 1, int(std::ceil(viewBounds.y2)) + 1};
    if (!IRect::intersected(now, vp).isEmpty()) {
        now = {now.x1 & ~7, now.y1 & ~7, (now.x2 + 7) & ~7, (now.y2 + 7) & ~7};
        if (paintedRect.isEmpty())
            paintedRect = now;
        else
            paintedRect.unite(now);
        if (animatedCount)
            for (const auto& s : shapes)
                if (s->drawMode == 8)
                    *animatedCount += 1;
    } else {
        now = {};
    }
    bool clippedAny = false;
    if (!paintedRect.isEmpty()) {
        const IRect r = IRect::intersected(paintedRect, vp);
        if (!r.isEmpty()) {
            dirty.add(r);
            clippedAny = true;
        }
    }
    paintedRect = now;
    return clippedAny || !now.isEmpty();
}

bool Decoration::Intersects(const Region& region)
{
    refreshViewBounds();
    if (!(flags & VisibleShapes) || viewBounds.isEmpty())
        return false;
    return regionIntersects(region, {int(std::floor(viewBounds.x1)) - 1, int(std::floor(viewBounds.y1)) - 1,
                                     int(std::ceil(viewBounds.x2)) + 1, int(std::ceil(viewBounds.y2)) + 1});
}

void Decoration::Draw(FastViewport* viewport, const Region& region)
{
    for (const auto& s : shapes)
        s->Draw(viewport, region);
}

bool Decoration::HoldsGPUResources() const
{
    for (const auto& s : shapes)
        if (s->HoldsTextures())
            return true;
    return false;
}

void Decoration::ReleaseGPU(FastViewport*)
{
    for (const auto& s : shapes)
        s->ReleaseTextures();
    flags |= ViewBoundsStale | VerticesStale;
    paintedRect = {};
}

} // namespace Qorva::GPU
