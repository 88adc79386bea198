#include "view/ImageWindowLayout.h"

#include "app/Zoom.h"
#include "gui/QorvaStyledPushBTab.h"
#include "gui/StyleFactory.h"
#include "gui/StyleIcons.h"
#include "gui/StylePalette.h"
#include "view/MultiViewport.h"
#include "view/GPUWidget.h"
#include "view/ViewLog.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace Qorva::DataView {

using GPU::FastViewport;

ScrollBarsJoint::ScrollBarsJoint(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScrollBarsJoint"));
}

void ScrollBarsJoint::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width(), h = height();
    const bool modern = Style::isModern();
    p.setPen(modern ? Style::extendedColor("ScrollAreaDelimeter", palette().color(QPalette::Midlight))
                    : palette().color(QPalette::Midlight));
    p.setBrush(palette().brush(QPalette::Window));
    if (!modern) {
        p.drawRect(QRect(QPoint(0, 0), QPoint(w - 2, h - 2)));
        p.drawLine(0, 0, w - 2, h - 2);
        return;
    }
    const QColor central = Style::extendedColor("ImageWindowCentralWidgetColor", palette().color(QPalette::Window));
    if (Style::isDarkShadow()) {
        p.fillRect(QRect(QPoint(1, 0), QPoint(w - 1, h)), central);
    } else {
        p.drawLine(-1, h - 1, w - 1, h - 1);
        p.fillRect(QRect(QPoint(0, 0), QPoint(w - 1, h - 1)), central);
    }
}

ImageWindowLayout::ImageWindowLayout(QWidget* w, MultiViewport* controller)
    : QLayout(w), window(w), multiViewport(controller)
{
    tabTexts[0] = QStringLiteral("After");
    tabTexts[1] = QStringLiteral("Before");
    afterTab = new QorvaStyledPushBTab(window);
    afterTab->setCheckable(true);
    afterTab->setChecked(true);
    afterTab->setProperty("After", true);
    afterTab->hide();
    beforeTab = new QorvaStyledPushBTab(window);
    beforeTab->setCheckable(true);
    beforeTab->setProperty("Before", true);
    beforeTab->hide();
    SetTabWeight(0, true);

    vertScroll = new QScrollBar(Qt::Vertical, window);
    vertScroll->setObjectName(QStringLiteral("VertScroll"));
    vertScroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    vertScroll->setProperty("noScrollRightBorder", true);
    Style::setShape(vertScroll, "ScrollBig");
    horzScroll = new QScrollBar(Qt::Horizontal, window);
    horzScroll->setObjectName(QStringLiteral("HorzScroll"));
    horzScroll->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    horzScroll->setProperty("noDownBorder", true);
    Style::setShape(horzScroll, "ScrollBig");

    zoomBox = new QDoubleSpinBox(window);
    zoomBox->setObjectName(QStringLiteral("ZoomBox"));
    zoomBox->setRange(Zoom::minZoom() * 100, Zoom::maxZoom() * 100);
    zoomBox->setDecimals(1);
    zoomBox->setSuffix(QStringLiteral("%"));
    zoomBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    zoomBox->setProperty("boxBorder", true);
    zoomBox->setProperty("unBoldFont", true);
    zoomBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    zoomBox->setFixedWidth(60);
    // The view starts at scale 1: the box says so before the first settled view reports it.
    zoomBox->setValue(100);

    infoBar = new QHBoxLayout();
    infoBar->setObjectName(QStringLiteral("InfoBarLayout"));
    infoBar->setSpacing(0);
    infoBar->setContentsMargins(0, 0, 0, 0);
    infoBar->addWidget(zoomBox);
    infoBar->addWidget(horzScroll);
    addChildLayout(infoBar);

    joint = new ScrollBarsJoint(window);
    QCoreApplication* app = QCoreApplication::instance();
    if (app && app->metaObject()->indexOfSignal("styleChanged()") >= 0)
        connect(app, SIGNAL(styleChanged()), this, SLOT(UpdateSplitterColor()));
}

ImageWindowLayout::~ImageWindowLayout() = default;

void ImageWindowLayout::SetTabWeight(int index, bool bold)
{
    QorvaStyledPushBTab* tab = Tab(index);
    QFont f = tab->font();
    if (bold && f.weight() <= 57)
        f.setWeight(75);
    else if (!bold && f.weight() > 57)
        f.setWeight(50);
    else
        return;
    tab->setFont(f);
}

void ImageWindowLayout::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    const int mode = multiViewport->GetMode();
    const bool swapped = multiViewport->GetSwapped();
    int x1 = r.left(), y1 = r.top(), x2 = r.right() + 1, y2 = r.bottom() + 1;
    if (mode == 1) {
        QorvaStyledPushBTab* left = swapped ? afterTab : beforeTab;
        QorvaStyledPushBTab* right = swapped ? beforeTab : afterTab;
        const int c = left->sizeHint().height();
        const int mid = x1 + (x2 - x1) / 2;
        left->setGeometry(QRect(QPoint(x1, y1), QPoint(mid - 1, y1 + c - 1)));
        right->setGeometry(QRect(QPoint(mid, y1), QPoint(x2 - 1, y1 + c - 1)));
        y1 += c;
    }
    int f = 0;
    if (Style::isModern()) {
        x1 += 1;
        y1 += 1;
        f = 1;
    } else {
        x1 += 1;
        y1 += 1;
        x2 -= 1;
        y2 -= 1;
    }
    int c = horzScroll->sizeHint().height();
    int d = vertScroll->sizeHint().width();
    const int t = 0; // rulers are hidden
    vertScroll->setGeometry(QRect(QPoint(x2 - d, y1 - f + t), QPoint(x2 - 1, y2 + f - c - 1)));
    if (Style::isModern() && !Style::isDarkShadow())
        joint->setGeometry(QRect(QPoint(x2 - d, y2 + f - c - 1), QPoint(x2, y2 - 1)));
    else
        joint->setGeometry(QRect(QPoint(x2 - d, y2 + f - c), QPoint(x2 - 1, y2 - 1)));
    x2 -= d;
    d = 0;
    infoBar->invalidate();
    infoBar->setGeometry(QRect(QPoint(x1 - f + t, y2 - c), QPoint(x2 + f - 1, y2 - 1)));
    y2 -= c;
    c = 0;
    GPU::GPUWidget* gpu = multiViewport->GetGPUWidget();
    if (!gpu)
        return;
    gpu->setGeometry(QRect(QPoint(x1, y1), QPoint(x2 - d - 2, y2 - c - 2)));
    const int W = x2 - d - 1 - x1, H = y2 - c - 1 - y1;
    if (mode == 2 || mode == 3) {
        const double a = mode == 2 ? multiViewport->GetSplitterPosition() : 0.5;
        FastViewport* first = multiViewport->GetViewport(swapped ? 0 : 1);
        FastViewport* second = multiViewport->GetViewport(swapped ? 1 : 0);
        const double share = swapped ? a : 1 - a;
        const int direction = multiViewport->GetDirection();
        IRect rf, rs, rl;
        if (direction == 0) {
            const int D = GPU::roundAwayInt((W - 3) * share);
            rf = {0, 0, D, H};
            rl = {D, 0, D + 3, H};
            rs = {D + 3, 0, W, H};
        } else {
            const int E = GPU::roundAwayInt((H - 3) * share);
            rf = {0, 0, W, E};
            rl = {0, E, W, E + 3};
            rs = {0, E + 3, W, H};
        }
        // The total area in the first and the second viewport's own pixels, in this layout.
        const double tw = direction == 0 ? rf.width() + rs.width() : W;
        const double th = direction == 0 ? H : rf.height() + rs.height();
        const DRect totalFirst{0, 0, tw, th};
        const DRect totalSecond = direction == 0 ? DRect{-double(rs.x1), 0, tw - rs.x1, th}
                                                 : DRect{0, -double(rs.y1), tw, th - rs.y1};
        const auto place = [&](FastViewport* v, const IRect& rect) {
            if (!v)
                return;
            if (mode == 2) {
                const int i = multiViewport->IndexOf(v);
                FastViewport* v0 = multiViewport->GetViewport(0);
                // Viewport 0's target scale: entering the mode may just have set it.
                DPoint s = v0 ? v0->GetRequestedScale() : DPoint{1, 1};
                const DRect total = v == first ? totalFirst : totalSecond;
                DPoint p = multiViewport->ViewportPivotFromShared(multiViewport->GetImagePivot(), s, total,
                                                                  {rect.width(), rect.height()});
                if (i == 1 && v0 && v0->GetImageSize().width > 0 && v->GetImageSize().width > 0) {
                    const ISize a0 = v0->GetImageSize(), a1 = v->GetImageSize();
                    const double rx = double(a0.width) / a1.width, ry = double(a0.height) / a1.height;
                    p = {p.x / rx, p.y / ry};
                    s = {s.x * rx, s.y * ry};
                }
                v->SetRequestedPivotScale(p, s);
            }
            v->SetViewportRect(rect);
        };
        place(first, rf);
        place(second, rs);
        multiViewport->GetSplitterViewport()->SetViewportRect(rl);
        if (direction == 0)
            multiViewport->GetSplitterLine().ModifyLine(1, 1, 0, 1, H);
        else
            multiViewport->GetSplitterLine().ModifyLine(1, 0, 1, W, 1);
    } else {
        // The hidden tab's viewport gets the area too, so that showing it needs no new layout.
        for (int k = 0; k < 2; ++k)
            if (FastViewport* v = multiViewport->GetViewport(k); v && (mode == 1 || k == multiViewport->GetCurrent()))
                v->SetViewportRect({0, 0, W, H});
    }
    if (progressWidget && progressWidget->isVisible())
        PlaceProgressWidget();
}

QSize ImageWindowLayout::hint(bool minimum) const
{
    int w = 0, h = 0;
    if (multiViewport->GetMode() == 1) {
        const QSize t = minimum ? beforeTab->minimumSizeHint() : beforeTab->sizeHint();
        w += 2 * t.width();
        h += t.height() + 1;
    }
    h += minimum ? infoBar->minimumSize().height() : infoBar->sizeHint().height();
    w += minimum ? vertScroll->minimumSizeHint().width() : vertScroll->sizeHint().width();
    return {w + 131, h + 131};
}

QSize ImageWindowLayout::sizeHint() const
{
    return hint(false);
}

QSize ImageWindowLayout::minimumSize() const
{
    return hint(true);
}

void ImageWindowLayout::Relayout()
{
    // Showing or hiding the tab buttons invalidates the layout until the event loop activates it
    // again; the viewports are placed now all the same, so that the views applied right after a
    // mode switch are computed for the new areas.
    const QRect g = geometry().isValid() ? geometry() : window->contentsRect();
    if (g.isValid())
        setGeometry(g);
}

bool ImageWindowLayout::IsSplitLineMode() const
{
    return multiViewport->GetMode() == 2;
}

void ImageWindowLayout::UpdateSplitKind()
{
    splitKind = (multiViewport->GetDirection() == 1 ? 2 : 0) + (multiViewport->GetSwapped() ? 1 : 0);
}

void ImageWindowLayout::SetMode(int m, int dir)
{
    MultiViewport& c = *multiViewport;
    c.BeginUpdate();
    const int old = c.GetMode();
    c.SetMode(m);
    c.SetDirection(dir);
    int previous = 0;
    if (old == 2 && m != 2)
        c.LeaveSplitMode();
    else
        previous = old == 1 ? currentTab : 0;
    if (m == 1) {
        ConfigureViewports(1, currentTab, previous);
        for (QorvaStyledPushBTab* t : {afterTab, beforeTab})
            if (t->isHidden())
                t->show();
        SetCaptionsShown(false);
    } else if (m == 2 || m == 3) {
        ConfigureViewports(m, c.GetCurrent(), previous);
        SetCaptionsShown(true);
        afterTab->hide();
        beforeTab->hide();
    } else {
        ConfigureViewports(0, 0, previous);
        afterTab->hide();
        beforeTab->hide();
        SetCaptionsShown(false);
    }
    c.ApplyPendingViews();
    c.EndUpdate();
    emit c.SetBaseImage();
    c.EmitViewportMoved();
}

void ImageWindowLayout::ConfigureViewports(int m, int shown, int previous)
{
    MultiViewport& c = *multiViewport;
    if (m != 0) {
        if (!c.GetViewport(1)) {
            auto* v = new FastViewport();
            v->setObjectName(QStringLiteral("ImageWindowSlaveViewport"));
            v->setVisible(shown == 1);
            if (FastViewport* v0 = c.GetViewport(0))
                v->SetBackgroundColor(v0->GetBackgroundColor());
            c.SetViewport(1, v);
        }
        c.SetCurrent(shown);
    }
    const auto showOnly = [&](int i) {
        for (int k = 0; k < 2; ++k)
            if (FastViewport* v = c.GetViewport(k))
                v->setVisible(k == i);
    };
    if (m == 1) {
        if (shown != previous)
            c.SyncFrom(previous, shown, true);
        showOnly(shown);
        return;
    }
    if (m == 2 || m == 3) {
        UpdateSplitKind();
        if (m == 3) {
            c.SyncFrom(previous, 2, true);
        } else {
            for (int k = 0; k < 2; ++k)
                if (FastViewport* v = c.GetViewport(k))
                    v->SetClampMode(c.GetDirection() == 0 ? 1 : -1);
            c.EnterSplitMode(previous);
        }
        for (int k = 0; k < 2; ++k)
            if (FastViewport* v = c.GetViewport(k))
                v->show();
    } else {
        c.SetCurrent(shown);
        if (shown != previous)
            c.SyncFrom(previous, shown, true);
        showOnly(shown);
    }
    Relayout();
}

void ImageWindowLayout::SetDirection(int dir)
{
    MultiViewport& c = *multiViewport;
    if (dir == c.GetDirection())
        return;
    c.SetDirection(dir);
    const int m = c.GetMode();
    if (m == 0 || m == 1)
        return;
    if (m == 2)
        for (int k = 0; k < 2; ++k)
            if (FastViewport* v = c.GetViewport(k))
                v->SetClampMode(dir == 0 ? 1 : -1);
    c.BeginUpdate();
    const int oldKind = splitKind;
    UpdateSplitKind();
    if (oldKind != splitKind && window->isVisible())
        Relayout();
    UpdateCaptionAlignment();
    c.EndUpdate();
    c.EmitViewportMoved();
    c.EmitDefferedUpdate(false);
}

void ImageWindowLayout::SetSwapped(bool s)
{
    MultiViewport& c = *multiViewport;
    if (s == c.GetSwapped())
        return;
    c.SetSwapped(s);
    const int m = c.GetMode();
    if (m == 0)
        return;
    if (m == 1) {
        if (window->isVisible()) {
            c.BeginUpdate();
            Relayout();
            c.EndUpdate();
        }
        return;
    }
    c.BeginUpdate();
    if (m == 2)
        c.SetSplitterPosition(1 - c.GetSplitterPosition());
    const int oldKind = splitKind;
    UpdateSplitKind();
    UpdateCaptionAlignment();
    if (oldKind != splitKind && window->isVisible())
        Relayout();
    if (m == 2)
        c.ApplyPendingViews();
    c.EndUpdate();
    c.EmitViewportMoved();
    c.EmitDefferedUpdate(false);
}

void ImageWindowLayout::SetCurrentTab(int i)
{
    if (multiViewport->GetMode() != 1) {
        SetTabWeight(currentTab, false);
        SetTabWeight(i, true);
        currentTab = i;
    }
    Tab(i)->setChecked(true);
}

void ImageWindowLayout::ShowTab(int i)
{
    MultiViewport& c = *multiViewport;
    c.BeginUpdate();
    SetTabWeight(currentTab, false);
    SetTabWeight(i, true);
    const int previous = c.GetCurrent();
    currentTab = i;
    c.SetCurrent(i);
    c.SyncFrom(previous, i, true);
    for (int k = 0; k < 2; ++k)
        if (FastViewport* v = c.GetViewport(k))
            v->setVisible(k == i);
    c.ApplyPendingViews();
    c.EndUpdate();
    emit c.SetBaseImage();
}

void ImageWindowLayout::SetCaptionsShown(bool on)
{
    MultiViewport& c = *multiViewport;
    if (on == captionsShown) {
        if (on)
            UpdateCaptionAlignment();
        return;
    }
    captionsShown = on;
    const int m = c.GetMode();
    for (int k = 0; k < 2; ++k)
        if (FastViewport* v = c.GetViewport(k))
            v->SetCaption(on && (m == 2 || m == 3)
                              ? QCoreApplication::translate("ImageWindow", k == 0 ? "After" : "Before")
                              : QString());
    UpdateCaptionAlignment();
    FastViewport* line = c.GetSplitterViewport();
    if (line->IsHidden() == on) {
        line->setVisible(on);
        c.GetSplitterLine().SetVisible(on);
    }
    if (on)
        UpdateSplitterColor();
}

void ImageWindowLayout::UpdateCaptionAlignment()
{
    MultiViewport& c = *multiViewport;
    const int m = c.GetMode();
    if (!captionsShown || (m != 2 && m != 3))
        return;
    const bool swapped = c.GetSwapped();
    for (int k = 0; k < 2; ++k) {
        FastViewport* v = c.GetViewport(k);
        if (!v)
            continue;
        const bool first = (k == 1) != swapped;
        std::uint32_t align = 0;
        if (c.GetDirection() == 0)
            align = Qt::AlignBottom | (first ? Qt::AlignLeft : Qt::AlignRight);
        else
            align = (first ? Qt::AlignTop : Qt::AlignBottom) | Qt::AlignLeft;
        GPU::CaptionStyle style;
        v->GetCaptionStyle(style);
        if (style.alignment == align) {
            v->PlaceCaption();
            continue;
        }
        style.alignment = align;
        v->SetCaptionStyle(style);
    }
}

void ImageWindowLayout::UpdateSplitterColor()
{
    MultiViewport& c = *multiViewport;
    c.GetSplitterViewport()->SetBackgroundColor(window->palette().color(QPalette::Window));
    c.GetSplitterLine().BeginUpdate();
    c.GetSplitterLine().ModifyShapeColor(
        1, Style::extendedColor(c.GetMode() == 2 ? "ViewportSplitterLine" : "ViewportSplitterLineDisabled"));
    c.GetSplitterLine().EndUpdate();
}

double ImageWindowLayout::PositionFrom(const IPoint& q) const
{
    const GPU::GPUWidget* gpu = multiViewport->GetGPUWidget();
    if (!gpu)
        return 0.5;
    const bool swapped = multiViewport->GetSwapped();
    double x = multiViewport->GetDirection() == 1 ? double(q.y - dragStart.y) / gpu->height()
                                                  : double(q.x - dragStart.x) / gpu->width();
    x += swapped ? dragStartPosition : 1 - dragStartPosition;
    x = std::clamp(x, 0.1, 0.9);
    return swapped ? x : 1 - x;
}

void ImageWindowLayout::BeginSplitterDrag(const IPoint& p)
{
    dragging = true;
    dragStart = p;
    dragStartPosition = multiViewport->GetSplitterPosition();
}

void ImageWindowLayout::DragSplitterTo(const IPoint& p)
{
    SetSplitterPosition(PositionFrom(p));
}

void ImageWindowLayout::EndSplitterDrag(const IPoint& p)
{
    SetSplitterPosition(PositionFrom(p));
    dragging = false;
}

void ImageWindowLayout::SetSplitterPosition(double x)
{
    x = std::clamp(x, 0.1, 0.9);
    if (std::fabs(x - multiViewport->GetSplitterPosition()) <= 1e-6)
        return;
    multiViewport->SetSplitterPosition(x);
    if (multiViewport->GetMode() == 2 && window->isVisible())
        Relayout();
}

void ImageWindowLayout::Retranslate()
{
    afterTab->setText(QCoreApplication::translate("ImageWindow", "After"));
    beforeTab->setText(QCoreApplication::translate("ImageWindow", "Before"));
    const int m = multiViewport->GetMode();
    if (captionsShown && (m == 2 || m == 3))
        for (int k = 0; k < 2; ++k)
            if (FastViewport* v = multiViewport->GetViewport(k))
                v->SetCaption(QCoreApplication::translate("ImageWindow", k == 0 ? "After" : "Before"));
}

void ImageWindowLayout::SetProgressWidget(QWidget* w)
{
    if (!w) {
        if (QWidget* old = progressWidget) {
            old->setProperty("ReshowProgress", QVariant());
            if (!old->isHidden())
                old->hide();
            progressWidget = nullptr;
        }
        return;
    }
    if (w == progressWidget)
        return;
    if (progressWidget)
        SetProgressWidget(nullptr);
    if (QLayout* own = w->layout(); own && own->parentWidget() != w) {
        qCDebug(lcDataView) << "ProgressWidget has parent layout";
        return;
    }
    progressWidget = w;
    w->hide();
    const Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if ((w->windowFlags() & flags) != flags)
        w->setWindowFlags(w->windowFlags() | flags);
}

void ImageWindowLayout::ShowProgressWidget()
{
    QWidget* w = progressWidget;
    if (!w || !w->isHidden())
        return;
    if (!window->isVisible()) {
        w->setProperty("ReshowProgress", true);
        return;
    }
    w->setProperty("ReshowProgress", QVariant());
    w->setProperty("RefreshGeomety", true);
    w->show();
    if (QLayout* own = w->layout())
        own->invalidate();
    else
        PlaceProgressWidget();
    w->raise();
}

bool ImageWindowLayout::PlaceProgressWidget()
{
    QWidget* w = progressWidget;
    if (!w)
        return false;
    w->setProperty("RefreshGeomety", QVariant());
    const GPU::GPUWidget* gpu = multiViewport->GetGPUWidget();
    if (!gpu)
        return false;
    const QRect r(gpu->mapToGlobal(QPoint(0, 0)), QSize(gpu->width(), std::max(24, w->sizeHint().height())));
    if (r == w->geometry())
        return false;
    w->setGeometry(r);
    return true;
}

void ImageWindowLayout::Paint(QPaintEvent*)
{
    QPainter p(window);
    p.fillRect(window->rect(), window->palette().brush(QPalette::Window));
}

} // namespace Qorva::DataView
