// Control elements of the Modern looks: push-button labels, rounded tabs, menu items, menu-bar
// items, header sections, the scroll-bar pill, the combo-box label, item views, shaped frames and
// the family's tool-bar panel, shadow panel, colour button and push-button tab.
#include "gui/QorvaStyle.h"

#include "gui/StyleDrawing.h"
#include "gui/StyleOptions.h"
#include "gui/StyleScale.h"
#include "gui/styles/ModernShared_p.h"
#include "gui/styles/ShadowStyle_p.h"
#include "gui/FileOptionsDialog.h"

#include <QFrame>
#include <QPainterPath>
#include <QTabBar>
#include <QTextOption>
#include <qdrawutil.h>

#include <algorithm>

namespace Qorva::Style {

using namespace Draw;

namespace {

void drawTabShape(const ModernStyle* style, const QStyleOptionTab* tab, QPainter* p, const QWidget* w)
{
    const QColor highlight = own(style, "TabLineHighlight", tab->palette.color(QPalette::Dark));
    const QColor shadow = own(style, "TabLineShadow", tab->palette.color(QPalette::Light));
    const QColor fill = own(style, "TabShadow", tab->palette.color(QPalette::Mid));
    QColor activeColour = own(style, "ActiveTabHeaderColor", tab->palette.color(QPalette::Dark));
    if (w && w->property("ActiveTabColor").isValid())
        activeColour = w->property("ActiveTabColor").value<QColor>();
    PainterStateGuard guard(p, false);
    p->setClipRect(tab->rect);
    const bool selected = tab->state & QStyle::State_Selected;
    const int k = tab->position == QStyleOptionTab::End ? 0 : 1;
    int x1 = tab->rect.left(), y1 = tab->rect.top(), x2 = tab->rect.right(), y2 = tab->rect.bottom();
    enum { North, South, West, East } side = North;
    switch (tab->shape) {
    case QTabBar::RoundedSouth:
    case QTabBar::TriangularSouth:
        side = South;
        y1 += 1;
        x2 += k;
        break;
    case QTabBar::RoundedWest:
    case QTabBar::TriangularWest:
        side = West;
        x2 -= 1;
        y2 += k;
        break;
    case QTabBar::RoundedEast:
    case QTabBar::TriangularEast:
        side = East;
        y2 += k;
        x1 += 1;
        break;
    default:
        x2 += k;
        y2 -= 1;
        break;
    }
    p->setPen(selected ? highlight : shadow);
    p->setBrush(selected ? activeColour : fill);
    {
        Antialiased aa(p);
        const double X = x1 + 0.5, Y = y1 + 0.5, W = x2 - x1, H = y2 - y1;
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(QRectF(X, Y, W, H), style->scaled(4), style->scaled(4));
        switch (side) {
        case North: path.addRect(QRectF(X, Y + H / 2, W, H / 2)); break;
        case South: path.addRect(QRectF(X, Y, W, H / 2)); break;
        case West: path.addRect(QRectF(X + W / 2, Y, W / 2, H)); break;
        case East: path.addRect(QRectF(X, Y, W / 2, H)); break;
        }
        p->drawPath(path.simplified());
    }
    QPen line(selected ? activeColour : highlight, 0);
    p->setPen(line);
    const int e = selected ? 1 : 0;
    switch (side) {
    case North: p->drawLine(x1 + e, y2, x2 - e, y2); break;
    case South: p->drawLine(x1 + e, y1, x2 - e, y1); break;
    case West: p->drawLine(x2, y1 + e, x2, y2 - e); break;
    case East: p->drawLine(x1, y1 + e, x1, y2 - e); break;
    }
}

void drawTabLabel(const ModernStyle* style, const QStyleOptionTab* tab, QPainter* p, const QWidget* w)
{
    QStyleOptionTab copy = *tab;
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!style->styleHint(QStyle::SH_UnderlineShortcut, tab, w))
        flags |= Qt::TextHideMnemonic;
    const bool vertical = tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::RoundedEast
                          || tab->shape == QTabBar::TriangularWest || tab->shape == QTabBar::TriangularEast;
    PainterStateGuard save(p, vertical);
    if (vertical) {
        const QRect& r = tab->rect;
        const bool east = tab->shape == QTabBar::RoundedEast || tab->shape == QTabBar::TriangularEast;
        if (east) {
            p->translate(r.x() + r.width(), r.y());
            p->rotate(90);
        } else {
            p->translate(r.x(), r.y() + r.height());
            p->rotate(-90);
        }
    }
    if (w && flag(w->parentWidget(), "rawDialogTabs"))
        copy.iconSize = QSize(static_cast<int>(style->scaled(32)), static_cast<int>(style->scaled(24)));
    QRect text, icon;
    style->tabLayout(&copy, w, &text, &icon);
    const bool selected = tab->state & QStyle::State_Selected;
    if (!copy.icon.isNull()) {
        const QPixmap pixmap = copy.icon.pixmap(copy.iconSize, (tab->state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled,
                                                selected ? QIcon::On : QIcon::Off);
        p->drawPixmap(icon.topLeft(), pixmap);
    }
    text.setTop(text.top() - 3);
    style->drawItemText(p, text, flags, copy.palette, tab->state & QStyle::State_Enabled, copy.text,
                        selected ? QPalette::HighlightedText : QPalette::WindowText);
}

void drawMenuBarItem(const ModernStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w)
{
    const QRect& r = opt->rect;
    const bool lit = (opt->state & QStyle::State_Selected) && (opt->state & QStyle::State_Enabled);
    if (!lit) {
        p->fillRect(r, opt->palette.brush(QPalette::Window));
    } else {
        PainterStateGuard guard(p, false);
        p->setPen(opt->palette.color(QPalette::Highlight));
        p->setBrush(opt->palette.brush(QPalette::Highlight));
        p->setRenderHint(QPainter::Antialiasing, true);
        p->drawRoundedRect(corners(r.left(), r.top(), r.right() - 1, r.bottom() - 1), style->scaled(4), style->scaled(4));
        p->setRenderHint(QPainter::Antialiasing, false);
    }
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opt)) {
        const bool bright = lit || (opt->state & (QStyle::State_MouseOver | QStyle::State_On | QStyle::State_Sunken));
        p->setPen(bright ? own(style, "TabSelectedTextColor") : opt->palette.color(QPalette::Text));
        const int m = static_cast<int>(style->scaled(5));
        style->drawItemText(p, corners(r.left() + m, r.top(), r.right() - m, r.bottom()), Qt::AlignLeft | Qt::AlignVCenter,
                            item->palette, opt->state & QStyle::State_Enabled, item->text, QPalette::NoRole);
    }
    Q_UNUSED(w);
}

void drawHeaderSection(const ModernStyle* style, const QStyleOptionHeader* header, QPainter* p, const QWidget* w)
{
    PainterStateGuard guard(p, false);
    const QColor border = own(style, "WindowBorder");
    const QColor base = own(style, "WindowBase");
    const QRect& o = header->rect;
    const bool horizontal = header->orientation == Qt::Horizontal;
    const int k = (horizontal && header->position != QStyleOptionHeader::OnlyOneSection) ? 1 : 0;
    const int v = horizontal ? 0 : 1;
    const QRect r = corners(o.left() - k, o.top() - v, o.right() - 1, o.bottom() - 1);
    p->setBrush(base);
    if (!(w && flag(w->parentWidget(), "noDownBorder"))) {
        p->setPen(border);
        p->drawRect(r);
        p->drawRect(corners(o.left() - k + 1, o.top() - v + 1, o.right() - 2, o.bottom() - 2));
    } else {
        p->setPen(base);
        p->drawRect(r);
        p->setPen(border);
        p->drawLine(r.left(), o.bottom(), r.right(), o.bottom());
        p->drawLine(o.right(), o.top(), o.right(), o.bottom());
    }
}

void drawModernScrollPill(const ModernStyle* style, const QStyleOptionSlider* bar, QPainter* p, const QWidget* w)
{
    const QRect& o = bar->rect;
    QRect r;
    if (bar->orientation == Qt::Horizontal) {
        r = corners(o.left() + 2, o.top() + 1, o.right() - 2, flag(w, "noDownBorder") ? o.bottom() : o.bottom() - 1);
    } else {
        r = corners(o.left() + 1, o.top() + 2, o.right() - 1, o.bottom() - 2);
        if (flag(w, "noScrollLeftBorder"))
            r.setLeft(r.left() - 1);
        if (flag(w, "noScrollRightBorder"))
            r.setRight(r.right() + 1);
    }
    drawScrollPill(style, bar, p, QRectF(r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height() - 1));
}

void drawColorButton(const ModernStyle* style, const ColorButtonStyleOption* o, QPainter* p, const QWidget* w)
{
    const QRectF R(o->swatchRect);
    const double S = scale();
    const double t = qRound(S);
    const bool disabled = w && w->testAttribute(Qt::WA_Disabled);
    const QPalette& pal = w ? w->palette() : o->palette;
    p->setRenderHint(QPainter::Antialiasing, true);
    QBrush swatch;
    if (disabled)
        swatch = pal.brush(QPalette::Window);
    else if (o->alpha != 0)
        swatch = QBrush(o->color);
    if (o->modernLook) {
        if (!disabled && o->alpha == 0)
            swatch = QBrush(style->emptyPattern(0));
        p->setBrush(swatch);
        p->setPen(solidPen(pal.color(QPalette::Active, QPalette::Mid), t));
        const double in = 1.5 * t;
        p->drawRoundedRect(R.adjusted(in, in, -in, -in), 4 * S, 4 * S);
        p->setBrush(Qt::NoBrush);
        const bool focus = o->state & QStyle::State_HasFocus;
        const double width = focus ? 2 : t;
        p->setPen(solidPen(focus ? own(style, "OnKeyBoardFocusColor") : own(style, "SpinBoxFrameColor"), width));
        const double half = width / 2;
        p->drawRoundedRect(R.adjusted(half, half, -half, -half), width + 4 * S, width + 4 * S);
    } else {
        p->setBrush(Qt::NoBrush);
        p->setPen(solidPen(disabled ? QColor(Qt::gray) : QColor(Qt::black), t));
        const QRectF outer = R.adjusted(t / 2, t / 2, -t / 2, -t / 2);
        p->drawRoundedRect(outer, 4 * S, 4 * S);
        if (!disabled && o->alpha == 0)
            swatch = QBrush(Qt::gray, Qt::DiagCrossPattern);
        p->setBrush(swatch);
        p->drawRoundedRect(outer.adjusted(2, 2, -2, -2), 4 * S, 4 * S);
    }
    if (o->animatedFrame) {
        const double in = 2 * t + 0.5;
        const QRectF r2 = R.adjusted(in, in, -in, -in);
        const double radius = 4 * S - (t / 2 + 0.5);
        p->setBrush(Qt::NoBrush);
        p->setPen(solidPen(Qt::white, 1));
        p->drawRoundedRect(r2, radius, radius);
        QPen dashed = o->framePen;
        dashed.setDashOffset(o->dashOffset);
        p->setPen(dashed);
        p->drawRoundedRect(r2, radius, radius);
    }
}

void drawPushButtonTab(const ModernStyle* style, const PushButtonTabStyleOption* o, QPainter* p, const QWidget* w)
{
    const QPalette& pal = w ? w->palette() : o->palette;
    p->fillRect(o->rect, pal.color(QPalette::Window));
    const QColor c = own(style, "TabLineHighlight", pal.color(QPalette::Dark));
    Antialiased aa(p);
    const double S = scale();
    const double t = qRound(S), a = t / 2, b = 1.5 * t, e = 5 * S;
    const double W = o->rect.width(), H = o->rect.height();
    QPen pen(QBrush(c), t, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    if (o->checked || o->dashed) {
        if (!o->checked)
            pen.setStyle(Qt::DashLine);
        p->setPen(pen);
        QPainterPath path(QPointF(a, H - a));
        path.lineTo(b, H - a);
        path.lineTo(b, a + e);
        path.arcTo(QRectF(b, a, 2 * e, 2 * e), 180, -90);
        path.lineTo(W - b - e, a);
        path.arcTo(QRectF(W - b - 2 * e, a, 2 * e, 2 * e), 90, -90);
        path.lineTo(W - b, H - a);
        path.lineTo(W - a, H - a);
        p->setBrush(Qt::NoBrush);
        p->drawPath(path);
    }
    if (!o->checked) {
        pen.setStyle(Qt::SolidLine);
        p->setPen(pen);
        p->drawLine(QPointF(a, H - a), QPointF(W - a, H - a));
    }
    QFont font = o->font;
    font.setWeight(o->checked ? 75 : 50);
    p->setFont(font);
    QApplication::style()->drawItemText(p, o->rect, Qt::AlignCenter, pal, o->enabled, o->text, QPalette::ButtonText);
}

} // namespace

void ModernStyle::drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const
{
    const bool fakeEnabled = opt && w && !(opt->state & State_Enabled);
    OptionStateGuard fakeDisabled(opt, w);
    const bool changed = fakeEnabled && (opt->state & State_Enabled);
    switch (unsigned(ce)) {
    case CE_PushButtonLabel:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(opt))
            drawPushLabel(this, button, p, w, true);
        return;
    case CE_TabBarTab:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(opt); tab && tab->version >= 3) {
            if (!(tab->state & State_Selected)) {
                drawControl(CE_TabBarTabShape, tab, p, w);
                drawControl(CE_TabBarTabLabel, tab, p, w);
                return;
            }
            const QFont before = p->font();
            QFont bold = before;
            bold.setWeight(75);
            p->setFont(bold);
            QStyleOptionTab copy = *tab;
            if (const auto* bar = qobject_cast<const QTabBar*>(w)) {
                const int width = subElementRect(SE_TabBarTabText, tab, w).width();
                copy.text = QFontMetrics(bold).elidedText(bar->tabText(bar->currentIndex()), bar->elideMode(), width,
                                                         Qt::TextShowMnemonic);
            }
            drawControl(CE_TabBarTabShape, &copy, p, w);
            drawControl(CE_TabBarTabLabel, &copy, p, w);
            p->setFont(before);
        }
        return;
    case CE_TabBarTabShape:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(opt); tab && tab->version >= 3)
            drawTabShape(this, tab, p, w);
        return;
    case CE_TabBarTabLabel:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(opt); tab && tab->version >= 3)
            drawTabLabel(this, tab, p, w);
        return;
    case CE_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opt))
            drawMenuItemShared(this, item, p, w, ModernMenu::Modern);
        return;
    case CE_MenuBarItem:
        if (opt)
            drawMenuBarItem(this, opt, p, w);
        return;
    case CE_HeaderSection:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(opt))
            drawHeaderSection(this, header, p, w);
        return;
    case CE_HeaderLabel:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(opt)) {
            PainterStateGuard guard(p, false);
            const bool left = w && flag(w->parentWidget(), "noDownBorder");
            p->drawText(QRectF(header->rect), header->text, QTextOption(left ? Qt::AlignLeft : Qt::AlignCenter));
        }
        return;
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
        return;
    case CE_ScrollBarSlider:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(opt))
            drawModernScrollPill(this, bar, p, w);
        return;
    case CE_ComboBoxLabel:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(opt))
            drawComboLabelShared(this, combo, p, w);
        return;
    case CE_ItemViewItem:
        drawItemViewItem(this, opt, p, w, changed);
        return;
    case CE_ShapedFrame:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(opt); frame && frame->version >= 3)
            drawShapedFrame(this, frame, p, w, true);
        return;
    case CE_ToolBarPanel:
        if (opt && opt->version >= 1) {
            PainterStateGuard guard(p, false);
            QRect r = w ? w->rect() : opt->rect;
            r.setBottom(r.bottom() - static_cast<int>(5 * scale()));
            const QColor c = opt->palette.color(QPalette::Active, QPalette::Window);
            p->setPen(c);
            p->setBrush(c);
            p->setRenderHint(QPainter::Antialiasing, true);
            QPainterPath path;
            path.addRoundedRect(QRectF(r), 4, 4);
            p->fillPath(path, c);
            p->drawPath(path);
            p->setRenderHint(QPainter::Antialiasing, false);
            drawToolBarHandleOf(this, opt, p, w);
        }
        return;
    case CE_ShadowPanel:
        if (opt && w) {
            PainterStateGuard guard(p, false);
            const int W = w->width(), H = w->height();
            Qorva::GUI::PaintSoftShadow(p, corners(0, 0, W - 5, H - 5), 4, 6, 0.3);
            p->setPen(app("WindowBorder"));
            p->setBrush(app("ViewportBackground"));
            p->setRenderHint(QPainter::Antialiasing, true);
            p->drawRoundedRect(QRectF(0.5, 0.5, W - 5, H - 5), 6, 6);
            p->setRenderHint(QPainter::Antialiasing, false);
        }
        return;
    case CE_ColorButton:
        if (opt && opt->type == QStyleOption::SO_ToolButton)
            drawColorButton(this, static_cast<const ColorButtonStyleOption*>(opt), p, w);
        return;
    case CE_PushButtonTab:
        if (opt && opt->type == QStyleOption::SO_ToolButton)
            drawPushButtonTab(this, static_cast<const PushButtonTabStyleOption*>(opt), p, w);
        return;
    default:
        break;
    }
    QorvaStyle::drawControl(ce, opt, p, w);
}

} // namespace Qorva::Style
