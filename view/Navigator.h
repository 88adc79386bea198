#pragma once
// The overview beside an image window: the whole image in a viewport of its own with a frame around
// the part the window shows, and a zoom box, a zoom slider and zoom buttons. Dragging the frame or
// clicking in the overview moves the window's view; the controls set its zoom; every zoom or scroll
// of the window is mirrored back without asking the window again.
#include "view/Decoration.h"
#include "view/FastViewport.h"
#include "view/ViewGeometry.h"

#include <QColor>
#include <QFrame>
#include <QPointer>

class QComboBox;
class QLabel;
class QToolButton;
class QorvaSlider;

namespace Qorva::GPU {
class GPUWidget;
}

namespace Qorva::DataView {

class MultiViewport;

class Navigator : public QFrame
{
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    void SetMultiViewport(MultiViewport* multiViewport);
    MultiViewport* GetMultiViewport() const { return multiViewport; }
    void SetCaptionVisible(bool visible);

    GPU::GPUWidget* GetGPUWidget() const { return gpuWidget; }
    QComboBox* ZoomBox() const { return zoomBox; }
    QorvaSlider* ZoomSlider() const { return zoomSlider; }
    QToolButton* ZoomOutButton() const { return zoomOutButton; }
    QToolButton* ZoomInButton() const { return zoomInButton; }
    QLabel* Caption() const { return caption; }
    GPU::Decoration& FrameDecoration() { return frameDecoration; }
    GPU::Decoration& ShadeDecoration() { return shadeDecoration; }
    bool IsDragging() const { return dragging; }
    void SetShadeColor(const QColor& c) { shadeColor = c; }

    // The overview's own viewport, read by the window and by tools that draw into the overview.
    GPU::FastViewport viewport;
    // Window image size / navigator image size, per axis.
    DPoint imageRatio{1, 1};

public slots:
    void Retranslate();
    void OnResizeGPU(int width, int height);
    void OnDestroyedGPU();
    void OnSetBaseImage();
    void OnSyncVRect();
    void OnFitImage();
    void OnSyncImageZoomed(double imageZoom);
    void OnDefferedEndDrag();
    void OnSyncViewportEffectSchemeChanged(int effect);
    void OnZoomEdit();
    void OnZoomSlider(int value);
    void OnZoomButtonOut();
    void OnZoomButtonIn();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool event(QEvent* e) override;

private:
    bool hasImage() const;
    void UpdateFrame();
    void hideDecorations();
    void setControlsEnabled(bool on);
    void updatePopupWidth();

    GPU::GPUWidget* gpuWidget = nullptr;
    MultiViewport* multiViewport = nullptr;
    GPU::Decoration frameDecoration;
    GPU::Decoration shadeDecoration;
    bool fitted = false;
    bool dragging = false;
    DPoint dragOffset{0, 0};
    QColor frameColor{190, 60, 60, 255};
    QColor dragColor{0, 255, 0, 255};
    QColor shadeColor{128, 128, 128, 90};
    QString fitImageText;
    QLabel* caption = nullptr;
    QComboBox* zoomBox = nullptr;
    QorvaSlider* zoomSlider = nullptr;
    QToolButton* zoomOutButton = nullptr;
    QToolButton* zoomInButton = nullptr;
};

} // namespace Qorva::DataView
