#include "gui/GeneralSlider.h"
#include "gui/Param.h"
#include "gui/QorvaSpinBox.h"

#include <QLabel>
#include <QLineEdit>

#include <limits>

#include "WidgetTestSupport.h"

using namespace GuiTest;
using namespace Qorva::GUI;

namespace {

TEST(Param, NonLinearScaleGivesTheFirstHalfToTheValuesBelowTheMiddle)
{
    Param row;
    row.setRangeNonLinear(0, 3000, 50);
    EXPECT_EQ(row.slider()->maximum(), 100);
    const auto& scale = row.drawingScale();
    struct Case { int position, value; };
    for (const Case c : { Case { 0, 0 }, Case { 44, 44 }, Case { 88, 88 }, Case { 89, 91 }, Case { 90, 127 },
                          Case { 95, 644 }, Case { 99, 2219 }, Case { 100, 3000 } })
        EXPECT_EQ(scale.sliderToValue(c.position), c.value) << "position " << c.position;
    for (const Case c : { Case { 89, 100 }, Case { 96, 1000 }, Case { 99, 2000 }, Case { 100, 2999 },
                          Case { 0, -20 }, Case { 100, 5000 } })
        EXPECT_EQ(scale.valueToSlider(c.value), c.position) << "value " << c.value;
}

TEST(Param, ExponentMakesTheSliderMidpointTheMiddleValue)
{
    struct Case { double middle, exponent; };
    for (const Case c : { Case { 40, 0.7565 }, Case { 25, 0.5 }, Case { 20, 0.4 }, Case { 10, 0.2 }, Case { 50, 1.0 },
                          Case { 80, 1.0 }, Case { 0, 1.0 } })
        EXPECT_NEAR(nonLinearExponent(0, 100, c.middle), c.exponent, 5e-5) << c.middle;
    EXPECT_NEAR(nonLinearExponent(0, 3000, 50), 1.0 / 30, 1e-12);
    EXPECT_EQ(nonLinearExponent(5, 5, 5), 1.0) << "an empty range stays linear";
}

TEST(Param, LinearRangesSizeTheSlider)
{
    Param row;
    EXPECT_EQ(row.drawingScale().sliderToValue(37), 37) << "before any range the scale is the identity";
    EXPECT_EQ(row.drawingScale().valueToSlider(-4), -4);
    row.setRange(-100, 100);
    EXPECT_EQ(row.slider()->maximum(), 200);
    row.setValue(-100);
    EXPECT_EQ(row.slider()->value(), 0);

    ParamDbl dbl;
    dbl.setDecimals(2);
    dbl.setRange(-200, 200);
    EXPECT_EQ(dbl.slider()->maximum(), 40000);
}

TEST(Param, DegenerateRangesGiveTheMinimumAndPositionZero)
{
    Param flat;
    flat.setRange(5, 5);
    EXPECT_EQ(flat.drawingScale().sliderToValue(0), 5);
    EXPECT_EQ(flat.drawingScale().valueToSlider(5), 0);
    Param middleAtMinimum;
    middleAtMinimum.setRangeNonLinear(0, 100, 0);
    EXPECT_EQ(middleAtMinimum.slider()->maximum(), 0);
    EXPECT_EQ(middleAtMinimum.drawingScale().sliderToValue(0), 0);
    EXPECT_EQ(middleAtMinimum.drawingScale().valueToSlider(70), 0);
    middleAtMinimum.setValue(70);
    EXPECT_EQ(middleAtMinimum.value(), 70);

    ParamDbl flatDbl;
    flatDbl.setRange(2.5, 2.5);
    EXPECT_EQ(flatDbl.drawingScale().sliderToValue(0), 2.5);
    EXPECT_EQ(flatDbl.drawingScale().valueToSlider(2.5), 0);
}

TEST(ParamDbl, SixteenDecimalsKeepTheSliderWithinInt)
{
    ParamDbl row;
    row.setDecimals(20);
    EXPECT_EQ(row.spinBox()->decimals(), 16);
    row.setRange(0, 1000);
    EXPECT_GT(row.slider()->maximum(), 0);
    EXPECT_GT(row.drawingScale().positions, 0) << "the position count did not overflow";
    EXPECT_EQ(row.drawingScale().valueToSlider(0), 0);
    EXPECT_EQ(row.drawingScale().valueToSlider(1000), row.slider()->maximum());

    row.setDecimals(-1);
    EXPECT_EQ(row.spinBox()->decimals(), 0);
    EXPECT_EQ(row.spinBox()->singleStep(), 1.0);
}

TEST(ParamDbl, GammaRowPutsOneAtTheMiddleOfAnInvertedSlider)
{
    ParamDbl row;
    row.setDecimals(2);
    row.setRangeNonLinear(0.01, 9.99, 1);
    EXPECT_EQ(row.slider()->minimum(), 0);
    EXPECT_EQ(row.slider()->maximum(), 198);
    EXPECT_TRUE(row.slider()->invertedAppearance());
    EXPECT_NEAR(row.drawingScale().sliderToValue(99), 1.0, 1e-9);
    row.setValue(1.0);
    EXPECT_EQ(row.slider()->value(), 99);
    EXPECT_EQ(row.spinBox()->spinBox()->text(), "1.00");
}

struct ParamRig {
    QWidget window;
    Param* row = new Param(&window);
    QSignalSpy changed { row, &Param::valueChanged };
    QSignalSpy finalized { row, &Param::finalizedValue };
    ParamRig()
    {
        row->setGeometry(0, 0, 250, 48);
        row->setRangeNonLinear(0, 3000, 50);
        showActive(&window);
    }
    QPoint at(int position) const
    {
        // A point whose slider value is the position (the row's slider maps x straight to values).
        GeneralSlider* s = row->slider();
        for (int x = 0; x < s->width(); ++x)
            if (s->valueAtPoint({ x, 5 }) == position)
                return { x, 5 };
        return {};
    }
};

TEST(Param, SliderSnapsToThePositionOfTheChosenValue)
{
    ParamRig rig;
    rig.row->slider()->setValue(89);
    EXPECT_EQ(rig.row->value(), 91);
    EXPECT_EQ(rig.row->slider()->value(), rig.row->drawingScale().valueToSlider(91));
    ASSERT_EQ(rig.changed.count(), 1);
    EXPECT_EQ(rig.changed.at(0).at(0).toInt(), 91);
}

TEST(Param, HeldSliderReportsOnceAfterItRestsAndItsReleaseFinalizes)
{
    ParamRig rig;
    GeneralSlider* slider = rig.row->slider();
    press(slider, rig.at(20));
    moveHeld(slider, rig.at(30));
    moveHeld(slider, rig.at(40));
    EXPECT_TRUE(rig.changed.isEmpty()) << "nothing while the slider moves";
    ASSERT_TRUE(waitFor(rig.changed));
    ASSERT_EQ(rig.changed.count(), 1);
    EXPECT_EQ(rig.changed.at(0).at(0).toInt(), 40);
    EXPECT_FALSE(rig.changed.wait(400)) << "resting longer reports nothing new";
    EXPECT_TRUE(rig.finalized.isEmpty());

    release(slider, rig.at(40));
    ASSERT_TRUE(waitFor(rig.finalized));
    EXPECT_EQ(rig.finalized.at(0).at(0).toInt(), 40);
    EXPECT_EQ(rig.changed.count(), 1) << "the release reports no unchanged value";
}

TEST(Param, ReleaseAfterAFurtherMoveReportsTheNewValueAndFinalizes)
{
    ParamRig rig;
    GeneralSlider* slider = rig.row->slider();
    press(slider, rig.at(10));
    moveHeld(slider, rig.at(12));
    release(slider, rig.at(15));
    ASSERT_TRUE(waitFor(rig.finalized));
    ASSERT_EQ(rig.changed.count(), 1);
    EXPECT_EQ(rig.changed.at(0).at(0).toInt(), 15);
    EXPECT_EQ(rig.finalized.at(0).at(0).toInt(), 15);
}

TEST(Param, WheelStepReportsTheNewValueThenFinalizesIt)
{
    ParamRig rig;
    QStringList order;
    QObject::connect(rig.row, &Param::valueChanged, [&](int v) { order << QString("v%1").arg(v); });
    QObject::connect(rig.row, &Param::finalizedValue, [&](int v) { order << QString("f%1").arg(v); });
    wheel(rig.row->slider(), 1);
    ASSERT_TRUE(waitFor(rig.finalized));
    const int v = rig.row->value();
    EXPECT_GT(v, 0);
    EXPECT_EQ(order, (QStringList { QString("v%1").arg(v), QString("f%1").arg(v) }));
}

TEST(Param, SpinBoxEditsMoveTheSliderAndAFinishedEditWhileHeldIsIgnored)
{
    ParamRig rig;
    rig.row->setRange(0, 100);
    rig.row->setValue(10);
    rig.changed.clear();
    QSpinBox* box = rig.row->spinBox()->spinBox();
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClicks(box, "10"); // same value and slider position
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(rig.changed.isEmpty());

    box->selectAll();
    QTest::keyClicks(box, "42");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(rig.changed.count(), 1);
    EXPECT_EQ(rig.changed.at(0).at(0).toInt(), 42);
    ASSERT_EQ(rig.finalized.count(), 1);
    EXPECT_EQ(rig.row->slider()->value(), 42);

    press(rig.row->slider(), rig.at(60));
    box->selectAll();
    QTest::keyClicks(box, "7");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(rig.finalized.count(), 1) << "a finished edit while the slider is held emits nothing";
    release(rig.row->slider(), rig.at(60));
}

TEST(Param, EditThatKeepsTheSliderPositionReportsWhenFinished)
{
    ParamRig rig;
    rig.row->setValue(2000);
    rig.changed.clear();
    ASSERT_EQ(rig.row->drawingScale().valueToSlider(2005), rig.row->slider()->value());
    QSpinBox* box = rig.row->spinBox()->spinBox();
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClicks(box, "2005");
    EXPECT_TRUE(rig.changed.isEmpty());
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(rig.changed.count(), 1);
    EXPECT_EQ(rig.changed.at(0).at(0).toInt(), 2005);
    ASSERT_EQ(rig.finalized.count(), 1);
    EXPECT_EQ(rig.finalized.at(0).at(0).toInt(), 2005);
}

TEST(Param, BlockedSetValueUpdatesBothChildrenSilently)
{
    Param row;
    row.setRange(0, 100);
    QSignalSpy changed(&row, &Param::valueChanged);
    row.blockSignals(true);
    row.setValue(33);
    row.blockSignals(false);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(row.value(), 33);
    EXPECT_EQ(row.slider()->value(), 33);
    row.setValue(150);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 150) << "the signal carries the argument";
    EXPECT_EQ(row.value(), 100) << "the spin box clamps";
}

TEST(Param, DarkLookSuffixGoesIntoTheSpinBox)
{
    Param row;
    row.setSuffix("%");
    EXPECT_EQ(row.spinBox()->suffix(), " %");
    EXPECT_EQ(row.suffix(), "%");
    EXPECT_TRUE(row.findChildren<QLabel*>().at(1)->text().isEmpty());
    row.setLabelText("Size (px)");
    EXPECT_EQ(row.findChildren<QLabel*>().at(0)->text(), "Size ");
    ParamDbl dbl;
    dbl.setLabelText("Gamma, x");
    EXPECT_EQ(dbl.findChildren<QLabel*>().at(0)->text(), "Gamma, x");
}

} // namespace
