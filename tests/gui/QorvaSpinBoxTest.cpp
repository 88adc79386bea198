#include "gui/QorvaSpinBox.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>

#include "WidgetTestSupport.h"

using namespace GuiTest;

namespace {

struct SpinBoxRig {
    QWidget window;
    QorvaSpinBox* box = new QorvaSpinBox(&window);
    QSignalSpy changed { box, qOverload<int>(&QorvaSpinBox::valueChanged) };
    QSignalSpy finalized { box, qOverload<int>(&QorvaSpinBox::finalizedValue) };

    SpinBoxRig()
    {
        box->spinBox()->setRange(0, 1000);
        box->setGeometry(0, 0, 80, 24);
    }
    void focusAndSelect()
    {
        showActive(&window);
        box->setFocus(Qt::TabFocusReason);
        box->spinBox()->selectAll();
    }
};

TEST(QorvaSpinBox, TypedDigitsReportOnceAfterQuietTimeThenOnceOnReturn)
{
    SpinBoxRig rig;
    rig.focusAndSelect();
    QTest::keyClicks(rig.box->spinBox(), "123");
    EXPECT_TRUE(rig.changed.isEmpty()) << "typing into a focused box waits for the quiet time";
    ASSERT_TRUE(waitFor(rig.changed));
    EXPECT_EQ(rig.changed.count(), 1);
    EXPECT_EQ(rig.changed.at(0).at(0).toInt(), 123);
    EXPECT_TRUE(rig.finalized.isEmpty());

    QTest::keyClick(rig.box->spinBox(), Qt::Key_Return);
    ASSERT_EQ(rig.finalized.count(), 1);
    EXPECT_EQ(rig.finalized.at(0).at(0).toInt(), 123);
    QTest::keyClick(rig.box->spinBox(), Qt::Key_Return);
    EXPECT_EQ(rig.finalized.count(), 1);
    EXPECT_EQ(rig.changed.count(), 1);
}

TEST(QorvaSpinBox, ReturnBeforeTheQuietTimeReportsBothAtOnce)
{
    SpinBoxRig rig;
    rig.focusAndSelect();
    QTest::keyClicks(rig.box->spinBox(), "45");
    QTest::keyClick(rig.box->spinBox(), Qt::Key_Return);
    ASSERT_EQ(rig.changed.count(), 1);
    EXPECT_EQ(rig.changed.at(0).at(0).toInt(), 45);
    ASSERT_EQ(rig.finalized.count(), 1);
    EXPECT_EQ(rig.finalized.at(0).at(0).toInt(), 45);
}

TEST(QorvaSpinBox, ValueSetByTheProgramIsNotReportedBack)
{
    SpinBoxRig rig;
    rig.box->setValue(5);
    rig.focusAndSelect();
    QTest::keyClicks(rig.box->spinBox(), "5");
    QTest::keyClick(rig.box->spinBox(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.changed.isEmpty());
    EXPECT_TRUE(rig.finalized.isEmpty());
    EXPECT_EQ(rig.box->value(), 5);
}

TEST(QorvaSpinBox, ClampedSetValueOnAnUnfocusedBoxReportsTheMaximumAtOnce)
{
    SpinBoxRig rig;
    rig.box->spinBox()->setRange(0, 10);
    rig.box->setValue(50);
    ASSERT_EQ(rig.changed.count(), 1);
    EXPECT_EQ(rig.changed.at(0).at(0).toInt(), 10);
    EXPECT_EQ(rig.box->value(), 10);
}

TEST(QorvaSpinBox, BlockedWrapperBlocksTheInnerBoxOnSetValue)
{
    SpinBoxRig rig;
    rig.box->spinBox()->setRange(0, 10);
    QSignalSpy inner(rig.box->spinBox(), qOverload<int>(&QSpinBox::valueChanged));
    rig.box->blockSignals(true);
    rig.box->setValue(50);
    rig.box->blockSignals(false);
    EXPECT_EQ(rig.box->value(), 10);
    EXPECT_TRUE(inner.isEmpty());
    EXPECT_TRUE(rig.changed.isEmpty());
    EXPECT_FALSE(rig.box->spinBox()->signalsBlocked()) << "the inner box's own state comes back";
}

TEST(QorvaSpinBox, DoubleBoxDefersAndFinalizesLikeTheIntBox)
{
    QWidget window;
    auto* box = new QorvaSpinBoxDbl(&window);
    box->spinBox()->setRange(0, 10);
    box->spinBox()->setDecimals(2);
    QSignalSpy changed(box, qOverload<double>(&QorvaSpinBoxDbl::valueChanged));
    QSignalSpy finalized(box, qOverload<double>(&QorvaSpinBoxDbl::finalizedValue));
    showActive(&window);
    box->setFocus(Qt::TabFocusReason);
    box->spinBox()->selectAll();
    QTest::keyClicks(box->spinBox(), "2.5");
    EXPECT_TRUE(changed.isEmpty());
    QTest::keyClick(box->spinBox(), Qt::Key_Return);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_DOUBLE_EQ(changed.at(0).at(0).toDouble(), 2.5);
    ASSERT_EQ(finalized.count(), 1);
}

TEST(QorvaSpinBox, MouseFocusSelectsAllAfterTheClick)
{
    SpinBoxRig rig;
    rig.box->setValue(321);
    auto* other = new QLineEdit(&rig.window);
    other->setGeometry(0, 40, 80, 24);
    showActive(&rig.window);
    other->setFocus(); // the click must move the focus
    QLineEdit* edit = rig.box->spinBox()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(5, edit->height() / 2));
    EXPECT_TRUE(rig.box->spinBox()->hasFocus());
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->selectedText(), "321");
}

TEST(QorvaSpinBox, PopupModeSwallowsTheDownArrowAndReportsShowPopup)
{
    SpinBoxRig rig;
    rig.box->setPopupMode(true);
    showActive(&rig.window);
    QSignalSpy popup(rig.box, &QorvaSpinBox::showPopup);
    QStyleOptionSpinBox option;
    option.initFrom(rig.box->spinBox());
    option.subControls = QStyle::SC_All;
    const QRect down = rig.box->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown,
                                                        rig.box->spinBox());
    ASSERT_TRUE(down.isValid());
    const int before = rig.box->value();
    press(rig.box->spinBox(), down.center());
    release(rig.box->spinBox(), down.center());
    EXPECT_EQ(popup.count(), 1);
    EXPECT_EQ(rig.box->value(), before) << "the swallowed press does not step the box";
}

struct QuellorRig {
    QWidget window;
    QSpinBox* box = new QSpinBox(&window);
    SpinBoxQuellor* quellor = new SpinBoxQuellor(&window);
    QLineEdit* edit = nullptr;
    int sum = 0;
    int calls = 0;

    QuellorRig()
    {
        box->setGeometry(0, 0, 120, 24);
        quellor->attach(box, [this](int d) {
            sum += d;
            ++calls;
        });
        edit = box->findChild<QLineEdit*>();
    }
    void ctrl(bool down)
    {
        QKeyEvent key(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Control,
                      down ? Qt::ControlModifier : Qt::NoModifier);
        QApplication::sendEvent(box, &key);
    }
};

TEST(SpinBoxQuellor, CtrlDragLeftSumsTheHorizontalPixels)
{
    QuellorRig rig;
    ASSERT_NE(rig.edit, nullptr);
    rig.ctrl(true);
    press(rig.edit, { 60, 10 }, Qt::ControlModifier);
    for (int x = 59; x >= 50; --x)
        moveHeld(rig.edit, { x, 10 + (x % 3) }, Qt::ControlModifier);
    moveHeld(rig.edit, { 50, 2 }, Qt::ControlModifier); // vertical movement alone gives no step
    release(rig.edit, { 50, 10 }, Qt::ControlModifier);
    EXPECT_EQ(rig.sum, -10);
    EXPECT_EQ(rig.calls, 10);
}

TEST(SpinBoxQuellor, CtrlPressedAfterTheButtonGivesNoSteps)
{
    QuellorRig rig;
    press(rig.edit, { 60, 10 });
    rig.ctrl(true);
    for (int x = 59; x >= 50; --x)
        moveHeld(rig.edit, { x, 10 }, Qt::ControlModifier);
    release(rig.edit, { 50, 10 }, Qt::ControlModifier);
    EXPECT_EQ(rig.calls, 0);
}

TEST(SpinBoxQuellor, ReleasingCtrlDuringADragKeepsTheSliderCursorUntilTheButtonGoesUp)
{
    QuellorRig rig;
    rig.ctrl(true);
    const Qt::CursorShape slider = rig.edit->cursor().shape();
    press(rig.edit, { 60, 10 }, Qt::ControlModifier);
    rig.ctrl(false);
    EXPECT_EQ(rig.edit->cursor().shape(), slider);
    moveHeld(rig.edit, { 64, 10 });
    EXPECT_EQ(rig.sum, 4) << "the drag goes on without Ctrl";
    release(rig.edit, { 64, 10 });
    EXPECT_EQ(rig.edit->cursor().shape(), Qt::IBeamCursor);
}

} // namespace
