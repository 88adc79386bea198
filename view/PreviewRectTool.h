#pragma once
// Marks the area of the image over which the filter preview is computed: a rectangle over one
// viewport that the user moves by dragging or by a double click beside it, showing the preview
// result inside it and the unfiltered image while a button is held inside.
#include "storage/image/PixelPlane.h"
#include "view/AbstractTool.h"
#include "view/Decoration.h"

#include <QCursor>
#include <QObject>
#include <QRect>

namespace Qorva::DataView {

class PreviewRectTool : public QObject, public AbstractTool
{
    Q_OBJECT
public:
    explicit PreviewRectTool(bool viewportIndex, QObject* parent = nullptr);
    ~PreviewRectTool() override;

    void SetPreviewRect(const IRect& r, bool showImage);
    void SetImage(const DataStorage::PixelPlane* image);
    void SetPreviewVisible(bool show, bool resetRect);
    const IRect& Rect() const { return rect; }
    int DragMode() const { return dragMode; }
    GPU::Decoration& ViewDecoration() { return viewDecoration; }

    void Attach(ImageWindow* w) override;
    void Detach() override;
    int ViewportMask() override { return viewportIndex ? 2 : 1; }
    void UpdateCursor(int kind) override;
    void OnSplitModeChanged(int) override { replaceIfShown(); }
    void OnTabChanged(int index) override;
    void OnImageZoomed(double) override { replaceIfShown(); }
    void OnViewportMoved(const DPoint&) override { replaceIfShown(); }
    void OnViewportSized(const ISize&) override { replaceIfShown(); }
    void SetNavigator(Navigator* n) override;
    void ResetNavigator() override;
    void OnNavigatorSized(const ISize&) override;
    GPU::Decoration& NavigatorDecoration() { return navDecoration; }
    void MousePress(const IPoint& p, int buttons, int modifiers, int button, bool* handled, int time,
                    const TabletInfo* tablet) override;
    void MouseRelease(const IPoint& p, int buttons, int modifiers, int button, bool* handled, int time,
                      const TabletInfo* tablet) override;
    void MouseDoubleClick(const IPoint& p, int buttons, int modifiers, int button, bool* handled, int time,
                          const TabletInfo* tablet) override;
    void MouseMove(const IPoint& p, int buttons, int modifiers, bool* handled, int time,
                   const TabletInfo* tablet) override;

signals:
    void effectRectChanged(QRect rect);

protected:
    void timerEvent(QTimerEvent* e) override;

private:
    GPU::FastViewport* workingViewport() const;
    bool guard() const;
    IPoint imagePoint(const IPoint& p) const;
    void dragTo(const IPoint& p);
    void place();
    void placeOnNavigator();
    void replaceIfShown();
    void announce();

    bool viewportIndex;
    bool shown = true;
    bool hasImage = false;
    bool pressed = false;
    int dragMode = 0;
    IPoint pressViewportPos{};
    IPoint pressImagePos{};
    IRect pressRect{};
    IRect rect{};
    IRect lastRect{};
    QCursor moveCursor;
    GPU::Decoration viewDecoration;
    GPU::Decoration navDecoration;
    GPU::FastViewport* connectedViewport = nullptr;
};

} // namespace Qorva::DataView
