#include "gui/Param.h"

#include "gui/GeneralSlider.h"
#include "gui/ParamRow_p.h"
#include "gui/QorvaSpinBox.h"
#include "gui/StyleFactory.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Qorva::GUI {

namespace {

constexpr int kTickMs = 32;
constexpr int kRestTicks = 8;

double roundHalfAway(double x)
{
    return x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
}

template <class W, class V>
void setBlocked(W* widget, V value)
{
    const bool was = widget->signalsBlocked();
    widget->blockSignals(true);
    widget->setValue(value);
    widget->blockSignals(was);
}

bool differs(int a, int b) { return a != b; }
bool differs(double a, double b) { return !(a == b); }

// y of the non-linear mapping from slider to value: the larger of e·t and t^(1/e).
double slideCurve(double t, double e)
{
    const double a = e * t;
    const double b = std::pow(t, 1.0 / e);
    return b <= a ? a : b;
}

// Its inverse: the smaller of t/e and t^e.
double valueCurve(double t, double e)
{
    const double a = t / e;
    const double b = std::pow(t, e);
    return a <= b ? a : b;
}

} // namespace

// ---- scales

ParamDrawingScale::ParamDrawingScale(int positions, int count, int minimum)
    : positions(positions), count(count), minimum(minimum)
{
}

// A degenerate scale (one slider position, or a single value) places every value at position 0
// and gives the minimum for every position.
int ParamDrawingScale::valueToSlider(int value) const
{
    const double f = double(count - 1) / double(positions - 1);
    if (positions == 1 || f == 0.0)
        return 0;
    return int(roundHalfAway((value - minimum) / f));
}

int ParamDrawingScale::sliderToValue(int position) const
{
    if (positions == 1 || count == 1)
        return minimum;
    const double f = double(count - 1) / double(positions - 1);
    return minimum + int(roundHalfAway(f * position));
}

NonLinear::NonLinear(int positions, int count, int minimum, double exponent)
    : ParamDrawingScale(positions, count, minimum), exponent(exponent)
{
}

int NonLinear::valueToSlider(int value) const
{
    const int n = count - 1;
    const int p = positions - 1;
    if (n <= 0 || p <= 0)
        return 0;
    const double d = std::min(double(n), double(std::max(value, minimum) - minimum));
    return int(roundHalfAway(p * valueCurve(d / n, exponent)));
}

int NonLinear::sliderToValue(int position) const
{
    const int n = count - 1;
    const int p = positions - 1;
    if (n <= 0 || p <= 0)
        return minimum;
    return minimum + int(roundHalfAway(n * slideCurve(double(position) / p, exponent)));
}

ParamDblDrawingScale::ParamDblDrawingScale(int positions, double count, double minimum)
    : positions(positions), count(count), minimum(minimum)
{
}

int ParamDblDrawingScale::valueToSlider(double value) const
{
    const double f = (count - 1.0) / (positions - 1);
    if (positions == 1 || f == 0.0)
        return 0;
    return int(std::trunc((value - minimum) / f + 0.5));
}

double ParamDblDrawingScale::sliderToValue(int position) const
{
    if (positions == 1 || count == 1.0)
        return minimum;
    return (count - 1.0) / (positions - 1) * position + minimum;
}

NonLinearDbl::NonLinearDbl(int positions, double count, double minimum, double middle, double exponent)
    : ParamDblDrawingScale(positions, count, minimum), exponent(exponent), middle(middle)
{
}

int NonLinearDbl::valueToSlider(double value) const
{
    const double n = count - 1.0;
    const int p = positions - 1;
    if (n <= 0 || p <= 0)
        return 0;
    const double d = std::min(n, std::max(value, minimum) - minimum);
    return int(std::trunc(p * valueCurve(d / n, exponent) + 0.5));
}

double NonLinearDbl::sliderToValue(int position) const
{
    const double n = count - 1.0;
    const int p = positions - 1;
    if (n <= 0 || p <= 0)
        return minimum;
    return minimum + n * slideCurve(double(position) / p, exponent);
}

double nonLinearExponent(double minimum, double maximum, double middle)
{
    if (!(maximum > minimum))
        return 1.0;
    const double m = std::min((middle - minimum) / (maximum - minimum), 0.5);
    if (!(m > 0))
        return 1.0;
    const double l = std::log(0.5) / std::log(m);
    return l <= 2 * m ? l : 2 * m;
}

namespace detail {

struct ParamForm {
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* label = nullptr;
    QLabel* labelSuffix = nullptr;
    GeneralSlider* slider = nullptr;

    template <class Box>
    Box* build(QWidget* row, const char* formName, QSizePolicy::Policy labelPolicy)
    {
        if (row->objectName().isEmpty())
            row->setObjectName(QLatin1String(formName));
        row->resize(250, 48);
        verticalLayout = new QVBoxLayout(row);
        verticalLayout->setSpacing(4);
        verticalLayout->setContentsMargins(0, 0, 0, 0);
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setSpacing(0);
        horizontalLayout->setSizeConstraint(QLayout::SetDefaultConstraint);
        horizontalLayout->setContentsMargins(2, -1, -1, -1);
        label = new QLabel(QStringLiteral("TextLabel"), row);
        label->setSizePolicy(labelPolicy, QSizePolicy::Preferred);
        labelSuffix = new QLabel(QStringLiteral(", %"), row);
        labelSuffix->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* box = new Box(row);
        horizontalLayout->addWidget(label);
        horizontalLayout->addWidget(labelSuffix);
        horizontalLayout->addWidget(box);
        verticalLayout->addLayout(horizontalLayout);
        slider = new GeneralSlider(row);
        slider->setOrientation(Qt::Horizontal);
        slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        slider->setFocusPolicy(Qt::NoFocus);
        verticalLayout->addWidget(slider);
        labelSuffix->clear();
        box->setMinimumWidth(Qorva::GUI::detail::paramSpinBoxWidth());
        return box;
    }

    void setSuffix(QWidget* box, const QString& s) const
    {
        if (Qorva::Style::productUsesDarkLook()) {
            box->setProperty("suffix", QString(QLatin1Char(' ') + s));
            labelSuffix->clear();
        } else {
            labelSuffix->setText(s.isEmpty() ? QString() : QStringLiteral(", ") + s);
        }
    }

    QString suffix(const QWidget* box) const
    {
        if (Qorva::Style::productUsesDarkLook())
            return box->property("suffix").toString().mid(1);
        return labelSuffix->text().mid(2);
    }
};

// The logic both rows share; Host is the row (its signals and timer), T its value type.
template <class Host, class T, class Box, class Scale>
class ParamCore
{
public:
    ParamCore(Host* host, Box* box, GeneralSlider* slider)
        : host(host), box(box), slider(slider), scale(std::make_unique<Scale>())
    {
    }
    ~ParamCore() { killTimer(); }

    void killTimer()
    {
        if (timerId != 0) {
            host->killTimer(timerId);
            timerId = 0;
        }
    }

    void setValue(T v)
    {
        const T old = lastValue;
        lastValue = v;
        setBlocked(box, v);
        setBlocked(slider, scale->valueToSlider(v));
        if (differs(v, old) && !host->signalsBlocked())
            emit host->valueChanged(v);
    }

    void sliderChanged(int p)
    {
        const T saved = lastValue;
        {
            const bool was = host->signalsBlocked();
            host->blockSignals(true);
            setValue(scale->sliderToValue(p));
            host->blockSignals(was);
        }
        lastValue = saved;
        const T cur = box->value();
        if (host->signalsBlocked()) {
            lastValue = cur;
        } else if (delayedEmit && slider->isPressed()) {
            tickCount = 0;
            if (timerId == 0)
                timerId = host->startTimer(kTickMs, Qt::CoarseTimer);
        } else {
            lastValue = cur;
            emit host->valueChanged(cur);
        }
        if (shouldHandFocus(host, box, slider))
            focusAndSelectAll(box->spinBox());
    }

    void timerTick(QTimerEvent* event)
    {
        if (timerId == 0 || event->timerId() != timerId)
            return;
        if (++tickCount < kRestTicks)
            return;
        tickCount = 0;
        if (emitGuard != 0)
            return;
        const T cur = box->value();
        if (!differs(cur, lastValue))
            return;
        ++emitGuard;
        lastValue = cur;
        emit host->valueChanged(cur);
        --emitGuard;
    }

    void sliderFinalized()
    {
        const T cur = box->value();
        if (timerId != 0) {
            killTimer();
            if (differs(cur, lastValue))
                emit host->valueChanged(cur);
        }
        lastValue = cur;
        emit host->finalizedValue(cur);
    }

    void spinChanged(T v)
    {
        const int p = scale->valueToSlider(v);
        if (p == slider->value())
            return;
        setBlocked(slider, p);
        if (slider->isPressed())
            return;
        lastValue = v;
        if (!host->signalsBlocked())
            emit host->valueChanged(v);
    }

    void spinFinalized()
    {
        if (slider->isPressed())
            return;
        killTimer();
        const T cur = box->value();
        if (differs(cur, lastValue)) {
            lastValue = cur;
            emit host->valueChanged(cur);
        }
        emit host->finalizedValue(cur);
    }

    void connect()
    {
        QObject::connect(box, qOverload<T>(&Box::valueChanged), host, &Host::OnSpinBoxChanged);
        QObject::connect(box, qOverload<T>(&Box::finalizedValue), host, &Host::OnSpinBoxFinalized);
        QObject::connect(slider, &QSlider::valueChanged, host, &Host::OnSliderChanged);
        QObject::connect(slider, &GeneralSlider::finalizedValue, host, &Host::OnSliderFinalized, Qt::QueuedConnection);
    }

    Host* host;
    Box* box;
    GeneralSlider* slider;
    std::unique_ptr<Scale> scale;
    bool delayedEmit = true;
    int timerId = 0;
    int tickCount = 0;
    T lastValue = T(kNothingReported);

    // Keeps a timer-driven report from starting while another row of the class is inside one.
    static int emitGuard;
};

template <class Host, class T, class Box, class Scale>
int ParamCore<Host, T, Box, Scale>::emitGuard = 0;

} // namespace detail

// ---- Param

Param::Param(QWidget* parent)
    : QWidget(parent)
    , form(std::make_unique<detail::ParamForm>())
{
    auto* box = form->build<QorvaSpinBox>(this, "ParamClass", QSizePolicy::Minimum);
    core = std::make_unique<detail::ParamCore<Param, int, QorvaSpinBox, ParamDrawingScale>>(this, box, form->slider);
    core->connect();
}

Param::~Param() = default;

int Param::value() const { return core->box->value(); }
int Param::minimum() const { return core->box->minimum(); }
int Param::maximum() const { return core->box->maximum(); }
int Param::singleStep() const { return core->box->singleStep(); }
QString Param::prefix() const { return core->box->prefix(); }
QString Param::suffix() const { return form->suffix(core->box); }
QorvaSpinBox* Param::spinBox() const { return core->box; }
GeneralSlider* Param::slider() const { return form->slider; }
const Param::DrawingScaleBase& Param::drawingScale() const { return *core->scale; }
QHBoxLayout* Param::headerLayout() const { return form->horizontalLayout; }
void Param::setSingleStep(int step) { core->box->setSingleStep(step); }
void Param::setPrefix(const QString& prefix) { core->box->setPrefix(prefix); }
void Param::setSuffix(const QString& suffix) { form->setSuffix(core->box, suffix); }
void Param::setLabelText(const QString& text) { form->label->setText(detail::captionBeforeUnit(text)); }
void Param::setMinimum(int m) { setRange(m, maximum()); }
void Param::setMaximum(int m) { setRange(minimum(), m); }
void Param::setValue(int v) { core->setValue(v); }
void Param::setSliderColors(const std::vector<QColor>& colors) { form->slider->setColors(colors); }
void Param::setSliderColors(std::initializer_list<QColor> colors) { form->slider->setColorsManaged(colors); }

void Param::setRange(int minimum, int maximum)
{
    GeneralSlider* s = form->slider;
    s->setRange(0, maximum - minimum);
    core->scale = std::make_unique<ParamDrawingScale>(s->maximum() - s->minimum() + 1, maximum - minimum + 1, minimum);
    core->box->spinBox()->setRange(minimum, maximum);
}

void Param::setRangeNonLinear(int minimum, int maximum, int middle)
{
    GeneralSlider* s = form->slider;
    s->setRange(0, 2 * (middle - minimum));
    core->scale = std::make_unique<NonLinear>(s->maximum() - s->minimum() + 1, maximum - minimum + 1, minimum,
                                              nonLinearExponent(minimum, maximum, middle));
    core->box->spinBox()->setRange(minimum, maximum);
}

void Param::timerEvent(QTimerEvent* event) { core->timerTick(event); }
void Param::OnSliderChanged(int p) { core->sliderChanged(p); }
void Param::OnSliderFinalized(int) { core->sliderFinalized(); }
void Param::OnSpinBoxChanged(int v) { core->spinChanged(v); }
void Param::OnSpinBoxFinalized(int) { core->spinFinalized(); }

// ---- ParamDbl

ParamDbl::ParamDbl(QWidget* parent)
    : QWidget(parent)
    , form(std::make_unique<detail::ParamForm>())
{
    auto* box = form->build<QorvaSpinBoxDbl>(this, "ParamDblClass", QSizePolicy::Maximum);
    box->setSingleStep(0.01);
    core = std::make_unique<detail::ParamCore<ParamDbl, double, QorvaSpinBoxDbl, ParamDblDrawingScale>>(
        this, box, form->slider);
    core->connect();
}

ParamDbl::~ParamDbl() = default;

double ParamDbl::value() const { return core->box->value(); }
double ParamDbl::minimum() const { return core->box->minimum(); }
double ParamDbl::maximum() const { return core->box->maximum(); }
int ParamDbl::singleStep() const { return int(core->box->singleStep()); }
QString ParamDbl::prefix() const { return core->box->prefix(); }
QString ParamDbl::suffix() const { return form->suffix(core->box); }
QorvaSpinBoxDbl* ParamDbl::spinBox() const { return core->box; }
GeneralSlider* ParamDbl::slider() const { return form->slider; }
const ParamDbl::DrawingScaleBase& ParamDbl::drawingScale() const { return *core->scale; }
QHBoxLayout* ParamDbl::headerLayout() const { return form->horizontalLayout; }
void ParamDbl::setSingleStep(int step) { core->box->setSingleStep(step); }
void ParamDbl::setPrefix(const QString& prefix) { core->box->setPrefix(prefix); }
void ParamDbl::setSuffix(const QString& suffix) { form->setSuffix(core->box, suffix); }
void ParamDbl::setLabelText(const QString& text) { form->label->setText(text); }
void ParamDbl::setSpinBoxMinimumWidth(int width) { core->box->setMinimumWidth(width); }
void ParamDbl::setMinimum(double m) { setRange(m, maximum()); }
void ParamDbl::setMaximum(double m) { setRange(minimum(), m); }
void ParamDbl::setValue(double v) { core->setValue(v); }
void ParamDbl::setSliderColors(const std::vector<QColor>& colors) { form->slider->setColors(colors); }
void ParamDbl::setSliderColors(std::initializer_list<QColor> colors) { form->slider->setColorsManaged(colors); }

void ParamDbl::setDecimals(int decimals)
{
    const int d = qBound(0, decimals, 16);
    core->box->setDecimals(d);
    core->box->setSingleStep(std::pow(10.0, -d));
}

void ParamDbl::setRange(double minimum, double maximum)
{
    GeneralSlider* s = form->slider;
    s->setRange(0, detail::doubleSliderLength(maximum - minimum, core->box->decimals()));
    core->scale = std::make_unique<ParamDblDrawingScale>(s->maximum() - s->minimum() + 1, (maximum - minimum) + 1,
                                                         minimum);
    core->box->spinBox()->setRange(minimum, maximum);
}

void ParamDbl::setRangeNonLinear(double minimum, double maximum, double middle)
{
    GeneralSlider* s = form->slider;
    s->setRange(0, detail::doubleSliderLength(2 * (middle - minimum), core->box->decimals()));
    s->setInvertedAppearance(true);
    core->scale = std::make_unique<NonLinearDbl>(s->maximum() - s->minimum() + 1, (maximum - minimum) + 1, minimum,
                                                 middle, nonLinearExponent(minimum, maximum, middle));
    core->box->spinBox()->setRange(minimum, maximum);
}

void ParamDbl::timerEvent(QTimerEvent* event) { core->timerTick(event); }
void ParamDbl::OnSliderChanged(int p) { core->sliderChanged(p); }
void ParamDbl::OnSliderFinalized(int) { core->sliderFinalized(); }
void ParamDbl::OnSpinBoxChanged(double v) { core->spinChanged(v); }
void ParamDbl::OnSpinBoxFinalized(double) { core->spinFinalized(); }

} // namespace Qorva::GUI
