// Pixel metrics, style hints, layout spacings, standard icons and content sizes of QorvaStyle.
#include "gui/QorvaStyle.h"

#include "gui/StyleIcons.h"
#include "gui/StyleOptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QStyleOption>
#include <QToolButton>

namespace Qorva::Style {

namespace {

int odd(int x)
{
    return x | 1;
}

QString shapeOf(const QWidget* widget)
{
    return widget ? widget->property("qorvaShape").toString() : QString();
}

// The line dock's option; any other option gets the common answer. The type is checked
// exactly, so that no other complex option is read past its end.
const StyleOptionLineDock* lineDockOption(const QStyleOption* option)
{
    if (!option || option->version < 1 || option->type != StyleOptionLineDock::Type)
        return nullptr;
    return static_cast<const StyleOptionLineDock*>(option);
}

} // namespace

int QorvaStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const QString shape = shapeOf(widget);
    switch (metric) {
    case PM_ButtonMargin:
    case PM_SliderControlThickness:
    case PM_DockWidgetSeparatorExtent:
        return px(6);
    case PM_ButtonDefaultIndicator:
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuBarHMargin:
    case PM_TabBarTabShiftVertical:
    case PM_ToolBarItemMargin:
        return 0;
    case PM_MenuButtonIndicator:
    case PM_TabBarIconSize:
        return px(12);
    case PM_DefaultFrameWidth:
        return qobject_cast<const QMenu*>(widget) ? px(1) : px(2);
    case PM_SpinBoxFrameWidth:
    case PM_SplitterWidth:
    case PM_MenuBarPanelWidth:
    case PM_ToolBarItemSpacing:
        return px(1);
    case PM_MaximumDragDistance:
    case PM_LayoutHorizontalSpacing:
    case PM_LayoutVerticalSpacing:
        return -1;
    case PM_ScrollBarExtent: {
        const int d = shape == QLatin1String(Shape::ScrollMini) ? 6 : shape == QLatin1String(Shape::ScrollMidi) ? 10 : 14;
        return odd(px(d));
    }
    case PM_ScrollBarSliderMin:
        return odd(px(18));
    case PM_SliderThickness:
        return pixelMetric(PM_SliderControlThickness, option, widget) + 2 * static_cast<int>(m_scale);
    case PM_SliderLength:
        return px(26);
    case PM_SliderTickmarkOffset:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option))
            return slider->tickPosition != QSlider::NoTicks ? px(12) : 0;
        return 0;
    case PM_SliderSpaceAvailable:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option))
            return (slider->orientation == Qt::Horizontal ? slider->rect.width() : slider->rect.height())
                   - pixelMetric(PM_SliderLength, option, widget);
        return 0;
    case PM_DockWidgetHandleExtent:
        return px(20);
    case PM_DockWidgetFrameWidth:
        return 1;
    case PM_TabBarTabOverlap:
    case PM_TabBarTabVSpace: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab || tab->version < 3)
            return metric == PM_TabBarTabOverlap ? px(3) : px(2);
        const bool triangular = tab->shape >= QTabBar::TriangularNorth && tab->shape <= QTabBar::TriangularEast;
        if (metric == PM_TabBarTabOverlap)
            return triangular ? px(1) : px(2);
        return triangular ? px(7) : px(6);
    }
    case PM_TabBarTabHSpace: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        return tab && tab->version >= 3 && tab->text.isEmpty() ? px(6) : px(24);
    }
    case PM_TabBarBaseOverlap:
    case PM_DockWidgetTitleMargin:
        return 2;
    case PM_ProgressBarChunkWidth:
    case PM_MenuPanelWidth:
    case PM_MenuBarVMargin:
        return px(2);
    case PM_TitleBarHeight: {
        int spacing = 0;
        if (widget)
            spacing = widget->fontMetrics().lineSpacing();
        else if (option)
            spacing = option->fontMetrics.lineSpacing();
        return px(std::max(30, spacing));
    }
    case PM_MenuBarItemSpacing:
    case PM_HeaderMargin:
    case PM_ToolBarSeparatorExtent:
        return px(3);
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: {
        const bool check = metric == PM_IndicatorWidth || metric == PM_IndicatorHeight;
        QPixmap pixmap;
        loadStylePixmap(check ? "skin/checkbox-normal.svg" : "skin/radiobutton-normal.svg", pixmap);
        return metric == PM_IndicatorWidth || metric == PM_ExclusiveIndicatorWidth ? pixmap.width() : pixmap.height();
    }
    case PM_MdiSubWindowFrameWidth:
        return px(4);
    case PM_TabBarScrollButtonWidth:
        return px(16);
    case PM_ToolBarFrameWidth:
        return shape == QLatin1String(Shape::TopBar) ? 0 : px(2);
    case PM_ToolBarHandleExtent:
        return px(9);
    case PM_ToolBarExtensionExtent:
        return px(11);
    case PM_ToolBarIconSize:
        return px(29);
    case PM_SmallIconSize: {
        if (!widget)
            return px(16);
        const QSize size = widget->property("qorvaIconSize").toSize();
        if (size.width() >= 1 && size.height() >= 1)
            return px(size.height());
        if (shape.isEmpty())
            return px(16);
        if (shape == QLatin1String(Shape::ToolType) || shape == QLatin1String(Shape::ToolButton))
            return px(29);
        return px(21);
    }
    case PM_SizeGripSize: {
        QPixmap pixmap;
        loadStylePixmap("skin/win/statusbar-resizeico.png", pixmap);
        return px(pixmap.height() - 5);
    }
    case PM_MessageBoxIconSize:
        return px(32);
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin: {
        const bool window = option ? bool(option->state & State_Window) : (widget && widget->isWindow());
        return window ? 11 : 9;
    }
    default:
        break;
    }

    if (metric > PM_CustomBase && metric <= PM_CustomBase + 28) {
        const int n = metric - PM_CustomBase;
        switch (n) {
        case 1:
        case 26:
            return px(20);
        case 2:
        case 3:
        case 28:
            return 0;
        case 4:
        case 6:
        case 5:
        case 7:
            if (const StyleOptionLineDock* dock = lineDockOption(option)) {
                const bool horizontal = dock->orientation == Qt::Horizontal;
                const bool wantHorizontal = n == 4 || n == 6;
                return horizontal == wantHorizontal ? px(1) : 0;
            }
            break;
        case 8:
        case 10:
            return px(2);
        case 9:
        case 11:
            return px(1);
        case 12:
        case 13:
            return px(65);
        case 14:
            return px(35);
        case 15:
            return px(36);
        case 16:
            return px(133);
        case 17:
            return px(12);
        case 18:
            return px(16);
        case 19:
            return px(50);
        case 20:
        case 22:
            return px(71);
        case 21:
        case 23:
            return px(64);
        case 24:
            return px(54);
        case 25:
            return px(22);
        case 27:
            return px(82);
        default:
            break;
        }
    }
    return QCommonStyle::pixelMetric(metric, option, widget);
}

int QorvaStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ScrollBar_MiddleClickAbsolutePosition:
    case SH_Slider_SnapToValue:
    case SH_PrintDialog_RightAlignButtons:
    case SH_FontDialog_SelectAssociatedText:
    case SH_Menu_AllowActiveAndDisabled:
    case SH_MenuBar_AltKeyNavigation:
    case SH_ComboBox_ListMouseTracking:
    case SH_Menu_MouseTracking:
    case SH_MenuBar_MouseTracking:
    case SH_ItemView_ChangeHighlightOnFocus:
    case SH_TitleBar_NoBorder:
    case SH_Slider_StopMouseOverSlider:
    case SH_ToolBox_SelectedPageTitleBold:
    case SH_TitleBar_AutoRaise:
    case SH_ItemView_ShowDecorationSelected:
    case SH_ItemView_ArrowKeysNavigateIntoChildren:
    case SH_Slider_AbsoluteSetButtons:
    case SH_Slider_PageSetButtons:
    case SH_FormLayoutFieldGrowthPolicy:
        return 1;
    case SH_MainWindow_SpaceBelowMenuBar:
    case SH_DialogButtonBox_ButtonsHaveIcons:
    case SH_FormLayoutWrapPolicy:
        return 0;
    case SH_ComboBox_Popup:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option))
            return combo->editable ? 0 : 1;
        return 0;
    case SH_ToolButton_PopupDelay:
        return 400;
    case SH_DialogButtonLayout:
        return 2;
    case SH_FormLayoutLabelAlignment:
        return Qt::AlignRight;
    case SH_MessageBox_TextInteractionFlags:
        return Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse;
    case SH_FormLayoutFormAlignment:
        return Qt::AlignLeft | Qt::AlignTop;
    case SH_WindowFrame_Mask:
        if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData)) {
            if (option && option->type >= QStyleOption::SO_Complex) {
                mask->region = QRegion();
            } else if (option) {
                const QRect r = option->rect;
                const int L = r.left(), T = r.top(), R = r.right(), B = r.bottom();
                QRegion region(r);
                for (const QPoint p : {QPoint(L, T), QPoint(L + 1, T), QPoint(R - 1, T), QPoint(R, T),
                                       QPoint(L, T + 1), QPoint(R, T + 1), QPoint(L, B), QPoint(R, B)})
                    region -= QRect(p, QSize(1, 1));
                mask->region = region;
            }
        }
        return 1;
    default:
        return QCommonStyle::styleHint(hint, option, widget, returnData);
    }
}

int QorvaStyle::layoutSpacing(QSizePolicy::ControlType c1, QSizePolicy::ControlType c2,
                              Qt::Orientation orientation, const QStyleOption*, const QWidget*) const
{
    using P = QSizePolicy;
    if (c2 == P::ButtonBox)
        return 11;
    if (c1 == P::ButtonBox || c2 == P::ButtonBox || c1 == P::PushButton || c2 == P::PushButton)
        return orientation == Qt::Horizontal ? 10 : 9;
    const P::ControlTypes afterLabel = P::DefaultType | P::CheckBox | P::ComboBox | P::Label | P::LineEdit
                                       | P::RadioButton | P::Slider | P::SpinBox | P::ToolButton;
    if (c1 == P::Label && (afterLabel & c2))
        return 6;
    if (orientation == Qt::Vertical) {
        if ((c1 == P::CheckBox && (c2 == P::CheckBox || c2 == P::RadioButton))
            || (c1 == P::RadioButton && c2 == P::CheckBox))
            return 2;
        if (c1 == P::RadioButton && c2 == P::RadioButton)
            return 1;
    }
    if (orientation == Qt::Horizontal && (c2 == P::CheckBox || c2 == P::RadioButton))
        return 8;
    const P::ControlTypes framed = P::Frame | P::GroupBox | P::TabWidget;
    if ((framed & c1) || (framed & c2))
        return 11;
    return 6;
}

QIcon QorvaStyle::standardIcon(StandardPixmap sp, const QStyleOption* option, const QWidget* widget) const
{
    const char* name = nullptr;
    switch (sp) {
    case SP_MessageBoxInformation: name = "std/MessageBoxInformation"; break;
    case SP_MessageBoxWarning: name = "std/MessageBoxWarning"; break;
    case SP_MessageBoxCritical: name = "std/MessageBoxCritical"; break;
    case SP_MessageBoxQuestion: name = "std/MessageBoxQuestion"; break;
    case SP_FileDialogToParent: name = "std/to_parent"; break;
    case SP_FileDialogNewFolder: name = "std/new_folder"; break;
    case SP_FileDialogDetailedView: name = "std/view_detail"; break;
    case SP_FileDialogContentsView: name = "std/view_thumb"; break;
    case SP_FileDialogListView: name = "std/view_list"; break;
    case SP_ArrowBack: name = "std/arrow_back"; break;
    case SP_ArrowForward: name = "std/arrow_forward"; break;
    default: break;
    }
    if (name) {
        const QIcon icon = styleIcon(QLatin1String(name));
        if (!icon.isNull()) {
            if (auto* button = qobject_cast<QAbstractButton*>(const_cast<QWidget*>(widget)))
                button->setProperty("qorvaIcon", QLatin1String(name));
            return icon;
        }
    }
    return QCommonStyle::standardIcon(sp, option, widget);
}

QPixmap QorvaStyle::generatedIconPixmap(QIcon::Mode iconMode, const QPixmap& pixmap, const QStyleOption* option) const
{
    if (iconMode == QIcon::Disabled && option
        && option->palette.color(QPalette::Active, QPalette::WindowText)
               == option->palette.color(QPalette::Disabled, QPalette::WindowText))
        return QCommonStyle::generatedIconPixmap(QIcon::Active, pixmap, option);
    return QCommonStyle::generatedIconPixmap(iconMode, pixmap, option);
}

QSize QorvaStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                   const QWidget* widget) const
{
    if (type == CT_HeaderSection) {
        if (auto* header = qstyleoption_cast<QStyleOptionHeader*>(const_cast<QStyleOption*>(option)))
            header->icon = QIcon();
        return QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
    }
    QSize size = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
    const QString shape = shapeOf(widget);
    switch (type) {
    case CT_PushButton: {
        int w = contentsSize.width();
        const auto* push = qobject_cast<const QPushButton*>(widget);
        if (push && !push->text().isEmpty())
            w = static_cast<int>(10 * m_scale + contentsSize.width());
        const int l = shape == QLatin1String(Shape::PushLeft) ? 1 : 10;
        const int r = shape == QLatin1String(Shape::PushRight) ? 1 : 10;
        w += px(l) + px(r);
        return QSize(std::max(w, px(50)), odd(px(18)));
    }
    case CT_ToolButton: {
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        const bool ownShape = shape == QLatin1String(Shape::None) || shape == QLatin1String(Shape::ToolType)
                              || shape == QLatin1String(Shape::ToolButton) || shape == QLatin1String(Shape::AboutButton);
        if (!button || !ownShape)
            return size;
        const QIcon icon = button->icon();
        if (!icon.isNull()) {
            size = icon.actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off);
            if (size.width() < 0 || size.height() < 0)
                size = button->iconSize();
        } else if (button->text().isEmpty()) {
            size = button->iconSize();
        }
        if (const auto* tool = qobject_cast<const QToolButton*>(widget))
            if (tool->popupMode() == QToolButton::MenuButtonPopup)
                size.rwidth() += pixelMetric(PM_MenuButtonIndicator, option, widget);
        return size;
    }
    case CT_ComboBox:
        size.setHeight(odd(px(19)));
        return size;
    case CT_Splitter: {
        const int w = std::max(pixelMetric(PM_SplitterWidth, option, widget), 3);
        return QSize(w, w);
    }
    case CT_ProgressBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option)) {
            const int t = static_cast<int>(18 * m_scale + 1);
            if (bar->orientation == Qt::Horizontal)
                size.setHeight(t);
            else
                size.setWidth(t);
        }
        return size;
    case CT_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            int w = contentsSize.width();
            int h = contentsSize.height();
            const QFontMetrics fm(item->font);
            if (item->menuItemType == QStyleOptionMenuItem::Separator) {
                h = item->text.isEmpty() ? 2 : fm.lineSpacing();
            } else if (item->icon.isNull()) {
                h = fm.height() + px(6);
            } else {
                const int iconSide = pixelMetric(PM_SmallIconSize, option, widget);
                const int ih = item->icon.actualSize(QSize(iconSide, iconSide)).height();
                h = std::max(fm.height() + px(6), ih + 2 * px(2));
            }
            const bool iconColumn = shape == QLatin1String(Shape::ToolType) || shape == QLatin1String(Shape::ToolButton)
                                    || shape == QLatin1String(Shape::IconMenu);
            if (item->text.contains(QLatin1Char('\t')))
                w = static_cast<int>(12 * m_scale + w);
            if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) {
                QFont bold = item->font;
                bold.setWeight(75);
                w = w - fm.horizontalAdvance(item->text) + QFontMetrics(bold).horizontalAdvance(item->text);
            }
            if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
                w += (h - 4) / 2 + 8;
            if (iconColumn)
                w += std::max(item->maxIconWidth - px(4), pixelMetric(PM_SmallIconSize, option, widget));
            else
                w += std::max(item->maxIconWidth, px(14));
            if (!item->text.isEmpty())
                w = static_cast<int>(6 * m_scale + w);
            return QSize(w, h);
        }
        return size;
    case CT_MenuBarItem:
        if (size.width() >= 1 && size.height() >= 1)
            size += QSize(px(12), px(6));
        return size;
    case CT_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const int offset = pixelMetric(PM_SliderTickmarkOffset, option, widget);
            int t = pixelMetric(PM_SliderThickness, option, widget);
            if (slider->tickPosition & QSlider::TicksBelow)
                t += offset;
            if (slider->tickPosition & QSlider::TicksAbove)
                t += offset;
            if (slider->orientation == Qt::Horizontal)
                size.setHeight(t);
            else
                size.setWidth(t);
        }
        return size;
    case CT_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const int e = pixelMetric(PM_ScrollBarExtent, option, widget);
            const int m = pixelMetric(PM_ScrollBarSliderMin, option, widget) + 2 * e;
            return bar->orientation == Qt::Horizontal ? QSize(m, e) : QSize(e, m);
        }
        return size;
    case CT_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
            const int H = odd(px(18));
            const int t = spin->fontMetrics.horizontalAdvance(QStringLiteral("1000")) + 2;
            QStyleOptionSpinBox trial = *spin;
            trial.rect = QRect(0, 0, t + 35, H + 6);
            const QRect e1 = subControlRect(CC_SpinBox, &trial, SC_SpinBoxEditField, widget);
            trial.rect = QRect(0, 0, t + 35 - e1.width() + t, 2 * H + 6 - e1.height());
            const int e2 = subControlRect(CC_SpinBox, &trial, SC_SpinBoxEditField, widget).width();
            const int needed = 2 * t + (t + 35 - e1.width()) - e2;
            const int f = spin->frame ? pixelMetric(PM_SpinBoxFrameWidth, option, widget) : 0;
            return QSize(std::max(contentsSize.width() + 2 * f + H, needed), H);
        }
        return size;
    case CT_SizeGrip: {
        QPixmap pixmap;
        loadStylePixmap("skin/win/statusbar-resizeico.png", pixmap);
        return QSize(pixmap.width(), pixmap.height() - 5);
    }
    default:
        return size;
    }
}

} // namespace Qorva::Style
