// Primitive elements of the Shadow looks: flat rounded fills in extended-palette colours and a
// keyboard-focus colour instead of focus rectangles.
#include "gui/QorvaStyle.h"

#include "gui/StyleDrawing.h"
#include "gui/StyleOptions.h"
#include "gui/StyleScale.h"
#include "gui/styles/OwnControls_p.h"
#include "gui/styles/ShadowStyle_p.h"

#include <QGuiApplication>
#include <QPainterPath>

namespace Qorva::Style {

using namespace Draw;

namespace {

void drawLineEditFrame(const BaseStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w)
{
    PainterStateGuard guard(p, false);
    const bool focused = opt->state & QStyle::State_HasFocus;
    const QRect& r = opt->rect;
    p->setBrush(flag(w, "About") ? QColor(85, 85, 85) : own(style, "ButtonNormalColor"));
    if (flag(w, "qlineEditModernStyle")) {
        Antialiased aa(p);
        p->setPen(focused ? solidPen(own(style, "OnKeyBoardFocusColor"), 2.0)
                          : solidPen(own(style, "ComboBoxFrameColor"), 1.0));
        const QRectF box = focused ? QRectF(r.x() + 1.5, r.y() + 1.5, r.width() - 3, r.height() - 3)
                                   : QRectF(r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height() - 1);
        p->drawRoundedRect(box, 4, 4);
        return;
    }
    if (flag(w, "NoFrame"))
        return;
    const double width = focused ? 2 : 1;
    QPen pen(focused ? own(style, "OnKeyBoardFocusColor") : opt->palette.color(QPalette::Active, QPalette::Midlight));
    pen.setJoinStyle(Qt::MiterJoin);
    pen.setWidthF(width);
    p->setPen(pen);
    const double half = width / 2;
    p->drawRect(QRectF(r.x() + half, r.y() + half, r.width() - width, r.height() - width));
}

void drawPushPanel(const QorvaStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w)
{
    const QStyle::State st = opt->state;
    QColor pen, fill;
    if (!(st & QStyle::State_Enabled)) {
        pen = own(style, "ComboBoxFrameColor").lighter(100);
        fill = own(style, "ButtonNormalColor").lighter(100);
    } else if (st & QStyle::State_MouseOver) {
        pen = own(style, "ButtonHoveredFrame");
        fill = own(style, "ButtonHoveredColor");
    } else if (st & QStyle::State_On) {
        pen = fill = own(style, "ButtonCheckedColor");
    } else if (st & QStyle::State_Sunken) {
        pen = own(style, "ButtonClickedFrame");
        fill = own(style, "ButtonClickedColor");
    } else {
        pen = own(style, "ComboBoxFrameColor");
        fill = own(style, "ButtonNormalColor");
    }
    PainterStateGuard guard(p, false);
    int v = qRound(style->scaleFactor());
    if (st & QStyle::State_HasFocus) {
        pen = own(style, "OnKeyBoardFocusColor");
        v = 2;
    }
    p->setPen(QPen(pen, v));
    p->setBrush(fill);
    Antialiased aa(p);
    const QRect& r = opt->rect;
    const QRectF box(r.x() + v / 2.0, r.y() + v / 2.0, r.width() - v, r.height() - v);
    if (flag(w, "RectangularPushButton"))
        p->drawRect(box);
    else
        p->drawRoundedRect(box, 4 * style->scaleFactor(), 4 * style->scaleFactor());
}

void drawToolPanel(const QorvaStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w)
{
    QString shape = shapeOf(w);
    if (shape.isEmpty() && w)
        shape = shapeOf(w->parentWidget());
    const QStyle::State st = opt->state;
    const QRect& r = opt->rect;
    const int pw = static_cast<int>(style->scaleFactor());
    const bool hover = st & QStyle::State_MouseOver;
    const bool on = st & QStyle::State_On;
    const bool enabled = st & QStyle::State_Enabled;

    if (shape == QLatin1String("ToolButton")) {
        PainterStateGuard guard(p, false);
        const int percent = 55 + ((st & QStyle::State_Sunken) ? 0 : 15) + (hover ? 0 : 10) + (on ? 0 : 20);
        const QColor fill = mixColor(own(style, "ButtonNormalColor"),
                                     own(style, "ToolButtonHighlight", opt->palette.color(QPalette::Dark)), percent);
        p->setPen(app("TooLButtonBorder"));
        p->setBrush(fill);
        p->drawRect(corners(r.left(), r.top(), r.right() - pw, r.bottom() - pw));
        return;
    }
    if (shape == QLatin1String("None")) {
        if (!flag(w, "NoBG"))
            p->fillRect(r, own(style, "ToolButtonBG"));
    } else if ((hover && enabled) || on) {
        PainterStateGuard guard(p, false);
        const QColor highlight = own(style, "ToolButtonHighlight");
        const QColor border = own(style, "TooLButtonBorder", opt->palette.color(QPalette::Dark));
        const bool rectangular = flag(w, "RectangularPushButton");
        const QRect inset = r.adjusted(pw, pw, -pw, -pw);
        if (on) {
            Antialiased aa(p);
            p->setPen(QPen(border));
            p->setBrush(highlight);
            if (rectangular) {
                p->fillRect(r, border);
                p->drawRect(r);
                p->drawRect(inset);
            } else {
                QPainterPath path;
                path.addRoundedRect(QRectF(r), 4, 4);
                p->fillPath(path, border);
                p->drawPath(path);
                p->drawRoundedRect(corners(r.left() + pw, r.top() + pw, r.right() - pw - 1, r.bottom() - pw - 1), 4, 4);
            }
        }
        Antialiased aa(p);
        p->setPen(highlight);
        if (rectangular) {
            p->fillRect(inset, highlight);
            p->drawRect(inset);
        } else {
            QPainterPath path;
            path.addRoundedRect(QRectF(r.x() + pw, r.y() + pw, r.width() - 1 - 2 * pw, r.height() - 1 - 2 * pw), 4, 4);
            p->fillPath(path, highlight);
            p->drawPath(path);
        }
    }
    drawToolButtonFrame(style, opt, p, w, shape);
}

const char* radioSkin(QStyle::State st)
{
    const bool on = st & QStyle::State_On;
    if (!(st & QStyle::State_Enabled))
        return on ? "skin/radiobutton-checked-disabled.svg" : "skin/radiobutton-normal-disabled.svg";
    if (st & QStyle::State_Sunken)
        return on ? "skin/radiobutton-checked-clicked.svg" : "skin/radiobutton-normal-clicked.svg";
    if (st & QStyle::State_MouseOver)
        return on ? "skin/radiobutton-checked-hovered.svg" : "skin/radiobutton-normal-hovered.svg";
    return on ? "skin/radiobutton-checked.svg" : "skin/radiobutton-normal.svg";
}

void drawRadio(const BaseStyle* style, const QStyleOption* opt, QPainter* p)
{
    QPixmap pixmap;
    style->loadStylePixmap(radioSkin(opt->state), pixmap);
    const QRect& r = opt->rect;
    p->drawPixmap(r.topLeft(), pixmap);
    if (!(opt->state & QStyle::State_HasFocus))
        return;
    Antialiased aa(p);
    const QRectF ring(r.x() + 1, r.y() + 1, r.width() - 3, r.height() - 3);
    p->setBrush(Qt::NoBrush);
    p->setPen(solidPen(opt->palette.color(QPalette::Window), 3));
    p->drawEllipse(ring);
    p->setPen(solidPen(own(style, "OnKeyBoardFocusColor"), 1.75));
    p->drawEllipse(ring);
}

} // namespace

void ModernDarkShadow::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const
{
    OptionStateGuard fakeDisabled(opt, w);
    if (!opt) {
        ModernStyle::drawPrimitive(pe, opt, p, w);
        return;
    }
    const QRect& r = opt->rect;
    switch (unsigned(pe)) {
    case PE_FrameLineEdit:
        if (opt->type == QStyleOption::SO_Frame && opt->version > 2)
            drawLineEditFrame(this, opt, p, w);
        return;
    case PE_PanelButtonCommand:
        if (opt->type == QStyleOption::SO_Button && opt->version > 0)
            drawPushPanel(this, opt, p, w);
        return;
    case PE_PanelButtonTool:
        drawToolPanel(this, opt, p, w);
        return;
    case PE_IndicatorRadioButton:
        drawRadio(this, opt, p);
        return;
    case PE_PanelStatusBar: {
        PainterStateGuard guard(p, false);
        p->fillRect(corners(r.left(), r.top() + 1, r.right(), r.bottom()), QGuiApplication::palette().brush(QPalette::Window));
        p->setPen(opt->palette.color(QPalette::Active, QPalette::Midlight));
        p->drawLine(r.left(), r.top() + 1, r.right(), r.top() + 1);
        return;
    }
    case PE_ItemViewBackground:
        if (opt->type == QStyleOption::SO_ViewItem && opt->version > 3)
            p->fillRect(r, opt->palette.brush(QPalette::Base));
        return;
    case PE_ToolButtonHighlight:
        if (opt->type == QStyleOption::SO_ToolButton && opt->version > 0) {
            QPainterPath path;
            path.addRoundedRect(QRectF(r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2), scaled(4), scaled(4));
            p->fillPath(path, opt->palette.brush(QPalette::Base));
        }
        return;
    case PE_RoundedWidgetPanel:
        if (opt->version > 0 && opt->type == Qorva::GUI::DialogShadowOption::Type) {
            // The rounded widgets and shadow dialogs pass the panel's rectangle after the common fields.
            const QRectF panel = static_cast<const Qorva::GUI::DialogShadowOption*>(opt)->dialogRect;
            Antialiased aa(p);
            const int radius = qRound(8 * scale());
            QPainterPath path;
            path.addRoundedRect(QRectF(4.5, 4.5, panel.width() - 1, panel.height() - 1), radius, radius);
            QPen pen;
            pen.setWidth(1);
            pen.setColor(app("FloatingDockFrameColor"));
            p->setPen(pen);
            p->drawPath(path);
        }
        return;
    default:
        break;
    }
    ModernStyle::drawPrimitive(pe, opt, p, w);
}

} // namespace Qorva::Style
