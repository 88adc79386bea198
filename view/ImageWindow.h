#pragma once
// The document view: a frame holding the GPU widget whose viewports show the image (one view,
// Before/After tabs or two views side by side), with scroll bars and a zoom box kept in step with
// the view, and the current view tool that receives the input over the viewports.
#include "view/AbstractTool.h"
#include "view/FastViewport.h"
#include "view/MoveTool.h"
#include "view/ViewGeometry.h"

#include <QEvent>
#include <QFrame>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QMenu;

namespace Qorva::GPU {
class GPUWidget;
}

namespace Qorva::GUI {
class SplitViewWindow;
}

class QKeyEvent;
class QMouseEvent;
class QTabletEvent;
class QWheelEvent;

namespace Qorva::DataView {

class ImageWindow;
class ImageWindowLayout;
class ImageWindowSplitView;
class MultiViewport;
class Navigator;
class RulersAndGuides;

// The document-side object that follows the view and receives what no tool took.
class ImageWindowFilter
{
public:
    virtual ~ImageWindowFilter() = default;
    virtual void Attach(ImageWindow* window) = 0;
    virtual void Detach() = 0;
    virtual void SetNavigator(Navigator* navigator) = 0;
    virtual void ResetNavigator() = 0;
    virtual void UpdateCursor(int kind) = 0;
    virtual void OnSplitModeChanged(int mode) = 0;
    virtual void OnTabChanged(int index) = 0;
    virtual void OnDeferredUpdate() = 0;
    virtual void OnImageZoomed(double zoom) = 0;
    virtual void OnViewportMoved(const DPoint& pivot) = 0;
    virtual void OnViewportSized(const ISize& size) = 0;
    virtual void OnNavigatorSized(const ISize& size) = 0;
    virtual void KeyPress(int key, int modifiers, bool autoRepeat, bool* handled, int time) = 0;
    virtual void KeyRelease(int key, int modifiers, bool autoRepeat, bool* handled, int time) = 0;
    virtual bool HasNavigator() const = 0;
};

class ImageWindow : public QFrame
{
    Q_OBJECT
public:
    explicit ImageWindow(QWidget* parent = nullptr);
    ~ImageWindow() override;

    GPU::FastViewport* GetCurrentViewport() const;
    GPU::FastViewport* GetMasterViewport() const { return GetViewport(0); }
    GPU::FastViewport* GetSlaveViewport() const { return GetViewport(1); }
    GPU::FastViewport* GetViewport(int index) const;
    GPU::FastViewport* GetShownViewport() const;
    int GetCurrentIndex() const;
    GPU::GPUWidget* GetGPUWidget() const { return gpuWidget; }
    MultiViewport* GetMultiViewport() const { return multiViewport; }
    ImageWindowLayout* GetLayout() const { return windowLayout; }
    bool HasImage() const;
    IRect GetImageRect() const;
    ISize GetImageSize() const;
    bool IsImageLargerThanViewport() const;
    bool IsScaledImageLargerThanViewport() const;
    DPoint GetImagePivot() const;
    DPoint GetScale() const;
    double GetZoom() const;
    DRect GetVisibleImageRect(bool clip) const;
    DPoint ImageToViewport(const DPoint& p) const;
    DRect ImageToViewport(const DRect& r) const;
    IRect ImageToViewport(const IRect& r) const;
    DPoint ViewportToImage(const DPoint& p) const;
    IRect ViewportToImage(const IRect& r) const;
    DRect ViewportToImage(const DRect& r) const;
    void SetBackgroundColor(const QColor& colour);

    void SetTool(AbstractTool* tool);
    AbstractTool* GetTool() const { return tool; }
    void SetFilter(ImageWindowFilter* filter);
    ImageWindowFilter* GetFilter() const { return filter; }
    void SetNavigator(Navigator* navigator);
    Navigator* GetNavigator() const { return navigator; }
    RulersAndGuides* GetRulersAndGuides() const { return rulersAndGuides; }
    // The split panel's view of this window (owned by the window).
    GUI::SplitViewWindow* GetSplitViewWindow() const;
    // A progress widget floating over the top of the view, shown after delayMs; null drops it.
    void SetProgressWidget(QWidget* widget, int delayMs);
    QWidget* GetProgressWidget() const;
    void SetSplitMode(int mode, int direction);
    int GetSplitMode() const;
    int GetSplitDirection() const;
    void SetSplitSwapped(bool swapped);
    bool GetSplitSwapped() const;
    void SetSplitTabbedIndex(int index, bool notify);
    int GetSplitTabbedIndex() const;
    void ScheduleDefferedUpdate(bool clickOperation);
    bool IsToolActive(const AbstractTool* t) const;
    bool IsInternalAssistantActive() const { return assistantActive; }
    AbstractTool* GetInternalAssistant() const { return assistantActive ? assistant : nullptr; }
    void SetInternalAssistant(AbstractTool* assistantTool);
    void SetHandToolActive(int state);
    MoveTool* GetHandTool() { return &handTool; }
    bool ToolServesCurrentViewport() const;
    void SetClickSwitchesTabs(bool on) { clickSwitchesTabs = on; }
    bool GetClickSwitchesTabs() const { return clickSwitchesTabs; }
    // The global cursor position in pixels of the current viewport (of the GPU widget without one).
    IPoint GetCursorPos() const;
    // The milliseconds clock that stamps input for the tools and ages tablet data.
    void SetClock(std::function<int()> clock);
    // The splitter line's menu of positions.
    QMenu* SplitterMenu() const { return splitterMenu; }
    // Where the press-and-hold comparison of the tabs stands: 0 idle, 1 the other tab shown, 2 going back.
    int TabCompareState() const { return tabCompareState; }

    // The running settle timer's interval in milliseconds, -1 when none runs.
    int DeferredInterval() const { return deferredTimer != 0 ? deferredInterval : -1; }
    int DeferredTimerId() const { return deferredTimer; }
    bool IsScrollDragging() const { return scrollDragging; }

signals:
    void DefferedUpdate();
    void InternalAssistantChanged();
    void SplitModeChanged(int mode);
    void SplitDirectionChanged(int dir);
    void SplitTabbedIndexChanged(int tabIndex);
    void SetBaseImage();
    void ImageZoomed(double imageZoom);
    void ViewportMoved(const Qorva::DPoint& imagePivot);
    void ViewportSized(const Qorva::ISize& viewportSize);
    void NavigatorSized(const Qorva::ISize& viewportSize);
    void EffectSchemeChanged(int effect);

public slots:
    void Reset();
    void FitRect2Viewport(const Qorva::IRect& imageRect, bool testZoomRange = true);
    void Fit2Viewport(bool testZoomRange = false);
    void FitWidth2Viewport(bool testZoomRange = false);
    void FitHeight2Viewport(bool testZoomRange = false);
    void FitFilled2Viewport(bool testZoomRange = false);
    void SetImagePivot(const Qorva::DPoint& imagePivot, bool testPivotChange = true);
    void SetImageZoom(double imageZoom, bool testZoomRange = true);
    void SetImagePivotZoom(const Qorva::DPoint& imagePivot, double imageZoom, bool testZoomRange = true);
    void SetImageScale(const Qorva::DPoint& imageScale, bool testZoomRange = true);
    void SetImagePivotScale(const Qorva::DPoint& imagePivot, const Qorva::DPoint& imageScale,
                            bool testZoomRange = true);

private slots:
    void Retranslate();
    void UpdateViewportX();
    void UpdateViewportY();
    void UpdateScrolls();
    void BeginDragScrolls();
    void EndDragScrolls();
    void NavigatorDestoryed(QObject* object);
    void ShowProgressWidget();
    void onTabClicked(int index, bool emitSignal = true);
    void OnResizeGPU();
    void OnStyleChange();
    void OnSetBaseImage();
    void OnImageZoomed(double imageZoom);
    void OnViewportMoved(const Qorva::DPoint& imagePivot);
    void OnViewportSized(const Qorva::ISize& viewportSize);
    void OnNavigatorSized(const Qorva::ISize& viewportSize);
    void OnMenuSplitDivider(QAction* action);
    void OnZoomBoxChanged();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    void restartDeferred(int ms);
    void updateViewportAxis(int axis);
    void suspend(int step);
    int now() const;
    // The tool that takes input now: the assistant while one is active, else the current tool.
    AbstractTool* inputTool() const;
    bool serves(const AbstractTool* t) const;
    bool isSplitterViewport(const GPU::FastViewport* v) const;
    bool setHoverViewport(GPU::FastViewport* v, const QPoint& globalPos);
    void leaveHoverViewport();
    void dropNavigator();
    void giveNavigator();
    // Tool input over the GPU widget; true when the event is consumed.
    bool routeGPUEvent(QEvent* e);
    bool routeMouse(QMouseEvent* e);
    bool routeKey(QKeyEvent* e);
    bool routeWheel(QWheelEvent* e);
    void routeOtherWidget(QObject* watched, QEvent* e);
    bool trackProgressWidget(QObject* watched, QEvent* e);
    void storeTablet(QTabletEvent* e, int t);
    const TabletInfo* takeTabletInfo(QEvent::Type type, Qt::MouseButtons buttons, Qt::MouseButton button, int t,
                                     bool updatePointerType);
    // Buttons and modifiers as the current tool sees them after an assistant ended.
    int maskButtons(int buttons) const { return (buttons | heldButtons) & ~newButtons; }
    int maskModifiers(int modifiers) const { return (modifiers | heldModifiers) & ~newModifiers; }
    IPoint viewportPos(const QPoint& globalPos) const;
    void startTabComparison();
    // Runs f on the assistant and the current tool when they are told of view changes.
    template <typename F>
    void notifyTools(int requiredMask, F f);
    // Scroll bars, tools, filter and listeners follow a change of zoom, pivot or size.
    template <typename ToolCall, typename FilterCall, typename Announce>
    void relayViewChange(ToolCall toTool, FilterCall toFilter, Announce announce);

    MultiViewport* multiViewport = nullptr;
    ImageWindowLayout* windowLayout = nullptr;
    Navigator* navigator = nullptr;
    AbstractTool* tool = nullptr;
    ImageWindowFilter* filter = nullptr;
    int deferredTimer = 0;
    int deferredInterval = 0;
    bool scrollDragging = false;
    DPoint lastScale{0, 0};
    DRect lastVisibleRect{};
    GPU::FastViewport* lastViewport = nullptr;
    GPU::GPUWidget* gpuWidget = nullptr;
    QButtonGroup* tabGroup = nullptr;
    RulersAndGuides* rulersAndGuides = nullptr;
    std::unique_ptr<ImageWindowSplitView> splitView;
    QMenu* splitterMenu = nullptr;
    int progressTimer = 0;

    // Input routing.
    int popupCount = 0;
    GPU::FastViewport* hoverViewport = nullptr;
    int suspendCount = 1;
    bool assistantActive = false;
    AbstractTool* assistant = nullptr;
    MoveTool handTool;
    int heldButtons = 0;
    int heldModifiers = 0;
    int newButtons = 0;
    int newModifiers = 0;
    IPoint assistantStartPos{};
    int assistantHoverBalance = 0;
    struct TabletRecord
    {
        int time = 0;
        int state = 0; // 0 empty, 1 stored, 2 consumed
        TabletInfo info;
    };
    TabletRecord tabletRecords[3]; // move, press, release
    int penButtons = 0;
    TabletInfo defaultTabletInfo;
    TabletInfo tabletScratch;
    bool clickSwitchesTabs = false;
    int tabCompareState = 0;
    QPointer<QWidget> cursorRefreshWidget;
    std::function<int()> clock;
};

} // namespace Qorva::DataView
