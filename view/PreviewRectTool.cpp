#include "view/PreviewRectTool.h"

#include "storage/image/QImageConversion.h"
#include "view/FastViewport.h"
#include "view/GPUWidget.h"
#include "view/ImageWindow.h"
#include "view/MultiViewport.h"
#include "view/Navigator.h"
#include "view/ViewLog.h"
#include "view/ViewResources.h"

#include <QApplication>
#include <QTimerEvent>
#include <cstdlib>

namespace Qorva::DataView {

using GPU::FastViewport;

namespace {

bool contains(const IRect& r, const IPoint& q)
{
    return r.x1 <= q.x && q.x < r.x2 && r.y1 <= q.y && q.y < r.y2;
}

// Decoration coordinates (relative to the rectangle's corner) to viewport pixels for a view of
// scale s whose image point (0, 0) lies at o.
DAffineTransform rectTransform(const IRect& r, const DPoint& s, const DPoint& o)
{
    DAffineTransform t = DAffineTransform::scaling(s.x, s.y);
    t.m[DAffineTransform::DX] = r.x1 * s.x + o.x;
    t.m[DAffineTransform::DY] = r.y1 * s.y + o.y;
    return t;
}

QCursor moveSelectCursor()
{
    registerViewResources();
    return DataStorage::loadCursor("move_select_16x16.png", 1, 1);
}

} // namespace

PreviewRectTool::PreviewRectTool(bool index, QObject* parent)
    : QObject(parent), viewportIndex(index), moveCursor(moveSelectCursor())
{
    viewDecoration.Reset(2, 1.0f, true, 2);
    viewDecoration.SetColor(Qt::white);
    viewDecoration.AddImage(nullptr, {0, 0, 0, 0}, {0, 0}, false, 2);
    viewDecoration.SetDrawMode(8);
    viewDecoration.AddArea(0, 0, 0, 0, false, true, 1);
    viewDecoration.SetDrawMode(9);
    viewDecoration.AddLines(nullptr, 0, true, 3);
    viewDecoration.SetVisible(false);
    navDecoration.Reset(2, 1.0f, true, 2);
    navDecoration.SetColor(Qt::white);
    navDecoration.SetStipple(0x13333);
    navDecoration.AddArea(0, 0, 0, 0, false, true, 1);
    navDecoration.SetVisible(false);
}

PreviewRectTool::~PreviewRectTool()
{
    if (connectedViewport)
        connectedViewport->Disconnect(&viewDecoration);
    if (navigator && navigator->viewport.IsConnected(&navDecoration))
        navigator->viewport.Disconnect(&navDecoration);
}

FastViewport* PreviewRectTool::workingViewport() const
{
    return window ? window->GetViewport(viewportIndex ? 1 : 0) : nullptr;
}

bool PreviewRectTool::guard() const
{
    const FastViewport* v = workingViewport();
    if (!shown || rect.isEmpty() || !v)
        return false;
    const ISize s = v->GetImageSize();
    return s.width > 0 && s.height > 0;
}

IPoint PreviewRectTool::imagePoint(const IPoint& p) const
{
    return workingViewport()->ViewportToImage(p);
}

void PreviewRectTool::Attach(ImageWindow* w)
{
    AbstractTool::Attach(w);
    FastViewport* v = workingViewport();
    if (!v)
        return;
    viewDecoration.SetVisible(false);
    v->Connect(&viewDecoration);
    connectedViewport = v;
    const ISize s = v->GetImageSize();
    if (shown && s.width > 0 && s.height > 0) {
        place();
        viewDecoration.SetVisible(!rect.isEmpty());
        UpdateCursor(0);
    }
}

void PreviewRectTool::Detach()
{
    SetAutoScrollRunning(this, false);
    pressed = false;
    if (connectedViewport && connectedViewport->IsConnected(&viewDecoration))
        connectedViewport->Disconnect(&viewDecoration);
    connectedViewport = nullptr;
    AbstractTool::Detach();
}

void PreviewRectTool::UpdateCursor(int kind)
{
    if (!window)
        return;
    if (kind == 0 && !IsActive())
        return;
    if (kind == 2 || !workingViewport() || !shown) {
        window->GetGPUWidget()->ApplyCursor();
        return;
    }
    window->GetGPUWidget()->SetCursor(dragMode != 0 ? moveCursor : QCursor(Qt::ArrowCursor));
}

void PreviewRectTool::OnTabChanged(int)
{
    SetAutoScrollRunning(this, false);
    pressed = false;
    place();
}

void PreviewRectTool::replaceIfShown()
{
    const FastViewport* v = workingViewport();
    if (shown && v && !v->IsHidden())
        place();
}

void PreviewRectTool::place()
{
    FastViewport* v = workingViewport();
    if (!v || rect.isEmpty())
        return;
    const ISize s = v->GetImageSize();
    if (s.width <= 0 || s.height <= 0)
        return;
    viewDecoration.SetTransform(rectTransform(rect, v->GetScale(), v->ImageToViewport(DPoint{0, 0})));
    if (navigator)
        placeOnNavigator();
}

void PreviewRectTool::placeOnNavigator()
{
    const FastViewport* v = workingViewport();
    if (!navigator || !v || rect.isEmpty())
        return;
    const ISize s = v->GetImageSize();
    if (s.width <= 0 || s.height <= 0)
        return;
    // The overview shows the image reduced by its ratio: the outline covers the same image area.
    const FastViewport& nv = navigator->viewport;
    const DPoint scale{nv.GetScale().x / navigator->imageRatio.x, nv.GetScale().y / navigator->imageRatio.y};
    navDecoration.SetTransform(rectTransform(rect, scale, nv.ImageToViewport(DPoint{0, 0})));
}

void PreviewRectTool::SetNavigator(Navigator* n)
{
    AbstractTool::SetNavigator(n);
    if (!n)
        return;
    GPU::EffectScheme dashes;
    n->viewport.GetSelectionScheme(dashes);
    dashes.size /= 2;
    n->viewport.SetSelectionScheme(dashes);
    navDecoration.SetVisible(false);
    if (!n->viewport.IsConnected(&navDecoration))
        n->viewport.Connect(&navDecoration);
    const FastViewport* v = workingViewport();
    const ISize s = v ? v->GetImageSize() : ISize{};
    if (shown && s.width > 0 && s.height > 0 && !rect.isEmpty()) {
        placeOnNavigator();
        navDecoration.SetVisible(true);
    }
}

void PreviewRectTool::ResetNavigator()
{
    if (navigator && navigator->viewport.IsConnected(&navDecoration))
        navigator->viewport.Disconnect(&navDecoration);
    AbstractTool::ResetNavigator();
}

void PreviewRectTool::OnNavigatorSized(const ISize&)
{
    if (shown && navigator && !navigator->viewport.IsHidden())
        placeOnNavigator();
}

void PreviewRectTool::announce()
{
    lastRect = rect;
    SetImage(nullptr);
    emit effectRectChanged(QRect(QPoint(rect.x1, rect.y1), QPoint(rect.x2 - 1, rect.y2 - 1)));
}

void PreviewRectTool::MousePress(const IPoint& p, int, int, int button, bool* handled, int, const TabletInfo*)
{
    qCDebug(lcDataView, "OnMousePress() enter\n");
    if (!guard())
        return;
    pressed = true;
    const IPoint q = imagePoint(p);
    if (!contains(rect, q))
        return;
    *handled = true;
    if (hasImage) {
        if (button != Qt::LeftButton && button != Qt::RightButton)
            return;
        viewDecoration.BeginUpdate();
        viewDecoration.SetShapeVisible(2, false);
        viewDecoration.EndUpdate();
    }
    if (button != Qt::LeftButton)
        return;
    dragMode = 1;
    pressViewportPos = p;
    pressImagePos = q;
    pressRect = rect;
    UpdateCursor(0);
}

void PreviewRectTool::MouseMove(const IPoint& p, int, int, bool* handled, int, const TabletInfo*)
{
    if (!guard() || dragMode == 0)
        return;
    *handled = true;
    dragTo(p);
    CheckAutoScroll(this, window, p);
}

void PreviewRectTool::dragTo(const IPoint& p)
{
    if (!guard())
        return;
    if (dragMode == 1) {
        if (std::abs(p.x - pressViewportPos.x) + std::abs(p.y - pressViewportPos.y) < QApplication::startDragDistance())
            return;
        dragMode = 2;
    }
    const IPoint q = imagePoint(p);
    const int dx = q.x - pressImagePos.x, dy = q.y - pressImagePos.y;
    IRect c{pressRect.x1 + dx, pressRect.y1 + dy, pressRect.x2 + dx, pressRect.y2 + dy};
    const ISize s = workingViewport()->GetImageSize();
    const auto shift = [&c](int x, int y) { c = {c.x1 + x, c.y1 + y, c.x2 + x, c.y2 + y}; };
    shift(std::max(0, -c.x1), std::max(0, -c.y1));
    shift(-std::max(0, c.x2 - s.width), -std::max(0, c.y2 - s.height));
    if (c == rect)
        return;
    rect = c;
    place();
}

void PreviewRectTool::MouseRelease(const IPoint& p, int, int, int, bool* handled, int, const TabletInfo*)
{
    qCDebug(lcDataView, "OnMouseRelease() enter\n");
    if (!guard() || !pressed)
        return;
    pressed = false;
    if (dragMode != 0) {
        *handled = true;
        SetAutoScrollRunning(this, false);
        dragTo(p);
        dragMode = 0;
        UpdateCursor(0);
        if (!(rect == lastRect)) {
            announce();
            return;
        }
    }
    if (hasImage) {
        *handled = true;
        viewDecoration.BeginUpdate();
        viewDecoration.SetShapeVisible(2, true);
        viewDecoration.EndUpdate();
    }
}

void PreviewRectTool::MouseDoubleClick(const IPoint& p, int, int, int button, bool* handled, int, const TabletInfo*)
{
    qCDebug(lcDataView, "OnMouseDblClick() enter\n");
    if (!guard())
        return;
    pressed = true;
    if (button != Qt::LeftButton || dragMode != 0)
        return;
    *handled = true;
    const IPoint q = imagePoint(p);
    const ISize s = workingViewport()->GetImageSize();
    if (!contains({0, 0, s.width, s.height}, q) || contains(rect, q))
        return;
    const int w = rect.width(), h = rect.height();
    pressRect = {q.x - w / 2, q.y - h / 2, q.x - w / 2 + w, q.y - h / 2 + h};
    pressViewportPos = p;
    pressImagePos = q;
    dragMode = 2;
    dragTo(p);
    dragMode = 0;
    if (!(rect == lastRect))
        announce();
}

void PreviewRectTool::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != autoScroll.timer.timerId())
        return;
    if (std::fabs(autoScroll.dx) <= 1e-6 && std::fabs(autoScroll.dy) <= 1e-6) {
        SetAutoScrollRunning(this, false);
        return;
    }
    AutoScrollStep(this, window, {});
    if (FastViewport* v = window ? window->GetCurrentViewport() : nullptr)
        dragTo(v->WidgetToViewport({QCursor::pos().x(), QCursor::pos().y()}));
}

void PreviewRectTool::SetPreviewRect(const IRect& r, bool showImage)
{
    viewDecoration.SetVisible(!r.isEmpty() && shown);
    if (r.isEmpty() || (rect == lastRect && lastRect == r))
        return;
    rect = lastRect = r;
    const double w = r.width(), h = r.height();
    viewDecoration.BeginUpdate();
    viewDecoration.ModifyArea(1, 0, 0, w - 1, h - 1, false);
    const double m = 0.15 * w, l = 0.15 * h;
    const FastViewport* v = workingViewport();
    const double z = v ? v->GetZoom() : 1.0;
    if (std::min(m, l) > 10 * z) {
        const DPoint marks[16] = {{-2, l},         {-2, -2},        {-2, -2},        {m, -2},
                                  {w - m, -2},     {w + 1, -2},     {w + 1, -2},     {w + 1, l},
                                  {w + 1, h - l},  {w + 1, h + 1},  {w + 1, h + 1},  {w - m, h + 1},
                                  {m, h + 1},      {-2, h + 1},     {-2, h + 1},     {-2, h - l}};
        viewDecoration.ModifyLines(3, marks, 16);
    }
    if (hasImage)
        viewDecoration.SetShapeVisible(2, showImage);
    viewDecoration.EndUpdate();
    place();
    navDecoration.BeginUpdate();
    navDecoration.ModifyArea(1, 0, 0, w - 1, h - 1, false);
    navDecoration.EndUpdate();
}

void PreviewRectTool::SetImage(const DataStorage::PixelPlane* image)
{
    const bool had = hasImage;
    hasImage = image && image->width > 0 && image->height > 0;
    if (!hasImage && !had)
        return;
    viewDecoration.BeginUpdate();
    viewDecoration.ModifyImage(2, hasImage ? image : nullptr,
                               hasImage ? IRect{0, 0, image->width, image->height} : IRect{}, {0, 0});
    viewDecoration.SetShapeVisible(2, hasImage && dragMode == 0);
    viewDecoration.EndUpdate();
}

void PreviewRectTool::SetPreviewVisible(bool show, bool resetRect)
{
    if (show == shown)
        return;
    shown = show;
    if (!show) {
        pressed = false;
        if (dragMode != 0) {
            dragMode = 0;
            SetAutoScrollRunning(this, false);
        }
        if (resetRect)
            rect = {0, 0, 0, 0};
    }
    UpdateCursor(0);
    FastViewport* v = workingViewport();
    if (!v)
        return;
    if (show) {
        if (!v->IsConnected(&viewDecoration)) {
            v->Connect(&viewDecoration);
            connectedViewport = v;
        }
        place();
    }
    if (!viewDecoration.GetBounds().isEmpty())
        viewDecoration.SetVisible(shown);
    if (!navigator)
        return;
    if (show) {
        if (!navigator->viewport.IsConnected(&navDecoration))
            navigator->viewport.Connect(&navDecoration);
        placeOnNavigator();
    }
    if (!navDecoration.GetBounds().isEmpty())
        navDecoration.SetVisible(shown);
}

} // namespace Qorva::DataView
