#pragma once
// Scaled parameter rows: a caption, a unit label and a spin box on one line and a gradient slider
// under them, tied to the value through a replaceable drawing scale. The scale is linear by
// default; the non-linear form gives the first half of the slider to the values between the
// minimum and a middle value. A row reports valueChanged while the user works (during a slider
// drag only once the slider has rested for 8 ticks of a 32 ms timer) and finalizedValue when a
// gesture or an edit is finished.
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QorvaSpinBox;
class QorvaSpinBoxDbl;

namespace Qorva::GUI {

class GeneralSlider;

// Linear scale of an integer row. All three fields 0 (the scale of a new row) make both mappings
// the identity.
class ParamDrawingScale
{
public:
    ParamDrawingScale() = default;
    ParamDrawingScale(int positions, int count, int minimum);
    virtual ~ParamDrawingScale() = default;
    virtual int valueToSlider(int value) const;
    virtual int sliderToValue(int position) const;

    int positions = 0; // slider maximum - slider minimum + 1
    int count = 0;     // maximum - minimum + 1
    int minimum = 0;
};

// Gives the slider's first half to the values from the minimum to the middle.
class NonLinear : public ParamDrawingScale
{
public:
    NonLinear(int positions, int count, int minimum, double exponent);
    int valueToSlider(int value) const override;
    int sliderToValue(int position) const override;

    double exponent = 1.0;
};

class ParamDblDrawingScale
{
public:
    ParamDblDrawingScale() = default;
    ParamDblDrawingScale(int positions, double count, double minimum);
    virtual ~ParamDblDrawingScale() = default;
    virtual int valueToSlider(double value) const;
    virtual double sliderToValue(int position) const;

    int positions = 0;
    double count = 0.0;
    double minimum = 0.0;
};

class NonLinearDbl : public ParamDblDrawingScale
{
public:
    NonLinearDbl(int positions, double count, double minimum, double middle, double exponent);
    int valueToSlider(double value) const override;
    double sliderToValue(int position) const override;

    double exponent = 1.0;
    double middle = 0.0; // kept, not used by the mappings
};

// The exponent of the non-linear scales: the slider's midpoint maps to the middle value whenever
// the middle lies in the lower half of the range; otherwise 1 (linear).
double nonLinearExponent(double minimum, double maximum, double middle);

namespace detail {
template <class Host, class T, class Box, class Scale>
class ParamCore;
struct ParamForm;
} // namespace detail

class Param : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(int minimum READ minimum WRITE setMinimum)
    Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)

public:
    using DrawingScaleBase = ParamDrawingScale;

    explicit Param(QWidget* parent = nullptr);
    ~Param() override;

    int value() const;
    int minimum() const;
    int maximum() const;
    int singleStep() const;
    QString prefix() const;
    QString suffix() const;
    void setRange(int minimum, int maximum);
    void setRangeNonLinear(int minimum, int maximum, int middle);
    void setMinimum(int m);
    void setMaximum(int m);
    void setSingleStep(int step);
    void setPrefix(const QString& prefix);
    void setSuffix(const QString& suffix);
    void setLabelText(const QString& text);
    QHBoxLayout* headerLayout() const;
    void setSliderColors(const std::vector<QColor>& colors);
    void setSliderColors(std::initializer_list<QColor> colors);

    QorvaSpinBox* spinBox() const;
    GeneralSlider* slider() const;
    const DrawingScaleBase& drawingScale() const;

signals:
    void valueChanged(int v);
    void finalizedValue(int v);

public slots:
    void setValue(int v);

protected:
    void timerEvent(QTimerEvent* event) override;

private slots:
    void OnSliderChanged(int p);
    void OnSliderFinalized(int p);
    void OnSpinBoxChanged(int v);
    void OnSpinBoxFinalized(int v);

private:
    template <class, class, class, class>
    friend class detail::ParamCore;
    std::unique_ptr<detail::ParamForm> form;
    std::unique_ptr<detail::ParamCore<Param, int, QorvaSpinBox, ParamDrawingScale>> core;
};

class ParamDbl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int value READ intValue WRITE setIntValue)
    Q_PROPERTY(int minimum READ intMinimum WRITE setIntMinimum)
    Q_PROPERTY(int maximum READ intMaximum WRITE setIntMaximum)
    Q_PROPERTY(int singleStep READ singleStep WRITE setSingleStep)
    Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
    Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)

public:
    using DrawingScaleBase = ParamDblDrawingScale;

    explicit ParamDbl(QWidget* parent = nullptr);
    ~ParamDbl() override;

    double value() const;
    double minimum() const;
    double maximum() const;
    int singleStep() const;
    QString prefix() const;
    QString suffix() const;
    void setValue(double v);
    void setRange(double minimum, double maximum);
    void setRangeNonLinear(double minimum, double maximum, double middle);
    void setMinimum(double m);
    void setMaximum(double m);
    void setSingleStep(int step);
    void setDecimals(int decimals);
    void setPrefix(const QString& prefix);
    void setSuffix(const QString& suffix);
    void setLabelText(const QString& text);
    void setSpinBoxMinimumWidth(int width);
    QHBoxLayout* headerLayout() const;
    void setSliderColors(const std::vector<QColor>& colors);
    void setSliderColors(std::initializer_list<QColor> colors);

    QorvaSpinBoxDbl* spinBox() const;
    GeneralSlider* slider() const;
    const DrawingScaleBase& drawingScale() const;

signals:
    void valueChanged(double v);
    void finalizedValue(double v);

protected:
    void timerEvent(QTimerEvent* event) override;

protected slots:
    virtual void OnSliderChanged(int p);

private slots:
    void OnSliderFinalized(int p);
    void OnSpinBoxChanged(double v);
    void OnSpinBoxFinalized(double v);

private:
    int intValue() const { return int(value()); }
    void setIntValue(int v) { setValue(v); }
    int intMinimum() const { return int(minimum()); }
    void setIntMinimum(int v) { setMinimum(v); }
    int intMaximum() const { return int(maximum()); }
    void setIntMaximum(int v) { setMaximum(v); }

    template <class, class, class, class>
    friend class detail::ParamCore;
    std::unique_ptr<detail::ParamForm> form;
    std::unique_ptr<detail::ParamCore<ParamDbl, double, QorvaSpinBoxDbl, ParamDblDrawingScale>> core;
};

} // namespace Qorva::GUI
