#include "gui/QorvaDualParam.h"

#include "app/SignalsBlocker.h"
#include "gui/StyleFactory.h"
#include "gui/StyleScale.h"
#include "gui/StyleOptions.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

using Qorva::SignalsBlocker;

namespace {

constexpr int kHoverTolerance = 5;

} // namespace

QorvaDualSlider::QorvaDualSlider(QWidget* parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    Qorva::Style::setIgnoreScale(this, true, false);
    takeMetrics();
}

void QorvaDualSlider::takeMetrics()
{
    handleWidth = style()->pixelMetric(QStyle::PM_SliderLength, nullptr, this);
    handleHeight = style()->pixelMetric(QStyle::PM_SliderThickness, nullptr, this);
    handleGap = handleWidth;
    setFixedHeight(handleHeight);
}

int QorvaDualSlider::userValue(double x) const
{
    const double r = realMax - realMin;
    if (r <= 0 || x <= realMin)
        return userMin;
    if (x >= realMax)
        return userMax;
    return userMin + qRound((userMax - userMin) * (x - realMin) / r);
}

double QorvaDualSlider::realValue(int u) const
{
    const int span = userMax - userMin;
    if (span <= 0 || u <= userMin)
        return realMin;
    if (u >= userMax)
        return realMax;
    return realMin + (u - userMin) * (realMax - realMin) / span;
}

void QorvaDualSlider::emitLeft()
{
    emit leftRealValueChanged(leftReal);
    emit leftUserValueChanged(userValue(leftReal));
}

void QorvaDualSlider::emitRight()
{
    emit rightRealValueChanged(rightReal);
    emit rightUserValueChanged(userValue(rightReal));
}

void QorvaDualSlider::setLeftRealValue(double x)
{
    const double v = std::max(std::min(x, rightReal - minGap), realMin);
    if (v == leftReal)
        return;
    leftReal = v;
    emitLeft();
    update();
}

void QorvaDualSlider::setRightRealValue(double x)
{
    const double v = std::max(std::min(x, realMax), leftReal + minGap);
    if (v == rightReal)
        return;
    rightReal = v;
    emitRight();
    update();
}

void QorvaDualSlider::setLeftUserValue(int u)
{
    if (u != userValue(leftReal))
        setLeftRealValue(realValue(u));
}

void QorvaDualSlider::setRightUserValue(int u)
{
    if (u != userValue(rightReal))
        setRightRealValue(realValue(u));
}

void QorvaDualSlider::setUserValues(int a, int b)
{
    const double left = std::max(std::min(realValue(a), realMax - minGap), realMin);
    const double right = std::max(left + minGap, std::max(std::min(realValue(b), realMax), realMin + minGap));
    const bool leftMoved = left != leftReal;
    const bool rightMoved = right != rightReal;
    leftReal = left;
    rightReal = right;
    if (!leftMoved && !rightMoved)
        return;
    update();
    if (leftMoved)
        emitLeft();
    if (rightMoved)
        emitRight();
}

void QorvaDualSlider::setMinGap(double g)
{
    minGap = g;
    bool rightMoved = false, leftMoved = false;
    if (rightReal < leftReal + g) {
        rightReal = std::max(std::min(leftReal + g, realMax), realMin);
        rightMoved = true;
    }
    if (leftReal > rightReal - g) {
        leftReal = std::max(std::min(rightReal - g, realMax), realMin);
        leftMoved = true;
    }
    if (!leftMoved && !rightMoved)
        return;
    update();
    if (leftMoved)
        emitLeft();
    if (rightMoved)
        emitRight();
}

void QorvaDualSlider::setRealRange(double a, double b)
{
    if (a == realMin && b == realMax)
        return;
    realMin = a;
    realMax = b;
    emit realRangeChanged(a, b);
    const double oldLeft = leftReal, oldRight = rightReal;
    leftReal = a - 1;
    rightReal = b + 1;
    setLeftRealValue(std::clamp(oldLeft, std::min(a, b), std::max(a, b)));
    setRightRealValue(std::clamp(oldRight, std::min(a, b), std::max(a, b)));
    update();
}

void QorvaDualSlider::setUserRange(int a, int b)
{
    if (a == userMin && b == userMax)
        return;
    userMin = a;
    userMax = b;
    emit userRangeChanged(a, b);
    emit leftUserValueChanged(userValue(leftReal));
    emit rightUserValueChanged(userValue(rightReal));
    update();
}

int QorvaDualSlider::track() const
{
    return (width() - 1) - 2 * half() - handleGap;
}

// Handle centres; with equal real bounds both sit at the start of their tracks.
int QorvaDualSlider::leftHandleX() const
{
    const double r = realMax - realMin;
    return half() + (r > 0 ? int(std::trunc(track() * (leftReal - realMin) / r)) : 0);
}

int QorvaDualSlider::rightHandleX() const
{
    const double r = realMax - realMin;
    return half() + handleGap + (r > 0 ? int(std::trunc(track() * (rightReal - realMin) / r)) : 0);
}

// The real value under a track offset; the minimum on a slider narrower than its handles.
double QorvaDualSlider::realAt(double offset) const
{
    const int t = track();
    if (t <= 0)
        return realMin;
    return offset * (realMax - realMin) / t + realMin;
}

QSize QorvaDualSlider::sizeHint() const
{
    return { 100, handleHeight };
}

QSize QorvaDualSlider::minimumSizeHint() const
{
    return { handleGap + 2 * handleWidth, handleHeight };
}

bool QorvaDualSlider::event(QEvent* e)
{
    if (e->type() == QEvent::StyleChange)
        takeMetrics();
    return QWidget::event(e);
}

void QorvaDualSlider::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || hoverPart == None)
        return;
    dragging = true;
    pressedPart = hoverPart;
    update();
    pressSum = leftReal + rightReal;
    lastX = e->pos().x();
}

void QorvaDualSlider::dragTo(int x)
{
    const int h = half();
    const int w = width() - 1;
    if ((x < h && lastX <= h) || (x > w - h && lastX >= w - h))
        return;
    const int f = std::clamp(x, h, std::max(h, w - h));
    if (pressedPart == LeftHandle) {
        const int u = userValue(realAt(f - h));
        if (u != leftUserValue())
            setLeftRealValue(realValue(u));
    } else if (pressedPart == RightHandle) {
        const int u = userValue(realAt(f - handleGap - h));
        if (u != rightUserValue())
            setRightRealValue(realValue(u));
    } else if (pressedPart == Band) {
        const double d = realAt(f - lastX) - realMin;
        const double s = rightReal - leftReal;
        if (f < lastX) {
            setLeftRealValue(leftReal + d);
            setRightRealValue(leftReal + s);
        } else {
            setRightRealValue(rightReal + d);
            setLeftRealValue(rightReal - s);
        }
    }
    lastX = f;
}

void QorvaDualSlider::mouseMoveEvent(QMouseEvent* e)
{
    const int x = e->pos().x();
    if (dragging && e->buttons().testFlag(Qt::LeftButton)) {
        dragTo(x);
        return;
    }
    if (dragging) {
        // The release was lost.
        QMouseEvent release(QEvent::MouseButtonRelease, e->localPos(), e->windowPos(), e->screenPos(),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        mouseReleaseEvent(&release);
        return;
    }
    if (e->buttons() != Qt::NoButton)
        return;
    const int left = leftHandleX(), right = rightHandleX();
    const int t = std::max(half(), kHoverTolerance);
    int part = None;
    if (right - left > handleWidth) {
        if (std::abs(x - left) < t)
            part = LeftHandle;
        else if (std::abs(x - right) < t)
            part = RightHandle;
        else if (left < x && x < right && bandDraggable)
            part = Band;
    } else {
        const int m = (left + right) / 2;
        if (left - t <= x && x <= m)
            part = LeftHandle;
        else if (m <= x && x <= right + t)
            part = RightHandle;
    }
    if (part != hoverPart) {
        hoverPart = part;
        update();
    }
}

void QorvaDualSlider::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !dragging)
        return;
    dragging = false;
    if (pressedPart != None) {
        if (pressedPart == Band)
            setUserValues(leftUserValue(), rightUserValue());
        pressedPart = None;
        update();
        if (leftReal + rightReal != pressSum) {
            pressSum = leftReal + rightReal;
            emit editingFinished();
        }
    }
}

void QorvaDualSlider::leaveEvent(QEvent*)
{
    if (hoverPart != None) {
        hoverPart = None;
        update();
    }
}

void QorvaDualSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    StyleOptionDualSlider option;
    option.initFrom(this);
    option.subControls = QStyle::SC_All;
    option.activeSubControls = QStyle::SC_None;
    if (colors.size() >= 2) {
        QLinearGradient dark(option.rect.topLeft(), option.rect.bottomRight());
        QLinearGradient plain(option.rect.topLeft(), option.rect.bottomRight());
        for (size_t i = 0; i < colors.size(); ++i) {
            const double at = double(i) / double(colors.size() - 1);
            dark.setColorAt(at, colors[i].darker(150));
            plain.setColorAt(at, colors[i]);
        }
        option.grooveBrush = QBrush(dark);
        option.middleBrush = QBrush(plain);
    } else {
        option.grooveBrush = QBrush(Qt::transparent);
        option.middleBrush = QBrush(Qt::transparent);
    }
    option.grooveKind = 3;
    option.buttonBrush = option.palette.brush(QPalette::Button);
    option.midlightBrush = QBrush(option.palette.color(QPalette::Midlight));
    option.leftHandleShift = half();
    option.rightHandleShift = handleWidth - half();
    option.middleOffset = 0;
    option.leftPos = leftHandleX();
    option.rightPos = rightHandleX();
    option.hovered = hoverPart != None;
    option.pressed = pressedPart != None;
    option.rightHovered = hoverPart == RightHandle;
    option.rightPressed = pressedPart == RightHandle;
    option.leftHovered = hoverPart == LeftHandle;
    option.leftPressed = pressedPart == LeftHandle;
    option.handleWidth = handleWidth;
    option.grooveInset = int(Qorva::Style::scale());
    style()->drawComplexControl(Qorva::Style::cc(Qorva::Style::CC_DualSlider), &option, &painter, this);
}

// ---- QorvaDualParam

struct QorvaDualParam::Form {
    QWidget* topTextes;
    QLabel* minValueText;
    QLabel* maxValueText;
    QSpinBox* minValue;
    QLabel* nameText;
    QSpinBox* maxValue;
    QorvaDualSlider* slider;

    explicit Form(QWidget* row)
    {
        if (row->objectName().isEmpty())
            row->setObjectName(QStringLiteral("QorvaDualParamClass"));
        row->setWindowTitle(QStringLiteral("QorvaDualParam"));
        row->resize(275, 51);
        auto* vertical = new QVBoxLayout(row);
        vertical->setObjectName(QStringLiteral("verticalLayout"));
        vertical->setSpacing(0);
        vertical->setContentsMargins(0, 0, 0, 0);
        topTextes = new QWidget(row);
        topTextes->setObjectName(QStringLiteral("topTextes"));
        auto* top = new QHBoxLayout(topTextes);
        top->setObjectName(QStringLiteral("horizontalLayout"));
        top->setSpacing(4);
        top->setContentsMargins(0, 0, 0, 2);
        minValueText = new QLabel(QStringLiteral("Text1"), topTextes);
        minValueText->setObjectName(QStringLiteral("MinValueText"));
        maxValueText = new QLabel(QStringLiteral("Text2"), topTextes);
        maxValueText->setObjectName(QStringLiteral("MaxValueText"));
        maxValueText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        top->addWidget(minValueText);
        top->addWidget(maxValueText);
        auto* line = new QHBoxLayout();
        line->setObjectName(QStringLiteral("_2"));
        line->setSpacing(4);
        line->setContentsMargins(-1, -1, -1, 4);
        minValue = new QSpinBox(row);
        minValue->setObjectName(QStringLiteral("MinValue"));
        nameText = new QLabel(QStringLiteral("Name"), row);
        nameText->setObjectName(QStringLiteral("NameText"));
        nameText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        nameText->setAlignment(Qt::AlignCenter);
        maxValue = new QSpinBox(row);
        maxValue->setObjectName(QStringLiteral("MaxValue"));
        line->addWidget(minValue);
        line->addWidget(nameText);
        line->addWidget(maxValue);
        slider = new QorvaDualSlider(row);
        slider->setObjectName(QStringLiteral("MinMaxSlider"));
        vertical->addWidget(topTextes);
        vertical->addLayout(line);
        vertical->addWidget(slider);
    }
};

QorvaDualParam::QorvaDualParam(QWidget* parent)
    : QWidget(parent)
    , timer(std::make_unique<QTimer>())
{
    form = std::make_unique<Form>(this);
    QorvaDualSlider* s = form->slider;
    s->setMinGap(0);
    s->setUserRange(form->minValue->minimum(), form->maxValue->maximum());
    s->setRealRange(form->minValue->minimum(), form->maxValue->maximum());
    connect(form->minValue, qOverload<int>(&QSpinBox::valueChanged), this, &QorvaDualParam::MinValueChanged);
    connect(form->maxValue, qOverload<int>(&QSpinBox::valueChanged), this, &QorvaDualParam::MaxValueChanged);
    connect(s, &QorvaDualSlider::leftUserValueChanged, this, &QorvaDualParam::setMinValue);
    connect(s, &QorvaDualSlider::rightUserValueChanged, this, &QorvaDualParam::setMaxValue);
    connect(form->minValue, &QSpinBox::editingFinished, this, &QorvaDualParam::emitValueChanged);
    connect(form->maxValue, &QSpinBox::editingFinished, this, &QorvaDualParam::emitValueChanged);
    connect(s, &QorvaDualSlider::editingFinished, this, &QorvaDualParam::emitValueChanged);
    form->minValue->setKeyboardTracking(false);
    form->maxValue->setKeyboardTracking(false);
    updateSpinBoxWidths();
    lastLeft = s->leftUserValue();
    lastRight = s->rightUserValue();
    timer->setInterval(250);
    timer->setSingleShot(true);
    connect(timer.get(), &QTimer::timeout, this, &QorvaDualParam::emitValueChanged);
}

QorvaDualParam::~QorvaDualParam() = default;

QSpinBox* QorvaDualParam::minValueBox() const { return form->minValue; }
QSpinBox* QorvaDualParam::maxValueBox() const { return form->maxValue; }
QorvaDualSlider* QorvaDualParam::slider() const { return form->slider; }

void QorvaDualParam::MinValueChanged(int v)
{
    const int limit = form->slider->rightUserValue() - minDistance;
    if (v > limit) {
        SignalsBlocker blocker(form->minValue);
        form->minValue->setValue(limit);
        v = limit;
    }
    {
        SignalsBlocker blocker(form->slider);
        form->slider->setLeftUserValue(v);
    }
    if (signalsBlocked())
        return;
    timer->start();
    emit sliderChanged(form->slider->leftUserValue(), form->slider->rightUserValue());
}

void QorvaDualParam::MaxValueChanged(int v)
{
    const int limit = form->slider->leftUserValue() + minDistance;
    if (v < limit) {
        SignalsBlocker blocker(form->maxValue);
        form->maxValue->setValue(limit);
        v = limit;
    }
    {
        SignalsBlocker blocker(form->slider);
        form->slider->setRightUserValue(v);
    }
    if (signalsBlocked())
        return;
    timer->start();
    emit sliderChanged(form->slider->leftUserValue(), form->slider->rightUserValue());
}

void QorvaDualParam::handFocus(QSpinBox* box, QSpinBox* other, int part)
{
    const int pressed = form->slider->pressedPartNow();
    const bool band = part == QorvaDualSlider::LeftHandle && pressed == QorvaDualSlider::Band && !other->hasFocus();
    if (isVisible() && isEnabled() && !box->hasFocus() && (pressed == part || band)) {
        box->setFocus(Qt::OtherFocusReason);
        box->selectAll();
    }
}

void QorvaDualParam::setMinValue(int v)
{
    if (form->minValue->value() == v)
        return;
    form->minValue->setValue(v);
    if (!signalsBlocked()) {
        timer->start();
        emit sliderChanged(form->slider->leftUserValue(), form->slider->rightUserValue());
    }
    handFocus(form->minValue, form->maxValue, QorvaDualSlider::LeftHandle);
}

void QorvaDualParam::setMaxValue(int v)
{
    if (form->maxValue->value() == v)
        return;
    form->maxValue->setValue(v);
    if (!signalsBlocked()) {
        timer->start();
        emit sliderChanged(form->slider->leftUserValue(), form->slider->rightUserValue());
    }
    handFocus(form->maxValue, form->minValue, QorvaDualSlider::RightHandle);
}

void QorvaDualParam::emitValueChanged()
{
    if (signalsBlocked())
        return;
    timer->stop();
    const int a = form->slider->leftUserValue();
    const int b = form->slider->rightUserValue();
    if (a == lastLeft && b == lastRight)
        return;
    lastLeft = a;
    lastRight = b;
    emit valueChanged(a, b);
}

void QorvaDualParam::setValues(int a, int b)
{
    QorvaDualSlider* s = form->slider;
    if (a == s->leftUserValue() && b == s->rightUserValue())
        return;
    {
        SignalsBlocker blocker { form->minValue, form->maxValue, s };
        form->minValue->setValue(a);
        form->maxValue->setValue(b);
        s->setUserValues(a, b);
    }
    lastLeft = a;
    lastRight = b;
    if (!signalsBlocked())
        emit sliderChanged(s->leftUserValue(), s->rightUserValue());
}

void QorvaDualParam::setRange(int userMin, int userMax, double realMin, double realMax)
{
    QorvaDualSlider* s = form->slider;
    {
        SignalsBlocker blocker { form->minValue, form->maxValue, s };
        form->minValue->setRange(userMin, userMax - minDistance);
        form->maxValue->setRange(userMin + minDistance, userMax);
        s->setUserRange(userMin, userMax);
        updateSpinBoxWidths();
        if (realMin == 0.0 && realMax == 0.0) {
            s->setRealRange(userMin, userMax);
            s->setMinGap(minDistance);
        } else {
            s->setRealRange(realMin, realMax);
            s->setMinGap(s->realValue(userMin + minDistance) - s->realValue(userMin));
        }
    }
    lastLeft = s->leftUserValue() - 1;
    lastRight = s->rightUserValue() + 1;
}

void QorvaDualParam::setMinimumDistance(int d)
{
    if (d == minDistance || d >= form->maxValue->maximum() - form->minValue->minimum())
        return;
    minDistance = d;
    const int minimum = form->minValue->minimum();
    const double real = d < 1 ? 0.0 : form->slider->realValue(minimum + d) - form->slider->realValue(minimum);
    form->slider->setMinGap(real);
}

void QorvaDualParam::updateSpinBoxWidths()
{
    if (!Qorva::Style::isModern())
        return;
    const int n = std::max(QString::number(form->minValue->minimum()).size(),
                           QString::number(form->maxValue->maximum()).size());
    form->minValue->setMinimumWidth(8 * n + 4);
    form->maxValue->setMinimumWidth(8 * n + 4);
}

void QorvaDualParam::setSliderColors(const std::vector<QColor>& colors)
{
    form->slider->colors = colors;
}

QString QorvaDualParam::text() const
{
    return form->nameText->text();
}

void QorvaDualParam::setText(const QString& text)
{
    form->topTextes->hide();
    form->minValueText->clear();
    form->maxValueText->clear();
    form->nameText->setText(text);
}
