// Sub-control and sub-element rectangles of QorvaStyle, hit-testing, and the tab layout.
#include "gui/QorvaStyle.h"

#include "gui/StyleScale.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>

#include <cmath>

namespace Qorva::Style {

namespace {

int odd(int x)
{
    return x | 1;
}

// An integer rectangle from inclusive corners.
QRect corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

bool isComplexOption(const QStyleOption* option)
{
    return option && option->version >= 1 && option->type >= QStyleOption::SO_Complex;
}

bool isVerticalTab(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast || shape == QTabBar::TriangularWest
           || shape == QTabBar::TriangularEast;
}

bool isTriangularTab(QTabBar::Shape shape)
{
    return shape >= QTabBar::TriangularNorth && shape <= QTabBar::TriangularEast;
}

} // namespace

QRect QorvaStyle::subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                                 const QWidget* widget) const
{
    const QRect common = QCommonStyle::subControlRect(cc, opt, sc, widget);
    switch (cc) {
    case CC_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(opt)) {
            const QRect r = spin->rect;
            const int H = odd(px(18));
            const int e = spin->frame ? pixelMetric(PM_SpinBoxFrameWidth, opt, widget) : 1;
            const int half = r.height() / 2;
            const bool noButtons = spin->buttonSymbols == QAbstractSpinBox::NoButtons;
            QRect result;
            switch (sc) {
            case SC_SpinBoxUp:
                if (noButtons)
                    return QRect();
                result = corners(r.right() - H + 1, r.top(), r.right(), r.top() + half - 1);
                break;
            case SC_SpinBoxDown:
                if (noButtons)
                    return QRect();
                result = corners(r.right() - H + 1, r.top() + half, r.right(), r.bottom());
                break;
            case SC_SpinBoxEditField:
                result = corners(r.left() + e, r.top() + e, noButtons ? r.right() - e : r.right() - H, r.bottom() - e);
                break;
            default:
                result = r;
                break;
            }
            return visualRect(spin->direction, spin->rect, result);
        }
        break;
    case CC_ComboBox:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(opt)) {
            const QRect r = combo->rect;
            const int A = odd(px(19));
            if (sc == SC_ComboBoxEditField) {
                const int f = pixelMetric(PM_DefaultFrameWidth);
                return visualRect(combo->direction, r,
                                  corners(r.left() + f, r.top() + f, r.right() - A - f, r.bottom() - f));
            }
            if (sc == SC_ComboBoxArrow)
                return visualRect(combo->direction, r, corners(r.right() - A + 1, r.top(), r.right(), r.bottom()));
        }
        break;
    case CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(opt)) {
            const QRect r = bar->rect;
            const bool horizontal = bar->orientation == Qt::Horizontal;
            const int f = pixelMetric(PM_ScrollBarExtent, opt, widget);
            const int L = horizontal ? r.width() : r.height();
            const int avail = L - 2 * f;
            const bool over = widget && widget->property("qorvaShape").toString() == QLatin1String("ScrollOver");
            const int sliderMin = pixelMetric(PM_ScrollBarSliderMin, opt, widget);
            int len = avail;
            if (bar->maximum != bar->minimum) {
                const qint64 range = qint64(bar->maximum) - bar->minimum;
                const qint64 p = qint64(avail) * bar->pageStep / (range + bar->pageStep);
                len = std::min<qint64>(avail, (p >= sliderMin && range < (qint64(1) << 30)) ? p : sliderMin);
            }
            const int pos = f + sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                        avail - len, bar->upsideDown);
            const bool enabled = bar->state & State_Enabled;
            const int c = enabled ? pos + len / 2 : L / 2;
            // Along the bar: [a, b] inclusive, measured from its start.
            int a = 0, b = 0;
            switch (sc) {
            case SC_ScrollBarSubLine:
                a = 0;
                b = f - 1;
                break;
            case SC_ScrollBarAddLine:
                a = L - f - (over ? 1 : 0);
                b = L - 1;
                break;
            case SC_ScrollBarSubPage:
                a = f;
                b = c - 1;
                break;
            case SC_ScrollBarAddPage:
                a = c;
                b = L - 1 - f - (over ? 1 : 0);
                break;
            case SC_ScrollBarSlider:
                if (!enabled)
                    return QRect();
                a = pos;
                b = pos + len - 1;
                break;
            case SC_ScrollBarGroove:
                a = f;
                b = L - 1 - f;
                break;
            default:
                return common;
            }
            const QRect result = horizontal ? corners(r.left() + a, r.top(), r.left() + b, r.bottom())
                                            : corners(r.left(), r.top() + a, r.right(), r.top() + b);
            return result.isValid() ? visualRect(bar->direction, r, result) : result;
        }
        break;
    case CC_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(opt)) {
            const QRect r = slider->rect;
            const bool horizontal = slider->orientation == Qt::Horizontal;
            const int o = pixelMetric(PM_SliderTickmarkOffset, opt, widget);
            const int c = pixelMetric(PM_SliderControlThickness, opt, widget);
            const int t = pixelMetric(PM_SliderThickness, opt, widget);
            const int half = (t - c) / 2;
            const QSize needed = sizeFromContents(CT_Slider, opt, r.size(), widget);
            int start = horizontal ? r.top() : r.left();
            const int spare = horizontal ? r.height() - needed.height() : r.width() - needed.width();
            if (spare > 1)
                start += spare / 2;
            if (sc == SC_SliderGroove) {
                const int g = o != 0 ? o : half;
                return horizontal ? corners(r.left(), start + g, r.right(), start + g + c - 1)
                                  : corners(start + g, r.top(), start + g + c - 1, r.bottom());
            }
            if (sc == SC_SliderHandle) {
                const int length = pixelMetric(PM_SliderLength, opt, widget);
                const int pos = sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                                        pixelMetric(PM_SliderSpaceAvailable, opt, widget),
                                                        slider->upsideDown);
                const int a = o > 0 ? o - half : o;
                return horizontal
                           ? corners(r.left() + pos, start + a, r.left() + pos + length - 1, start + a + t - 1)
                           : corners(start + a, r.top() + pos, start + a + t - 1, r.top() + pos + length - 1);
            }
        }
        break;
    case CC_GroupBox:
        if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(opt)) {
            const QRect r = box->rect;
            if (sc == SC_GroupBoxCheckBox || sc == SC_GroupBoxLabel) {
                QFont font = widget ? widget->font() : QApplication::font();
                font.setWeight(75);
                const QFontMetrics fm(font);
                const int h = fm.height();
                const int tw = fm.size(Qt::TextShowMnemonic, box->text + QLatin1Char(' ')).width();
                const QRect base(r.left() + px(m_groupBoxMargin), r.top(), r.width() - 2 * px(m_groupBoxMargin), h);
                const int iw = pixelMetric(PM_IndicatorWidth, opt, widget);
                const int ih = pixelMetric(PM_IndicatorHeight, opt, widget);
                const bool check = box->subControls & SC_GroupBoxCheckBox;
                const int cw = check ? iw + pixelMetric(PM_CheckBoxLabelSpacing, opt, widget) - 1 : 0;
                const QRect total = alignedRect(box->direction, box->textAlignment, QSize(tw + cw, h), base);
                if (!check)
                    return total;
                if (sc == SC_GroupBoxCheckBox) {
                    const int x = box->direction == Qt::RightToLeft ? total.right() - iw : total.left();
                    return QRect(x, total.top() + (h - ih) / 2, iw, ih);
                }
                // The label keeps the text's width beside the box: moved past the box, not cut twice.
                QRect label = total;
                if (box->direction != Qt::RightToLeft)
                    label.moveLeft(total.left() + cw - 2);
                label.setWidth(total.width() - cw);
                return label;
            }
            if (sc == SC_GroupBoxFrame || sc == SC_GroupBoxContents) {
                int m = 0, d = 0;
                if (!box->text.isEmpty() || (box->subControls & SC_GroupBoxCheckBox)) {
                    d = box->fontMetrics.height();
                    const int align = styleHint(SH_GroupBox_TextLabelVerticalAlignment, opt, widget);
                    m = align == Qt::AlignVCenter ? d / 2 : align == Qt::AlignTop ? d : 0;
                }
                QRect frame = r;
                frame.setTop(m);
                if (sc == SC_GroupBoxFrame)
                    return frame;
                const bool flat = box->features & QStyleOptionFrame::Flat;
                const int fw = (flat || (widget && widget->inherits("Q3GroupBox")))
                                   ? 0
                                   : pixelMetric(PM_DefaultFrameWidth, opt, widget);
                return corners(frame.left() + fw, d + fw, frame.right() - fw, frame.bottom() - fw);
            }
        }
        break;
    default:
        break;
    }
    return common;
}

QStyle::SubControl QorvaStyle::hitTestComplexControl(ComplexControl cc, const QStyleOptionComplex* opt,
                                                     const QPoint& pt, const QWidget* widget) const
{
    if (cc == CC_ScrollBar && qstyleoption_cast<const QStyleOptionSlider*>(opt)) {
        if (subControlRect(cc, opt, SC_ScrollBarSlider, widget).contains(pt))
            return SC_ScrollBarSlider;
    } else if (cc == CC_Slider && qstyleoption_cast<const QStyleOptionSlider*>(opt)) {
        const QRect handle = subControlRect(cc, opt, SC_SliderHandle, widget);
        if (handle.isValid() && handle.contains(pt))
            return SC_SliderHandle;
        const QRect groove = subControlRect(cc, opt, SC_SliderGroove, widget);
        if (groove.isValid() && groove.contains(pt))
            return SC_SliderGroove;
    }
    return QCommonStyle::hitTestComplexControl(cc, opt, pt, widget);
}

int QorvaStyle::tabButtonSpace(const QSize& button, bool vertical, int p)
{
    if (button.width() >= 1 && button.height() >= 1)
        return (vertical ? button.height() : button.width()) + 2 * p;
    return p;
}

QSize QorvaStyle::tabIconSize(const QStyleOptionTab* tab, const QWidget* widget) const
{
    QSize size = tab->iconSize;
    if (!size.isValid()) {
        const int side = pixelMetric(PM_SmallIconSize, tab, widget);
        size = QSize(side, side);
    }
    return tab->icon.actualSize(size, (tab->state & State_Enabled) ? QIcon::Normal : QIcon::Disabled,
                                (tab->state & State_Selected) ? QIcon::On : QIcon::Off);
}

void QorvaStyle::tabLayout(const QStyleOptionTab* tab, const QWidget* widget, QRect* textRect, QRect* iconRect) const
{
    if (!tab || tab->version < 3)
        return;
    const int vsBase = pixelMetric(PM_TabBarTabShiftVertical, tab, widget);
    const int hs = pixelMetric(PM_TabBarTabShiftHorizontal, tab, widget);
    const int hp = pixelMetric(PM_TabBarTabHSpace, tab, widget) / 2;
    const int vp = pixelMetric(PM_TabBarTabVSpace, tab, widget) / 2;
    const bool triangular = isTriangularTab(tab->shape);
    const bool vertical = isVerticalTab(tab->shape);
    QRect tr = tab->rect;
    if (vertical)
        tr = QRect(0, 0, tr.height(), tr.width());
    const bool south = tab->shape == QTabBar::RoundedSouth || tab->shape == QTabBar::TriangularSouth;
    const int vs = south ? -vsBase : vsBase;
    tr.setTop(tr.top() - vp + vs);
    tr.setBottom(tr.bottom() + vp);
    if ((tab->state & State_Selected) && !triangular) {
        tr.setTop(tr.top() - vs);
        tr.setRight(tr.right() - hs);
    }
    const int p = static_cast<int>(4 * scale());
    int lm = tabButtonSpace(tab->leftButtonSize, vertical, p);
    const int rm = tabButtonSpace(tab->rightButtonSize, vertical, p);
    if (!tab->icon.isNull()) {
        const QSize actual = tabIconSize(tab, widget);
        const QRect icon(tr.left() + lm, (tr.top() + tr.bottom()) / 2 - actual.height() / 2 + 1, actual.width(),
                         actual.height());
        if (iconRect)
            *iconRect = vertical ? icon : visualRect(tab->direction, tab->rect, icon);
        lm += actual.width() + p;
    }
    const int minimum = triangular ? 2 : hp;
    tr.setLeft(tr.left() + std::max(lm, minimum));
    tr.setRight(tr.right() - std::max(rm, minimum));
    if (textRect)
        *textRect = vertical ? tr : visualRect(tab->direction, tab->rect, tr);
}

QRect QorvaStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    switch (element) {
    case SE_RadioButtonIndicator: {
        QRect r = visualRect(option->direction, option->rect, QCommonStyle::subElementRect(element, option, widget));
        r.adjust(0, 0, 1, 1);
        return visualRect(option->direction, option->rect, r);
    }
    case SE_ProgressBarGroove:
    case SE_ProgressBarContents:
    case SE_ProgressBarLabel:
        return option->rect;
    case SE_HeaderLabel:
        return QCommonStyle::subElementRect(element, option, widget).adjusted(1, 0, -1, 0);
    case SE_TabWidgetTabContents:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option)) {
            QRect r = QCommonStyle::subElementRect(SE_TabWidgetTabPane, option, widget);
            if (frame->lineWidth > 0) {
                if (widget && widget->property("qorvaShape").toString() == QLatin1String("ScrollOver"))
                    r.setTop(r.top() + 1);
                else
                    r.adjust(2, 2, -2, -2);
            }
            return r;
        }
        return QRect();
    case SE_GroupBoxLayoutItem:
        if (const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option)) {
            QRect r = box->rect;
            if (box->subControls & (SC_GroupBoxCheckBox | SC_GroupBoxLabel))
                r.setTop(r.top() + 2);
            return visualRect(box->direction, box->rect, r);
        }
        return QRect();
    case SE_TabBarTabLeftButton:
    case SE_TabBarTabRightButton:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option); tab && tab->version >= 3) {
            const bool vertical = isVerticalTab(tab->shape);
            const bool west = tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::TriangularWest;
            const bool south = tab->shape == QTabBar::RoundedSouth || tab->shape == QTabBar::TriangularSouth;
            int vs = pixelMetric(PM_TabBarTabShiftVertical, tab, widget);
            int hs = pixelMetric(PM_TabBarTabShiftHorizontal, tab, widget);
            if (south)
                vs = -vs;
            if (vertical) {
                std::swap(vs, hs);
                vs = -vs;
                hs = -hs;
                if (west)
                    hs = -hs;
            }
            QRect tr = tab->rect.adjusted(0, 0, hs, vs);
            if (tab->state & State_Selected) {
                tr.setBottom(tr.bottom() - vs);
                tr.setRight(tr.right() - hs);
            }
            const bool left = element == SE_TabBarTabLeftButton;
            const QSize size = left ? tab->leftButtonSize : tab->rightButtonSize;
            const int w = size.width(), h = size.height();
            const int midHeight = static_cast<int>(std::ceil(float(tr.height() - h) / 2));
            const int midWidth = (tr.width() - w) / 2;
            const int p = static_cast<int>(4 * scale());
            if (!vertical) {
                const QRect r = left ? QRect(tab->rect.left() + p, midHeight, w, h)
                                     : QRect(tab->rect.right() - w - p, midHeight, w, h);
                return visualRect(tab->direction, tab->rect, r);
            }
            const bool atEnd = (west && left) || (!west && !left);
            return atEnd ? QRect(midWidth, tr.top() + tab->rect.height() - p - h, w, h)
                         : QRect(midWidth, tr.top() + p, w, h);
        }
        return QRect();
    case SE_TabBarTabText:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option); tab && tab->version >= 3) {
            QRect text, icon;
            tabLayout(tab, widget, &text, &icon);
            return text;
        }
        return QRect();
    case SE_ToolBarHandle:
        if (qstyleoption_cast<const QStyleOptionToolBar*>(option))
            return QCommonStyle::subElementRect(element, option, widget);
        if (option && option->version >= 1) {
            const QMargins m = widget ? widget->contentsMargins() : QMargins();
            const int e = pixelMetric(PM_ToolBarHandleExtent, option, widget);
            const QRect& r = option->rect;
            if (option->state & State_Horizontal)
                return corners(m.left(), m.top(), m.left() + e - 1, m.top() + (r.bottom() - r.top()) - m.bottom());
            return corners(m.left(), m.top(), m.left() + (r.right() - r.left()) - m.right(), m.top() + e - 1);
        }
        return QRect();
    default:
        break;
    }
    if (element > SE_CustomBase && element <= SE_CustomBase + 10) {
        if (!isComplexOption(option))
            return QRect();
        const double S = scale();
        const auto s = [S](double v) { return static_cast<int>(v * S); };
        switch (element - SE_CustomBase) {
        case 1: return QRect(s(2), s(3), s(39), s(39));
        case 2: return QRect(s(21), s(23), s(38), s(38));
        case 3: return QRect(s(1), s(48), s(9), s(9));
        case 4: return QRect(s(7), s(53), s(8), s(8));
        case 5: return QRect(s(42), s(1), 25, 22);
        case 6: return QRect(s(2), s(2), s(19), s(19));
        case 7: return QRect(s(16), s(16), s(18), s(18));
        case 8: return QRect(s(1), s(24), s(7), s(7));
        case 9: return QRect(s(5), s(28), s(6), s(6));
        case 10: return QRect(s(24), 0, 14, 14);
        default: break;
        }
    }
    return QCommonStyle::subElementRect(element, option, widget);
}

} // namespace Qorva::Style
