#include "gui/IntAnimation.h"

#include <algorithm>

namespace Qorva::GUI {

IntAnimation::IntAnimation(QObject* parent) : QVariantAnimation(parent) {}

void IntAnimation::updateCurrentValue(const QVariant& value) { emit valueChanged(value.toInt()); }

QVariant IntAnimation::interpolated(const QVariant& from, const QVariant& to, qreal progress) const
{
    const int a = from.toInt();
    const int b = to.toInt();
    return QVariant(int(float(b - a) * float(progress) + float(a)));
}

ColorAnimation::ColorAnimation(QObject* parent) : QVariantAnimation(parent) {}

void ColorAnimation::updateCurrentValue(const QVariant& value) { emit valueChanged(value.value<QColor>()); }

BlinkColor::BlinkColor(const QColor& from, const QColor& to, int count, int period, QObject* parent)
    : QObject(parent), colours(this)
{
    colours.setStartValue(from);
    colours.setKeyValueAt(0.5, to);
    colours.setEndValue(from);
    colours.setDuration(std::max(1, period));
    colours.setLoopCount(std::max(1, count));
    connect(&colours, &ColorAnimation::valueChanged, this, &BlinkColor::valueChanged);
    connect(&colours, &QVariantAnimation::finished, this, &BlinkColor::finished);
}

void BlinkColor::start() { colours.start(); }

void BlinkColor::stop()
{
    if (colours.state() != QAbstractAnimation::Stopped) {
        colours.stop();
        emit finished();
    }
}

} // namespace Qorva::GUI
