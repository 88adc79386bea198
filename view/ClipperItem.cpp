#include "view/ClipperItem.h"

#include "view/FastViewport.h"
#include "view/GPUWidget.h"

namespace Qorva::GPU {

ClipperItem::ClipperItem() = default;
ClipperItem::~ClipperItem() = default;

void ClipperItem::Begin(bool inside)
{
    flags = Updating | BoundsStale | GeometryStale | (inside ? Inside : 0);
    bounds = DRect();
    shapes.clear();
    transform = DAffineTransform();
}

void ClipperItem::AddArea(double x1, double y1, double x2, double y2)
{
    // Right and bottom are inclusive.
    shapes.push_back(std::make_unique<cClipShapeArea>(this, DRect(x1, y1, x2 + 1, y2 + 1)));
}

void ClipperItem::End()
{
    DRect u;
    for (const auto& s : shapes) {
        DRect b;
        s->GetBounds(b);
        if (b.isEmpty())
            continue;
        if (u.isEmpty())
            u = b;
        else
            u.unite(b);
    }
    bounds = u;
    flags &= ~Updating;
    emit Invalidate();
}

void ClipperItem::SetTransform(const DAffineTransform& t)
{
    transform = t;
    flags |= BoundsStale | GeometryStale;
    if (!(flags & Updating))
        emit Invalidate();
}

void ClipperItem::refreshDeviceBounds()
{
    if (!(flags & BoundsStale))
        return;
    flags &= ~BoundsStale;
    deviceBounds = bounds.isEmpty() ? DRect() : mapRect(transform, bounds);
}

void ClipperItem::GetDeviceBounds(DRect& out)
{
    refreshDeviceBounds();
    out = deviceBounds;
}

void ClipperItem::DeviceClipRect(IRect& rect, const IRect& fallback)
{
    if (bounds.isEmpty())
        return;
    refreshDeviceBounds();
    if (deviceBounds.isEmpty())
        return;
    if (flags & GeometryStale) {
        flags &= ~GeometryStale;
        for (auto& s : shapes)
            s->UpdateDevice();
    }
    IRect h;
    if (flags & Inside) {
        // Outward to the 8-pixel grid with one pixel of margin, so that small moves keep the rectangle.
        h.x1 = (int(std::floor(deviceBounds.x1)) - 1) & ~7;
        h.y1 = (int(std::floor(deviceBounds.y1)) - 1) & ~7;
        h.x2 = (int(std::ceil(deviceBounds.x2)) + 8) & ~7;
        h.y2 = (int(std::ceil(deviceBounds.y2)) + 8) & ~7;
    } else {
        h = fallback;
    }
    if (!rect.isEmpty()) {
        if (!h.isEmpty())
            rect.unite(h);
    } else {
        rect = h;
    }
}

void ClipperItem::DrawMask(FastViewport* viewport, const DataStorage::Region&)
{
    for (auto& s : shapes)
        s->Draw(viewport);
}

void cClipShapeArea::UpdateDevice()
{
    if (rect.isEmpty())
        return;
    const DAffineTransform& t = owner->Transform();
    const double xs[4] = {rect.x1, rect.x2, rect.x2, rect.x1};
    const double ys[4] = {rect.y1, rect.y1, rect.y2, rect.y2};
    for (int i = 0; i < 4; ++i) {
        const DPoint p = t.map(xs[i], ys[i]);
        device[2 * i] = float(roundAway(p.x));
        device[2 * i + 1] = float(roundAway(p.y));
    }
    device[8] = device[0];
    device[9] = device[1];
}

void cClipShapeArea::Draw(FastViewport* viewport)
{
    if (rect.isEmpty() || !viewport->Widget())
        return;
    // Only the depth written matters; the colour is never seen.
    viewport->Widget()->FillQuad(device, Qt::black);
}

} // namespace Qorva::GPU
