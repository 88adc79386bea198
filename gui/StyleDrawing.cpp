#include "gui/StyleDrawing.h"

#include "gui/QorvaStyle.h"
#include "gui/StyleIcons.h"
#include "gui/StylePalette.h"
#include "gui/StyleScale.h"

#include <QBitmap>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyleOption>
#include <QWidget>
#include <qdrawutil.h>

namespace Qorva::Style {

PainterStateGuard::PainterStateGuard(QPainter* p, bool full) : painter(p), fullSave(full)
{
    if (fullSave) {
        painter->save();
        return;
    }
    pen = painter->pen();
    brush = painter->brush();
    hadClipping = painter->hasClipping();
    if (hadClipping)
        clipRegion = painter->clipRegion();
}

PainterStateGuard::~PainterStateGuard()
{
    if (fullSave) {
        painter->restore();
        return;
    }
    painter->setPen(pen);
    painter->setBrush(brush);
    if (hadClipping)
        painter->setClipRegion(clipRegion, Qt::ReplaceClip);
    else
        painter->setClipping(false);
}

OptionStateGuard::OptionStateGuard(const QStyleOption* opt, const QWidget* widget)
{
    if (!opt || !widget || (opt->state & QStyle::State_Enabled) || !isFakeDisabled(widget))
        return;
    // The option belongs to the caller; it is put back as it came before the call returns.
    option = const_cast<QStyleOption*>(opt);
    state = option->state;
    group = option->palette.currentColorGroup();
    option->state |= QStyle::State_Enabled;
    if (option->palette.currentColorGroup() == QPalette::Disabled)
        option->palette.setCurrentColorGroup(QPalette::Active);
}

OptionStateGuard::~OptionStateGuard()
{
    if (!option)
        return;
    option->state = state;
    option->palette.setCurrentColorGroup(static_cast<QPalette::ColorGroup>(group));
}

void drawArrow(QPainter* painter, const QPoint& at, int rows, int offset, int direction)
{
    const int x = at.x(), y = at.y();
    for (int k = 0; k < rows; ++k) {
        switch (direction) {
        case ArrowLeft:
            painter->drawLine(x - offset + k, y - k, x - offset + k, y + k);
            break;
        case ArrowUp:
            painter->drawLine(x - k, y - offset + k, x + k, y - offset + k);
            break;
        case ArrowRight:
            painter->drawLine(x + offset - k, y + k, x + offset - k, y - k);
            break;
        case ArrowDown:
            painter->drawLine(x + k, y + offset - k, x - k, y + offset - k);
            break;
        default:
            return;
        }
    }
}

void drawSliderHandle(QPainter* painter, const QPalette& palette, const QRect& r, bool enabled, bool hovered,
                      bool pressed)
{
    const QColor frame = extendedColor("SliderFrame", palette.color(QPalette::Active, QPalette::Mid));
    QColor fill = palette.color(QPalette::Button).lighter(enabled ? 120 : 105);
    if (enabled && hovered)
        fill = fill.lighter(pressed ? 120 : 110);
    painter->setPen(frame);
    painter->setBrush(QBrush(fill));
    painter->drawRect(r.left(), r.top(), r.width() - 1, r.height() - 1);

    const double s = scale();
    const int cx = (r.left() + r.right() - 1) / 2 + 1;
    const int t = static_cast<int>(2 * s);
    const int v = static_cast<int>(s / 2);
    painter->setPen(palette.color(QPalette::Active, QPalette::Midlight));
    for (int x : {cx, cx + t, cx - t})
        painter->drawLine(x, r.top() + v + 1, x, r.bottom() - 1 - v);
}

QRegion roundedMask(const QRect& r)
{
    if (r.right() < r.left() || r.bottom() < r.top())
        return QRegion();
    QBitmap bitmap(r.size());
    bitmap.clear();
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    const double radius = 8 * scale();
    QPainterPath path;
    path.addRoundedRect(QRectF(r.left() + 0.5, r.top() + 0.5, r.width() - 1, r.height() - 1), radius, radius);
    // The bitmap starts at r's corner.
    painter.translate(-r.left(), -r.top());
    painter.drawPath(path);
    painter.end();
    return QRegion(bitmap).translated(r.topLeft());
}

QColor mixColor(const QColor& a, const QColor& b, int p)
{
    QColor result = a;
    result.setRed((b.red() * (100 - p) + p * a.red()) / 100);
    result.setGreen((b.green() * (100 - p) + p * a.green()) / 100);
    result.setBlue((b.blue() * (100 - p) + p * a.blue()) / 100);
    return result;
}

void drawToolBarHandle(QPainter* painter, const QStyleOption* option, const QRect& handle,
                       Qt::Orientation orientation, const QWidget* widget)
{
    const QColor base = option->palette.color(QPalette::Window).darker(178);
    const QColor back = option->palette.color(widget ? widget->backgroundRole() : QPalette::Window);
    QColor c1 = mixColor(back, base, 50);
    c1.setAlpha(170);

    const char* name = "skin/toolbar-handle-simple.png";
    QImage image(iconPath(QLatin1String(name)));
    if (image.isNull())
        image = QImage(QStringLiteral(":/Styles/QorvaStyle/") + QLatin1String(name));
    if (image.isNull())
        return;
    if (image.format() == QImage::Format_Indexed8 && image.colorCount() >= 4) {
        const QColor light = option->palette.color(QPalette::Light);
        image.setColor(1, c1.rgba());
        image.setColor(2, mixColor(c1, light, 50).rgba());
        image.setColor(3, light.rgba());
    }
    const int w = image.width(), h = image.height();
    if (orientation == Qt::Vertical) {
        const int n = handle.width() / (w + 2);
        for (int i = 0; i < n; ++i)
            painter->drawImage(handle.left() + i * (w + 2), handle.top(), image);
    } else {
        const int n = handle.height() / (h + 2);
        for (int i = 0; i < n; ++i)
            painter->drawImage(handle.left(), handle.top() + i * (h + 2), image);
    }
}

bool ensurePixmapCached(QString path)
{
    QPixmap pixmap;
    if (QPixmapCache::find(path, &pixmap))
        return true;
    if (!loadPixmapFile(pixmap, path))
        return false;
    QPixmapCache::insert(path, pixmap);
    return true;
}

void drawTintedPixmap(const QStyle*, QPainter* painter, QString path, const QPointF& centre, int f)
{
    QPixmap pixmap;
    if (!QPixmapCache::find(path, &pixmap)) {
        if (!ensurePixmapCached(path) || !QPixmapCache::find(path, &pixmap)) {
            // A cache too small to hold it: draw what the loader gives.
            if (!loadPixmapFile(pixmap, path))
                return;
        }
    }
    const int x = qRound(centre.x() - pixmap.width() / 2.0);
    const int y = qRound(centre.y() - pixmap.height() / 2.0);
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < image.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int col = 0; col < image.width(); ++col)
            line[col] = QColor::fromRgba(line[col]).lighter(f).rgba();
    }
    painter->drawImage(x, y, image);
}

void drawHalfDisc(QPainter* painter, const QRect& rect, bool leftHalf, bool keepAntialiasing)
{
    const QColor pen = extendedColor("SliderHandleFrameColor");
    const QColor fill = extendedColor("SliderHandleColor");
    painter->setPen(pen);
    painter->setBrush(QBrush(fill));
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF r(rect.x(), rect.y(), rect.width(), rect.height());
    QPainterPath path;
    path.moveTo(r.center());
    path.arcTo(r, 90, leftHalf ? 180 : -180);
    path.closeSubpath();
    painter->fillPath(path, fill);
    painter->drawPath(path);
    if (!keepAntialiasing)
        painter->setRenderHint(QPainter::Antialiasing, false);
}

void ModernStyle::drawFocusRing(const QStyleOption* option, QPainter* painter) const
{
    if (!option || !(option->state & QStyle::State_HasFocus))
        return;
    PainterStateGuard guard(painter, false);
    const double opacity = painter->opacity();
    const bool antialiasing = painter->testRenderHint(QPainter::Antialiasing);
    painter->setOpacity(0.7);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(extendedPaletteColor(extendedPalette(), extendedRoleByName(QStringLiteral(
                                                                     "OnKeyBoardFocusColor"))),
                         2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter->setBrush(Qt::NoBrush);
    const QRect& r = option->rect;
    const double radius = 4 * scaleFactor();
    painter->drawRoundedRect(QRectF(r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2), radius, radius);
    painter->setOpacity(opacity);
    painter->setRenderHint(QPainter::Antialiasing, antialiasing);
}

bool isInFloatingDock(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w->inherits("Qorva::GUI::FloatingDock"))
            return true;
    return false;
}

QWindow* topLevelWindowHandle(const QWidget* widget)
{
    return widget ? widget->window()->windowHandle() : nullptr;
}

void qDrawStylePanel(QPainter* painter, const QRect& rect, const QPalette& palette, int shadow, int lineWidth,
                     double radius, const QBrush* fill)
{
    int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    if (w == 0 || h == 0)
        return;
    if (radius == 0) {
        if (shadow == QFrame::Plain)
            qDrawPlainRect(painter, rect, palette.color(QPalette::Midlight), lineWidth, fill);
        else
            qDrawShadePanel(painter, rect, palette, shadow == QFrame::Sunken, lineWidth, fill);
        return;
    }
    if (w < 0 || h < 0 || lineWidth < 0)
        qCWarning(lcStyle(), "qDrawStylePanel: Invalid parameters");

    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const bool rescaled = !qFuzzyCompare(ratio, 1.0);
    if (rescaled) {
        painter->save();
        painter->scale(1 / ratio, 1 / ratio);
        x = qRound(x * ratio);
        y = qRound(y * ratio);
        w = qRound(w * ratio);
        h = qRound(h * ratio);
        lineWidth = qRound(lineWidth * ratio);
    }
    const QPen oldPen = painter->pen();
    const QBrush oldBrush = painter->brush();
    const bool oldAntialiasing = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, true);

    const double lw = lineWidth;
    const double X = x + lw / 2, Y = y + lw / 2, W = w - lw, H = h - lw;
    const QRectF R(X, Y, W, H);
    const double d = 2 * radius;
    const int F = static_cast<int>(radius);
    const auto pen = [lw](const QBrush& brush) { return QPen(brush, lw, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin); };

    painter->setBrush(fill ? *fill : QBrush(Qt::NoBrush));
    if (shadow == QFrame::Plain) {
        painter->setPen(pen(palette.color(QPalette::Midlight)));
        painter->drawRoundedRect(R, radius, radius, Qt::AbsoluteSize);
    } else {
        const bool sunken = shadow == QFrame::Sunken;
        const QColor c1 = palette.color(sunken ? QPalette::Dark : QPalette::Light);
        const QColor c2 = palette.color(sunken ? QPalette::Light : QPalette::Dark);
        if (fill) {
            painter->setPen(QPen());
            painter->drawRoundedRect(R, radius, radius, Qt::AbsoluteSize);
            painter->setBrush(Qt::NoBrush);
        }
        painter->setPen(pen(c1));
        painter->drawLine(QPointF(X + F, Y), QPointF(X + W - F, Y));
        painter->drawLine(QPointF(X, Y + F), QPointF(X, Y + H - F));
        painter->drawArc(QRectF(X, Y, d, d), 1440, 1440);

        painter->setPen(pen(c2));
        painter->drawLine(QPointF(X + F, Y + H), QPointF(X + W - F, Y + H));
        painter->drawLine(QPointF(X + W, Y + F), QPointF(X + W, Y + H - F));
        painter->drawArc(QRectF(X + W - d, Y + H - d, d, d), -1440, 1440);

        QLinearGradient topRight(QPointF(X + W - F, Y), QPointF(X + W, Y + F));
        topRight.setColorAt(0, c1);
        topRight.setColorAt(1, c2);
        painter->setPen(pen(QBrush(topRight)));
        painter->drawArc(QRectF(X + W - d, Y, d, d), 0, 1440);

        QLinearGradient bottomLeft(QPointF(X, Y + H - F), QPointF(X + F, Y + H));
        bottomLeft.setColorAt(0, c1);
        bottomLeft.setColorAt(1, c2);
        painter->setPen(pen(QBrush(bottomLeft)));
        painter->drawArc(QRectF(X, Y + H - d, d, d), 2880, 1440);
    }
    painter->setRenderHint(QPainter::Antialiasing, oldAntialiasing);
    painter->setPen(oldPen);
    painter->setBrush(oldBrush);
    if (rescaled)
        painter->restore();
}

} // namespace Qorva::Style
