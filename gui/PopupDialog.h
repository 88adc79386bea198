#pragma once
// The light floating panel opened next to a control. It ends like a dialog (done, accept,
// reject) and closes itself, accepting, when another window of the application becomes active,
// unless its property "IgnoreAll" is set or its "IgnoreWidget" takes the activation; its parent
// popups close with it.
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace Qorva::GUI {

class PopupDialog : public QWidget
{
    Q_OBJECT

public:
    explicit PopupDialog(QWidget* parent = nullptr, bool movable = false);

    // Moves the popup's top-left corner to the global point, shows, raises and activates it.
    void showAt(const QPoint& globalPos);
    void SetDeferredDeactivation() { deferDeactivation = true; }
    void setDraggable(bool enabled) { dragEnabled = enabled; }
    bool noDeactivationPending() const { return deactivationTimer == 0; }
    int resultCode() const { return result; }
    bool isClosed() const { return closed; }

    // Where to show a popup at a global point: on the screen of the point, 2 px clear of the edges
    // of its available area. Invalid for a null popup.
    static QRect popupRect(const QPoint& globalPos, const QWidget* popup);

    virtual void done(int r);
    virtual void accept() { done(1); }
    virtual void reject() { done(0); }

signals:
    void finished(int r);
    void accepted();
    void rejected();
    void leave();

public slots:
    void Activate();
    void SetIgnoreKeyboard() { ignoreKeyboard = true; }
    void SetEnabledKeyboard() { ignoreKeyboard = false; }

protected slots:
    void TryDeactivate();

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Whether this popup stays open while `active` is the active window.
    bool staysOpenFor(QWidget* active);
    void closeChain();
    void startDeactivationTimer();

    int result = 0;
    bool closed = false;
    bool ignoreKeyboard = false;
    bool deferDeactivation = false;
    int deactivationTimer = 0;
    bool dragEnabled = false;
    bool dragging = false;
    QPoint lastDragPos;
    bool movable = false;
    QPoint pressPos;
};

// Filled by the tool panels of the workspace for their context panels.
class ContextUiEvent : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void accept(bool accepted);
};

} // namespace Qorva::GUI
