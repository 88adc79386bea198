#pragma once
// The interface between an image window and an interactive view tool: input, view notifications
// and cursor handling, plus the shared snapping and auto-scroll machinery of every tool.
#include "view/ViewGeometry.h"

#include <QBasicTimer>
#include <functional>

class QObject;

namespace Qorva::GPU {
class FastViewport;
}

namespace Qorva::DataView {

class ImageWindow;
class Navigator;

// The pen data that the image window attaches to mouse events for tools.
struct TabletInfo
{
    int z = 0;
    float pressure = 1.0f;
    float tangentialPressure = 0.0f;
    int xTilt = 60;
    int yTilt = 0;
    float rotation = 360.0f;
    int device = 0;
    int pointerType = 0;
};

class SnappingBase
{
public:
    virtual ~SnappingBase() = default;
    virtual bool CanSnap();
    virtual int SnapMask() { return 15; }

    struct SnapState
    {
        int snappedX = 0;
        int snappedY = 0;
        double nudgeX = 0;
        double nudgeY = 0;
    };

protected:
    ImageWindow* snapWindow = nullptr;
    SnapState snapState;
};

class AbstractTool : public SnappingBase
{
public:
    ~AbstractTool() override;

    virtual void Attach(ImageWindow* window);
    virtual void Detach();
    virtual void SetNavigator(Navigator* n) { navigator = n; }
    virtual void ResetNavigator() { navigator = nullptr; }
    virtual int ViewportMask() { return 1; }
    virtual bool AllowsHandDuringPress() { return false; }
    virtual void UpdateCursor(int kind) = 0;
    virtual void OnSplitModeChanged(int) {}
    virtual void OnTabChanged(int index);
    virtual void OnDeferredUpdate() {}
    virtual void OnImageZoomed(double) {}
    virtual void OnViewportMoved(const DPoint&) {}
    virtual void OnViewportSized(const ISize&) {}
    virtual void OnNavigatorSized(const ISize&) {}
    virtual void OnEnter(const IPoint&) { UpdateCursor(0); }
    virtual void OnLeave(const IPoint&) { UpdateCursor(2); }
    virtual void MousePress(const IPoint&, int, int, int, bool*, int, const TabletInfo*) {}
    virtual void MouseRelease(const IPoint&, int, int, int, bool*, int, const TabletInfo*) {}
    virtual void MouseDoubleClick(const IPoint&, int, int, int, bool*, int, const TabletInfo*) {}
    virtual void MouseMove(const IPoint&, int, int, bool*, int, const TabletInfo*) {}
    virtual void Wheel(const IPoint&, int, int, int, int, bool*, int) {}
    virtual void KeyPress(int, int, bool, bool*, int) {}
    virtual void KeyRelease(int, int, bool, bool*, int) {}

    GPU::FastViewport* GetCurrentViewport() const;
    GPU::FastViewport* GetMasterViewport() const;
    ImageWindow* Window() const { return window; }
    Navigator* GetNavigator() const { return navigator; }
    bool IsActive() const;
    // Snap offsets; zero while no rulers and guides offer a target.
    DPoint SnapPoint(const DPoint& p);
    DPoint SnapRect(const DRect& r);
    DPoint SnapPoints(const DPoint* points, std::size_t count);
    void NudgeSnap(int wheelDelta);
    void HideSnapLines() {}
    const SnapState& GetSnapState() const { return snapState; }

    bool CheckAutoScroll(QObject* timerOwner, ImageWindow* w, const IPoint& pos);
    void AutoScrollStep(QObject* timerOwner, ImageWindow* w, const std::function<void()>& callback);
    void SetAutoScrollRunning(QObject* timerOwner, bool run);

    struct AutoScroll
    {
        QBasicTimer timer;
        int interval = 25;
        double dx = 0;
        double dy = 0;
        bool enabled = false;
    };
    AutoScroll autoScroll;

protected:
    Navigator* navigator = nullptr;
    ImageWindow* window = nullptr;
};

} // namespace Qorva::DataView
