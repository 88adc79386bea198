#include "gui/SliderAndSpinBox.h"

#include "gui/GeneralSlider.h"
#include "gui/ParamRow_p.h"
#include "gui/QorvaSpinBox.h"

#include <QBoxLayout>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>

#include <cmath>

namespace Qorva::GUI {

// ---- SliderAndSpinBox

SliderAndSpinBox::SliderAndSpinBox(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setMinimumSize(0, 0);

    label = new QLabel(QStringLiteral("Z"), this);
    label->setFixedWidth(9);
    layout->addWidget(label);

    auto* sliderLine = new QHBoxLayout();
    sliderLine->setContentsMargins(0, 7, 0, 0);
    m_slider = new ColorSliderNew(this);
    m_slider->setOrientation(Qt::Horizontal);
    m_slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_slider->setFixedHeight(16);
    m_slider->setMouseTracking(true);
    m_slider->setTracking(false);
    sliderLine->addWidget(m_slider);
    layout->addLayout(sliderLine);

    m_spinBox = new QorvaSpinBox(this);
    m_spinBox->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_spinBox->setFixedHeight(22);
    m_spinBox->setFixedWidth(40);
    layout->addWidget(m_spinBox);
    layout->invalidate();

    connect(m_spinBox, qOverload<int>(&QorvaSpinBox::valueChanged), this, &SliderAndSpinBox::OnSpinBoxChanged);
    connect(m_slider, &QSlider::valueChanged, this, &SliderAndSpinBox::OnSliderChanged);
}

// The slider keeps its own range, so positions are a scaled image of the values. A degenerate
// range (one value, or an empty slider) gives the minimum for every position and position 0 for
// every value.
int SliderAndSpinBox::valueAt(int position) const
{
    const int positions = m_slider->maximum() - m_slider->minimum();
    if (positions == 0 || count <= 1)
        return minimum;
    const double step = double(count - 1) / positions;
    return int(std::trunc(position * step + 0.5)) + minimum;
}

int SliderAndSpinBox::positionOf(int value) const
{
    const int positions = m_slider->maximum() - m_slider->minimum();
    if (positions == 0 || count <= 1)
        return 0;
    const double step = double(count - 1) / positions;
    return int(std::trunc((value - minimum) / step + 0.5));
}

void SliderAndSpinBox::setRange(int min, int max)
{
    minimum = min;
    count = max - min + 1;
    m_spinBox->spinBox()->setRange(min, max);
}

void SliderAndSpinBox::placeSlider()
{
    m_slider->blockSignals(true);
    m_slider->setValue(positionOf(m_spinBox->value()));
    m_slider->blockSignals(false);
}

void SliderAndSpinBox::setValue(int v)
{
    m_spinBox->setValue(v);
    m_slider->blockSignals(true);
    m_slider->setValue(positionOf(v));
    m_slider->blockSignals(false);
}

int SliderAndSpinBox::value() const
{
    return m_spinBox->value();
}

void SliderAndSpinBox::setLabelText(const QString& text)
{
    label->setText(text);
}

void SliderAndSpinBox::setSliderColors(const QColor& start, const QColor& end)
{
    m_slider->setColorsManaged({ start, end });
}

void SliderAndSpinBox::setSliderColors(const std::vector<QColor>& colors)
{
    m_slider->setColors(colors);
}

void SliderAndSpinBox::OnSliderChanged(int p)
{
    const int v = valueAt(p);
    m_spinBox->blockSignals(true);
    m_spinBox->setValue(v);
    m_spinBox->blockSignals(false);
    emit valueChanged(v);
}

void SliderAndSpinBox::OnSpinBoxChanged(int v)
{
    const int p = positionOf(v);
    if (p == m_slider->value())
        return;
    m_slider->blockSignals(true);
    m_slider->setValue(p);
    m_slider->blockSignals(false);
    if (!m_slider->isPressed())
        emit valueChanged(v);
}

bool SliderAndSpinBox::event(QEvent* e)
{
    if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
        placeSlider();
    return QWidget::event(e);
}

// ---- popup sliders

namespace {

constexpr int kPopupSliderWidth = 200;


} // namespace

template <class Box, class T, class Scale>
tPopupSlider<Box, T, Scale>::tPopupSlider(QWidget* parent)
    : QWidget(parent)
    , m_spinBox(new Box(this))
    , scale(std::make_unique<Scale>())
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_spinBox);
    setFocusProxy(m_spinBox);
    m_spinBox->setPopupMode(true);

    popup = new QFrame(this, Qt::Popup);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* popupLayout = new QHBoxLayout(popup);
    popupLayout->setContentsMargins(4, 4, 4, 4);
    auto* slider = new GeneralSlider(popup);
    slider->setOrientation(Qt::Horizontal);
    slider->setFixedWidth(kPopupSliderWidth);
    popupLayout->addWidget(slider);
    m_slider = slider;
    popup->installEventFilter(this);
    setRange(m_spinBox->minimum(), m_spinBox->maximum());
    value = m_spinBox->value();

    QObject::connect(m_spinBox.data(), &Box::showPopup, this, [this] { openPopup(); });
    QObject::connect(m_spinBox.data(), qOverload<T>(&Box::valueChanged), this, [this](T v) { spinChanged(v); });
    QObject::connect(m_spinBox.data(), qOverload<T>(&Box::finalizedValue), this, [this](T v) { finalizedValue(v); });
    QObject::connect(slider, &QSlider::valueChanged, this, [this](int p) { sliderMoved(p); });
}

template <class Box, class T, class Scale>
tPopupSlider<Box, T, Scale>::~tPopupSlider() = default;

template <class Box, class T, class Scale>
bool tPopupSlider<Box, T, Scale>::isPopupOpen() const
{
    return popup->isVisible();
}

template <class Box, class T, class Scale>
int tPopupSlider<Box, T, Scale>::sliderLength(T minimum, T maximum) const
{
    if constexpr (std::is_same_v<T, int>)
        return std::max(0, maximum - minimum);
    else
        return detail::doubleSliderLength(maximum - minimum, m_spinBox->decimals());
}

template <class Box, class T, class Scale>
void tPopupSlider<Box, T, Scale>::setRange(T minimum, T maximum)
{
    m_spinBox->spinBox()->setRange(minimum, maximum);
    const int length = sliderLength(minimum, maximum);
    m_slider->blockSignals(true);
    m_slider->setRange(0, length);
    m_slider->blockSignals(false);
    scale = std::make_unique<Scale>(length + 1, maximum - minimum + 1, minimum);
    setValueImpl(m_spinBox->value());
}

template <class Box, class T, class Scale>
void tPopupSlider<Box, T, Scale>::setValueImpl(T v)
{
    const bool was = m_spinBox->signalsBlocked();
    m_spinBox->blockSignals(true);
    m_spinBox->setValue(v);
    m_spinBox->blockSignals(was);
    value = m_spinBox->value();
    const bool sliderWas = m_slider->signalsBlocked();
    m_slider->blockSignals(true);
    m_slider->setValue(scale->valueToSlider(value));
    m_slider->blockSignals(sliderWas);
}

template <class Box, class T, class Scale>
QString tPopupSlider<Box, T, Scale>::suffixImpl() const
{
    const QString s = m_spinBox->suffix();
    return s.startsWith(QLatin1Char(' ')) ? s.mid(1) : s;
}

template <class Box, class T, class Scale>
void tPopupSlider<Box, T, Scale>::setSuffixImpl(const QString& s)
{
    m_spinBox->setSuffix(QLatin1Char(' ') + s);
}

template <class Box, class T, class Scale>
void tPopupSlider<Box, T, Scale>::openPopup()
{
    if (popup->isVisible())
        return;
    valueAtOpen = value;
    beginPopup();
    popup->adjustSize();
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

template <class Box, class T, class Scale>
void tPopupSlider<Box, T, Scale>::closePopup(bool accepted)
{
    if (!accepted && value != valueAtOpen) {
        setValueImpl(valueAtOpen);
        valueChanged(value);
    }
    endPopup(accepted);
    finalizedValue(value);
}

template <class Box, class T, class Scale>
void tPopupSlider<Box, T, Scale>::sliderMoved(int p)
{
    const T v = scale->sliderToValue(p);
    const bool was = m_spinBox->signalsBlocked();
    m_spinBox->blockSignals(true);
    m_spinBox->setValue(v);
    m_spinBox->blockSignals(was);
    if (m_spinBox->value() == value)
        return;
    value = m_spinBox->value();
    valueChanged(value);
}

template <class Box, class T, class Scale>
void tPopupSlider<Box, T, Scale>::spinChanged(T v)
{
    value = v;
    m_slider->blockSignals(true);
    m_slider->setValue(scale->valueToSlider(v));
    m_slider->blockSignals(false);
    valueChanged(v);
}

// Escape in the popup restores the value it opened with; any other way of closing keeps the
// value chosen.
template <class Box, class T, class Scale>
bool tPopupSlider<Box, T, Scale>::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != popup)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            closing = true;
            popup->hide();
            closing = false;
            closePopup(key != Qt::Key_Escape);
            return true;
        }
    } else if (event->type() == QEvent::Hide && !closing) {
        closePopup(true);
    }
    return false;
}

template class tPopupSlider<QorvaSpinBox, int, ParamDrawingScale>;
template class tPopupSlider<QorvaSpinBoxDbl, double, ParamDblDrawingScale>;

PopupSlider::PopupSlider(QWidget* parent)
    : tPopupSlider(parent)
{
}

QString PopupSlider::prefix() const { return spinBox()->prefix(); }
void PopupSlider::setPrefix(const QString& s) { spinBox()->setPrefix(s); }
QString PopupSlider::cleanText() const { return spinBox()->cleanText(); }
int PopupSlider::minimum() const { return spinBox()->minimum(); }
void PopupSlider::setMinimum(int v) { spinBox()->setMinimum(v); }
int PopupSlider::maximum() const { return spinBox()->maximum(); }
void PopupSlider::setMaximum(int v) { spinBox()->setMaximum(v); }
int PopupSlider::singleStep() const { return spinBox()->singleStep(); }
void PopupSlider::setSingleStep(int v)
{
    spinBox()->setSingleStep(v);
    slider()->setSingleStep(v);
}
int PopupSlider::value() const { return spinBox()->value(); }
Qt::Alignment PopupSlider::alignment() const { return spinBox()->alignment(); }
void PopupSlider::setAlignment(Qt::Alignment a) { spinBox()->setAlignment(a); }

PopupSliderDbl::PopupSliderDbl(QWidget* parent)
    : tPopupSlider(parent)
{
}

QString PopupSliderDbl::prefix() const { return spinBox()->prefix(); }
void PopupSliderDbl::setPrefix(const QString& s) { spinBox()->setPrefix(s); }
QString PopupSliderDbl::cleanText() const { return spinBox()->cleanText(); }
int PopupSliderDbl::decimals() const { return spinBox()->decimals(); }
void PopupSliderDbl::setDecimals(int d) { spinBox()->setDecimals(d); }
double PopupSliderDbl::minimum() const { return spinBox()->minimum(); }
void PopupSliderDbl::setMinimum(double v) { spinBox()->setMinimum(v); }
double PopupSliderDbl::maximum() const { return spinBox()->maximum(); }
void PopupSliderDbl::setMaximum(double v) { spinBox()->setMaximum(v); }
double PopupSliderDbl::singleStep() const { return spinBox()->singleStep(); }
void PopupSliderDbl::setSingleStep(double v) { spinBox()->setSingleStep(v); }
double PopupSliderDbl::value() const { return spinBox()->value(); }

} // namespace Qorva::GUI
