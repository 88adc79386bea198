#include "gui/QorvaParam.h"

#include "app/SignalsBlocker.h"
#include "gui/ParamRow_p.h"
#include "gui/SkinnedSlider.h"

#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>

#include <cmath>

using namespace Qorva::GUI::detail;
using Qorva::SignalsBlocker;

namespace {

constexpr int kDefaultDelayMs = 250;
// Below this interval the rows' slider moves never start the delay.
constexpr int kShortestDelayMs = 90;

// The form the three rows share: caption, unit label and spin box on one line, the slider under
// them.
template <class Box>
struct RowForm {
    QLabel* label;
    QLabel* labelSuffix;
    Box* box;
    QorvaSlider* slider;
};

template <class Box>
RowForm<Box> buildForm(QFrame* row, const char* formName, const char* outerName)
{
    if (row->objectName().isEmpty())
        row->setObjectName(QLatin1String(formName));
    row->resize(248, 50);
    auto* outer = new QVBoxLayout(row);
    outer->setObjectName(QLatin1String(outerName));
    outer->setSpacing(4);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QHBoxLayout();
    caption->setObjectName(QStringLiteral("hboxLayout"));
    caption->setSpacing(0);

    RowForm<Box> form {};
    form.label = new QLabel(row);
    form.label->setObjectName(QStringLiteral("label"));
    form.label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    form.label->setText(QStringLiteral("TextLabel"));
    caption->addWidget(form.label);

    form.labelSuffix = new QLabel(row);
    form.labelSuffix->setObjectName(QStringLiteral("labelSuffix"));
    form.labelSuffix->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    caption->addWidget(form.labelSuffix);

    auto* spinLine = new QHBoxLayout();
    spinLine->setObjectName(QStringLiteral("horizontalLayout"));
    spinLine->setSpacing(0);
    spinLine->setContentsMargins(4, -1, -1, -1);
    form.box = new Box(row);
    form.box->setObjectName(QStringLiteral("ParamBox"));
    form.box->setMinimumWidth(paramSpinBoxWidth());
    spinLine->addWidget(form.box);
    caption->addLayout(spinLine);
    outer->addLayout(caption);

    form.slider = new QorvaSlider(row);
    form.slider->setObjectName(QStringLiteral("ParamSlider"));
    form.slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    form.slider->setFocusPolicy(Qt::NoFocus);
    form.slider->setOrientation(Qt::Horizontal);
    outer->addWidget(form.slider);

    form.label->setBuddy(form.box);
    return form;
}

template <class W, class V>
void setBlocked(W* widget, V value)
{
    SignalsBlocker blocker(widget);
    widget->setValue(value);
}

int quantise(int a, int steps)
{
    if (steps <= 0)
        return a;
    return qRound(float(a) / float(steps)) * steps;
}

void restartDelay(QTimer& timer)
{
    if (timer.interval() >= kShortestDelayMs)
        timer.start();
}

void setUpDelay(QTimer& timer)
{
    timer.setSingleShot(true);
    timer.setInterval(kDefaultDelayMs);
}

} // namespace

// ---- QorvaParam

QorvaParam::QorvaParam(QWidget* parent)
    : QFrame(parent)
{
    const auto form = buildForm<QSpinBox>(this, "QorvaParamClass", "qorvaParamLayout");
    label = form.label;
    labelSuffix = form.labelSuffix;
    paramBox = form.box;
    paramSlider = form.slider;
    labelSuffix->clear();
    steps = paramSlider->singleStep();
    lastValue = paramSlider->value();
    setUpDelay(calculateTimer);

    connect(paramBox, qOverload<int>(&QSpinBox::valueChanged), paramSlider, &QorvaSlider::setValue);
    connect(paramBox, &QSpinBox::editingFinished, this, &QorvaParam::ParamBoxEndEditing);
    connect(paramSlider, &QorvaSlider::calculateNowSignal, this, &QorvaParam::ParamBoxEndEditing);
    connect(paramSlider, &QSlider::valueChanged, this, &QorvaParam::sliderValueChanged);
    connect(&calculateTimer, &QTimer::timeout, this, &QorvaParam::ParamBoxEndEditing);
}

int QorvaParam::value() const
{
    return paramSlider->value();
}

double QorvaParam::doubleValue() const
{
    return paramSlider->doubleValue();
}

void QorvaParam::setValue(int v)
{
    const int clamped = qBound(paramBox->minimum(), v, paramBox->maximum());
    if (clamped == paramSlider->value())
        return;
    setBlocked(paramBox, clamped);
    setBlocked(paramSlider, clamped);
    lastValue = clamped;
    if (!signalsBlocked())
        emit sliderChanged(clamped);
}

void QorvaParam::setIntValue(int v)
{
    setValue(v);
}

void QorvaParam::setValue(double v)
{
    setValue(paramSlider->toSliderPosition(v));
}

void QorvaParam::setDoubleValue(double x)
{
    setValue(x);
}

void QorvaParam::setRange(int minimum, int maximum)
{
    const int remembered = paramSlider->value();
    {
        SignalsBlocker blocker { paramBox, paramSlider };
        paramBox->setRange(minimum, maximum);
        paramSlider->setRange(minimum, maximum);
    }
    setValue(qBound(minimum, remembered, std::max(minimum, maximum)));
    lastValue = paramSlider->minimum() - 1;
}

void QorvaParam::setRange(int minimum, int maximum, double doubleMinimum, double doubleMaximum)
{
    setRange(minimum, maximum);
    if (doubleMinimum == 0.0 && doubleMaximum == 0.0)
        return;
    paramSlider->setDoubleRange(doubleMinimum, doubleMaximum);
    lastValue = paramSlider->minimum() - 1;
}

void QorvaParam::setSteps(int s)
{
    steps = s;
    SignalsBlocker blocker { paramBox, paramSlider };
    paramBox->setSingleStep(s);
    paramSlider->setSingleStep(s);
}

void QorvaParam::setSuffix(const QString& unit)
{
    paramBox->setSuffix(QLatin1Char(' ') + unit);
    labelSuffix->clear();
}

void QorvaParam::setLabelText(const QString& text)
{
    label->setText(captionBeforeUnit(text));
}

void QorvaParam::setCalculateDelay(int milliseconds)
{
    calculateTimer.setInterval(milliseconds);
}

void QorvaParam::sliderValueChanged(int p)
{
    setBlocked(paramBox, p);
    if (rowIsSilent(this))
        return;
    if (shouldHandFocus(this, paramBox, paramSlider))
        QTimer::singleShot(0, this, &QorvaParam::setSpinBoxFocus);
    if (sender() == paramSlider)
        restartDelay(calculateTimer);
    emit sliderChanged(p);
}

void QorvaParam::ParamBoxEndEditing()
{
    int v = paramBox->value();
    if (v == lastValue)
        return;
    v = quantise(v, steps);
    lastValue = v;
    setBlocked(paramSlider, v);
    setBlocked(paramBox, v);
    calculateNowSignal();
}

void QorvaParam::calculateNowSignal()
{
    calculateTimer.stop();
    if (rowIsSilent(this))
        return;
    const double d = paramSlider->doubleValue();
    const int i = paramSlider->value();
    emit valueChanged(d);
    emit valueChanged(i);
    emit valueChanged(QString::number(i));
}

void QorvaParam::setSpinBoxFocus()
{
    focusAndSelectAll(paramBox);
}

// ---- QorvaParamDouble

QorvaParamDouble::QorvaParamDouble(QWidget* parent)
    : QFrame(parent)
{
    const auto form = buildForm<QDoubleSpinBox>(this, "QorvaParamDoubleClass", "vboxLayout");
    label = form.label;
    labelSuffix = form.labelSuffix;
    paramBox = form.box;
    paramSlider = form.slider;
    labelSuffix->clear();
    // The slider writes its snapped double back into the box; doing that on every keystroke would
    // reformat the text under the user's cursor ("1" becomes "1.00") and make decimals untypable,
    // so the box hands over its value when the edit is finished.
    paramBox->setKeyboardTracking(false);
    paramSlider->setDoubleRange(paramBox->minimum(), paramBox->maximum());
    steps = paramSlider->singleStep();
    lastPosition = paramSlider->value();
    setUpDelay(calculateTimer);

    connect(paramBox, qOverload<double>(&QDoubleSpinBox::valueChanged), paramSlider, &QorvaSlider::setDoubleValue);
    connect(paramSlider, &QorvaSlider::valueDoubleChanged, paramBox, &QDoubleSpinBox::setValue);
    connect(paramBox, &QDoubleSpinBox::editingFinished, this, &QorvaParamDouble::ParamBoxEndEditing);
    connect(paramSlider, &QorvaSlider::calculateNowSignal, this, &QorvaParamDouble::ParamBoxEndEditing);
    connect(paramSlider, &QSlider::valueChanged, this, &QorvaParamDouble::sliderValueChanged);
    connect(&calculateTimer, &QTimer::timeout, this, &QorvaParamDouble::ParamBoxEndEditing);
}

int QorvaParamDouble::value() const
{
    return paramSlider->value();
}

void QorvaParamDouble::setIntValue(int p)
{
    const int clamped = qBound(paramSlider->minimum(), p, paramSlider->maximum());
    if (clamped == paramSlider->value()) {
        setBlocked(paramBox, paramSlider->doubleValue());
        return;
    }
    setBlocked(paramSlider, clamped);
    setBlocked(paramBox, paramSlider->doubleValue());
    lastPosition = clamped;
    if (!signalsBlocked())
        emit sliderChanged(clamped);
}

void QorvaParamDouble::setDoubleValue(double x)
{
    setIntValue(paramSlider->toSliderPosition(x));
}

void QorvaParamDouble::setRange(int minimum, int maximum, double doubleMinimum, double doubleMaximum, int decimals)
{
    const int remembered = paramSlider->value();
    {
        SignalsBlocker blocker(paramSlider);
        paramSlider->setRange(minimum, maximum);
    }
    setIntValue(qBound(paramSlider->minimum(), remembered, paramSlider->maximum()));
    updateSpinStep();
    lastPosition = paramSlider->minimum() - 1;
    if (doubleMinimum == 0.0 && doubleMaximum == 0.0)
        return;
    {
        SignalsBlocker blocker(paramBox);
        paramBox->setDecimals(decimals < 0 ? 2 : decimals);
        paramBox->setRange(doubleMinimum, doubleMaximum);
    }
    paramSlider->setDoubleRange(doubleMinimum, doubleMaximum);
    updateSpinStep();
    lastPosition = paramSlider->minimum() - 1;
}

void QorvaParamDouble::setSteps(int s)
{
    steps = s;
    paramSlider->setSingleStep(s);
    updateSpinStep();
}

void QorvaParamDouble::updateSpinStep()
{
    if (paramBox->decimals() == 0) {
        paramBox->setSingleStep(1);
        return;
    }
    const int positions = paramSlider->maximum() - paramSlider->minimum();
    if (positions == 0)
        return; // an empty slider range leaves the step as it was
    paramBox->setSingleStep((paramBox->maximum() - paramBox->minimum()) * (steps > 0 ? steps : 1) / positions);
}

void QorvaParamDouble::setLabelText(const QString& text)
{
    label->setText(captionBeforeUnit(text));
}

void QorvaParamDouble::sliderValueChanged(int p)
{
    if (rowIsSilent(this))
        return;
    emit sliderChanged(p);
    if (shouldHandFocus(this, paramBox, paramSlider))
        focusAndSelectAll(paramBox);
    if (sender() == paramSlider)
        restartDelay(calculateTimer);
}

void QorvaParamDouble::ParamBoxEndEditing()
{
    int p = paramSlider->toSliderPosition(paramBox->value());
    if (p == lastPosition)
        return;
    p = quantise(p, steps);
    lastPosition = p;
    paramSlider->setValue(p);
    calculateNowSignal();
}

void QorvaParamDouble::calculateNowSignal()
{
    calculateTimer.stop();
    if (rowIsSilent(this))
        return;
    const int p = paramSlider->value();
    const double d = paramSlider->doubleValue();
    emit valueChanged(p);
    emit valueChanged(d);
    emit valueChanged(QString("%1").arg(d));
}

// ---- PowerParam

PowerParam::PowerParam(QWidget* parent)
    : QFrame(parent)
{
    const auto form = buildForm<QSpinBox>(this, "PowerParamClass", "vboxLayout");
    label = form.label;
    labelSuffix = form.labelSuffix;
    paramBox = form.box;
    paramSlider = form.slider;
    labelSuffix->clear();
    sliderMaximum = paramBox->maximum() - paramBox->minimum();
    lastValue = paramBox->value();
    paramSlider->setRange(0, sliderMaximum);
    paramSlider->setValue(valueToPosition(paramBox->value()));
    setUpDelay(calculateTimer);

    connect(paramBox, qOverload<int>(&QSpinBox::valueChanged), this, &PowerParam::sboxChanged);
    connect(paramSlider, &QSlider::valueChanged, this, &PowerParam::lineChanged);
    connect(paramBox, &QSpinBox::editingFinished, this, &PowerParam::ParamBoxEndEditing);
    connect(paramSlider, &QorvaSlider::calculateNowSignal, this, &PowerParam::ParamBoxEndEditing);
    connect(&calculateTimer, &QTimer::timeout, this, &PowerParam::ParamBoxEndEditing);
}

// The slider gives the first knee values 10 positions each; after the knee each doubling of the
// value takes half the slider length of the one before, and the last, partial doubling is
// stretched to end at 20 x knee.
int PowerParam::valueToPosition(int value) const
{
    const int d = value - paramBox->minimum();
    if (knee <= 0)
        return d;
    if (d <= knee)
        return 10 * d;
    const float s = float(paramBox->maximum() - paramBox->minimum());
    float segEnd = float(knee), segStep = float(knee), posEnd = float(knee);
    while (segEnd < float(d)) {
        segStep = segStep / 2;
        segEnd = 2 * segEnd;
        posEnd = posEnd + segStep;
    }
    const float posStart = posEnd - segStep;
    const float segStart = segEnd / 2;
    if (segEnd >= s) {
        segEnd = s;
        posEnd = float(2 * knee);
    }
    return qRound(((float(d) - segStart) * (posEnd - posStart) / (segEnd - segStart) + posStart) * 10);
}

int PowerParam::positionToValue(int position) const
{
    const int minimum = paramBox->minimum();
    if (knee <= 0)
        return minimum + position;
    if (position <= 10 * knee)
        return minimum + (position + 5) / 10;
    const float s = float(paramBox->maximum() - minimum);
    const float f = float(position) / 10;
    float segEnd = float(knee), segStep = float(knee), posEnd = float(knee);
    while (posEnd < f && segEnd < s) {
        segStep = segStep / 2;
        segEnd = 2 * segEnd;
        posEnd = posEnd + segStep;
    }
    const float posStart = posEnd - segStep;
    const float segStart = segEnd / 2;
    const float valueEnd = segEnd >= s ? s : segEnd;
    const float posLimit = segEnd >= s ? float(2 * knee) : posEnd;
    return minimum + qRound((valueEnd - segStart) * (f - posStart) / (posLimit - posStart) + segStart);
}

void PowerParam::setRange(int minimum, int maximum, int kneeValue)
{
    const int old = paramBox->value();
    const int clamped = qBound(minimum, old, std::max(minimum, maximum));
    knee = kneeValue - minimum;
    if (knee > 10 && knee + 10 < maximum - kneeValue) {
        sliderMaximum = 20 * knee;
    } else {
        knee = 0;
        sliderMaximum = maximum - minimum;
    }
    {
        SignalsBlocker blocker { paramBox, paramSlider };
        paramBox->setRange(minimum, maximum);
        paramSlider->setRange(0, sliderMaximum);
    }
    if (clamped == old)
        return;
    setBlocked(paramBox, clamped);
    setBlocked(paramSlider, valueToPosition(clamped));
    lastValue = paramBox->minimum() - 1;
}

void PowerParam::setValue(int v)
{
    const int clamped = qBound(paramBox->minimum(), v, paramBox->maximum());
    if (clamped == paramBox->value())
        return;
    setBlocked(paramBox, clamped);
    setBlocked(paramSlider, valueToPosition(clamped));
    lastValue = clamped;
    if (!rowIsSilent(this))
        emit sliderChanged(paramBox->value());
}

void PowerParam::setIntValue(int v)
{
    setValue(v);
}

void PowerParam::setCalculateDelay(int milliseconds)
{
    calculateTimer.setInterval(milliseconds);
}

void PowerParam::setLabelText(const QString& text)
{
    label->setText(captionBeforeUnit(text));
}

void PowerParam::lineChanged(int p)
{
    setBlocked(paramBox, positionToValue(p));
    if (rowIsSilent(this))
        return;
    if (shouldHandFocus(this, paramBox, paramSlider))
        QTimer::singleShot(0, this, &PowerParam::setSpinBoxFocus);
    restartDelay(calculateTimer);
    emit sliderChanged(paramBox->value());
}

void PowerParam::sboxChanged(int v)
{
    setBlocked(paramSlider, valueToPosition(v));
    if (rowIsSilent(this))
        return;
    restartDelay(calculateTimer);
    emit sliderChanged(paramBox->value());
}

void PowerParam::ParamBoxEndEditing()
{
    const int v = paramBox->value();
    if (v == lastValue)
        return;
    lastValue = v;
    if (rowIsSilent(this))
        return;
    calculateTimer.stop();
    emit valueChanged(paramBox->value());
}

void PowerParam::setSpinBoxFocus()
{
    focusAndSelectAll(paramBox);
}
