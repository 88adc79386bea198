#include "gui/styles/OwnControls_p.h"

#include "gui/MainWindowItem.h"
#include "gui/StyleDrawing.h"
#include "gui/StyleOptions.h"
#include "gui/StyleScale.h"
#include "gui/styles/ShadowStyle_p.h"
#include "gui/styles/TextGlow.h"

#include <QPainterPath>
#include <QTabBar>
#include <QToolButton>

namespace Qorva::Style {

using namespace Draw;

const QBrush* grooveBrushOf(const QStyleOptionSlider* slider)
{
    if (!slider || slider->version < 2)
        return nullptr;
    const QBrush& brush = static_cast<const StyleOptionGradientSlider*>(slider)->grooveBrush;
    if (brush.style() == Qt::SolidPattern && brush.color() == QColor(Qt::transparent))
        return nullptr;
    return &brush;
}

void drawScrollBarSlider(const QStyle* style, const QStyleOptionSlider* bar, QPainter* p, const QWidget* w)
{
    QStyleOptionSlider copy = *bar;
    copy.version = 1;
    if (bar->minimum == bar->maximum)
        copy.state &= ~QStyle::State_Enabled;
    if (!(bar->subControls & QStyle::SC_ScrollBarSlider))
        return;
    copy.rect = style->subControlRect(QStyle::CC_ScrollBar, &copy, QStyle::SC_ScrollBarSlider, w);
    if (!copy.rect.isValid())
        return;
    if (!(bar->activeSubControls & QStyle::SC_ScrollBarSlider))
        copy.state &= ~(QStyle::State_Sunken | QStyle::State_MouseOver);
    style->drawControl(QStyle::CE_ScrollBarSlider, &copy, p, w);
}

void drawFlatScrollBar(const QStyle* style, const QStyleOptionSlider* bar, QPainter* p, const QWidget* w,
                       QPalette::ColorRole fill, bool shadowLines)
{
    const QRect& r = bar->rect;
    p->setPen(bar->palette.color(QPalette::Active, QPalette::Midlight));
    p->setBrush(bar->palette.brush(fill));
    p->fillRect(r, bar->palette.brush(fill));
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    const bool endLines = flag(w, "drawScrollEndLines");
    if (bar->orientation == Qt::Horizontal) {
        p->drawLine(x1, y1, x2, y1);
        if (!flag(w, "noDownBorder"))
            p->drawLine(x1, y2, x2, y2);
        if (endLines) {
            p->drawLine(x1, y1, x1, y2);
            p->drawLine(x2, y1, x2, y2);
        }
    } else {
        if (!flag(w, "noScrollLeftBorder"))
            p->drawLine(x1, y1, x1, y2);
        if (!flag(w, "noScrollRightBorder"))
            p->drawLine(x2, y1, x2, y2);
        if (endLines) {
            p->drawLine(x1, y1, x2, y1);
            p->drawLine(x1, y2, x2, y2);
        }
        if (shadowLines && flag(w, "OnlyEndBorder"))
            p->drawLine(x1, y2, x2, y2);
    }
    if (shadowLines && flag(w, "LineDockScrollBar"))
        p->drawLine(x1, y2 - 1, x2, y2 - 1);
    drawScrollBarSlider(style, bar, p, w);
}

void drawBarSlider(const QorvaStyle* style, const QStyleOptionSlider* slider, QPainter* p, const QWidget* w,
                   QBrush before, QBrush after, const QColor& outline)
{
    PainterStateGuard guard(p, false);
    const QRect G0 = style->subControlRect(QStyle::CC_Slider, slider, QStyle::SC_SliderGroove, w);
    if (const QBrush* groove = grooveBrushOf(slider)) {
        before = *groove;
        after = *groove;
    }
    const int t = static_cast<int>(style->scaleFactor()
                                   * style->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + 28), slider, w));
    const int k = (style->pixelMetric(QStyle::PM_SliderThickness, slider, w) - t) / 2;
    const bool horizontal = slider->orientation == Qt::Horizontal;
    const QRect B = horizontal ? corners(G0.left(), G0.top() + k, G0.right(), G0.top() + k + t - 1)
                               : corners(G0.left() + k, G0.top(), G0.left() + k + t - 1, G0.bottom());
    const QRect H = style->subControlRect(QStyle::CC_Slider, slider, QStyle::SC_SliderHandle, w);
    const double radius = qRound(3 * scale());
    p->setRenderHint(QPainter::Antialiasing, true);
    // The Shadow looks outline two rounded bars; the Modern look fills two plain ones.
    const auto part = [&](const QRect& area, const QBrush& fill) {
        if (area.width() <= 0 || area.height() <= 0)
            return;
        if (!outline.isValid()) {
            p->fillRect(area, fill);
            return;
        }
        p->setPen(outline);
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(area, radius, radius);
        QPainterPath path;
        path.addRoundedRect(QRectF(area.x(), area.y(), area.width(), area.height()), radius, radius);
        p->fillPath(path, fill);
    };
    if (horizontal) {
        const int c = H.left() + H.width() / 2;
        part(corners(B.left(), B.top(), c - 1, B.bottom()), before);
        part(corners(c, B.top(), B.right(), B.bottom()), after);
    } else {
        const int c = H.top() + H.height() / 2;
        part(corners(B.left(), B.top(), B.right(), c - 1), before);
        part(corners(B.left(), c, B.right(), B.bottom()), after);
    }
    const bool enabled = slider->state & QStyle::State_Enabled;
    p->setBrush(own(style, enabled ? "SliderHandleColor" : "SliderDisableHandleColor"));
    p->setPen(own(style, enabled ? "SliderHandleFrameColor" : "SliderDisableHandleFrameColor"));
    p->drawEllipse(QRectF(H.x() + 0.5, H.y() + 0.5, H.width() - 1, H.height() - 1));
    p->setRenderHint(QPainter::Antialiasing, false);
}

// The classic frame of tool buttons that are neither on nor auto-raised.
void drawToolButtonFrame(const QStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w, const QString& shape)
{
    if (shape == QLatin1String("ToolType") || shape == QLatin1String("ToolBar"))
        return;
    if (opt->state & (QStyle::State_On | QStyle::State_AutoRaise))
        return;
    PainterStateGuard guard(p, false);
    const bool enabled = opt->state & QStyle::State_Enabled;
    QPen pen(opt->palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Midlight));
    const int n = style->pixelMetric(QStyle::PM_DefaultFrameWidth, opt, w);
    if (n / 2 > 0) {
        pen.setWidth(n / 2);
        pen.setJoinStyle(Qt::MiterJoin);
    }
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    const QRect& r = opt->rect;
    const int far = (n / 2 + 1) / 2;
    p->drawRect(corners(r.left() + n / 4, r.top() + n / 4, r.right() - far, r.bottom() - far));
}

bool isTabBarScrollButton(const QWidget* w)
{
    const auto* button = qobject_cast<const QToolButton*>(w);
    return button && button->arrowType() != Qt::NoArrow && qobject_cast<const QTabBar*>(button->parentWidget());
}

void drawTabScrollButton(const QorvaStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w, QColor fill)
{
    PainterStateGuard guard(p, false);
    const QRect& o = opt->rect;
    const bool tall = o.width() < o.height();
    const QRect r = corners(o.left(), o.top(), o.right() - (tall ? 1 : 2), o.bottom() - (tall ? 2 : 1));
    QColor arrow = own(style, "SliderArrow", opt->palette.color(QPalette::BrightText));
    const QStyle::State st = opt->state;
    if (st & QStyle::State_Enabled) {
        if (st & QStyle::State_MouseOver) {
            const int f = (st & (QStyle::State_Sunken | QStyle::State_On)) ? 120 : 110;
            arrow = arrow.lighter(f);
            fill = fill.lighter(f);
        }
    } else {
        arrow = mixColor(arrow, fill, 50);
    }
    p->setPen(opt->palette.color(QPalette::Active, QPalette::Midlight));
    p->setBrush(fill);
    p->drawRect(r);
    p->setPen(arrow);
    int direction = ArrowUp;
    switch (static_cast<const QToolButton*>(w)->arrowType()) {
    case Qt::LeftArrow: direction = ArrowLeft; break;
    case Qt::RightArrow: direction = ArrowRight; break;
    case Qt::DownArrow: direction = ArrowDown; break;
    default: break;
    }
    drawArrow(p, QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2), static_cast<int>(style->scaled(4)),
              static_cast<int>(style->scaled(2)), direction);
}

void drawCommonToolButton(const QCommonStyle* style, const QStyleOptionToolButton* tb, QPainter* p, const QWidget* w)
{
    QStyleOptionToolButton copy = *tb;
    const bool enabled = tb->state & QStyle::State_Enabled;
    const bool hover = tb->state & QStyle::State_MouseOver;
    const QBrush highlighted = tb->palette.brush(QPalette::HighlightedText);
    if (enabled && hover)
        copy.palette.setBrush(QPalette::ButtonText, highlighted);
    if (enabled && (tb->features & QStyleOptionToolButton::HasMenu)) {
        const QString parentShape = shapeOf(w ? w->parentWidget() : nullptr);
        if (parentShape == QLatin1String("TopBar") || (parentShape == QLatin1String("ToolBar") && hover))
            copy.palette.setBrush(QPalette::Dark, highlighted);
    }
    style->QCommonStyle::drawComplexControl(QStyle::CC_ToolButton, &copy, p, w);
}

ShapedToolButton::ShapedToolButton(const QorvaStyle* s, const QStyleOptionToolButton* option, const QWidget* widget)
    : style(s), tb(option), w(widget), shape(shapeOf(widget))
{
    hasIcon = tb->icon.actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off).isValid();
    glowButton = tb->toolButtonStyle == Qt::ToolButtonTextOnly && shape == QLatin1String("None");
    preferred = w && w->sizePolicy().verticalPolicy() == QSizePolicy::Preferred;
    g = qRound(style->scaled(5));
}

QRect ShapedToolButton::glowTextRect(const QRect& r, int* flags) const
{
    QRect text = r;
    if (classic)
        text.translate(0, -qRound(style->scaled(1.4)));
    else
        text.setBottom(text.bottom() - (g + 1) / 2);
    *flags = Qt::AlignCenter;
    if (preferred) {
        if (!classic)
            text.setLeft(text.left() + g);
        *flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    }
    return text;
}

void ShapedToolButton::drawGlow(QPainter* p) const
{
    const QStyle::State st = tb->state;
    if (!glowButton || !(st & QStyle::State_Enabled) || !(st & QStyle::State_MouseOver))
        return;
    const QRect& r = tb->rect;
    QImage text(r.size(), QImage::Format_ARGB32);
    text.fill(Qt::transparent);
    {
        QPainter painter(&text);
        painter.setFont(tb->font);
        int flags = 0;
        const QRect box = glowTextRect(QRect(QPoint(0, 0), r.size()), &flags);
        style->drawItemText(&painter, box, flags, tb->palette, true, tb->text, QPalette::ButtonText);
    }
    p->drawImage(r.topLeft(), textGlow(text, g, glowColour, QImage::Format_ARGB32));
}

void ShapedToolButton::drawIcon(QPainter* p, const QColor& layoutFrame) const
{
    if (tb->toolButtonStyle == Qt::ToolButtonTextOnly || tb->icon.isNull())
        return;
    const QStyle::State st = tb->state;
    const bool hover = st & QStyle::State_MouseOver;
    const QIcon::Mode mode = !(st & QStyle::State_Enabled)        ? QIcon::Disabled
                             : (hover && (st & QStyle::State_Sunken)) ? QIcon::Selected
                             : hover                                 ? QIcon::Active
                                                                     : QIcon::Normal;
    const QIcon::State state = (st & QStyle::State_On) ? QIcon::On : QIcon::Off;
    const QRect& r = tb->rect;
    if (flag(w, "LearnPanelScrollButtons")) {
        p->fillRect(r, QColor(155, 155, 155));
        p->setPen(QColor(130, 130, 130));
        p->drawRect(corners(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
    } else if (flag(w, "LayoutScrollButtons")) {
        PainterStateGuard guard(p, false);
        p->setBrush(tb->palette.brush(QPalette::Window));
        p->setPen(QPen(layoutFrame, 1));
        Antialiased aa(p);
        const int l = qRound(style->scaleFactor());
        const int q = (r.width() - 1) / 2;
        const double x = r.x() + l / 2.0, y = r.y() + l / 2.0, h = r.height() - 1 - l;
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        const double radius = qRound(style->scaled(4));
        path.addRoundedRect(QRectF(x, y, r.width() - 1 - l, h), radius, radius);
        if (flag(w, "left"))
            path.addRect(QRectF(x + q, y, r.width() - 1 - q - l, h));
        else
            path.addRect(QRectF(x, y, q - l, h));
        p->drawPath(path.simplified());
    }
    tb->icon.paint(p, r, Qt::AlignCenter, mode, state);
}

void ShapedToolButton::drawText(QPainter* p) const
{
    if (tb->text.isEmpty() || tb->toolButtonStyle == Qt::ToolButtonIconOnly)
        return;
    const QRect& r = tb->rect;
    const bool enabled = tb->state & QStyle::State_Enabled;
    p->setFont(tb->font);
    if (shape == QLatin1String("AboutButton")) {
        QPalette pal = tb->palette;
        pal.setColor(QPalette::ButtonText, Qt::white);
        style->drawItemText(p, corners(r.left(), r.top(), r.right(), r.bottom() - static_cast<int>(style->scaled(10))),
                            Qt::AlignHCenter | Qt::AlignBottom, pal, enabled, tb->text, QPalette::ButtonText);
        return;
    }
    int flags = tb->toolButtonStyle == Qt::ToolButtonTextUnderIcon ? int(Qt::AlignBottom) : int(Qt::AlignCenter);
    QRect text = r;
    if (glowButton)
        text = glowTextRect(r, &flags);
    style->drawItemText(p, text, flags, tb->palette, enabled, tb->text, QPalette::ButtonText);
}

void ShapedToolButton::drawMenuIndicator(QPainter* p) const
{
    if (!(tb->features & QStyleOptionToolButton::HasMenu))
        return;
    QStyle::State st = tb->state;
    if ((st & QStyle::State_AutoRaise) && !(st & QStyle::State_MouseOver))
        st &= ~QStyle::State_Raised;
    if (tb->activeSubControls & QStyle::SC_ToolButtonMenu)
        st |= QStyle::State_Sunken;
    if (tb->subControls & QStyle::SC_ToolButtonMenu) {
        QStyleOption plain;
        plain.palette = tb->palette;
        plain.state = st;
        plain.direction = tb->direction;
        plain.rect = style->subControlRect(QStyle::CC_ToolButton, tb, QStyle::SC_ToolButtonMenu, w);
        if (st & (QStyle::State_Sunken | QStyle::State_On | QStyle::State_Raised))
            style->drawPrimitive(QStyle::PE_PanelButtonTool, &plain, p, w);
        plain.rect.adjust(1, 1, 0, -1);
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &plain, p, w);
        return;
    }
    if (shape == QLatin1String("None"))
        return;
    const int b = style->pixelMetric(QStyle::PM_MenuButtonIndicator, tb, w);
    const int j = static_cast<int>(style->scaled(6));
    QStyleOptionToolButton copy = *tb;
    const QRect& r = tb->rect;
    copy.rect = QRect(r.right() + 1 + j - b, r.bottom() + 1 + j - b, b - j, b - j);
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &copy, p, w);
}

void drawDockTitle(QPainter* p, const DockHeaderStyleOption* o, const QRect& box)
{
    if (o->boldTitle != 1)
        return;
    QFont font = p->font();
    font.setWeight(75);
    p->setFont(font);
    p->setPen(o->palette.color(QPalette::WindowText));
    p->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, o->title);
}

void forEachSeparatorItem(const MainWindowSeparatorsStyleOption* option,
                          const std::function<void(int, const QRect&, const QMargins&)>& visit)
{
    const QList<QLayoutItem*>* lists[4] = {&option->list1, &option->list2, &option->list3, &option->list4};
    for (int i = 0; i < option->list1.size(); ++i) {
        for (int list = 0; list < 4; ++list) {
            if (i >= lists[list]->size())
                continue;
            auto* item = dynamic_cast<Qorva::GUI::MainWindowItem*>(lists[list]->at(i));
            if (!item || item->isEmpty())
                continue;
            const QMargins m = item->widget() ? item->widget()->contentsMargins() : QMargins();
            visit(list, item->geometry(), m);
        }
    }
}

LineDockGeometry lineDockGeometry(const QStyleOptionComplex* option)
{
    LineDockGeometry result;
    if (!option || option->type != Qorva::GUI::LineDockStyleOption::Type || option->version < 1)
        return result;
    const auto* dock = static_cast<const Qorva::GUI::LineDockStyleOption*>(option);
    result.area = dock->area;
    // The margins are where the dock's contents stand back from its rectangle; the drawn line
    // area is the anchor gap the layout keeps before (or else after) the scrolled items.
    const QRect& r = dock->rect;
    const QRect& c = dock->contentsRect;
    if (c.isValid())
        result.margins = QMargins(c.left() - r.left(), c.top() - r.top(), r.right() - c.right(), r.bottom() - c.bottom());
    result.lineArea = dock->anchorGapBefore.isValid() ? dock->anchorGapBefore : dock->anchorGapAfter;
    return result;
}

} // namespace Qorva::Style
