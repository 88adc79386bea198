#include "gui/ColorButton.h"

#include "gui/ColorDialogHooks.h"
#include "gui/StyleFactory.h"
#include "gui/StyleOptions.h"
#include "gui/StylePalette.h"
#include "gui/StyleScale.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>

#include <cmath>

using namespace Qorva;

colorButton::colorButton(QWidget* parent)
    : QToolButton(parent)
{
    DataStorage::ColorExchange::metaTypeId();
    setDialogMode(0);
    antsPen.setDashPattern({ 3, 3 });
    m_color = Style::extendedColor("ColorButton1", QColor(192, 220, 192, 255));
    m_displayColor = GUI::screenColor(this, m_color);
    animationTimer.setInterval(100);
    animationTimer.setSingleShot(false);
    connect(&animationTimer, &QTimer::timeout, this, &colorButton::updateAnimate);
}

colorButton::~colorButton() = default;

void colorButton::setColor(const QColor& colour)
{
    if (colour == m_color)
        return;
    m_color = colour;
    if (colour.isValid())
        m_displayColor = GUI::screenColor(this, colour);
    update();
    if (!signalsBlocked())
        emit valueChanged(int(m_color.rgba()));
}

void colorButton::setColor(int rgba)
{
    const auto v = QRgb(rgba);
    setColor(QColor(qRed(v), qGreen(v), qBlue(v), alphaEnabled ? qAlpha(v) : 255));
}

void colorButton::setDialogMode(int mode)
{
    if (mode == m_dialogMode)
        return;
    if (mode == 0)
        connect(this, &QToolButton::clicked, this, &colorButton::showDialog);
    if (m_dialogMode == 0)
        disconnect(this, &QToolButton::clicked, this, &colorButton::showDialog);
    m_dialogMode = mode;
}

void colorButton::setAnimated(bool on)
{
    if (on)
        animationTimer.start();
    else
        animationTimer.stop();
    update();
}

void colorButton::openDialog()
{
    GUI::colorButtonDialogHook(DataStorage::ColorExchange(m_color), this,
                               QCoreApplication::translate("ColorDialog", "Select Color"));
}

void colorButton::showDialog()
{
    if (isEnabled())
        openDialog();
}

void colorButton::onColorSelected(Qorva::DataStorage::ColorExchange c)
{
    if (!c.equals(GUI::transparentColorExchange(), false))
        setColor(c.toQColor());
}

void colorButton::updateAnimate()
{
    animationPhase = (animationPhase + 1) % 6;
    update();
}

void colorButton::mousePressEvent(QMouseEvent* e)
{
    if (alphaEnabled
        && (e->button() == Qt::RightButton || (e->button() == Qt::LeftButton && (e->modifiers() & Qt::AltModifier))))
        setColor(QColor(0, 0, 0, 0));
    QToolButton::mousePressEvent(e);
}

void colorButton::mouseDoubleClickEvent(QMouseEvent*)
{
    if (!signalsBlocked())
        emit mouseDblClickEvent();
    if (m_dialogMode == 1 && isEnabled())
        openDialog();
}

void colorButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!plainFrame) {
        ColorButtonStyleOption option;
        initStyleOption(&option);
        option.swatchRect = contentsRect();
        option.animatedFrame = animationTimer.isActive();
        option.modernLook = true;
        option.color = m_displayColor;
        option.alpha = m_color.isValid() ? m_color.alpha() : 0;
        option.framePen = antsPen;
        option.dashOffset = animationPhase;
        style()->drawControl(Style::ce(Style::CE_ColorButton), &option, &painter, this);
        return;
    }
    const int s = int(std::lround(Style::scale() > 0 ? Style::scale() : 1.0));
    const QRect r = contentsRect();
    QPen pen(QBrush(isEnabled() ? QColor(Qt::darkGray) : QColor(Qt::gray)), s, Qt::SolidLine, Qt::SquareCap,
             Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(QBrush(Qt::lightGray));
    const QRect outer = r.adjusted(int(s * 0.5), int(s * 0.5), -int((s + 1) * 0.5), -int((s + 1) * 0.5));
    painter.drawRect(outer);
    QBrush inside;
    if (!isEnabled())
        inside = palette().brush(QPalette::Window);
    else if (m_color.isValid())
        inside = QBrush(m_displayColor);
    else
        inside = QBrush(Qt::gray, Qt::DiagCrossPattern);
    painter.setBrush(inside);
    painter.drawRect(outer.adjusted(2 * s, 2 * s, -2 * s, -2 * s));
    if (!animationTimer.isActive())
        return;
    QPen ants = antsPen;
    ants.setDashOffset(animationPhase);
    const QRect frame = r.adjusted(2, 3, -3, -4);
    const bool modern = Style::isModern();
    painter.setRenderHint(QPainter::Antialiasing, modern);
    painter.setBrush(Qt::NoBrush);
    for (const QPen& p : { QPen(Qt::white), ants }) {
        painter.setPen(p);
        if (modern)
            painter.drawRoundedRect(frame, 4, 4);
        else
            painter.drawRect(frame);
    }
}
