#pragma once
// SkinnedSlider: a QSlider that can also express its position as a double on a linear double
// range. QorvaSlider: the parameter rows' slider, which also says when the user has let go of it
// (release) or has stopped turning the wheel, so that the owner can act at once.
#include <QSlider>
#include <QTimer>

namespace Qorva::GUI {

class SkinnedSlider : public QSlider
{
    Q_OBJECT

public:
    explicit SkinnedSlider(QWidget* parent = nullptr);

    // Active exactly when the two bounds differ; sets nothing else.
    void setDoubleRange(double minimum, double maximum);
    int toSliderPosition(double x) const;
    double toDouble(int position) const;
    // 0 without a double range.
    double doubleValue() const;
    bool hasDoubleRange() const { return doubleMinimum != doubleMaximum; }

signals:
    void valueDoubleChanged(double v);

public slots:
    void setValue(int p);
    void setDoubleValue(double x);

protected:
    void sliderChange(SliderChange change) override;

private:
    double doubleMinimum = 0.0;
    double doubleMaximum = 0.0;
};

} // namespace Qorva::GUI

class QorvaSlider : public Qorva::GUI::SkinnedSlider
{
    Q_OBJECT

public:
    explicit QorvaSlider(QWidget* parent = nullptr);

signals:
    void calculateNowSignal();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QTimer delayTimer;
    bool pressed = false;
};
