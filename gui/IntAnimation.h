#pragma once
// Small animations that turn an animation tick or a blink into a typed signal.
#include <QColor>
#include <QObject>
#include <QVariantAnimation>

namespace Qorva::GUI {

// Animates int values; a value between the ends is truncated, never rounded.
class IntAnimation : public QVariantAnimation
{
    Q_OBJECT

public:
    explicit IntAnimation(QObject* parent = nullptr);

signals:
    void valueChanged(int value);

protected:
    void updateCurrentValue(const QVariant& value) override;
    QVariant interpolated(const QVariant& from, const QVariant& to, qreal progress) const override;
};

// Animates colours, each channel and alpha linearly.
class ColorAnimation : public QVariantAnimation
{
    Q_OBJECT

public:
    explicit ColorAnimation(QObject* parent = nullptr);

signals:
    void valueChanged(QColor value);

protected:
    void updateCurrentValue(const QVariant& value) override;
};

// A blink: the colour goes from `from` to `to` and back, `count` times, each blink lasting
// `period` milliseconds; every new colour is reported, and finished() ends the blink.
class BlinkColor : public QObject
{
    Q_OBJECT

public:
    BlinkColor(const QColor& from, const QColor& to, int count = 3, int period = 600, QObject* parent = nullptr);

    void start();
    void stop();
    // The animation under the blink, for driving it by hand.
    ColorAnimation& animation() { return colours; }

signals:
    void valueChanged(QColor value);
    void finished();

private:
    ColorAnimation colours;
};

} // namespace Qorva::GUI
