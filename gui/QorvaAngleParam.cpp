#include "gui/QorvaAngleParam.h"

#include "app/SignalsBlocker.h"
#include "gui/ParamRow_p.h"
#include "gui/StyleFactory.h"
#include "gui/StylePalette.h"
#include "gui/StyleScale.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QSpacerItem>
#include <QSpinBox>
#include <QWheelEvent>

#include <cmath>

namespace Qorva::GUI {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// Extended palette roles of the dark-shadow dial.
constexpr int kSpinBoxBackgroundColor = 83;
constexpr int kComboBoxFrameColor = 86;

int roundHalfAway(double x)
{
    return int(x >= 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5));
}

} // namespace

QorvaAngle::QorvaAngle(QWidget* parent)
    : QFrame(parent)
{
    setCursor(Qt::PointingHandCursor);
}

int QorvaAngle::wrap(int v) const
{
    while (v < minimum)
        v += span();
    while (v > minimum + span())
        v -= span();
    return v;
}

void QorvaAngle::setValue(int val)
{
    const int v = wrap(val);
    if (v + shift == angle)
        return;
    angle = v + shift;
    emit shiftChanged(v);
    update();
}

QSize QorvaAngle::sizeHint() const
{
    const int n = qRound(Qorva::Style::scale() * 20);
    return { 2 * n + 1, 2 * n + 1 };
}

QorvaAngle::Geometry QorvaAngle::geometry() const
{
    int fw = frameWidth();
    if (frameStyle() == 0)
        fw = 0;
    else if (frameStyle() == 2)
        fw = lineWidth();
    const double g = fw + 2;
    const double w = width() - 2 * g;
    const double h = height() - 2 * g;
    return { g, w, h, QPointF(g + w / 2, g + h / 2), std::max(std::min(w, h), 0.0) / 2 };
}

int QorvaAngle::angleAt(QPointF p) const
{
    const QPointF c = geometry().centre;
    int a = roundHalfAway(std::atan2(c.y() - p.y(), p.x() - c.x()) * kDegreesPerRadian);
    if (inverted)
        a = -a;
    return wrap(a) - shift;
}

void QorvaAngle::setFromMouse(int a, Qt::KeyboardModifiers modifiers)
{
    if (modifiers.testFlag(Qt::ShiftModifier))
        a = a / 5 * 5;
    else if (modifiers.testFlag(Qt::ControlModifier))
        a = a / 10 * 10;
    a = wrap(a);
    if (a + shift == angle)
        return;
    angle = a + shift;
    emit shiftChanged(a);
    update();
}

void QorvaAngle::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        setFromMouse(angleAt(e->localPos()), e->modifiers());
}

void QorvaAngle::mouseMoveEvent(QMouseEvent* e)
{
    if (e->buttons().testFlag(Qt::LeftButton))
        setFromMouse(angleAt(e->localPos()), e->modifiers());
}

void QorvaAngle::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    setFromMouse(angleAt(e->localPos()), e->modifiers());
    emit valueChanged(angle - shift);
}

void QorvaAngle::paintEvent(QPaintEvent* e)
{
    if (frameStyle() != 0)
        QFrame::paintEvent(e);
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    const Geometry g = geometry();
    if (g.w <= 0 || g.h <= 0)
        return;
    const QPointF c = g.centre;
    const double r = g.radius;
    painter.setRenderHint(QPainter::Antialiasing);
    if (Qorva::Style::isDarkShadow()) {
        painter.save();
        const QColor face = Qorva::Style::extendedColor(kSpinBoxBackgroundColor, QColor());
        painter.setPen(Qorva::Style::extendedColor(kComboBoxFrameColor, QColor()));
        painter.setBrush(face);
        painter.drawEllipse(c, r + 1, r + 1);

        const QString name = QApplication::style()->objectName();
        const double f = name == QLatin1String("ModernLightShadow") ? 0.08
            : name == QLatin1String("ModernMidShadow")              ? 0.1
                                                                    : 0.3;
        const double j = r / g.w;
        QRadialGradient shadow(QPointF(width() - g.inset, g.inset + 1), g.w);
        auto black = [](double alpha) { return QColor::fromRgbF(0, 0, 0, std::clamp(alpha, 0.0, 1.0)); };
        shadow.setColorAt(0, black(f));
        shadow.setColorAt(j, black(f));
        shadow.setColorAt(j + 0.2 * (1 - j), black(f * 0.9));
        shadow.setColorAt(j + 0.8 * (1 - j), black(f * 0.1));
        shadow.setColorAt(1, black(0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shadow);
        painter.drawEllipse(c, r + 1, r + 1);

        painter.setBrush(face);
        painter.drawEllipse(c, r - 2, r - 2);
        painter.restore();
    } else {
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(c, r, r);
    }

    const QColor ink = palette().color(QPalette::WindowText);
    painter.setPen(QPen(ink, 1.2));
    const int e1 = inverted ? -angle : angle;
    auto point = [&](double degrees) {
        const double a = degrees / kDegreesPerRadian;
        return QPointF(c.x() + r * std::cos(a), c.y() - r * std::sin(a));
    };
    if (halfCircle)
        painter.drawLine(point(e1), point(e1 + 180));
    else
        painter.drawLine(point(e1), c);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    const double hub = 2 * Qorva::Style::scale();
    painter.drawEllipse(c, hub, hub);
}

} // namespace Qorva::GUI

using Qorva::GUI::QorvaAngle;
using Qorva::SignalsBlocker;

QorvaAngleParam::QorvaAngleParam(QWidget* parent)
    : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("QorvaAngleParamClass"));
    resize(201, 41);
    auto* row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QHBoxLayout();
    caption->setObjectName(QStringLiteral("horizontalLayout_2"));
    caption->setSpacing(0);
    labelAngle = new QLabel(QStringLiteral("Angle"), this);
    labelAngle->setObjectName(QStringLiteral("labelAngle"));
    label = new QLabel(QStringLiteral(", \u00b0"), this);
    label->setObjectName(QStringLiteral("label"));
    m_dial = new QorvaAngle(this);
    m_dial->setObjectName(QStringLiteral("qvoAngle"));
    m_dial->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_dial->setMinimumSize(39, 39);
    caption->addWidget(labelAngle);
    caption->addWidget(label);
    caption->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    caption->addWidget(m_dial);
    caption->addItem(new QSpacerItem(12, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    row->addLayout(caption);
    m_spinBox = new QSpinBox(this);
    m_spinBox->setObjectName(QStringLiteral("spinBox"));
    m_spinBox->setWrapping(true);
    m_spinBox->setRange(-180, 180);
    row->addWidget(m_spinBox);

    label->clear();
    m_spinBox->setSuffix(QStringLiteral(" \u00b0"));
    m_spinBox->setMinimumWidth(Qorva::GUI::detail::paramSpinBoxWidth());
    m_spinBox->setRange(m_dial->rangeMinimum(), m_dial->rangeMinimum() + m_dial->span());
    m_spinBox->setValue(m_dial->value());
    lastValue = m_dial->value();
    qApp->installEventFilter(this);

    settleTimer.setSingleShot(true);
    settleTimer.setInterval(500);
    connect(m_spinBox, &QSpinBox::editingFinished, m_spinBox, [this] { my_valueChanged(m_spinBox->value()); },
            Qt::DirectConnection);
    connect(m_spinBox, qOverload<int>(&QSpinBox::valueChanged), this, &QorvaAngleParam::my_shiftChanged);
    connect(m_dial, &QorvaAngle::valueChanged, this, [this](int v) { my_valueChanged(v); });
    connect(m_dial, &QorvaAngle::shiftChanged, this, &QorvaAngleParam::my_shiftChanged);
    connect(&settleTimer, &QTimer::timeout, this, [this] { my_valueChanged(); });
}

QString QorvaAngleParam::text() const
{
    return labelAngle->text();
}

void QorvaAngleParam::setText(const QString& text)
{
    labelAngle->setText(text);
}

void QorvaAngleParam::setValue(int val)
{
    {
        SignalsBlocker blocker(m_dial);
        m_dial->setValue(val);
    }
    SignalsBlocker blocker(m_spinBox);
    m_spinBox->setValue(m_dial->value());
    lastValue = m_dial->value();
}

void QorvaAngleParam::setHalfCircle(bool on)
{
    const int previous = m_spinBox->value();
    m_dial->setHalfCircle(on);
    {
        SignalsBlocker blocker(m_spinBox);
        if (on)
            m_spinBox->setRange(0, 180);
        else
            m_spinBox->setRange(-180, 180);
    }
    m_dial->setMinimum(m_spinBox->minimum());
    setValue(previous);
}

void QorvaAngleParam::setInverted(bool on)
{
    m_dial->setInverted(on);
}

void QorvaAngleParam::setMinimum(int m)
{
    const int previous = m_spinBox->value();
    {
        SignalsBlocker blocker(m_spinBox);
        m_spinBox->setRange(m, m + m_dial->span());
    }
    m_dial->setMinimum(m);
    setValue(previous);
}

void QorvaAngleParam::copyAcross(int v)
{
    if (sender() == m_spinBox) {
        SignalsBlocker blocker(m_dial);
        m_dial->setValue(v);
    } else {
        SignalsBlocker blocker(m_spinBox);
        m_spinBox->setValue(v);
    }
}

void QorvaAngleParam::my_shiftChanged(int val)
{
    copyAcross(val);
    settleTimer.start();
}

void QorvaAngleParam::my_valueChanged(int val)
{
    if (val == 9999)
        val = m_spinBox->value();
    else
        copyAcross(val);
    settleTimer.stop();
    if (val == lastValue)
        return;
    lastValue = val;
    emit valueChanged(val);
}

namespace {

struct StepAccess : QAbstractSpinBox {
    static StepEnabled enabled(const QAbstractSpinBox* box) { return (box->*(&StepAccess::stepEnabled))(); }
};

} // namespace

bool QorvaAngleParam::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || watched != m_spinBox)
        return QFrame::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    int n = wheel->angleDelta().y() / 120;
    const auto allowed = StepAccess::enabled(m_spinBox);
    if (allowed.testFlag(n >= 1 ? QAbstractSpinBox::StepUpEnabled : QAbstractSpinBox::StepDownEnabled)) {
        if (wheel->modifiers().testFlag(Qt::ControlModifier))
            n *= 10;
        else if (wheel->modifiers().testFlag(Qt::ShiftModifier))
            n *= 5;
        m_spinBox->stepBy(n);
    }
    wheel->accept();
    return true;
}
