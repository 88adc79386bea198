#pragma once
// The document view: a frame holding the GPU widget whose viewports show the image (one view,
// Before/After tabs or two views side by side), with scroll bars and a zoom box kept in step with
// the view, and the current view tool that receives the input over the viewports.
#include "view/AbstractTool.h"
#include "view/FastViewport.h"
#include "view/ViewGeometry.h"

#include <QFrame>

class QButtonGroup;

namespace Qorva::GPU {
class GPUWidget;
}

namespace Qorva::DataView {

class ImageWindow;
class ImageWindowLayout;
class MultiViewport;
class Navigator;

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
    void SetHandToolActive(int state);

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
    void onTabClicked(int index, bool emitSignal = true);
    void OnResizeGPU();
    void OnStyleChange();
    void OnSetBaseImage();
    void OnImageZoomed(double imageZoom);
    void OnViewportMoved(const Qorva::DPoint& imagePivot);
    void OnViewportSized(const Qorva::ISize& viewportSize);
    void OnZoomBoxChanged();

protected:
    bool event(QEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    void restartDeferred(int ms);
    void updateViewportAxis(int axis);
    void suspend(int step);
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
    int suspendCount = 1;
    bool assistantActive = false;
    AbstractTool* assistant = nullptr;
};

} // namespace Qorva::DataView
