// Menu items, combo-box labels and tool-bar handles of the Modern and Shadow looks.
#include "gui/styles/ModernShared_p.h"

#include "gui/StyleDrawing.h"
#include "gui/StyleOptions.h"
#include "gui/styles/ShadowStyle_p.h"

#include <algorithm>

namespace Qorva::Style {

using namespace Draw;

void drawMenuItemShared(const ModernStyle* style, const QStyleOptionMenuItem* item, QPainter* p, const QWidget* w,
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
        p->setPen(own(style, "MenuAndComboboxSplittersColor"));
        const int y = (r.top() + r.bottom()) / 2;
        if (dir == Qt::RightToLeft)
            p->drawLine(r.left() + m, y, r.right() - t - m + 2, y);
        else
            p->drawLine(r.left() + m + t, y, r.right() - m + 2, y);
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
        } else if (checked && (shapeMatch || look == ModernMenu::Modern)) {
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
                QStyle::visualRect(dir, r, corners(text.right() + 4, text.top(), r.right(), text.bottom()));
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

void drawComboLabelShared(const ModernStyle* style, const QStyleOptionComboBox* combo, QPainter* p, const QWidget* w)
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

} // namespace Qorva::Style
