#include "gui/QorvaSpinBox.h"

#include "gui/StyleIcons.h"
#include "gui/StyleScale.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOptionSpinBox>
#include <QTimer>
#include <QTimerEvent>

#include <cmath>

namespace {

constexpr int kQuietTickMs = 32;
constexpr int kQuietTicks = 8;

// Differing values; for doubles a NaN always differs.
bool differs(int a, int b) { return a != b; }
bool differs(double a, double b) { return !(a == b); }

// Lets a subclass reach the protected initStyleOption of a Qt spin box.
struct SpinBoxAccess : QAbstractSpinBox {
    static void init(QAbstractSpinBox* box, QStyleOptionSpinBox* option)
    {
        (box->*(&SpinBoxAccess::initStyleOption))(option);
    }
};

} // namespace

template <class Box, class T>
int tQorvaSpinBox<Box, T>::timerEmitDepth = 0;

template <class Box, class T>
tQorvaSpinBox<Box, T>::tQorvaSpinBox(QWidget* parent)
    : QWidget(parent)
    , m_spinBox(new Box(this))
{
    setSizePolicy(m_spinBox->sizePolicy());
    setFocusPolicy(Qt::WheelFocus);
    setFocusProxy(m_spinBox);
    setKeyboardTracking(true);
    QObject::connect(m_spinBox.data(), qOverload<T>(&Box::valueChanged), this,
        [this](T v) { innerValueChanged(v); });
    QObject::connect(m_spinBox.data(), &QAbstractSpinBox::editingFinished, this, [this] { editingFinished(); });
    m_spinBox->installEventFilter(this);
}

template <class Box, class T>
tQorvaSpinBox<Box, T>::~tQorvaSpinBox()
{
    killQuietTimer();
}

template <class Box, class T>
void tQorvaSpinBox<Box, T>::setKeyboardTracking(bool on)
{
    if (on == keyboardTracking)
        return;
    keyboardTracking = on;
    m_spinBox->setKeyboardTracking(on);
}

template <class Box, class T>
void tQorvaSpinBox<Box, T>::killQuietTimer()
{
    if (timerId != 0) {
        killTimer(timerId);
        timerId = 0;
    }
}

template <class Box, class T>
void tQorvaSpinBox<Box, T>::setValueImpl(T v)
{
    lastValue = v;
    lastFinalized = v;
    const bool wasBlocked = m_spinBox->signalsBlocked();
    m_spinBox->blockSignals(signalsBlocked());
    m_spinBox->setValue(v);
    m_spinBox->blockSignals(wasBlocked);
}

template <class Box, class T>
void tQorvaSpinBox<Box, T>::innerValueChanged(T v)
{
    if (signalsBlocked() || !differs(v, lastValue))
        return;
    if (keyboardTracking && focused) {
        quietTicks = 0;
        if (timerId == 0)
            timerId = startTimer(kQuietTickMs, Qt::CoarseTimer);
        return;
    }
    killQuietTimer();
    lastValue = v;
    valueChanged(v);
}

template <class Box, class T>
void tQorvaSpinBox<Box, T>::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId || timerId == 0)
        return;
    if (++quietTicks < kQuietTicks)
        return;
    quietTicks = 0;
    if (timerEmitDepth != 0)
        return;
    const T v = m_spinBox->value();
    if (!differs(v, lastValue))
        return;
    lastValue = v;
    ++timerEmitDepth;
    valueChanged(v);
    --timerEmitDepth;
}

template <class Box, class T>
void tQorvaSpinBox<Box, T>::editingFinished()
{
    const T v = m_spinBox->value();
    if (timerId != 0) {
        killQuietTimer();
        if (differs(v, lastValue)) {
            lastValue = v;
            valueChanged(v);
        }
    }
    if (differs(v, lastFinalized)) {
        lastFinalized = v;
        finalizedValue(v);
    }
}

template <class Box, class T>
bool tQorvaSpinBox<Box, T>::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_spinBox.data())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, m_spinBox.data(), &QAbstractSpinBox::selectAll);
        focused = true;
        break;
    case QEvent::FocusOut:
        focused = false;
        break;
    case QEvent::MouseButtonPress:
        if (popupMode) {
            QStyleOptionSpinBox option;
            SpinBoxAccess::init(m_spinBox.data(), &option);
            option.subControls = QStyle::SC_All;
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (m_spinBox->style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, mouse->pos(), m_spinBox.data())
                == QStyle::SC_SpinBoxDown) {
                showPopup();
                return true;
            }
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (popupMode)
            return true;
        break;
    default:
        break;
    }
    return false;
}

template <class Box, class T>
QSize tQorvaSpinBox<Box, T>::sizeHint() const
{
    return m_spinBox->sizeHint();
}

template <class Box, class T>
QSize tQorvaSpinBox<Box, T>::minimumSizeHint() const
{
    return m_spinBox->minimumSizeHint();
}

template <class Box, class T>
void tQorvaSpinBox<Box, T>::resizeEvent(QResizeEvent*)
{
    m_spinBox->setGeometry(0, 0, width(), height());
}

template class tQorvaSpinBox<QSpinBox, int>;
template class tQorvaSpinBox<QDoubleSpinBox, double>;

QorvaSpinBox::QorvaSpinBox(QWidget* parent)
    : tQorvaSpinBox<QSpinBox, int>(parent)
{
}

QorvaSpinBoxDbl::QorvaSpinBoxDbl(QWidget* parent)
    : tQorvaSpinBox<QDoubleSpinBox, double>(parent)
{
}

// ---- SpinBoxQuellor

namespace {

struct QuellorCursors {
    QCursor slider { Qt::PointingHandCursor };
    QCursor text { Qt::IBeamCursor };
    double loadedScale = -1.0;
    bool loaded = false;
};

QuellorCursors& quellorCursors()
{
    static QuellorCursors cursors;
    const double scale = Qorva::Style::scale();
    if (!cursors.loaded || cursors.loadedScale != scale) {
        cursors.slider = Qorva::Style::loadCursor("slider_cursor.svg", 18, 6);
        cursors.loaded = !cursors.slider.pixmap().isNull();
        cursors.loadedScale = scale;
    }
    return cursors;
}

} // namespace

SpinBoxQuellor::SpinBoxQuellor(QObject* parent)
    : QObject(parent)
{
}

void SpinBoxQuellor::attach(QAbstractSpinBox* box, std::function<void(int)> onStep)
{
    box->installEventFilter(this);
    if (QLineEdit* edit = box->findChild<QLineEdit*>())
        edit->installEventFilter(this);
    connect(this, &SpinBoxQuellor::stepBy, this, std::move(onStep), Qt::DirectConnection);
}

bool SpinBoxQuellor::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool keyEvent = type == QEvent::KeyPress || type == QEvent::KeyRelease;
    const bool editEvent = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseMove || type == QEvent::Enter || type == QEvent::Leave;
    auto* box = qobject_cast<QAbstractSpinBox*>(watched);
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && !qobject_cast<QAbstractSpinBox*>(edit->parent()))
        edit = nullptr;
    if (!((keyEvent && box) || (editEvent && edit)))
        return QObject::eventFilter(watched, event);

    QuellorCursors& cursors = quellorCursors();
    QLineEdit* line = edit ? edit : box->findChild<QLineEdit*>();
    auto show = [line](const QCursor& cursor) {
        if (line)
            line->setCursor(cursor);
    };

    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Control || key->isAutoRepeat())
            break;
        armed = type == QEvent::KeyPress;
        if (!dragging)
            show(armed ? cursors.slider : cursors.text);
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressed = true;
            if (armed) {
                dragging = true;
                lastPos = mouse->pos();
            }
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            pressed = false;
            dragging = false;
            if (!armed)
                show(cursors.text);
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragging) {
            const int dx = mouse->pos().x() - lastPos.x();
            if (dx != 0) {
                lastPos = mouse->pos();
                emit stepBy(dx);
                return true;
            }
        } else if (!pressed) {
            const bool ctrl = mouse->modifiers().testFlag(Qt::ControlModifier);
            if (ctrl != armed) {
                armed = ctrl;
                show(armed ? cursors.slider : cursors.text);
            }
        }
        break;
    }
    case QEvent::Enter:
        if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
            armed = true;
            if (!dragging)
                show(cursors.slider);
        }
        break;
    case QEvent::Leave:
        if (armed) {
            armed = false;
            if (!dragging)
                show(cursors.text);
        }
        break;
    default:
        break;
    }
    return false;
}
