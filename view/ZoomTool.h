#pragma once
// The zoom tool: click to zoom in, Alt-click to zoom out, drag a rubber band to zoom onto an area,
// hold Ctrl to pan, hold the button to zoom continuously.
#include "view/Decoration.h"
#include "view/MoveTool.h"

namespace Qorva::DataView {

class ZoomTool : public QObject, public AbstractTool
{
public:
    ZoomTool();
    ~ZoomTool() override;

    void Attach(ImageWindow* w) override;
    void Detach() override;
    int ViewportMask() override { return 3; }
    void UpdateCursor(int kind) override;
    void OnImageZoomed(double) override { UpdateCursor(0); }
    void MousePress(const IPoint& p, int buttons, int modifiers, int button, bool* handled, int time,
                    const TabletInfo* tablet) override;
    void MouseRelease(const IPoint& p, int buttons, int modifiers, int button, bool* handled, int time,
                      const TabletInfo* tablet) override;
    void MouseDoubleClick(const IPoint& p, int buttons, int modifiers, int button, bool* handled, int time,
                          const TabletInfo* tablet) override;
    void MouseMove(const IPoint& p, int buttons, int modifiers, bool* handled, int time,
                   const TabletInfo* tablet) override;
    void Wheel(const IPoint& p, int buttons, int modifiers, int delta, int orientation, bool* handled,
               int time) override;
    void KeyPress(int key, int modifiers, bool autoRepeat, bool* handled, int time) override;
    void KeyRelease(int key, int modifiers, bool autoRepeat, bool* handled, int time) override;

    void OnHoldElapsed();
    void OnZoomTick();

    bool IsBandVisible() const { return band.IsVisible(); }
    bool IsZooming() const { return zoomTimer.isActive(); }
    ViewCursor Cursor() const { return cursor; }

private:
    void moveStep(const IPoint& p);

    bool pressed = false;
    bool altHeld = false;
    bool ctrlHeld = false;
    bool handDrag = false;
    IPoint lastMovePos{};
    IRect pressVisibleRect{};
    DPoint anchor{};
    double pressZoom = 1.0;
    DPoint pressPivot{};
    DPoint fixedPoint{};
    GPU::Decoration band;
    GPU::FastViewport* bandViewport = nullptr;
    QTimer zoomTimer;
    QTimer holdTimer;
    ViewCursor cursor = ViewCursor::None;
};

} // namespace Qorva::DataView
