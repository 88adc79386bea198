#pragma once
// The layout of an image window: owns the "Before"/"After" tab buttons, the scroll bars, the zoom
// box and the corner between the bars, places them and the GPU widget, and divides the GPU widget
// among the split controller's viewports with a 3-pixel splitter line.
#include "view/ViewGeometry.h"

#include <QLayout>
#include <QString>
#include <QWidget>

class QDoubleSpinBox;
class QHBoxLayout;
class QPaintEvent;
class QScrollBar;
class QorvaStyledPushBTab;

namespace Qorva::DataView {

class MultiViewport;

// The corner between the two scroll bars.
class ScrollBarsJoint : public QWidget
{
public:
    explicit ScrollBarsJoint(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

class ImageWindowLayout : public QLayout
{
    Q_OBJECT
public:
    ImageWindowLayout(QWidget* window, MultiViewport* multiViewport);
    ~ImageWindowLayout() override;

    void addItem(QLayoutItem*) override {}
    QLayoutItem* itemAt(int) const override { return nullptr; }
    QLayoutItem* takeAt(int) override { return nullptr; }
    int count() const override { return 0; }
    void setGeometry(const QRect& r) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void invalidate() override { QLayout::invalidate(); }
    void Relayout();

    void SetMode(int mode, int direction);
    void SetDirection(int direction);
    void SetSwapped(bool swapped);
    void SetCurrentTab(int index);
    void ShowTab(int index);
    int CurrentTab() const { return currentTab; }
    void SetCaptionsShown(bool on);
    bool IsSplitLineMode() const;
    void BeginSplitterDrag(const IPoint& p);
    void DragSplitterTo(const IPoint& p);
    void EndSplitterDrag(const IPoint& p);
    bool IsDraggingSplitter() const { return dragging; }
    void SetSplitterPosition(double position);
    void Retranslate();
    void Paint(QPaintEvent* event);

    // The optional progress widget floating over the top edge of the view (not owned). A widget whose
    // own layout sits in another widget is refused.
    void SetProgressWidget(QWidget* widget);
    QWidget* ProgressWidget() const { return progressWidget; }
    void ShowProgressWidget();
    // Places the progress widget over the top of the GPU widget; true when it moved.
    bool PlaceProgressWidget();

    QorvaStyledPushBTab* Tab(int index) const { return index == 0 ? afterTab : beforeTab; }
    QScrollBar* VertScroll() const { return vertScroll; }
    QScrollBar* HorzScroll() const { return horzScroll; }
    QDoubleSpinBox* ZoomBox() const { return zoomBox; }
    ScrollBarsJoint* Joint() const { return joint; }
    int SplitKind() const { return splitKind; }

private slots:
    void UpdateSplitterColor();

private:
    void ConfigureViewports(int mode, int shown, int previous);
    void UpdateSplitKind();
    void UpdateCaptionAlignment();
    double PositionFrom(const IPoint& q) const;
    void SetTabWeight(int index, bool bold);
    QSize hint(bool minimum) const;

    QWidget* window;
    MultiViewport* multiViewport;
    QorvaStyledPushBTab* afterTab = nullptr;
    QorvaStyledPushBTab* beforeTab = nullptr;
    QScrollBar* vertScroll = nullptr;
    QScrollBar* horzScroll = nullptr;
    QHBoxLayout* infoBar = nullptr;
    ScrollBarsJoint* joint = nullptr;
    QDoubleSpinBox* zoomBox = nullptr;
    QWidget* progressWidget = nullptr;
    int splitKind = 0;
    bool captionsShown = false;
    QString tabTexts[2];
    int currentTab = 0;
    bool dragging = false;
    IPoint dragStart{};
    double dragStartPosition = 0.5;
};

} // namespace Qorva::DataView
