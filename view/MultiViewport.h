#pragma once
// The split-view controller of an image window: owns the master viewport (the processed image),
// the slave viewport (the image before filtering) and the thin viewport of the splitter line, and
// keeps zoom and pivot of the two in step in the tabbed, split-line and side-by-side modes.
#include "view/Decoration.h"
#include "view/FastViewport.h"
#include "view/ViewGeometry.h"

#include <QObject>
#include <QPoint>

namespace Qorva::DataView {

class MultiViewport : public QObject
{
    Q_OBJECT
public:
    MultiViewport();
    ~MultiViewport() override;

    void SetGPUWidget(GPU::GPUWidget* widget);
    GPU::GPUWidget* GetGPUWidget() const { return gpuWidget; }
    void SetViewport(int index, GPU::FastViewport* viewport);
    GPU::FastViewport* GetViewport(int index) const;
    GPU::FastViewport* GetCurrentViewport() const { return GetViewport(current); }
    GPU::FastViewport* GetShownViewport() const { return GetViewport(GetShownIndex()); }
    GPU::FastViewport* GetSplitterViewport() const { return splitterViewport; }
    GPU::Decoration& GetSplitterLine() { return splitterLine; }
    int IndexOf(const QObject* viewport) const;
    int GetShownIndex() const { return mode == 1 ? current : 0; }

    bool HasImage() const;
    IRect GetImageRect() const;
    ISize GetImageSize() const;
    DPoint GetScaledImageSize() const;
    DPoint GetImagePivot() const;
    DPoint GetScale() const;
    double GetZoom() const;
    DRect GetVisibleImageRect(bool clip) const;
    DPoint ImageToViewport(const DPoint& p, bool currentFlag) const;
    DRect ImageToViewport(const DRect& r, bool currentFlag) const;
    DPoint ViewportToImage(const DPoint& p, bool currentFlag) const;
    DRect ViewportToImage(const DRect& r, bool currentFlag) const;
    GPU::FastViewport* ViewportAt(const QPoint& globalPoint, bool includeSplitter) const;
    ISize GetViewportSize() const;
    DRect GetViewportRect(int index) const;

    double GetSplitterPosition() const { return direction == 1 ? splitterPosY : splitterPosX; }
    void SetSplitterPosition(double position);
    int GetMode() const { return mode; }
    int GetDirection() const { return direction; }
    bool GetSwapped() const { return swapped; }
    int GetCurrent() const { return current; }
    void SetMode(int m) { mode = m; }
    void SetDirection(int d) { direction = d; }
    void SetSwapped(bool s) { swapped = s; }
    void SetCurrent(int c) { current = c; }
    void BeginUpdate() { ++updateDepth; }
    void EndUpdate() { --updateDepth; }

    void SyncFrom(int source, int target, bool useCurrent);
    void EnterSplitMode(int fromIndex);
    void LeaveSplitMode();
    void ApplyPendingViews();
    void EmitViewportMoved() { emit ViewportMoved(GetImagePivot()); }
    void SetMouseTracking(bool on);

    // The own pivot of viewport i for a shared pivot g at scale s (split-line mode), and back.
    DPoint ViewportPivotFromShared(int i, const DPoint& g, const DPoint& s) const;
    // The same for a layout about to be applied: r is the total area in viewport i's own pixels and
    // size its own size in that layout.
    DPoint ViewportPivotFromShared(const DPoint& g, const DPoint& s, const DRect& r, const ISize& size) const;
    DPoint SharedFromViewportPivot(int i, const DPoint& pv, const DPoint& s) const;

signals:
    void SetBaseImage();
    void ImageZoomed(double imageZoom);
    void ViewportMoved(const Qorva::DPoint& imagePivot);
    void ViewportSized(const Qorva::ISize& viewportSize);
    void EffectSchemeChanged(int effect);
    // Asks the owning window to restart its settle timer.
    void DefferedUpdateRequested(bool clickOperation);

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
    void EmitDefferedUpdate(bool clickOperation) { emit DefferedUpdateRequested(clickOperation); }
    void Repaint(int deferMS = 0);
    void OnResizeGPU(int, int) {}
    void OnDestroyedGPU();

protected slots:
    void OnSetBaseImage();
    void OnImageZoomed(double imageZoom);
    void OnViewportMoved(const Qorva::DPoint& imagePivot);
    void OnViewportSized(const Qorva::ISize& viewportSize);
    void OnEffectSchemeChanged(int effect);

private:
    bool shows(int index) const;
    // Sets the shown viewport's pivot, and its scale when one is given (the pivot is shared in
    // split-line mode).
    void setView(const DPoint& pivot, const DPoint* scale, bool test);
    bool Sync(int flag);
    // Pivot and scale of viewport m that show what viewport r shows at (pivot, scale).
    void ViewFor(int r, int m, const DPoint& pivot, const DPoint& scale, DPoint& outPivot, DPoint& outScale) const;
    void fitWith(const DPoint& pivot, double s) { SetImagePivotScale(pivot, {s, s}, false); }
    // Offset along the split axis between the total area and viewport 0's own pixels when mapping.
    DPoint mappingShift(bool currentFlag) const;

    int mode = 0;
    int direction = 0;
    bool swapped = false;
    int current = 0;
    int propagating = 2;
    int updateDepth = 0;
    double splitterPosX = 0.5;
    double splitterPosY = 0.5;
    DPoint sharedPivot{0, 0};
    int pendingFlags = 0;
    int pendingSource = 2;
    GPU::GPUWidget* gpuWidget = nullptr;
    GPU::FastViewport* viewports[2] = {nullptr, nullptr};
    GPU::FastViewport* splitterViewport = nullptr;
    GPU::Decoration splitterLine;
};

} // namespace Qorva::DataView
