// The kit's tab bar: blinking that follows moved tabs, the style's active-tab colour, movie
// icons, and the tab widget's drag setting.
#include "gui/IntAnimation.h"
#include "gui/TabBar.h"

#include "StyleTestSupport.h"
#include "WidgetTestSupport.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStyleFactory>

#include <gtest/gtest.h>

using Qorva::GUI::TabBar;

namespace {

class TabBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* text : { "One", "Two", "Three" })
            bar.addTab(text);
        bar.show();
    }
    TabBar bar;
};

struct MoveCase
{
    const char* why;
    int blinking, from, to, want;
};

class BlinkFollowsMoves : public TabBarTest, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(BlinkFollowsMoves, AsTheTabsMove)
{
    const MoveCase& c = GetParam();
    bar.startBlink(c.blinking, Qt::red);
    bar.moveTab(c.from, c.to);
    EXPECT_EQ(bar.blinkIndex(), c.want) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Moves, BlinkFollowsMoves,
                         ::testing::Values(MoveCase { "the blinking tab moves from 2 to 0", 2, 2, 0, 0 },
                                           MoveCase { "a tab moves from 0 onto the blinking 2", 2, 0, 2, 0 },
                                           MoveCase { "another pair moves", 2, 0, 1, 2 },
                                           MoveCase { "the blinking tab moves to its right", 0, 0, 1, 1 }));

TEST_F(TabBarTest, BlinkColourPaintsOnlyWhileItsTabIsCurrent)
{
    bar.setCurrentIndex(1);
    bar.startBlink(1, Qt::red, 2, 100);
    Qorva::GUI::BlinkColor* blink = bar.blinkAnimation();
    ASSERT_NE(blink, nullptr);
    blink->animation().setCurrentTime(50);
    EXPECT_EQ(bar.property("ActiveTabColor").value<QColor>(), QColor(Qt::red));

    bar.setCurrentIndex(0);
    blink->animation().setCurrentTime(60);
    EXPECT_FALSE(bar.property("ActiveTabColor").isValid()) << "another tab is current";

    bar.setCurrentIndex(1);
    blink->animation().setCurrentTime(70);
    EXPECT_TRUE(bar.property("ActiveTabColor").isValid());
    blink->stop();
    EXPECT_FALSE(bar.property("ActiveTabColor").isValid()) << "the end of the blink clears it";
    EXPECT_EQ(bar.blinkIndex(), -1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bar.blinkAnimation(), nullptr);
}

TEST_F(TabBarTest, HiddenBarIgnoresBlinkColours)
{
    bar.setCurrentIndex(2);
    bar.startBlink(2, Qt::red, 2, 100);
    const QVariant shown = bar.property("ActiveTabColor");
    bar.hide();
    bar.blinkAnimation()->animation().setCurrentTime(50);
    EXPECT_EQ(bar.property("ActiveTabColor"), shown) << "no colour taken while hidden";
}

TEST_F(TabBarTest, RemovingTheBlinkingTabEndsItsBlink)
{
    bar.startBlink(1, Qt::red);
    bar.removeTab(0);
    EXPECT_EQ(bar.blinkIndex(), 0);
    bar.removeTab(0);
    EXPECT_EQ(bar.blinkIndex(), -1);
}

// A one-frame picture: QMovie reports its frame like any other.
QByteArray pngFrame()
{
    QImage frame(8, 8, QImage::Format_ARGB32);
    frame.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    frame.save(&buffer, "PNG");
    return bytes;
}

TEST_F(TabBarTest, MovieFramesBecomeTheIconsOfItsTabsAndFollowMoves)
{
    QByteArray bytes = pngFrame();
    QBuffer device(&bytes);
    Qorva::GUI::Movie movie(&device, "png");
    bar.setTabMovie(2, &movie);
    bar.moveTab(2, 0);
    EXPECT_EQ(bar.tabMovie(0), &movie);
    EXPECT_EQ(bar.tabMovie(2), nullptr);
    ASSERT_TRUE(movie.jumpToFrame(0));
    EXPECT_FALSE(bar.tabIcon(0).isNull());
    EXPECT_TRUE(bar.tabIcon(1).isNull());
    EXPECT_TRUE(bar.tabIcon(2).isNull());
}

TEST_F(TabBarTest, AMovieFrameWithoutAPictureChangesNoIcon)
{
    QByteArray nothing;
    QBuffer device(&nothing);
    Qorva::GUI::Movie movie(&device, "png");
    bar.setTabMovie(1, &movie);
    emit movie.frameChanged(0);
    EXPECT_TRUE(movie.currentPixmap().isNull());
    EXPECT_TRUE(bar.tabIcon(1).isNull());
}

TEST_F(TabBarTest, ContextMenuAndCloseRequestsAreReported)
{
    QSignalSpy menu(&bar, &TabBar::contextMenuClicked);
    QSignalSpy closed(&bar, &TabBar::tabCloseClicked);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5));
    QApplication::sendEvent(&bar, &event);
    ASSERT_EQ(menu.count(), 1);
    EXPECT_EQ(menu.at(0).at(0).toPoint(), QPoint(5, 5));

    auto* close = new QLabel("x");
    bar.setTabButton(1, QTabBar::RightSide, close);
    QMetaObject::invokeMethod(&bar, "tabCloseRequested", Q_ARG(int, 1));
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).toInt(), 1);
}

TEST_F(TabBarTest, TabSizeHoldsTheTextInTheLooksFont)
{
    const QString previous = QApplication::style()->objectName();
    StyleTest::installLook("ModernDarkShadow", 1.0);
    QFont bold = bar.font();
    bold.setWeight(75);
    const int text = QFontMetrics(bold).horizontalAdvance("Noise reduction");
    bar.setExpanding(false);
    const int narrow = bar.tabRect(0).width();
    bar.setTabText(0, "Noise reduction");
    EXPECT_GE(bar.tabRect(0).width(), text + 2 * 4) << "bold text between the two parts";
    EXPECT_GT(bar.tabRect(0).width(), narrow);
    QApplication::setStyle(QStyleFactory::create(previous));
}

TEST_F(TabBarTest, ClosableTabsReportTheirCloseButton)
{
    bar.setTabsClosable(true);
    QSignalSpy closed(&bar, &TabBar::tabCloseClicked);
    QWidget* button = bar.tabButton(2, QTabBar::RightSide);
    if (!button)
        button = bar.tabButton(2, QTabBar::LeftSide);
    auto* close = qobject_cast<QAbstractButton*>(button);
    ASSERT_NE(close, nullptr);
    close->click();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).toInt(), 2);
}

TEST(TabWidgetTest, DragSettingIsTheBarsMovableFlag)
{
    Qorva::GUI::TabWidget tabs;
    tabs.addTab(new QWidget, "A");
    EXPECT_FALSE(tabs.dragableTabs());
    tabs.setDragableTabs(true);
    EXPECT_TRUE(tabs.bar()->isMovable());
    EXPECT_TRUE(tabs.dragableTabs());
    tabs.bar()->setMovable(false);
    EXPECT_FALSE(tabs.property("dragableTabs").toBool());
}

} // namespace
