// Complex controls of the classic look: spin and combo boxes with line arrows, scroll bars drawn
// part by part, sliders with softened tick marks, group boxes and tool buttons with the glowing
// text variant; the scroll-bar parts themselves are control elements.
#include "gui/QorvaStyle.h"

#include "gui/StyleDrawing.h"
#include "gui/StyleOptions.h"
#include "gui/StyleScale.h"
#include "gui/styles/ClassicStyle_p.h"
#include "gui/styles/OwnControls_p.h"
#include "gui/styles/ShadowStyle_p.h"
#include "gui/styles/TextGlow.h"

#include <QSlider>

#include <algorithm>
#include <climits>

namespace Qorva::Style {

using namespace Draw;

int tickLengthStep(double T, double s, int maximum, int minimum, int u, int* whole)
{
    // An empty range has all its ticks at the minimum's length.
    const double exact = maximum == minimum ? 0.0 : (T - 3 * s) * double(maximum - u) / double(maximum - minimum);
    *whole = static_cast<int>(exact);
    return static_cast<int>((exact - *whole) * 100);
}

namespace {

QPoint centreOf(const QRect& r)
{
    return QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
}

QColor hotArrow(QColor c, bool hot, bool down)
{
    return hot ? c.lighter(down ? 130 : 110) : c;
}

void drawSpinBox(const QorvaStyle* style, const QStyleOptionSpinBox* spin, QPainter* p, const QWidget* w)
{
    PainterStateGuard guard(p, false);
    const QRect& o = spin->rect;
    const QColor midlight = spin->palette.color(QPalette::Active, QPalette::Midlight);
    p->setPen(midlight);
    p->setBrush(spin->palette.brush(QPalette::Base));
    p->drawRect(corners(o.left(), o.top(), o.right() - 1, o.bottom() - 1));
    const QColor c0 = spin->palette.color(QPalette::Shadow);
    const bool enabled = spin->state & QStyle::State_Enabled;
    const bool hoverState = spin->state & QStyle::State_MouseOver;
    const bool downState = spin->state & (QStyle::State_Sunken | QStyle::State_On);
    for (const auto& [sc, step, up] : {std::tuple{QStyle::SC_SpinBoxUp, QAbstractSpinBox::StepUpEnabled, true},
                                       std::tuple{QStyle::SC_SpinBoxDown, QAbstractSpinBox::StepDownEnabled, false}}) {
        if (!(spin->subControls & sc))
            continue;
        const QRect r = style->subControlRect(QStyle::CC_SpinBox, spin, sc, w);
        const bool en = enabled && (spin->stepEnabled & step);
        const bool hot = hoverState && (spin->activeSubControls & sc);
        const bool pressed = downState && (spin->activeSubControls & sc);
        const QColor fill = !en ? c0.darker(120) : pressed ? c0.lighter(130) : hot ? c0.lighter(110) : c0;
        QColor arrow = spin->palette.color(en ? QPalette::Active : QPalette::Disabled, QPalette::BrightText);
        if (en)
            arrow = hotArrow(arrow, hot, pressed);
        p->setClipRect(r);
        p->setPen(midlight);
        p->setBrush(fill);
        if (up) {
            p->drawRect(corners(r.left(), r.top(), r.right() - 1, r.bottom()));
            p->setPen(arrow);
            drawArrow(p, centreOf(r), static_cast<int>(style->scaled(3)), static_cast<int>(style->scaled(-1)), ArrowUp);
        } else {
            p->drawRect(corners(r.left(), r.top() - 1, r.right() - 1, r.bottom() - 1));
            p->setPen(arrow);
            drawArrow(p, centreOf(r), static_cast<int>(style->scaled(3)), static_cast<int>(style->scaled(-0.5)), ArrowDown);
        }
    }
}

void drawComboBox(const QorvaStyle* style, const QStyleOptionComboBox* combo, QPainter* p, const QWidget* w)
{
    PainterStateGuard guard(p, false);
    const QRect& o = combo->rect;
    p->setPen(combo->palette.color(QPalette::Active, QPalette::Midlight));
    p->setBrush(combo->palette.brush(QPalette::Base));
    p->drawRect(corners(o.left(), o.top(), o.right() - 1, o.bottom() - 1));
    const QRect r = style->subControlRect(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxArrow, w);
    const QStyle::State st = combo->state;
    const bool enabled = st & QStyle::State_Enabled;
    const bool down = st & (QStyle::State_Sunken | QStyle::State_On);
    const QColor c0 = combo->palette.color(QPalette::Shadow);
    const QColor fill = !enabled ? c0.darker(120) : down ? c0.lighter(130) : (st & QStyle::State_MouseOver) ? c0.lighter(110) : c0;
    QColor arrow = combo->palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::BrightText);
    if (enabled)
        arrow = hotArrow(arrow, st & QStyle::State_MouseOver, down);
    p->setBrush(fill);
    p->drawRect(corners(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
    p->setPen(arrow);
    drawArrow(p, centreOf(r), static_cast<int>(style->scaled(4)), static_cast<int>(style->scaled(2)), ArrowDown);
}

void drawScrollBar(const QorvaStyle* style, const QStyleOptionSlider* bar, QPainter* p, const QWidget* w)
{
    QStyleOptionSlider copy = *bar;
    QStyle::State saved = bar->state;
    if (bar->minimum == bar->maximum)
        saved &= ~QStyle::State_Enabled;
    const std::pair<QStyle::SubControl, QStyle::ControlElement> parts[] = {
        {QStyle::SC_ScrollBarSubLine, QStyle::CE_ScrollBarSubLine}, {QStyle::SC_ScrollBarAddLine, QStyle::CE_ScrollBarAddLine},
        {QStyle::SC_ScrollBarSubPage, QStyle::CE_ScrollBarSubPage}, {QStyle::SC_ScrollBarAddPage, QStyle::CE_ScrollBarAddPage},
        {QStyle::SC_ScrollBarFirst, QStyle::CE_ScrollBarFirst},     {QStyle::SC_ScrollBarLast, QStyle::CE_ScrollBarLast},
        {QStyle::SC_ScrollBarSlider, QStyle::CE_ScrollBarSlider}};
    for (const auto& [sc, ce] : parts) {
        if (!(bar->subControls & sc))
            continue;
        copy.rect = style->subControlRect(QStyle::CC_ScrollBar, bar, sc, w);
        if (copy.rect.right() < copy.rect.left() || copy.rect.bottom() < copy.rect.top())
            continue;
        copy.state = saved;
        if (!(bar->activeSubControls & sc))
            copy.state &= ~(QStyle::State_Sunken | QStyle::State_MouseOver);
        style->drawControl(ce, &copy, p, w);
    }
}

void drawTicks(const QorvaStyle* style, const QStyleOptionSlider* slider, QPainter* p, const QWidget* w, const QRect& G, int T)
{
    const double s = style->scaleFactor();
    const int L = style->pixelMetric(QStyle::PM_SliderLength, slider, w);
    const int A = style->pixelMetric(QStyle::PM_SliderSpaceAvailable, slider, w);
    int interval = slider->tickInterval;
    if (interval <= 0) {
        interval = slider->singleStep;
        if (QStyle::sliderPositionFromValue(slider->minimum, slider->maximum, slider->singleStep, A)
                - QStyle::sliderPositionFromValue(slider->minimum, slider->maximum, 0, A)
            < 3)
            interval = slider->pageStep;
    }
    if (interval <= 0)
        interval = 1;
    const QColor tc = app("NavigatorTicks", QColor(179, 179, 179));
    const QColor window = slider->palette.color(QPalette::Window);
    const bool horizontal = slider->orientation == Qt::Horizontal;
    const int ticks = slider->tickPosition;
    for (qint64 v = slider->minimum; v <= qint64(slider->maximum) + 1; v += interval) {
        if (v == qint64(slider->maximum) + 1 && interval == 1)
            break;
        const int u = int(std::min<qint64>(v, slider->maximum));
        int n = 0;
        const int soft = tickLengthStep(T, s, slider->maximum, slider->minimum, u, &n);
        int pos = QStyle::sliderPositionFromValue(slider->minimum, slider->maximum, u, A) + L / 2;
        const QColor end = mixColor(window, tc, soft);
        const auto tick = [&](const QPoint& from, const QPoint& to) {
            p->setPen(tc);
            p->drawLine(from, to);
            p->setPen(end);
            p->drawPoint(to);
        };
        if (horizontal) {
            pos += G.left();
            if (ticks & QSlider::TicksAbove)
                tick(QPoint(pos, static_cast<int>(G.top() - 3 * s)), QPoint(pos, G.top() - T + n));
            if (ticks & QSlider::TicksBelow)
                tick(QPoint(pos, static_cast<int>(G.bottom() + 3 * s)), QPoint(pos, G.bottom() + T - n));
        } else {
            pos += G.top();
            if (ticks & QSlider::TicksAbove)
                tick(QPoint(static_cast<int>(G.left() - 3 * s), pos), QPoint(G.left() - T + n, pos));
            if (ticks & QSlider::TicksBelow)
                tick(QPoint(static_cast<int>(G.right() + 3 * s), pos), QPoint(G.right() + T - n, pos));
        }
        if (v > qint64(INT_MAX) - interval)
            break;
    }
}

void drawSlider(const QorvaStyle* style, const QStyleOptionSlider* slider, QPainter* p, const QWidget* w)
{
    PainterStateGuard guard(p, false);
    const int T = style->pixelMetric(QStyle::PM_SliderTickmarkOffset, slider, w);
    const QRect G = style->subControlRect(QStyle::CC_Slider, slider, QStyle::SC_SliderGroove, w);
    if ((slider->subControls & QStyle::SC_SliderTickmarks) && T > 0)
        drawTicks(style, slider, p, w, G, T);
    const QColor midlight = slider->palette.color(QPalette::Active, QPalette::Midlight);
    if (slider->subControls & QStyle::SC_SliderGroove) {
        const QBrush* groove = grooveBrushOf(slider);
        p->setBrush(groove ? *groove : slider->palette.brush(QPalette::Button));
        p->setPen(midlight);
        p->drawRect(corners(G.left(), G.top(), G.right() - 1, G.bottom() - 1));
    }
    if (!(slider->subControls & QStyle::SC_SliderHandle))
        return;
    const QStyle::State st = slider->state;
    const bool active = slider->activeSubControls & QStyle::SC_SliderHandle;
    const bool hover = active && (st & QStyle::State_MouseOver);
    const bool down = active && (st & (QStyle::State_Sunken | QStyle::State_On));
    const bool enabled = st & QStyle::State_Enabled;
    QColor fc = own(style, "SliderFrame", slider->palette.color(QPalette::Active, QPalette::Mid));
    if (!enabled)
        fc = mixColor(fc, slider->palette.color(QPalette::Active, QPalette::Window), 75);
    QColor fill = slider->palette.color(QPalette::Button).lighter(enabled ? 120 : 105);
    if (hover && enabled)
        fill = fill.lighter(down ? 120 : 110);
    const int k = (style->pixelMetric(QStyle::PM_SliderThickness, slider, w)
                   - style->pixelMetric(QStyle::PM_SliderControlThickness, slider, w))
                  / 2;
    QRect h = style->subControlRect(QStyle::CC_Slider, slider, QStyle::SC_SliderHandle, w);
    h = corners(h.left(), h.top() + k, h.right() - 1, h.bottom() - 1 - k);
    p->setPen(fc);
    p->setBrush(fill);
    p->drawRect(h);
    p->setPen(midlight);
    const int g = static_cast<int>(style->scaled(2)), i = static_cast<int>(style->scaled(0.5));
    if (slider->orientation == Qt::Horizontal) {
        const int m = (h.left() + h.right()) / 2 + 1;
        for (int x : {m, m + g, m - g})
            p->drawLine(x, h.top() + 1 + i, x, h.bottom() - i);
    } else {
        const int m = (h.top() + h.bottom()) / 2 + 1;
        for (int y : {m, m + g, m - g})
            p->drawLine(h.left() + 1 + i, y, h.right() - i, y);
    }
}

void drawGroupBox(const QorvaStyle* style, const QStyleOptionGroupBox* box, QPainter* p, const QWidget* w)
{
    const QStyle* proxy = style->proxy();
    const QRect textRect = proxy->subControlRect(QStyle::CC_GroupBox, box, QStyle::SC_GroupBoxLabel, w);
    const QRect checkRect = proxy->subControlRect(QStyle::CC_GroupBox, box, QStyle::SC_GroupBoxCheckBox, w);
    if (box->subControls & QStyle::SC_GroupBoxFrame) {
        PainterStateGuard guard(p, false);
        QStyleOptionFrame frame;
        frame.QStyleOption::operator=(*box);
        frame.features = box->features;
        frame.lineWidth = box->lineWidth;
        frame.midLineWidth = box->midLineWidth;
        frame.rect = proxy->subControlRect(QStyle::CC_GroupBox, box, QStyle::SC_GroupBoxFrame, w);
        QRegion region(box->rect);
        if (!box->text.isEmpty()) {
            QRect cut = textRect;
            if (box->subControls & QStyle::SC_GroupBoxCheckBox) {
                cut = checkRect.united(textRect);
                if (box->direction == Qt::RightToLeft)
                    cut.setRight(cut.right() + 4);
                else
                    cut.setLeft(cut.left() - 4);
            }
            region -= cut;
        }
        p->setClipRegion(region);
        proxy->drawPrimitive(QStyle::PE_FrameGroupBox, &frame, p, w);
    }
    if ((box->subControls & QStyle::SC_GroupBoxLabel) && !box->text.isEmpty()) {
        PainterStateGuard save(p, true);
        if (box->textColor.isValid())
            p->setPen(box->textColor);
        QFont font = w ? w->font() : p->font();
        font.setWeight(75);
        p->setFont(font);
        int flags = int(box->textAlignment) | Qt::TextShowMnemonic | Qt::AlignHCenter;
        if (!proxy->styleHint(QStyle::SH_UnderlineShortcut, box, w))
            flags |= Qt::TextHideMnemonic;
        proxy->drawItemText(p, textRect, flags, box->palette, box->state & QStyle::State_Enabled, box->text,
                            box->textColor.isValid() ? QPalette::NoRole : QPalette::WindowText);
        if (box->state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*box);
            focus.rect = textRect;
            proxy->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, w);
        }
    }
    if (box->subControls & QStyle::SC_GroupBoxCheckBox) {
        QStyleOptionButton check;
        check.QStyleOption::operator=(*box);
        check.rect = checkRect;
        proxy->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, p, w);
    }
}

// The classic glow: an image g pixels larger on every side, drawn g pixels up and left.
void drawClassicGlow(const QorvaStyle* style, const QStyleOptionToolButton* tb, QPainter* p, int flags)
{
    const int g = qRound(style->scaled(5));
    const int lift = qRound(style->scaled(1.4));
    const QRect& r = tb->rect;
    QImage text(r.width() + 2 * g, r.height() + 2 * g, QImage::Format_ARGB32_Premultiplied);
    text.fill(0);
    {
        QPainter painter(&text);
        painter.setFont(tb->font);
        style->drawItemText(&painter, corners(g, g - lift, g + r.width() - 1, g + r.height() - 1 - lift), flags,
                            tb->palette, true, tb->text, QPalette::ButtonText);
    }
    p->drawImage(r.left() - g, r.top() - g,
                 textGlow(text, g, tb->palette.color(QPalette::BrightText).rgba(), QImage::Format_ARGB32_Premultiplied));
}

void drawToolButton(const QorvaStyle* style, const QStyleOptionComplex* opt, QPainter* p, const QWidget* w)
{
    if (isTabBarScrollButton(w)) {
        drawTabScrollButton(style, opt, p, w, w->palette().color(QPalette::Window));
        return;
    }
    const auto* tb = qstyleoption_cast<const QStyleOptionToolButton*>(opt);
    const QString shape = shapeOf(w);
    if (!tb || shape.isEmpty() || !isOwnToolShape(shape)) {
        if (tb)
            drawCommonToolButton(style, tb, p, w);
        else
            style->QCommonStyle::drawComplexControl(QStyle::CC_ToolButton, opt, p, w);
        return;
    }
    const QStyle::State st = tb->state;
    const bool hover = st & QStyle::State_MouseOver, enabled = st & QStyle::State_Enabled;
    const bool hasIcon = tb->icon.actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off).isValid();
    const bool plain = shape == QLatin1String("None") || shape == QLatin1String("AboutButton");
    if (plain && (hasIcon || !tb->text.isEmpty())) {
        if (w && w->autoFillBackground())
            p->fillRect(tb->rect, w->palette().brush(QPalette::Window));
    } else {
        style->drawPrimitive(QStyle::PE_PanelButtonTool, tb, p, w);
    }
    const bool glow = tb->toolButtonStyle == Qt::ToolButtonTextOnly && shape == QLatin1String("None");
    const bool preferred = w && w->sizePolicy().verticalPolicy() == QSizePolicy::Preferred;
    int flags = tb->toolButtonStyle == Qt::ToolButtonTextUnderIcon ? int(Qt::AlignBottom) : int(Qt::AlignCenter);
    if (glow && preferred)
        flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    if (glow && enabled && hover)
        drawClassicGlow(style, tb, p, flags);
    if (tb->toolButtonStyle != Qt::ToolButtonTextOnly && !tb->icon.isNull()) {
        const QIcon::Mode mode = !enabled                                 ? QIcon::Disabled
                                 : (hover && (st & QStyle::State_Sunken)) ? QIcon::Selected
                                 : hover                                  ? QIcon::Active
                                                                          : QIcon::Normal;
        tb->icon.paint(p, tb->rect, Qt::AlignCenter, mode, (st & QStyle::State_On) ? QIcon::On : QIcon::Off);
    }
    ShapedToolButton button(style, tb, w);
    button.classic = true;
    button.drawText(p);
    button.drawMenuIndicator(p);
}

// The arrow buttons, pages and slider of a classic scroll bar.
void drawScrollBarPart(const QorvaStyle* style, QStyle::ControlElement ce, const QStyleOptionSlider* bar, QPainter* p,
                       const QWidget* w)
{
    PainterStateGuard guard(p, false);
    const QRect& o = bar->rect;
    const bool horizontal = bar->orientation == Qt::Horizontal;
    const QStyle::State st = bar->state;
    const QColor midlight = bar->palette.color(QPalette::Active, QPalette::Midlight);
    const QString shape = shapeOf(w);
    switch (ce) {
    case QStyle::CE_ScrollBarAddLine:
    case QStyle::CE_ScrollBarSubLine: {
        const bool start = ce == QStyle::CE_ScrollBarSubLine;
        const int over = shape == QLatin1String("ScrollOver") ? 1 : 0;
        QColor arrow = own(style, "SliderArrow", bar->palette.color(QPalette::BrightText));
        if ((st & QStyle::State_MouseOver) && (st & QStyle::State_Enabled))
            arrow = arrow.lighter((st & (QStyle::State_Sunken | QStyle::State_On)) ? 120 : 110);
        QRect r;
        if (horizontal)
            r = start ? corners(o.left(), o.top(), o.right(), o.bottom() - 1)
                      : corners(o.left() - 1, o.top(), o.right() - 1 - over, o.bottom() - 1);
        else
            r = start ? corners(o.left(), o.top(), o.right() - 1, o.bottom())
                      : corners(o.left(), o.top() - 1, o.right() - 1, o.bottom() - 1 - over);
        if (over && !start) {
            p->setPen(QPen(bar->palette.brush(QPalette::Window), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            if (horizontal)
                p->drawLine(o.right(), o.top(), o.right(), o.bottom());
            else
                p->drawLine(o.left(), o.bottom(), o.right(), o.bottom());
        }
        p->setPen(midlight);
        p->setBrush(bar->palette.brush(QPalette::Window));
        p->setClipRect(o);
        p->drawRect(r);
        p->setPen(arrow);
        int count = static_cast<int>(style->scaled(4)), offset = static_cast<int>(style->scaled(2));
        if (shape == QLatin1String("ScrollMini")) {
            count = static_cast<int>(style->scaled(2));
            offset = static_cast<int>(style->scaled(1));
        } else if (shape == QLatin1String("ScrollMidi")) {
            count = static_cast<int>(style->scaled(3));
        }
        const int direction = start ? (horizontal ? ArrowLeft : ArrowUp) : (horizontal ? ArrowRight : ArrowDown);
        drawArrow(p, centreOf(o), count, offset, direction);
        return;
    }
    case QStyle::CE_ScrollBarAddPage:
    case QStyle::CE_ScrollBarSubPage:
        p->setPen(midlight);
        p->setBrush(bar->palette.brush(QPalette::Window));
        p->setClipRect(o);
        p->drawRect(horizontal ? corners(o.left() - 1, o.top(), o.right(), o.bottom() - 1)
                               : corners(o.left(), o.top() - 1, o.right() - 1, o.bottom()));
        return;
    case QStyle::CE_ScrollBarSlider: {
        if (o.right() < o.left() || o.bottom() < o.top())
            return;
        QColor fill = bar->palette.color(QPalette::Button);
        if (st & QStyle::State_MouseOver)
            fill = fill.lighter((st & (QStyle::State_Sunken | QStyle::State_On)) ? 120 : 110);
        p->setPen(own(style, "SliderFrame", bar->palette.color(QPalette::Active, QPalette::Mid)));
        p->setBrush(fill);
        const QRect r = horizontal ? corners(o.left(), o.top() + 1, o.right() - 1, o.bottom() - 2)
                                   : corners(o.left() + 1, o.top(), o.right() - 2, o.bottom() - 1);
        p->drawRect(r);
        const int i = static_cast<int>(style->scaled(shape == QLatin1String("ScrollMini")   ? 0
                                                     : shape == QLatin1String("ScrollMidi") ? 1
                                                                                            : 2));
        const int g = static_cast<int>(style->scaled(2));
        p->setPen(midlight);
        if (horizontal) {
            const int m = (r.left() + r.right()) / 2 + 1;
            for (int x : {m - g, m, m + g})
                p->drawLine(x, r.top() + i + 1, x, r.bottom() - i);
        } else {
            const int m = (r.top() + r.bottom()) / 2 + 1;
            for (int y : {m - g, m, m + g})
                p->drawLine(r.left() + i + 1, y, r.right() - i, y);
        }
        return;
    }
    default:
        return;
    }
}

} // namespace

bool QorvaStyle::drawScrollBarControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const
{
    switch (ce) {
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
    case CE_ScrollBarAddPage:
    case CE_ScrollBarSubPage:
    case CE_ScrollBarSlider:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(opt))
            drawScrollBarPart(this, ce, bar, p, w);
        return true;
    default:
        return false;
    }
}

void QorvaStyle::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                                    const QWidget* w) const
{
    OptionStateGuard fakeDisabled(opt, w);
    switch (cc) {
    case CC_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(opt))
            drawSpinBox(this, spin, p, w);
        return;
    case CC_ComboBox:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(opt))
            drawComboBox(this, combo, p, w);
        return;
    case CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(opt))
            drawScrollBar(this, bar, p, w);
        return;
    case CC_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(opt))
            drawSlider(this, slider, p, w);
        return;
    case CC_GroupBox:
        if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(opt))
            drawGroupBox(this, box, p, w);
        return;
    case CC_ToolButton:
        drawToolButton(this, opt, p, w);
        return;
    default:
        break;
    }
    if (unsigned(cc) > unsigned(CC_CustomBase) + 1 && drawOwnComplex(cc, opt, p, w))
        return;
    QCommonStyle::drawComplexControl(cc, opt, p, w);
}

} // namespace Qorva::Style
