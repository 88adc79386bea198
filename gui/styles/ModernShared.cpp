// Menu items, combo-box labels and tool-bar handles of the Modern and Shadow looks.
#include "gui/styles/ModernShared_p.h"

#include "gui/StyleDrawing.h"
#include "gui/StyleOptions.h"
#include "gui/styles/ShadowStyle_p.h"

#include <QFrame>
#include <qdrawutil.h>

#include <algorithm>

namespace Qorva::Style {

using namespace Draw;

void drawMenuItemShared(const QorvaStyle* style, const QStyleOptionMenuItem* item, QPainter* p, const QWidget* w,
                        ModernMenu look)
{
    PainterStateGuard guard(p, false);
    const QRect& r = item->rect;
    const bool enabled = item->state & QStyle::State_Enabled;
    const bool selected = item->state & QStyle::State_Selected;
    const Qt::LayoutDirection dir = item->direction;
    const auto s = [style](double v) { return static_cast<int>(style->scaled(v)); };
    const QColor window = item->palette.color(QPalette::Window).lighter(103);

    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        p->fillRect(r, window);
        const int m = s(5);
        int t = 0;
        if (!item->text.isEmpty()) {
            p->setFont(item->font);
            style->drawItemText(p, corners(r.left() + m, r.top(), r.right() - m, r.bottom()),
                                Qt::AlignLeft | Qt::AlignVCenter, item->palette, enabled, item->text, QPalette::Text);
            t = m + item->fontMetrics.horizontalAdvance(item->text);
        }
        const int y = (r.top() + r.bottom()) / 2;
        // The classic line is a grey mix and stops m short of the right edge.
        const int reach = look == ModernMenu::Classic ? 0 : 2;
        if (look == ModernMenu::Classic)
            p->setPen(mixColor(item->palette.color(QPalette::Disabled, QPalette::Window),
                               item->palette.color(QPalette::Disabled, QPalette::WindowText), 50));
        else
            p->setPen(own(style, "MenuAndComboboxSplittersColor"));
        if (dir == Qt::RightToLeft)
            p->drawLine(r.left() + m, y, r.right() - t - m + reach, y);
        else
            p->drawLine(r.left() + m + t, y, r.right() - m + reach, y);
        return;
    }

    const QString shape = shapeOf(w);
    const bool shapeMatch = shape == QLatin1String("ToolType") || shape == QLatin1String("ToolButton")
                            || shape == QLatin1String("IconMenu");
    p->fillRect(r, (selected && enabled) ? own(style, "MenuItemHighlight", item->palette.color(QPalette::Dark)) : window);
    const int small = style->pixelMetric(QStyle::PM_SmallIconSize, item, w);
    const int cell = std::max(item->maxIconWidth - s(4), small);
    const bool checked = item->checked;
    if (item->checkType != QStyleOptionMenuItem::NotCheckable) {
        if (item->icon.isNull()) {
            const int side = s(12) + 1;
            const QRect box(static_cast<int>(r.left() + style->scaled(2)),
                            static_cast<int>((r.top() + r.bottom()) / 2 - style->scaled(6)), side, side);
            QStyleOptionMenuItem copy = *item;
            copy.rect = QStyle::visualRect(dir, r, box);
            if (selected && enabled)
                copy.state |= QStyle::State_MouseOver;
            style->drawPrimitive(QStyle::PE_IndicatorMenuCheckMark, &copy, p, w);
        } else if (checked && (shapeMatch || look != ModernMenu::Shadow)) {
            // The Shadow looks mark a checked icon only in the icon menus.
            PainterStateGuard cellGuard(p, false);
            const int side = shapeMatch ? cell : item->maxIconWidth;
            const QRect square = QStyle::visualRect(dir, r, QRect(r.left(), r.top() + (r.height() - side) / 2, side, side))
                                     .intersected(r);
            p->setClipRect(r);
            const QColor highlight = own(style, "ToolButtonHighlight", item->palette.color(QPalette::Dark));
            const QColor base = item->palette.color(QPalette::Window);
            QColor fill = mixColor(base, highlight, 85);
            fill.setAlphaF(selected ? 0.5 : 1.0);
            p->setPen(mixColor(base, highlight, 40));
            p->setBrush(fill);
            const int d = s(1);
            p->drawRect(square.adjusted(d, d, -d, -d));
        }
    }
    const int c = shapeMatch ? cell : std::max(item->maxIconWidth, s(14));
    const QRect column = QStyle::visualRect(dir, r, corners(r.left(), r.top(), r.left() + c - 1, r.bottom()));
    if (!item->icon.isNull()) {
        const QIcon::Mode mode = !enabled ? QIcon::Disabled : selected ? QIcon::Active : QIcon::Normal;
        const QIcon::State state =
            (item->checkType != QStyleOptionMenuItem::NotCheckable && checked) ? QIcon::On : QIcon::Off;
        const QPixmap pixmap = item->icon.pixmap(QSize(small, small), mode, state);
        const QSize size = pixmap.size() / pixmap.devicePixelRatio();
        QRect place(QPoint(0, 0), size);
        place.moveCenter(column.center());
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::NoBrush);
        p->drawPixmap(place, pixmap);
    }
    p->setPen(item->palette.color((selected && enabled) ? QPalette::HighlightedText : QPalette::ButtonText));
    const int left = r.left() + s(3) + c;
    if (!item->text.isEmpty()) {
        PainterStateGuard save(p, true);
        const QRect text = corners(left, r.top() + s(2), r.right() - item->tabWidth - s(15) + 1, r.bottom() - s(2));
        const QRect visual = QStyle::visualRect(dir, r, text);
        int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip | Qt::TextShowMnemonic;
        if (!style->styleHint(QStyle::SH_UnderlineShortcut, item, w))
            flags |= Qt::TextHideMnemonic;
        QFont font = item->font;
        if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
            font.setWeight(75);
        // The Modern look draws the shortcut in the painter's font, the Shadow looks in the item's.
        if (look == ModernMenu::Shadow)
            p->setFont(font);
        const int tab = item->text.indexOf(QLatin1Char('\t'));
        if (tab >= 0) {
            const QRect shortcut =
                QStyle::visualRect(dir, r, corners(text.right() + (look == ModernMenu::Classic ? 0 : 4), text.top(),
                                                   r.right(), text.bottom()));
            p->drawText(shortcut, flags, item->text.mid(tab + 1));
        }
        p->setFont(font);
        p->drawText(visual, flags, tab >= 0 ? item->text.left(tab) : item->text);
    }
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        const int h = r.height();
        const int k = h - 4;
        const int top = r.top() + h / 2 - k / 4;
        QStyleOptionMenuItem copy = *item;
        copy.rect = QStyle::visualRect(dir, r, corners(r.right() - k / 2 - 3, top, r.right() - 4, top + k / 2 - 1));
        style->drawPrimitive(dir == Qt::RightToLeft ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowRight,
                             &copy, p, w);
    }
}

void drawComboLabelShared(const QorvaStyle* style, const QStyleOptionComboBox* combo, QPainter* p, const QWidget* w)
{
    const QStyle* proxy = style->proxy();
    QRect edit = proxy->subControlRect(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxEditField, w);
    p->setClipRect(edit);
    const bool enabled = combo->state & QStyle::State_Enabled;
    if (!combo->currentIcon.isNull()) {
        const QPixmap pixmap =
            combo->currentIcon.pixmap(combo->iconSize, enabled ? QIcon::Normal : QIcon::Disabled);
        const QRect iconRect = QStyle::alignedRect(combo->direction, Qt::AlignLeft | Qt::AlignVCenter,
                                                   QSize(combo->iconSize.width() + 4, edit.height()), edit);
        if (combo->editable)
            p->fillRect(iconRect, combo->palette.brush(QPalette::Window));
        proxy->drawItemPixmap(p, iconRect, Qt::AlignCenter, pixmap);
        const QRect former = edit;
        const int shift = combo->iconSize.width() + 4;
        edit.translate(combo->direction == Qt::RightToLeft ? -shift : shift, 0);
        edit = edit.intersected(former);
    }
    if (combo->editable || edit.width() <= 8)
        return;
    if (!combo->currentText.isEmpty()) {
        if (enabled && (combo->state & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On)))
            p->setPen(own(style, "TabSelectedTextColor"));
        const bool leftText = flag(w, "leftTextAlign");
        const QRect text = edit.translated(leftText ? 5 : 1, 0);
        const QFontMetrics fm = w ? w->fontMetrics() : combo->fontMetrics;
        const QString elided = fm.elidedText(combo->currentText, Qt::ElideRight, text.width());
        const Qt::Alignment align = leftText ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter;
        proxy->drawItemText(p, text, int(QStyle::visualAlignment(combo->direction, align)), combo->palette, enabled,
                            elided, QPalette::NoRole);
        return;
    }
    const QString placeholder = w ? w->property("PlaceholderText").toString() : QString();
    if (placeholder.isEmpty())
        return;
    p->setPen(combo->palette.color(QPalette::Disabled, QPalette::WindowText));
    proxy->drawItemText(p, edit.translated(1, 0), int(QStyle::visualAlignment(combo->direction, Qt::AlignCenter)),
                        combo->palette, true, placeholder, QPalette::NoRole);
}

void drawScrollPill(const QorvaStyle* style, const QStyleOptionSlider* bar, QPainter* p, const QRectF& pill)
{
    PainterStateGuard guard(p, false);
    const QStyle::State st = bar->state;
    p->setPen(own(style, "SliderFrame", bar->palette.color(QPalette::Active, QPalette::Mid)));
    QColor fill = own(style, "ScrollSliderColor");
    if (st & QStyle::State_MouseOver)
        fill = fill.lighter((st & (QStyle::State_Sunken | QStyle::State_On)) ? 120 : 110);
    p->setBrush(fill);
    Antialiased aa(p);
    const double radius = std::min(pill.width(), pill.height()) / 2;
    p->drawRoundedRect(pill, radius, radius);
}

void drawToolBarHandleOf(const QStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w)
{
    // The panel option keeps its handle flag in the low byte of its second own field.
    if (opt->type != ToolBarPanelStyleOption::Type)
        return;
    if (!(static_cast<const ToolBarPanelStyleOption*>(opt)->handle & 0xff))
        return;
    QStyleOption handle = *opt;
    const QRect rect = style->subElementRect(QStyle::SE_ToolBarHandle, opt, w);
    if (rect.isValid())
        handle.rect = rect;
    style->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &handle, p, w);
}

void drawPushLabel(const QorvaStyle* style, const QStyleOptionButton* button, QPainter* p, const QWidget* w, bool modern)
{
    QRect tr = button->rect;
    tr.setTop(tr.top() - 1);
    const QStyle::State st = button->state;
    int flags = Qt::AlignVCenter | Qt::TextShowMnemonic;
    if (!modern || shapeOf(w) == QLatin1String("PushWrapText"))
        flags |= Qt::TextWordWrap;
    if (!style->styleHint(QStyle::SH_UnderlineShortcut, button, w))
        flags |= Qt::TextHideMnemonic;
    const bool shifted = st & (QStyle::State_On | QStyle::State_Sunken);
    const int dx = style->pixelMetric(QStyle::PM_ButtonShiftHorizontal, button, w);
    const int dy = style->pixelMetric(QStyle::PM_ButtonShiftVertical, button, w);
    if (button->icon.isNull()) {
        flags |= Qt::AlignHCenter;
    } else {
        const QIcon::Mode mode = !(st & QStyle::State_Enabled)     ? QIcon::Disabled
                                 : (st & QStyle::State_HasFocus) ? QIcon::Active
                                                                 : QIcon::Normal;
        const QIcon::State state = (st & QStyle::State_On) ? QIcon::On : QIcon::Off;
        const QPixmap pixmap = button->icon.pixmap(w ? w->window()->windowHandle() : nullptr, button->iconSize, mode, state);
        const int pw = qRound(pixmap.width() / pixmap.devicePixelRatio());
        const int ph = qRound(pixmap.height() / pixmap.devicePixelRatio());
        int labelWidth = pw;
        if (!button->text.isEmpty())
            labelWidth += button->fontMetrics.boundingRect(button->rect, flags, button->text).width() + 4;
        QRect icon(tr.x() + (tr.width() - labelWidth) / 2, tr.y() + (tr.height() - ph) / 2, pw, ph);
        icon = QStyle::visualRect(button->direction, button->rect, icon);
        if (button->direction == Qt::RightToLeft) {
            tr.setRight(icon.left() - 4);
            flags |= Qt::AlignRight;
        } else {
            tr.setLeft(icon.right() + (modern ? 5 : 4));
            flags |= Qt::AlignLeft;
        }
        if (shifted)
            icon.translate(dx, dy);
        p->drawPixmap(icon, pixmap);
    }
    if (shifted)
        tr.translate(dx, dy);
    if (button->features & QStyleOptionButton::HasMenu) {
        const int m = style->pixelMetric(QStyle::PM_MenuButtonIndicator, button, w);
        if (button->direction == Qt::RightToLeft)
            tr.setLeft(tr.left() + m);
        else
            tr.setRight(tr.right() - m);
    }
    // The Modern looks light the label of a hovered, pressed or checked button.
    const bool bright = modern && (st & QStyle::State_Enabled)
                        && (st & (QStyle::State_MouseOver | QStyle::State_On | QStyle::State_Sunken));
    style->drawItemText(p, tr, flags, button->palette, st & QStyle::State_Enabled, button->text,
                        bright ? QPalette::HighlightedText : QPalette::ButtonText);
}

void drawItemViewItem(const QorvaStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w, bool changed)
{
    const QWidget* passOn = changed ? nullptr : w;
    const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(opt);
    if (!item || item->version < 4 || item->icon.isNull()) {
        style->QCommonStyle::drawControl(QStyle::CE_ItemViewItem, opt, p, passOn);
        return;
    }
    QStyleOptionViewItem copy = *item;
    QIcon icon = item->icon;
    for (const QSize& size : item->icon.availableSizes(QIcon::Normal, QIcon::Off))
        icon.addPixmap(item->icon.pixmap(size, QIcon::Normal, QIcon::Off), QIcon::Selected, QIcon::Off);
    copy.icon = icon;
    style->QCommonStyle::drawControl(QStyle::CE_ItemViewItem, &copy, p, passOn);
}

void drawShapedFrame(const QorvaStyle* style, const QStyleOptionFrame* frame, QPainter* p, const QWidget* w, bool modern)
{
    const QStyle::State st = frame->state;
    const int shadow = (st & QStyle::State_Sunken) ? QFrame::Sunken : (st & QStyle::State_Raised) ? QFrame::Raised : QFrame::Plain;
    const bool sunken = shadow == QFrame::Sunken;
    const QColor plain = frame->palette.color(QPalette::Active, QPalette::Midlight);
    int lw = frame->lineWidth, mlw = frame->midLineWidth;
    if (!flag(w, "IgnoreScale")) {
        lw = qRound(lw * style->scaleFactor());
        mlw = qRound(mlw * style->scaleFactor());
    }
    const QRect& r = frame->rect;
    const QString shape = shapeOf(w);
    switch (frame->frameShape) {
    case QFrame::Box:
        if (shadow == QFrame::Plain)
            qDrawPlainRect(p, r, plain, lw);
        else
            qDrawShadeRect(p, r, frame->palette, sunken, lw, mlw);
        return;
    case QFrame::Panel:
        if (modern && (shape == QLatin1String("RoundedBox") || shape == QLatin1String("RoundedFill")
                       || shape == QLatin1String("RoundedFillBack"))) {
            const bool fill = shape == QLatin1String("RoundedFill");
            const QBrush brush = frame->palette.brush(fill ? QPalette::Midlight : QPalette::Window);
            qDrawStylePanel(p, r, frame->palette, shadow, lw, qRound(6 * style->scaleFactor()),
                            shape == QLatin1String("RoundedBox") ? nullptr : &brush);
        } else if (shadow == QFrame::Plain) {
            qDrawPlainRect(p, r, plain, lw);
        } else {
            qDrawShadePanel(p, r, frame->palette, sunken, lw);
        }
        return;
    case QFrame::WinPanel:
        if (shadow == QFrame::Plain)
            qDrawPlainRect(p, r, plain, lw);
        else
            qDrawWinPanel(p, r, frame->palette, sunken);
        return;
    case QFrame::StyledPanel:
        (w ? w->style() : (modern ? static_cast<const QStyle*>(style) : style->proxy()))->drawPrimitive(QStyle::PE_Frame, frame, p, w);
        return;
    case QFrame::HLine:
    case QFrame::VLine: {
        const bool horizontal = frame->frameShape == QFrame::HLine;
        if (modern && flag(w, "Crutch")) {
            p->setPen(solidPen(plain, frame->lineWidth));
            if (horizontal)
                p->drawLine(r.left(), r.top() + 1, r.right() + 1, r.top() + 1);
            else
                p->drawLine(r.left() + 1, r.top(), r.left() + 1, r.bottom() + 1);
            return;
        }
        const QPoint a = horizontal ? QPoint(r.left(), r.top() + r.height() / 2) : QPoint(r.left() + r.width() / 2, r.top());
        const QPoint b = horizontal ? QPoint(r.right() + 1, a.y()) : QPoint(a.x(), r.bottom() + 1);
        if (shadow != QFrame::Plain) {
            qDrawShadeLine(p, a, b, frame->palette, sunken, lw, mlw);
        } else if (!(modern && flag(w, "needToHide"))) {
            const QPen before = p->pen();
            p->setPen(solidPen(plain, lw));
            p->drawLine(a, b);
            p->setPen(before);
        }
        return;
    }
    default:
        return;
    }
}

} // namespace Qorva::Style
