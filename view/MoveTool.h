#pragma once
// The hand: drag to scroll the view; with Ctrl or Alt held a click zooms in or out one step about
// the clicked point and a held button zooms continuously.
#include "view/AbstractTool.h"

#include <QObject>
#include <QTimer>

namespace Qorva::DataView {

// The cursors of the hand and zoom tools.
enum class ViewCursor { None, HandOpen, HandClosed, ZoomIn, ZoomOut, ZoomNone };

class MoveTool : public QObject, public AbstractTool
{
public:
    MoveTool();
    ~MoveTool() override;

    void Attach(ImageWindow* w) override;
    void Detach() override;
    int ViewportMask() override { return 3; }
    void UpdateCursor(int kind) override;
    void OnImageZoomed(double zoom) override;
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

    // Timer handlers: the hold delay after a zoom-mode press, and one continuous-zoom tick.
    void OnHoldElapsed();
    void OnZoomTick();

    int ZoomMode() const { return zoomMode; }
    bool IsPressed() const { return pressed; }
    bool IsZooming() const { return zoomTimer.isActive(); }
    ViewCursor Cursor() const { return cursor; }

private:
    void moveTo(const IPoint& p);
    void showCursor(ViewCursor c);

    int zoomMode = 0;
    bool pressed = false;
    IPoint lastMovePos{};
    IPoint handPressPos{};
    DPoint pressPivot{};
    IRect pressVisibleRect{};
    double pressZoom = 1.0;
    DPoint fixedPoint{};
    QTimer zoomTimer;
    QTimer holdTimer;
    ViewCursor cursor = ViewCursor::None;
};

IRect truncatedRect(const DRect& r);
// The cursor of the hand and zoom tools: the hand (closed while pressed), or zoom in (direction > 0)
// or out, "none" at the zoom limit.
ViewCursor viewToolCursor(bool hand, int direction, bool pressed, double zoom);
// Whether a cursor update of this kind should show the tool's cursor; kind 2 gives the widget's back.
bool cursorTurn(AbstractTool& tool, int kind, ViewCursor& cursor);
// The 40 ms continuous-zoom timer and the 500 ms hold delay that starts it.
void setUpZoomTimers(QObject* owner, QTimer& zoom, QTimer& hold, const std::function<void()>& onTick,
                     const std::function<void()>& onHold);
// Shows a view cursor on the window's GPU widget.
void showViewCursor(ImageWindow* window, ViewCursor c);
// The pivot that keeps image point `fixed` in place when the zoom changes from z to z2.
DPoint zoomAbout(const DPoint& fixed, const DPoint& pivot, double z, double z2);
// One zoom step (out when direction < 0) about the image point under viewport pixel p; false at the limit.
bool clickZoom(ImageWindow* window, const IPoint& p, int direction);
// One continuous-zoom tick: 0.002 of the slider range per direction unit, about the press's fixed point.
void continuousZoomTick(ImageWindow* window, double direction, const DPoint& fixedPoint, const DPoint& pressPivot,
                        double pressZoom);

} // namespace Qorva::DataView
