#include "view/AbstractTool.h"

#include "view/FastViewport.h"
#include "view/GPUWidget.h"
#include "view/ImageWindow.h"

#include <algorithm>
#include <cmath>

namespace Qorva::DataView {

bool SnappingBase::CanSnap()
{
    return false; // no snap targets while the rulers offer none
}

AbstractTool::~AbstractTool()
{
    if (autoScroll.timer.isActive())
        autoScroll.timer.stop();
}

void AbstractTool::Attach(ImageWindow* w)
{
    window = snapWindow = w;
    if (w && w->GetGPUWidget() && (ViewportMask() & 3))
        w->GetGPUWidget()->PushCursor();
}

void AbstractTool::Detach()
{
    if (window && window->GetGPUWidget() && (ViewportMask() & 3))
        window->GetGPUWidget()->PopCursor();
    window = snapWindow = nullptr;
}

void AbstractTool::OnTabChanged(int index)
{
    const int mask = ViewportMask();
    if (mask == 3)
        return;
    UpdateCursor((mask & (1 << index)) ? 1 : 2);
}

GPU::FastViewport* AbstractTool::GetCurrentViewport() const
{
    return window ? window->GetCurrentViewport() : nullptr;
}

GPU::FastViewport* AbstractTool::GetMasterViewport() const
{
    return window ? window->GetMasterViewport() : nullptr;
}

bool AbstractTool::IsActive() const
{
    return window && window->IsToolActive(this);
}

DPoint AbstractTool::SnapPoint(const DPoint&)
{
    // Without snap targets nothing is snapped, and a nudge survives only on a snapped axis.
    snapState.snappedX = snapState.snappedY = 0;
    snapState.nudgeX = snapState.nudgeY = 0;
    return {0, 0};
}

DPoint AbstractTool::SnapRect(const DRect& r)
{
    return SnapPoint({r.x1, r.y1});
}

DPoint AbstractTool::SnapPoints(const DPoint* points, std::size_t count)
{
    return count ? SnapPoint(points[0]) : SnapPoint({0, 0});
}

void AbstractTool::NudgeSnap(int delta)
{
    const auto nudge = [delta](double& v) { v = std::clamp(v + delta / 120.0, -5.0, 5.0); };
    if (snapState.snappedY && !snapState.snappedX)
        nudge(snapState.nudgeY);
    else if (snapState.snappedX && !snapState.snappedY)
        nudge(snapState.nudgeX);
}

void AbstractTool::SetAutoScrollRunning(QObject* owner, bool run)
{
    if (run && !autoScroll.timer.isActive())
        autoScroll.timer.start(autoScroll.interval, owner);
    else if (!run && autoScroll.timer.isActive())
        autoScroll.timer.stop();
}

namespace {

// The whole image in viewport pixels of the window's current viewport.
DRect imageInViewport(ImageWindow* w)
{
    const ISize s = w->GetImageSize();
    return w->ImageToViewport(DRect{0, 0, double(s.width), double(s.height)});
}

double speedFor(double l)
{
    return l < 10 ? 2 : l < 50 ? 6 : 18;
}

} // namespace

bool AbstractTool::CheckAutoScroll(QObject* owner, ImageWindow* w, const IPoint& pos)
{
    if (!autoScroll.enabled || !w || !w->IsScaledImageLargerThanViewport())
        return false;
    GPU::FastViewport* v = w->GetCurrentViewport();
    if (!v)
        return false;
    const int vw = v->GetViewportWidth(), vh = v->GetViewportHeight();
    DRect r = imageInViewport(w);
    r = {r.x1 - 2, r.y1 - 2, r.x2 + 2, r.y2 + 2};
    const auto stop = [&] {
        autoScroll.dx = autoScroll.dy = 0;
        SetAutoScrollRunning(owner, false);
        return false;
    };
    if (pos.x >= 0 && pos.y >= 0 && pos.x < vw && pos.y < vh)
        return stop();
    const auto axis = [](int p, int extent, double lo, double hi, double& l, double& m) {
        l = m = 0;
        if (p > extent && hi > extent) {
            l = p - extent;
            m = hi - extent;
        } else if (p < 0 && lo < 0) {
            l = -p;
            m = lo;
        }
    };
    double lx, mx, ly, my;
    axis(pos.x, vw, r.x1, r.x2, lx, mx);
    axis(pos.y, vh, r.y1, r.y2, ly, my);
    if (std::fabs(mx) < 1 && std::fabs(my) < 1)
        return stop();
    const double sx = speedFor(lx), sy = speedFor(ly);
    autoScroll.dx = std::clamp(mx, -sx, sx);
    autoScroll.dy = std::clamp(my, -sy, sy);
    SetAutoScrollRunning(owner, true);
    return true;
}

void AbstractTool::AutoScrollStep(QObject* owner, ImageWindow* w, const std::function<void()>& callback)
{
    if (std::fabs(autoScroll.dx) <= 1e-6 && std::fabs(autoScroll.dy) <= 1e-6) {
        SetAutoScrollRunning(owner, false);
        return;
    }
    if (!w)
        return;
    const double z = w->GetZoom();
    const DPoint pivot = w->GetImagePivot();
    w->SetImagePivot({pivot.x + autoScroll.dx / z, pivot.y + autoScroll.dy / z}, true);
    if (callback)
        callback();
    GPU::FastViewport* v = w->GetCurrentViewport();
    if (!v)
        return;
    const DRect r = imageInViewport(w);
    const double dx = autoScroll.dx, dy = autoScroll.dy;
    if ((dx < 0 && r.x1 - 2 >= 0) || (dy < 0 && r.y1 - 2 >= 0) || (dx > 0 && v->GetViewportWidth() >= r.x2 + 2) ||
        (dy > 0 && v->GetViewportHeight() >= r.y2 + 2)) {
        autoScroll.dx = autoScroll.dy = 0;
        SetAutoScrollRunning(owner, false);
    }
}

} // namespace Qorva::DataView
