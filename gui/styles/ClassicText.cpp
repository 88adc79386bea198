// The item text of the classic drawing: the text rectangle one pixel higher, and disabled texts
// dithered or etched as the style hints ask.
#include "gui/QorvaStyle.h"

#include <QPainter>

namespace Qorva::Style {

void QorvaStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                              const QString& text, QPalette::ColorRole textRole) const
{
    if (text.isEmpty())
        return;
    const bool withRole = textRole != QPalette::NoRole;
    QPen saved;
    if (withRole) {
        saved = painter->pen();
        painter->setPen(QPen(palette.brush(textRole), saved.widthF()));
    }
    QRect box = rect;
    box.setTop(box.top() - 1);
    if (!enabled) {
        if (proxy()->styleHint(SH_DitherDisabledText)) {
            QRect bounds;
            painter->drawText(box, flags, text, &bounds);
            painter->fillRect(bounds, QBrush(painter->background().color(), Qt::Dense5Pattern));
            return;
        }
        if (proxy()->styleHint(SH_EtchDisabledText)) {
            const QColor disabled = palette.color(QPalette::Disabled, withRole ? textRole : QPalette::WindowText);
            const QColor etch = qGray(disabled.rgb()) <= 140 ? palette.color(QPalette::Light) : QColor(180, 180, 180);
            const QPen before = painter->pen();
            painter->setPen(etch);
            const double e = 1 + (scaleFactor() - 1) / 2;
            painter->drawText(QRectF(box.x() + e, box.y() + e, box.width(), box.height() + 1), flags, text);
            painter->setPen(before);
        }
    }
    painter->drawText(box, flags, text);
    if (withRole)
        painter->setPen(saved);
}

} // namespace Qorva::Style

namespace Qorva::Style {

void ModernDarkShadow::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                                    bool enabled, const QString& text, QPalette::ColorRole textRole) const
{
    if (text.isEmpty())
        return;
    QorvaStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
}

} // namespace Qorva::Style
