#include "gui/QorvaParam.h"
#include "gui/SkinnedSlider.h"

#include <QCursor>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QStyleOptionSlider>

#include "WidgetTestSupport.h"

using namespace GuiTest;

namespace {

// Records the three value signals of a row in the order they come.
struct ValueLog {
    QStringList entries;
    template <class Row>
    void attach(Row* row)
    {
        QObject::connect(row, qOverload<int>(&Row::valueChanged), row, [this](int v) { entries << QString("i%1").arg(v); });
        QObject::connect(row, qOverload<double>(&Row::valueChanged), row,
                         [this](double v) { entries << QString("d%1").arg(v); });
        QObject::connect(row, qOverload<const QString&>(&Row::valueChanged), row,
                         [this](const QString& v) { entries << "s" + v; });
    }
};

template <class Row>
struct RowRig {
    QWidget window;
    Row* row = new Row(&window);
    ValueLog log;
    QSignalSpy slider { row, &Row::sliderChanged };
    RowRig()
    {
        row->setGeometry(0, 0, 248, 50);
        if constexpr (!std::is_same_v<Row, PowerParam>)
            log.attach(row);
    }
    template <class Box>
    void type(Box* box, const char* text)
    {
        showActive(&window);
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
};

TEST(QorvaParam, TypedValuesAreQuantisedToTheStepsAndReportedOnReturn)
{
    RowRig<QorvaParam> rig;
    rig.row->setRange(0, 100);
    rig.row->setSteps(5);
    rig.type(rig.row->spinBox(), "47");
    EXPECT_EQ(rig.log.entries, (QStringList { "d0", "i45", "s45" }));
    EXPECT_EQ(rig.row->spinBox()->value(), 45);
    EXPECT_EQ(rig.row->slider()->value(), 45);
    rig.log.entries.clear();
    rig.type(rig.row->spinBox(), "48");
    EXPECT_EQ(rig.log.entries, (QStringList { "d0", "i50", "s50" }));
}

TEST(QorvaParam, SetValueReportsOnlyTheSliderAndAReturnAfterItNothing)
{
    RowRig<QorvaParam> rig;
    rig.row->setRange(0, 100);
    rig.type(rig.row->spinBox(), ""); // Return after the range change reports the shown value once
    EXPECT_EQ(rig.log.entries, (QStringList { "d0", "i0", "s0" }));
    rig.log.entries.clear();
    rig.slider.clear();

    rig.row->setValue(30);
    ASSERT_EQ(rig.slider.count(), 1);
    EXPECT_EQ(rig.slider.at(0).at(0).toInt(), 30);
    QTest::keyClick(rig.row->spinBox(), Qt::Key_Return);
    EXPECT_TRUE(rig.log.entries.isEmpty());
    rig.row->setValue(500);
    EXPECT_EQ(rig.row->value(), 100) << "set values are clamped to the range";
}

TEST(QorvaParam, DoubleRangeReportsTheLinearDouble)
{
    RowRig<QorvaParam> rig;
    rig.row->setRange(5, 50, 0.5, 5.0);
    rig.type(rig.row->spinBox(), "13");
    EXPECT_EQ(rig.log.entries, (QStringList { "d1.3", "i13", "s13" }));
    rig.row->setValue(2.0);
    EXPECT_EQ(rig.row->value(), 20);
}

TEST(QorvaParamDouble, TypedValueSnapsToTheNearestSliderPosition)
{
    RowRig<QorvaParamDouble> rig;
    rig.row->setRange(5, 50, 0.5, 5.0, 2);
    EXPECT_EQ(rig.row->spinBox()->decimals(), 2);
    EXPECT_DOUBLE_EQ(rig.row->spinBox()->singleStep(), 0.1);
    rig.type(rig.row->spinBox(), "1.27");
    EXPECT_EQ(rig.row->spinBox()->text(), "1.30");
    EXPECT_EQ(rig.log.entries, (QStringList { "i13", "d1.3", "s1.3" }));
}

TEST(QorvaParamDouble, OneSpinStepMovesTheSliderByTheSteps)
{
    QorvaParamDouble row;
    row.setRange(0, 100, 0.0, 10.0, 2);
    EXPECT_DOUBLE_EQ(row.spinBox()->singleStep(), 0.1);
    row.setSteps(5);
    EXPECT_DOUBLE_EQ(row.spinBox()->singleStep(), 0.5);
    row.setDoubleValue(2.0);
    row.spinBox()->stepBy(1);
    EXPECT_EQ(row.value(), 25);
    row.setRange(0, 100, 0.0, 0.0, 0); // no double range: the box keeps its decimals and step
    EXPECT_EQ(row.spinBox()->decimals(), 2);
}

TEST(QorvaParamDouble, AnEmptySliderRangeLeavesTheStepAlone)
{
    QorvaParamDouble row;
    row.setRange(5, 50, 0.5, 5.0, 2);
    row.setRange(7, 7, 1.0, 1.0, 2); // no division by the empty slider range
    EXPECT_DOUBLE_EQ(row.spinBox()->singleStep(), 0.1);
    EXPECT_EQ(row.value(), 7);
}

TEST(PowerParam, SliderIsLinearUpToTheKneeAndHalvesEachDoubling)
{
    PowerParam row;
    row.setRange(0, 1000, 50);
    EXPECT_EQ(row.slider()->maximum(), 1000);
    struct Case { int value, position; };
    for (const Case c : { Case { 0, 0 }, Case { 50, 500 }, Case { 100, 750 }, Case { 200, 875 }, Case { 1000, 1000 } }) {
        EXPECT_EQ(row.valueToPosition(c.value), c.position) << c.value;
        EXPECT_EQ(row.positionToValue(c.position), c.value) << c.position;
    }
    EXPECT_EQ(row.positionToValue(938), 406);
    EXPECT_EQ(row.positionToValue(15), 2) << "(15 + 5) / 10 below the knee";

    row.setRange(0, 100, 50); // 50 + 10 is not below 100 - 50: linear throughout
    EXPECT_EQ(row.slider()->maximum(), 100);
    EXPECT_EQ(row.valueToPosition(37), 37);
    EXPECT_EQ(row.positionToValue(37), 37);
}

TEST(PowerParam, SliderMovesReportWhileSetValueDoesNot)
{
    RowRig<PowerParam> rig;
    QSignalSpy values(rig.row, &PowerParam::valueChanged);
    rig.row->setRange(0, 1000, 50);
    rig.row->setValue(200);
    EXPECT_EQ(rig.row->slider()->value(), 875);
    EXPECT_EQ(rig.slider.count(), 1);
    rig.row->slider()->setValue(750);
    EXPECT_EQ(rig.row->spinBox()->value(), 100);
    EXPECT_EQ(rig.slider.last().at(0).toInt(), 100);
    ASSERT_TRUE(waitFor(values)) << "the delay reports the value";
    EXPECT_EQ(values.at(0).at(0).toInt(), 100);
}

QPoint handleCentre(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.subControls = QStyle::SC_All;
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
}

TEST(QorvaParam, WithoutADelayADragReportsOnlyAtTheRelease)
{
    RowRig<QorvaParam> rig;
    rig.row->setRange(0, 100);
    rig.row->setCalculateDelay(0);
    showActive(&rig.window);
    QSlider* slider = rig.row->slider();
    const QPoint start = handleCentre(slider);
    press(slider, start);
    for (int dx = 10; dx <= 60; dx += 10)
        moveHeld(slider, start + QPoint(dx, 0));
    EXPECT_GT(rig.slider.count(), 3) << "every position reaches sliderChanged";
    QTest::qWait(0);
    EXPECT_TRUE(rig.log.entries.isEmpty());
    release(slider, start + QPoint(60, 0));
    ASSERT_EQ(rig.log.entries.size(), 3);
    EXPECT_EQ(rig.log.entries.at(1), QString("i%1").arg(slider->value()));
}

TEST(QorvaParam, WheelOverTheSliderHandsFocusAndReportsOnceAfterTheDelay)
{
    RowRig<QorvaParam> rig;
    rig.row->setRange(0, 100);
    showActive(&rig.window);
    QSlider* slider = rig.row->slider();
    QCursor::setPos(slider->mapToGlobal(slider->rect().center()));
    wheel(slider, 1, slider->rect().center());
    wheel(slider, 1, slider->rect().center());
    EXPECT_GT(rig.row->value(), 0);
    QSignalSpy ints(rig.row, qOverload<int>(&QorvaParam::valueChanged));
    ASSERT_TRUE(waitFor(ints));
    EXPECT_EQ(ints.count(), 1);
    EXPECT_EQ(ints.at(0).at(0).toInt(), rig.row->value());
    EXPECT_TRUE(rig.row->spinBox()->hasFocus());
    EXPECT_FALSE(ints.wait(700)) << "the slider's own wheel rest finds nothing new";
}

TEST(QorvaParam, CaptionDropsTheUnitPart)
{
    QorvaParam row;
    struct Case { const char* text; const char* caption; };
    for (const Case c : { Case { "Radius, px", "Radius" }, Case { "Amount (%)", "Amount " },
                          Case { "Plain", "Plain" }, Case { "a, b (c)", "a, b " } }) {
        row.setLabelText(QString::fromUtf8(c.text));
        EXPECT_EQ(row.findChild<QLabel*>("label")->text(), QString::fromUtf8(c.caption)) << c.text;
    }
    row.setLabelText(QString::fromUtf8("半径\u3001像素"));
    EXPECT_EQ(row.findChild<QLabel*>("label")->text(), QString::fromUtf8("半径"));
    row.setSuffix("%");
    EXPECT_EQ(row.spinBox()->suffix(), " %");
    EXPECT_TRUE(row.findChild<QLabel*>("labelSuffix")->text().isEmpty());
}

} // namespace
