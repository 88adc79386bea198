#pragma once
// Helpers for driving the kit's widgets as a user does in the offscreen platform: a shown and
// active top-level window, drags as mouse events that carry the held button, wheel events sent
// directly.
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace GuiTest {

// Shows the widget's window and makes it the active one, so that focus events arrive.
inline void showActive(QWidget* widget)
{
    QWidget* window = widget->window();
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

inline void mouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void press(QWidget* w, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    mouse(w, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton, mods);
}
inline void moveHeld(QWidget* w, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    mouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton, mods);
}
inline void moveFree(QWidget* w, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    mouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton, mods);
}
inline void release(QWidget* w, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    mouse(w, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton, mods);
}

// One wheel notch (120) up, or down with a negative count.
inline void wheel(QWidget* w, int notches, QPoint pos = QPoint(5, 5), Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWheelEvent event(QPointF(pos), QPointF(w->mapToGlobal(pos)), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &event);
}

// Waits for the first emission of a signal that has not come yet; the wait is a bound, never a
// measured time.
inline bool waitFor(QSignalSpy& spy, int bound = 5000)
{
    return !spy.isEmpty() || spy.wait(bound);
}

} // namespace GuiTest
