#include "gui/GrayMixer.h"

#include "gui/StyleScale.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qorva::GUI {

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr double kInner = 15.0;
constexpr double kOuter = 64.0;
constexpr double kBand = kOuter - kInner;

struct Sector {
    QRgb full;
    QRgb muted;
    int startAngle;  // on screen, y pointing down
};
constexpr Sector kSectors[6] = {
    { qRgb(255, 0, 0), qRgb(200, 100, 100), -60 },
    { qRgb(0, 255, 0), qRgb(100, 200, 100), 60 },
    { qRgb(0, 0, 255), qRgb(100, 100, 200), -180 },
    { qRgb(0, 255, 255), qRgb(100, 200, 200), 120 },
    { qRgb(255, 0, 255), qRgb(200, 100, 200), -120 },
    { qRgb(255, 255, 0), qRgb(200, 200, 100), 0 },
};
// Sector index by position counter-clockwise from the right-hand corner (y up).
constexpr int kByPosition[6] = { 0, 4, 2, 3, 1, 5 };

double scaleOrOne()
{
    const double s = Style::scale();
    return s > 0 ? s : 1.0;
}

QPoint corner(QPoint c, double radius, double degrees)
{
    return QPoint(c.x() + int(std::lround(radius * std::cos(degrees * kDegree))),
                  c.y() + int(std::lround(radius * std::sin(degrees * kDegree))));
}

// The hexagon with integer corners of radius r around c.
QPolygon hexagon(QPoint c, int r)
{
    const int h = r * 14189 / 16384;
    const int half = r / 2;
    QPolygon p;
    p << QPoint(c.x() + r, c.y()) << QPoint(c.x() + half, c.y() - h) << QPoint(c.x() - half, c.y() - h)
      << QPoint(c.x() - r, c.y()) << QPoint(c.x() - half, c.y() + h) << QPoint(c.x() + half, c.y() + h);
    return p;
}

} // namespace

GrayMixer::GrayMixer(QWidget* parent)
    : QWidget(parent)
{
}

QSize GrayMixer::sizeHint() const
{
    const double s = scaleOrOne();
    return QSize(int(64 * s), int(64 * s * 0.866));
}

QPoint GrayMixer::centre() const
{
    return QPoint((width() - 1) / 2, (height() - 1) / 2);
}

GrayMixer::Hit GrayMixer::hitTest(QPointF pos) const
{
    const double s = scaleOrOne();
    const QPoint c = centre();
    const int dx = int(std::lround(pos.x())) - c.x();
    const int dy = int(std::lround(pos.y())) - c.y();
    double angle = std::atan2(double(-dy), double(dx));
    if (angle < 0)
        angle += 2 * 3.14159265358979323846;
    const int g = std::clamp(int(angle / (60 * kDegree)), 0, 5);
    const double r = std::sqrt(double(dx) * dx + double(dy) * dy);
    const double u = std::round(r * std::cos(angle - (g * 60 + 30) * kDegree) / std::cos(30 * kDegree));
    const double weight = (u - kInner * s) * 5 / (kBand * s) - 2;
    return Hit { kByPosition[g], float(std::clamp(weight, double(MinWeight), double(MaxWeight))) };
}

void GrayMixer::setValues(const Weights& values)
{
    if (std::memcmp(values.data(), weights.data(), sizeof(Weights)) == 0)
        return;
    weights = values;
    update();
    if (dragging)
        pendingChange = true;
    else
        emit changed();
}

void GrayMixer::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    dragging = true;
    const Hit hit = hitTest(e->localPos());
    activeSector = hit.sector;
    bool changedNow = false;
    if (hit.weight == MinWeight) {
        // On or inside the inner hexagon: every weight back to its default.
        const bool allDefault = std::all_of(weights.begin(), weights.end(), [](float w) { return w == 0.5f; });
        if (!allDefault) {
            weights.fill(0.5f);
            changedNow = true;
        }
    } else if (weights[std::size_t(hit.sector)] != hit.weight) {
        weights[std::size_t(hit.sector)] = hit.weight;
        changedNow = true;
    }
    if (changedNow) {
        update();
        pendingChange = true;
    }
    e->accept();
}

void GrayMixer::mouseMoveEvent(QMouseEvent* e)
{
    if (activeSector < 0)
        return;
    const Hit hit = hitTest(e->localPos());
    if (hit.sector != activeSector || weights[std::size_t(hit.sector)] == hit.weight)
        return;
    weights[std::size_t(hit.sector)] = hit.weight;
    update();
    if (dragging)
        pendingChange = true;
    else
        emit changed();
}

void GrayMixer::mouseReleaseEvent(QMouseEvent* e)
{
    dragging = false;
    if (pendingChange) {
        emit changed();
        pendingChange = false;
        e->accept();
    }
    activeSector = -1;
}

void GrayMixer::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
}

void GrayMixer::paintEvent(QPaintEvent*)
{
    const double s = scaleOrOne();
    const QPoint c = centre();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 6; ++i) {
        const Sector& sector = kSectors[i];
        const double f = sector.startAngle;
        const double valueRadius = ((weights[std::size_t(i)] + 2) / 5 * kBand + kInner) * s;
        const QPoint i0 = corner(c, kInner * s, f), i1 = corner(c, kInner * s, f + 60);
        const QPoint v0 = corner(c, valueRadius, f), v1 = corner(c, valueRadius, f + 60);
        const QPoint o0 = corner(c, kOuter * s, f), o1 = corner(c, kOuter * s, f + 60);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(sector.full));
        painter.drawPolygon(QPolygon({ i0, i1, v1, v0 }));
        painter.setBrush(QColor(sector.muted));
        painter.drawPolygon(QPolygon({ v1, v0, o0, o1 }));
        painter.setPen(QPen(palette().color(QPalette::Dark), 3, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(v1, v0);
        painter.setPen(QPen(palette().color(QPalette::Light), 1));
        painter.drawLine(v1, v0);
    }
    const QPolygon outer = hexagon(c, int(kOuter * s));
    const QPolygon inner = hexagon(c, int(kInner * s));
    for (const auto& [width, colour] : { std::pair { 3.0, palette().color(QPalette::Midlight) },
                                         std::pair { 1.0, QColor(Qt::black) } }) {
        painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
        for (int k = 0; k < 3; ++k)
            painter.drawLine(outer[k], outer[k + 3]);
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::darkGray);
    painter.drawPolygon(inner);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(outer);
}

} // namespace Qorva::GUI
