#include "view/Navigator.h"

#include "app/Zoom.h"
#include "gui/SkinnedSlider.h"
#include "gui/StyleFactory.h"
#include "gui/StyleIcons.h"
#include "gui/StylePalette.h"
#include "gui/StyleScale.h"
#include "storage/core/Rect.h"
#include "view/GPUWidget.h"
#include "view/MultiViewport.h"
#include "view/ZoomText.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace Qorva::DataView {

using GPU::FastViewport;

namespace {

// Blocks a widget's signals for one call and restores the previous state.
template <typename F>
void silently(QObject* o, F f)
{
    const bool was = o->blockSignals(true);
    f();
    o->blockSignals(was);
}

void forceSchemeSize(FastViewport& to, const FastViewport& from, int scheme)
{
    GPU::EffectScheme s;
    if (scheme == 1)
        from.GetEffectScheme(s);
    else
        from.GetOverlayScheme(s);
    s.size = 4;
    if (scheme == 1)
        to.SetEffectScheme(s);
    else
        to.SetOverlayScheme(s);
}

} // namespace

Navigator::Navigator(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Navigator"));
    const bool modern = Style::isModern();
    fitImageText = tr("Fit image");

    gpuWidget = new GPU::GPUWidget(this);
    gpuWidget->setObjectName(QStringLiteral("NavigatorGPU"));
    if (modern)
        gpuWidget->setMinimumHeight(130);
    viewport.setObjectName(QStringLiteral("NavigatorViewport"));
    viewport.SetGPUWidget(gpuWidget);
    viewport.show();
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    if (modern)
        setMinimumWidth(155);
    else
        setMinimumSize(155, 155);

    caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("Caption"));
    QFont f = font();
    f.setWeight(QFont::Black);
    caption->setFont(f);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    caption->setFrameShadow(QFrame::Plain);
    caption->setLineWidth(0);
    caption->setMinimumHeight(18);
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    zoomBox = new QComboBox(this);
    zoomBox->setObjectName(QStringLiteral("ZoomEdit"));
    auto* edit = new QLineEdit(zoomBox);
    edit->setAlignment(Qt::AlignRight);
    edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    zoomBox->setLineEdit(edit);
    zoomBox->setCompleter(nullptr);
    zoomBox->setFocusPolicy(Qt::ClickFocus);
    zoomBox->setEditable(true);
    zoomBox->setInsertPolicy(QComboBox::NoInsert);
    zoomBox->setFixedWidth(80);
    zoomBox->setProperty("navigatorZoomEdit", true);
    zoomBox->addItem(fitImageText);
    zoomBox->insertSeparator(1);
    QStringList presets = {QStringLiteral("25%"),  QStringLiteral("50%"),  QStringLiteral("100%"), QStringLiteral("150%"),
                           QStringLiteral("200%"), QStringLiteral("300%"), QStringLiteral("400%")};
    if (modern)
        presets << QStringLiteral("500%") << QStringLiteral("800%") << QStringLiteral("1000%")
                << QStringLiteral("1200%") << QStringLiteral("1600%") << QStringLiteral("3200%")
                << QStringLiteral("6400%");
    zoomBox->addItems(presets);
    zoomBox->setMaxVisibleItems(zoomBox->count());
    Style::setIgnoreScale(zoomBox->view(), true, true);
    if (modern) {
        QFont bold = font();
        bold.setWeight(QFont::Bold);
        zoomBox->view()->setFont(bold);
    }

    zoomOutButton = new QToolButton(this);
    zoomOutButton->setObjectName(QStringLiteral("ZoomButtonOut"));
    zoomInButton = new QToolButton(this);
    zoomInButton->setObjectName(QStringLiteral("ZoomButtonIn"));
    for (QToolButton* b : {zoomOutButton, zoomInButton}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        if (modern)
            b->hide();
    }
    Style::setIcon(zoomOutButton, "skin/palette-button-minus", nullptr);
    Style::setIcon(zoomInButton, "skin/palette-button-plus", nullptr);

    zoomSlider = new QorvaSlider(this);
    zoomSlider->setObjectName(QStringLiteral("ZoomSlider"));
    zoomSlider->setOrientation(Qt::Horizontal);
    zoomSlider->setMouseTracking(true);
    zoomSlider->setFocusPolicy(Qt::NoFocus);
    zoomSlider->setRange(0, zoomSliderRange);
    zoomSlider->setSingleStep(100);
    zoomSlider->setPageStep(8000);
    zoomSlider->setValue(80000);
    zoomSlider->setTickPosition(QSlider::TicksAbove);
    zoomSlider->setTickInterval(8000);
    zoomSlider->setMaximumWidth(style()->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + 16)) > 0
                                    ? style()->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + 16))
                                    : QWIDGETSIZE_MAX);
    QSizePolicy sp(modern ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    sp.setHorizontalStretch(140);
    zoomSlider->setSizePolicy(sp);

    auto* infoBar = new QHBoxLayout();
    infoBar->setObjectName(QStringLiteral("InfoBarLayout"));
    infoBar->setContentsMargins(modern ? QMargins(6, 3, 6, 4) : QMargins(0, 4, 0, 1));
    infoBar->setSpacing(6);
    infoBar->addWidget(zoomBox);
    infoBar->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    infoBar->addWidget(zoomOutButton);
    infoBar->addWidget(zoomSlider);
    infoBar->addWidget(zoomInButton);

    auto* mainLayout = new QVBoxLayout();
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(modern ? QMargins(0, 0, 0, 0) : QMargins(6, 0, 6, 0));
    mainLayout->addWidget(caption);
    auto* frame = new QFrame(this);
    frame->setFrameShape(modern ? QFrame::NoFrame : QFrame::Panel);
    frame->setFrameShadow(QFrame::Sunken);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setSpacing(0);
    frameLayout->setContentsMargins(modern ? QMargins(0, 1, 0, 4) : QMargins(0, 0, 0, 0));
    frameLayout->addWidget(gpuWidget);
    if (modern) {
        auto* row = new QHBoxLayout();
        row->setSpacing(0);
        row->addItem(new QSpacerItem(4, 1, QSizePolicy::Fixed, QSizePolicy::Minimum));
        row->addWidget(frame);
        row->addItem(new QSpacerItem(2, 1, QSizePolicy::Fixed, QSizePolicy::Minimum));
        mainLayout->addLayout(row);
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        mainLayout->addWidget(line);
    } else {
        mainLayout->addWidget(frame);
    }
    mainLayout->addLayout(infoBar);
    Retranslate();
    setLayout(mainLayout);
    setFocusProxy(gpuWidget);
    setFocusPolicy(Qt::WheelFocus);
    setMouseTracking(true);

    for (int scheme : {1, 2})
        forceSchemeSize(viewport, viewport, scheme);

    shadeDecoration.Reset(2, modern ? 2.0f : 1.0f, false, 4);
    for (int id = 1; id <= 4; ++id)
        shadeDecoration.AddArea(0, 0, 0, 0, true, false, id);
    frameDecoration.Reset(2, 1.0f, false, 4);
    frameDecoration.AddArea(0, 0, 0, 0, false, true, -1);
    viewport.Connect(&shadeDecoration);
    viewport.Connect(&frameDecoration);
    OnSyncImageZoomed(1.0);

    gpuWidget->installEventFilter(this);
    if (QCoreApplication* app = QCoreApplication::instance())
        if (app->metaObject()->indexOfSignal("languageChanged(QString)") >= 0)
            connect(app, SIGNAL(languageChanged(QString)), this, SLOT(Retranslate()));
    connect(gpuWidget, &GPU::GPUWidget::ResizeGPU, this, &Navigator::OnResizeGPU);
    connect(gpuWidget, &QObject::destroyed, this, &Navigator::OnDestroyedGPU);
    connect(&viewport, &FastViewport::SetBaseImage, this, &Navigator::OnFitImage);
    connect(&viewport, &FastViewport::ViewportSized, this, &Navigator::OnFitImage);
    connect(zoomBox->lineEdit(), &QLineEdit::editingFinished, this, &Navigator::OnZoomEdit);
    connect(zoomBox, QOverload<int>::of(&QComboBox::activated), this, &Navigator::OnZoomEdit, Qt::QueuedConnection);
    connect(zoomSlider, &QSlider::valueChanged, this, &Navigator::OnZoomSlider);
    connect(zoomSlider, &QorvaSlider::calculateNowSignal, this, &Navigator::OnDefferedEndDrag);
    connect(zoomSlider, &QSlider::sliderReleased, this, &Navigator::OnDefferedEndDrag);
    connect(zoomOutButton, &QToolButton::clicked, this, &Navigator::OnZoomButtonOut);
    connect(zoomInButton, &QToolButton::clicked, this, &Navigator::OnZoomButtonIn);
}

Navigator::~Navigator()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // The GPU widget is a child and dies after this body: the viewport leaves it while it is whole.
    if (gpuWidget) {
        disconnect(gpuWidget, nullptr, this, nullptr);
        gpuWidget->removeEventFilter(this);
        viewport.SetGPUWidget(nullptr);
        gpuWidget = nullptr;
    }
    if (viewport.IsConnected(&frameDecoration)) {
        viewport.Disconnect(&frameDecoration);
        viewport.Disconnect(&shadeDecoration);
    }
    SetMultiViewport(nullptr);
}

bool Navigator::hasImage() const
{
    return multiViewport && multiViewport->HasImage();
}

void Navigator::hideDecorations()
{
    frameDecoration.SetVisible(false);
    shadeDecoration.SetVisible(false);
}

void Navigator::SetMultiViewport(MultiViewport* m)
{
    if (m == multiViewport)
        return;
    if (multiViewport)
        multiViewport->disconnect(this);
    multiViewport = nullptr;
    dragging = false;
    hideDecorations();
    multiViewport = m;
    if (!m) {
        OnSyncImageZoomed(1.0);
        return;
    }
    connect(m, &MultiViewport::SetBaseImage, this, &Navigator::OnSetBaseImage);
    connect(m, &MultiViewport::ImageZoomed, this, &Navigator::OnSyncImageZoomed);
    connect(m, &MultiViewport::ViewportSized, this, &Navigator::OnSyncVRect);
    connect(m, &MultiViewport::ViewportMoved, this, &Navigator::OnSyncVRect);
    connect(m, &MultiViewport::EffectSchemeChanged, this, &Navigator::OnSyncViewportEffectSchemeChanged);
    if (FastViewport* master = m->GetViewport(0)) {
        viewport.SetEffectColor(master->GetEffectColor());
        GPU::EffectScheme s;
        master->GetSelectionScheme(s);
        viewport.SetSelectionScheme(s);
        forceSchemeSize(viewport, *master, 2);
        forceSchemeSize(viewport, *master, 1);
    }
    OnSyncImageZoomed(m->GetZoom());
    if (m->HasImage())
        UpdateFrame();
}

void Navigator::SetCaptionVisible(bool visible)
{
    caption->setVisible(visible);
}

void Navigator::setControlsEnabled(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{zoomBox, zoomSlider, zoomOutButton, zoomInButton})
        if (w->isEnabled() != on)
            w->setEnabled(on);
}

void Navigator::OnSyncImageZoomed(double z)
{
    OnSyncVRect();
    if (!hasImage() && z != 1.0)
        return;
    const int position = zoomSliderPosition(z) + zoomSlider->minimum();
    const QString text = zoomPercentText(z);
    silently(zoomBox, [&] { zoomBox->setEditText(text); });
    silently(zoomBox->lineEdit(), [&] { zoomBox->lineEdit()->setText(text); });
    silently(zoomSlider, [&] { zoomSlider->setValue(position); });
}

void Navigator::OnSyncVRect()
{
    imageRatio = {1, 1};
    if (hasImage()) {
        const ISize w = multiViewport->GetImageSize(), n = viewport.GetImageSize();
        if ((w.width != n.width || w.height != n.height) && n.width > 0 && n.height > 0)
            imageRatio = {double(w.width) / n.width, double(w.height) / n.height};
        setControlsEnabled(true);
        if (sender() && fitted)
            UpdateFrame();
        return;
    }
    setControlsEnabled(false);
    dragging = false;
    hideDecorations();
}

void Navigator::UpdateFrame()
{
    const DRect visible = multiViewport->GetVisibleImageRect(true);
    const ISize total = multiViewport->GetViewportSize();
    if (visible.isEmpty() || total.width == 0 || total.height == 0) {
        hideDecorations();
        return;
    }
    const DRect inNavigator{visible.x1 / imageRatio.x, visible.y1 / imageRatio.y, visible.x2 / imageRatio.x,
                            visible.y2 / imageRatio.y};
    DRect r = viewport.ImageToViewport(inNavigator);
    const bool modern = Style::isModern();
    r.x1 -= 1;
    r.x2 += 1;
    if (!modern) {
        r.y1 -= 1;
        r.y2 += 1;
    }
    QColor colour = frameColor;
    if (dragging)
        colour = dragColor;
    else if (modern)
        colour = Style::extendedColor(87, QColor());
    frameDecoration.BeginUpdate();
    frameDecoration.ModifyShapeColor(-1, colour);
    frameDecoration.ModifyArea(-1, 0, 0, r.width() - 1, r.height() - 1, false);
    frameDecoration.SetTransform(DAffineTransform::translation(r.x1, r.y1));
    frameDecoration.SetVisible(true);
    frameDecoration.EndUpdate();

    if (shadeColor.alpha() < 10 || shadeColor.alpha() > 240) {
        shadeDecoration.SetVisible(false);
        return;
    }
    const ISize image = viewport.GetImageSize();
    const DRect whole = viewport.ImageToViewport(DRect{0, 0, double(image.width), double(image.height)});
    IRect area{GPU::roundAwayInt(whole.x1), GPU::roundAwayInt(whole.y1), GPU::roundAwayInt(whole.x2),
               GPU::roundAwayInt(whole.y2)};
    area = IRect::intersected(area, IRect{0, 0, viewport.GetViewportWidth(), viewport.GetViewportHeight()});
    const IRect frame{GPU::roundAwayInt(r.x1), GPU::roundAwayInt(r.y1), GPU::roundAwayInt(r.x2),
                      GPU::roundAwayInt(r.y2)};
    IRect pieces[4];
    const int n = Detail::subtract(area, frame, pieces);
    shadeDecoration.BeginUpdate();
    for (int j = 1; j <= 4; ++j) {
        if (j <= n) {
            const IRect& p = pieces[j - 1];
            shadeDecoration.ModifyShapeColor(j, shadeColor);
            shadeDecoration.ModifyArea(j, p.x1, p.y1, p.x2 - 1, p.y2 - 1, true);
        }
        shadeDecoration.SetShapeVisible(j, j <= n);
    }
    shadeDecoration.SetVisible(true);
    shadeDecoration.EndUpdate();
}

bool Navigator::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != gpuWidget || !hasImage() || !isEnabled())
        return false;
    const QEvent::Type type = e->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* me = static_cast<QMouseEvent*>(e);
    const QPoint p = me->pos();
    const IRect vr = viewport.GetViewportRect();
    const DPoint local{double(p.x() - vr.x1), double(p.y() - vr.y1)};
    const DPoint n = viewport.ViewportToImage(local);
    const DPoint q{n.x * imageRatio.x, n.y * imageRatio.y};
    if (type == QEvent::MouseButtonPress && me->button() == Qt::LeftButton) {
        dragging = true;
        if (!frameDecoration.HitTest(local, 0).empty()) {
            const DPoint pivot = multiViewport->GetImagePivot();
            dragOffset = {pivot.x - q.x, pivot.y - q.y};
            UpdateFrame();
        } else {
            dragOffset = {0, 0};
            frameDecoration.SetVisible(false);
            multiViewport->SetImagePivot(q, true);
        }
        return true;
    }
    if (type == QEvent::MouseMove && dragging) {
        multiViewport->SetImagePivot(DPoint{q.x + dragOffset.x, q.y + dragOffset.y}, true);
        return false;
    }
    if (type == QEvent::MouseButtonRelease && dragging) {
        dragging = false;
        UpdateFrame();
        multiViewport->EmitDefferedUpdate(false);
        return true;
    }
    return false;
}

void Navigator::OnZoomSlider(int v)
{
    if (hasImage())
        multiViewport->SetImageZoom(Zoom::sliderToZoom(double(v) / zoomSliderRange), true);
}

void Navigator::OnDefferedEndDrag()
{
    if (hasImage())
        multiViewport->EmitDefferedUpdate(false);
}

void Navigator::OnZoomButtonIn()
{
    if (!hasImage())
        return;
    multiViewport->SetImageZoom(Zoom::nextZoomIn(multiViewport->GetZoom()), true);
    multiViewport->EmitDefferedUpdate(true);
}

void Navigator::OnZoomButtonOut()
{
    if (!hasImage())
        return;
    multiViewport->SetImageZoom(Zoom::nextZoomOut(multiViewport->GetZoom()), true);
    multiViewport->EmitDefferedUpdate(true);
}

void Navigator::OnZoomEdit()
{
    if (!hasImage() || zoomBox->view()->isVisible())
        return;
    const QString text = zoomBox->currentText();
    if (text == fitImageText) {
        multiViewport->Fit2Viewport(false);
        OnSyncImageZoomed(multiViewport->GetZoom());
        multiViewport->EmitDefferedUpdate(true);
        return;
    }
    const std::optional<double> percent = percentFromText(text, locale());
    if (!percent)
        return;
    if (GPU::roundAway(multiViewport->GetZoom() * 1000) != GPU::roundAway(*percent * 10)) {
        multiViewport->SetImageZoom(*percent / 100, true);
        multiViewport->EmitDefferedUpdate(true);
    }
}

void Navigator::OnFitImage()
{
    const ISize s = viewport.GetImageSize();
    if (s.width <= 0 || s.height <= 0)
        return;
    fitted = true;
    viewport.FitImage(false);
    if (multiViewport)
        OnSyncImageZoomed(multiViewport->GetZoom());
}

void Navigator::OnSetBaseImage()
{
    OnSyncImageZoomed(multiViewport ? multiViewport->GetZoom() : 1.0);
    viewport.Repaint(1);
}

void Navigator::OnResizeGPU(int w, int h)
{
    viewport.SetViewportRect({0, 0, w, h});
}

void Navigator::OnDestroyedGPU()
{
    viewport.SetGPUWidget(nullptr);
    gpuWidget = nullptr;
}

void Navigator::OnSyncViewportEffectSchemeChanged(int effect)
{
    FastViewport* master = multiViewport ? multiViewport->GetViewport(0) : nullptr;
    if (!master)
        return;
    switch (effect) {
    case 0:
        viewport.SetBackgroundColor(master->GetBackgroundColor());
        break;
    case 1:
    case 2:
        forceSchemeSize(viewport, *master, effect);
        break;
    case 3:
        viewport.SetEffectColor(master->GetEffectColor());
        break;
    case 4: {
        GPU::EffectScheme s;
        master->GetSelectionScheme(s);
        viewport.SetSelectionScheme(s);
        break;
    }
    default:
        break;
    }
}

void Navigator::updatePopupWidth()
{
    zoomBox->view()->setMinimumWidth(QFontMetrics(zoomBox->view()->font()).horizontalAdvance(fitImageText) + 6);
}

void Navigator::Retranslate()
{
    setStatusTip(tr("NAVIGATOR_HINT"));
    caption->setText(tr("Navigator"));
    caption->setToolTip(tr("Navigator"));
    zoomBox->setToolTip(tr("Scaling"));
    zoomSlider->setToolTip(tr("Scaling"));
    zoomOutButton->setToolTip(tr("Reduce Scale"));
    zoomInButton->setToolTip(tr("Increase Scale"));
    const int index = zoomBox->findText(fitImageText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    fitImageText = tr("Fit image");
    if (index >= 0)
        zoomBox->setItemText(index, fitImageText);
    updatePopupWidth();
    const QString text = zoomBox->lineEdit() ? zoomBox->lineEdit()->text() : QString();
    silently(zoomBox, [&] { zoomBox->setEditText(text); });
}

bool Navigator::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::StyleChange: {
        QFont f = font();
        f.setWeight(QFont::Black);
        caption->setFont(f);
        updatePopupWidth();
        break;
    }
    case QEvent::MouseTrackingChange:
        if (gpuWidget)
            gpuWidget->setMouseTracking(hasMouseTracking());
        return true;
    case QEvent::ContextMenu:
        if (static_cast<QContextMenuEvent*>(e)->reason() != QContextMenuEvent::Keyboard) {
            e->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::event(e);
}

} // namespace Qorva::DataView
