#include "gui/SkinnedSlider.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace Qorva::GUI {

SkinnedSlider::SkinnedSlider(QWidget* parent)
    : QSlider(parent)
{
}

void SkinnedSlider::setDoubleRange(double minimum, double maximum)
{
    doubleMinimum = minimum;
    doubleMaximum = maximum;
}

int SkinnedSlider::toSliderPosition(double x) const
{
    if (maximum() == minimum() || !hasDoubleRange())
        return qRound(x);
    return qRound((x - doubleMinimum) * (maximum() - minimum()) / (doubleMaximum - doubleMinimum)) + minimum();
}

double SkinnedSlider::toDouble(int position) const
{
    if (maximum() == minimum() || !hasDoubleRange())
        return position;
    return (doubleMaximum - doubleMinimum) * (position - minimum()) / (maximum() - minimum()) + doubleMinimum;
}

double SkinnedSlider::doubleValue() const
{
    return hasDoubleRange() ? toDouble(value()) : 0.0;
}

void SkinnedSlider::setValue(int p)
{
    if (p == value())
        return;
    QAbstractSlider::setValue(p);
    if (hasDoubleRange())
        emit valueDoubleChanged(doubleValue());
}

void SkinnedSlider::setDoubleValue(double x)
{
    if (!hasDoubleRange())
        return;
    const int p = toSliderPosition(x);
    if (p == value())
        return;
    QAbstractSlider::setValue(p);
    emit valueDoubleChanged(doubleValue());
}

void SkinnedSlider::sliderChange(SliderChange change)
{
    QSlider::sliderChange(change);
    if (change != SliderRangeChange)
        emit valueDoubleChanged(doubleValue());
}

} // namespace Qorva::GUI

QorvaSlider::QorvaSlider(QWidget* parent)
    : SkinnedSlider(parent)
{
    delayTimer.setSingleShot(true);
    delayTimer.setInterval(500);
    connect(&delayTimer, &QTimer::timeout, this, &QorvaSlider::calculateNowSignal);
}

void QorvaSlider::mousePressEvent(QMouseEvent* event)
{
    SkinnedSlider::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        pressed = true;
}

void QorvaSlider::mouseReleaseEvent(QMouseEvent* event)
{
    SkinnedSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && pressed) {
        pressed = false;
        emit calculateNowSignal();
    }
}

void QorvaSlider::mouseMoveEvent(QMouseEvent* event)
{
    SkinnedSlider::mouseMoveEvent(event);
    if (pressed && !event->buttons().testFlag(Qt::LeftButton)) {
        // The release went to another window.
        QMouseEvent release(QEvent::MouseButtonRelease, event->localPos(), event->windowPos(), event->screenPos(),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        mouseReleaseEvent(&release);
    }
}

void QorvaSlider::wheelEvent(QWheelEvent* event)
{
    SkinnedSlider::wheelEvent(event);
    delayTimer.start();
}
