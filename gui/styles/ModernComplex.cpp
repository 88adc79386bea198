// Complex controls of the Modern looks: frame-only spin and combo boxes with tinted arrows, flat
// scroll bars, split slider bars, named tool-button shapes, and the family's own controls.
#include "gui/QorvaStyle.h"

#include "gui/StyleDrawing.h"
#include "gui/StyleFactory.h"
#include "gui/StyleOptions.h"
#include "gui/StyleScale.h"
#include "gui/styles/OwnControls_p.h"
#include "gui/styles/ShadowStyle_p.h"

#include <QPainterPath>

namespace Qorva::Style {

using namespace Draw;

namespace {

void drawTintedArrow(const QStyle* style, QPainter* p, const char* kind, const QPointF& centre)
{
    const QString name = installedStyleName();
    drawTintedPixmap(style, p, QStringLiteral(":/Styles/") + name + QStringLiteral("/components/arrow_down-") + kind + ".svg",
                     centre, name == QLatin1String("ModernGray") ? 150 : 100);
}

void drawSpinBox(const ModernStyle* style, const QStyleOptionSpinBox* spin, QPainter* p, const QWidget* w)
{
    PainterStateGuard guard(p, false);
    p->setBrush(own(style, "SpinBoxBackgroundColor"));
    const bool focus = spin->state & QStyle::State_HasFocus;
    const bool box = flag(w, "boxBorder");
    const int pw = focus ? 2 : box ? 1 : qRound(style->scaleFactor());
    p->setPen(solidPen(own(style, focus ? "OnKeyBoardFocusColor" : "SpinBoxFrameColor"), pw, Qt::MiterJoin));
    p->setRenderHint(QPainter::Antialiasing, true);
    const QRect& r = spin->rect;
    const QRectF F(r.x() + pw / 2.0, r.y() + pw / 2.0, r.width() - pw, r.height() - pw);
    if (box)
        p->drawRect(F);
    else
        p->drawRoundedRect(F, style->scaled(4), style->scaled(4));
    if (flag(w, "SpinBoxDownArrow")) {
        const QRect d = style->subControlRect(QStyle::CC_SpinBox, spin, QStyle::SC_SpinBoxDown, w);
        drawTintedArrow(style, p, (spin->state & QStyle::State_Enabled) ? "normal" : "disabled",
                        QPointF((d.left() + d.right()) / 2 - style->scaled(3), (d.top() + d.bottom()) / 2 + style->scaled(1)));
    }
    p->setRenderHint(QPainter::Antialiasing, false);
}

void drawComboBox(const ModernStyle* style, const QStyleOptionComboBox* combo, QPainter* p, const QWidget* w)
{
    PainterStateGuard guard(p, false);
    const QStyle::State st = combo->state;
    const bool enabled = st & QStyle::State_Enabled;
    const bool editable = enabled && combo->editable;
    const bool active = enabled && (st & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On));
    if (editable)
        p->setBrush(own(style, "SpinBoxBackgroundColor"));
    else if (active)
        p->setBrush(own(style, "ActiveTabHeaderColor"));
    else
        p->setBrush(combo->palette.brush(QPalette::Window));
    const QRect f = style->subControlRect(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxFrame, w);
    const bool focus = st & QStyle::State_HasFocus;
    const int pw = focus ? 2 : qRound(style->scaleFactor());
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(solidPen(own(style, focus ? "OnKeyBoardFocusColor" : "ComboBoxFrameColor"), pw));
    p->drawRoundedRect(QRectF(f.x() + pw / 2.0, f.y() + pw / 2.0, f.width() - pw, f.height() - pw), style->scaled(4),
                       style->scaled(4));
    p->setRenderHint(QPainter::Antialiasing, false);
    const QRect a = style->subControlRect(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxArrow, w);
    const char* kind = !enabled ? "disabled" : (active && !editable) ? "checked" : "normal";
    drawTintedArrow(style, p, kind,
                    QPointF(a.x() + a.width() / 2.0 - style->scaled(3), a.y() + a.height() / 2.0 + style->scaled(1)));
}

void drawToolButton(const ModernStyle* style, const QStyleOptionComplex* opt, QPainter* p, const QWidget* w)
{
    if (isTabBarScrollButton(w)) {
        drawTabScrollButton(style, opt, p, w, own(style, "ButtonNormalColor"));
        return;
    }
    const auto* tb = qstyleoption_cast<const QStyleOptionToolButton*>(opt);
    const QString shape = shapeOf(w);
    if (!tb || !isOwnToolShape(shape)) {
        if (!tb)
            return;
        drawCommonToolButton(style, tb, p, w);
        if (tb->state & QStyle::State_HasFocus) {
            PainterStateGuard guard(p, false);
            p->setPen(solidPen(own(style, "OnKeyBoardFocusColor"), 2, Qt::MiterJoin));
            p->setBrush(Qt::NoBrush);
            const QRect& r = tb->rect;
            p->drawRect(QRectF(r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2));
        }
        return;
    }
    ShapedToolButton button(style, tb, w);
    button.glowColour = own(style, "ProductModeHoveredColor").rgb();
    const bool plain = shape == QLatin1String("None") || shape == QLatin1String("AboutButton");
    if (plain && (button.hasIcon || !tb->text.isEmpty())) {
        if (w && w->autoFillBackground())
            p->fillRect(tb->rect, w->palette().brush(QPalette::Window));
    } else {
        style->drawPrimitive(QStyle::PE_PanelButtonTool, tb, p, w);
    }
    button.drawGlow(p);
    button.drawIcon(p, own(style, "ComboBoxFrameColor"));
    button.drawText(p);
    button.drawMenuIndicator(p);
    style->drawFocusRing(tb, p);
}

void drawSeparators(const QStyleOptionComplex* opt, QPainter* p)
{
    p->setPen(opt->palette.color(QPalette::Active, QPalette::Midlight));
    forEachSeparatorItem(static_cast<const MainWindowSeparatorsStyleOption*>(opt),
                         [p](int list, const QRect& g, const QMargins& m) {
                             switch (list) {
                             case 0:
                                 if (m.left() > 0)
                                     p->drawLine(g.left(), g.top() - 1, g.left(), g.bottom());
                                 if (m.right() > 0)
                                     p->drawLine(g.right(), g.top() - 1, g.right(), g.bottom());
                                 break;
                             case 1:
                                 if (m.left() > 0)
                                     p->drawLine(g.left(), g.top() - 1, g.left(), g.bottom() - 1);
                                 if (m.right() > 0)
                                     p->drawLine(g.right(), g.top() - 1, g.right(), g.bottom() + 1);
                                 break;
                             default:
                                 if (m.top() > 0)
                                     p->drawLine(g.left(), g.top(), g.right(), g.top());
                                 if (m.bottom() > 0)
                                     p->drawLine(g.left(), g.bottom(), g.right(), g.bottom());
                                 break;
                             }
                         });
}

void drawLineDock(const QStyleOptionComplex* opt, QPainter* p)
{
    const LineDockGeometry dock = lineDockGeometry(opt);
    p->setPen(opt->palette.color(QPalette::Active, QPalette::Midlight));
    const int X = opt->rect.right(), Y = opt->rect.bottom();
    switch (dock.area) {
    case 1:
    case 2:
        p->drawLine(0, Y, X, Y);
        if (dock.margins.left() > 0)
            p->drawLine(0, 0, 0, Y);
        if (dock.margins.right() > 0)
            p->drawLine(X, 0, X, Y);
        if (dock.lineArea.isValid())
            p->drawLine(dock.lineArea.left(), dock.lineArea.bottom(), dock.lineArea.right(), dock.lineArea.bottom());
        break;
    case 4:
    case 8:
        p->drawLine(0, -4, 0, Y);
        p->drawLine(X, -4, X, Y);
        if (dock.margins.top() > 0)
            p->drawLine(0, 0, X, 0);
        if (dock.margins.bottom() > 0)
            p->drawLine(0, Y, X, Y);
        break;
    default:
        p->drawLine(0, 0, 0, Y);
        p->drawLine(X, 0, X, Y);
        break;
    }
}

void drawFloatingPanel(const QStyleOptionComplex* opt, QPainter* p)
{
    const QColor c = app("FloatingDockFrameColor");
    p->setPen(c);
    p->setBrush(opt->palette.brush(QPalette::Window));
    const int r8 = qRound(8 * scale());
    const QRect& r = opt->rect;
    const int side = r8 + 1;
    p->fillRect(QRect(r.left(), r.top(), side, side), c);
    p->fillRect(QRect(r.right() - side + 1, r.top(), side, side), c);
    p->fillRect(QRect(r.left(), r.bottom() - side + 1, side, side), c);
    p->fillRect(QRect(r.right() - side + 1, r.bottom() - side + 1, side, side), c);
    Antialiased aa(p);
    p->drawRoundedRect(QRectF(r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height() - 1), r8, r8);
}

void drawDockHeader(const ModernStyle* style, const QStyleOptionComplex* opt, QPainter* p)
{
    const auto* o = static_cast<const DockHeaderStyleOption*>(opt);
    const QRect r = corners(0, 0, o->rect.right() - o->rect.left(), o->headerHeight - 1);
    const QColor bg = o->customColor ? o->color : o->palette.color(QPalette::Active, QPalette::Window);
    if (o->rounded) {
        const int r8 = qRound(8 * scale());
        p->setClipRect(corners(-1, -1, r.right() + 1, r.bottom()));
        {
            Antialiased aa(p);
            p->setPen(own(style, "FloatingDockFrameColor"));
            p->setBrush(bg);
            const QRect& x = o->rect;
            p->drawRoundedRect(o->whole ? QRectF(x.x() - 0.5, x.y() - 0.5, x.width() + 1, x.height() + 1)
                                        : QRectF(-0.5, -0.5, r.width() + 1, r.height() + r8 + 1),
                               r8, r8);
        }
        p->setClipping(false);
    } else {
        p->fillRect(r, bg);
    }
    const int x2 = o->rect.right(), y2 = o->rect.bottom();
    p->setPen(app("TabLineHighlight", o->palette.color(QPalette::Dark)));
    p->drawLine(0, o->headerHeight - 2, x2, o->headerHeight - 2);
    p->setPen(o->palette.color(QPalette::Active, QPalette::Midlight));
    if (o->bottomLine && !o->whole)
        p->drawLine(0, y2, x2, y2);
    drawDockTitle(p, o, corners(11, 0, r.right() - 10, r.bottom() - 2));
}

void drawColorPair(const ModernStyle* style, const QStyleOptionComplex* opt, QPainter* p, const QWidget* w, bool small)
{
    const auto* o = static_cast<const ColorPairStyleOption*>(opt);
    const int base = small ? 5 : 0;
    const auto rect = [&](int n) { return style->subElementRect(QStyle::SubElement(QStyle::SE_CustomBase + base + n), opt, w); };
    const QRect f = rect(1), b = rect(2), upper = rect(3), lower = rect(4);
    const double r2 = qRound(style->scaled(2));
    const bool focus = o->state & QStyle::State_HasFocus;
    const QColor focusColour = own(style, "OnKeyBoardFocusColor");
    p->setRenderHint(QPainter::Antialiasing, true);
    QPainterPath back;
    back.addRoundedRect(QRectF(b), r2, r2);
    p->fillPath(back, o->background);
    p->strokePath(back, p->pen());
    p->setPen(app("WindowBase"));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(b.adjusted(1, 1, -1, -1), r2, r2);
    if (focus) {
        p->setPen(QPen(focusColour, 2));
        p->drawRoundedRect(b, r2, r2);
    }
    QPen black(QColor(0, 0, 0));
    black.setCosmetic(true);
    p->setPen(black);
    p->drawRoundedRect(f.adjusted(-1, -1, 1, 1), r2, r2);
    p->setPen(Qt::white);
    QPainterPath front;
    front.addRoundedRect(QRectF(f), r2, r2);
    p->fillPath(front, o->foreground);
    p->strokePath(front, p->pen());
    if (focus) {
        p->setPen(QPen(focusColour, 2));
        p->drawRoundedRect(f.adjusted(-1, -1, 1, 1), r2, r2);
    }
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setPen(Qt::black);
    p->setBrush(Qt::white);
    p->drawRect(lower);
    p->setPen(Qt::white);
    p->setBrush(Qt::black);
    p->drawRect(upper);
    if (focus) {
        QPainterPath marks;
        marks.addRect(QRectF(lower));
        marks.addRect(QRectF(upper));
        p->strokePath(marks.simplified(), QPen(QBrush(focusColour), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
}

void drawColorSlider(const ModernStyle* style, const QStyleOptionComplex* opt, QPainter* p, const QWidget* w)
{
    const auto* o = static_cast<const StyleOptionColorSlider*>(opt);
    const int S = static_cast<int>(scale());
    const int margin = o->halfHandle;
    const int width = w ? w->width() : o->rect.width();
    QRect r = corners(margin, 1, width - 1 - margin, style->pixelMetric(QStyle::PM_SliderControlThickness, o, w) / 2);
    p->fillRect(r, o->grooveBrush);
    r.adjust(-1, -1, 0, 0);
    p->setPen(Qt::darkGray);
    p->setBrush(Qt::NoBrush);
    p->drawRect(r);
    p->setPen(QPen(app("RGBSliderHandleColor"), 1.1));
    p->setBrush(Qt::white);
    const int x = o->handlePosition;
    const QPoint triangle[3] = {QPoint(x + margin, 2 * margin - S - 1), QPoint(x, 3 * margin - S + 2),
                                QPoint(x + 2 * margin, 3 * margin - S + 2)};
    p->setRenderHint(QPainter::Antialiasing, true);
    p->drawPolygon(triangle, 3, Qt::OddEvenFill);
    p->setRenderHint(QPainter::Antialiasing, false);
}

void drawDualSlider(const ModernStyle* style, const QStyleOptionComplex* opt, QPainter* p, const QWidget* w)
{
    const auto* o = static_cast<const StyleOptionDualSlider*>(opt);
    const int t = static_cast<int>(style->scaleFactor() * style->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + 28), o, w));
    const QRect& r = o->rect;
    const QRect band(r.left(), r.top() + (r.height() - t) / 2, r.width(), t);
    if (o->grooveBrush.color() == QColor(Qt::transparent))
        p->fillRect(band, own(style, "WindowBase").darker(120));
    else
        p->fillRect(band, o->grooveBrush);
    QBrush middle = o->middleBrush;
    if (middle.color() == QColor(Qt::transparent)) {
        QColor c = app("DualSliderMiddleArea");
        if (o->hovered)
            c = c.lighter(o->pressed ? 130 : 120);
        middle = c;
    }
    p->setPen(Qt::NoPen);
    p->setBrush(middle);
    p->drawRect(corners(r.left() + o->leftPos, band.top(), r.left() + o->rightPos, band.bottom()));
    const int e = isModern() ? 1 : 0;
    drawHalfDisc(p, QRect(r.left() + o->leftPos - o->leftHandleShift + e, r.top(), o->handleWidth, r.height()), true);
    drawHalfDisc(p, QRect(r.left() + o->rightPos - o->rightHandleShift + 1, r.top(), o->handleWidth, r.height()), false);
}

} // namespace

void ModernStyle::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                                     const QWidget* w) const
{
    OptionStateGuard fakeDisabled(opt, w);
    const bool ownOption = opt && opt->type >= QStyleOption::SO_Complex && opt->version >= 1;
    switch (unsigned(cc)) {
    case CC_SpinBox:
        if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(opt))
            drawSpinBox(this, spin, p, w);
        return;
    case CC_ComboBox:
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(opt))
            drawComboBox(this, combo, p, w);
        return;
    case CC_ScrollBar:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(opt))
            drawFlatScrollBar(this, bar, p, w, QPalette::Window, false);
        return;
    case CC_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(opt))
            drawBarSlider(this, slider, p, w, own(this, "SliderLeftColor"), own(this, "WindowBase").darker(120), QColor());
        return;
    case CC_ToolButton:
        drawToolButton(this, opt, p, w);
        return;
    case CC_NewsButton:
        QorvaStyle::drawComplexControl(cc, opt, p, w);
        drawFocusRing(opt, p);
        return;
    case CC_MainWindowSeparators:
        if (ownOption)
            drawSeparators(opt, p);
        return;
    case CC_LineDock:
        if (ownOption)
            drawLineDock(opt, p);
        return;
    case CC_FloatingPanel:
        if (ownOption)
            drawFloatingPanel(opt, p);
        return;
    case CC_DockHeader:
        if (ownOption)
            drawDockHeader(this, opt, p);
        return;
    case CC_ColorPair:
    case CC_SmallColorPair:
        if (ownOption)
            drawColorPair(this, opt, p, w, int(cc) == CC_SmallColorPair);
        return;
    case CC_ColorSlider:
        if (ownOption)
            drawColorSlider(this, opt, p, w);
        return;
    case CC_DualSlider:
        if (ownOption)
            drawDualSlider(this, opt, p, w);
        return;
    default:
        break;
    }
    QorvaStyle::drawComplexControl(cc, opt, p, w);
}

} // namespace Qorva::Style
