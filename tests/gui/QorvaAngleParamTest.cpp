#include "gui/QorvaAngleParam.h"
#include "gui/StyleFactory.h"
#include "gui/StylePalette.h"

#include <QSpinBox>
#include <QStyleFactory>

#include <cmath>

#include "WidgetTestSupport.h"

using namespace GuiTest;
using Qorva::GUI::QorvaAngle;

namespace {

struct AngleRig {
    QWidget window;
    QorvaAngleParam* row = new QorvaAngleParam(&window);
    QorvaAngle* dial = row->dial();
    QSignalSpy rowValues { row, &QorvaAngleParam::valueChanged };
    QSignalSpy dialValues { dial, &QorvaAngle::valueChanged };

    AngleRig()
    {
        row->setGeometry(0, 0, 201, 41);
        showActive(&window);
        dial->setMinimumSize(40, 40);
        dial->setMaximumSize(40, 40);
        dial->resize(40, 40); // centre (20, 20) without a frame
    }
    void click(QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        press(dial, pos, mods);
        release(dial, pos, mods);
    }
};

TEST(QorvaAngle, ClicksAroundTheCentreSetInvertedAngles)
{
    AngleRig rig;
    struct Case { QPoint pos; int angle; };
    for (const Case c : { Case { { 20, 5 }, -90 }, Case { { 20, 35 }, 90 }, Case { { 35, 20 }, 0 },
                          Case { { 5, 20 }, -180 } }) {
        rig.click(c.pos);
        EXPECT_EQ(rig.dial->value(), c.angle) << c.pos.x() << "," << c.pos.y();
        EXPECT_EQ(rig.row->spinBox()->value(), c.angle);
    }
}

TEST(QorvaAngle, FullCircleCountedCounterClockwise)
{
    AngleRig rig;
    rig.row->setInverted(false);
    rig.row->setMinimum(0);
    rig.click({ 20, 5 });
    EXPECT_EQ(rig.dial->value(), 90);
    // Mathematical angle -1: just below the right-hand direction.
    const double y = 20 + 15 * std::tan(1.0 / 57.29577951308232);
    QMouseEvent pressAt(QEvent::MouseButtonPress, QPointF(35, y), rig.dial->mapToGlobal(QPoint(35, 20)),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(rig.dial, &pressAt);
    EXPECT_EQ(rig.dial->value(), 359);
}

TEST(QorvaAngle, ShiftAndCtrlSnapTowardZero)
{
    AngleRig rig;
    // Mathematical 7 degrees, inverted to -7.
    const double y7 = 20 - 15 * std::tan(7.0 / 57.29577951308232);
    const double y27 = 20 - 15 * std::tan(27.0 / 57.29577951308232);
    auto pressAt = [&](double y, Qt::KeyboardModifiers mods) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(35, y), rig.dial->mapToGlobal(QPoint(35, 20)), Qt::LeftButton,
                      Qt::LeftButton, mods);
        QApplication::sendEvent(rig.dial, &e);
    };
    pressAt(y7, Qt::NoModifier);
    EXPECT_EQ(rig.dial->value(), -7);
    pressAt(y7, Qt::ShiftModifier);
    EXPECT_EQ(rig.dial->value(), -5);
    pressAt(y27, Qt::ControlModifier);
    EXPECT_EQ(rig.dial->value(), -20);
}

TEST(QorvaAngleParam, SetValueWrapsAndShowsSilently)
{
    AngleRig rig;
    QSignalSpy shifts(rig.dial, &QorvaAngle::shiftChanged);
    rig.row->setValue(400);
    EXPECT_EQ(rig.row->spinBox()->value(), 40);
    EXPECT_EQ(rig.dial->value(), 40);
    EXPECT_TRUE(rig.rowValues.isEmpty());
    EXPECT_TRUE(shifts.isEmpty());
    EXPECT_FALSE(rig.rowValues.wait(700)) << "no settle report follows a set value";

    rig.row->setValue(180);
    EXPECT_EQ(rig.row->spinBox()->value(), 180) << "both ends belong to the range";
    rig.row->setValue(-180);
    EXPECT_EQ(rig.row->spinBox()->value(), -180);
    rig.row->setValue(180);
    rig.row->spinBox()->stepBy(1);
    EXPECT_EQ(rig.row->spinBox()->value(), -180) << "the spin box wraps";
}

TEST(QorvaAngleParam, ReleaseReportsOnceAndTheSameAngleNotAgain)
{
    AngleRig rig;
    rig.click({ 20, 5 });
    ASSERT_EQ(rig.rowValues.count(), 1);
    EXPECT_EQ(rig.rowValues.at(0).at(0).toInt(), -90);
    rig.click({ 20, 5 });
    EXPECT_EQ(rig.dialValues.count(), 2) << "the dial reports every release";
    EXPECT_EQ(rig.rowValues.count(), 1);
}

TEST(QorvaAngleParam, TypedAngleSettlesAfterQuietOrAtReturn)
{
    AngleRig rig;
    QSpinBox* box = rig.row->spinBox();
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClicks(box, "45");
    EXPECT_EQ(rig.dial->value(), 45) << "the dial follows at once";
    EXPECT_TRUE(rig.rowValues.isEmpty());
    ASSERT_TRUE(waitFor(rig.rowValues));
    EXPECT_EQ(rig.rowValues.at(0).at(0).toInt(), 45);
    box->selectAll();
    QTest::keyClicks(box, "60");
    QTest::keyClick(box, Qt::Key_Return);
    ASSERT_EQ(rig.rowValues.count(), 2);
    EXPECT_EQ(rig.rowValues.at(1).at(0).toInt(), 60);
}

TEST(QorvaAngleParam, WheelStepsByOneFiveOrTenAndSwallowsSmallDeltas)
{
    AngleRig rig;
    QSpinBox* box = rig.row->spinBox();
    struct Case { Qt::KeyboardModifiers mods; int step; };
    int expected = 0;
    for (const Case c : { Case { Qt::NoModifier, 1 }, Case { Qt::ShiftModifier, 5 }, Case { Qt::ControlModifier, 10 } }) {
        wheel(box, 1, { 5, 5 }, c.mods);
        expected += c.step;
        EXPECT_EQ(box->value(), expected);
    }
    QWheelEvent fine(QPointF(5, 5), QPointF(box->mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, 60), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    fine.ignore();
    QApplication::sendEvent(box, &fine);
    EXPECT_EQ(box->value(), expected);
    EXPECT_TRUE(fine.isAccepted());
}

TEST(QorvaAngle, PaintsTheNeedleAndOnlyTheFrameWhenTooSmall)
{
    QorvaAngle dial;
    dial.resize(40, 40);
    QPalette palette = dial.palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    dial.setPalette(palette);
    dial.setAutoFillBackground(true);
    dial.setValue(0);
    const QImage image = dial.grab().toImage();
    EXPECT_LT(image.pixelColor(28, 20).lightness(), 128) << "the needle points right at 0";
    EXPECT_EQ(image.pixelColor(20, 28), QColor(Qt::white));

    dial.resize(4, 40); // no wider than 2 x (0 + 2)
    const QImage small = dial.grab().toImage();
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            ASSERT_EQ(small.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

TEST(QorvaAngle, DarkShadowLookPaintsARingAndAFace)
{
    const QString previous = QApplication::style()->objectName();
    QApplication::setStyle(Qorva::Style::createStyle("ModernDarkShadow"));
    ASSERT_TRUE(Qorva::Style::isDarkShadow());
    const QColor face = Qorva::Style::extendedColor(83, QColor());
    ASSERT_TRUE(face.isValid());
    {
        QorvaAngle dial;
        dial.resize(40, 40);
        dial.setValue(0);
        const QImage image = dial.grab().toImage();
        EXPECT_EQ(image.pixelColor(10, 20).rgb(), face.rgb()) << "the face left of the hub";
        EXPECT_EQ(image.pixelColor(20, 30).rgb(), face.rgb()) << "the face below the hub";
        EXPECT_NE(image.pixelColor(28, 20).rgb(), face.rgb()) << "the needle";
    }
    QApplication::setStyle(QStyleFactory::create(previous));
}

} // namespace
