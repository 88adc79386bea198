#include "gui/HueSaturationWidget.h"

#include "gui/StyleScale.h"

#include <QColor>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Qorva::GUI {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

HueSaturationWidget::HueSaturationWidget(QWidget* parent)
    : QWidget(parent)
{
}

QRgb HueSaturationWidget::wheelColor(double hue, double saturation)
{
    if (saturation <= 0)
        return qRgb(128, 128, 128);
    if (hue < 0)
        hue += 1;
    QColor c;
    c.setHslF(std::clamp(hue, 0.0, 1.0), std::min(saturation, 1.0), 0.5);
    auto channel = [](double v) { return int(v * 255 + 0.5); };
    return qRgb(channel(c.redF()), channel(c.greenF()), channel(c.blueF()));
}

double HueSaturationWidget::radialSaturation(double t)
{
    if (t < 0.1)
        return 0;
    if (t >= 1)
        return 1;
    return (t - 0.1) / 0.9;
}

void HueSaturationWidget::setHueSaturation(HueSat v)
{
    if (v.hue == value.hue && v.saturation == value.saturation)
        return;
    store(v);
}

void HueSaturationWidget::store(HueSat v)
{
    value = v;
    update();
    if (dragging)
        pendingChange = true;
    else
        emit changed();
}

void HueSaturationWidget::pick(const QPoint& pos)
{
    const int w = width() - 1;
    const int hgt = height() - 1;
    const int dx = pos.x() - w / 2;
    const int dy = pos.y() - hgt / 2;
    const double radius = std::min(w, hgt) / 2;
    double hue = std::atan2(double(dy), double(dx)) / kTwoPi;
    if (hue < 0)
        hue += 1;
    const double distance = std::sqrt(double(dx) * dx + double(dy) * dy);
    const double saturation = radius > 0 ? radialSaturation(distance / radius) : 1.0;
    const HueSat v { float(hue), float(saturation) };
    if (v.hue == value.hue && v.saturation == value.saturation)
        return;
    store(v);
}

void HueSaturationWidget::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    dragging = true;
    pick(e->localPos().toPoint());
}

void HueSaturationWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons() & Qt::LeftButton)
        pick(e->localPos().toPoint());
}

void HueSaturationWidget::mouseReleaseEvent(QMouseEvent*)
{
    dragging = false;
    if (pendingChange) {
        pendingChange = false;
        emit changed();
    }
}

void HueSaturationWidget::paintEvent(QPaintEvent*)
{
    const int n = std::min(width(), height()) - 1;
    if (n <= 0)
        return;
    const double r = n / 2.0;
    if (wheel.width() != n || wheel.height() != n) {
        wheel = QImage(n, n, QImage::Format_ARGB32);
        wheel.fill(Qt::transparent);
        for (int row = 0; row < n; ++row) {
            auto* line = reinterpret_cast<QRgb*>(wheel.scanLine(row));
            for (int col = 0; col < n; ++col) {
                const int dx = int(col - r);
                const int dy = int(row - r);
                const double d = std::sqrt(double(dx) * dx + double(dy) * dy);
                if (d <= r)
                    line[col] = wheelColor(std::atan2(double(dy), double(dx)) / kTwoPi, radialSaturation(d / r));
            }
        }
    }
    const QPoint corner((width() - n) / 2, (height() - n) / 2);
    QPainter painter(this);
    painter.drawImage(corner, wheel);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen outline(QBrush(Qt::black), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(QPointF(corner) + QPointF(0.5, 0.5), QSizeF(n, n)));

    const QPointF centre((width() - 1) / 2, (height() - 1) / 2);
    painter.setPen(QPen(QBrush(Qt::black), 0.5));
    painter.drawEllipse(centre, n * 0.1 / 2, n * 0.1 / 2);

    const double q = value.saturation > 0 ? (0.1 + 0.9 * value.saturation) * r : 0.0;
    const QPointF marker = centre + QPointF(std::cos(kTwoPi * value.hue) * q, std::sin(kTwoPi * value.hue) * q);
    const double diameter = 5 * Style::scale();
    painter.setPen(outline);
    painter.setBrush(Qt::white);
    painter.drawEllipse(marker, diameter / 2, diameter / 2);
}

} // namespace Qorva::GUI
