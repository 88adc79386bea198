// The grey mixer, the hue and saturation wheel and the colour-space sliders, driven by the mouse
// and by their owners.
#include "gui/ColorSpaceSliders.h"
#include "gui/GrayMixer.h"
#include "gui/HueSaturationWidget.h"
#include "gui/HueToColor.h"

#include "KitTestSettings.h"
#include "ComponentRowInput.h"
#include "WidgetTestSupport.h"
#include "gui/ColorSet.h"
#include "gui/SliderAndSpinBox.h"
#include "storage/core/ElementTraits.h"

#include <cmath>

#include <QLayout>
#include <gtest/gtest.h>

namespace {

using namespace Qorva::GUI;
using Qorva::DataStorage::ColorExchange;
using Qorva::DataStorage::PixelFormat;

void click(QWidget* w, QPoint pos)
{
    GuiTest::press(w, pos);
    GuiTest::release(w, pos);
}

class GrayMixerTest : public ::testing::Test
{
protected:
    GrayMixerTest() { mixer.resize(131, 113); }
    QPoint at(int dx, int dy) const { return mixer.centre() + QPoint(dx, dy); }

    GrayMixer mixer;
    QSignalSpy spy { &mixer, &GrayMixer::changed };
};

TEST_F(GrayMixerTest, ACentreClickResetsOnceAndReportsAtTheRelease)
{
    ASSERT_EQ(mixer.centre(), QPoint(65, 56));
    mixer.setValues({ 1, 2, 3, -1, 0, 0.5f });
    ASSERT_EQ(spy.count(), 1) << "a change outside a drag reports at once";
    GuiTest::press(&mixer, at(0, 0));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(mixer.values(), (GrayMixer::Weights { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }));
    GuiTest::release(&mixer, at(0, 0));
    EXPECT_EQ(spy.count(), 2);
    click(&mixer, at(0, 0));
    EXPECT_EQ(spy.count(), 2) << "nothing to reset";
    mixer.setValues(mixer.values());
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(GrayMixerTest, SectorsAndWeightsUnderThePointer)
{
    struct Case {
        QPoint offset;
        int sector;
        float weight;
    };
    const Case cases[] = {
        { { 0, -30 }, 4, -2 + (float(std::lround(30 / 0.8660254)) - 15) * 5 / 49 },  // top: magenta
        { { 0, 30 }, 1, -2 + (float(std::lround(30 / 0.8660254)) - 15) * 5 / 49 },   // bottom: green
        { { 0, -55 }, 4, 3 },    // on the outer hexagon
        { { 0, -62 }, 4, 3 },    // beyond it, clamped
        { { 30, -10 }, 0, 0 },   // upper right: red (weight not checked)
        { { 30, 10 }, 5, 0 },    // lower right: yellow
        { { -30, -10 }, 2, 0 },  // upper left: blue
        { { -30, 10 }, 3, 0 },   // lower left: cyan
        { { 3, -2 }, 0, -2 },    // inside the inner hexagon
    };
    for (const Case& c : cases) {
        const GrayMixer::Hit hit = mixer.hitTest(at(c.offset.x(), c.offset.y()));
        EXPECT_EQ(hit.sector, c.sector) << c.offset.x() << "," << c.offset.y();
        if (c.weight != 0) {
            EXPECT_NEAR(hit.weight, c.weight, 1e-5) << c.offset.x() << "," << c.offset.y();
        }
    }
}

TEST_F(GrayMixerTest, PaintsFullAndMutedBands)
{
    const QImage image = mixer.grab().toImage();
    EXPECT_EQ(image.pixelColor(at(0, -25)), QColor(255, 0, 255)) << "top: magenta inside the default weight";
    EXPECT_EQ(image.pixelColor(at(0, -45)), QColor(200, 100, 200)) << "top: muted beyond it";
    EXPECT_EQ(image.pixelColor(at(0, 25)), QColor(0, 255, 0)) << "bottom: green";
    EXPECT_EQ(image.pixelColor(at(25, -8)), QColor(255, 0, 0)) << "upper right: red";
    EXPECT_EQ(image.pixelColor(at(0, 0)), QColor(Qt::darkGray)) << "inner hexagon";
}

TEST_F(GrayMixerTest, ADragStaysInItsSectorAndReportsOnceAtTheRelease)
{
    GuiTest::press(&mixer, at(0, -30));
    const float top = mixer.values()[4];
    GuiTest::moveHeld(&mixer, at(0, -45));
    const float moved = mixer.values()[4];
    EXPECT_GT(moved, top);
    GuiTest::moveHeld(&mixer, at(45, 10));  // into yellow: frozen
    EXPECT_EQ(mixer.values()[4], moved);
    EXPECT_EQ(mixer.values()[5], 0.5f);
    mixer.setValues({ 0, 0, 0, 0, 0, 0 });
    EXPECT_EQ(spy.count(), 0) << "set during a drag reports at the release";
    GuiTest::release(&mixer, at(45, 10));
    EXPECT_EQ(spy.count(), 1);

    // A drag that ends where it started changes nothing.
    mixer.setValues({ 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f });
    spy.clear();
    const QPoint p = at(0, -30);
    GuiTest::press(&mixer, p);
    GuiTest::release(&mixer, p);
    spy.clear();
    GuiTest::press(&mixer, p);
    GuiTest::moveHeld(&mixer, p);
    GuiTest::release(&mixer, p);
    EXPECT_EQ(spy.count(), 0);
    // Other buttons are left to the parent.
    QMouseEvent right(QEvent::MouseButtonPress, at(0, -50), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&mixer, &right);
    EXPECT_FALSE(right.isAccepted());
}

TEST(HueSaturationWidget, WheelColoursOfHueAndSaturation)
{
    struct Case {
        double hue, saturation;
        QRgb want;
    };
    for (const Case& c : { Case { 0, 1, qRgb(255, 0, 0) }, Case { 0.25, 1, qRgb(128, 255, 0) },
                           Case { 0.5, 1, qRgb(0, 255, 255) }, Case { -0.5, 1, qRgb(0, 255, 255) },
                           Case { 0.3, 0, qRgb(128, 128, 128) }, Case { 0, 0.5, qRgb(191, 64, 64) },
                           Case { 0, 3, qRgb(255, 0, 0) } })
        EXPECT_EQ(HueSaturationWidget::wheelColor(c.hue, c.saturation), c.want) << c.hue << " " << c.saturation;
    EXPECT_EQ(HueSaturationWidget::radialSaturation(0.05), 0);
    EXPECT_DOUBLE_EQ(HueSaturationWidget::radialSaturation(0.55), 0.5);
    EXPECT_EQ(HueSaturationWidget::radialSaturation(1.4), 1);
}

TEST(HueSaturationWidget, ClicksAndDragsReportTheirValue)
{
    HueSaturationWidget wheel;
    wheel.resize(101, 101);
    QSignalSpy spy(&wheel, &HueSaturationWidget::changed);
    click(&wheel, QPoint(100, 50));
    ASSERT_EQ(spy.count(), 1) << "a click reports at once";
    EXPECT_EQ(wheel.hueSaturation().hue, 0.0f);
    EXPECT_EQ(wheel.hueSaturation().saturation, 1.0f);
    click(&wheel, QPoint(100, 50));
    EXPECT_EQ(spy.count(), 1) << "the same point again";
    click(&wheel, QPoint(50, 100));
    EXPECT_FLOAT_EQ(wheel.hueSaturation().hue, 0.25f);
    click(&wheel, QPoint(53, 52));
    EXPECT_EQ(wheel.hueSaturation().saturation, 0.0f) << "within a tenth of the radius";
    spy.clear();

    GuiTest::press(&wheel, QPoint(100, 50));
    GuiTest::moveHeld(&wheel, QPoint(0, 50));
    wheel.setHueSaturation({ 0.1f, 0.2f });
    EXPECT_EQ(spy.count(), 0);
    GuiTest::release(&wheel, QPoint(0, 50));
    EXPECT_EQ(spy.count(), 1) << "a drag reports once, at its end";
    GuiTest::release(&wheel, QPoint(0, 50));
    EXPECT_EQ(spy.count(), 1);
    wheel.setHueSaturation({ 0.1f, 0.2f });
    EXPECT_EQ(spy.count(), 1);
}

TEST(HueSaturationWidget, PaintsACentredWheelWithAGreyCentre)
{
    HueSaturationWidget wheel;
    wheel.resize(241, 201);  // wide: diameter 200, centred at (120, 100)
    const QImage image = wheel.grab().toImage();
    EXPECT_EQ(image.pixelColor(126, 100), QColor(128, 128, 128)) << "grey centre beside the marker";
    EXPECT_EQ(image.pixelColor(210, 100).rgb(),
              HueSaturationWidget::wheelColor(0, HueSaturationWidget::radialSaturation(90.0 / 100)));
    EXPECT_EQ(image.pixelColor(120, 190).rgb(),
              HueSaturationWidget::wheelColor(0.25, HueSaturationWidget::radialSaturation(90.0 / 100)));
    EXPECT_EQ(image.pixelColor(10, 100), image.pixelColor(0, 0)) << "outside the wheel";
}

ColorExchange floats(unsigned mask, std::initializer_list<float> values)
{
    std::vector<float> v(values);
    return ColorExchange(PixelFormat(mask, int(Qorva::DataStorage::ElementFloat)), {}, v.data());
}

bool shown(const ColorSpaceSliders& sliders, int row)
{
    return sliders.row(row)->isVisibleTo(&sliders);
}

TEST(ColorSpaceSliders, LabAZeroAndTheRowsBackToComponents)
{
    GuiTest::KitTestSettings settings;
    ColorSpaceSliders sliders;
    sliders.setColorSpace(4);
    QSignalSpy spy(&sliders, &ColorSpaceSliders::colorChanged);
    sliders.setColor(floats(0xE00, { 0.5f, 128 / 255.0f, 128 / 255.0f }));
    EXPECT_EQ(sliders.row(0)->value(), 50);
    EXPECT_EQ(sliders.row(1)->value(), 0) << "a = 128 / 255 shows 0";
    EXPECT_EQ(spy.count(), 0) << "setColor never emits";
    GuiTest::enterRowValue(sliders.row(1), -128);
    ASSERT_EQ(spy.count(), 1);
    const ColorExchange out = spy.at(0).at(0).value<ColorExchange>();
    EXPECT_EQ(out.model, 4);
    EXPECT_FLOAT_EQ(out.components[1], 0.0f);
    EXPECT_FLOAT_EQ(out.components[0], 0.5f);
}

TEST(ColorSpaceSliders, ARowChangeThatKeepsTheLastEmittedColourIsSilent)
{
    GuiTest::KitTestSettings settings;
    ColorSpaceSliders sliders;
    sliders.setColorSpace(2);
    sliders.setColor(ColorExchange(QColor(10, 20, 30)));
    QSignalSpy spy(&sliders, &ColorSpaceSliders::colorChanged);
    GuiTest::enterRowValue(sliders.row(0), 200);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<ColorExchange>().toQColor(), QColor(200, 20, 30));
    sliders.setColor(ColorExchange(QColor(10, 20, 30)));
    GuiTest::enterRowValue(sliders.row(0), 200);
    EXPECT_EQ(spy.count(), 1) << "equal to the colour last emitted";
}

TEST(ColorSpaceSliders, ColourSpaceFromTheSettingsAndTheForeground)
{
    GuiTest::KitTestSettings settings;
    {
        const auto set = ColorSet::instance();
        set->setForegroundColor(floats(0x2, { 0.25f }));
        ColorSpaceSliders grey;
        EXPECT_EQ(grey.colorSpace(), 1);
        EXPECT_EQ(grey.channelCount(), 1);
        EXPECT_TRUE(shown(grey, 1));
        EXPECT_FALSE(shown(grey, 0));
        EXPECT_EQ(grey.row(1)->value(), 25);

        settings.setValue("colorSpaceForPopup", 3);
        grey.SetSlidersAccordingColorSpace();
        EXPECT_EQ(grey.channelCount(), 4);
        for (int r = 0; r < 4; ++r)
            EXPECT_TRUE(shown(grey, r)) << r;
        EXPECT_EQ(grey.layout()->count(), 9) << "four rows between five spacers";
        EXPECT_EQ(grey.contextMenuPolicy(), Qt::CustomContextMenu);

        // A single-channel foreground with channel 0 starts in RGB with white.
        set->setForegroundColor(ColorExchange(0));
        ColorSpaceSliders single;
        EXPECT_EQ(single.colorSpace(), 2);
        EXPECT_EQ(single.row(0)->value(), 255);
    }
}

} // namespace

namespace {

TEST(HueToColor, SixSectorsWithLinearRamps)
{
    struct Case {
        int hue;
        QRgb want;
    };
    for (const Case& c : { Case { 0, qRgb(255, 0, 0) }, Case { 30, qRgb(255, 127, 0) }, Case { 60, qRgb(255, 255, 0) },
                           Case { 90, qRgb(127, 255, 0) }, Case { 120, qRgb(0, 255, 0) }, Case { 180, qRgb(0, 255, 255) },
                           Case { 240, qRgb(0, 0, 255) }, Case { 300, qRgb(255, 0, 255) }, Case { 330, qRgb(255, 0, 127) },
                           Case { 360, qRgb(255, 0, 0) }, Case { 540, qRgb(0, 255, 255) }, Case { 721, qRgb(255, 4, 0) } }) {
        const QColor colour = Qorva::Document::HueToColor(c.hue);
        EXPECT_EQ(colour.rgba(), c.want | 0xff000000u) << "hue " << c.hue;
    }
}

} // namespace
