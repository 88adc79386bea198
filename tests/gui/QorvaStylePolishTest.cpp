// What the classic base does to widgets it polishes, the busy animation of progress bars, and
// Ctrl + drag on spin boxes.
#include "StyleTestSupport.h"

#include "gui/StyleIcons.h"

#include <QFrame>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qorva::Style;

namespace {

// Sends the 40 ms timer event of the style by hand: no test waits for a clock.
void tick(QorvaStyle* style, int timerId)
{
    QTimerEvent event(timerId);
    QCoreApplication::sendEvent(style, &event);
}

TEST(BusyAnimation, TimerRunsExactlyWhileABarIsShown)
{
    auto* style = StyleTest::installLook("ModernDarkShadow");
    ASSERT_FALSE(style->animationRunning());
    QProgressBar busy, determinate;
    busy.setRange(0, 0);
    determinate.setRange(0, 100);
    busy.show();
    EXPECT_TRUE(style->animationRunning());
    determinate.show();
    busy.hide();
    EXPECT_TRUE(style->animationRunning()) << "one bar still shown";
    determinate.hide();
    EXPECT_FALSE(style->animationRunning()) << "the last bar hidden stops the timer";
    busy.show();
    EXPECT_TRUE(style->animationRunning()) << "showing one again restarts it";
    busy.hide();
    EXPECT_FALSE(style->animationRunning());
}

TEST(BusyAnimation, TimerRepaintsOnlyBusyBars)
{
    auto* style = StyleTest::installLook("ModernDarkShadow");
    struct CountingBar : QProgressBar
    {
        int paints = 0;
        void paintEvent(QPaintEvent* e) override
        {
            ++paints;
            QProgressBar::paintEvent(e);
        }
    };
    CountingBar busy, determinate;
    busy.setRange(0, 0);
    determinate.setRange(0, 100);
    busy.show();
    determinate.show();
    QCoreApplication::processEvents();
    busy.paints = determinate.paints = 0;
    tick(style, style->animationTimerId());
    QCoreApplication::processEvents();
    EXPECT_GT(busy.paints, 0);
    EXPECT_EQ(determinate.paints, 0);
    EXPECT_GE(style->animationStep(), 0);
}

// A spin box under the pointer with the slider mode's state reset between tests.
struct SpinFixture
{
    QSpinBox spin;
    QLineEdit* edit = nullptr;

    SpinFixture()
    {
        spin.setRange(-1000, 1000);
        spin.setValue(0);
        spin.resize(120, 24);
        spin.show();
        edit = spin.findChild<QLineEdit*>();
        QCursor::setPos(edit->mapToGlobal(edit->rect().center()));
    }
    ~SpinFixture() { release(); }

    void ctrl(bool down)
    {
        QKeyEvent key(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Control,
                      down ? Qt::ControlModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(&spin, &key);
    }
    void mouse(QEvent::Type type, int x, Qt::MouseButton button, Qt::KeyboardModifiers mods = Qt::ControlModifier)
    {
        const QPoint local(x, edit->height() / 2);
        QMouseEvent event(type, local, edit->mapToGlobal(local), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton), mods);
        QCoreApplication::sendEvent(edit, &event);
    }
    void release()
    {
        mouse(QEvent::MouseButtonRelease, 10, Qt::LeftButton);
        ctrl(false);
    }
};

TEST(SpinBoxSliderMode, CtrlDragStepsByThePixelsMoved)
{
    StyleTest::installLook("ModernDarkShadow");
    SpinFixture f;
    f.ctrl(true);
    f.mouse(QEvent::MouseButtonPress, 10, Qt::LeftButton);
    f.mouse(QEvent::MouseMove, 15, Qt::NoButton);
    EXPECT_EQ(f.spin.value(), 5);
    f.mouse(QEvent::MouseMove, 12, Qt::NoButton);
    EXPECT_EQ(f.spin.value(), 2);
    // A vertical-only move steps nothing.
    const QPoint local(12, 2);
    QMouseEvent vertical(QEvent::MouseMove, local, f.edit->mapToGlobal(local), Qt::NoButton, Qt::LeftButton,
                         Qt::ControlModifier);
    QCoreApplication::sendEvent(f.edit, &vertical);
    EXPECT_EQ(f.spin.value(), 2);
    f.release();
    f.mouse(QEvent::MouseMove, 40, Qt::NoButton);
    EXPECT_EQ(f.spin.value(), 2) << "the drag ended with the release";
}

TEST(SpinBoxSliderMode, OffWithoutCtrlOutsideTheFieldOrWhenDisabledByProperty)
{
    StyleTest::installLook("ModernDarkShadow");
    {
        SpinFixture f; // no Ctrl
        f.mouse(QEvent::MouseButtonPress, 10, Qt::LeftButton, Qt::NoModifier);
        f.mouse(QEvent::MouseMove, 30, Qt::NoButton, Qt::NoModifier);
        EXPECT_EQ(f.spin.value(), 0);
    }
    {
        SpinFixture f;
        QCursor::setPos(f.spin.mapToGlobal(QPoint(-50, -50))); // pointer outside the text field
        f.ctrl(true);
        f.mouse(QEvent::MouseButtonPress, 10, Qt::LeftButton);
        f.mouse(QEvent::MouseMove, 30, Qt::NoButton);
        EXPECT_EQ(f.spin.value(), 0);
    }
    {
        SpinFixture f;
        f.spin.setProperty("GlobalSliderModeDisable", true);
        f.ctrl(true);
        f.mouse(QEvent::MouseButtonPress, 10, Qt::LeftButton);
        f.mouse(QEvent::MouseMove, 15, Qt::NoButton);
        EXPECT_EQ(f.spin.value(), 0);
    }
}

TEST(PolishWidget, TopBarsHoverAndNamedIcons)
{
    StyleTest::installLook("ModernDarkShadow");
    QFrame bar;
    bar.setProperty("qorvaShape", "TopBar");
    bar.setFrameStyle(int(QFrame::Box) | int(QFrame::Raised));
    bar.setContentsMargins(5, 5, 5, 5);
    QApplication::style()->polish(&bar);
    EXPECT_EQ(bar.frameStyle(), int(QFrame::NoFrame) | int(QFrame::Plain));
    EXPECT_EQ(bar.contentsMargins(), QMargins());
    EXPECT_EQ(bar.palette().color(QPalette::Window), QColor(0x2f, 0x2f, 0x2f));
    EXPECT_EQ(bar.palette().color(QPalette::Inactive, QPalette::WindowText),
              QFrame().palette().color(QPalette::Inactive, QPalette::WindowText))
        << "the Modern looks leave a top bar's text colour alone";
    EXPECT_TRUE(bar.autoFillBackground());
    {
        StyleTest::installLook("QorvaStyle");
        QFrame classic;
        classic.setProperty("qorvaShape", "TopBar");
        QApplication::style()->polish(&classic);
        EXPECT_EQ(classic.palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::white));
        StyleTest::installLook("ModernDarkShadow");
    }

    QToolButton tool;
    tool.setProperty("qorvaIcon", "std/settings");
    tool.setProperty("qorvaShape", "ToolButton");
    QApplication::style()->polish(&tool);
    EXPECT_FALSE(tool.icon().isNull());
    EXPECT_EQ(tool.iconSize(), QSize(16, 16)) << "the icon's own size";
    EXPECT_TRUE(tool.testAttribute(Qt::WA_Hover));
    QApplication::style()->unpolish(&tool);
    EXPECT_TRUE(tool.testAttribute(Qt::WA_Hover)) << "tool buttons keep hover tracking";
    QSpinBox spin;
    QApplication::style()->polish(&spin);
    EXPECT_TRUE(spin.testAttribute(Qt::WA_Hover));
    QApplication::style()->unpolish(&spin);
    EXPECT_FALSE(spin.testAttribute(Qt::WA_Hover));
}

} // namespace
