#include "gui/NewsButton.h"

#include "gui/NewsStyle_p.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QStyleOptionComplex>
#include <QStylePainter>

namespace Qorva::GUI {

NewsButton::NewsButton(QWidget* parent, QSize iconSize) : QToolButton(parent), animation(this)
{
    if (iconSize.width() <= 0 || iconSize.height() <= 0)
        iconSize = QSize(-1, -1);
    NewsStyle::setIcon(this, "topbar/notifications", "None", iconSize);
    retranslateUi();
    animation.setEasingCurve(QEasingCurve::Linear);
    animation.setDuration(2000);
    animation.setKeyValueAt(0, 0);
    animation.setKeyValueAt(0.25, 100);
    animation.setKeyValueAt(0.75, 100);
    animation.setKeyValueAt(1, 0);
    animation.setLoopCount(-1);
    connect(&animation, &IntAnimation::valueChanged, this, &NewsButton::onAnimation);
}

void NewsButton::retranslateUi()
{
    setToolTip(QCoreApplication::translate("NewsButton", "Notifications"));
    setStatusTip(QCoreApplication::translate("NewsButton", "Notifications_HINT"));
}

void NewsButton::setState(NewsContainer::eState state)
{
    const int wanted = state == NewsContainer::Unseen ? 1 : 0;
    if (wanted == animating)
        return;
    if (wanted) {
        animating = 1;
        animValue = 0;
        animation.start(QAbstractAnimation::KeepWhenStopped);
    } else {
        animating = 0;
        animation.stop();
    }
    update();
}

void NewsButton::onAnimation(int value)
{
    if (!isEnabled()) {
        animating = 0;
    } else {
        animValue = value;
        animating = 1;
    }
    update();
}

void NewsButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    NewsButtonStyleOption option;
    option.initFrom(this);
    option.icon = icon();
    option.on = isHighlighted();
    option.down = isDown();
    painter.drawComplexControl(QStyle::ComplexControl(NewsStyle::newsButtonControl), option);
}

} // namespace Qorva::GUI
