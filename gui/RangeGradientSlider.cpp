#include "gui/RangeGradientSlider.h"

#include "gui/StyleFactory.h"
#include "gui/StyleScale.h"

#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace Qorva::GUI {

namespace {

constexpr float kSame = 1e-6f;
constexpr int kTickMs = 32;
constexpr int kRestTicks = 8;

int roundHalfAway(double x)
{
    return int(x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5));
}

} // namespace

int RangeGradientSlider::reportGuard = 0;

RangeGradientSlider::RangeGradientSlider(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_MouseTracking);
    handles.resize(1);
    order = { 0 };
}

RangeGradientSlider::~RangeGradientSlider()
{
    killReportTimer();
}

float RangeGradientSlider::value(int index) const
{
    if (index < 0 || index >= count())
        return 0.0f;
    return handles[size_t(index)].position;
}

void RangeGradientSlider::setValues(const QList<float>& values)
{
    handles.assign(size_t(values.size()), Handle {});
    order.clear();
    for (int i = 0; i < values.size(); ++i) {
        handles[size_t(i)].position = values[i];
        handles[size_t(i)].lastReported = values[i];
        order << i;
    }
}

void RangeGradientSlider::setGradientColors(const QColor& start, const QColor& end)
{
    if (start == gradientStart && end == gradientEnd)
        return;
    gradientStart = start;
    gradientEnd = end;
    brushWidth = -1;
}

void RangeGradientSlider::setHandleColor(int index, const QColor& fill, const QColor& outline)
{
    if (index < 0 || index >= count())
        return;
    Handle& h = handles[size_t(index)];
    h.fill = fill;
    h.outline = outline;
    h.picture = QPixmap();
}

void RangeGradientSlider::dropPictures()
{
    for (Handle& h : handles)
        h.picture = QPixmap();
}

void RangeGradientSlider::setPaired(bool on)
{
    if (on == paired)
        return;
    paired = on;
    dropPictures();
}

void RangeGradientSlider::setCrossingAllowed(bool allowed)
{
    if (allowed == crossing)
        return;
    crossing = allowed;
    dropPictures();
    if (!crossing) {
        std::vector<float> positions;
        for (const Handle& h : handles)
            positions.push_back(h.position);
        std::sort(positions.begin(), positions.end());
        for (size_t i = 0; i < handles.size(); ++i)
            handles[i].position = positions[i];
    }
}

bool RangeGradientSlider::isHandleAt(int index, float pos) const
{
    if (index < 0 && pos >= 0)
        return std::any_of(handles.begin(), handles.end(),
                           [pos](const Handle& h) { return std::fabs(h.position - pos) <= kSame; });
    if (index >= count())
        return false;
    if (pos < 0)
        return true;
    return std::fabs(pos - handles[size_t(index)].position) <= kSame;
}

int RangeGradientSlider::partnerOf(int i) const
{
    if (!paired)
        return -1;
    if (i % 2 == 1)
        return i - 1;
    return i + 1 < count() ? i + 1 : -1;
}

RangeGradientSlider::Geometry RangeGradientSlider::geometry() const
{
    const double s = Style::scale();
    Geometry g {};
    g.m = roundHalfAway(4 * s);
    g.hh = roundHalfAway(8 * s);
    g.right = (width() - 1) - g.m;
    g.bottom = (height() - 1) - g.m;
    g.span = g.right - g.m;
    return g;
}

int RangeGradientSlider::pixelOf(float pos, int span) const
{
    return roundHalfAway(float(span) * pos);
}

void RangeGradientSlider::killReportTimer()
{
    if (timerId != 0) {
        killTimer(timerId);
        timerId = 0;
    }
}

void RangeGradientSlider::setValue(int index, float pos, bool split)
{
    if (index < 0 || index >= count())
        return;
    pos = std::clamp(pos, 0.0f, 1.0f);
    if (isHandleAt(index, pos))
        return;
    if (!crossing) {
        const int p = partnerOf(index);
        float lo = 0.0f, hi = 1.0f;
        const int below = p < 0 ? index - 1 : (index % 2 == 1 ? index - 2 : index - 1);
        const int above = p < 0 ? index + 1 : (index % 2 == 1 ? index + 1 : index + 2);
        if (below >= 0)
            lo = handles[size_t(below)].position;
        if (above < count())
            hi = handles[size_t(above)].position;
        pos = std::min(std::max(pos, lo), hi);
        if (isHandleAt(index, pos))
            return;
        if (p >= 0) {
            const bool joined = isHandleAt(index, handles[size_t(p)].position);
            if (!isHandleAt(p, pos)) {
                const float partnerPos = handles[size_t(p)].position;
                const bool ownSide = index % 2 == 0 ? pos < partnerPos : pos > partnerPos;
                if (ownSide) {
                    if (joined && !split)
                        handles[size_t(p)].position = pos;
                } else if (joined && firstStep && split) {
                    std::swap(dragged, partner);
                    std::swap(pressPosition, partnerPressPosition);
                } else {
                    handles[size_t(p)].position = pos;
                }
            }
            if (isHandleAt(p, pos) != joined) {
                handles[size_t(index)].picture = QPixmap();
                handles[size_t(p)].picture = QPixmap();
            }
        }
        firstStep = false;
    }
    handles[size_t(index)].position = pos;
    update();

    if (signalsBlocked()) {
        handles[size_t(index)].lastReported = pos;
    } else if (pressed) {
        pending = index;
        ticks = 0;
        if (timerId == 0)
            timerId = startTimer(kTickMs, Qt::CoarseTimer);
    } else {
        emit valueChanged(index, pos);
    }
}

void RangeGradientSlider::report()
{
    Handle& h = handles[size_t(pending)];
    emit valueChanged(pending, h.position);
    emit defferedValueChanged();
    h.lastReported = h.position;
}

void RangeGradientSlider::timerEvent(QTimerEvent* event)
{
    if (timerId == 0 || event->timerId() != timerId)
        return;
    if (++ticks < kRestTicks)
        return;
    ticks = 0;
    if (reportGuard != 0 || pending < 0 || pending >= count())
        return;
    if (handles[size_t(pending)].position == handles[size_t(pending)].lastReported)
        return;
    reportGuard = 1;
    report();
    --reportGuard;
}

void RangeGradientSlider::bringToFront(int handle, int place)
{
    const int at = int(order.indexOf(handle));
    if (at < 0 || at == place)
        return;
    order.removeAt(at);
    order.insert(place, handle);
}

void RangeGradientSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || handles.empty() || dragged != -1)
        return;
    dragged = partner = -1;
    grabOffset = 0;
    firstStep = false;
    const Geometry g = geometry();
    if (g.right < g.m || g.bottom < 1)
        return;
    const int mx = std::clamp(event->pos().x() - g.m, 0, std::max(0, g.span));
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);

    for (int t : order) {
        const int px = pixelOf(handles[size_t(t)].position, g.span);
        const int p = partnerOf(t);
        if (p < 0 || (!ctrl && isHandleAt(p, handles[size_t(t)].position))) {
            if (px - g.m - 1 <= mx && mx <= px + g.m + 1) {
                dragged = t;
                pressPosition = partnerPressPosition = handles[size_t(t)].position;
                grabOffset = px - mx;
                break;
            }
            continue;
        }
        const int pp = pixelOf(handles[size_t(p)].position, g.span);
        const bool inOwn = t % 2 == 0 ? (px - g.m - 1 <= mx && mx <= px) : (px <= mx && mx <= px + g.m + 1);
        const bool inPartner = p % 2 == 1 ? (pp <= mx && mx <= pp + g.m + 1) : (pp - g.m - 1 <= mx && mx <= pp);
        if (inOwn || inPartner) {
            const int a = inOwn ? t : p;
            const int b = inOwn ? p : t;
            dragged = a;
            partner = b;
            pressPosition = handles[size_t(a)].position;
            partnerPressPosition = handles[size_t(b)].position;
            grabOffset = (inOwn ? px : pp) - mx;
            break;
        }
    }
    if (dragged < 0)
        return;
    pressed = true;
    firstStep = true;

    // A stack at an end of the bar: take the handle that can move away from it.
    if (paired && partnerOf(dragged) >= 0) {
        const int t = dragged;
        const float at = handles[size_t(t)].position;
        int chosen = -1;
        if (t % 2 == 0 && t > 0 && at == 1.0f && handles[size_t(t - 1)].position == at)
            chosen = t - 1;
        else if (t % 2 == 1 && std::fabs(at) <= kSame && t + 1 < count() && handles[size_t(t + 1)].position == at)
            chosen = t + 1;
        if (chosen >= 0) {
            dragged = chosen;
            partner = -1;
            pressPosition = handles[size_t(chosen)].position;
            grabOffset = pixelOf(pressPosition, g.span) - mx;
            firstStep = false;
        }
    }

    const QList<int> before = order;
    bringToFront(dragged, 0);
    if (paired && partnerOf(dragged) >= 0)
        bringToFront(partnerOf(dragged), 1);
    if (order != before)
        update();
}

void RangeGradientSlider::dragTo(int x, bool split)
{
    const Geometry g = geometry();
    if (g.span == 0 || dragged < 0)
        return;
    setValue(dragged, float(grabOffset + x - g.m) / float(g.span), split);
}

void RangeGradientSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed)
        return;
    if (event->buttons().testFlag(Qt::LeftButton)) {
        dragTo(event->pos().x(), event->modifiers().testFlag(Qt::ControlModifier));
        return;
    }
    QMouseEvent release(QEvent::MouseButtonRelease, event->localPos(), event->windowPos(), event->screenPos(),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    mouseReleaseEvent(&release);
}

void RangeGradientSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed)
        return;
    pressed = false;
    dragTo(event->pos().x(), event->modifiers().testFlag(Qt::ControlModifier));
    if (timerId != 0) {
        killReportTimer();
        if (pending >= 0 && pending < count()
            && handles[size_t(pending)].position != handles[size_t(pending)].lastReported)
            report();
    }
    const bool moved = !isHandleAt(dragged, pressPosition);
    const bool partnerMoved = partner != -1 && !isHandleAt(partner, partnerPressPosition);
    if (moved || partnerMoved)
        emit valueCommit();
    dragged = partner = -1;
}

void RangeGradientSlider::buildPicture(int i, const Geometry& g)
{
    Handle& h = handles[size_t(i)];
    bool left = true, rightHalf = true;
    if (paired) {
        if (i % 2 == 1) {
            if (isHandleAt(i, handles[size_t(i - 1)].position)) {
                h.picture = QPixmap();
                return;
            }
            left = false;
        } else {
            const int p = partnerOf(i);
            rightHalf = p < 0 || isHandleAt(i, handles[size_t(p)].position);
        }
    }
    const QSize size(2 * g.m + 1, g.hh);
    if (!paired && i > 0) {
        const Handle& prev = handles[size_t(i - 1)];
        if (prev.fill == h.fill && prev.outline == h.outline) {
            h.picture = prev.picture;
            if (h.picture.size() == size)
                return;
        }
    }
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(QPen(h.outline, 1));
    painter.setBrush(QBrush(h.fill));
    QPolygon shape;
    shape << QPoint(g.m, 0);
    if (left)
        shape << QPoint(0, g.m) << QPoint(0, g.hh - 1);
    shape << QPoint(g.m, g.hh - 1);
    if (rightHalf)
        shape << QPoint(2 * g.m, g.hh - 1) << QPoint(2 * g.m, g.m);
    painter.drawPolygon(shape, Qt::OddEvenFill);
    if (paired && left && rightHalf)
        painter.drawLine(g.m, g.hh - roundHalfAway(3 * Style::scale()) - 1, g.m, g.hh - 1);
    painter.end();
    h.picture = QPixmap::fromImage(image);
}

void RangeGradientSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!Style::productUsesDarkLook())
        painter.fillRect(rect(), palette().brush(QPalette::Current, QPalette::Window));
    const Geometry g = geometry();
    if (g.right < g.m || g.bottom < 1)
        return;

    painter.setPen(QPen(palette().color(QPalette::Current, QPalette::Midlight), 1, Qt::SolidLine, Qt::SquareCap,
                        Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(QPoint(g.m - 1, 0), QPoint(g.right, g.bottom)));

    if (brushWidth != g.span + 1) {
        QLinearGradient gradient(0, 0, g.span + 1, 0);
        gradient.setColorAt(0, gradientStart);
        gradient.setColorAt(1, gradientEnd);
        gradientBrush = QBrush(gradient);
        brushWidth = g.span + 1;
    }
    const QBrush savedBrush = painter.brush();
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradientBrush);
    painter.drawRect(QRect(QPoint(g.m, 1), QPoint(g.right, g.bottom)));
    painter.setBrush(savedBrush);

    const QSize size(2 * g.m + 1, g.hh);
    for (int i = 0; i < count(); ++i)
        if (handles[size_t(i)].picture.size() != size)
            buildPicture(i, g);
    for (int k = int(order.size()) - 1; k >= 0; --k) {
        const int i = order[k];
        if (paired && i % 2 == 1 && isHandleAt(i, handles[size_t(i - 1)].position))
            continue;
        painter.drawPixmap(pixelOf(handles[size_t(i)].position, g.span), height() - g.hh, handles[size_t(i)].picture);
    }
}

} // namespace Qorva::GUI
