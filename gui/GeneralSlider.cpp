#include "gui/GeneralSlider.h"

#include "cmm/CMMProcessing.h"
#include "cmm/cManagerCMM_Profile.h"
#include "gui/StyleScale.h"
#include "gui/StyleOptions.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace Qorva::GUI {

namespace {

int roundHalfAway(double x)
{
    return int(x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5));
}

} // namespace

GeneralSlider::GeneralSlider(QWidget* parent)
    : QSlider(parent)
{
    halfHandle = style()->pixelMetric(QStyle::PM_SliderLength, nullptr, this) / 2;
    setMouseTracking(true);
    setTracking(false);
    connect(this, &QSlider::valueChanged, this, &GeneralSlider::OnValueChanged);
}

void GeneralSlider::setColors(const std::vector<QColor>& colors)
{
    stops = colors;
    updateGradient();
    update();
}

void GeneralSlider::setColorsManaged(const std::vector<QColor>& colors)
{
    using namespace Qorva::DataStorage;
    std::vector<QColor> converted = colors;
    cManagerCMM_Profile* manager = cManagerCMM_Profile::instance();
    const auto screen = manager->getProfile(cManagerCMM_Profile::screenProfileName(this));
    PixelFormat bgra;
    bgra.setBGRA8();
    if (const auto processing = getCMMProcessing(bgra, nullptr, bgra, screen, sXFormSettings {})) {
        for (QColor& colour : converted) {
            QRgb pixel = colour.rgba(); // memory order B, G, R, A on little-endian machines
            processing->process(&pixel, &pixel, 1);
            colour = QColor::fromRgba(pixel);
        }
    }
    setColors(converted);
}

int GeneralSlider::valueAtPoint(QPoint pos) const
{
    const bool horizontal = orientation() == Qt::Horizontal;
    const int length = (horizontal ? width() : height()) - 1;
    int p = horizontal ? pos.x() : length - pos.y();
    if (invertedAppearance())
        p = horizontal ? length - pos.x() : pos.y();
    const int usable = length - 2 * halfHandle;
    if (usable <= 0)
        return minimum(); // a slider narrower than its handles
    return minimum() + roundHalfAway(double(p - halfHandle) * (maximum() - minimum()) / usable);
}

void GeneralSlider::updateGradient()
{
    if (stops.empty()) {
        grooveBrush = QBrush(Qt::transparent, Qt::SolidPattern);
        return;
    }
    const bool horizontal = orientation() == Qt::Horizontal;
    const int length = (horizontal ? width() : height()) - 1;
    double from = halfHandle, to = length - halfHandle + 1;
    if (!horizontal)
        std::swap(from, to);
    if (invertedAppearance())
        std::swap(from, to);
    QLinearGradient gradient = horizontal ? QLinearGradient(from, 0, to, 0) : QLinearGradient(0, from, 0, to);
    if (stops.size() == 1) {
        gradient.setColorAt(0, stops.front());
        gradient.setColorAt(1, stops.front());
    } else {
        for (size_t i = 0; i < stops.size(); ++i)
            gradient.setColorAt(double(i) / double(stops.size() - 1), stops[i]);
    }
    grooveBrush = QBrush(gradient);
}

bool GeneralSlider::event(QEvent* e)
{
    if (e->type() == QEvent::StyleChange) {
        halfHandle = style()->pixelMetric(QStyle::PM_SliderLength, nullptr, this) / 2;
        update();
    }
    return QSlider::event(e);
}

void GeneralSlider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    pressed = true;
    handleHovered = false;
    setValue(valueAtPoint(e->pos()));
    update();
}

void GeneralSlider::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !pressed)
        return;
    setValue(valueAtPoint(e->pos()));
    pressed = false;
    handleHovered = true;
    emit finalizedValue(value());
    update();
}

void GeneralSlider::mouseMoveEvent(QMouseEvent* e)
{
    if (pressed) {
        if (e->buttons().testFlag(Qt::LeftButton)) {
            setValue(valueAtPoint(e->pos()));
            if (hasTracking())
                emit finalizedValue(value());
            update();
        } else {
            QMouseEvent release(QEvent::MouseButtonRelease, e->localPos(), e->windowPos(), e->screenPos(),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            mouseReleaseEvent(&release);
        }
        return;
    }
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    const bool over = handle.contains(e->pos());
    if (over != handleHovered) {
        handleHovered = over;
        update();
    }
}

void GeneralSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    StyleOptionGradientSlider option;
    initStyleOption(&option);
    option.version = StyleOptionGradientSlider::Version;
    option.grooveBrush = grooveBrush;
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    if (tickPosition() != NoTicks)
        option.subControls |= QStyle::SC_SliderTickmarks;
    option.activeSubControls = (pressed || handleHovered) ? QStyle::SC_SliderHandle : QStyle::SC_None;
    if (pressed)
        option.state |= QStyle::State_Sunken;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}

void GeneralSlider::resizeEvent(QResizeEvent* e)
{
    QSlider::resizeEvent(e);
    updateGradient();
}

void GeneralSlider::OnValueChanged(int)
{
    if (!pressed)
        emit finalizedValue(value());
}

void GeneralSlider::OnReleasedValue()
{
    if (!pressed)
        emit finalizedValue(value());
}

// ---- ColorSliderNew

ColorSliderNew::ColorSliderNew(QWidget* parent)
    : GeneralSlider(parent)
{
    halfHandle = int(Qorva::Style::scale() * 5);
}

bool ColorSliderNew::event(QEvent* e)
{
    if (e->type() == QEvent::StyleChange) {
        halfHandle = int(Qorva::Style::scale() * 5);
        update();
    }
    return QSlider::event(e);
}

void ColorSliderNew::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int length = (orientation() == Qt::Horizontal ? width() : height()) - 1;
    StyleOptionColorSlider option;
    option.initFrom(this);
    option.handlePosition = maximum() > minimum()
        ? qRound(double(value() - minimum()) * (length - 2 * halfHandle) / (maximum() - minimum()))
        : 0;
    option.halfHandle = halfHandle;
    option.grooveBrush = grooveBrush;
    style()->drawComplexControl(Qorva::Style::cc(Qorva::Style::CC_ColorSlider), &option, &painter, this);
}

} // namespace Qorva::GUI
