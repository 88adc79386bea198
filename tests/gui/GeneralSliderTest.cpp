#include "gui/GeneralSlider.h"
#include "gui/StyleOptions.h"

#include <QLinearGradient>

#include "RecordingStyle.h"
#include "WidgetTestSupport.h"

using namespace GuiTest;
using Qorva::GUI::ColorSliderNew;
using Qorva::GUI::GeneralSlider;

namespace {

struct GeneralRig {
    QWidget window;
    RecordingStyle* style = new RecordingStyle;
    GeneralSlider* slider = nullptr;
    QSignalSpy* changed = nullptr;
    QSignalSpy* finalized = nullptr;
    StyleOptionGradientSlider seen;

    explicit GeneralRig(int width = 200)
    {
        style->setParent(&window);
        window.setStyle(style);
        slider = new GeneralSlider(&window);
        slider->setStyle(style);
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setGeometry(0, 0, width, 20);
        changed = new QSignalSpy(slider, &QSlider::valueChanged);
        finalized = new QSignalSpy(slider, &GeneralSlider::finalizedValue);
        style->onComplex = [this](int c, const QStyleOptionComplex* o) {
            if (c == QStyle::CC_Slider)
                if (auto* g = qstyleoption_cast<const QStyleOptionSlider*>(o); g && g->version >= 2)
                    seen = *static_cast<const StyleOptionGradientSlider*>(g);
        };
    }
    ~GeneralRig()
    {
        delete changed;
        delete finalized;
    }
    int half() const { return slider->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, slider) / 2; }
};

TEST(GeneralSlider, MousePositionMapsStraightToTheValue)
{
    GeneralRig rig(201);
    const int h = rig.half();
    EXPECT_EQ(rig.slider->valueAtPoint({ h, 5 }), 0);
    EXPECT_EQ(rig.slider->valueAtPoint({ 200 - h, 5 }), 100);
    EXPECT_EQ(rig.slider->valueAtPoint({ 100, 5 }), 50);
    rig.slider->setInvertedAppearance(true);
    EXPECT_EQ(rig.slider->valueAtPoint({ h, 5 }), 100);

    GeneralRig narrow(2 * rig.half()); // narrower than its handle: no division by zero
    EXPECT_EQ(narrow.slider->valueAtPoint({ 3, 5 }), 0);
}

TEST(GeneralSlider, DragFinalizesOnceAtTheReleaseAndAWheelStepAtOnce)
{
    GeneralRig rig;
    showActive(&rig.window);
    press(rig.slider, { 40, 10 });
    moveHeld(rig.slider, { 60, 10 });
    moveHeld(rig.slider, { 80, 10 });
    EXPECT_EQ(rig.changed->count(), 3);
    EXPECT_TRUE(rig.finalized->isEmpty());
    release(rig.slider, { 90, 10 });
    ASSERT_EQ(rig.finalized->count(), 1);
    EXPECT_EQ(rig.finalized->at(0).at(0).toInt(), rig.slider->value());
    EXPECT_EQ(rig.slider->value(), rig.slider->valueAtPoint({ 90, 10 }));

    rig.changed->clear();
    rig.finalized->clear();
    wheel(rig.slider, 1);
    EXPECT_EQ(rig.changed->count(), 1);
    EXPECT_EQ(rig.finalized->count(), 1);
}

TEST(GeneralSlider, RightButtonDoesNothingAndALostReleaseEndsTheDrag)
{
    GeneralRig rig;
    showActive(&rig.window);
    mouse(rig.slider, QEvent::MouseButtonPress, { 120, 10 }, Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(rig.slider->value(), 0);
    EXPECT_FALSE(rig.slider->isPressed());

    press(rig.slider, { 50, 10 });
    moveFree(rig.slider, { 120, 10 });
    EXPECT_FALSE(rig.slider->isPressed());
    ASSERT_EQ(rig.finalized->count(), 1);
    EXPECT_EQ(rig.finalized->at(0).at(0).toInt(), rig.slider->valueAtPoint({ 120, 10 }));
}

TEST(GeneralSlider, GrooveBrushFollowsTheColours)
{
    GeneralRig rig;
    rig.slider->grab();
    EXPECT_EQ(rig.seen.grooveBrush.style(), Qt::SolidPattern);
    EXPECT_EQ(rig.seen.grooveBrush.color(), QColor(Qt::transparent));

    rig.slider->setColors({ Qt::red });
    rig.slider->grab();
    ASSERT_EQ(rig.seen.grooveBrush.style(), Qt::LinearGradientPattern);
    const QGradientStops one = rig.seen.grooveBrush.gradient()->stops();
    ASSERT_EQ(one.size(), 2);
    EXPECT_EQ(one.front().second, QColor(Qt::red));
    EXPECT_EQ(one.back().second, QColor(Qt::red));

    rig.slider->setColors({ Qt::black, Qt::gray, Qt::white });
    rig.slider->grab();
    const auto* gradient = static_cast<const QLinearGradient*>(rig.seen.grooveBrush.gradient());
    ASSERT_EQ(gradient->stops().size(), 3);
    EXPECT_DOUBLE_EQ(gradient->stops().at(1).first, 0.5);
    EXPECT_DOUBLE_EQ(gradient->start().x(), rig.half());
    EXPECT_DOUBLE_EQ(gradient->finalStop().x(), 199 - rig.half() + 1);
    EXPECT_TRUE(rig.seen.state.testFlag(QStyle::State_Horizontal));
}

TEST(GeneralSlider, ManagedColoursOnAnSRGBScreenStayAsTheyAre)
{
    GeneralRig rig;
    rig.slider->setColorsManaged({ QColor(200, 30, 10), QColor(0, 120, 250) });
    rig.slider->grab();
    ASSERT_EQ(rig.seen.grooveBrush.style(), Qt::LinearGradientPattern);
    const QGradientStops stops = rig.seen.grooveBrush.gradient()->stops();
    ASSERT_EQ(stops.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QColor want = i == 0 ? QColor(200, 30, 10) : QColor(0, 120, 250);
        EXPECT_NEAR(stops[i].second.red(), want.red(), 1);
        EXPECT_NEAR(stops[i].second.green(), want.green(), 1);
        EXPECT_NEAR(stops[i].second.blue(), want.blue(), 1);
        EXPECT_EQ(stops[i].second.alpha(), 255);
    }
}

TEST(ColorSliderNew, HandsTheStyleItsHandlePositionAndHalfHandle)
{
    QWidget window;
    RecordingStyle style;
    auto* slider = new ColorSliderNew(&window);
    slider->setStyle(&style);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setGeometry(0, 0, 111, 16);
    StyleOptionColorSlider seen;
    int control = -1;
    style.onCustom = [&](int c, const QStyleOption* o) {
        control = c;
        if (auto* colour = qstyleoption_cast<const StyleOptionColorSlider*>(o))
            seen = *colour;
    };
    slider->setValue(50);
    slider->grab();
    EXPECT_EQ(control, QStyle::CC_CustomBase + 9);
    EXPECT_EQ(seen.halfHandle, 5);
    EXPECT_EQ(seen.handlePosition, 50); // (110 - 10) / 2
    slider->setRange(3, 3);
    slider->grab();
    EXPECT_EQ(seen.handlePosition, 0);
}

} // namespace
