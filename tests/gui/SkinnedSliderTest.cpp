#include "gui/QorvaStyledPushBTab.h"
#include "gui/SkinnedSlider.h"
#include "gui/StyleOptions.h"

#include <QPainter>
#include <QToolButton>

#include "RecordingStyle.h"
#include "WidgetTestSupport.h"

using namespace GuiTest;
using Qorva::GUI::SkinnedSlider;

namespace {

TEST(SkinnedSlider, MapsBetweenPositionsAndTheDoubleRange)
{
    SkinnedSlider slider;
    slider.setRange(5, 50);
    slider.setDoubleRange(0.5, 5.0);
    struct Case { double x; int position; };
    for (const Case c : { Case { 1.27, 13 }, Case { 0.5, 5 }, Case { 5.0, 50 }, Case { 1.25, 13 } })
        EXPECT_EQ(slider.toSliderPosition(c.x), c.position) << c.x;
    EXPECT_DOUBLE_EQ(slider.toDouble(13), 1.3);
    EXPECT_DOUBLE_EQ(slider.toDouble(5), 0.5);

    slider.setRange(7, 7); // an empty slider range maps one to one instead of dividing by zero
    EXPECT_EQ(slider.toSliderPosition(3.4), 3);
    EXPECT_DOUBLE_EQ(slider.toDouble(7), 7.0);
}

TEST(SkinnedSlider, WithoutADoubleRangeIgnoresDoublesAndReportsZero)
{
    SkinnedSlider slider;
    slider.setRange(0, 100);
    QSignalSpy doubles(&slider, &SkinnedSlider::valueDoubleChanged);
    slider.setDoubleValue(40.0);
    EXPECT_EQ(slider.value(), 0);
    EXPECT_TRUE(doubles.isEmpty());
    slider.setValue(30);
    ASSERT_FALSE(doubles.isEmpty());
    for (const auto& call : doubles)
        EXPECT_EQ(call.at(0).toDouble(), 0.0);
}

TEST(SkinnedSlider, SetByTheProgramReportsTheDoubleTwiceAndARangeChangeNotAtAll)
{
    SkinnedSlider slider;
    slider.setRange(5, 50);
    slider.setDoubleRange(0.5, 5.0);
    QSignalSpy doubles(&slider, &SkinnedSlider::valueDoubleChanged);
    slider.setDoubleValue(1.3);
    ASSERT_EQ(doubles.count(), 2) << "once from the change notification, once after it";
    EXPECT_DOUBLE_EQ(doubles.at(1).at(0).toDouble(), 1.3);
    doubles.clear();
    slider.setValue(13);
    EXPECT_TRUE(doubles.isEmpty()) << "an unchanged position reports nothing";

    slider.setRange(0, 60);
    EXPECT_TRUE(doubles.isEmpty());
    slider.setRange(20, 60); // clamps the value from 13 to 20
    EXPECT_EQ(doubles.count(), 1);
}

struct SliderRig {
    QWidget window;
    QorvaSlider* slider = new QorvaSlider(&window);
    QSignalSpy now { slider, &QorvaSlider::calculateNowSignal };
    SliderRig()
    {
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setGeometry(0, 0, 200, 20);
        showActive(&window);
    }
};

TEST(QorvaSlider, WheelStepsGiveOneCalculateNowAfterTheWheelRests)
{
    SliderRig rig;
    for (int i = 0; i < 3; ++i)
        wheel(rig.slider, 1);
    EXPECT_GT(rig.slider->value(), 0);
    EXPECT_TRUE(rig.now.isEmpty());
    ASSERT_TRUE(waitFor(rig.now));
    EXPECT_FALSE(rig.now.wait(700)) << "one report for the three steps";
    EXPECT_EQ(rig.now.count(), 1);
}

TEST(QorvaSlider, ReleaseAndLostReleaseBothReportOnce)
{
    SliderRig rig;
    press(rig.slider, { 100, 10 });
    moveHeld(rig.slider, { 120, 10 });
    EXPECT_TRUE(rig.now.isEmpty());
    release(rig.slider, { 120, 10 });
    EXPECT_EQ(rig.now.count(), 1);

    // The release went to another window: the next move without the button ends the drag. Such a
    // move reaches a slider that tracks the mouse.
    rig.slider->setMouseTracking(true);
    press(rig.slider, { 100, 10 });
    moveFree(rig.slider, { 90, 10 });
    EXPECT_EQ(rig.now.count(), 2);
    moveFree(rig.slider, { 80, 10 });
    EXPECT_EQ(rig.now.count(), 2);
}

TEST(QorvaStyledPushBTab, HandsTheStyleItsTabOptionAndExcludesItsSibling)
{
    QWidget window;
    auto* before = new QorvaStyledPushBTab(&window);
    auto* after = new QorvaStyledPushBTab(&window);
    before->setText("Before");
    after->setText("After");
    after->setGeometry(80, 0, 80, 20);
    auto* style = new RecordingStyle;
    style->setParent(&window);
    before->setStyle(style);
    int element = -1;
    PushButtonTabStyleOption seen;
    style->onCustom = [&](int e, const QStyleOption* o) {
        element = e;
        if (auto* tab = qstyleoption_cast<const PushButtonTabStyleOption*>(o))
            seen = *tab;
    };
    showActive(&window);
    QTest::mouseClick(before, Qt::LeftButton);
    before->grab();
    EXPECT_EQ(element, QStyle::CE_CustomBase + 4);
    EXPECT_TRUE(seen.checked);
    EXPECT_TRUE(seen.enabled);
    EXPECT_FALSE(seen.dashed);
    EXPECT_EQ(seen.text, "Before");
    EXPECT_EQ(before->height(), 20);

    QTest::mouseClick(after, Qt::LeftButton);
    EXPECT_TRUE(after->isChecked());
    EXPECT_FALSE(before->isChecked());
    before->setEnabled(false);
    before->grab();
    EXPECT_FALSE(seen.checked);
    EXPECT_FALSE(seen.enabled);
}

TEST(QorvaStyledPushBTab, TakesTheApplicationPaletteAgainOnAStyleChange)
{
    QorvaStyledPushBTab tab;
    QPalette odd = tab.palette();
    odd.setColor(QPalette::Window, Qt::magenta);
    tab.setPalette(odd);
    QEvent change(QEvent::StyleChange);
    QApplication::sendEvent(&tab, &change);
    EXPECT_EQ(tab.palette().color(QPalette::Window), QGuiApplication::palette().color(QPalette::Window));
}

QPixmap filled(QColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return pixmap;
}

TEST(QorvaToolButtonStyle, DrawsOnlyTheIconInItsCheckedStateWithoutAFrame)
{
    QorvaToolButtonStyle style;
    QToolButton button;
    button.setStyle(&style);
    QIcon icon;
    icon.addPixmap(filled(Qt::red), QIcon::Normal, QIcon::Off);
    icon.addPixmap(filled(Qt::green), QIcon::Normal, QIcon::On);
    button.setIcon(icon);
    button.setIconSize({ 16, 16 });
    button.setCheckable(true);
    button.setChecked(true);
    button.resize(40, 40);
    button.setAutoFillBackground(true);
    const QColor background = button.palette().color(button.backgroundRole());
    const QImage image = button.grab().toImage();
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::green));
    for (QPoint corner : { QPoint(0, 0), QPoint(39, 39), QPoint(0, 39), QPoint(2, 20) })
        EXPECT_EQ(image.pixelColor(corner), background) << "no panel or frame at " << corner.x() << ","
                                                               << corner.y();
    button.setChecked(false);
    EXPECT_EQ(button.grab().toImage().pixelColor(20, 20), QColor(Qt::red));
}

} // namespace
