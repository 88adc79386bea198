#include "gui/styles/SoftShadow.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace Qorva::GUI {

void PaintSoftShadow(QPainter* painter, const QRect& r, int extent, int depth, double opacity)
{
    const int S = extent + depth;
    if (S <= 0)
        return;
    const int inset = extent / 2 + 2;
    QColor c[4] = {Qt::black, Qt::black, Qt::black, Qt::black};
    c[0].setAlphaF(opacity);
    c[1].setAlphaF(0.9 * opacity);
    c[2].setAlphaF(0.1 * opacity);
    c[3].setAlphaF(0);
    const double g = double(depth) / S;

    const auto corner = [&](const QPoint& topLeft, const QPoint& centre) {
        QRadialGradient radial(centre, S, centre);
        radial.setColorAt(0, c[0]);
        radial.setColorAt(g, c[0]);
        radial.setColorAt(g + 0.2 * (1 - g), c[1]);
        radial.setColorAt(g + 0.8 * (1 - g), c[2]);
        radial.setColorAt(1, c[3]);
        painter->fillRect(QRect(topLeft, QSize(S, S)), radial);
    };
    const int x0 = r.right() + 1 - depth;
    const int y0 = r.bottom() + 1 - depth;
    corner(QPoint(x0, r.top() + inset), QPoint(x0, r.top() + inset + S));
    corner(QPoint(x0, y0), QPoint(x0, y0));
    corner(QPoint(r.left() + inset, y0), QPoint(r.left() + inset + S, y0));

    const auto strip = [&](const QRect& area, const QPointF& from, const QPointF& to) {
        if (area.width() <= 0 || area.height() <= 0)
            return;
        QLinearGradient linear(from, to);
        linear.setColorAt(0, c[0]);
        linear.setColorAt(0.2, c[1]);
        linear.setColorAt(0.8, c[2]);
        linear.setColorAt(1, c[3]);
        painter->fillRect(area, linear);
    };
    const QRect below(QPoint(r.left() + inset + S, r.bottom() + 1), QPoint(r.right() - depth, r.bottom() + 1 + extent));
    strip(below, QPointF(0, below.top()), QPointF(0, below.bottom()));
    const QRect right(QPoint(r.right() + 1, r.top() + inset + S), QPoint(r.right() + 1 + extent, r.bottom() - depth));
    strip(right, QPointF(right.left(), 0), QPointF(right.right(), 0));
}

} // namespace Qorva::GUI
