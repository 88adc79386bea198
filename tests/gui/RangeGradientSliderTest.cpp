#include "gui/RangeGradientSlider.h"

#include <cmath>

#include "WidgetTestSupport.h"

using namespace GuiTest;
using Qorva::GUI::RangeGradientSlider;

namespace {

// At scale 1 a handle is 9 x 8 pixels (m = 4); a slider 209 wide maps 0..1 onto span = 200
// pixels, so position p has its handle centre at x = 4 + 200 p.
constexpr int kWidth = 209;
constexpr int kHeight = 20;
constexpr int kSpan = 200;

struct RangeRig {
    QWidget window;
    RangeGradientSlider* slider = new RangeGradientSlider(&window);
    QSignalSpy values { slider, &RangeGradientSlider::valueChanged };
    QSignalSpy deferred { slider, &RangeGradientSlider::defferedValueChanged };
    QSignalSpy commits { slider, &RangeGradientSlider::valueCommit };

    RangeRig()
    {
        slider->setGeometry(0, 0, kWidth, kHeight);
        showActive(&window);
    }
    static int xOf(double pos) { return 4 + int(std::lround(kSpan * pos)); }
    void drag(int from, std::initializer_list<int> through, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        press(slider, { from, 15 }, mods);
        int last = from;
        for (int x : through) {
            moveHeld(slider, { x, 15 }, mods);
            last = x;
        }
        release(slider, { last, 15 }, mods);
    }
    QList<float> positions() const
    {
        QList<float> all;
        for (int i = 0; i < slider->count(); ++i)
            all << slider->value(i);
        return all;
    }
};

TEST(RangeGradientSlider, NewSliderHasOneHandleAndAnEmptyOneIgnoresPresses)
{
    RangeRig rig;
    EXPECT_EQ(rig.slider->count(), 1);
    EXPECT_EQ(rig.slider->value(0), 0.0f);
    EXPECT_EQ(rig.slider->value(5), 0.0f) << "an index outside the handles reads 0";
    EXPECT_EQ(rig.slider->value(-1), 0.0f);
    rig.slider->setValues({});
    EXPECT_EQ(rig.slider->count(), 0);
    rig.drag(rig.xOf(0.5), { rig.xOf(0.6) });
    EXPECT_TRUE(rig.values.isEmpty());
    EXPECT_TRUE(rig.commits.isEmpty());
}

TEST(RangeGradientSlider, PositionsAreClampedAndAnUnchangedPositionIsSilent)
{
    RangeRig rig;
    rig.slider->setValue(0, 1.7f, false);
    EXPECT_EQ(rig.slider->value(0), 1.0f);
    rig.slider->setValue(0, -0.2f, false);
    EXPECT_EQ(rig.slider->value(0), 0.0f);
    EXPECT_EQ(rig.values.count(), 2);
    rig.slider->setValue(0, 0.0000005f, false);
    EXPECT_EQ(rig.values.count(), 2);
    rig.slider->setValue(3, 0.5f, false); // ignored
    EXPECT_EQ(rig.values.count(), 2);
}

TEST(RangeGradientSlider, OrderIsKeptUnlessCrossingIsAllowed)
{
    RangeRig rig;
    rig.slider->setValues({ 0.2f, 0.5f, 0.8f });
    rig.slider->setValue(1, 0.9f, false);
    EXPECT_EQ(rig.positions(), (QList<float> { 0.2f, 0.8f, 0.8f }));
    rig.slider->setValues({ 0.2f, 0.5f, 0.8f });
    rig.slider->setCrossingAllowed(true);
    rig.slider->setValue(1, 0.9f, false);
    EXPECT_EQ(rig.positions(), (QList<float> { 0.2f, 0.9f, 0.8f }));
    rig.slider->setCrossingAllowed(false);
    EXPECT_EQ(rig.positions(), (QList<float> { 0.2f, 0.8f, 0.9f }));
}

TEST(RangeGradientSlider, JoinedPairsMoveAsOneAndCtrlSplitsThem)
{
    RangeRig rig;
    rig.slider->setPaired(true);
    rig.slider->setValues({ 0.3f, 0.3f, 0.7f, 0.7f });
    rig.slider->setValue(0, 0.5f, false);
    EXPECT_EQ(rig.positions(), (QList<float> { 0.5f, 0.5f, 0.7f, 0.7f })) << "the joined partner follows";

    rig.slider->setValues({ 0.3f, 0.3f, 0.7f, 0.7f });
    rig.slider->setValue(0, 0.2f, true);
    EXPECT_EQ(rig.positions(), (QList<float> { 0.2f, 0.3f, 0.7f, 0.7f })) << "Ctrl leaves the partner";
    rig.slider->setValue(1, 0.1f, false);
    EXPECT_EQ(rig.positions(), (QList<float> { 0.1f, 0.1f, 0.7f, 0.7f })) << "a half pushes its partner";
    rig.slider->setValue(2, 0.05f, false);
    EXPECT_FLOAT_EQ(rig.slider->value(2), 0.1f) << "a pair stops at the previous pair's right half";
}

TEST(RangeGradientSlider, CtrlDragOfAJoinedLeftHalfToTheRightContinuesWithTheRightHalf)
{
    RangeRig rig;
    rig.slider->setPaired(true);
    rig.slider->setValues({ 0.3f, 0.3f, 0.7f, 0.7f });
    // Press left of the pair's centre (60 px into the span): the left half, grabbed 3 px left of it.
    rig.drag(61, { 71, 91 }, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(rig.slider->value(0), 0.35f) << "the left half keeps its first step";
    EXPECT_FLOAT_EQ(rig.slider->value(1), 0.45f) << "the right half follows the mouse";
    EXPECT_EQ(rig.commits.count(), 1);
}

TEST(RangeGradientSlider, PressOnAStackAtAnEndTakesTheHandleThatCanLeaveIt)
{
    RangeRig rig;
    rig.slider->setPaired(true);
    // All four at 0 with handle 1 in front.
    rig.slider->setValues({ 0.0f, 0.2f, 0.5f, 0.5f });
    rig.drag(rig.xOf(0.2) + 2, { rig.xOf(0.0) - 10 });
    rig.slider->setValue(2, 0.0f, false);
    ASSERT_EQ(rig.positions(), (QList<float> { 0.0f, 0.0f, 0.0f, 0.0f }));
    ASSERT_EQ(rig.slider->stackingOrder().front(), 1);
    press(rig.slider, { rig.xOf(0.0), 15 });
    EXPECT_EQ(rig.slider->stackingOrder().front(), 2);
    release(rig.slider, { rig.xOf(0.0), 15 });

    // All four at 1 with handle 2 in front.
    rig.slider->setValues({ 0.5f, 0.5f, 0.8f, 1.0f });
    rig.drag(rig.xOf(0.8) - 2, { rig.xOf(1.0) + 10 });
    rig.slider->setValue(1, 1.0f, false);
    ASSERT_EQ(rig.positions(), (QList<float> { 1.0f, 1.0f, 1.0f, 1.0f }));
    ASSERT_EQ(rig.slider->stackingOrder().front(), 2);
    press(rig.slider, { rig.xOf(1.0), 15 });
    EXPECT_EQ(rig.slider->stackingOrder().front(), 1);
    release(rig.slider, { rig.xOf(1.0), 15 });
}

TEST(RangeGradientSlider, DragReportsAfterRestingAndCommitsOnceWhenSomethingMoved)
{
    RangeRig rig;
    rig.slider->setValues({ 0.5f });
    press(rig.slider, { rig.xOf(0.5), 15 });
    moveHeld(rig.slider, { rig.xOf(0.6), 15 });
    EXPECT_TRUE(rig.values.isEmpty()) << "moves during a drag wait for a rest";
    ASSERT_TRUE(waitFor(rig.deferred));
    ASSERT_EQ(rig.values.count(), 1);
    EXPECT_FLOAT_EQ(rig.values.at(0).at(1).toFloat(), 0.6f);
    release(rig.slider, { rig.xOf(0.6), 15 });
    EXPECT_EQ(rig.values.count(), 1) << "the rested position is not reported again";
    EXPECT_EQ(rig.commits.count(), 1);

    rig.drag(rig.xOf(0.6), { rig.xOf(0.7), rig.xOf(0.6) });
    EXPECT_EQ(rig.commits.count(), 1) << "a drag back to its start commits nothing";
    EXPECT_EQ(rig.deferred.count(), 1) << "nor reports a position already reported";

    rig.drag(rig.xOf(0.6), { rig.xOf(0.8) });
    EXPECT_EQ(rig.commits.count(), 2);
    ASSERT_EQ(rig.deferred.count(), 2) << "the release reports the position the drag left unreported";
    EXPECT_FLOAT_EQ(rig.values.last().at(1).toFloat(), 0.8f);
}

TEST(RangeGradientSlider, DragThatMovedOnlyThePartnerCommits)
{
    RangeRig rig;
    rig.slider->setPaired(true);
    rig.slider->setValues({ 0.2f, 0.3f, 0.7f, 0.7f });
    // The right half (60 px into the span) pushes its partner to 0.1, then goes back to 0.3
    // with Ctrl, leaving the partner behind.
    rig.drag(66, { 26, 66 }, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(rig.slider->value(1), 0.3f);
    EXPECT_FLOAT_EQ(rig.slider->value(0), 0.1f);
    EXPECT_EQ(rig.commits.count(), 1);
}

TEST(RangeGradientSlider, BlockedSignalsMoveTheHandleWithoutAStaleReport)
{
    RangeRig rig;
    rig.slider->blockSignals(true);
    rig.slider->setValue(0, 0.4f, false);
    rig.slider->blockSignals(false);
    EXPECT_FLOAT_EQ(rig.slider->value(0), 0.4f);
    EXPECT_TRUE(rig.values.isEmpty());
    press(rig.slider, { rig.xOf(0.4), 15 });
    moveHeld(rig.slider, { rig.xOf(0.4), 15 });
    release(rig.slider, { rig.xOf(0.4), 15 });
    EXPECT_TRUE(rig.deferred.isEmpty());
}

QImage grabbed(RangeGradientSlider* slider)
{
    return slider->grab().toImage();
}

TEST(RangeGradientSlider, JoinedPairShowsOneMarkedHandleAndASplitPairTwoHalves)
{
    RangeRig rig;
    rig.slider->setPaired(true);
    rig.slider->setValues({ 0.5f, 0.5f });
    for (int i = 0; i < 2; ++i)
        rig.slider->setHandleColor(i, Qt::red, Qt::blue);
    const int top = kHeight - 8;
    const int left = kSpan / 2; // picture's left edge at 0.5
    QImage image = grabbed(rig.slider);
    EXPECT_EQ(image.pixelColor(left + 2, top + 6), QColor(Qt::red)) << "left half filled";
    EXPECT_EQ(image.pixelColor(left + 6, top + 6), QColor(Qt::red)) << "right half filled";
    EXPECT_EQ(image.pixelColor(left + 4, top + 6), QColor(Qt::blue)) << "the joined mark";
    EXPECT_EQ(image.pixelColor(left + 4, top + 2), QColor(Qt::red)) << "the mark is short";

    rig.slider->setValue(1, 0.75f, true);
    image = grabbed(rig.slider);
    EXPECT_NE(image.pixelColor(left + 6, top + 6), QColor(Qt::red)) << "the left half alone";
    EXPECT_EQ(image.pixelColor(left + 2, top + 6), QColor(Qt::red));
    const int rightLeft = int(std::lround(kSpan * 0.75));
    EXPECT_EQ(image.pixelColor(rightLeft + 6, top + 6), QColor(Qt::red)) << "the right half alone";
    EXPECT_NE(image.pixelColor(rightLeft + 2, top + 6), QColor(Qt::red));
}

TEST(RangeGradientSlider, TooSmallSliderDrawsNoBarAndIgnoresPresses)
{
    RangeRig rig;
    rig.slider->setGradientColors(Qt::red, Qt::red);
    const QImage wide = grabbed(rig.slider);
    EXPECT_EQ(wide.pixelColor(100, 5), QColor(Qt::red)) << "the bar shows the gradient";

    rig.slider->resize(8, kHeight); // narrower than 2 m + 1
    const QImage narrow = grabbed(rig.slider);
    for (int y = 0; y < narrow.height(); ++y)
        for (int x = 0; x < narrow.width(); ++x)
            ASSERT_NE(narrow.pixelColor(x, y), QColor(Qt::red));
    rig.drag(4, { 6 });
    EXPECT_TRUE(rig.values.isEmpty());
}

} // namespace
