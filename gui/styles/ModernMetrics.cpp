// Metrics, content sizes, geometry and polish of the Modern looks and of the Shadow looks built on
// them: flatter metrics, scroll bars without arrow buttons, square slider handles, bold control
// fonts, and widgets rescaled at polish instead of scaled constants.
#include "gui/QorvaStyle.h"

#include "gui/StyleDrawing.h"
#include "gui/StyleIcons.h"
#include "gui/StyleOptions.h"
#include "gui/StyleScale.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QListView>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolBox>
#include <QTreeView>

#include <algorithm>

namespace Qorva::Style {

namespace {

int odd(int x)
{
    return x | 1;
}

QRect corners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

QString shapeOf(const QWidget* widget)
{
    return widget ? widget->property("qorvaShape").toString() : QString();
}

bool flag(const QWidget* widget, const char* name)
{
    return widget && widget->property(name).toBool();
}

bool isTabOption(const QStyleOption* option)
{
    return option && option->type == QStyleOption::SO_Tab && option->version >= 3;
}

bool isRoundedTab(const QStyleOption* option)
{
    const auto* tab = static_cast<const QStyleOptionTab*>(option);
    return tab->shape <= QTabBar::RoundedEast;
}

bool isVerticalTab(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast || shape == QTabBar::TriangularWest
           || shape == QTabBar::TriangularEast;
}

// The classes whose hover the Modern looks track beyond the classic list.
bool isBoldControl(const QWidget* w)
{
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QPushButton*>(w) || qobject_cast<const QTabBar*>(w)
           || qobject_cast<const QTreeView*>(w) || qobject_cast<const QListView*>(w);
}

void setWeight(QWidget* widget, int weight)
{
    QFont font = widget->font();
    font.setWeight(weight);
    widget->setFont(font);
}

void useBaseAsWindow(QWidget* widget)
{
    QPalette pal = widget->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setBrush(g, QPalette::Window, pal.color(g, QPalette::Base));
    widget->setPalette(pal);
    widget->update();
}

} // namespace

// ---- ModernStyle ------------------------------------------------------------------------------------

int ModernStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_SpinBoxFrameWidth:
    case PM_TabBarBaseOverlap:
        return 2;
    case PM_ScrollBarExtent: {
        const QString shape = shapeOf(widget);
        const int d = (shape == QLatin1String(Shape::ScrollMini) || shape == QLatin1String(Shape::ScrollMidi)) ? 6
                      : shape == QLatin1String(Shape::ScrollBig)                                                ? 10
                                                                                                                : 8;
        return px(d) + 4;
    }
    case PM_ScrollBarSliderMin:
        return odd(px(25));
    case PM_SliderThickness:
        return px(15);
    case PM_SliderControlThickness:
    case PM_SliderLength:
        return px(13);
    case PM_SliderSpaceAvailable:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const int length = slider->orientation == Qt::Horizontal ? slider->rect.width() : slider->rect.height();
            return length - pixelMetric(PM_SliderLength, option, widget);
        }
        return 0;
    case PM_SliderTickmarkOffset:
    case PM_TabBarTabShiftVertical:
    case PM_ToolBarItemMargin:
        return 0;
    case PM_DockWidgetSeparatorExtent:
    case PM_ToolBarHandleExtent:
        return 6;
    case PM_DockWidgetHandleExtent:
        return 20;
    case PM_DockWidgetFrameWidth:
    case PM_SplitterWidth:
    case PM_ToolBarItemSpacing:
        return 1;
    case PM_TabBarTabOverlap:
        if (isTabOption(option))
            return isRoundedTab(option) ? 2 : 1;
        return 3;
    case PM_HeaderMargin:
    case PM_ToolBarSeparatorExtent:
        return 3;
    case PM_TabBarTabHSpace:
        return 24;
    case PM_TabBarTabVSpace:
        if (isTabOption(option))
            return isRoundedTab(option) ? px(12) : px(6);
        return -1;
    case PM_TitleBarHeight: {
        const int spacing = widget ? widget->fontMetrics().lineSpacing()
                                   : (option ? option->fontMetrics.lineSpacing() : 0);
        return std::max(30, spacing);
    }
    case PM_TabBarTabShiftHorizontal:
    case PM_TabBarIconSize:
        return 12;
    case PM_ToolBarFrameWidth:
        return shapeOf(widget) == QLatin1String(Shape::TopBar) ? 0 : 1;
    case PM_ToolBarExtensionExtent:
        return 11;
    case PM_ToolBarIconSize:
        return 29;
    case PM_CheckBoxLabelSpacing:
        return 8;
    case PM_SizeGripSize: {
        QPixmap pixmap;
        loadStylePixmap("skin/win/statusbar-resizeico.png", pixmap);
        return pixmap.height() - 5;
    }
    default:
        break;
    }
    if (metric > PM_CustomBase && metric <= PM_CustomBase + 28) {
        switch (metric - PM_CustomBase) {
        case 1:
        case 26:
            return 20;
        case 2:
        case 3:
            return 2;
        case 4:
        case 5:
        case 6:
        case 7:
            return 0;
        case 8:
        case 9:
        case 10:
        case 11:
            return 1;
        case 12:
        case 13:
            return 65;
        case 14:
            return 35;
        case 15:
            return 36;
        case 16:
            return 233;
        case 17:
            return 14;
        case 18:
            return 22;
        case 19:
            return px(40);
        case 20:
        case 21:
            return 64;
        case 22:
        case 23:
            return 70;
        case 24:
            return 62;
        case 25:
            return 23;
        case 27:
            if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option))
                return qRound(float(bar->rect.width()) * 0.25f);
            return 82;
        case 28:
            return 5;
        default:
            break;
        }
    }
    return QorvaStyle::pixelMetric(metric, option, widget);
}

int ModernStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ScrollBar_LeftClickAbsolutePosition:
        return 1;
    case SH_WindowFrame_Mask:
        if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData))
            if (option && option->type >= QStyleOption::SO_Complex)
                mask->region = roundedMask(option->rect);
        return 1;
    default:
        return QorvaStyle::styleHint(hint, option, widget, returnData);
    }
}

QSize ModernStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                    const QWidget* widget) const
{
    switch (type) {
    case CT_PushButton: {
        const QSize classic = QorvaStyle::sizeFromContents(type, option, contentsSize, widget);
        return QSize(std::max(classic.width(), px(76)), odd(px(24)));
    }
    case CT_ComboBox:
        if (qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            QSize size = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
            size.setHeight(odd(px(23)));
            if (flag(widget, "fixedWidthTwinCombo"))
                size.setWidth(static_cast<int>(20 * scaleFactor() + size.width()));
            return size;
        }
        break;
    case CT_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            QSize size = QorvaStyle::sizeFromContents(type, option, contentsSize, widget);
            if (item->menuItemType == QStyleOptionMenuItem::Separator)
                size.setHeight(item->text.isEmpty() ? 3 : QFontMetrics(item->font).lineSpacing() + 1);
            return size;
        }
        break;
    case CT_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const int e = pixelMetric(PM_ScrollBarExtent, option, widget);
            const int m = pixelMetric(PM_ScrollBarSliderMin, option, widget);
            if (bar->orientation == Qt::Horizontal)
                return QSize(m, flag(widget, "noDownBorder") ? e - 1 : e);
            const int borders = int(flag(widget, "noScrollLeftBorder")) + int(flag(widget, "noScrollRightBorder"));
            return QSize(e - borders, m);
        }
        break;
    case CT_SpinBox:
        if (qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
            const QSize size = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
            const int w = qRound(scaleFactor() * pixelMetric(PixelMetric(PM_CustomBase + 24), option, widget));
            return QSize(std::max(size.width(), w), odd(px(23)));
        }
        break;
    case CT_HeaderSection:
        if (qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            QSize size = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
            static_cast<QStyleOptionHeader*>(const_cast<QStyleOption*>(option))->icon = QIcon();
            size.setHeight(px(16));
            return size;
        }
        break;
    default:
        break;
    }
    return QorvaStyle::sizeFromContents(type, option, contentsSize, widget);
}

QRect ModernStyle::subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                                  const QWidget* widget) const
{
    switch (cc) {
    case CC_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(opt)) {
            const int a = spin->frame ? pixelMetric(PM_SpinBoxFrameWidth, opt, widget) : 1;
            const QRect r = spin->rect;
            QRect result = r;
            if (flag(widget, "SpinBoxDownArrow")) {
                const int arrow = px(16);
                if (sc == SC_SpinBoxUp)
                    return QRect();
                if (sc == SC_SpinBoxDown)
                    result = QRect(r.right() - r.left() - arrow - a + 2, a - 2, r.height(), r.height());
                else if (sc == SC_SpinBoxEditField)
                    result = corners(r.left() + a + 6, r.top() + a - 2, r.right() - a - arrow, r.bottom() - a);
            } else if (sc == SC_SpinBoxEditField) {
                result = corners(r.left() + a, r.top() + a - 2, r.right() - a, r.bottom() - a);
            }
            return visualRect(spin->direction, r, result);
        }
        break;
    case CC_ComboBox:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(opt)) {
            const QRect r = combo->rect;
            const int a = qRound(16 * scaleFactor());
            switch (sc) {
            case SC_ComboBoxFrame:
                return r;
            case SC_ComboBoxEditField: {
                const int f = pixelMetric(PM_DefaultFrameWidth);
                return visualRect(combo->direction, r,
                                  corners(r.left() + f, r.top() + f, r.right() - a, r.bottom() - f));
            }
            case SC_ComboBoxArrow: {
                const int e = qRound(scaleFactor());
                return visualRect(combo->direction, r, corners(r.right() - a, r.top() + e, r.right() - 1, r.bottom() - e));
            }
            default:
                return QCommonStyle::subControlRect(cc, opt, sc, widget);
            }
        }
        break;
    case CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(opt)) {
            const QRect r = bar->rect;
            const bool horizontal = bar->orientation == Qt::Horizontal;
            const int L = horizontal ? r.width() : r.height();
            const int sliderMin = pixelMetric(PM_ScrollBarSliderMin, opt, widget);
            int len = L;
            if (bar->maximum != bar->minimum) {
                const qint64 range = qint64(bar->maximum) - bar->minimum;
                const qint64 p = qint64(L) * bar->pageStep / std::max<qint64>(range + bar->pageStep, 1);
                len = int(std::min<qint64>(L, (p >= sliderMin && range < (qint64(1) << 30)) ? p : sliderMin));
            }
            const int pos = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition, L - len,
                                                    bar->upsideDown);
            QRect result;
            switch (sc) {
            case SC_ScrollBarSlider:
                if (!(bar->state & State_Enabled))
                    return QRect();
                result = horizontal
                             ? corners(r.left() + pos, r.top() + 1, r.left() + pos + len - 1, r.bottom() - 1)
                             : corners(r.left() + 1, r.top() + pos, r.right() - 1, r.top() + pos + len - 1);
                break;
            case SC_ScrollBarAddLine:
            case SC_ScrollBarSubLine:
                return QRect();
            case SC_ScrollBarGroove:
                result = r;
                break;
            default:
                return QCommonStyle::subControlRect(cc, opt, sc, widget);
            }
            return visualRect(bar->direction, r, result);
        }
        break;
    case CC_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(opt)) {
            const QRect r = slider->rect;
            const bool horizontal = slider->orientation == Qt::Horizontal;
            const int c = pixelMetric(PM_SliderThickness, opt, widget);
            const int b = pixelMetric(PM_SliderControlThickness, opt, widget);
            if (sc == SC_SliderGroove)
                return visualRect(slider->direction, r,
                                  horizontal ? corners(r.left(), r.top(), r.right(), r.top() + c - 1)
                                             : corners(r.left(), r.top(), r.left() + c - 1, r.bottom()));
            if (sc == SC_SliderHandle) {
                const int pos = sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                                        pixelMetric(PM_SliderSpaceAvailable, opt, widget),
                                                        slider->upsideDown);
                const int g = (c - b) / 2;
                const QRect handle = horizontal ? QRect(r.left() + pos, r.top() + g, b, b)
                                                : QRect(r.left() + g, r.top() + pos, b, b);
                return visualRect(slider->direction, r, handle);
            }
            return QCommonStyle::subControlRect(cc, opt, sc, widget);
        }
        break;
    default:
        break;
    }
    return QorvaStyle::subControlRect(cc, opt, sc, widget);
}

QRect ModernStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    switch (element) {
    case SE_HeaderLabel: {
        QRect r = QCommonStyle::subElementRect(element, option, widget);
        r.adjust(1, 0, -1, 0);
        if (widget && flag(widget->parentWidget(), "noDownBorder"))
            r.setBottom(r.bottom() - 4);
        return r;
    }
    case SE_TabWidgetTabContents:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option)) {
            QRect r = QCommonStyle::subElementRect(element, option, widget);
            if (frame->lineWidth > 0) {
                if (shapeOf(widget) == QLatin1String(Shape::ScrollOver))
                    r.setTop(r.top() + 1);
                else if (flag(widget, "rawDialogTabs"))
                    r.adjust(0, 2, 0, -2);
                else if (flag(widget, "PrefTab"))
                    r.setLeft(r.left() + 1);
                else
                    r.adjust(2, 2, -2, -2);
            }
            return r;
        }
        return QRect();
    case SE_TabBarTabText:
        if (isTabOption(option)) {
            QRect text;
            tabLayout(static_cast<const QStyleOptionTab*>(option), widget, &text, nullptr);
            return text;
        }
        return QRect();
    case SE_ToolBarHandle:
        if (qstyleoption_cast<const QStyleOptionToolBar*>(option))
            return QCommonStyle::subElementRect(element, option, widget);
        if (option && option->version >= 1) {
            const int e = pixelMetric(PM_ToolBarHandleExtent, option, widget);
            const QRect& r = option->rect;
            const QRect result = (option->state & State_Horizontal)
                                     ? corners(r.left() + 1, r.top() + 1, r.left() + e - 1, r.bottom() - 1)
                                     : corners(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + e - 1);
            return visualRect(option->direction, r, result);
        }
        return QRect();
    default:
        break;
    }
    if (element == SE_CustomBase + 10) {
        const QRect classic = QorvaStyle::subElementRect(element, option, widget);
        if (classic.isNull())
            return classic;
        const double S = scale();
        return QRect(static_cast<int>(23 * S), classic.top(), classic.width(), classic.height());
    }
    return QorvaStyle::subElementRect(element, option, widget);
}

void ModernStyle::tabLayout(const QStyleOptionTab* tab, const QWidget* widget, QRect* textRect, QRect* iconRect) const
{
    if (!tab || tab->version < 3)
        return;
    const bool vertical = isVerticalTab(tab->shape);
    const bool south = tab->shape == QTabBar::RoundedSouth || tab->shape == QTabBar::TriangularSouth;
    int vs = pixelMetric(PM_TabBarTabShiftVertical, tab, widget);
    if (south)
        vs = -vs;
    const int vp = pixelMetric(PM_TabBarTabVSpace, tab, widget) / 2;
    QRect tr = tab->rect;
    if (vertical)
        tr = QRect(0, 0, tr.height(), tr.width());
    tr.setTop(tr.top() + vs - vp);
    tr.setBottom(tr.bottom() + vp);
    const int p = static_cast<int>(4 * scale());
    int lm = tabButtonSpace(tab->leftButtonSize, vertical, p);
    const int rm = tabButtonSpace(tab->rightButtonSize, vertical, p);
    if (!tab->icon.isNull()) {
        const QSize actual = tabIconSize(tab, widget);
        const int y = (tr.top() + tr.bottom()) / 2 - actual.height() / 2 + 1;
        const bool leftIcon = widget && flag(widget->parentWidget(), "leftTabHeaderIcon");
        const int x = leftIcon ? tr.left() + lm : (tr.left() + tr.right()) / 2 - actual.width() / 2;
        const QRect icon(x, y, actual.width(), actual.height());
        if (iconRect)
            *iconRect = vertical ? icon : visualRect(tab->direction, tab->rect, icon);
        lm += actual.width() + p;
    }
    tr.setLeft(tr.left() + std::max(lm, 2));
    tr.setRight(tr.right() - std::max(rm, 2));
    if (textRect)
        *textRect = vertical ? tr : visualRect(tab->direction, tab->rect, tr);
}

void ModernStyle::polish(QApplication* app)
{
    QorvaStyle::polish(app);
    const QString folder = QStringLiteral(":/Styles/") + (QApplication::style() ? QApplication::style()->objectName()
                                                                               : objectName());
    for (const char* kind : {"checked", "normal", "disabled"})
        ensurePixmapCached(folder + QStringLiteral("/components/arrow_down-") + QLatin1String(kind) + ".svg");
}

void ModernStyle::polish(QWidget* widget)
{
    const bool topBar = shapeOf(widget) == QLatin1String(Shape::TopBar);
    const QPalette before = widget->palette();
    QorvaStyle::polish(widget);
    if (topBar) {
        // The Modern top bar keeps its own text colour.
        QPalette pal = widget->palette();
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setBrush(g, QPalette::WindowText, before.brush(g, QPalette::WindowText));
        widget->setPalette(pal);
    }
    if (qobject_cast<QTreeView*>(widget) || qobject_cast<QListView*>(widget))
        widget->setAttribute(Qt::WA_Hover, true);
    if (isBoldControl(widget))
        setWeight(widget, 75);
    if (flag(widget, "unBoldFont"))
        setWeight(widget, 50);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        spin->setAlignment(Qt::AlignCenter);
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setFlat(true);
        box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    scaleWidgetByStyle(widget, false);
}

void ModernStyle::unpolish(QWidget* widget)
{
    QorvaStyle::unpolish(widget);
    if (qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget)
        || qobject_cast<QPushButton*>(widget) || qobject_cast<QTabBar*>(widget))
        setWeight(widget, 50);
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        spin->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        box->setFlat(false);
        box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// ---- ModernDarkShadow -------------------------------------------------------------------------------

int ModernDarkShadow::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_SplitterWidth:
    case PM_ToolBarSeparatorExtent:
        return 0;
    case PM_MenuBarItemSpacing:
        return 8;
    case PM_TabBarTabShiftHorizontal:
        return 11;
    case PM_CheckBoxLabelSpacing:
        return 7;
    default:
        break;
    }
    switch (int(metric) - int(PM_CustomBase)) {
    case 1:
        return 22;
    case 2:
    case 3:
    case 11:
        return 0;
    case 24:
        return 80;
    default:
        return ModernStyle::pixelMetric(metric, option, widget);
    }
}

QSize ModernDarkShadow::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                         const QWidget* widget) const
{
    switch (type) {
    case CT_PushButton: {
        const bool noMargins = flag(widget, "NoMargins");
        int w = contentsSize.width();
        const auto* push = qobject_cast<const QPushButton*>(widget);
        if (push && !push->text().isEmpty())
            w = static_cast<int>(scaleFactor() * (noMargins ? 2 : 10) + w);
        const QString shape = shapeOf(widget);
        const int l = (shape == QLatin1String(Shape::PushLeft) || noMargins) ? 1 : 12;
        const int r = (shape == QLatin1String(Shape::PushRight) || noMargins) ? 1 : 12;
        w += px(l) + px(r);
        return QSize(std::max(w, px(76)), odd(px(22)) - 1);
    }
    case CT_TabBarTab: {
        QSize size = QorvaStyle::sizeFromContents(type, option, contentsSize, widget);
        size.setWidth(std::min(size.width(), px(200)));
        return size;
    }
    case CT_SpinBox:
        if (qstyleoption_cast<const QStyleOptionSpinBox*>(option))
            return QSize(qRound(scaleFactor() * pixelMetric(PixelMetric(PM_CustomBase + 24), option, widget)),
                         odd(px(22)));
        break;
    default:
        break;
    }
    return ModernStyle::sizeFromContents(type, option, contentsSize, widget);
}

QRect ModernDarkShadow::subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                                       const QWidget* widget) const
{
    if (cc == CC_GroupBox && qstyleoption_cast<const QStyleOptionGroupBox*>(opt))
        return QorvaStyle::subControlRect(cc, opt, sc, widget);
    return ModernStyle::subControlRect(cc, opt, sc, widget);
}

double ModernDarkShadow::innerShadowStrength(const QString& styleName)
{
    if (styleName == QLatin1String("ModernLightShadow"))
        return 0.05;
    if (styleName == QLatin1String("ModernMidShadow"))
        return 0.1;
    return 0.2;
}

void ModernDarkShadow::polish(QApplication* app)
{
    ModernStyle::polish(app);
    const QString folder = QStringLiteral(":/Styles/") + (QApplication::style() ? QApplication::style()->objectName()
                                                                               : objectName());
    for (const char* kind : {"checked", "normal", "disabled"})
        ensurePixmapCached(folder + QStringLiteral("/topbar/arrow_down-") + QLatin1String(kind) + ".svg");
}

void ModernDarkShadow::polish(QWidget* widget)
{
    if (qobject_cast<QTabWidget*>(widget) || widget->inherits("Qorva::GUI::TabWidget") || flag(widget, "ContextUI"))
        useBaseAsWindow(widget);
    if (auto* edit = qobject_cast<QTextEdit*>(widget))
        if (!flag(widget, "FrameNEED"))
            edit->setFrameShape(QFrame::NoFrame);
    // Only the family is set; size and weight stay inherited. Qt's font matching picks the
    // nearest installed face when no "Roboto Medium" is installed.
    if (qobject_cast<QAbstractSpinBox*>(widget))
        widget->setFont(QFont(QStringLiteral("Roboto Medium")));
    ModernStyle::polish(widget);
}

void ModernDarkShadow::unpolish(QWidget* widget)
{
    if (auto* edit = qobject_cast<QTextEdit*>(widget))
        edit->setFrameShape(QFrame::Panel);
    if (qobject_cast<QAbstractSpinBox*>(widget))
        widget->setFont(QApplication::font());
    ModernStyle::unpolish(widget);
}

} // namespace Qorva::Style
