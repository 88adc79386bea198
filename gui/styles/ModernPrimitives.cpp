// Primitive elements of the Modern looks: rounded buttons and frames in extended-palette colours,
// check and radio indicators from SVG skins.
#include "gui/QorvaStyle.h"

#include "gui/StyleDrawing.h"
#include "gui/StyleOptions.h"
#include "gui/StyleScale.h"
#include "gui/styles/OwnControls_p.h"
#include "gui/styles/ShadowStyle_p.h"

#include <QFrame>
#include <QGuiApplication>
#include <QPainterPath>
#include <QTabBar>
#include <qdrawutil.h>

namespace Qorva::Style {

using namespace Draw;

namespace {

void drawFrame(const ModernStyle* style, const QStyleOptionFrame* frame, QPainter* p, const QWidget* w)
{
    const QString shape = shapeOf(w);
    const int lw = qRound(frame->lineWidth * style->scaleFactor());
    const bool fill = shape == QLatin1String("RoundedFill");
    const bool back = shape == QLatin1String("RoundedFillBack");
    if (!fill && !back && shape != QLatin1String("RoundedBox")) {
        qDrawPlainRect(p, frame->rect, frame->palette.color(QPalette::Midlight), lw, nullptr);
        return;
    }
    const int shadow = (frame->state & QStyle::State_Sunken)   ? QFrame::Sunken
                       : (frame->state & QStyle::State_Raised) ? QFrame::Raised
                                                               : QFrame::Plain;
    const QBrush brush = frame->palette.brush(fill ? QPalette::Midlight : QPalette::Window);
    qDrawStylePanel(p, frame->rect, frame->palette, shadow, lw, qRound(6 * style->scaleFactor()),
                    (fill || back) ? &brush : nullptr);
}

void drawLineEditFrame(const ModernStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w)
{
    PainterStateGuard guard(p, false);
    p->setBrush(opt->palette.brush(QPalette::Base));
    const bool focus = opt->state & QStyle::State_HasFocus;
    const QRect& r = opt->rect;
    const QColor focusColour = own(style, "OnKeyBoardFocusColor");
    if (!flag(w, "qlineEditModernStyle")) {
        const int pw = focus ? 2 : 1;
        p->setPen(solidPen(focus ? focusColour : opt->palette.color(QPalette::Active, QPalette::Midlight), pw, Qt::MiterJoin));
        p->drawRect(QRectF(r.x() + pw / 2.0, r.y() + pw / 2.0, r.width() - pw, r.height() - pw));
        return;
    }
    p->setPen(solidPen(focus ? focusColour : own(style, "ComboBoxFrameColor"), focus ? 2 : 1));
    p->setRenderHint(QPainter::Antialiasing, true);
    p->drawRoundedRect(QRectF(r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height() - 1), 4, 4);
    if (focus)
        p->drawRoundedRect(QRectF(r.x() + 1.5, r.y() + 1.5, r.width() - 3, r.height() - 3), 4, 4);
    p->setRenderHint(QPainter::Antialiasing, false);
}

void drawTabWidgetFrame(const QStyleOptionTabWidgetFrame* frame, QPainter* p, const QWidget* w)
{
    PainterStateGuard save(p, true);
    const QMargins m = w ? w->contentsMargins() : QMargins();
    const QRect r = frame->rect.marginsRemoved(m);
    p->fillRect(r, frame->palette.brush(QPalette::Window));
    p->setPen(frame->palette.color(QPalette::Midlight));
    p->setBackground(frame->palette.brush(QPalette::Window));
    const QString shape = shapeOf(w);
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    if (shape == QLatin1String("BorderNone") || shape == QLatin1String("BorderOver") || shape == QLatin1String("ScrollOver")) {
        const bool both = shape == QLatin1String("BorderOver");
        switch (frame->shape) {
        case QTabBar::RoundedNorth:
        case QTabBar::TriangularNorth:
        case QTabBar::RoundedSouth:
        case QTabBar::TriangularSouth: {
            const bool north = frame->shape == QTabBar::RoundedNorth || frame->shape == QTabBar::TriangularNorth;
            if (north || both)
                p->drawLine(x1, y1, x2, y1);
            if (!north || both)
                p->drawLine(x1, y2, x2, y2);
            break;
        }
        default: {
            const bool west = frame->shape == QTabBar::RoundedWest || frame->shape == QTabBar::TriangularWest;
            if (west || both)
                p->drawLine(x1, y1, x1, y2);
            if (!west || both)
                p->drawLine(x2, y1, x2, y2);
            break;
        }
        }
        return;
    }
    if (flag(w, "rawDialogTabs")) {
        p->drawLine(x1, y1, x2, y1);
        p->drawLine(x1, y2, x2, y2);
    } else if (flag(w, "rawDialogTabsIns")) {
        p->drawLine(x1, y1, x2, y1);
    } else if (flag(w, "offsetLeftTabBorder")) {
        p->drawRect(corners(x1 - 1, y1, x2 - 1, y2 - 1));
    } else {
        p->drawRect(corners(x1, y1, x2 - 1, y2 - 1));
    }
}

void drawPushPanel(const ModernStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w)
{
    const QStyle::State st = opt->state;
    QColor pen, brush;
    if (!(st & QStyle::State_Enabled)) {
        pen = own(style, "ComboBoxFrameColor");
        brush = own(style, "ButtonNormalColor");
    } else if (st & QStyle::State_MouseOver) {
        pen = brush = own(style, "ButtonHoveredColor");
    } else if (st & QStyle::State_On) {
        pen = brush = own(style, "ButtonCheckedColor");
    } else if (st & QStyle::State_Sunken) {
        pen = brush = own(style, "ButtonClickedColor");
    } else {
        pen = own(style, "ComboBoxFrameColor");
        brush = own(style, "ButtonNormalColor");
    }
    int pw = qRound(style->scaleFactor());
    if (st & QStyle::State_HasFocus) {
        pen = own(style, "OnKeyBoardFocusColor");
        pw = 2;
    }
    PainterStateGuard guard(p, false);
    p->setPen(solidPen(pen, pw));
    p->setBrush(brush);
    Antialiased aa(p);
    const QRect& r = opt->rect;
    const QRectF box(r.x() + pw / 2.0, r.y() + pw / 2.0, r.width() - pw, r.height() - pw);
    if (flag(w, "RectangularPushButton"))
        p->drawRect(box);
    else
        p->drawRoundedRect(box, style->scaled(4), style->scaled(4));
}

void drawToolPanel(const ModernStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w)
{
    QString shape = shapeOf(w);
    if (shape.isEmpty() && w && w->parentWidget())
        shape = shapeOf(w->parentWidget());
    const QStyle::State st = opt->state;
    const bool sunken = st & QStyle::State_Sunken, on = st & QStyle::State_On, hover = st & QStyle::State_MouseOver;
    const bool enabled = st & QStyle::State_Enabled;
    const int d = static_cast<int>(style->scaleFactor());
    const QRect& r = opt->rect;
    const QColor dark = opt->palette.color(QPalette::Dark);
    const QColor c72 = own(style, "ButtonNormalColor");
    if (shape == QLatin1String("ToolButton") || shape == QLatin1String("None")) {
        PainterStateGuard guard(p, false);
        p->setPen(opt->palette.color(QPalette::Active, QPalette::Midlight));
        const int percent = 100 - (sunken ? 15 : 0) - (hover ? 10 : 0) - (on ? 20 : 0);
        p->setBrush(mixColor(c72, own(style, "ToolButtonHighlight", dark), percent));
        p->drawRect(corners(r.left() + d, r.top() + d, r.right() - d - 1, r.bottom() - d - 1));
        return;
    }
    const QColor c1 = own(style, "ToolButtonHighlight");
    const QColor c2 = own(style, "TooLButtonBorder", dark);
    const bool rectangular = flag(w, "RectangularPushButton");
    if ((hover && enabled) || on) {
        PainterStateGuard guard(p, false);
        if (on) {
            p->setPen(c2);
            p->setBrush(c1);
            p->setRenderHint(QPainter::Antialiasing, true);
            if (rectangular) {
                p->fillRect(r, c2);
                p->drawRect(r);
                p->drawRect(corners(r.left() + d, r.top() + d, r.right() - d, r.bottom() - d));
            } else {
                QPainterPath path;
                path.addRoundedRect(QRectF(r), 4, 4);
                p->fillPath(path, c2);
                p->drawPath(path);
                p->drawRoundedRect(corners(r.left() + d, r.top() + d, r.right() - d - 1, r.bottom() - d - 1), 4, 4);
            }
            p->setRenderHint(QPainter::Antialiasing, false);
        }
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(c1);
        if (rectangular) {
            const QRect inset = corners(r.left() + d, r.top() + d, r.right() - d, r.bottom() - d);
            p->fillRect(inset, c1);
            p->drawRect(inset);
        } else {
            QPainterPath path;
            path.addRoundedRect(QRectF(r.x() + d, r.y() + d, r.width() - 1 - 2 * d, r.height() - 1 - 2 * d), 4, 4);
            p->fillPath(path, c1);
            p->drawPath(path);
        }
        p->setRenderHint(QPainter::Antialiasing, false);
    } else {
        p->fillRect(r, c72);
    }
    drawToolButtonFrame(style, opt, p, w, shape);
}

QString skinSuffix(QStyle::State st)
{
    if (!(st & QStyle::State_Enabled))
        return QStringLiteral("-disabled");
    if (st & QStyle::State_Sunken)
        return QStringLiteral("-clicked");
    if (st & QStyle::State_MouseOver)
        return QStringLiteral("-hovered");
    return QString();
}

void drawCheckBox(const ModernStyle* style, const QStyleOption* opt, QPainter* p)
{
    const QStyle::State st = opt->state;
    const char* kind = (st & QStyle::State_NoChange) ? "partial" : (st & QStyle::State_On) ? "checked" : "normal";
    const QByteArray name = (QStringLiteral("skin/checkbox-") + kind + skinSuffix(st) + QStringLiteral(".svg")).toLatin1();
    QPixmap pixmap;
    style->loadStylePixmap(name.constData(), pixmap);
    const QRect& r = opt->rect;
    p->drawPixmap(r.topLeft(), pixmap);
    if (st & QStyle::State_HasFocus) {
        p->setPen(QPen(QBrush(own(style, "OnKeyBoardFocusColor")), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->drawRect(corners(r.left() + 1, r.top() + 1, r.right() - 1, r.bottom() - 1));
    }
}

void drawRadio(const ModernStyle* style, const QStyleOption* opt, QPainter* p)
{
    const QStyle::State st = opt->state;
    const QByteArray name = (QStringLiteral("skin/radiobutton-") + ((st & QStyle::State_On) ? "checked" : "normal")
                             + skinSuffix(st) + QStringLiteral(".svg"))
                                .toLatin1();
    QPixmap pixmap;
    style->loadStylePixmap(name.constData(), pixmap);
    const QRect& r = opt->rect;
    if (!(st & QStyle::State_HasFocus)) {
        p->drawPixmap(r.topLeft(), pixmap);
        return;
    }
    p->drawPixmap(r.left() + 1, r.top(), pixmap);
    Antialiased aa(p);
    p->setBrush(Qt::NoBrush);
    QPainterPath outer;
    outer.addEllipse(QRectF(r.x() + 1, r.y() + 1, r.right() - r.left() - 1, r.bottom() - r.top() - 1));
    p->setPen(solidPen(opt->palette.color(QPalette::Window), 3));
    p->drawPath(outer);
    QPainterPath inner;
    inner.addEllipse(QRectF(r.x() + 1, r.y(), r.right() - r.left(), r.bottom() - r.top()));
    p->setPen(solidPen(own(style, "OnKeyBoardFocusColor"), 1.75));
    p->drawPath(inner);
}

void drawToolButtonArrow(const ModernStyle* style, const QStyleOption* opt, QPainter* p)
{
    const bool enabled = opt->state & QStyle::State_Enabled;
    const QColor c = enabled ? app("IndicatorArrowBase", opt->palette.color(QPalette::Dark))
                             : app("IndicatorArrowDisabled", opt->palette.color(QPalette::HighlightedText));
    p->setPen(c);
    p->setBrush(c);
    const QRect b = static_cast<const ToolButtonArrowStyleOption*>(opt)->arrow.boundingRect();
    const double S = scale();
    const QPointF centre(b.x() + b.width() / 2.0 - 5 * S, b.y() + b.height() / 2.0 - 3 * S);
    p->setRenderHint(QPainter::Antialiasing, true);
    const QString name = installedStyleName();
    drawTintedPixmap(style, p,
                     QStringLiteral(":/Styles/") + name
                         + (enabled ? QStringLiteral("/components/arrow_down-normal.svg")
                                    : QStringLiteral("/components/arrow_down-disabled.svg")),
                     centre, name == QLatin1String("ModernGray") ? 150 : 100);
    p->setRenderHint(QPainter::Antialiasing, false);
}

} // namespace

void ModernStyle::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const
{
    OptionStateGuard fakeDisabled(opt, w);
    if (!opt) {
        QorvaStyle::drawPrimitive(pe, opt, p, w);
        return;
    }
    const QRect& r = opt->rect;
    switch (unsigned(pe)) {
    case PE_Frame:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(opt);
            frame && frame->version >= 3 && frame->lineWidth > 0)
            drawFrame(this, frame, p, w);
        return;
    case PE_FrameDockWidget: {
        PainterStateGuard guard(p, false);
        p->setPen(opt->palette.color(QPalette::Active, QPalette::Midlight));
        p->drawRect(corners(r.left() + 1, r.top() + 1, r.right() - 2, r.bottom() - 2));
        return;
    }
    case PE_FrameLineEdit:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(opt); frame && frame->version >= 3)
            drawLineEditFrame(this, opt, p, w);
        return;
    case PE_FrameMenu: {
        PainterStateGuard guard(p, false);
        p->setPen(QPen(opt->palette.color(QPalette::Midlight)));
        p->drawRect(corners(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
        return;
    }
    case PE_FrameTabWidget:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(opt); frame && frame->version >= 2)
            drawTabWidgetFrame(frame, p, w);
        return;
    case PE_FrameTabBarBase:
        if (const auto* base = qstyleoption_cast<const QStyleOptionTabBarBase*>(opt); base && base->version >= 2) {
            p->setPen(opt->palette.color(QPalette::Active, QPalette::Midlight));
            const QRect& t = base->tabBarRect;
            p->drawLine(t.left(), t.bottom() - 1, t.right(), t.bottom() - 1);
        }
        return;
    case PE_PanelButtonCommand:
        if (qstyleoption_cast<const QStyleOptionButton*>(opt))
            drawPushPanel(this, opt, p, w);
        return;
    case PE_PanelButtonTool:
        drawToolPanel(this, opt, p, w);
        return;
    case PE_IndicatorCheckBox:
        drawCheckBox(this, opt, p);
        return;
    case PE_IndicatorRadioButton:
        drawRadio(this, opt, p);
        return;
    case PE_IndicatorToolBarHandle:
        if (opt->version >= 1) {
            p->setPen(app("ActiveTabHeaderColor"));
            if (opt->state & State_Horizontal)
                p->drawLine(r.right(), r.top(), r.right(), r.bottom());
            else
                p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        }
        return;
    case PE_IndicatorToolBarSeparator: {
        PainterStateGuard guard(p, false);
        p->setPen(own(this, "MenuAndComboboxSplittersColor"));
        const QColor base = opt->palette.color(QPalette::Base);
        if (opt->state & State_Horizontal) {
            p->drawLine(r.left(), r.top() + 1, r.left(), r.bottom() - 2);
            p->setPen(base);
            p->drawLine(r.right(), r.top() + 1, r.right(), r.bottom() - 2);
        } else {
            p->drawLine(r.left() + 1, r.top(), r.right() - 2, r.top());
            p->setPen(base);
            p->drawLine(r.left() + 1, r.bottom(), r.right() - 2, r.bottom());
        }
        return;
    }
    case PE_PanelStatusBar: {
        PainterStateGuard guard(p, false);
        p->fillRect(r, QGuiApplication::palette().brush(QPalette::Window));
        p->setPen(opt->palette.color(QPalette::Active, QPalette::Midlight));
        p->drawLine(r.left(), r.top(), r.right(), r.top());
        return;
    }
    case PE_ItemViewBackground:
        if (opt->type == QStyleOption::SO_ViewItem && opt->version >= 4)
            p->fillRect(r, app("BrushPresetUncheckedColor"));
        return;
    case PE_NewsItemPanel:
        if (opt->type == QStyleOption::SO_Frame && opt->version >= 3) {
            const QColor c = own(this, "NotificationsNewsItemBackgroundColor");
            p->setRenderHint(QPainter::Antialiasing, true);
            p->setPen(c);
            p->setBrush(c);
            p->drawRoundedRect(QRectF(r), 12, 12);
            p->setRenderHint(QPainter::Antialiasing, false);
        }
        return;
    case PE_ToolButtonFrame:
        if (opt->type == QStyleOption::SO_ToolButton) {
            p->setBrush(Qt::NoBrush);
            p->setPen(app("ComboBoxFrameColor"));
            p->setRenderHint(QPainter::Antialiasing, true);
            const int t = qRound(scaleFactor());
            p->drawRoundedRect(QRectF(r.x() + t / 2.0, r.y() + t / 2.0, r.width() - t, r.height() - t), scaled(4), scaled(4));
            p->setRenderHint(QPainter::Antialiasing, false);
        }
        return;
    case PE_ToolButtonHighlight:
        if (opt->type == QStyleOption::SO_ToolButton) {
            QColor c = app("MenuItemHighlight");
            c.setAlpha(128);
            QPainterPath path;
            path.addRoundedRect(QRectF(r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2), scaled(4), scaled(4));
            p->fillPath(path, c);
        }
        return;
    case PE_ToolButtonArrow:
        if (opt->type == QStyleOption::SO_ToolButton)
            drawToolButtonArrow(this, opt, p);
        return;
    case PE_RoundedWidgetPanel:
        return;
    default:
        break;
    }
    QorvaStyle::drawPrimitive(pe, opt, p, w);
}

} // namespace Qorva::Style
