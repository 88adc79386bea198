// The roll-up bar (hover popup, custom buttons, locking) and the roll-up box (height, content by
// parenting, expanding and rolling up).
#include "gui/RollupBar.h"

#include "StyleTestSupport.h"
#include "WidgetTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using Qorva::GUI::RollupBar;
using Qorva::GUI::RollupBox;

namespace {

void enter(QWidget* w)
{
    QEvent event(QEvent::Enter);
    QApplication::sendEvent(w, &event);
}

void leave(QWidget* w)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

class RollupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousStyle = QApplication::style()->objectName();
        StyleTest::installLook("ModernDarkShadow", 1.0);
        window = std::make_unique<QWidget>();
        window->setGeometry(50, 50, 400, 300);
        layout = new QVBoxLayout(window.get());
    }
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::setStyle(QStyleFactory::create(previousStyle));
    }

    // A bar at the top of the window holding a 200 × 40 label.
    RollupBar* topBar()
    {
        auto* content = new QLabel("content");
        content->setMinimumSize(200, 40);
        auto* bar = new RollupBar(window.get(), 4, content);
        layout->addWidget(bar);
        layout->addStretch();
        GuiTest::showActive(window.get());
        return bar;
    }

    QString previousStyle;
    std::unique_ptr<QWidget> window;
    QVBoxLayout* layout = nullptr;
};

TEST_F(RollupTest, SideZeroHasNoIconUntilASideIsSet)
{
    RollupBar bar(window.get());
    EXPECT_TRUE(bar.rollButton()->icon().isNull());
    EXPECT_EQ(bar.rollButton()->objectName(), "rollupBtn");
    bar.setDockSide(4);
    EXPECT_FALSE(bar.rollButton()->icon().isNull());
    EXPECT_EQ(bar.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    bar.setDockSide(1);
    EXPECT_EQ(bar.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    EXPECT_TRUE(bar.property("IgnoreScale").toBool());
}

TEST_F(RollupTest, FirstEnterAfterRollingUpOpensNothingTheNextOpensThePopup)
{
    RollupBar* bar = topBar();
    QSignalSpy changed(bar, &RollupBar::expandChanged);
    bar->rollButton()->click();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FALSE(changed.at(0).at(0).toBool());
    EXPECT_FALSE(bar->widget()->isVisible());

    enter(bar);
    EXPECT_FALSE(bar->isPopupPending()) << "the mouse is still on the button just clicked";
    leave(bar);
    enter(bar);
    EXPECT_TRUE(bar->isPopupPending());
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->isPopupVisible(); }, 5000));
    // The popup opens below the bar, overlapping its last row, as wide as the bar.
    QWidget* popup = bar->popupWindow();
    EXPECT_EQ(popup->pos(), bar->mapToGlobal(QPoint(0, bar->height() - 1)));
    EXPECT_EQ(popup->width(), bar->width());
    EXPECT_EQ(bar->widget()->parentWidget(), popup);
    EXPECT_TRUE(bar->widget()->isVisible());

    // Rolling out takes the content back into the bar and hides the popup.
    bar->setExpanded(true);
    EXPECT_FALSE(bar->isPopupVisible());
    EXPECT_EQ(bar->widget()->parentWidget(), bar);
    EXPECT_TRUE(bar->widget()->isVisible());
}

TEST_F(RollupTest, LeavingTowardsThePopupKeepsItOpenLeavingBothClosesIt)
{
    RollupBar* bar = topBar();
    bar->setExpanded(false);
    bar->showPopup();
    ASSERT_TRUE(bar->isPopupVisible());
    QWidget* popup = bar->popupWindow();
    ASSERT_EQ(QApplication::activePopupWidget(), popup);

    QCursor::setPos(popup->mapToGlobal(QPoint(5, 5)));
    leave(bar);
    EXPECT_FALSE(bar->isHidePending()) << "the mouse went into the popup";
    QEvent enterPopup(QEvent::Enter);
    QApplication::sendEvent(popup, &enterPopup);

    QCursor::setPos(window->mapToGlobal(QPoint(390, 290)));
    QEvent leavePopup(QEvent::Leave);
    QApplication::sendEvent(popup, &leavePopup);
    EXPECT_TRUE(bar->isHidePending());
    enter(bar);
    EXPECT_FALSE(bar->isHidePending()) << "coming back stops the closing";
    leave(bar);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->isPopupVisible(); }, 5000));
}

TEST_F(RollupTest, AnInactiveWindowOpensNothing)
{
    RollupBar* bar = topBar();
    bar->setExpanded(false);
    QWidget other;
    other.setGeometry(500, 50, 100, 100);
    other.show();
    other.activateWindow();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    for (int i = 0; i < 3; ++i) {
        enter(bar);
        EXPECT_FALSE(bar->isPopupPending()) << i;
        leave(bar);
    }
}

TEST_F(RollupTest, ARolledOutBarIgnoresHovering)
{
    RollupBar* bar = topBar();
    enter(bar);
    enter(bar);
    EXPECT_FALSE(bar->isPopupPending());
    bar->showPopup();
    EXPECT_FALSE(bar->isPopupVisible());
}

TEST_F(RollupTest, UnlockingRollsOutAndHidesTheButton)
{
    RollupBar* bar = topBar();
    bar->setExpanded(false);
    QSignalSpy changed(bar, &RollupBar::expandChanged);
    bar->setLocked(false);
    EXPECT_TRUE(bar->isExpanded());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(changed.at(0).at(0).toBool());
    EXPECT_FALSE(bar->rollButton()->isVisible());
    bar->setLocked(true);
    EXPECT_TRUE(bar->rollButton()->isVisible());
}

TEST_F(RollupTest, TwoCustomButtonsTakeTurns)
{
    RollupBar* bar = topBar();
    auto* collapse = new QPushButton("collapse", window.get());
    auto* expand = new QPushButton("expand", window.get());
    layout->addWidget(collapse);
    layout->addWidget(expand);
    bar->setButtons(collapse, expand);
    EXPECT_FALSE(bar->rollButton()->isVisible());
    EXPECT_TRUE(collapse->isVisible());
    EXPECT_FALSE(expand->isVisible());
    EXPECT_EQ(collapse->property("qorvaShape").toString(), "None");

    collapse->click();
    EXPECT_FALSE(bar->isExpanded());
    EXPECT_TRUE(bar->rollButton()->isVisible());
    EXPECT_FALSE(collapse->isVisible());
    EXPECT_TRUE(expand->isVisible());
    // Hovering opens the popup over the bar (the shared first-enter skip may be pending from
    // another bar, so two enters).
    enter(bar);
    leave(bar);
    enter(bar);
    EXPECT_TRUE(bar->isPopupPending());
    bar->showPopup();
    EXPECT_EQ(bar->popupWindow()->pos(), bar->mapToGlobal(QPoint(0, 0)));
    bar->hidePopup();

    expand->click();
    EXPECT_TRUE(bar->isExpanded());
    EXPECT_TRUE(collapse->isVisible());
    EXPECT_FALSE(expand->isVisible());
}

TEST_F(RollupTest, ReplacingTheContentDeletesTheOldOneLater)
{
    RollupBar* bar = topBar();
    QPointer<QWidget> old = bar->widget();
    bar->setWidget(old);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old.isNull()) << "the same widget changes nothing";
    auto* replacement = new QLabel("new");
    bar->setWidget(replacement);
    EXPECT_EQ(bar->widget(), replacement);
    EXPECT_EQ(replacement->parentWidget(), bar);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

TEST_F(RollupTest, DestructionWritesItsWarning)
{
    StyleTest::MessageCatcher messages;
    delete new RollupBar(window.get(), 4);
    EXPECT_EQ(messages.count("~RollupBar() exec"), 1);
}

// ---- box ----------------------------------------------------------------------------------------

TEST_F(RollupTest, BoxRolledUpIsAsTallAsItsHeaderAndTakesANewChildAsContent)
{
    RollupBox box(window.get());
    const int header = box.header()->minimumHeight();
    EXPECT_EQ(header, 18);
    EXPECT_EQ(box.height(), header);
    EXPECT_EQ(box.minimumHeight(), header);
    EXPECT_EQ(box.maximumHeight(), header);

    auto* child = new QLabel("panel", &box);
    child->setMinimumHeight(60);
    QCoreApplication::processEvents();
    EXPECT_EQ(box.widget(), child);
    EXPECT_EQ(child->parentWidget(), box.body());
    EXPECT_EQ(box.height(), header) << "still rolled up";
    EXPECT_EQ(box.fullHeight(), 60 + 4 + 4 + header);

    // A second child replaces the first, which is deleted later.
    QPointer<QLabel> first = child;
    auto* second = new QLabel("other", &box);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(box.widget(), second);
    EXPECT_TRUE(first.isNull());
}

TEST_F(RollupTest, BoxExpandsWithoutAnimationAndRollsUpWithOne)
{
    RollupBox box(window.get());
    auto* child = new QLabel("panel", &box);
    child->setMinimumHeight(60);
    QCoreApplication::processEvents();
    QSignalSpy changed(&box, &RollupBox::expandChanged);

    box.doExpand(true, false);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toBool(), true);
    EXPECT_EQ(changed.at(0).at(1).toBool(), false);
    EXPECT_TRUE(box.isExpanded());
    EXPECT_TRUE(box.expanderButton()->isChecked());
    EXPECT_EQ(box.height(), 60 + 8 + 18);

    box.doRollup(true);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).toBool(), false);
    EXPECT_EQ(changed.at(1).at(1).toBool(), true) << "a change animates by default";
    EXPECT_TRUE(QTest::qWaitFor([&] { return box.height() == 18; }, 5000));
    EXPECT_FALSE(box.expanderButton()->isChecked());

    // No change: no animation, the height set at once.
    box.doExpand(false, true);
    EXPECT_EQ(changed.at(2).at(1).toBool(), false);
}

TEST_F(RollupTest, HeaderPressTogglesOnlyWithTheLeftButtonOnAnEnabledBox)
{
    RollupBox box(window.get());
    box.setAnimated(false);
    QSignalSpy clicked(&box, &RollupBox::expandClicked);
    GuiTest::mouse(box.header(), QEvent::MouseButtonPress, QPoint(40, 5), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_FALSE(box.isExpanded());

    GuiTest::press(box.header(), QPoint(40, 5));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_TRUE(clicked.at(0).at(0).toBool());
    EXPECT_TRUE(box.isExpanded());

    box.setEnabled(false);
    GuiTest::press(box.header(), QPoint(40, 5));
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_TRUE(box.isExpanded());
}

TEST_F(RollupTest, ExpanderAndCheckBoxReport)
{
    RollupBox box(window.get());
    box.setAnimated(false);
    box.setText("Navigator");
    EXPECT_EQ(box.property("text").toString(), "Navigator");
    QSignalSpy clicked(&box, &RollupBox::expandClicked);
    box.expanderButton()->click();
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_TRUE(box.isExpanded());

    QSignalSpy checked(&box, &RollupBox::CheckClicked);
    box.checkBox()->show();
    box.checkBox()->click();
    ASSERT_EQ(checked.count(), 1);
    EXPECT_FALSE(checked.at(0).at(0).toBool());
    EXPECT_FALSE(box.body()->isEnabled());
    box.setChecked(true);
    EXPECT_TRUE(box.body()->isEnabled());
}

} // namespace
