// Control elements of the Shadow looks: tabs on a header strip, menu items, the scroll-bar pill,
// the combo-box label, the tool-bar panel, the shadowed popup panel and the Before/After tabs.
#include "gui/QorvaStyle.h"

#include "gui/StyleDrawing.h"
#include "gui/StyleOptions.h"
#include "gui/StyleScale.h"
#include "gui/styles/ModernShared_p.h"
#include "gui/styles/ShadowStyle_p.h"
#include "gui/FileOptionsDialog.h"

#include <QComboBox>
#include <QPainterPath>
#include <QTabBar>

#include <algorithm>

namespace Qorva::Style {

using namespace Draw;

namespace {

bool isFirstTab(const QStyleOptionTab* tab)
{
    return tab->position == QStyleOptionTab::Beginning || tab->position == QStyleOptionTab::OnlyOneTab;
}

void drawTabShape(const ModernDarkShadow* style, const QStyleOptionTab* tab, QPainter* p, const QWidget* w)
{
    const auto* bar = qobject_cast<const QTabBar*>(w);
    const QWidget* parent = w ? w->parentWidget() : nullptr;
    const bool prefTab = flag(parent, "PrefTab");
    const bool allTabs = flag(parent, "AllTabs");
    const bool tabDoc = flag(parent, "TabDoc");
    const bool ownBar = w && w->inherits("Qorva::GUI::TabBar");
    const bool inDock = ownBar && isInFloatingDock(w);
    const bool first = isFirstTab(tab);
    const bool selected = tab->state & QStyle::State_Selected;
    const QColor line = tab->palette.color(QPalette::Active, QPalette::Midlight);
    const QColor header = own(style, "ActiveTabHeaderColor");
    QColor selectedFill;
    if (w && w->property("ActiveTabColor").isValid())
        selectedFill = w->property("ActiveTabColor").value<QColor>();
    else
        selectedFill = own(style, "TabRealBackgroundColor");
    const int count = bar ? bar->count() : 0;
    const int current = bar ? bar->currentIndex() : -1;

    PainterStateGuard guard(p, false);
    p->setClipRect(tab->rect);

    double P = 0, b = 0;
    if (ownBar && !tabDoc && !inDock) {
        P = 0.7;
        b = first ? 1 : 0;
    } else if (tabDoc || inDock) {
        P = 1;
        b = first ? 1 : 0;
    }
    const QRect& o = tab->rect;
    QRectF T(o.x(), o.y(), o.width(), o.height());
    switch (tab->shape) {
    case QTabBar::RoundedNorth:
    case QTabBar::TriangularNorth:
        T = QRectF(T.x() - b, T.y() - P, T.width() + b, T.height() + P - 1);
        break;
    case QTabBar::RoundedSouth:
    case QTabBar::TriangularSouth:
        T = QRectF(T.x() - b, T.y() + 1, T.width() + b, T.height() + P - 1);
        break;
    case QTabBar::RoundedWest:
    case QTabBar::TriangularWest:
        T = QRectF(T.x() - P, T.y() - b, T.width() + P - 1, T.height() + b);
        break;
    default:
        T = QRectF(T.x() + 1, T.y() - b, T.width() + P - 1, T.height() + b);
        break;
    }
    const double r = style->scaled(6);

    if (count > 1) {
        const QRectF H(T.x(), T.y(), T.width(), T.height() - 1);
        const double x = H.x(), y = H.y(), wd = H.width(), ht = H.height();
        QPainterPath strip;
        QLineF L(x, y + 0.5, x + wd, y + 0.5);
        if (first && (allTabs || prefTab)) {
            strip.moveTo(x, y + ht);
            strip.lineTo(x, y + r);
            strip.arcTo(QRectF(x, y, 2 * r, 2 * r), -180, -90);
            strip.lineTo(x + wd, y);
            strip.lineTo(x + wd, y + ht);
            L = QLineF(x + wd - r, y + 0.5, x + wd, y + 0.5);
        } else if (tab->position == QStyleOptionTab::End) {
            strip.moveTo(x, y);
            strip.lineTo(x + wd - r, y);
            strip.arcTo(QRectF(x + wd - 2 * r, y, 2 * r, 2 * r), 90, -90);
            strip.lineTo(x + wd, y + ht);
            strip.lineTo(x, y + ht);
            L = QLineF(x, y + 0.5, x + r, y + 0.5);
        } else {
            strip.addRect(H);
        }
        Antialiased aa(p);
        p->fillPath(strip, header);
        p->setPen(line);
        p->drawLine(L);
    }

    const QRectF R(T.x() + 0.5, T.y() + 0.5, T.width() - 1, T.height() - 1);
    if (!selected && count != 1) {
        p->setPen(line);
        p->setBrush(Qt::NoBrush);
        QPainterPath path;
        const bool plainFirst = first && !allTabs && !prefTab && !inDock;
        if (plainFirst) {
            path.moveTo(R.bottomLeft());
            path.lineTo(R.topLeft());
            path.lineTo(R.topRight());
        } else {
            const int i = plainFirst ? 0 : (bar ? bar->tabAt(o.center()) : -1);
            const double q = (inDock && first) ? style->scaled(8) : r;
            if (current < i) {
                path.moveTo(R.topLeft());
                path.lineTo(R.right() - q, R.top());
                path.arcTo(QRectF(R.right() - 2 * q, R.top(), 2 * q, 2 * q), 90, -90);
                path.lineTo(R.bottomRight());
            } else {
                path.moveTo(R.bottomLeft());
                path.lineTo(R.left(), R.top() + q);
                path.arcTo(QRectF(R.left(), R.top(), 2 * q, 2 * q), -180, -90);
                path.lineTo(R.topRight());
            }
        }
        if (!path.isEmpty()) {
            Antialiased aa(p);
            p->drawPath(path);
        }
        return;
    }

    p->setPen(line);
    p->setBrush(selected ? selectedFill : header);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const double x = R.x(), y = R.y(), wd = R.width(), ht = R.height();
    if (!first || allTabs || prefTab) {
        path.addRoundedRect(R, r, r);
        switch (tab->shape) {
        case QTabBar::RoundedNorth:
        case QTabBar::TriangularNorth:
            path.addRect(QRectF(x, y + r, wd, ht - r));
            break;
        case QTabBar::RoundedSouth:
        case QTabBar::TriangularSouth:
            path.addRect(QRectF(x, y, wd, ht - r));
            break;
        case QTabBar::RoundedWest:
        case QTabBar::TriangularWest:
            path.addRect(QRectF(x + r, y, wd - r, ht));
            break;
        default:
            path.addRect(QRectF(x, y, wd - r, ht));
            break;
        }
    } else {
        const double q = style->scaled(8);
        path.addRoundedRect(QRectF(x + q / 2, y, wd - q / 2, ht), r, r);
        path.addRect(QRectF(x, y + q, wd, ht - q));
        if (inDock)
            path.addEllipse(QRectF(x, y, 2 * q, 2 * q));
        else
            path.addRect(QRectF(x, y, wd - r, ht));
    }
    Antialiased aa(p);
    p->drawPath(path.simplified());
    if (selected) {
        p->setPen(selectedFill);
        switch (tab->shape) {
        case QTabBar::RoundedNorth:
        case QTabBar::TriangularNorth:
            p->drawLine(QPointF(x + 1, y + ht), QPointF(x + wd - 1, y + ht));
            break;
        case QTabBar::RoundedSouth:
        case QTabBar::TriangularSouth:
            p->drawLine(QPointF(x + 1, y), QPointF(x + wd - 1, y));
            break;
        case QTabBar::RoundedWest:
        case QTabBar::TriangularWest:
            p->drawLine(QPointF(x + wd, y + 1), QPointF(x + wd, y + ht - 1));
            break;
        default:
            p->drawLine(QPointF(x, y + 1), QPointF(x, y + ht - 1));
            break;
        }
    }
}

void drawShadowScrollPill(const ModernDarkShadow* style, const QStyleOptionSlider* bar, QPainter* p, const QWidget* w)
{
    const QRect& r = bar->rect;
    int left = r.left(), right = r.right(), top = r.top(), bottom = r.bottom();
    if (bar->orientation == Qt::Horizontal) {
        top = r.top() + 2;
        if (flag(w, "noDownBorder"))
            bottom += 1;
    } else {
        if (flag(w, "noScrollLeftBorder"))
            left -= 1;
        right = flag(w, "noScrollRightBorder") ? r.right() - 1 : r.right() - 2;
    }
    drawScrollPill(style, bar, p, QRectF(left + 1.5, top - 0.5, right - left, bottom - top));
}

void drawToolBarPanel(const ModernDarkShadow* style, const QStyleOption* opt, QPainter* p, const QWidget* w)
{
    PainterStateGuard guard(p, false);
    const double S = scale();
    QRect R = w ? w->rect() : opt->rect;
    R.setBottom(R.bottom() - static_cast<int>(S));
    const QColor fill = own(style, "ToolBarBackground", opt->palette.color(QPalette::Window));
    p->setPen(fill);
    Antialiased aa(p);
    QPainterPath path;
    if (isInFloatingDock(w))
        path.addRoundedRect(QRectF(R), 8 * S, 8 * S);
    else
        path.addRect(QRectF(R));
    p->fillPath(path, fill);
    p->drawPath(path);
    drawToolBarHandleOf(style, opt, p, w);
}

void drawShadowPanel(const ModernDarkShadow* style, const QStyleOption* opt, QPainter* p, const QWidget* w)
{
    PainterStateGuard guard(p, false);
    const int W = w->width(), H = w->height();
    const int a = qRound(style->scaled(4));
    const int c = qRound(style->scaled(6));
    Qorva::GUI::PaintSoftShadow(p, corners(0, 0, W - 1 - a, H - 1 - a), a, c, 0.3);
    p->setPen(opt->palette.color(QPalette::Midlight));
    if (flag(w, "NewsWidgetsContainer"))
        p->setBrush(opt->palette.color(QPalette::Window));
    else if (flag(w, "TXTpopup"))
        p->setBrush(own(style, "ComboboxNormalColor"));
    else
        p->setBrush(opt->palette.color(QPalette::Base));
    Antialiased aa(p);
    p->drawRoundedRect(QRectF(0.5, 0.5, W - 1 - a, H - 1 - a), c, c);
}

// The Before and After tabs of the image window's split view.
void drawBeforeAfterTab(const PushButtonTabStyleOption* tab, QPainter* p, const QWidget* w)
{
    const bool after = w->property("After").toBool();
    const bool before = !after && w->property("Before").toBool();
    const QPalette& pal = w->palette();
    const QRect& o = tab->rect;
    p->fillRect(o, pal.brush(QPalette::Window));
    Antialiased aa(p);
    const double S = scale();
    const int k = qRound(S);
    const double e = k / 2;
    const double r = 5 * S;
    p->setBrush(pal.brush(QPalette::Base));
    QPen pen(pal.brush(QPalette::Midlight), k, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    const double x1 = o.x(), y1 = o.y();
    const int wd = o.width(), ht = o.height();
    const double cx = x1 + wd / 2;
    if (tab->checked || tab->dashed) {
        if (!tab->checked)
            pen.setStyle(Qt::DashLine);
        p->setPen(pen);
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        if (before) {
            path.addRect(QRectF(x1 - e, y1 - e, wd / 2, ht + 2 * e));
            path.addRoundedRect(QRectF(cx - r, y1 - e, r + wd - wd / 2 - e, ht + 2 * e), r, r);
            path.addRect(QRectF(cx, y1 + ht / 2, wd - wd / 2 - e, ht + e - ht / 2));
        } else if (after) {
            path.addRoundedRect(QRectF(x1 + e, y1 - e, wd / 2 - 2 * e, ht + 2 * e), r, r);
            path.addRect(QRectF(cx - r, y1 - e, r + e + wd - wd / 2, ht + 2 * e));
            path.addRect(QRectF(x1 + e, y1 + ht / 2, wd / 2 - 2 * e, ht + e - ht / 2));
        }
        p->drawPath(path.simplified());
    }
    if (!tab->checked) {
        pen.setStyle(Qt::SolidLine);
        p->setPen(pen);
        p->drawLine(QPointF(x1 + e, y1 + ht - e), QPointF(x1 + wd - e, y1 + ht - e));
    }
    QFont font = tab->font;
    font.setWeight(tab->checked ? 75 : 50);
    p->setFont(font);
    QApplication::style()->drawItemText(p, o, Qt::AlignCenter, pal, tab->enabled, tab->text, QPalette::ButtonText);
}

} // namespace

void ModernDarkShadow::drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const
{
    OptionStateGuard fakeDisabled(opt, w);
    switch (unsigned(ce)) {
    case CE_TabBarTabShape:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(opt); tab && tab->version > 2)
            drawTabShape(this, tab, p, w);
        return;
    case CE_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opt))
            drawMenuItemShared(this, item, p, w, ModernMenu::Shadow);
        return;
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
        return;
    case CE_ScrollBarSlider:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(opt))
            drawShadowScrollPill(this, bar, p, w);
        return;
    case CE_ComboBoxLabel:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(opt); combo && combo->version > 0)
            drawComboLabelShared(this, combo, p, w);
        return;
    case CE_ToolBarPanel:
        if (opt && opt->version >= 1)
            drawToolBarPanel(this, opt, p, w);
        return;
    case CE_ShadowPanel:
        if (opt && w)
            drawShadowPanel(this, opt, p, w);
        return;
    case CE_PushButtonTab:
        if (opt && opt->type == QStyleOption::SO_ToolButton && opt->version > 0) {
            if (w && (w->property("Before").isValid() || w->property("After").isValid())) {
                drawBeforeAfterTab(static_cast<const PushButtonTabStyleOption*>(opt), p, w);
                return;
            }
            break;
        }
        return;
    default:
        break;
    }
    ModernStyle::drawControl(ce, opt, p, w);
}

} // namespace Qorva::Style
