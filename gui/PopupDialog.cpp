#include "gui/PopupDialog.h"

#include "gui/StyleFactory.h"
#include "gui/StyleOptions.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QTimer>

#include <algorithm>

namespace Qorva::GUI {

PopupDialog::PopupDialog(QWidget* parent, bool movable)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), movable(movable)
{
    if (Style::isModern()) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAutoFillBackground(false);
    }
}

void PopupDialog::showAt(const QPoint& globalPos)
{
    move(globalPos);
    show();
    raise();
    activateWindow();
}

void PopupDialog::Activate()
{
    raise();
    activateWindow();
}

void PopupDialog::done(int r)
{
    closed = true;
    result = r;
    // Closed without a close event: hidden, and deleted when the owner asked for that.
    hide();
    if (testAttribute(Qt::WA_DeleteOnClose))
        deleteLater();
    emit finished(r);
    if (r == 1)
        emit accepted();
    else if (r == 0)
        emit rejected();
}

bool PopupDialog::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (dragEnabled && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            dragging = true;
            lastDragPos = static_cast<QMouseEvent*>(e)->globalPos();
        }
        break;
    case QEvent::MouseMove:
        if (dragEnabled && dragging) {
            const QPoint global = static_cast<QMouseEvent*>(e)->globalPos();
            move(pos() + (global - lastDragPos));
            lastDragPos = global;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (dragEnabled && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            dragging = false;
        break;
    case QEvent::Hide:
        dragging = false;
        break;
    case QEvent::Show:
        closed = false;
        break;
    case QEvent::KeyPress:
        if (!ignoreKeyboard && !closed) {
            const auto* key = static_cast<QKeyEvent*>(e);
            if (key->key() == Qt::Key_Escape) {
                reject();
                return true;
            }
            if ((key->key() == Qt::Key_Return && key->modifiers() == Qt::NoModifier)
                || (key->key() == Qt::Key_Enter && key->modifiers() == Qt::KeypadModifier)) {
                accept();
                return true;
            }
        }
        break;
    case QEvent::Leave:
        emit leave();
        break;
    case QEvent::WindowDeactivate:
        TryDeactivate();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

bool PopupDialog::staysOpenFor(QWidget* active)
{
    if (property("IgnoreAll").isValid())
        return true;
    if (!active)
        return false;
    if (active == this)
        return true;
    QObject* ignoreObject = property("IgnoreWidget").value<QObject*>();
    if (auto* ignore = qobject_cast<QWidget*>(ignoreObject)) {
        const bool underMouse = ignore->isVisible() && ignore->rect().contains(ignore->mapFromGlobal(QCursor::pos()));
        if (active == ignore || underMouse) {
            QTimer::singleShot(0, this, &PopupDialog::Activate);
            return true;
        }
    }
    // One of this popup's own child windows (QWidget::isAncestorOf stops at windows).
    for (QObject* p = active->parent(); p; p = p->parent()) {
        if (p == this)
            return true;
    }
    return false;
}

void PopupDialog::startDeactivationTimer()
{
    if (deactivationTimer == 0)
        deactivationTimer = startTimer(16, Qt::CoarseTimer);
}

void PopupDialog::TryDeactivate()
{
    if (closed || !isVisible())
        return;
    if (staysOpenFor(QApplication::activeWindow()))
        return;
    if (deferDeactivation)
        startDeactivationTimer();
    else
        closeChain();
}

void PopupDialog::timerEvent(QTimerEvent* e)
{
    if (e->timerId() == deactivationTimer && deactivationTimer != 0) {
        killTimer(deactivationTimer);
        deactivationTimer = 0;
        closeChain();
        return;
    }
    QWidget::timerEvent(e);
}

void PopupDialog::closeChain()
{
    if (closed)
        return;
    PopupDialog* outer = nullptr;
    for (QObject* p = parent(); p && !outer; p = p->parent())
        outer = qobject_cast<PopupDialog*>(p);
    if (outer && !outer->closed && outer->isVisible() && !outer->staysOpenFor(QApplication::activeWindow())) {
        if (outer->deferDeactivation)
            outer->startDeactivationTimer();
        else
            outer->closeChain();
    }
    accept();
}

void PopupDialog::mousePressEvent(QMouseEvent* e)
{
    if (movable && e->button() == Qt::LeftButton) {
        pressPos = e->pos();
        setCursor(Qt::ArrowCursor);
    }
    QWidget::mousePressEvent(e);
}

void PopupDialog::mouseMoveEvent(QMouseEvent* e)
{
    if (movable && (e->buttons() & Qt::LeftButton))
        setGeometry(QRect(pos() + (e->pos() - pressPos), size()));
    QWidget::mouseMoveEvent(e);
}

void PopupDialog::mouseReleaseEvent(QMouseEvent* e)
{
    if (movable && e->button() == Qt::LeftButton)
        setCursor(Qt::ArrowCursor);
    QWidget::mouseReleaseEvent(e);
}

void PopupDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    style()->drawControl(Style::ce(Style::CE_PopupPanel), &option, &painter, this);
}

QRect PopupDialog::popupRect(const QPoint& t, const QWidget* popup)
{
    if (!popup)
        return QRect();
    QScreen* screen = QGuiApplication::screenAt(t);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect a = screen ? screen->availableGeometry() : QRect();
    const QSize hint = popup->sizeHint();
    const int w = std::min(popup->maximumWidth(), std::max(hint.width(), popup->minimumWidth()));
    const int h = std::min(popup->maximumHeight(), std::max(hint.height(), popup->minimumHeight()));
    int x = t.x();
    if (x < a.left() + 2)
        x = a.left() + 2;
    else if (x + w > a.right() - 1)
        x = a.right() - 1 - w;
    int y = t.y();
    if (y < a.top() + 2)
        y = a.top() + 2;
    else if (y + h > a.bottom() - 1)
        y = a.bottom() - 1 - h;
    return QRect(x, y, w, h);
}

} // namespace Qorva::GUI
