// The scrolled horizontal layout: steps of 24 px and the rest, button states, and the masks of
// widgets cut by the visible area.
#include "gui/ScrolledHBoxLayout.h"

#include "WidgetTestSupport.h"

#include <QAbstractButton>
#include <QLabel>

#include <gtest/gtest.h>

#include <vector>

using Qorva::GUI::ScrolledHBoxLayout;

namespace {

class ScrolledLayout : public ::testing::Test
{
protected:
    // Three widgets 30 px wider together than the visible area, scrolled fully left.
    void SetUp() override
    {
        host.resize(240, 30);
        layout = new ScrolledHBoxLayout(&host);
        host.show();
        layout->activate();
        const int visible = layout->visibleRect().width();
        ASSERT_GT(visible, 100);
        const int widths[3] = { 50, 50, visible + 30 - 100 };
        for (int w : widths) {
            auto* label = new QLabel("item", &host);
            label->setFixedWidth(w);
            layout->addWidget(label);
            items.push_back(label);
        }
        QCoreApplication::processEvents(); // the new children show
        layout->activate();
    }
    QAbstractButton* left() const { return static_cast<QAbstractButton*>(layout->scrollLeftButton()); }
    QAbstractButton* right() const { return static_cast<QAbstractButton*>(layout->scrollRightButton()); }

    QWidget host;
    ScrolledHBoxLayout* layout = nullptr;
    std::vector<QLabel*> items;
};

TEST_F(ScrolledLayout, ThirtyHiddenOnTheRightAtFirst)
{
    EXPECT_EQ(layout->hiddenOnLeft(), 0);
    EXPECT_EQ(layout->hiddenOnRight(), 30);
    EXPECT_FALSE(left()->isEnabled());
    EXPECT_TRUE(right()->isEnabled());
    EXPECT_EQ(items[0]->x(), layout->visibleRect().left());
    EXPECT_TRUE(items[0]->mask().isEmpty()) << "wholly inside: no mask";
    EXPECT_EQ(items[2]->mask().boundingRect().width(), items[2]->width() - 30) << "cut by the right edge";
}

TEST_F(ScrolledLayout, TwoClicksMoveBy24ThenTheRest)
{
    const int start = items[0]->x();
    right()->click();
    right()->click();
    ASSERT_EQ(layout->hiddenOnLeft(), 30);
    ASSERT_EQ(layout->hiddenOnRight(), 0);
    EXPECT_EQ(items[0]->x(), start - 30);
    EXPECT_FALSE(right()->isEnabled());

    // With 30 px hidden on the left: +24, then +6.
    left()->click();
    EXPECT_EQ(items[0]->x(), start - 6);
    EXPECT_TRUE(left()->isEnabled());
    left()->click();
    EXPECT_EQ(items[0]->x(), start);
    EXPECT_EQ(items[1]->x(), start + 50);
    EXPECT_FALSE(left()->isEnabled());
    EXPECT_TRUE(right()->isEnabled());
    EXPECT_EQ(layout->hiddenOnLeft(), 0);
    EXPECT_EQ(layout->hiddenOnRight(), 30);
}

TEST_F(ScrolledLayout, MasksFollowTheVisibleArea)
{
    right()->click();
    right()->click();
    const QRect area = layout->visibleRect();
    // The first widget lost 30 of its 50 px on the left.
    const QRect firstMask = items[0]->mask().boundingRect();
    EXPECT_EQ(firstMask.left(), 30);
    EXPECT_EQ(firstMask.width(), 20);
    EXPECT_EQ(firstMask.top(), area.top());
    EXPECT_EQ(firstMask.bottom(), area.bottom());
    EXPECT_TRUE(items[1]->mask().isEmpty());
    EXPECT_TRUE(items[2]->mask().isEmpty());
    // A relayout keeps the scroll position.
    host.resize(241, 30);
    layout->activate();
    EXPECT_EQ(layout->hiddenOnLeft() + layout->hiddenOnRight(), 29);
}

TEST(ScrolledLayoutOutside, AWidgetWhollyOutsideShowsNothing)
{
    QWidget host;
    host.resize(120, 30);
    auto* layout = new ScrolledHBoxLayout(&host);
    host.show();
    layout->activate();
    const int visible = layout->visibleRect().width();
    auto* first = new QLabel("a", &host);
    first->setFixedWidth(visible);
    auto* second = new QLabel("b", &host);
    second->setFixedWidth(40);
    layout->addWidget(first);
    layout->addWidget(second);
    QCoreApplication::processEvents();
    layout->activate();
    EXPECT_EQ(layout->hiddenOnRight(), 40);
    EXPECT_FALSE(second->mask().isEmpty());
    EXPECT_FALSE(second->mask().intersects(second->rect())) << "nothing of it shows";
}

} // namespace
