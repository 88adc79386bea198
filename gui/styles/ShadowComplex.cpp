// Complex controls of the Shadow looks: spin boxes with their soft inner shadow, combo boxes,
// scroll bars on Base, split rounded slider bars, named tool-button shapes with the glowing text
// variant, and the family's own docks, panels and sliders.
#include "gui/QorvaStyle.h"

#include "gui/MainWindowItem.h"
#include "gui/StyleDrawing.h"
#include "gui/StyleFactory.h"
#include "gui/StyleOptions.h"
#include "gui/StyleScale.h"
#include "gui/styles/OwnControls_p.h"
#include "gui/styles/ShadowStyle_p.h"
#include "gui/styles/TextGlow.h"

#include <QPainterPath>
#include <QRadialGradient>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace Qorva::Style {

using namespace Draw;

namespace {

bool active(QStyle::State st)
{
    return (st & QStyle::State_Enabled) && (st & (QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On));
}

void drawSpinBox(const ModernDarkShadow* style, const QStyleOptionSpinBox* spin, QPainter* p, const QWidget* w)
{
    PainterStateGuard guard(p, false);
    const bool hot = active(spin->state);
    const bool focus = spin->state & QStyle::State_HasFocus;
    const bool box = flag(w, "boxBorder");
    p->setBrush(own(style, hot ? "ComboboxHoveredColor" : "ComboboxNormalColor"));
    const int pw = focus ? 2 : box ? 1 : qRound(style->scaleFactor());
    p->setPen(solidPen(own(style, (focus || hot) ? "OnKeyBoardFocusColor" : "ComboBoxFrameColor"), pw, Qt::MiterJoin));
    p->setRenderHint(QPainter::Antialiasing, true);
    const QRect& r = spin->rect;
    const QRectF F(r.x() + pw / 2.0, r.y() + pw / 2.0, r.width() - pw, r.height() - pw);
    const double radius = style->scaled(4);
    if (box)
        p->drawRect(F);
    else
        p->drawRoundedRect(F, radius, radius);
    if (!box && !hot) {
        const double v = ModernDarkShadow::innerShadowStrength(installedStyleName());
        const double g = F.width() > 0 ? std::max(0.0, std::min(F.width(), F.height()) / 2) / F.width() : 0;
        QRadialGradient gradient(QPointF(F.right() + 1, F.top() + 1), F.width());
        QColor c(Qt::black);
        c.setAlphaF(v);
        gradient.setColorAt(0, c);
        gradient.setColorAt(g, c);
        c.setAlphaF(0.9 * v);
        gradient.setColorAt(g + 0.2 * (1 - g), c);
        c.setAlphaF(0.1 * v);
        gradient.setColorAt(g + 0.8 * (1 - g), c);
        c.setAlphaF(0);
        gradient.setColorAt(1, c);
        p->setPen(Qt::NoPen);
        p->setBrush(gradient);
        p->drawRoundedRect(F, radius, radius);
        p->setBrush(own(style, "SpinBoxBackgroundColor"));
        p->drawRoundedRect(QRectF(r.x() + pw, r.y() + pw + 2, r.width() - 2 * pw - 2, r.height() - 2 * pw - 2), radius,
                           radius);
    }
    if (flag(w, "SpinBoxDownArrow")) {
        const QRect d = style->subControlRect(QStyle::CC_SpinBox, spin, QStyle::SC_SpinBoxDown, w);
        const bool enabled = spin->state & QStyle::State_Enabled;
        const QString name = installedStyleName();
        drawTintedPixmap(style, p,
                         QStringLiteral(":/Styles/") + name
                             + (enabled ? QStringLiteral("/components/arrow_down-normal.svg")
                                        : QStringLiteral("/components/arrow_down-disabled.svg")),
                         QPointF((d.left() + d.right()) / 2 - style->scaled(6), (d.top() + d.bottom()) / 2 + style->scaled(1)),
                         name == QLatin1String("ModernGray") ? 150 : 100);
    }
    p->setRenderHint(QPainter::Antialiasing, false);
}

void drawComboBox(const ModernDarkShadow* style, const QStyleOptionComboBox* combo, QPainter* p, const QWidget* w)
{
    PainterStateGuard guard(p, false);
    const QStyle::State st = combo->state;
    const bool enabled = st & QStyle::State_Enabled;
    const bool hot = active(st);
    p->setBrush(own(style, hot                              ? "ComboboxHoveredColor"
                           : (st & QStyle::State_Sunken) ? "ComboboxClickedColor"
                                                         : "ComboboxNormalColor"));
    const QRect f = style->subControlRect(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxFrame, w);
    const int pw = (st & QStyle::State_HasFocus) ? 2 : qRound(style->scaleFactor());
    {
        Antialiased aa(p);
        p->setPen(solidPen(own(style, hot ? "OnKeyBoardFocusColor" : "ComboBoxFrameColor"), pw));
        p->drawRoundedRect(QRectF(f.x() + pw / 2.0, f.y() + pw / 2.0, f.width() - pw, f.height() - pw), style->scaled(4),
                           style->scaled(4));
    }
    p->setRenderHint(QPainter::Antialiasing, false);
    const QRect a = style->subControlRect(QStyle::CC_ComboBox, combo, QStyle::SC_ComboBoxArrow, w);
    const char* kind = !enabled ? "disabled" : (hot && !combo->editable) ? "checked" : "normal";
    const QString name = installedStyleName();
    drawTintedPixmap(style, p, QStringLiteral(":/Styles/") + name + QStringLiteral("/topbar/arrow_down-") + kind + ".svg",
                     QPointF(a.x() + a.width() / 2.0 - style->scaled(4), a.y() + a.height() / 2.0 + style->scaled(1)),
                     name == QLatin1String("ModernDarkShadow") ? 150 : 100);
}

void drawToolButton(const ModernDarkShadow* style, const QStyleOptionComplex* opt, QPainter* p, const QWidget* w)
{
    if (isTabBarScrollButton(w)) {
        drawTabScrollButton(style, opt, p, w, own(style, "ButtonNormalColor"));
        return;
    }
    const auto* tb = qstyleoption_cast<const QStyleOptionToolButton*>(opt);
    if (!tb)
        return;
    const QString shape = shapeOf(w);
    if (!isOwnToolShape(shape)) {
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
    const bool noPanelShape = shape == QLatin1String("None") || shape == QLatin1String("AboutButton");
    if (!noPanelShape || (!button.hasIcon && tb->text.isEmpty()))
        style->drawPrimitive(QStyle::PE_PanelButtonTool, tb, p, w);
    button.drawGlow(p);
    button.drawIcon(p, QColor(own(style, "ComboBoxFrameColor")));
    button.drawText(p);
    button.drawMenuIndicator(p);
    style->drawFocusRing(tb, p);
}

void drawSeparators(const QStyleOptionComplex* opt, QPainter* p)
{
    const auto* o = static_cast<const MainWindowSeparatorsStyleOption*>(opt);
    p->setPen(opt->palette.color(QPalette::Midlight));
    forEachSeparatorItem(o, [p](int list, const QRect& g, const QMargins& m) {
        switch (list) {
        case 0:
            if (m.left() > 0)
                p->drawLine(g.left(), g.top() - 1, g.left(), g.bottom());
            if (m.right() > 0)
                p->drawLine(g.right(), g.top() - 1, g.right(), g.bottom());
            break;
        case 1:
            p->drawLine(g.left(), g.top() - 1, g.left(), g.bottom() + 1);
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

void drawLineDock(const QStyleOptionComplex* opt, QPainter* p, const QWidget* w)
{
    const LineDockGeometry dock = lineDockGeometry(opt);
    if (w) {
        p->setPen(Qt::NoPen);
        p->setBrush(opt->palette.brush(QPalette::Base));
        p->drawRect(corners(1, 0, w->width() - 2, w->height() - 1));
    }
    p->setPen(opt->palette.color(QPalette::Midlight));
    const int x2 = opt->rect.right(), y2 = opt->rect.bottom();
    const auto bottom = [&] { p->drawLine(0, y2, x2, y2); };
    const auto left = [&] { p->drawLine(0, 0, 0, y2); };
    const auto right = [&] { p->drawLine(x2, 0, x2, y2); };
    switch (dock.area) {
    case 1:
        bottom();
        if (dock.margins.left() > 0)
            left();
        if (dock.margins.right() > 0)
            right();
        if (dock.lineArea.isValid())
            p->drawLine(dock.lineArea.left(), dock.lineArea.bottom(), dock.lineArea.right(), dock.lineArea.bottom());
        break;
    case 2:
        bottom();
        if (dock.margins.left() == 0)
            left();
        if (dock.margins.right() > 0)
            right();
        break;
    case 4:
    case 8:
        p->drawLine(-1, -4, -1, y2);
        p->drawLine(x2, -4, x2, y2);
        if (dock.margins.top() > 0)
            p->drawLine(0, 0, x2, 0);
        if (dock.margins.bottom() > 0)
            bottom();
        break;
    default:
        left();
        right();
        break;
    }
}

void drawFloatingPanel(const QStyleOptionComplex* opt, QPainter* p, const QWidget* w)
{
    PainterStateGuard save(p, true);
    const double S = scale();
    p->setPen(opt->palette.color(QPalette::Midlight));
    p->setBrush(opt->palette.brush(QPalette::Base));
    p->setRenderHint(QPainter::Antialiasing, true);
    const QRect& r = opt->rect;
    const double radius = qRound(8 * S + 1);
    QPainterPath panel;
    panel.addRoundedRect(QRectF(r.x() + 0.5, r.y() + 0.5, r.width() - 1, r.height() - 1), radius, radius);
    p->drawPath(panel);
    if (w && w->property("LUT").toBool()) {
        const int T = static_cast<int>(27 * S - 2);
        const int half = static_cast<int>(27 * S / 2);
        const int wd = r.width();
        QPainterPath header;
        header.addRoundedRect(QRectF(1, 2, (wd - 1) - 1, T - 2), radius, radius);
        p->fillPath(header, opt->palette.brush(QPalette::Window));
        QPainterPath square;
        square.addRect(QRectF(1, half + 1, (wd - 1) - 2, T - (half + 1)));
        p->fillPath(square, opt->palette.brush(QPalette::Window));
        p->drawLine(1, T, (wd - 1) - 1, T);
    }
}

void drawDockHeader(const ModernDarkShadow* style, const QStyleOptionComplex* opt, QPainter* p)
{
    const auto* o = static_cast<const DockHeaderStyleOption*>(opt);
    const QColor fill = own(style, "TabBackgroundColor");
    const int wd = o->rect.width();
    const int L = o->headerHeight - 2;
    if (o->rounded) {
        const double q = qRound(8 * scale());
        Antialiased aa(p);
        QPainterPath path;
        path.addRoundedRect(o->whole ? QRectF(-0.5, -0.5, (wd - 1) + 2, L + 1) : QRectF(-0.5, -0.5, (wd - 1) + 2, q + L + 1),
                            q + 1, q + 1);
        p->setClipRect(corners(-1, -1, wd - 1 + 1, o->headerHeight - 3));
        p->setPen(own(style, "FloatingDockFrameColor"));
        p->setBrush(fill);
        p->drawPath(path);
        p->setClipping(false);
    } else {
        p->fillRect(corners(0, 0, wd - 2, o->headerHeight - 3), fill);
    }
    const int x2 = o->rect.right(), y2 = o->rect.bottom();
    p->setPen(QPen(o->palette.color(QPalette::Active, QPalette::Midlight)));
    p->drawLine(0, L, x2, L);
    if (o->bottomLine && !o->whole)
        p->drawLine(0, y2, x2, y2);
    drawDockTitle(p, o, corners(11, 0, wd - 1 - 10, o->headerHeight - 5));
}

void drawColorSlider(const ModernDarkShadow* style, const QStyleOptionComplex* opt, QPainter* p, const QWidget* w)
{
    const auto* o = static_cast<const StyleOptionColorSlider*>(opt);
    const double S = scale();
    const int margin = o->halfHandle;
    const QRect area = w ? w->rect() : o->rect;
    const QRect R = corners(area.left() + margin, 1, area.right() - margin,
                            style->pixelMetric(QStyle::PM_SliderControlThickness, o, w) / 2);
    Antialiased aa(p);
    const double radius = qRound(3 * S);
    QPainterPath path;
    path.addRoundedRect(QRectF(R), radius, radius);
    p->fillPath(path, o->grooveBrush);
    p->setPen(Qt::darkGray);
    p->drawRoundedRect(corners(R.left() - 1, R.top() - 1, R.right(), R.bottom()), radius, radius);
    const QColor handle = app("SliderHandleColor");
    p->setPen(QPen(handle, 1.1));
    p->setBrush(handle);
    const int y0 = 1 - static_cast<int>(S);
    const int x = o->handlePosition;
    const QPoint triangle[3] = {QPoint(x + margin, y0 + 2 * margin - 1), QPoint(x, y0 + 3 * margin + 2),
                                QPoint(x + 2 * margin, y0 + 3 * margin + 2)};
    p->drawPolygon(triangle, 3, Qt::OddEvenFill);
}

void drawDualSlider(const ModernDarkShadow* style, const QStyleOptionComplex* opt, QPainter* p, const QWidget* w)
{
    const auto* o = static_cast<const StyleOptionDualSlider*>(opt);
    const int t = static_cast<int>(style->scaleFactor() * style->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + 28), o, w));
    const int k = style->pixelMetric(QStyle::PM_SliderThickness, o, w);
    const QRect& r = o->rect;
    const int gy = r.top() + (k - t) / 2 - 1;
    const double radius = qRound(3 * scale());
    p->setRenderHint(QPainter::Antialiasing, false);
    {
        Antialiased aa(p);
        p->setPen(o->palette.color(QPalette::Active, QPalette::Midlight));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(corners(r.left(), gy, r.right(), gy + t), radius, radius);
        QPainterPath groove;
        groove.addRoundedRect(QRectF(r.left(), gy, r.width(), t + 1), radius, radius);
        if (o->grooveBrush.color() == QColor(Qt::transparent))
            p->fillPath(groove, own(style, "SliderRightColor"));
        else
            p->fillPath(groove, o->grooveBrush);
    }
    const int my = r.top() + (r.bottom() - r.top() - t + 1) / 2;
    const QRect M = corners(r.left() + o->leftPos, my, r.left() + o->rightPos, my + t - 1);
    QBrush middle = o->middleBrush;
    if (middle.color() == QColor(Qt::transparent)) {
        QColor c = app("DualSliderMiddleArea");
        if (o->hovered)
            c = c.lighter(o->pressed ? 130 : 120);
        middle = c;
    }
    p->setPen(o->palette.color(QPalette::Midlight));
    p->setBrush(Qt::NoBrush);
    p->drawRect(M);
    p->fillRect(M, middle);
    const int e = isModern() ? 1 : 0;
    const int h = r.height();
    drawHalfDisc(p, QRect(r.left() + o->leftPos + e - o->leftHandleShift, r.top(), o->handleWidth, h), true, true);
    const int x = r.left() + o->rightPos - o->rightHandleShift + 1;
    drawHalfDisc(p, corners(x, r.top(), r.left() + o->rightPos - o->rightHandleShift + o->handleWidth, r.bottom()), false,
                 true);
}

} // namespace

void ModernDarkShadow::drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                                          const QWidget* w) const
{
    OptionStateGuard fakeDisabled(opt, w);
    const bool ownOption = opt && opt->type >= QStyleOption::SO_Complex && opt->version > 0;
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
            drawFlatScrollBar(this, bar, p, w, QPalette::Base, true);
        return;
    case CC_Slider:
        if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(opt))
            drawBarSlider(this, slider, p, w, own(this, "SliderLeftColor"), own(this, "SliderRightColor"),
                          slider->palette.color(QPalette::Active, QPalette::Midlight));
        return;
    case CC_ToolButton:
        drawToolButton(this, opt, p, w);
        return;
    case CC_MainWindowSeparators:
        if (ownOption)
            drawSeparators(opt, p);
        return;
    case CC_LineDock:
        if (ownOption)
            drawLineDock(opt, p, w);
        return;
    case CC_FloatingPanel:
        if (ownOption)
            drawFloatingPanel(opt, p, w);
        return;
    case CC_DockHeader:
        if (ownOption && opt->type == DockHeaderStyleOption::Type)
            drawDockHeader(this, opt, p);
        return;
    case CC_ColorSlider:
        if (ownOption && opt->type == StyleOptionColorSlider::Type)
            drawColorSlider(this, opt, p, w);
        return;
    case CC_DualSlider:
        if (ownOption && opt->type == StyleOptionDualSlider::Type)
            drawDualSlider(this, opt, p, w);
        return;
    default:
        break;
    }
    ModernStyle::drawComplexControl(cc, opt, p, w);
}

} // namespace Qorva::Style
