#pragma once
// Parameter rows: a caption and a unit label on one line with a spin box, and a slider under them
// spanning the row. They report a value through valueChanged only when the user has finished a
// gesture (slider released, wheel at rest, editing finished, or the input quiet for the row's
// delay), and every intermediate position at once through sliderChanged.
//   QorvaParam: an integer, optionally with a linear double value tied to the slider.
//   QorvaParamDouble: a double in a QDoubleSpinBox carried by the integer slider's double range.
//   PowerParam: an integer whose slider is linear up to a knee and then gives each further
//   doubling of the value half the slider length of the one before.
#include <QFrame>
#include <QTimer>

class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QSpinBox;
class QVBoxLayout;
class QorvaSlider;

class QorvaParam : public QFrame
{
    Q_OBJECT

public:
    explicit QorvaParam(QWidget* parent = nullptr);

    int value() const;
    double doubleValue() const;
    void setRange(int minimum, int maximum);
    void setRange(int minimum, int maximum, double doubleMinimum, double doubleMaximum);
    void setSuffix(const QString& unit);
    void setLabelText(const QString& text);
    void setCalculateDelay(int milliseconds);

    QSpinBox* spinBox() const { return paramBox; }
    QorvaSlider* slider() const { return paramSlider; }

signals:
    void valueChanged(int v);
    void valueChanged(double v);
    void valueChanged(const QString& v);
    void sliderChanged(int v);

public slots:
    void setIntValue(int v);
    void setDoubleValue(double x);
    void setSteps(int steps);
    void setValue(int v);
    void setValue(double v);
    void ParamBoxEndEditing();

private slots:
    void sliderValueChanged(int p);
    void setSpinBoxFocus();
    void calculateNowSignal();

private:
    QLabel* label = nullptr;
    QLabel* labelSuffix = nullptr;
    QSpinBox* paramBox = nullptr;
    QorvaSlider* paramSlider = nullptr;
    int steps = 1;
    int lastValue = 0;
    QTimer calculateTimer;
};

class QorvaParamDouble : public QFrame
{
    Q_OBJECT

public:
    explicit QorvaParamDouble(QWidget* parent = nullptr);

    int value() const;
    void setRange(int minimum, int maximum, double doubleMinimum, double doubleMaximum, int decimals);
    void setLabelText(const QString& text);

    QDoubleSpinBox* spinBox() const { return paramBox; }
    QorvaSlider* slider() const { return paramSlider; }

signals:
    void valueChanged(int v);
    void valueChanged(double v);
    void valueChanged(const QString& v);
    void sliderChanged(int v);

public slots:
    void setIntValue(int p);
    void setDoubleValue(double x);
    void setSteps(int steps);
    void ParamBoxEndEditing();

private slots:
    void sliderValueChanged(int p);
    void calculateNowSignal();

private:
    void updateSpinStep();

    QLabel* label = nullptr;
    QLabel* labelSuffix = nullptr;
    QDoubleSpinBox* paramBox = nullptr;
    QorvaSlider* paramSlider = nullptr;
    int steps = 1;
    int lastPosition = 0;
    QTimer calculateTimer;
};

class PowerParam : public QFrame
{
    Q_OBJECT

public:
    explicit PowerParam(QWidget* parent = nullptr);

    void setRange(int minimum, int maximum, int kneeValue);
    void setCalculateDelay(int milliseconds);
    void setLabelText(const QString& text);
    int valueToPosition(int value) const;
    int positionToValue(int position) const;

    QSpinBox* spinBox() const { return paramBox; }
    QorvaSlider* slider() const { return paramSlider; }

signals:
    void sliderChanged(int v);
    void valueChanged(int v);

public slots:
    void setValue(int v);
    void setIntValue(int v);
    void ParamBoxEndEditing();

private slots:
    void sboxChanged(int v);
    void lineChanged(int p);
    void setSpinBoxFocus();

private:
    QLabel* label = nullptr;
    QLabel* labelSuffix = nullptr;
    QSpinBox* paramBox = nullptr;
    QorvaSlider* paramSlider = nullptr;
    int knee = -1;
    int sliderMaximum = 0;
    int lastValue = 0;
    QTimer calculateTimer;
};
