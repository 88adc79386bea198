#include "view/ImageWindow.h"

#include "app/Zoom.h"
#include "gui/QorvaSpinBox.h"
#include "gui/QorvaStyledPushBTab.h"
#include "gui/StylePalette.h"
#include "view/GPUWidget.h"
#include "view/ImageWindowLayout.h"
#include "view/ImageWindowSplitView.h"
#include "view/MultiViewport.h"
#include "view/Navigator.h"
#include "view/RulersAndGuides.h"

#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QScrollBar>
#include <QTimerEvent>
#include <cmath>

namespace Qorva::DataView {

using GPU::FastViewport;

ImageWindow::ImageWindow(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ImageWindow"));
    gpuWidget = new GPU::GPUWidget(this);
    gpuWidget->setObjectName(QStringLiteral("ImageWindowGPU"));
    multiViewport = new MultiViewport();
    multiViewport->setObjectName(QStringLiteral("ImageWindowMuliViewport"));
    multiViewport->SetGPUWidget(gpuWidget);
    auto* master = new FastViewport();
    master->setObjectName(QStringLiteral("ImageWindowMasterViewport"));
    master->show();
    multiViewport->SetViewport(0, master);

    windowLayout = new ImageWindowLayout(this, multiViewport);
    rulersAndGuides = new RulersAndGuides(this);
    splitView = std::make_unique<ImageWindowSplitView>(this);

    setAutoFillBackground(true);
    setAttribute(Qt::WA_MouseTracking);
    setFocusPolicy(Qt::WheelFocus);
    setFocusProxy(gpuWidget);
    gpuWidget->setFocus(Qt::OtherFocusReason);
    gpuWidget->setAttribute(Qt::WA_MouseTracking);

    tabGroup = new QButtonGroup(this);
    tabGroup->addButton(windowLayout->Tab(1), 1);
    tabGroup->addButton(windowLayout->Tab(0), 0);
    windowLayout->Retranslate();
    connect(tabGroup, &QButtonGroup::idClicked, this, [this](int id) { onTabClicked(id); });

    UpdateScrolls();

    connect(gpuWidget, &GPU::GPUWidget::ResizeGPU, this, &ImageWindow::OnResizeGPU);
    QScrollBar* h = windowLayout->HorzScroll();
    QScrollBar* v = windowLayout->VertScroll();
    connect(h, &QScrollBar::valueChanged, this, &ImageWindow::UpdateViewportX);
    connect(h, &QScrollBar::sliderPressed, this, &ImageWindow::BeginDragScrolls);
    connect(h, &QScrollBar::sliderReleased, this, &ImageWindow::EndDragScrolls);
    connect(v, &QScrollBar::valueChanged, this, &ImageWindow::UpdateViewportY);
    connect(v, &QScrollBar::sliderPressed, this, &ImageWindow::BeginDragScrolls);
    connect(v, &QScrollBar::sliderReleased, this, &ImageWindow::EndDragScrolls);
    connect(multiViewport, &MultiViewport::SetBaseImage, this, &ImageWindow::OnSetBaseImage);
    connect(multiViewport, &MultiViewport::ImageZoomed, this, &ImageWindow::OnImageZoomed);
    connect(multiViewport, &MultiViewport::ViewportSized, this, &ImageWindow::OnViewportSized);
    connect(multiViewport, &MultiViewport::ViewportMoved, this, &ImageWindow::OnViewportMoved);
    connect(multiViewport, &MultiViewport::EffectSchemeChanged, this, &ImageWindow::EffectSchemeChanged);
    connect(multiViewport, &MultiViewport::DefferedUpdateRequested, this, &ImageWindow::ScheduleDefferedUpdate);
    connect(windowLayout->ZoomBox(), &QDoubleSpinBox::editingFinished, this, &ImageWindow::OnZoomBoxChanged);
    windowLayout->ZoomBox()->setProperty("GlobalSliderModeDisable", true);
    auto* quellor = new SpinBoxQuellor(this);
    quellor->attach(windowLayout->ZoomBox(), [this](int steps) {
        QDoubleSpinBox* box = windowLayout->ZoomBox();
        const double s = Zoom::zoomToSlider(box->value() / 100) + steps * 0.01;
        box->setValue(Zoom::sliderToZoom(s) * 100);
        OnZoomBoxChanged();
    });

    splitterMenu = new QMenu(this);
    for (const int share : {25, 33, 50, 66, 75})
        splitterMenu->addAction(QStringLiteral("%1%").arg(share))->setData(share);
    connect(splitterMenu, &QMenu::triggered, this, &ImageWindow::OnMenuSplitDivider);

    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
        if (app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(app, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
        if (app->metaObject()->indexOfSignal("styleChanged()") >= 0)
            connect(app, SIGNAL(styleChanged()), this, SLOT(OnStyleChange()));
    }
    OnStyleChange();
}

ImageWindow::~ImageWindow()
{
    if (deferredTimer)
        killTimer(deferredTimer);
    deferredTimer = 0;
    if (progressTimer)
        killTimer(progressTimer);
    progressTimer = 0;
    delete rulersAndGuides;
    rulersAndGuides = nullptr;
    if (navigator) {
        dropNavigator();
        navigator->disconnect(this);
        navigator->viewport.disconnect(this);
        navigator->SetMultiViewport(nullptr);
        navigator = nullptr;
    }
    multiViewport->disconnect(this);
    delete multiViewport;
    multiViewport = nullptr;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

GUI::SplitViewWindow* ImageWindow::GetSplitViewWindow() const
{
    return splitView.get();
}

// ---- queries ----

FastViewport* ImageWindow::GetCurrentViewport() const
{
    return multiViewport ? multiViewport->GetCurrentViewport() : nullptr;
}

FastViewport* ImageWindow::GetViewport(int index) const
{
    return multiViewport ? multiViewport->GetViewport(index) : nullptr;
}

FastViewport* ImageWindow::GetShownViewport() const
{
    return multiViewport ? multiViewport->GetShownViewport() : nullptr;
}

int ImageWindow::GetCurrentIndex() const
{
    return multiViewport ? multiViewport->GetCurrent() : 2;
}

bool ImageWindow::HasImage() const
{
    return multiViewport && multiViewport->HasImage();
}

IRect ImageWindow::GetImageRect() const
{
    return multiViewport ? multiViewport->GetImageRect() : IRect{};
}

ISize ImageWindow::GetImageSize() const
{
    return multiViewport ? multiViewport->GetImageSize() : ISize{};
}

bool ImageWindow::IsImageLargerThanViewport() const
{
    const ISize v = multiViewport->GetViewportSize(), s = GetImageSize();
    return v.width < s.width || v.height < s.height;
}

bool ImageWindow::IsScaledImageLargerThanViewport() const
{
    const ISize v = multiViewport->GetViewportSize();
    const DPoint s = multiViewport->GetScaledImageSize();
    return v.width < s.x || v.height < s.y;
}

DPoint ImageWindow::GetImagePivot() const
{
    return multiViewport ? multiViewport->GetImagePivot() : DPoint{0, 0};
}

DPoint ImageWindow::GetScale() const
{
    return multiViewport ? multiViewport->GetScale() : DPoint{1, 1};
}

double ImageWindow::GetZoom() const
{
    return multiViewport ? multiViewport->GetZoom() : 1.0;
}

DRect ImageWindow::GetVisibleImageRect(bool clip) const
{
    return multiViewport ? multiViewport->GetVisibleImageRect(clip) : DRect{};
}

DPoint ImageWindow::ImageToViewport(const DPoint& p) const
{
    return multiViewport->ImageToViewport(p, true);
}

DRect ImageWindow::ImageToViewport(const DRect& r) const
{
    return multiViewport->ImageToViewport(r, true);
}

IRect ImageWindow::ImageToViewport(const IRect& r) const
{
    const DRect d = multiViewport->ImageToViewport(DRect{double(r.x1), double(r.y1), double(r.x2), double(r.y2)}, true);
    return {GPU::roundAwayInt(d.x1), GPU::roundAwayInt(d.y1), GPU::roundAwayInt(d.x2), GPU::roundAwayInt(d.y2)};
}

DPoint ImageWindow::ViewportToImage(const DPoint& p) const
{
    return multiViewport->ViewportToImage(p, true);
}

DRect ImageWindow::ViewportToImage(const DRect& r) const
{
    return multiViewport->ViewportToImage(r, true);
}

IRect ImageWindow::ViewportToImage(const IRect& r) const
{
    const DRect d = multiViewport->ViewportToImage(DRect{double(r.x1), double(r.y1), double(r.x2), double(r.y2)}, true);
    return {GPU::roundAwayInt(d.x1), GPU::roundAwayInt(d.y1), GPU::roundAwayInt(d.x2), GPU::roundAwayInt(d.y2)};
}

void ImageWindow::SetBackgroundColor(const QColor& colour)
{
    for (int i = 0; i < 2; ++i)
        if (FastViewport* v = GetViewport(i))
            v->SetBackgroundColor(colour);
}

// ---- view requests ----

#define QORVA_FORWARD(call)                                                                                           \
    if (!multiViewport)                                                                                               \
        return;                                                                                                       \
    multiViewport->call;                                                                                              \
    restartDeferred(30);

void ImageWindow::Reset() { QORVA_FORWARD(Reset()) }
void ImageWindow::FitRect2Viewport(const IRect& r, bool t) { QORVA_FORWARD(FitRect2Viewport(r, t)) }
void ImageWindow::Fit2Viewport(bool t) { QORVA_FORWARD(Fit2Viewport(t)) }
void ImageWindow::FitWidth2Viewport(bool t) { QORVA_FORWARD(FitWidth2Viewport(t)) }
void ImageWindow::FitHeight2Viewport(bool t) { QORVA_FORWARD(FitHeight2Viewport(t)) }
void ImageWindow::FitFilled2Viewport(bool t) { QORVA_FORWARD(FitFilled2Viewport(t)) }
void ImageWindow::SetImagePivot(const DPoint& p, bool t) { QORVA_FORWARD(SetImagePivot(p, t)) }
void ImageWindow::SetImageZoom(double z, bool t) { QORVA_FORWARD(SetImageZoom(z, t)) }
void ImageWindow::SetImagePivotZoom(const DPoint& p, double z, bool t) { QORVA_FORWARD(SetImagePivotZoom(p, z, t)) }
void ImageWindow::SetImageScale(const DPoint& s, bool t) { QORVA_FORWARD(SetImageScale(s, t)) }
void ImageWindow::SetImagePivotScale(const DPoint& p, const DPoint& s, bool t)
{
    QORVA_FORWARD(SetImagePivotScale(p, s, t))
}

#undef QORVA_FORWARD

// ---- deferred update ----

void ImageWindow::restartDeferred(int ms)
{
    if (deferredTimer)
        killTimer(deferredTimer);
    deferredTimer = startTimer(ms);
    deferredInterval = ms;
}

void ImageWindow::ScheduleDefferedUpdate(bool clickOperation)
{
    restartDeferred(clickOperation ? 100 : 30);
}

template <typename F>
void ImageWindow::notifyTools(int requiredMask, F f)
{
    const auto serves = [&](AbstractTool* t) {
        const int mask = t->ViewportMask();
        return requiredMask < 0 ? mask != 0 : (mask & requiredMask) != 0;
    };
    if (assistantActive && assistant && serves(assistant))
        f(*assistant);
    if (tool && serves(tool))
        f(*tool);
}

void ImageWindow::timerEvent(QTimerEvent* e)
{
    if (progressTimer != 0 && e->timerId() == progressTimer) {
        killTimer(progressTimer);
        progressTimer = 0;
        ShowProgressWidget();
        return;
    }
    if (e->timerId() != deferredTimer || deferredTimer == 0) {
        QFrame::timerEvent(e);
        return;
    }
    killTimer(deferredTimer);
    deferredTimer = 0;
    FastViewport* v = GetCurrentViewport();
    if (!v) {
        lastViewport = nullptr;
        return;
    }
    const DPoint scale = v->GetScale();
    const DRect rect = v->GetVisibleImageRect(nullptr, true);
    if (v == lastViewport && scale == lastScale && rect.x1 == lastVisibleRect.x1 && rect.y1 == lastVisibleRect.y1 &&
        rect.x2 == lastVisibleRect.x2 && rect.y2 == lastVisibleRect.y2)
        return;
    lastViewport = v;
    lastScale = scale;
    lastVisibleRect = rect;
    const QSignalBlocker block(windowLayout->ZoomBox());
    windowLayout->ZoomBox()->setValue(scale.x * 100);
    notifyTools(1 << GetCurrentIndex(), [](AbstractTool& t) { t.OnDeferredUpdate(); });
    if (filter)
        filter->OnDeferredUpdate();
    emit DefferedUpdate();
}

// ---- relays ----

template <typename ToolCall, typename FilterCall, typename Announce>
void ImageWindow::relayViewChange(ToolCall toTool, FilterCall toFilter, Announce announce)
{
    UpdateScrolls();
    notifyTools(-1, toTool);
    if (filter)
        toFilter(*filter);
    announce();
    restartDeferred(100);
}

void ImageWindow::OnImageZoomed(double z)
{
    relayViewChange([z](AbstractTool& t) { t.OnImageZoomed(z); }, [z](ImageWindowFilter& f) { f.OnImageZoomed(z); },
                    [&] { emit ImageZoomed(z); });
}

void ImageWindow::OnViewportMoved(const DPoint& p)
{
    relayViewChange([&p](AbstractTool& t) { t.OnViewportMoved(p); },
                    [&p](ImageWindowFilter& f) { f.OnViewportMoved(p); }, [&] { emit ViewportMoved(p); });
}

void ImageWindow::OnViewportSized(const ISize& s)
{
    relayViewChange([&s](AbstractTool& t) { t.OnViewportSized(s); },
                    [&s](ImageWindowFilter& f) { f.OnViewportSized(s); }, [&] { emit ViewportSized(s); });
}

void ImageWindow::OnNavigatorSized(const ISize& s)
{
    const AbstractTool* input = inputTool();
    if (input && serves(input)) {
        if (assistantActive && assistant)
            assistant->OnNavigatorSized(s);
        if (tool)
            tool->OnNavigatorSized(s);
    }
    if (filter)
        filter->OnNavigatorSized(s);
    emit NavigatorSized(s);
}

void ImageWindow::OnSetBaseImage()
{
    UpdateScrolls();
    emit SetBaseImage();
}

void ImageWindow::OnResizeGPU()
{
    if (HasImage())
        restartDeferred(500);
}

// ---- scroll bars ----

void ImageWindow::UpdateScrolls()
{
    QScrollBar* bars[2] = {windowLayout->HorzScroll(), windowLayout->VertScroll()};
    const QSignalBlocker bh(bars[0]), bv(bars[1]);
    if (!HasImage()) {
        for (QScrollBar* b : bars)
            b->setRange(0, 0);
        return;
    }
    rulersAndGuides->Update(true, true, true, true);
    const ISize total = multiViewport->GetViewportSize();
    const DPoint scaled = multiViewport->GetScaledImageSize();
    const DPoint scale = multiViewport->GetScale();
    const DPoint origin = multiViewport->ImageToViewport(DPoint{0, 0}, false);
    const int V[2] = {total.width * 100, total.height * 100};
    const int S[2] = {GPU::roundAwayInt(scaled.x * 100), GPU::roundAwayInt(scaled.y * 100)};
    const double o[2] = {origin.x, origin.y};
    const double s[2] = {scale.x, scale.y};
    for (int i = 0; i < 2; ++i) {
        bars[i]->setRange(0, std::max(0, S[i] - V[i]));
        bars[i]->setValue(GPU::roundAwayInt(-o[i] * 100));
        bars[i]->setPageStep(V[i]);
        bars[i]->setSingleStep(std::max(1, GPU::roundAwayInt(s[i] * 100)));
    }
}

void ImageWindow::updateViewportAxis(int axis)
{
    if (!HasImage())
        return;
    const ISize total = multiViewport->GetViewportSize();
    const DPoint scale = multiViewport->GetScale();
    DPoint pivot = multiViewport->GetImagePivot();
    if (axis == 0)
        pivot.x = (total.width * 0.5 + windowLayout->HorzScroll()->value() / 100.0) / scale.x;
    else
        pivot.y = (total.height * 0.5 + windowLayout->VertScroll()->value() / 100.0) / scale.y;
    multiViewport->SetImagePivot(pivot, true);
    if (!scrollDragging)
        restartDeferred(100);
}

void ImageWindow::UpdateViewportX()
{
    updateViewportAxis(0);
}

void ImageWindow::UpdateViewportY()
{
    updateViewportAxis(1);
}

void ImageWindow::BeginDragScrolls()
{
    scrollDragging = true;
}

void ImageWindow::EndDragScrolls()
{
    scrollDragging = false;
    restartDeferred(30);
}

void ImageWindow::OnZoomBoxChanged()
{
    const double z = windowLayout->ZoomBox()->value() / 100;
    if (std::fabs(GetZoom() - z) >= 0.001) {
        multiViewport->SetImageZoom(z, true);
        restartDeferred(30);
    }
}

void ImageWindow::OnStyleChange()
{
    SetBackgroundColor(Style::extendedColor("ViewportBackground", QColor(136, 136, 136)));
}

void ImageWindow::Retranslate()
{
    windowLayout->Retranslate();
    rulersAndGuides->Retranslate();
}

// ---- progress widget ----

void ImageWindow::SetProgressWidget(QWidget* w, int delayMs)
{
    if (w != windowLayout->ProgressWidget())
        windowLayout->SetProgressWidget(w);
    if (!windowLayout->ProgressWidget())
        return;
    if (progressTimer)
        killTimer(progressTimer);
    progressTimer = startTimer(std::max(0, delayMs));
}

QWidget* ImageWindow::GetProgressWidget() const
{
    return windowLayout->ProgressWidget();
}

void ImageWindow::ShowProgressWidget()
{
    windowLayout->ShowProgressWidget();
}

// ---- navigator ----

void ImageWindow::dropNavigator()
{
    if (tool && tool->GetNavigator())
        tool->ResetNavigator();
    if (filter && filter->HasNavigator())
        filter->ResetNavigator();
}

void ImageWindow::giveNavigator()
{
    if (!navigator)
        return;
    if (filter && !filter->HasNavigator())
        filter->SetNavigator(navigator);
    if (tool && !tool->GetNavigator())
        tool->SetNavigator(navigator);
}

void ImageWindow::SetNavigator(Navigator* n)
{
    if (n == navigator)
        return;
    if (navigator) {
        dropNavigator();
        navigator->disconnect(this);
        navigator->viewport.disconnect(this);
        disconnect(navigator, nullptr, this, nullptr);
        navigator->SetMultiViewport(nullptr);
    }
    navigator = n;
    if (!n)
        return;
    connect(n, &QObject::destroyed, this, &ImageWindow::NavigatorDestoryed);
    connect(&n->viewport, &FastViewport::ViewportSized, this, &ImageWindow::OnNavigatorSized);
    n->SetMultiViewport(multiViewport);
    if (n->isVisible())
        giveNavigator();
}

void ImageWindow::NavigatorDestoryed(QObject* o)
{
    if (!navigator || o != static_cast<QObject*>(navigator))
        return;
    dropNavigator();
    navigator = nullptr;
}

// ---- tools ----

void ImageWindow::SetTool(AbstractTool* t)
{
    SetHandToolActive(0);
    if (t == tool)
        return;
    if (tool) {
        if (tool->GetNavigator())
            tool->ResetNavigator();
        tool->Detach();
    }
    tool = t;
    if (!t)
        return;
    t->Attach(this);
    if (navigator && navigator->isVisible())
        t->SetNavigator(navigator);
}

void ImageWindow::SetFilter(ImageWindowFilter* f)
{
    SetHandToolActive(0);
    SetTool(nullptr);
    if (f == filter)
        return;
    if (filter) {
        if (filter->HasNavigator())
            filter->ResetNavigator();
        filter->Detach();
    }
    filter = f;
    if (!f)
        return;
    f->Attach(this);
    if (navigator && navigator->isVisible())
        f->SetNavigator(navigator);
}

// ---- split modes ----

int ImageWindow::GetSplitMode() const
{
    return multiViewport->GetMode();
}

int ImageWindow::GetSplitDirection() const
{
    return multiViewport->GetDirection();
}

bool ImageWindow::GetSplitSwapped() const
{
    return multiViewport->GetSwapped();
}

int ImageWindow::GetSplitTabbedIndex() const
{
    return windowLayout->CurrentTab();
}

void ImageWindow::SetSplitMode(int mode, int dir)
{
    if (assistantActive)
        return;
    if (mode == multiViewport->GetMode()) {
        windowLayout->SetDirection(dir);
        emit SplitDirectionChanged(dir);
        return;
    }
    windowLayout->SetMode(mode, dir);
    if (tool)
        tool->OnSplitModeChanged(mode);
    if (filter)
        filter->OnSplitModeChanged(mode);
    emit SplitModeChanged(mode);
}

void ImageWindow::SetSplitSwapped(bool b)
{
    windowLayout->SetSwapped(b);
}

void ImageWindow::SetSplitTabbedIndex(int i, bool notify)
{
    if (i == windowLayout->CurrentTab())
        return;
    windowLayout->SetCurrentTab(i);
    if (multiViewport->GetMode() != 1 || i == multiViewport->GetCurrent())
        return;
    onTabClicked(i, notify);
}

void ImageWindow::onTabClicked(int i, bool emitSignal)
{
    const int shown = multiViewport->GetMode() == 1 ? multiViewport->GetCurrent() : windowLayout->CurrentTab();
    if (i == shown)
        return;
    if (assistantActive) {
        windowLayout->Tab(shown)->setChecked(true);
        return;
    }
    windowLayout->ShowTab(i);
    if (!emitSignal)
        return;
    if (tool)
        tool->OnTabChanged(i);
    if (filter)
        filter->OnTabChanged(i);
    emit SplitTabbedIndexChanged(i);
}

// ---- window events ----

bool ImageWindow::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::Paint:
        windowLayout->Paint(static_cast<QPaintEvent*>(e));
        return true;
    case QEvent::Show:
        if (QWidget* p = windowLayout->ProgressWidget();
            p && p->isHidden() && p->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
            p->property("ReshowProgress").isValid())
            windowLayout->ShowProgressWidget();
        return QFrame::event(e);
    case QEvent::Hide:
        if (QWidget* p = windowLayout->ProgressWidget(); p && p->isVisible()) {
            p->setProperty("ReshowProgress", true);
            p->hide();
        }
        return QFrame::event(e);
    case QEvent::ContextMenu:
        if (static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard ||
            contextMenuPolicy() == Qt::CustomContextMenu)
            return QFrame::event(e);
        e->ignore();
        return true;
    case QEvent::MouseTrackingChange:
        gpuWidget->setAttribute(Qt::WA_MouseTracking, testAttribute(Qt::WA_MouseTracking));
        return true;
    default:
        return QFrame::event(e);
    }
}

} // namespace Qorva::DataView
