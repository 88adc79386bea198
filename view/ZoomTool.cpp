#include "view/ZoomTool.h"

#include "app/Zoom.h"
#include "view/FastViewport.h"
#include "view/GPUWidget.h"
#include "view/ImageWindow.h"

#include <cmath>

namespace Qorva::DataView {

ZoomTool::ZoomTool()
{
    band.Reset(8, 1.0f, false, 4);
    band.SetColor(Qt::white);
    band.AddArea(0, 0, 0, 0, false, true, 1);
    setUpZoomTimers(this, zoomTimer, holdTimer, [this] { OnZoomTick(); }, [this] { OnHoldElapsed(); });
}

ZoomTool::~ZoomTool()
{
    if (bandViewport)
        bandViewport->Disconnect(&band);
}

void ZoomTool::Attach(ImageWindow* w)
{
    AbstractTool::Attach(w);
    if (w && w->GetCurrentViewport())
        UpdateCursor(0);
}

void ZoomTool::Detach()
{
    altHeld = ctrlHeld = handDrag = false;
    zoomTimer.stop();
    holdTimer.stop();
    if (bandViewport)
        bandViewport->Disconnect(&band);
    bandViewport = nullptr;
    AbstractTool::Detach();
}

void ZoomTool::UpdateCursor(int kind)
{
    if (!cursorTurn(*this, kind, cursor))
        return;
    cursor = viewToolCursor(handDrag || ctrlHeld, altHeld ? -1 : 1, pressed, window->GetZoom());
    showViewCursor(window, cursor);
}

void ZoomTool::KeyPress(int key, int, bool autoRepeat, bool* handled, int)
{
    if (autoRepeat)
        return;
    if (key == Qt::Key_Escape && pressed) {
        *handled = true;
        HideSnapLines();
        band.SetVisible(false);
        pressed = altHeld = ctrlHeld = handDrag = false;
        zoomTimer.stop();
        holdTimer.stop();
        UpdateCursor(0);
    } else if (key == Qt::Key_Alt && !handDrag && !ctrlHeld) {
        *handled = true;
        altHeld = true;
        UpdateCursor(0);
    } else if (key == Qt::Key_Control && !altHeld && !zoomTimer.isActive()) {
        *handled = true;
        ctrlHeld = handDrag = true;
        UpdateCursor(0);
    }
}

void ZoomTool::KeyRelease(int key, int, bool autoRepeat, bool* handled, int)
{
    if (autoRepeat)
        return;
    if (key == Qt::Key_Alt && altHeld) {
        *handled = true;
        altHeld = false;
        UpdateCursor(0);
    } else if (key == Qt::Key_Control && (ctrlHeld || handDrag)) {
        *handled = true;
        ctrlHeld = false;
        if (!pressed)
            handDrag = false;
        UpdateCursor(0);
    }
}

void ZoomTool::MousePress(const IPoint& p, int, int, int button, bool* handled, int, const TabletInfo*)
{
    if (button != Qt::LeftButton || !window || !window->HasImage())
        return;
    pressed = true;
    *handled = true;
    handDrag = handDrag || ctrlHeld;
    if (handDrag) {
        lastMovePos = p;
        pressVisibleRect = truncatedRect(window->GetVisibleImageRect(false));
    } else {
        if (!altHeld)
            snapState = {};
        anchor = {double(p.x), double(p.y)};
        pressZoom = window->GetZoom();
        pressPivot = window->GetImagePivot();
        fixedPoint = window->ViewportToImage(anchor);
        holdTimer.start();
    }
    UpdateCursor(0);
}

void ZoomTool::MouseDoubleClick(const IPoint& p, int buttons, int modifiers, int button, bool* handled, int time,
                                const TabletInfo* tablet)
{
    MousePress(p, buttons, modifiers, button, handled, time, tablet);
}

void ZoomTool::OnHoldElapsed()
{
    if (pressed && !handDrag && !band.IsVisible())
        zoomTimer.start();
}

void ZoomTool::OnZoomTick()
{
    if (pressed && !handDrag && !band.IsVisible() && window)
        continuousZoomTick(window, altHeld ? -1 : 1, fixedPoint, pressPivot, pressZoom);
}

void ZoomTool::moveStep(const IPoint& p)
{
    if (handDrag) {
        if (p == lastMovePos)
            return;
        const DPoint s = window->GetScale(), pivot = window->GetImagePivot();
        window->SetImagePivot({pivot.x + (lastMovePos.x - p.x) / s.x, pivot.y + (lastMovePos.y - p.y) / s.y}, true);
        lastMovePos = p;
        return;
    }
    if (zoomTimer.isActive() || altHeld)
        return;
    DPoint c{double(p.x), double(p.y)};
    if (CanSnap()) {
        const DPoint ip = window->ViewportToImage(c);
        const DPoint d = SnapPoint(ip);
        c = window->ImageToViewport(DPoint{ip.x + d.x, ip.y + d.y});
    }
    const double dx = std::fabs(anchor.x - c.x), dy = std::fabs(anchor.y - c.y);
    if (!band.IsVisible() && dx < 20 && dy < 20)
        return;
    const double x0 = std::min(c.x, anchor.x), y0 = std::min(c.y, anchor.y);
    GPU::FastViewport* v = window->GetCurrentViewport();
    if (v != bandViewport) {
        if (bandViewport)
            bandViewport->Disconnect(&band);
        bandViewport = v;
        if (v)
            v->Connect(&band);
    }
    band.BeginUpdate();
    band.ModifyArea(1, x0, y0, x0 + dx - 1, y0 + dy - 1, false);
    band.SetVisible(true);
    band.EndUpdate();
}

void ZoomTool::MouseMove(const IPoint& p, int buttons, int, bool* handled, int, const TabletInfo*)
{
    if (!(buttons & Qt::LeftButton) || !pressed || !window)
        return;
    *handled = true;
    moveStep(p);
}

void ZoomTool::Wheel(const IPoint& p, int, int, int delta, int, bool* handled, int)
{
    if (!pressed || handDrag || !window || !CanSnap())
        return;
    NudgeSnap(delta);
    moveStep(p);
    *handled = true;
}

void ZoomTool::MouseRelease(const IPoint& p, int, int, int button, bool* handled, int, const TabletInfo*)
{
    if (button != Qt::LeftButton || !pressed || !window)
        return;
    moveStep(p);
    pressed = false;
    *handled = true;
    holdTimer.stop();
    if (zoomTimer.isActive()) {
        zoomTimer.stop();
        return;
    }
    if (handDrag) {
        handDrag = false;
        if (!(truncatedRect(window->GetVisibleImageRect(false)) == pressVisibleRect)) {
            window->ScheduleDefferedUpdate(false);
            pressVisibleRect = {};
        }
        UpdateCursor(0);
    } else if (band.IsVisible()) {
        DRect b = band.GetBounds();
        if (!b.isEmpty()) {
            const ISize s = window->GetImageSize();
            const DRect img = window->ImageToViewport(DRect{0, 0, double(s.width), double(s.height)});
            b.intersect(DRect{GPU::roundAway(img.x1), GPU::roundAway(img.y1), GPU::roundAway(img.x2),
                              GPU::roundAway(img.y2)});
            b = {std::floor(b.x1), std::floor(b.y1), std::ceil(b.x2), std::ceil(b.y2)};
            const DRect r = window->ViewportToImage(b);
            window->FitRect2Viewport({GPU::roundAwayInt(r.x1), GPU::roundAwayInt(r.y1), GPU::roundAwayInt(r.x2),
                                      GPU::roundAwayInt(r.y2)},
                                     true);
            window->ScheduleDefferedUpdate(false);
        }
        band.SetVisible(false);
    } else if (clickZoom(window, p, altHeld ? -1 : 1)) {
        UpdateCursor(0);
    }
    HideSnapLines();
}

} // namespace Qorva::DataView
