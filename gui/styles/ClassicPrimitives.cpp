// Primitive elements of the classic look: frames, panels and indicators from the option's palette
// with one-pixel outlines, skin pixmaps for check and radio boxes, cached arrow pixmaps.
#include "gui/QorvaStyle.h"

#include "gui/StyleDrawing.h"
#include "gui/StyleIcons.h"
#include "gui/StyleOptions.h"
#include "gui/StyleScale.h"
#include "gui/styles/ClassicStyle_p.h"
#include "gui/styles/OwnControls_p.h"
#include "gui/styles/ShadowStyle_p.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QPixmapCache>
#include <QTabBar>
#include <qdrawutil.h>

#include <algorithm>

namespace Qorva::Style {

using namespace Draw;

QString arrowCacheKey(const QStyle* style, const QStyleOption* opt, int element, int size, int f)
{
    return QString::asprintf("%s-%s-%d-%d-%d-%lld%d", "$qorva_ia", style->metaObject()->className(), int(opt->state),
                             element, size, static_cast<long long>(opt->palette.cacheKey()), f);
}

const char* checkBoxSkin(QStyle::State st)
{
    const bool disabled = !(st & QStyle::State_Enabled);
    if (st & QStyle::State_NoChange)
        return disabled                          ? "skin/checkbox-partial-disabled.svg"
               : (st & QStyle::State_Sunken)    ? "skin/checkbox-partial-clicked.svg"
               : (st & QStyle::State_MouseOver) ? "skin/checkbox-partial-hovered.svg"
                                                : "skin/checkbox-partial.svg";
    if (st & QStyle::State_On)
        return disabled                          ? "skin/checkbox-checked-disabled.svg"
               : (st & QStyle::State_Sunken)    ? "skin/checkbox-checked-clicked.svg"
               : (st & QStyle::State_MouseOver) ? "skin/checkbox-checked-hovered.svg"
                                                : "skin/checkbox-checked.svg";
    return disabled                          ? "skin/checkbox-normal-disabled.svg"
           : (st & QStyle::State_Sunken)    ? "skin/checkbox-normal-clicked.svg"
           : (st & QStyle::State_MouseOver) ? "skin/checkbox-normal-hovered.svg"
                                            : "skin/checkbox-normal.svg";
}

namespace {

const char* radioSkin(QStyle::State st)
{
    const bool on = st & QStyle::State_On;
    if (!(st & QStyle::State_Enabled))
        return on ? "skin/radiobutton-checked-disabled.svg" : "skin/radiobutton-normal-disabled.svg";
    if (on)
        return (st & QStyle::State_Sunken)      ? "skin/radiobutton-checked-clicked.svg"
               : (st & QStyle::State_MouseOver) ? "skin/radiobutton-checked-hovered.svg"
                                                : "skin/radiobutton-checked.svg";
    return (st & QStyle::State_Sunken)      ? "skin/radiobutton-normal-clicked.svg"
           : (st & QStyle::State_MouseOver) ? "skin/radiobutton-normal-hovered.svg"
                                            : "skin/radiobutton-normal.svg";
}

void drawArrowPixmap(const QorvaStyle* style, QStyle::PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                     const QWidget* w)
{
    const QRect& r = opt->rect;
    if (r.width() <= 1 || r.height() <= 1)
        return;
    const int size = std::min(r.width(), r.height());
    const QString shape = shapeOf(w);
    const int f = (shape == QLatin1String("ToolButton") || shape == QLatin1String("ToolType")) ? 1 : 0;
    const bool hot = opt->state & (QStyle::State_MouseOver | QStyle::State_Selected);
    const bool enabled = opt->state & QStyle::State_Enabled;
    const QString key = arrowCacheKey(style, opt, int(pe), size, f);
    QPixmap pixmap;
    if (!QPixmapCache::find(key, &pixmap)) {
        const int b = size / 5;
        const int q = 2 * (size / 2);
        QImage image(q, q, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter ip(&image);
        QPolygon arrow;
        switch (pe) {
        case QStyle::PE_IndicatorArrowDown:
            arrow = f ? QPolygon({QPoint(b, q - b), QPoint(q - b, b), QPoint(q - b, q - b)})
                      : QPolygon({QPoint(b, q / 2), QPoint(q - b, q / 2), QPoint(q / 2, q - b)});
            break;
        case QStyle::PE_IndicatorArrowLeft:
            arrow = QPolygon({QPoint(b, q / 2), QPoint(q / 2, b), QPoint(q / 2, q - b)});
            break;
        case QStyle::PE_IndicatorArrowRight:
            arrow = QPolygon({QPoint(q - b, q / 2), QPoint(q / 2, b), QPoint(q / 2, q - b)});
            break;
        default:
            arrow = QPolygon({QPoint(b, q / 2), QPoint(q / 2, b), QPoint(q - b, q / 2)});
            break;
        }
        const QPoint c = arrow.boundingRect().center();
        ip.translate(q / 2 - c.x() - 1, q / 2 - c.y() - 1);
        QColor colour = hot ? own(style, "IndicatorArrowHidhlight", opt->palette.color(QPalette::HighlightedText))
                            : own(style, "IndicatorArrowBase", opt->palette.color(QPalette::Dark));
        if (!enabled)
            colour = own(style, "IndicatorArrowDisabled", opt->palette.color(QPalette::HighlightedText));
        ip.setPen(colour);
        ip.setBrush(colour);
        ip.drawPolygon(arrow, Qt::OddEvenFill);
        if (enabled && !hot && f) {
            const QColor shade = own(style, "IndicatorArrowShadow", opt->palette.color(QPalette::Dark));
            ip.setPen(shade);
            ip.setBrush(shade);
            ip.drawLine(arrow.point(0), arrow.point(1));
        }
        ip.end();
        pixmap = QPixmap::fromImage(image);
        QPixmapCache::insert(key, pixmap);
    }
    p->drawPixmap(r.left() + (r.width() - size) / 2, r.top() + (r.height() - size) / 2, pixmap);
}

void drawBranch(const QStyleOption* opt, QPainter* p, const QColor& branchColor, double s)
{
    const QRect& r = opt->rect;
    const int mx = r.left() + r.width() / 2, my = r.top() + r.height() / 2;
    const QBrush dotted(branchColor, Qt::Dense4Pattern);
    const QStyle::State st = opt->state;
    if (st & QStyle::State_Item) {
        p->fillRect(opt->direction == Qt::RightToLeft ? corners(r.left(), my, mx - 1, my) : corners(mx, my, r.right(), my),
                    dotted);
    }
    if (st & QStyle::State_Sibling)
        p->fillRect(corners(mx, my, mx, r.bottom()), dotted);
    if (st & (QStyle::State_Open | QStyle::State_Children | QStyle::State_Item | QStyle::State_Sibling))
        p->fillRect(corners(mx, r.top(), mx, my - 1), dotted);
    if (st & QStyle::State_Children) {
        PainterStateGuard guard(p, false);
        const int cx = (r.left() + r.right()) / 2, cy = (r.top() + r.bottom()) / 2;
        const int b = static_cast<int>(3 * s);
        p->setPen(branchColor);
        p->setBrush(opt->palette.brush(QPalette::Base));
        p->drawRect(corners(cx - b, cy - b, cx + b + 1, cy + b + 1));
        const int k = (b + 1) / 2;
        p->drawLine(cx + 1 - k, cy + 1, cx + 1 + k, cy + 1);
        if (!(st & QStyle::State_Open))
            p->drawLine(cx + 1, cy + 1 - k, cx + 1, cy + 1 + k);
    }
}

void drawToolBarHandlePixmap(const QStyleOption* opt, QPainter* p, const QWidget* w, const QColor& bgMix)
{
    const QRect& r = opt->rect;
    if (r.width() <= 0 || r.height() <= 0)
        return;
    QPixmap pixmap(r.size());
    pixmap.fill(Qt::transparent);
    QPainter pp(&pixmap);
    pp.fillRect(corners(0, 0, r.width() - 1, r.height() - 1), opt->palette.brush(w ? w->backgroundRole() : QPalette::Window));
    QImage image(iconPath(QStringLiteral("skin/toolbar-handle.png")));
    if (image.isNull())
        image = QImage(QStringLiteral(":/Styles/QorvaStyle/skin/toolbar-handle.png"));
    if (!image.isNull()) {
        if (image.format() == QImage::Format_Indexed8 && image.colorCount() >= 4) {
            QColor c = bgMix;
            c.setAlpha(170);
            const QColor light = opt->palette.color(QPalette::Light);
            image.setColor(1, c.rgba());
            image.setColor(2, mixColor(c, light, 50).rgba());
            image.setColor(3, light.rgba());
        }
        const int o = shapeOf(w) == QLatin1String("ToolBar") ? 1 : 3;
        if (opt->state & QStyle::State_Horizontal) {
            const int n = r.height() / image.height();
            const int y0 = (r.height() - n * image.height()) / 2;
            for (int i = 0; i < n; ++i)
                pp.drawImage(o, y0 + i * image.height(), image);
        } else {
            const int n = r.width() / image.width();
            const int x0 = (r.width() - n * image.width()) / 2;
            for (int i = 0; i < n; ++i)
                pp.drawImage(x0 + i * image.width(), o, image);
        }
    }
    pp.end();
    p->drawPixmap(r.topLeft(), pixmap);
}

void drawMenuCheckMark(const QStyleOptionMenuItem* item, QPainter* p, const QWidget* w, double s)
{
    if (!item->checked)
        return;
    const QRect& r = item->rect;
    if (qobject_cast<const QComboBox*>(w) || item->checkType == QStyleOptionMenuItem::Exclusive) {
        PainterStateGuard save(p, true);
        p->setBrush(item->palette.color((item->state & QStyle::State_MouseOver) ? QPalette::HighlightedText
                                                                                 : QPalette::ButtonText));
        p->setPen(Qt::NoPen);
        p->setRenderHint(QPainter::Antialiasing, true);
        const int d = static_cast<int>(2 * s);
        const int cx = (r.left() + r.right()) / 2, cy = (r.top() + r.bottom()) / 2;
        p->drawEllipse(corners(cx - d + 1, cy - d + 1, cx + d, cy + d));
        return;
    }
    PainterStateGuard guard(p, false);
    const QVector<QLineF> lines = menuTickLines(r, s);
    p->setPen(item->palette.color((item->state & QStyle::State_On) ? QPalette::HighlightedText : QPalette::Text));
    p->drawLines(lines);
}

void drawTriangularTabFrame(const QStyleOptionTabWidgetFrame* frame, const BaseStyle* style, QPainter* p,
                            const QWidget* w)
{
    PainterStateGuard save(p, true);
    const QMargins m = w ? w->contentsMargins() : QMargins();
    QRect r = frame->rect.marginsRemoved(m);
    p->fillRect(r, frame->palette.brush(QPalette::Window));
    p->setPen(own(style, "TabLineHighlight", frame->palette.color(QPalette::Dark)));
    switch (frame->shape) {
    case QTabBar::TriangularSouth: r.setBottom(r.bottom() - 1); break;
    case QTabBar::TriangularWest: r.setLeft(r.left() + 1); break;
    case QTabBar::TriangularEast: r.setRight(r.right() - 1); break;
    default: break;
    }
    const QString shape = shapeOf(w);
    if (shape == QLatin1String("BorderNone") || shape == QLatin1String("ScrollOver")) {
        switch (frame->shape) {
        case QTabBar::TriangularSouth: p->drawLine(r.left(), r.bottom(), r.right(), r.bottom()); break;
        case QTabBar::TriangularWest: p->drawLine(r.left(), r.top(), r.left(), r.bottom()); break;
        case QTabBar::TriangularEast: p->drawLine(r.right(), r.top(), r.right(), r.bottom()); break;
        default: p->drawLine(r.left(), r.top(), r.right(), r.top()); break;
        }
        return;
    }
    if (shape == QLatin1String("BorderOver") && frame->shape == QTabBar::TriangularNorth) {
        p->setClipRect(r);
        r.adjust(-1, 0, 1, 0);
    }
    p->drawRect(corners(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
}

void drawWindowFrame(const QorvaStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w)
{
    const int t = style->pixelMetric(QStyle::PM_TitleBarHeight, opt, w);
    QPalette pal = opt->palette;
    const bool active = opt->state & QStyle::State_Active;
    if (!active)
        pal.setCurrentColorGroup(QPalette::Disabled);
    const QColor highlight = pal.color(QPalette::Highlight), window = pal.color(QPalette::Window);
    const QRect& r = opt->rect;
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();
    PainterStateGuard guard(p, false);
    p->setPen(mixColor(highlight, Qt::black, 50));
    p->drawLine(x1 + 1, y2, x2 - 1, y2);
    p->drawLine(x1, y1 + t, x1, y2 - 1);
    p->drawLine(x2, y1 + t, x2, y2 - 1);
    p->drawPoint(x1 + 1, y2 - 1);
    p->drawPoint(x2 - 1, y2 - 1);
    p->setPen(mixColor(highlight, window, 55));
    for (const QPoint& point : {QPoint(x1 + 2, y2 - 1), QPoint(x1 + 1, y2 - 2), QPoint(x2 - 2, y2 - 1), QPoint(x2 - 1, y2 - 2)})
        p->drawPoint(point);
    p->setPen(active ? mixColor(highlight, window, 50) : window.darker(120));
    p->drawLine(x1 + 1, y1 + t, x1 + 1, y2 - 2);
    p->setPen(active ? mixColor(highlight, window, 57) : window.darker(130));
    p->drawLine(x2 - 1, y1 + t, x2 - 1, y2 - 2);
    p->drawLine(x1 + 1, y2 - 1, x2 - 1, y2 - 1);
}

void drawClassicToolPanel(const QorvaStyle* style, const QStyleOption* opt, QPainter* p, const QWidget* w)
{
    QString shape = shapeOf(w);
    if (shape.isEmpty() && w && w->parent())
        shape = w->parent()->property("qorvaShape").toString();
    const QStyle::State st = opt->state;
    const bool hover = st & QStyle::State_MouseOver, enabled = st & QStyle::State_Enabled, on = st & QStyle::State_On;
    const bool sunken = st & QStyle::State_Sunken;
    const QColor hl = own(style, "ToolButtonHighlight", opt->palette.color(QPalette::Dark));
    const QColor window = opt->palette.color(QPalette::Window);
    const int t = static_cast<int>(style->scaleFactor());
    const QRect& r = opt->rect;
    const QRect inner = corners(r.left() + t, r.top() + t, r.right() - t - 1, r.bottom() - t - 1);
    if (shape == QLatin1String("ToolButton") || shape == QLatin1String("None")) {
        PainterStateGuard guard(p, false);
        p->setPen(opt->palette.color(QPalette::Active, QPalette::Midlight));
        p->setBrush(mixColor(window, hl, 100 - 15 * sunken - 20 * on - 10 * hover));
        p->drawRect(inner);
        return;
    }
    if (!(hover && enabled) && !on) {
        p->fillRect(r, opt->palette.brush(QPalette::Window));
    } else {
        PainterStateGuard guard(p, false);
        p->fillRect(r, hl);
        if (on) {
            QColor brush = mixColor(window, hl, 85);
            brush.setAlphaF(enabled ? 0.5 : 1.0);
            p->setBrush(brush);
            p->setPen(mixColor(window, hl, 40));
            p->drawRect(inner);
        }
    }
    drawToolButtonFrame(style, opt, p, w, shape);
}

} // namespace

QVector<QLineF> menuTickLines(const QRect& r, double s)
{
    QVector<QLineF> lines;
    const int m = std::min(static_cast<int>(7 * s), r.width());
    int x = r.left() + 1 + (r.width() - m) / 2;
    const int y0 = r.top() + (r.height() - m) / 2;
    const int ya = static_cast<int>(3 * s + y0);
    const int l = static_cast<int>(2 * s);
    for (int i = 0; i < m / 2; ++i, ++x)
        lines << QLineF(x, ya + i, x, ya + i + l);
    int y = ya + m / 2 - 2;
    for (int i = m / 2; i < m; ++i, ++x, --y)
        lines << QLineF(x, y, x, y + l);
    return lines;
}

void QorvaStyle::drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const
{
    OptionStateGuard fakeDisabled(opt, w);
    if (!opt) {
        QCommonStyle::drawPrimitive(pe, opt, p, w);
        return;
    }
    const QRect& r = opt->rect;
    const QPalette& pal = opt->palette;
    const QColor frameDark = pal.color(QPalette::Window).darker(178);
    const QColor bgMix = mixColor(pal.color(w ? w->backgroundRole() : QPalette::Window), frameDark, 50);
    const QColor midlight = pal.color(QPalette::Active, QPalette::Midlight);
    switch (unsigned(pe)) {
    case PE_Frame:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(opt); frame && frame->version >= 3)
            if (frame->lineWidth >= 1)
                qDrawPlainRect(p, r, pal.color(QPalette::Midlight), qRound(frame->lineWidth * scaleFactor()), nullptr);
        return;
    case PE_FrameDefaultButton:
    case PE_FrameFocusRect:
    case PE_FrameTabBarBase:
    case PE_PanelMenuBar:
        return;
    case PE_FrameDockWidget: {
        PainterStateGuard guard(p, false);
        p->setPen(midlight);
        p->drawRect(corners(r.left() + 1, r.top() + 1, r.right() - 2, r.bottom() - 2));
        return;
    }
    case PE_FrameGroupBox:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(opt); frame && frame->version >= 3) {
            if (frame->features & QStyleOptionFrame::Flat) {
                PainterStateGuard guard(p, false);
                p->setPen(QPen(pal.brush(QPalette::Midlight), qRound(frame->lineWidth * scaleFactor()), Qt::SolidLine,
                               Qt::SquareCap, Qt::BevelJoin));
                p->drawLine(r.left(), r.top(), r.right(), r.top());
            } else {
                drawPrimitive(PE_Frame, opt, p, w);
            }
        }
        return;
    case PE_FrameLineEdit:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(opt); frame && frame->version >= 3) {
            PainterStateGuard guard(p, false);
            p->setPen(midlight);
            p->setBrush(pal.brush(QPalette::Base));
            p->drawRect(corners(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
        }
        return;
    case PE_FrameMenu: {
        PainterStateGuard guard(p, false);
        p->setPen(pal.color(QPalette::Dark));
        p->drawRect(corners(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
        p->setPen(pal.color(QPalette::Light));
        p->drawRect(corners(r.left() + 1, r.top() + 1, r.right() - 2, r.bottom() - 2));
        return;
    }
    case PE_FrameStatusBarItem: {
        PainterStateGuard guard(p, false);
        p->setPen(frameDark);
        p->drawRect(corners(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
        return;
    }
    case PE_FrameTabWidget:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(opt); frame && frame->version >= 2) {
            if (frame->shape >= QTabBar::TriangularNorth)
                drawTriangularTabFrame(frame, this, p, w);
            else
                QCommonStyle::drawPrimitive(pe, opt, p, w);
        }
        return;
    case PE_FrameWindow:
        drawWindowFrame(this, opt, p, w);
        return;
    case PE_PanelButtonCommand:
        if (qstyleoption_cast<const QStyleOptionButton*>(opt)) {
            QColor fill = pal.color(QPalette::Button);
            if ((opt->state & State_MouseOver) && (opt->state & State_Enabled))
                fill = fill.lighter((opt->state & (State_Sunken | State_On)) ? 120 : 110);
            PainterStateGuard guard(p, false);
            p->setPen(midlight);
            p->setBrush(fill);
            p->drawRect(corners(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
        }
        return;
    case PE_PanelButtonTool:
        drawClassicToolPanel(this, opt, p, w);
        return;
    case PE_PanelLineEdit:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(opt); frame && frame->version >= 3) {
            const QWidget* parent = w ? w->parentWidget() : nullptr;
            if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent))
                return;
            const int lw = frame->lineWidth;
            p->fillRect(corners(r.left() + lw, r.top() + lw, r.right() - lw, r.bottom() - lw), pal.brush(QPalette::Base));
            if (lw >= 1)
                drawPrimitive(PE_FrameLineEdit, opt, p, w);
        }
        return;
    case PE_IndicatorArrowUp:
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
        drawArrowPixmap(this, pe, opt, p, w);
        return;
    case PE_IndicatorBranch:
        drawBranch(opt, p, mixColor(pal.color(QPalette::Window), pal.color(QPalette::Text), 50), scaleFactor());
        return;
    case PE_IndicatorButtonDropDown:
        drawPrimitive(PE_PanelButtonTool, opt, p, w);
        return;
    case PE_IndicatorItemViewItemCheck: // also the deprecated view-item check
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton: {
        QPixmap pixmap;
        loadStylePixmap(pe == PE_IndicatorRadioButton ? radioSkin(opt->state) : checkBoxSkin(opt->state), pixmap);
        p->drawPixmap(r.topLeft(), pixmap);
        return;
    }
    case PE_IndicatorHeaderArrow: {
        PainterStateGuard save(p, true);
        p->setRenderHint(QPainter::Antialiasing, true);
        QCommonStyle::drawPrimitive(pe, opt, p, w);
        return;
    }
    case PE_IndicatorMenuCheckMark:
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opt))
            drawMenuCheckMark(item, p, w, scaleFactor());
        else
            QCommonStyle::drawPrimitive(pe, opt, p, w);
        return;
    case PE_IndicatorToolBarHandle:
        drawToolBarHandlePixmap(opt, p, w, bgMix);
        return;
    case PE_IndicatorToolBarSeparator: {
        PainterStateGuard guard(p, false);
        p->setPen(bgMix);
        if (opt->state & State_Horizontal) {
            p->drawLine(r.left(), r.top() + 1, r.left(), r.bottom() - 2);
            p->setPen(pal.color(QPalette::Base));
            p->drawLine(r.right(), r.top() + 1, r.right(), r.bottom() - 2);
        } else {
            p->drawLine(r.left() + 1, r.top(), r.right() - 2, r.top());
            p->setPen(pal.color(QPalette::Base));
            p->drawLine(r.left() + 1, r.bottom(), r.right() - 2, r.bottom());
        }
        return;
    }
    case PE_IndicatorItemViewItemDrop:
        if (r.width() == 0 && r.height() == 0)
            return;
        if (r.height() == 0)
            p->drawLine(r.left(), r.top(), r.right(), r.top());
        else if (r.width() == 0)
            p->drawLine(r.left(), r.top(), r.left(), r.bottom());
        else if (r.left() <= r.right() && r.top() <= r.bottom())
            p->drawRect(corners(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
        return;
    case PE_PanelItemViewRow:
        if (const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(opt); item && item->version >= 4) {
            const QPalette::ColorGroup g = !(opt->state & State_Enabled) ? QPalette::Disabled
                                           : (opt->state & State_Active)  ? QPalette::Active
                                                                          : QPalette::Inactive;
            if ((opt->state & State_Selected) && proxy()->styleHint(SH_ItemView_ShowDecorationSelected, opt, w))
                p->fillRect(r, pal.brush(g, QPalette::Highlight));
            else if (item->features & QStyleOptionViewItem::Alternate)
                p->fillRect(r, pal.brush(g, QPalette::AlternateBase));
        }
        return;
    case PE_PanelStatusBar: {
        PainterStateGuard guard(p, false);
        const QPalette app = QGuiApplication::palette();
        p->fillRect(r, app.brush(QPalette::Window));
        p->setPen(app.color(QPalette::Midlight));
        p->drawLine(r.left(), r.top(), r.right(), r.top());
        return;
    }
    case PE_ItemViewBackground:
        p->fillRect(r, pal.color((opt->state & State_Enabled) ? QPalette::Active : QPalette::Disabled, QPalette::Base));
        return;
    case PE_NewsItemPanel: {
        const QColor c = own(this, "NotificationsNewsItemBackgroundColor");
        p->setPen(c);
        p->setBrush(c);
        p->drawRect(r);
        return;
    }
    case PE_ToolButtonFrame:
        p->setBrush(Qt::NoBrush);
        p->setPen(midlight);
        p->drawRect(corners(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
        return;
    case PE_ToolButtonHighlight: {
        QColor c = app("MenuItemHighlight");
        c.setAlpha(128);
        p->fillRect(r, c);
        return;
    }
    case PE_ToolButtonArrow:
        if (opt->type == QStyleOption::SO_ToolButton) {
            const QPolygon& arrow = static_cast<const ToolButtonArrowStyleOption*>(opt)->arrow;
            const bool enabled = opt->state & State_Enabled;
            const QColor c = enabled ? app("IndicatorArrowBase", pal.color(QPalette::Dark))
                                     : app("IndicatorArrowDisabled", pal.color(QPalette::HighlightedText));
            p->setPen(c);
            p->setBrush(c);
            p->drawPolygon(arrow, Qt::OddEvenFill);
            if (enabled && arrow.size() >= 2) {
                const QColor shade = app("IndicatorArrowShadow", pal.color(QPalette::Dark));
                p->setPen(shade);
                p->setBrush(shade);
                p->drawLine(arrow.point(0), arrow.point(1));
            }
        }
        return;
    case PE_RoundedWidgetPanel:
        return;
    default:
        break;
    }
    QCommonStyle::drawPrimitive(pe, opt, p, w);
}

} // namespace Qorva::Style
