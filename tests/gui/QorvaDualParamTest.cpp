#include "gui/QorvaDualParam.h"
#include "gui/StyleOptions.h"

#include <QSpinBox>

#include "RecordingStyle.h"
#include "WidgetTestSupport.h"

using namespace GuiTest;

namespace {

struct DualRig {
    QWidget window;
    QorvaDualParam* row = new QorvaDualParam(&window);
    QorvaDualSlider* slider = row->slider();
    QSignalSpy changed { row, &QorvaDualParam::valueChanged };
    QSignalSpy live { row, &QorvaDualParam::sliderChanged };
    QSignalSpy finished { slider, &QorvaDualSlider::editingFinished };

    explicit DualRig(int distance = 5)
    {
        row->setGeometry(0, 0, 275, 60);
        row->setRange(0, 100, 0, 0);
        row->setMinimumDistance(distance);
        showActive(&window);
    }
    // Hovers x, presses there, drags through the points and releases at the last.
    void drag(int from, std::initializer_list<int> through)
    {
        moveFree(slider, { from, 2 });
        press(slider, { from, 2 });
        int last = from;
        for (int x : through) {
            moveHeld(slider, { x, 2 });
            last = x;
        }
        release(slider, { last, 2 });
    }
};

TEST(QorvaDualParam, TypedMinimumStopsTheDistanceBelowTheMaximum)
{
    DualRig rig;
    rig.row->setValues(0, 40);
    QSpinBox* box = rig.row->minValueBox();
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClicks(box, "60");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->value(), 35);
    EXPECT_EQ(rig.slider->leftUserValue(), 35);
    ASSERT_FALSE(rig.changed.isEmpty()) << "the end of the edit reports at once";
    EXPECT_EQ(rig.changed.last().at(0).toInt(), 35);
    EXPECT_EQ(rig.changed.last().at(1).toInt(), 40);
}

TEST(QorvaDualParam, ChangesWithinTheDelayGiveOneReportOfTheLastPair)
{
    DualRig rig;
    rig.row->setValues(0, 60);
    for (int v : { 10, 20, 30 })
        rig.slider->setLeftUserValue(v);
    EXPECT_GE(rig.live.count(), 3) << "every change shows at once";
    EXPECT_TRUE(rig.changed.isEmpty());
    ASSERT_TRUE(waitFor(rig.changed));
    EXPECT_FALSE(rig.changed.wait(400));
    ASSERT_EQ(rig.changed.count(), 1);
    EXPECT_EQ(rig.changed.at(0).at(0).toInt(), 30);
    EXPECT_EQ(rig.changed.at(0).at(1).toInt(), 60);
    EXPECT_EQ(rig.row->minValueBox()->value(), 30);
}

TEST(QorvaDualParam, SetValuesShowsThePairWithoutALaterReport)
{
    DualRig rig;
    rig.row->setValues(20, 70);
    EXPECT_EQ(rig.live.count(), 1);
    EXPECT_EQ(rig.row->maxValueBox()->value(), 70);
    rig.row->setValues(20, 70);
    EXPECT_EQ(rig.live.count(), 1) << "the current pair changes nothing";
    EXPECT_FALSE(rig.changed.wait(400));
}

TEST(QorvaDualParam, RangeWithoutRealBoundsUsesTheUserRange)
{
    DualRig rig(0);
    rig.row->setValues(25, 75);
    EXPECT_DOUBLE_EQ(rig.slider->leftRealValue(), 25.0);
    EXPECT_DOUBLE_EQ(rig.slider->realValue(100), 100.0);
    EXPECT_EQ(rig.slider->userValue(50.0), 50);
}

TEST(QorvaDualSlider, BandDragKeepsItsWidthAtTheEndAndReportsTheEditOnce)
{
    DualRig rig;
    rig.row->setValues(20, 50);
    const int middle = (rig.slider->leftHandleX() + rig.slider->rightHandleX()) / 2;
    rig.drag(middle, { middle + 30, middle + 80, rig.slider->width() + 50 });
    EXPECT_EQ(rig.slider->rightUserValue(), 100);
    EXPECT_EQ(rig.slider->leftUserValue(), 70);
    EXPECT_EQ(rig.finished.count(), 1);
    ASSERT_FALSE(rig.changed.isEmpty());
    EXPECT_EQ(rig.changed.last().at(0).toInt(), 70);

    rig.finished.clear();
    const int back = (rig.slider->leftHandleX() + rig.slider->rightHandleX()) / 2;
    rig.drag(back, { back - 40, back });
    EXPECT_TRUE(rig.finished.isEmpty()) << "a band drag back to its start finishes nothing";
}

TEST(QorvaDualSlider, HandleDragSnapsToWholeUserValues)
{
    DualRig rig(0);
    rig.row->setRange(0, 100, 0.0, 1.0);
    rig.row->setValues(10, 90);
    const int left = rig.slider->leftHandleX();
    rig.drag(left, { left + 7, left + 23 });
    const int u = rig.slider->leftUserValue();
    EXPECT_GT(u, 10);
    EXPECT_EQ(rig.slider->leftRealValue(), rig.slider->realValue(u));
    EXPECT_EQ(rig.row->minValueBox()->value(), u);
}

TEST(QorvaDualSlider, CloseHandlesAreToldApartAtTheirMidpoint)
{
    DualRig rig(0);
    rig.row->setValues(50, 50);
    const int left = rig.slider->leftHandleX(), right = rig.slider->rightHandleX();
    ASSERT_LE(right - left, rig.slider->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, rig.slider));
    const int mid = (left + right) / 2;
    rig.drag(mid - 1, { mid - 40 });
    EXPECT_LT(rig.slider->leftUserValue(), 50);
    EXPECT_EQ(rig.slider->rightUserValue(), 50);
    rig.row->setValues(50, 50);
    rig.drag(mid + 1, { mid + 40 });
    EXPECT_EQ(rig.slider->leftUserValue(), 50);
    EXPECT_GT(rig.slider->rightUserValue(), 50);
}

TEST(QorvaDualSlider, DegenerateRangesAndNarrowSlidersDoNotDivideByZero)
{
    QWidget window;
    auto* slider = new QorvaDualSlider(&window);
    slider->setRealRange(5.0, 5.0);
    slider->resize(100, slider->height());
    const int handle = slider->minimumSizeHint().width() / 3; // gap + two handles, the gap one handle wide
    EXPECT_EQ(slider->leftHandleX(), handle / 2) << "equal real bounds put both handles at their start";
    EXPECT_EQ(slider->rightHandleX(), handle / 2 + handle);
    EXPECT_EQ(slider->userValue(5.0), 0);

    auto* narrow = new QorvaDualSlider(&window);
    narrow->resize(4, narrow->height());
    showActive(&window);
    moveFree(narrow, { 1, 2 });
    press(narrow, { 1, 2 });
    moveHeld(narrow, { 3, 2 });
    release(narrow, { 3, 2 });
    EXPECT_GE(narrow->leftRealValue(), 0.0);
    EXPECT_LE(narrow->rightRealValue(), 100.0);
}

TEST(QorvaDualSlider, HandsTheStyleTheHandlePositionsAndStates)
{
    DualRig rig;
    RecordingStyle style;
    rig.slider->setStyle(&style);
    StyleOptionDualSlider seen;
    int control = -1;
    style.onCustom = [&](int c, const QStyleOption* o) {
        control = c;
        if (auto* dual = qstyleoption_cast<const StyleOptionDualSlider*>(o))
            seen = *dual;
    };
    rig.row->setValues(20, 60);
    rig.row->setSliderColors({ Qt::black, Qt::white });
    moveFree(rig.slider, { rig.slider->rightHandleX(), 2 });
    rig.slider->grab();
    EXPECT_EQ(control, QStyle::CC_CustomBase + 10);
    EXPECT_EQ(seen.leftPos, rig.slider->leftHandleX());
    EXPECT_EQ(seen.rightPos, rig.slider->rightHandleX());
    EXPECT_EQ(seen.leftHandleShift + seen.rightHandleShift, seen.handleWidth);
    EXPECT_TRUE(seen.hovered);
    EXPECT_TRUE(seen.rightHovered);
    EXPECT_FALSE(seen.leftHovered);
    EXPECT_FALSE(seen.pressed);
    EXPECT_EQ(seen.middleBrush.style(), Qt::LinearGradientPattern);
    EXPECT_EQ(seen.grooveBrush.gradient()->stops().last().second, QColor(Qt::white).darker(150));
    rig.slider->setStyle(nullptr);
}

} // namespace
