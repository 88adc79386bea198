// Control elements of the classic look: push-button bevels and wrapped labels, triangular tabs,
// progress bars of square blocks, menus and the menu bar, header sections, splitters, the size
// grip, tool bars, tool-box tabs, item views and shaped frames.
#include "gui/QorvaStyle.h"

#include "gui/StyleDrawing.h"
#include "gui/StyleOptions.h"
#include "gui/StyleScale.h"
#include "gui/styles/ClassicStyle_p.h"
#include "gui/styles/ModernShared_p.h"
#include "gui/styles/ShadowStyle_p.h"

#include <QMainWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTextOption>

#include <algorithm>

namespace Qorva::Style {

using namespace Draw;

int busyBlockOffset(int step, int L, int u)
{
    const int period = std::max(L + u, 1);
    return step % period - u;
}

int progressLabelSplit(qint64 progress, qint64 minimum, qint64 maximum, int width)
{
    return static_cast<int>(double(progress - minimum) / std::max(double(maximum - minimum), 1.0) * width);
}

namespace {

bool isTriangular(QTabBar::Shape shape)
{
    return shape >= QTabBar::TriangularNorth && shape <= QTabBar::TriangularEast;
}

bool isVertical(QTabBar::Shape shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::RoundedEast || shape == QTabBar::TriangularWest
           || shape == QTabBar::TriangularEast;
}

void drawTriangularTab(const QorvaStyle* style, const QStyleOptionTab* tab, QPainter* p, const QWidget* w)
{
    const bool selected = tab->state & QStyle::State_Selected;
    const bool first = tab->position == QStyleOptionTab::Beginning || tab->position == QStyleOptionTab::OnlyOneTab;
    const QString shape = shapeOf(w);
    const bool border = shape == QLatin1String("BorderOver") || shape == QLatin1String("BorderNone");
    const QColor lineHL = own(style, "TabLineHighlight", tab->palette.color(QPalette::Dark));
    const QColor lineShadow = own(style, "TabLineShadow", tab->palette.color(QPalette::Light));
    const QColor tabShadow = own(style, "TabShadow", tab->palette.color(QPalette::Mid));
    QColor active = tab->palette.color(QPalette::Window);
    if (w && w->property("ActiveTabColor").isValid())
        active = w->property("ActiveTabColor").value<QColor>();
    QRect r = tab->rect;
    const QTabWidget* tabs = qobject_cast<const QTabWidget*>(w);
    if (!tabs && w)
        tabs = qobject_cast<const QTabWidget*>(w->parentWidget());
    if (tabs) {
        const QMargins m = tabs->contentsMargins();
        r.setLeft(r.left() + (first ? m.left() : 0));
        r.setTop(r.top() + m.top());
    }
    PainterStateGuard guard(p, false);
    const bool north = tab->shape == QTabBar::TriangularNorth;
    if (north)
        r.setBottom(r.bottom() - 1);
    p->setClipRect(r);
    if (first && border && north)
        r.setLeft(r.left() - 1);
    QRect body = r;
    switch (tab->shape) {
    case QTabBar::TriangularSouth: body.adjust(0, -1, -1, -1); break;
    case QTabBar::TriangularWest: body.setBottom(body.bottom() - 1); break;
    case QTabBar::TriangularEast: body.adjust(-1, 0, -1, -1); break;
    default: body.setRight(body.right() - 1); break;
    }
    p->setPen(selected ? lineHL : lineShadow);
    p->setBrush(selected ? active : tabShadow);
    p->drawRect(body);
    if (selected)
        return;
    p->setPen(lineHL);
    switch (tab->shape) {
    case QTabBar::TriangularSouth: p->drawLine(r.left(), r.top(), r.right(), r.top()); break;
    case QTabBar::TriangularWest: p->drawLine(r.right(), r.top(), r.right(), r.bottom()); break;
    case QTabBar::TriangularEast: p->drawLine(r.left(), r.top(), r.left(), r.bottom()); break;
    default: p->drawLine(r.left(), r.bottom(), r.right(), r.bottom()); break;
    }
}

void drawTabLabel(const QorvaStyle* style, const QStyleOptionTab* tab, QPainter* p, const QWidget* w)
{
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!style->proxy()->styleHint(QStyle::SH_UnderlineShortcut, tab, w))
        flags |= Qt::TextHideMnemonic;
    const bool vertical = isVertical(tab->shape);
    PainterStateGuard save(p, vertical);
    if (vertical) {
        const QRect& r = tab->rect;
        if (tab->shape == QTabBar::RoundedEast || tab->shape == QTabBar::TriangularEast) {
            p->translate(r.x() + r.width(), r.y());
            p->rotate(90);
        } else {
            p->translate(r.x(), r.y() + r.height());
            p->rotate(-90);
        }
    }
    QRect text, icon;
    style->QorvaStyle::tabLayout(tab, w, &text, &icon);
    const bool enabled = tab->state & QStyle::State_Enabled;
    if (!tab->icon.isNull())
        p->drawPixmap(icon.topLeft(), tab->icon.pixmap(tab->iconSize, enabled ? QIcon::Normal : QIcon::Disabled,
                                                       (tab->state & QStyle::State_Selected) ? QIcon::On : QIcon::Off));
    style->proxy()->drawItemText(p, text, flags, tab->palette, enabled, tab->text, QPalette::WindowText);
}

// Rotates the painter so that a vertical bar is drawn as a horizontal one; returns the rectangle
// to draw in.
QRect orient(QPainter* p, const QRect& r, bool vertical, bool towardsEnd)
{
    if (!vertical)
        return r;
    if (towardsEnd) {
        p->translate(r.width(), 0);
        p->rotate(90);
    } else {
        p->translate(0, r.height());
        p->rotate(-90);
    }
    return QRect(r.x(), r.y(), r.height(), r.width());
}

void drawProgressContents(const QorvaStyle* style, const QStyleOptionProgressBar* bar, QPainter* p, const QWidget* w)
{
    const bool busy = bar->minimum == 0 && bar->maximum == 0;
    if (!busy && bar->progress == -1)
        return;
    PainterStateGuard save(p, true);
    const bool vertical = bar->orientation == Qt::Vertical;
    const bool forward = ((bar->direction == Qt::RightToLeft) || vertical) != !bar->invertedAppearance;
    QRect r = bar->rect;
    if (vertical) {
        r = orient(p, r, true, forward);
    } else if (!forward) {
        p->translate(r.width(), r.height());
        p->rotate(180);
    }
    const int t = static_cast<int>(style->scaleFactor());
    int x0 = r.left() + t + 1;
    const int y0 = r.top() + t + 1;
    const int L = std::max(0, r.width() - 2 * t - 2);
    const int k = r.height() - 2 * t - 2;
    qint64 u;
    if (busy) {
        u = style->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + 0x1b), bar, w);
        x0 += busyBlockOffset(style->animationStep(), L, int(u));
    } else {
        // An empty range (maximum equal to minimum) counts as a range of one.
        u = (qint64(bar->progress) - bar->minimum) * L / std::max<qint64>(qint64(bar->maximum) - bar->minimum, 1);
    }
    if (u <= 0 || k <= 0)
        return;
    p->setPen(Qt::NoPen);
    p->setBrush(app("ProgressBarItem", QColor(Qt::gray)));
    p->setClipRect(corners(x0, y0, x0 + int(u) - 1, y0 + k - 1));
    for (qint64 j = 0; j < u; j += k + t)
        p->drawRect(corners(x0 + int(j), y0, x0 + int(j) + k - 1, y0 + k - 1));
}

void drawProgressLabel(const QStyleOptionProgressBar* bar, QPainter* p)
{
    if (bar->minimum == 0 && bar->maximum == 0)
        return;
    PainterStateGuard save(p, true);
    const QColor text = bar->palette.color(QPalette::Text);
    const QColor onBar = bar->palette.color(QPalette::BrightText);
    QFont font;
    font.setWeight(75);
    p->setFont(font);
    p->setPen(text);
    const bool vertical = bar->orientation == Qt::Vertical;
    QRect r = bar->rect;
    if (vertical)
        r = orient(p, r, true, !bar->bottomToTop);
    const int w = r.width();
    const int len = progressLabelSplit(bar->progress, bar->minimum, bar->maximum, w);
    const bool reversed = vertical ? (bar->invertedAppearance == bar->bottomToTop)
                                   : ((bar->direction == Qt::RightToLeft) != bar->invertedAppearance);
    const QTextOption option(Qt::AlignCenter | Qt::AlignAbsolute);
    const QRectF box(r);
    const auto draw = [&](const QColor& colour) {
        p->setPen(colour);
        p->drawText(box, bar->text, option);
    };
    const QColor& first = reversed ? onBar : text;
    const QColor& second = reversed ? text : onBar;
    const int split = reversed ? w - len : len;
    if (split < 0) {
        draw(first);
    } else if (split > w) {
        draw(second);
    } else {
        draw(first);
        p->setClipRect(corners(r.left(), r.top(), r.left() + split - 1, r.bottom()), Qt::IntersectClip);
        draw(second);
    }
}

void drawMenuBarItem(const QStyleOption* opt, QPainter* p, const QWidget* w, const QColor& frameDark,
                     const QColor& btnLight, const QColor& btnDark, const QorvaStyle* style)
{
    const QRect& r = opt->rect;
    const QStyle::State st = opt->state;
    if ((st & QStyle::State_Selected) && (st & QStyle::State_Enabled)) {
        PainterStateGuard guard(p, false);
        const bool down = st & (QStyle::State_Sunken | QStyle::State_On);
        const QColor button = opt->palette.color(QPalette::Button);
        p->setPen(frameDark);
        p->setBrush(opt->palette.brush(QPalette::Window));
        p->drawRect(corners(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
        p->setPen(down ? button.darker(118) : btnLight);
        p->drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
        p->drawLine(r.left() + 1, r.top() + 2, r.left() + 1, r.bottom() - 2);
        p->setPen(down ? button.darker(114) : btnDark.darker(102));
        p->drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        p->drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 2);
    } else {
        p->fillRect(r, opt->palette.brush(QPalette::Window));
    }
    if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opt)) {
        QStyleOptionMenuItem copy = *item;
        style->QCommonStyle::drawControl(QStyle::CE_MenuBarItem, &copy, p, w);
    }
}

void drawToolBar(const QStyleOptionToolBar* bar, QPainter* p, const QWidget* w, const QColor& bgMix)
{
    const QString shape = shapeOf(w);
    if (shape == QLatin1String("TopBar") || bar->lineWidth == 0)
        return;
    QRect r = bar->rect;
    if (shape == QLatin1String("ToolBar")) {
        PainterStateGuard save(p, true);
        p->setClipRect(r);
        switch (bar->toolBarArea) {
        case Qt::LeftToolBarArea: r.adjust(-1, -1, -1, 0); break;
        case Qt::RightToolBarArea: r.setTop(r.top() - 1); break;
        case Qt::TopToolBarArea: r.adjust(-1, -1, 0, -1); break;
        case Qt::BottomToolBarArea: r.setLeft(r.left() - 1); break;
        default: break;
        }
        p->setPen(bar->palette.color(QPalette::Dark));
        p->drawRect(r);
        r.adjust(1, 1, -1, -1);
        p->setPen(bar->palette.color(QPalette::Light));
        p->drawRect(r);
        return;
    }
    const QColor light = bar->palette.color(QPalette::Window).lighter(104);
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    const QPen before = p->pen();
    const auto line = [&](const QColor& c, int a, int b, int cc, int d) {
        p->setPen(c);
        p->drawLine(a, b, cc, d);
    };
    const auto pos = bar->positionOfLine;
    using P = QStyleOptionToolBar;
    switch (bar->toolBarArea) {
    case Qt::TopToolBarArea:
        if (pos == P::End || pos == P::OnlyOne) {
            line(light, x1, y2, x2, y2);
            line(bgMix, x1, y2 - 1, x2, y2 - 1);
        } else {
            line(bgMix, x1, y2, x2, y2);
        }
        line(light, x1, y1, x2, y1);
        break;
    case Qt::BottomToolBarArea:
        if (pos == P::Middle) {
            line(bgMix, x1, y2, x2, y2);
            line(light, x1, y1, x2, y1);
        } else if (pos == P::End) {
            line(bgMix, x1, y2, x2, y2);
            line(bgMix, x1, y1, x2, y1);
            line(light, x1, y1 + 1, x2, y1 + 1);
        } else {
            line(bgMix, x1, y2 - 1, x2, y2 - 1);
            line(light, x1, y2, x2, y2);
            line(light, x1, y1, x2, y1);
        }
        break;
    case Qt::LeftToolBarArea:
        if (pos == P::Middle) {
            line(light, x1, y1, x1, y2);
            line(bgMix, x2, y1, x2, y2);
        } else if (pos == P::End) {
            line(light, x1, y1, x1, y2);
            line(bgMix, x2 - 1, y1, x2 - 1, y2);
            line(light, x2, y1, x2, y2);
        } else {
            line(bgMix, x2, y1, x2, y2);
        }
        break;
    case Qt::RightToolBarArea:
        if (pos == P::Middle) {
            line(bgMix, x2, y1, x2, y2);
            line(light, x1, y1, x1, y2);
        } else if (pos == P::End) {
            line(bgMix, x2, y1, x2, y2);
            line(bgMix, x1, y1, x1, y2);
            line(light, x1 + 1, y1, x1 + 1, y2);
        } else if (pos == P::OnlyOne) {
            line(bgMix, x1, y1, x1, y2);
            line(light, x1 + 1, y1, x1 + 1, y2);
        } else {
            line(light, x1, y1, x1, y2);
        }
        break;
    default:
        break;
    }
    p->setPen(before);
}

void drawToolBoxTabShape(const QStyleOption* opt, QPainter* p, const QColor& frameDark)
{
    PainterStateGuard guard(p, false);
    const QRect& r = opt->rect;
    const int d = r.width() / 10, g = r.height() - 2;
    const bool rtl = opt->direction == Qt::RightToLeft;
    const int step = rtl ? 1 : -1;
    const QPoint R = rtl ? QPoint(r.left(), r.bottom() - 2) : QPoint(r.right(), r.bottom() - 2);
    const QPoint E = rtl ? QPoint(r.left() + d, r.bottom() - 2) : QPoint(r.right() - d, r.bottom() - 2);
    const QPoint F = rtl ? QPoint(r.left() + d + g, r.top()) : QPoint(r.right() - d - g, r.top());
    const QPoint M = rtl ? QPoint(r.right(), r.top()) : QPoint(r.left(), r.top());
    for (int lower = 0; lower < 2; ++lower) {
        p->setPen(lower ? opt->palette.color(QPalette::Base) : frameDark);
        const QPoint down(0, lower);
        p->drawLine(R + down, E + down);
        p->drawLine(QPoint(E.x() + step, E.y()) + down, F + down);
        p->drawLine(QPoint(F.x() + step, F.y()) + down, M + down);
    }
}

} // namespace

void QorvaStyle::drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const
{
    const bool wasDisabled = opt && w && !(opt->state & State_Enabled);
    OptionStateGuard fakeDisabled(opt, w);
    const bool changed = wasDisabled && (opt->state & State_Enabled);
    if (!opt) {
        QCommonStyle::drawControl(ce, opt, p, w);
        return;
    }
    const QPalette& pal = opt->palette;
    const QColor frameDark = pal.color(QPalette::Window).darker(178);
    const QColor bgMix = mixColor(pal.color(w ? w->backgroundRole() : QPalette::Window), frameDark, 50);
    const QColor btnLight = pal.color(QPalette::Button).lighter(104);
    const QColor btnDark = pal.color(QPalette::Button).darker(105);
    const QRect& r = opt->rect;
    switch (unsigned(ce)) {
    case CE_PushButtonBevel:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(opt)) {
            const QStyle::State st = button->state;
            if ((button->features & QStyleOptionButton::Flat) && (st & State_Enabled)
                && !(st & (State_Sunken | State_On)) && (st & State_MouseOver)) {
                QColor c = pal.color(QPalette::Button);
                c.setAlphaF(0.4);
                p->fillRect(corners(r.left(), r.top(), r.right() - 1, r.bottom() - 1), c);
            }
            QCommonStyle::drawControl(ce, opt, p, w);
        }
        return;
    case CE_PushButtonLabel:
        if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(opt);
            button && shapeOf(w) == QLatin1String("PushWrapText")) {
            drawPushLabel(this, button, p, w, false);
            return;
        }
        break;
    case CE_TabBarTab:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(opt); tab && tab->version >= 3) {
            if (isTriangular(tab->shape) && (tab->state & State_Selected)) {
                PainterStateGuard save(p, true);
                QFont bold = p->font();
                bold.setWeight(75);
                p->setFont(bold);
                QStyleOptionTab copy = *tab;
                if (const auto* bar = qobject_cast<const QTabBar*>(w))
                    copy.text = QFontMetrics(bold).elidedText(bar->tabText(bar->currentIndex()), bar->elideMode(),
                                                             subElementRect(SE_TabBarTabText, tab, w).width(),
                                                             Qt::TextShowMnemonic);
                drawControl(CE_TabBarTabShape, &copy, p, w);
                drawControl(CE_TabBarTabLabel, &copy, p, w);
                return;
            }
            drawControl(CE_TabBarTabShape, tab, p, w);
            drawControl(CE_TabBarTabLabel, tab, p, w);
        }
        return;
    case CE_TabBarTabShape:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(opt);
            tab && tab->version >= 3 && isTriangular(tab->shape))
            drawTriangularTab(this, tab, p, w);
        return;
    case CE_TabBarTabLabel:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(opt); tab && tab->version >= 3)
            drawTabLabel(this, tab, p, w);
        return;
    case CE_ProgressBarGroove:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(opt); bar && bar->version >= 2) {
            PainterStateGuard guard(p, false);
            p->setPen(mixColor(pal.color(QPalette::Active, QPalette::Midlight), pal.color(QPalette::Active, QPalette::Window), 75));
            p->setBrush(app("ProgressBarBackground", pal.color(QPalette::Active, QPalette::Button)));
            p->drawRect(corners(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
        }
        return;
    case CE_ProgressBarContents:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(opt); bar && bar->version >= 2)
            drawProgressContents(this, bar, p, w);
        return;
    case CE_ProgressBarLabel:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(opt); bar && bar->version >= 2)
            drawProgressLabel(bar, p);
        return;
    case CE_MenuItem:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opt))
            drawMenuItemShared(this, item, p, w, ModernMenu::Classic);
        return;
    case CE_MenuBarItem:
        drawMenuBarItem(opt, p, w, frameDark, btnLight, btnDark, this);
        return;
    case CE_MenuBarEmptyArea:
        if (w && qobject_cast<const QMainWindow*>(w->parentWidget())) {
            PainterStateGuard guard(p, false);
            p->fillRect(r, pal.brush(QPalette::Window));
            p->setPen(pal.color(QPalette::Dark));
            p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        }
        return;
    case CE_HeaderSection:
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(opt)) {
            PainterStateGuard guard(p, false);
            const bool down = (opt->state & State_Enabled) && (opt->state & State_Sunken);
            const QColor fill = down ? pal.color(QPalette::Window).darker(110) : btnLight;
            const QColor inner = down ? pal.color(QPalette::Window).darker(114) : btnLight;
            const bool horizontal = header->orientation == Qt::Horizontal;
            const int a = (header->position != QStyleOptionHeader::OnlyOneSection && horizontal) ? 1 : 0;
            const int v = horizontal ? 0 : 1;
            p->setPen(frameDark);
            p->drawRect(corners(r.left() - a, r.top() - v, r.right() - 1, r.bottom() - 1));
            p->setPen(inner);
            p->setBrush(fill);
            p->drawRect(corners(r.left() + 1 - a, r.top() + 1 - v, r.right() - 2, r.bottom() - 2));
        }
        return;
    case CE_SizeGrip: {
        const QStyle::State st = opt->state;
        const char* name = !(st & State_Enabled)     ? "skin/win/statusbar-resizeico-disabled.png"
                           : (st & State_Sunken)    ? "skin/win/statusbar-resizeico-clicked.png"
                           : (st & State_MouseOver) ? "skin/win/statusbar-resizeico-hover.png"
                                                    : "skin/win/statusbar-resizeico.png";
        QPixmap pixmap;
        loadStylePixmap(name, pixmap);
        p->drawPixmap(r.left(), r.top() - 5, pixmap);
        return;
    }
    case CE_Splitter: {
        if ((opt->state & State_Enabled) && (opt->state & State_MouseOver))
            p->fillRect(r, own(this, "Splitter1", QColor(255, 255, 255, 128)));
        const int w2 = r.width(), h = r.height();
        if (opt->state & State_Horizontal) {
            const int left = r.left() + (w2 - 2) / 2, top = (r.top() + r.bottom()) / 2 - h / 6;
            drawToolBarHandle(p, opt, corners(left, top, left + 2, top + h / 3 - 1), Qt::Orientation(1), w);
        } else {
            const int left = (r.left() + r.right()) / 2 - w2 / 6, top = r.top() + (h - 2) / 2;
            drawToolBarHandle(p, opt, corners(left, top, left + w2 / 3 - 1, top + 2), Qt::Orientation(2), w);
        }
        return;
    }
    case CE_ToolBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionToolBar*>(opt))
            drawToolBar(bar, p, w, bgMix);
        return;
    case CE_ToolBoxTabShape:
        if (opt->type == QStyleOption::SO_ToolBox && opt->version >= 2)
            drawToolBoxTabShape(opt, p, frameDark);
        return;
    case CE_ItemViewItem:
        drawItemViewItem(this, opt, p, w, changed);
        return;
    case CE_ShapedFrame:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(opt); frame && frame->version >= 3)
            drawShapedFrame(this, frame, p, w, false);
        return;
    default:
        break;
    }
    if (drawScrollBarControl(ce, opt, p, w))
        return;
    if (unsigned(ce) > unsigned(CE_CustomBase) && drawOwnControl(ce, opt, p, w))
        return;
    QCommonStyle::drawControl(ce, opt, p, w);
}

} // namespace Qorva::Style
