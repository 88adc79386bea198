// The popup panel: ending by keys, closing when another window becomes active (with its parent
// popups), the properties that keep it open, and where it is placed on the screen.
#include "gui/PopupDialog.h"

#include "WidgetTestSupport.h"

#include <QLineEdit>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using Qorva::GUI::PopupDialog;

namespace {

void activate(QWidget* window)
{
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

class PopupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        main = std::make_unique<QWidget>();
        main->setGeometry(20, 20, 400, 300);
        main->show();
        activate(main.get());
    }
    void TearDown() override
    {
        main.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A popup of the main window with a line edit inside, shown and active.
    PopupDialog* openPopup(QWidget* parent)
    {
        auto* popup = new PopupDialog(parent);
        auto* layout = new QVBoxLayout(popup);
        layout->addWidget(new QLineEdit(popup));
        popup->resize(120, 60);
        popup->showAt(parent->mapToGlobal(QPoint(10, 10)));
        activate(popup);
        return popup;
    }

    std::unique_ptr<QWidget> main;
};

struct KeyCase
{
    const char* why;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int finished; // −1: the popup stays open
    bool accepted, rejected;
};

class PopupKeys : public PopupTest, public ::testing::WithParamInterface<KeyCase>
{
};

TEST_P(PopupKeys, EndLikeADialog)
{
    const KeyCase& c = GetParam();
    PopupDialog* popup = openPopup(main.get());
    QSignalSpy finished(popup, &PopupDialog::finished);
    QSignalSpy accepted(popup, &PopupDialog::accepted);
    QSignalSpy rejected(popup, &PopupDialog::rejected);
    QTest::keyClick(popup, c.key, c.modifiers);
    if (c.finished < 0) {
        EXPECT_EQ(finished.count(), 0) << c.why;
        EXPECT_TRUE(popup->isVisible()) << c.why;
        return;
    }
    ASSERT_EQ(finished.count(), 1) << c.why;
    EXPECT_EQ(finished.at(0).at(0).toInt(), c.finished) << c.why;
    EXPECT_EQ(accepted.count(), c.accepted ? 1 : 0) << c.why;
    EXPECT_EQ(rejected.count(), c.rejected ? 1 : 0) << c.why;
    EXPECT_FALSE(popup->isVisible()) << c.why;
    EXPECT_TRUE(popup->isClosed());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PopupKeys,
    ::testing::Values(KeyCase { "Escape rejects", Qt::Key_Escape, Qt::NoModifier, 0, false, true },
                      KeyCase { "Return accepts", Qt::Key_Return, Qt::NoModifier, 1, true, false },
                      KeyCase { "keypad Enter accepts", Qt::Key_Enter, Qt::KeypadModifier, 1, true, false },
                      KeyCase { "Return with Shift is passed on", Qt::Key_Return, Qt::ShiftModifier, -1, false, false },
                      KeyCase { "another key is passed on", Qt::Key_A, Qt::NoModifier, -1, false, false }));

TEST_F(PopupTest, IgnoredKeyboardLeavesTheKeysToTheContent)
{
    PopupDialog* popup = openPopup(main.get());
    popup->SetIgnoreKeyboard();
    QSignalSpy finished(popup, &PopupDialog::finished);
    QTest::keyClick(popup, Qt::Key_Escape);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(finished.count(), 0);
    popup->SetEnabledKeyboard();
    QTest::keyClick(popup, Qt::Key_Escape);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(PopupTest, ActivatingAnotherWindowClosesThePopupAndItsParentPopupParentFirst)
{
    PopupDialog* outer = openPopup(main.get());
    PopupDialog* inner = openPopup(outer);
    QStringList order;
    QObject::connect(outer, &PopupDialog::accepted, [&] { order << "outer"; });
    QObject::connect(inner, &PopupDialog::accepted, [&] { order << "inner"; });
    QSignalSpy outerFinished(outer, &PopupDialog::finished);
    QSignalSpy innerFinished(inner, &PopupDialog::finished);
    activate(main.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(order, QStringList({ "outer", "inner" }));
    ASSERT_EQ(outerFinished.count(), 1);
    ASSERT_EQ(innerFinished.count(), 1);
    EXPECT_EQ(outerFinished.at(0).at(0).toInt(), 1);
    EXPECT_EQ(innerFinished.at(0).at(0).toInt(), 1);
    EXPECT_FALSE(outer->isVisible());
    EXPECT_FALSE(inner->isVisible());
}

TEST_F(PopupTest, ActivatingItsOwnChildPopupKeepsItOpen)
{
    PopupDialog* outer = openPopup(main.get());
    QSignalSpy finished(outer, &PopupDialog::finished);
    PopupDialog* inner = openPopup(outer);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(outer->isVisible());
    EXPECT_TRUE(inner->isVisible());
}

TEST_F(PopupTest, IgnoreAllKeepsItOpenUntilRemoved)
{
    PopupDialog* popup = openPopup(main.get());
    QSignalSpy finished(popup, &PopupDialog::finished);
    popup->setProperty("IgnoreAll", true);
    activate(main.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(popup->isVisible());

    popup->setProperty("IgnoreAll", QVariant());
    activate(popup);
    activate(main.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(PopupTest, IgnoreWidgetReactivatesThePopup)
{
    QWidget view;
    view.setGeometry(500, 20, 200, 200);
    view.show();
    PopupDialog* popup = openPopup(main.get());
    popup->setProperty("IgnoreWidget", QVariant::fromValue<QObject*>(&view));
    QSignalSpy finished(popup, &PopupDialog::finished);
    view.activateWindow();
    QApplication::setActiveWindow(&view);
    EXPECT_TRUE(QTest::qWaitForWindowActive(popup)) << "re-activated on the next turn of the event loop";
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(popup->isVisible());
}

TEST_F(PopupTest, DeferredDeactivationClosesAfterItsTimer)
{
    PopupDialog* popup = openPopup(main.get());
    popup->SetDeferredDeactivation();
    QSignalSpy finished(popup, &PopupDialog::finished);
    activate(main.get());
    EXPECT_FALSE(popup->noDeactivationPending());
    EXPECT_EQ(finished.count(), 0);
    EXPECT_TRUE(GuiTest::waitFor(finished));
    EXPECT_TRUE(popup->noDeactivationPending());
    EXPECT_EQ(finished.at(0).at(0).toInt(), 1);
}

TEST_F(PopupTest, ShownAgainAfterClosing)
{
    PopupDialog* popup = openPopup(main.get());
    popup->reject();
    EXPECT_TRUE(popup->isClosed());
    popup->showAt(QPoint(50, 60));
    EXPECT_FALSE(popup->isClosed());
    EXPECT_EQ(popup->pos(), QPoint(50, 60));
    popup->done(7);
    EXPECT_EQ(popup->resultCode(), 7);
}

TEST_F(PopupTest, DraggablePopupFollowsTheHeldMouse)
{
    PopupDialog* popup = openPopup(main.get());
    popup->setDraggable(true);
    const QPoint start = popup->pos();
    GuiTest::press(popup, QPoint(5, 5));
    GuiTest::moveHeld(popup, QPoint(25, 15));
    GuiTest::release(popup, QPoint(25, 15));
    EXPECT_EQ(popup->pos(), start + QPoint(20, 10));
    GuiTest::moveFree(popup, QPoint(40, 40));
    EXPECT_EQ(popup->pos(), start + QPoint(20, 10)) << "no drag without a press";
}

TEST_F(PopupTest, LeavingIsReported)
{
    PopupDialog* popup = openPopup(main.get());
    QSignalSpy left(popup, &PopupDialog::leave);
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(popup, &event);
    EXPECT_EQ(left.count(), 1);
}

// ---- placement ----------------------------------------------------------------------------------

struct RectCase
{
    const char* why;
    int dx, dy;   // the point, relative to the corner named by the flags below
    bool fromRight, fromBottom;
    int wantLeftGap, wantTopGap; // the popup's distance from the area's left and top edges, −1: x or y kept
    int wantRightFree;           // free pixels right of the popup, −1: not checked
};

class PopupRect : public ::testing::TestWithParam<RectCase>
{
};

TEST_P(PopupRect, StaysTwoPixelsInsideTheAvailableArea)
{
    const RectCase& c = GetParam();
    QWidget popup;
    popup.setFixedSize(100, 50);
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint t((c.fromRight ? a.right() : a.left()) + c.dx, (c.fromBottom ? a.bottom() : a.top()) + c.dy);
    const QRect r = PopupDialog::popupRect(t, &popup);
    EXPECT_EQ(r.size(), QSize(100, 50)) << c.why;
    if (c.wantRightFree >= 0) {
        EXPECT_EQ(a.right() - r.right(), c.wantRightFree) << c.why;
    } else {
        EXPECT_EQ(r.left(), c.wantLeftGap >= 0 ? a.left() + c.wantLeftGap : t.x()) << c.why;
    }
    EXPECT_EQ(r.top(), c.wantTopGap >= 0 ? a.top() + c.wantTopGap : t.y()) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Points, PopupRect,
    ::testing::Values(RectCase { "1 px from the right edge", -1, 10, true, false, -1, -1, 2 },
                      RectCase { "at the left edge", 0, 10, false, false, 2, -1, -1 },
                      RectCase { "at the top", 40, 0, false, false, -1, 2, -1 },
                      RectCase { "inside", 40, 40, false, false, -1, -1, -1 }));

TEST(PopupRectNull, NullPopupGivesAnInvalidRectangle)
{
    EXPECT_FALSE(PopupDialog::popupRect(QPoint(10, 10), nullptr).isValid());
}

TEST(PopupRectBottom, AtTheBottomItMovesUp)
{
    QWidget popup;
    popup.setFixedSize(100, 50);
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect r = PopupDialog::popupRect(QPoint(a.left() + 40, a.bottom()), &popup);
    EXPECT_EQ(a.bottom() - r.bottom(), 2);
}

} // namespace
