// The spectrum palette and the strip of recent colours.
#include "gui/ColorPalette.h"

#include "KitTestSettings.h"
#include "WidgetTestSupport.h"
#include "app/AppSettings.h"
#include "gui/StyleFactory.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Qorva::GUI;
using Qorva::DataStorage::ColorExchange;

TEST(ColorPalette, SpectrumRunsFromWhiteThroughPureHuesToBlack)
{
    ColorPalette palette;
    palette.resize(104, 25);  // a 100 x 21 spectrum inside the 2-pixel frame
    ASSERT_EQ(palette.marginH(), 2);
    ASSERT_EQ(palette.marginV(), 2);
    const QImage image = palette.grab().toImage();
    for (int x : { 2, 40, 101 }) {
        EXPECT_EQ(image.pixelColor(x, 2), QColor(Qt::white)) << "top row, x " << x;
        EXPECT_EQ(image.pixelColor(x, 22), QColor(Qt::black)) << "bottom row, x " << x;
    }
    EXPECT_EQ(image.pixelColor(2, 12), QColor(255, 0, 0)) << "middle row, left end";
    const QColor middle = image.pixelColor(50, 12);
    EXPECT_EQ(std::max({ middle.red(), middle.green(), middle.blue() }), 255) << "middle row holds pure hues";
    EXPECT_EQ(std::min({ middle.red(), middle.green(), middle.blue() }), 0);
    EXPECT_EQ(image.pixelColor(0, 0), QColor(131, 130, 129)) << "frame";
    EXPECT_EQ(image.pixelColor(1, 1), palette.palette().color(QPalette::Window)) << "inner line";

    palette.setEnabled(false);
    const QImage grey = palette.grab().toImage();
    const int g = (11 * 255) / 32;
    EXPECT_EQ(grey.pixelColor(2, 12), QColor(g, g, g));
}

TEST(ColorPalette, PicksInsideTheFrameAndFinishesAnywhere)
{
    ColorPalette palette;
    palette.resize(104, 25);
    QSignalSpy selected(&palette, &ColorPalette::colorSelected);
    QSignalSpy finished(&palette, &ColorPalette::colorFinished);
    QSignalSpy hover(&palette, &ColorPalette::colorHoverEnter);
    GuiTest::press(&palette, QPoint(2, 12));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).value<ColorExchange>().toQColor(), QColor(255, 0, 0));
    GuiTest::moveHeld(&palette, QPoint(2, 2));
    EXPECT_EQ(hover.count(), 1);
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(palette.current().toQColor(), QColor(Qt::white));
    GuiTest::release(&palette, QPoint(2, 2));
    ASSERT_EQ(finished.count(), 1);

    // On the frame: nothing is selected, but the release still finishes with the last colour.
    GuiTest::press(&palette, QPoint(0, 0));
    GuiTest::release(&palette, QPoint(0, 0));
    EXPECT_EQ(selected.count(), 2);
    ASSERT_EQ(finished.count(), 2);
    EXPECT_EQ(finished.at(1).at(0).value<ColorExchange>().toQColor(), QColor(Qt::white));
}

ColorExchange rgb(int r, int g, int b) { return ColorExchange(QColor(r, g, b)); }

std::vector<QColor> strip(const RecentColors& recent)
{
    std::vector<QColor> colours;
    for (int i = 0; i < recent.used(); ++i)
        colours.push_back(recent.swatches()[std::size_t(i)]->color().toQColor());
    return colours;
}

TEST(RecentColors, PushMovesToTheFrontAndDropsTheOldest)
{
    RecentColors recent(nullptr, 14);
    for (int i = 1; i <= 14; ++i)
        recent.PushColor(rgb(i, 0, 0));
    EXPECT_EQ(recent.used(), 14);
    EXPECT_TRUE(recent.modified());
    recent.PushColor(rgb(15, 0, 0));
    EXPECT_EQ(recent.used(), 14);
    std::vector<QColor> colours = strip(recent);
    EXPECT_EQ(colours.front(), QColor(15, 0, 0));
    EXPECT_EQ(colours.back(), QColor(2, 0, 0)) << "the oldest colour dropped out";

    // A colour at index 3 moves to the front; indexes 0 to 2 shift back.
    recent.PushColor(rgb(12, 0, 0));
    colours = strip(recent);
    EXPECT_EQ(colours[0], QColor(12, 0, 0));
    EXPECT_EQ(colours[1], QColor(15, 0, 0));
    EXPECT_EQ(colours[3], QColor(13, 0, 0));
    EXPECT_EQ(colours[4], QColor(11, 0, 0));
    EXPECT_EQ(recent.used(), 14);
}

TEST(RecentColors, PushingTheFirstColourChangesNothing)
{
    RecentColors recent(nullptr, 5);
    recent.PushColor(rgb(1, 2, 3));
    GuiTest::KitTestSettings settings;
    recent.saveSettings(Qorva::applicationSettingsGroup(QString()));
    ASSERT_FALSE(recent.modified());
    recent.PushColor(rgb(1, 2, 3));
    EXPECT_FALSE(recent.modified());
    EXPECT_EQ(recent.used(), 1);
}

TEST(RecentColors, AFiveSwatchStripLoadingFourteenShowsTheNewestFive)
{
    GuiTest::KitTestSettings settings;
    const Qorva::SettingsGroupRW root = Qorva::applicationSettingsGroup(QString());
    {
        RecentColors big(nullptr, 14);
        for (int i = 14; i >= 1; --i)
            big.PushColor(rgb(i, i, i));
        big.swatches()[2]->clearColor();
        big.saveSettings(root);
    }
    EXPECT_EQ(settings.value("Gradient/RecentColors/Count").toInt(), 14);
    RecentColors small(nullptr, 5);
    small.loadSettings(root);
    EXPECT_EQ(small.used(), 5);
    EXPECT_EQ(small.swatches()[0]->color().toQColor(), QColor(1, 1, 1));
    EXPECT_TRUE(small.swatches()[2]->isEmpty()) << "an Empty entry loads empty";
    EXPECT_EQ(small.swatches()[4]->color().toQColor(), QColor(5, 5, 5));
    small.saveSettings(root);
    EXPECT_EQ(settings.value("Gradient/RecentColors/Count").toInt(), 5);
    EXPECT_TRUE(settings.value("Gradient/RecentColors/Point_2/Empty").toBool());
    EXPECT_TRUE(settings.value("Gradient/RecentColors/Point_9/Empty").isValid()) << "entries beyond stay";
}

TEST(RecentColors, StoredCountsOutsideTheStripAndSmallStrips)
{
    GuiTest::KitTestSettings settings;
    const Qorva::SettingsGroupRW root = Qorva::applicationSettingsGroup(QString());
    settings.setValue("Gradient/RecentColors/Count", -4);
    RecentColors recent(nullptr, 3);
    recent.loadSettings(root);
    EXPECT_EQ(recent.used(), 0) << "a count below 0 counts as 0";

    // A strip of one swatch reads no second swatch when its container is resized.
    RecentColors single(nullptr, 1);
    single.resize(40, 20);
    single.grab();
    single.PushColor(rgb(1, 1, 1));
    single.PushColor(rgb(2, 2, 2));
    EXPECT_EQ(single.used(), 1);
    EXPECT_EQ(single.swatches()[0]->color().toQColor(), QColor(2, 2, 2));
    RecentColors none(nullptr, 0);
    none.resize(40, 20);
    none.grab();
    none.PushColor(rgb(1, 1, 1));
    EXPECT_EQ(none.used(), 0);
}

TEST(RecentColors, ASwatchClickSelectsItsColour)
{
    RecentColors recent(nullptr, 4);
    recent.PushColor(rgb(9, 9, 9));
    QSignalSpy spy(&recent, &RecentColors::ColorSelected);
    GuiTest::press(recent.swatches()[0], QPoint(3, 3));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<ColorExchange>().toQColor(), QColor(9, 9, 9));
    GuiTest::press(recent.swatches()[1], QPoint(3, 3));
    EXPECT_EQ(spy.count(), 1) << "an empty swatch selects nothing";
}

} // namespace
