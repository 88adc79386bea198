#include "gui/GeneralSlider.h"
#include "gui/QorvaSpinBox.h"
#include "gui/SliderAndSpinBox.h"

#include "WidgetTestSupport.h"

using namespace GuiTest;
using namespace Qorva::GUI;

namespace {

TEST(SliderAndSpinBox, SliderPositionsAreAScaledImageOfTheValues)
{
    SliderAndSpinBox row;
    for (int p : { 0, 1, 57, 99 }) {
        EXPECT_EQ(row.valueAt(p), p) << "a new row maps one to one";
        EXPECT_EQ(row.positionOf(p), p);
    }
    row.setRange(0, 255);
    EXPECT_EQ(row.valueAt(99), 255);
    EXPECT_EQ(row.valueAt(1), 3);
    EXPECT_EQ(row.positionOf(100), 39);
    row.setRange(-128, 127);
    EXPECT_EQ(row.valueAt(0), -128);

    row.setRange(5, 5); // a single value: no division by zero
    EXPECT_EQ(row.valueAt(60), 5);
    EXPECT_EQ(row.positionOf(5), 0);
    row.slider()->setRange(0, 0);
    row.setRange(0, 255);
    EXPECT_EQ(row.valueAt(0), 0);
    EXPECT_EQ(row.positionOf(200), 0);
}

TEST(SliderAndSpinBox, SliderReportsEveryMoveWhileSetValueReportsNothing)
{
    SliderAndSpinBox row;
    row.setRange(0, 255);
    QSignalSpy changed(&row, &SliderAndSpinBox::valueChanged);
    row.setValue(100);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(row.slider()->value(), 39);
    EXPECT_EQ(row.value(), 100);

    row.slider()->setValue(99);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 255);
    EXPECT_EQ(row.value(), 255);

    row.setValue(300); // clamped by the spin box, which reports it like an edit
    EXPECT_EQ(row.value(), 255);
}

TEST(SliderAndSpinBox, SpinBoxEditMovesTheSliderAndReportsOnlyANewPosition)
{
    QWidget window;
    auto* row = new SliderAndSpinBox(&window);
    row->setRange(0, 255);
    row->setGeometry(0, 0, 200, 24);
    showActive(&window);
    QSignalSpy changed(row, &SliderAndSpinBox::valueChanged);
    QSpinBox* box = row->spinBox()->spinBox();
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClicks(box, "100");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 100);
    EXPECT_EQ(row->slider()->value(), 39);
    box->selectAll();
    QTest::keyClicks(box, "101"); // still position 39
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(changed.count(), 1);
}

TEST(PopupSlider, SetValueKeepsFieldSliderAndValueInAgreementSilently)
{
    PopupSlider field;
    field.setRange(0, 50);
    QSignalSpy changed(&field, &PopupSlider::valueChanged);
    QSignalSpy finalized(&field, &PopupSlider::finalizedValue);
    field.setValue(20);
    field.setValue(80);
    EXPECT_EQ(field.value(), 50);
    EXPECT_EQ(field.slider()->value(), 50);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(finalized.isEmpty());
    field.setSuffix("%");
    EXPECT_EQ(field.spinBox()->suffix(), " %");
    EXPECT_EQ(field.suffix(), "%");
    EXPECT_EQ(field.property("value").toInt(), 50);
}

TEST(PopupSlider, DownArrowOpensTheSliderAndEscapeRestoresTheValue)
{
    QWidget window;
    auto* field = new PopupSlider(&window);
    field->setRange(0, 100);
    field->setValue(10);
    field->setGeometry(0, 0, 80, 24);
    showActive(&window);
    QSignalSpy begin(field, &PopupSlider::beginPopup);
    QSignalSpy end(field, &PopupSlider::endPopup);
    QSignalSpy changed(field, &PopupSlider::valueChanged);
    QSignalSpy finalized(field, &PopupSlider::finalizedValue);

    field->spinBox()->showPopup();
    ASSERT_EQ(begin.count(), 1);
    ASSERT_TRUE(field->isPopupOpen());
    field->slider()->setValue(70);
    EXPECT_EQ(field->value(), 70);
    ASSERT_EQ(changed.count(), 1);
    QTest::keyClick(field->slider()->window(), Qt::Key_Escape);
    EXPECT_FALSE(field->isPopupOpen());
    ASSERT_EQ(end.count(), 1);
    EXPECT_FALSE(end.at(0).at(0).toBool());
    EXPECT_EQ(field->value(), 10);
    EXPECT_EQ(changed.last().at(0).toInt(), 10);
    EXPECT_EQ(finalized.last().at(0).toInt(), 10);

    field->spinBox()->showPopup();
    field->slider()->setValue(40);
    QTest::keyClick(field->slider()->window(), Qt::Key_Return);
    EXPECT_TRUE(end.last().at(0).toBool());
    EXPECT_EQ(finalized.last().at(0).toInt(), 40);
}

TEST(PopupSliderDbl, SliderSpansTheRangeInStepsOfTheLastDecimal)
{
    PopupSliderDbl field;
    field.setDecimals(1);
    field.setRange(0.0, 5.0);
    EXPECT_EQ(field.slider()->maximum(), 50);
    field.setValue(2.5);
    EXPECT_EQ(field.slider()->value(), 25);
    EXPECT_DOUBLE_EQ(field.value(), 2.5);
}

} // namespace
