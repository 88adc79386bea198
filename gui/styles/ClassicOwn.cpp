// The family's own control elements and complex controls in the classic look: tool-bar and
// shadow panels, colour button and swatch, tab-shaped push buttons, the rounded outline, the news
// button, dock layout separators, line docks, floating panels, dock headers, colour pairs and the
// colour and range sliders.
#include "gui/QorvaStyle.h"

#include "gui/ColorWidget.h"
#include "gui/StyleDrawing.h"
#include "gui/StyleFactory.h"
#include "gui/StyleOptions.h"
#include "gui/StyleScale.h"
#include "gui/styles/ModernShared_p.h"
#include "gui/styles/OwnControls_p.h"
#include "gui/styles/ShadowStyle_p.h"

#include <QPainterPath>

namespace Qorva::Style {

using namespace Draw;

namespace {

void drawColorButton(const QorvaStyle* style, const ColorButtonStyleOption* o, QPainter* p, const QWidget* w)
{
    const double lw = qRound(scale());
    const QRect& Q = o->swatchRect;
    const QPalette& pal = w->palette();
    QBrush brush;
    if (!w->isEnabled())
        brush = pal.brush(QPalette::Window);
    else if (o->alpha == 0)
        brush = QBrush(style->emptyPattern(0));
    else
        brush = QBrush(o->color);
    p->setBrush(brush);
    p->setPen(solidPen(pal.color(QPalette::Active, QPalette::Mid), lw));
    p->drawRect(QRectF(Q.x() + 1.5 * lw, Q.y() + 1.5 * lw, Q.width() - 3 * lw, Q.height() - 3 * lw));
    p->setBrush(Qt::NoBrush);
    p->setPen(solidPen(pal.color(QPalette::Active, QPalette::Midlight), lw));
    p->drawRect(QRectF(Q.x() + 0.5 * lw, Q.y() + 0.5 * lw, Q.width() - lw, Q.height() - lw));
    if (o->animatedFrame) {
        const int d = qRound(2 * lw);
        const QRect frame = corners(Q.left() + d, Q.top() + d, Q.right() - d - 1, Q.bottom() - d - 1);
        p->setPen(QPen(Qt::white, 1));
        p->drawRect(frame);
        QPen dashed = o->framePen;
        dashed.setDashOffset(o->dashOffset);
        p->setPen(dashed);
        p->drawRect(frame);
    }
}

void drawPushButtonTab(const BaseStyle* style, const PushButtonTabStyleOption* o, QPainter* p, const QWidget* w)
{
    const QPalette& P = w->palette();
    const QRect& r = o->rect;
    const int wd = r.right() - r.left(), h = r.bottom() - r.top();
    const QColor lineHL = own(style, "TabLineHighlight", P.color(QPalette::Dark));
    p->fillRect(r, P.color(QPalette::Window));
    if (o->checked) {
        p->setPen(lineHL);
        const QPoint outline[4] = {QPoint(1, h), QPoint(1, 0), QPoint(wd - 1, 0), QPoint(wd - 1, h)};
        p->drawPolyline(outline, 4);
        p->drawLine(0, h, 1, h);
        p->drawLine(wd - 1, h, wd, h);
    } else {
        if (o->dashed) {
            p->setPen(QPen(Qt::gray, 1, Qt::DashLine));
            const QPoint outline[4] = {QPoint(1, h), QPoint(1, 1), QPoint(wd - 1, 1), QPoint(wd - 1, h)};
            p->drawPolyline(outline, 4);
        }
        p->setPen(lineHL);
        p->drawLine(0, h, wd + 1, h);
    }
    QFont font = o->font;
    font.setWeight(o->checked ? 75 : 50);
    p->setFont(font);
    QApplication::style()->drawItemText(p, r, Qt::AlignCenter, P, o->enabled, o->text, QPalette::ButtonText);
}

} // namespace

bool QorvaStyle::drawOwnControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const
{
    switch (unsigned(ce)) {
    case CE_ToolBarPanel:
        if (opt && opt->version >= 1) {
            p->fillRect(opt->rect, QBrush(opt->palette.color(QPalette::Active, QPalette::Window)));
            if (opt->type == ToolBarPanelStyleOption::Type && (static_cast<const ToolBarPanelStyleOption*>(opt)->handle & 0xff)) {
                const QRect r = subElementRect(SE_ToolBarHandle, opt, w);
                if (r.isValid()) {
                    // The caller's option is left holding the handle rectangle.
                    const_cast<QStyleOption*>(opt)->rect = r;
                    drawPrimitive(PE_IndicatorToolBarHandle, opt, p, w);
                }
            }
        }
        return true;
    case CE_ShadowPanel:
        if (w) {
            if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(opt); frame && frame->version >= 3)
                QApplication::style()->drawPrimitive(PE_FrameMenu, frame, p, w);
            p->setPen(app("ComboBoxFrameColor"));
            QPainterPath path;
            path.addRect(QRectF(0, 0, w->width() - 1, w->height() - 1));
            p->fillPath(path, QBrush(app("WindowBase")));
            p->strokePath(path, p->pen());
        }
        return true;
    case CE_ColorButton:
        if (opt && w && opt->type == QStyleOption::SO_ToolButton && opt->version >= 1)
            drawColorButton(this, static_cast<const ColorButtonStyleOption*>(opt), p, w);
        return true;
    case CE_PushButtonTab:
        if (opt && w && opt->type == QStyleOption::SO_ToolButton && opt->version >= 1)
            drawPushButtonTab(this, static_cast<const PushButtonTabStyleOption*>(opt), p, w);
        return true;
    case CE_ColorSwatch:
        if (opt && opt->version >= 1)
            GUI::drawColorSwatch(this, *static_cast<const StyleOptionColorSwatch*>(opt), p);
        return true;
    case CE_RoundedOutline:
        if (opt && opt->version >= 1) {
            const auto* o = static_cast<const RoundedOutlineStyleOption*>(opt);
            const QRect& r = o->rect;
            const double d = o->inset;
            p->setPen(QPen(app("ColorWidget2Pen", QColor(200, 0, 0)), 1));
            p->drawRoundedRect(QRectF(r.x() + d - 0.5, r.y() + d + 0.5, r.width() - 2 * (d - 0.5), r.height() - 2 * (d + 0.5)),
                               o->radius, o->radius);
        }
        return true;
    default:
        return false;
    }
}

bool QorvaStyle::drawOwnComplex(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p, const QWidget* w) const
{
    const bool ownOption = opt && opt->type >= QStyleOption::SO_Complex && opt->version >= 1;
    switch (unsigned(cc)) {
    case CC_NewsButton:
        if (opt && opt->type == NewsButtonStyleOption::Type && opt->version >= 1) {
            const auto* o = static_cast<const NewsButtonStyleOption*>(opt);
            if (o->icon.isNull())
                return true;
            const QIcon::Mode mode = !(o->state & State_Enabled) ? QIcon::Disabled
                                     : o->down                   ? QIcon::Selected
                                     : (o->state & State_MouseOver) ? QIcon::Active
                                                                    : QIcon::Normal;
            o->icon.paint(p, o->rect, Qt::AlignCenter, mode, o->on ? QIcon::On : QIcon::Off);
        }
        return true;
    case CC_MainWindowSeparators:
        if (ownOption) {
            p->setPen(opt->palette.color(QPalette::Active, QPalette::Midlight));
            forEachSeparatorItem(static_cast<const MainWindowSeparatorsStyleOption*>(opt),
                                 [p](int list, const QRect& g, const QMargins& m) {
                                     if (list < 2) {
                                         p->drawLine(g.left(), g.top(), g.right(), g.top());
                                         p->drawLine(g.left(), g.bottom(), g.right(), g.bottom());
                                         if (m.left() > 0)
                                             p->drawLine(g.left(), g.top(), g.left(), g.bottom());
                                         if (m.right() > 0)
                                             p->drawLine(g.right(), g.top(), g.right(), g.bottom());
                                     } else {
                                         p->drawLine(g.left(), g.top(), g.left(), g.bottom());
                                         p->drawLine(g.right(), g.top(), g.right(), g.bottom());
                                         if (m.top() > 0)
                                             p->drawLine(g.left(), g.top(), g.right(), g.top());
                                         if (m.bottom() > 0)
                                             p->drawLine(g.left(), g.bottom(), g.right(), g.bottom());
                                     }
                                 });
        }
        return true;
    case CC_LineDock:
        if (ownOption) {
            const LineDockGeometry dock = lineDockGeometry(opt);
            p->setPen(opt->palette.color(QPalette::Active, QPalette::Midlight));
            const int X = opt->rect.right(), Y = opt->rect.bottom();
            const bool across = dock.area == 1 || dock.area == 2;
            const bool along = dock.area == 4 || dock.area == 8;
            if (across) {
                p->drawLine(0, 0, X, 0);
                p->drawLine(0, Y, X, Y);
                if (dock.margins.left() > 0)
                    p->drawLine(0, 0, 0, Y);
                if (dock.margins.right() > 0)
                    p->drawLine(X, 0, X, Y);
            } else {
                p->drawLine(0, 0, 0, Y);
                p->drawLine(X, 0, X, Y);
                if (along && dock.margins.top() > 0)
                    p->drawLine(0, 0, X, 0);
                if (along && dock.margins.bottom() > 0)
                    p->drawLine(0, Y, X, Y);
            }
        }
        return true;
    case CC_FloatingPanel:
        if (ownOption) {
            const QRect& r = opt->rect;
            p->setPen(opt->palette.color(QPalette::Active, QPalette::Midlight));
            p->drawRect(corners(r.left() + 1, r.top() + 1, r.right() - 2, r.bottom() - 2));
        }
        return true;
    case CC_DockHeader:
        if (ownOption) {
            const auto* o = static_cast<const DockHeaderStyleOption*>(opt);
            const int x2 = o->rect.right(), y2 = o->rect.bottom();
            const QColor midlight = o->palette.color(QPalette::Active, QPalette::Midlight);
            p->setPen(midlight);
            p->drawLine(0, 0, x2, 0);
            p->fillRect(corners(0, 1, x2 - o->rect.left(), o->headerHeight - 2),
                        QBrush(o->customColor ? o->color : o->palette.color(QPalette::Active, QPalette::Window)));
            p->setPen(app("TabLineHighlight", o->palette.color(QPalette::Dark)));
            p->drawLine(0, o->headerHeight - 2, x2, o->headerHeight - 2);
            p->setPen(midlight);
            if (!o->whole)
                p->drawLine(0, y2, x2, y2);
            drawDockTitle(p, o, corners(11, 0, x2 - o->rect.left() - 10, o->headerHeight - 2));
        }
        return true;
    case CC_ColorPair:
    case CC_SmallColorPair:
        if (ownOption) {
            const auto* o = static_cast<const ColorPairStyleOption*>(opt);
            const int base = unsigned(cc) == CC_SmallColorPair ? 5 : 0;
            const auto rect = [&](int n) { return subElementRect(SubElement(SE_CustomBase + base + n), opt, w); };
            const QRect f = rect(1), b = rect(2), bm = rect(3), wm = rect(4);
            p->fillRect(b, o->background);
            p->drawRect(b);
            p->setPen(QPen(app("WindowBase"), 1));
            p->drawRect(corners(b.left() + 1, b.top() + 1, b.right() - 1, b.bottom() - 1));
            p->setPen(QPen(QBrush(Qt::black), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            p->drawRect(corners(f.left() - 1, f.top() - 1, f.right() + 1, f.bottom() + 1));
            p->setPen(Qt::white);
            p->fillRect(f, o->foreground);
            p->drawRect(f);
            p->setPen(Qt::black);
            p->fillRect(wm, Qt::white);
            p->drawRect(wm);
            p->setPen(Qt::white);
            p->fillRect(bm, Qt::black);
            p->drawRect(bm);
        }
        return true;
    case CC_ColorSlider:
        if (ownOption && w) {
            const auto* o = static_cast<const StyleOptionColorSlider*>(opt);
            const int t = pixelMetric(PM_SliderControlThickness, opt, w);
            const QRect c = w->contentsRect();
            const int margin = o->halfHandle;
            QRect g(c.left() + margin, (c.height() - t) / 2, c.width() - 2 * margin, t);
            p->fillRect(g, o->grooveBrush);
            g.adjust(-1, -1, 0, 0);
            p->setPen(QPen(Qt::darkGray, 1));
            p->drawRect(g);
            p->setPen(QPen(app("RGBSliderHandleColor"), 1.1));
            p->setBrush(Qt::white);
            const int y0 = g.top() - static_cast<int>(scale());
            const int x = o->handlePosition;
            const QPoint diamond[4] = {QPoint(x + margin, y0), QPoint(x, y0 + margin), QPoint(x + margin, y0 + 2 * margin),
                                       QPoint(x + 2 * margin, y0 + margin)};
            p->setRenderHint(QPainter::Antialiasing, true);
            p->drawPolygon(diamond, 4, Qt::OddEvenFill);
            p->setRenderHint(QPainter::Antialiasing, false);
        }
        return true;
    case CC_DualSlider:
        if (ownOption && w) {
            const auto* o = static_cast<const StyleOptionDualSlider*>(opt);
            const QPalette P = o->palette;
            const QRect& r = o->rect;
            const int top = r.top() + o->grooveInset, bottom = r.bottom() - o->grooveInset;
            const int H = bottom - top + 1;
            p->setPen(P.color(QPalette::Midlight));
            p->setBrush(P.brush(QPalette::Button));
            p->drawRect(corners(r.left(), top, r.right() - 1, bottom - 1));
            p->setPen(Qt::NoPen);
            QColor m = app("DualSliderMiddleArea", P.color(QPalette::Dark));
            if (o->hovered)
                m = m.lighter(o->pressed ? 130 : 120);
            p->setBrush(m);
            p->drawRect(corners(r.left() + o->leftPos, top + o->middleOffset + 1, r.left() + o->rightPos - 1,
                                top + o->middleOffset + H - 2));
            const bool en = w->isEnabled();
            const int e = isModern() ? 1 : 0;
            const int left = r.left() + o->leftPos - o->leftHandleShift + e;
            drawSliderHandle(p, P, corners(left, top, left + o->handleWidth - 1, bottom), en, o->leftHovered, o->leftPressed);
            const int right = r.left() + o->rightPos - o->rightHandleShift + 1;
            drawSliderHandle(p, P, corners(right, top, right + o->handleWidth - 1, bottom), en, o->rightHovered,
                             o->rightPressed);
        }
        return true;
    default:
        return false;
    }
}

} // namespace Qorva::Style
