#include "view/MoveTool.h"

#include "app/Zoom.h"
#include "storage/image/QImageConversion.h"
#include "view/GPUWidget.h"
#include "view/ImageWindow.h"

namespace Qorva::DataView {

IRect truncatedRect(const DRect& r)
{
    return {int(r.x1), int(r.y1), int(r.x2), int(r.y2)};
}

void showViewCursor(ImageWindow* window, ViewCursor c)
{
    if (!window || !window->GetGPUWidget())
        return;
    QCursor q;
    switch (c) {
    case ViewCursor::HandOpen: q = DataStorage::loadCursor("HandOpen.png", -1, -1); break;
    case ViewCursor::HandClosed: q = DataStorage::loadCursor("HandClose.png", -1, -1); break;
    case ViewCursor::ZoomIn: q = DataStorage::loadCursor("ZoomIn.png", 6, 6); break;
    case ViewCursor::ZoomOut: q = DataStorage::loadCursor("ZoomOut.png", 6, 6); break;
    case ViewCursor::ZoomNone: q = DataStorage::loadCursor("ZoomNone.png", 6, 6); break;
    case ViewCursor::None: return;
    }
    window->GetGPUWidget()->SetCursor(q);
}

DPoint zoomAbout(const DPoint& f, const DPoint& pivot, double z, double z2)
{
    return {f.x + (pivot.x - f.x) * z / z2, f.y + (pivot.y - f.y) * z / z2};
}

bool clickZoom(ImageWindow* window, const IPoint& p, int direction)
{
    const double z = window->GetZoom();
    const double z2 = direction < 0 ? Zoom::nextZoomOut(z) : Zoom::nextZoomIn(z);
    if (z2 == z)
        return false;
    const DPoint f = window->ViewportToImage(DPoint{double(p.x), double(p.y)});
    window->SetImagePivotZoom(zoomAbout(f, window->GetImagePivot(), z, z2), z2, true);
    window->ScheduleDefferedUpdate(false);
    return true;
}

void continuousZoomTick(ImageWindow* window, double direction, const DPoint& fixedPoint, const DPoint& pressPivot,
                        double pressZoom)
{
    const double z = window->GetZoom();
    const double z2 = Zoom::sliderToZoom(Zoom::zoomToSlider(z) + 0.002 * direction);
    if (z2 != z)
        window->SetImagePivotZoom(zoomAbout(fixedPoint, pressPivot, pressZoom, z2), z2, true);
}

ViewCursor viewToolCursor(bool hand, int direction, bool pressed, double z)
{
    if (hand)
        return pressed ? ViewCursor::HandClosed : ViewCursor::HandOpen;
    if (direction < 0)
        return z <= Zoom::minZoom() ? ViewCursor::ZoomNone : ViewCursor::ZoomOut;
    return z >= Zoom::maxZoom() ? ViewCursor::ZoomNone : ViewCursor::ZoomIn;
}

bool cursorTurn(AbstractTool& tool, int kind, ViewCursor& cursor)
{
    ImageWindow* window = tool.Window();
    if (!window)
        return false;
    if (kind == 2) {
        cursor = ViewCursor::None;
        window->GetGPUWidget()->ApplyCursor();
        return false;
    }
    return kind != 0 || tool.IsActive();
}

void setUpZoomTimers(QObject* owner, QTimer& zoom, QTimer& hold, const std::function<void()>& onTick,
                     const std::function<void()>& onHold)
{
    zoom.setInterval(40);
    zoom.setTimerType(Qt::PreciseTimer);
    QObject::connect(&zoom, &QTimer::timeout, owner, onTick);
    hold.setSingleShot(true);
    hold.setInterval(500);
    QObject::connect(&hold, &QTimer::timeout, owner, onHold);
}

MoveTool::MoveTool()
{
    setUpZoomTimers(this, zoomTimer, holdTimer, [this] { OnZoomTick(); }, [this] { OnHoldElapsed(); });
}

MoveTool::~MoveTool() = default;

void MoveTool::Attach(ImageWindow* w)
{
    AbstractTool::Attach(w);
    UpdateCursor(0);
}

void MoveTool::Detach()
{
    pressed = false;
    zoomMode = 0;
    zoomTimer.stop();
    holdTimer.stop();
    AbstractTool::Detach();
}

void MoveTool::showCursor(ViewCursor c)
{
    cursor = c;
    showViewCursor(window, c);
}

void MoveTool::UpdateCursor(int kind)
{
    if (cursorTurn(*this, kind, cursor))
        showCursor(viewToolCursor(zoomMode == 0, zoomMode, pressed, window->GetZoom()));
}

void MoveTool::OnImageZoomed(double)
{
    if (zoomMode != 0)
        UpdateCursor(0);
}

void MoveTool::KeyPress(int key, int, bool autoRepeat, bool* handled, int)
{
    if (autoRepeat)
        return;
    if (key == Qt::Key_Escape) {
        *handled = true;
        zoomMode = 0;
        zoomTimer.stop();
        pressed = false;
        UpdateCursor(0);
    } else if (key == Qt::Key_Control || key == Qt::Key_Alt) {
        if ((pressed && zoomMode == 0) || zoomMode != 0)
            return;
        *handled = true;
        zoomMode = key == Qt::Key_Alt ? -1 : 1;
        UpdateCursor(0);
    }
}

void MoveTool::KeyRelease(int key, int, bool autoRepeat, bool* handled, int)
{
    if (autoRepeat)
        return;
    if (key == Qt::Key_Escape) {
        *handled = true;
    } else if ((key == Qt::Key_Control || key == Qt::Key_Alt) && zoomMode != 0) {
        *handled = true;
        zoomMode = 0;
        zoomTimer.stop();
        UpdateCursor(0);
    }
}

void MoveTool::MousePress(const IPoint& p, int, int, int button, bool* handled, int, const TabletInfo*)
{
    if (button != Qt::LeftButton || !window || !window->HasImage())
        return;
    pressed = true;
    *handled = true;
    lastMovePos = p;
    if (zoomMode != 0) {
        pressZoom = window->GetZoom();
        pressPivot = window->GetImagePivot();
        fixedPoint = window->ViewportToImage(DPoint{double(p.x), double(p.y)});
        holdTimer.start();
    } else {
        handPressPos = p;
        pressPivot = window->GetImagePivot();
        pressVisibleRect = truncatedRect(window->GetVisibleImageRect(false));
        UpdateCursor(0);
    }
}

void MoveTool::MouseDoubleClick(const IPoint& p, int buttons, int modifiers, int button, bool* handled, int time,
                                const TabletInfo* tablet)
{
    MousePress(p, buttons, modifiers, button, handled, time, tablet);
}

void MoveTool::OnHoldElapsed()
{
    if (pressed && zoomMode != 0)
        zoomTimer.start();
}

void MoveTool::OnZoomTick()
{
    if (!pressed || zoomMode == 0 || !window)
        return;
    continuousZoomTick(window, zoomMode, fixedPoint, pressPivot, pressZoom);
}

void MoveTool::moveTo(const IPoint& p)
{
    if (p == lastMovePos)
        return;
    const DPoint s = window->GetScale();
    window->SetImagePivot(
        {pressPivot.x + (handPressPos.x - p.x) / s.x, pressPivot.y + (handPressPos.y - p.y) / s.y}, true);
    lastMovePos = p;
}

void MoveTool::MouseMove(const IPoint& p, int, int, bool* handled, int, const TabletInfo*)
{
    if (!pressed || zoomMode != 0 || !window || p == lastMovePos)
        return;
    *handled = true;
    moveTo(p);
}

void MoveTool::MouseRelease(const IPoint& p, int, int, int button, bool* handled, int, const TabletInfo*)
{
    if (button != Qt::LeftButton || !pressed || !window)
        return;
    if (zoomMode == 0)
        moveTo(p);
    pressed = false;
    *handled = true;
    holdTimer.stop();
    if (zoomMode == 0) {
        if (!(truncatedRect(window->GetVisibleImageRect(false)) == pressVisibleRect)) {
            window->ScheduleDefferedUpdate(false);
            pressVisibleRect = {};
        }
    } else if (zoomTimer.isActive()) {
        zoomTimer.stop();
    } else if (clickZoom(window, p, zoomMode)) {
        UpdateCursor(0);
    }
    UpdateCursor(0);
}

void MoveTool::Wheel(const IPoint&, int, int, int, int, bool* handled, int)
{
    if (pressed)
        *handled = true;
}

} // namespace Qorva::DataView
