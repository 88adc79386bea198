#include "app/Units.h"
#include "app/Zoom.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace U = Qorva::Units;
namespace Z = Qorva::Zoom;

namespace {

const U::Unit* unit(int i) { return &U::table[i]; }

TEST(Units, Conversions)
{
    struct Case { double value; int from, to; double dpi; int reference; double want; };
    const Case cases[] = {
        {300, 0, 1, 300, 0, 1.0},
        {1, 1, 0, 72, 0, 72.0},
        {1, 1, 2, 72, 0, 25.4},
        {1, 1, 2, 1200, 0, 25.4},
        {1, 1, 2, 0, 0, 0.0},
        {1, 1, 2, 1e-7, 0, 0.0},
        {50, 6, 0, 72, 200, 100.0},
        {100, 0, 6, 72, 0, 0.0},
        {100, 0, 6, 72, 400, 25.0},
        {3.5, 3, 3, 0, 0, 3.5},
        {0.0000001, 6, 0, 72, 200, 0.0},
        {-1, 1, 3, 300, 0, -2.54},
        {1, 1, 4, 72, 0, 72.002},
        {10, 0, 2, 96, 0, 2.6},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(U::convertWithPercent(c.value, unit(c.from), unit(c.to), c.dpi, c.reference), c.want, 1e-9)
            << c.value << " " << U::table[c.from].shortKey << " -> " << U::table[c.to].shortKey << " @" << c.dpi;
    }
    EXPECT_DOUBLE_EQ(U::convert(1, unit(1), unit(0), 72), 72.0);
    EXPECT_DOUBLE_EQ(U::convert(1, unit(0), unit(0), 0), 0.0) << "convert itself checks the resolution first";
}

TEST(Units, Texts)
{
    EXPECT_EQ(U::formatValue(1.5, unit(1), 0), "1.5");
    EXPECT_EQ(U::formatValue(2, unit(2), 0), "2");
    EXPECT_EQ(U::formatValue(1.0 / 3, unit(1), 0), "0.333");
    EXPECT_EQ(U::formatValue(12.25, unit(0), 2), "12.25");
    EXPECT_EQ(U::formatValue(12.0, unit(0), 2), "12");
    EXPECT_EQ(U::formatValue(33.7, unit(6), 2), "34");
    EXPECT_EQ(U::displayName(1), "inches");
    EXPECT_EQ(U::displayName(7), "");
    EXPECT_EQ(U::shortName("pr"), "%");
    EXPECT_EQ(U::shortName("mm"), "mm");
}

TEST(Zoom, Steps)
{
    struct Case { double factor, in, out; };
    const Case cases[] = {
        {1.0, 1.25, 0.66}, {0.9995, 1.25, 0.66}, {1.0005, 1.25, 0.66}, {1.0011, 1.25, 1.0},
        {64, 64, 32}, {100, 64, 64}, {0.0105, 0.05, 0.01}, {0.01, 0.05, 0.01}, {0.001, 0.01, 0.01},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(Z::nextZoomIn(c.factor), c.in) << c.factor;
        EXPECT_DOUBLE_EQ(Z::nextZoomOut(c.factor), c.out) << c.factor;
    }
    EXPECT_DOUBLE_EQ(Z::maxZoom(), 64.0);
    EXPECT_DOUBLE_EQ(Z::minZoom(), 0.01);
}

TEST(Zoom, Slider)
{
    EXPECT_NEAR(Z::zoomToSlider(0.05), 1.0 / 18, 1e-12);
    EXPECT_NEAR(Z::zoomToSlider(0.5), 7.0 / 18, 1e-12);
    EXPECT_NEAR(Z::zoomToSlider(2.0), 9.0 / 14, 1e-12);
    EXPECT_DOUBLE_EQ(Z::zoomToSlider(1.0), 0.5);
    EXPECT_DOUBLE_EQ(Z::zoomToSlider(0.005), 0.0);
    EXPECT_DOUBLE_EQ(Z::zoomToSlider(100), 1.0);
    EXPECT_NEAR(Z::sliderToZoom(0.25), 0.225, 1e-12);
    EXPECT_NEAR(Z::sliderToZoom(0.75), 5.0, 1e-12);
    EXPECT_DOUBLE_EQ(Z::sliderToZoom(0.5), 1.0);
    EXPECT_DOUBLE_EQ(Z::sliderToZoom(-1), 0.01);
    EXPECT_DOUBLE_EQ(Z::sliderToZoom(2), 64.0);
    for (double z = 0.011; z < 64; z *= 1.07)
        EXPECT_NEAR(Z::sliderToZoom(Z::zoomToSlider(z)), z, 1e-9 * z) << z;
    for (double step : Z::steps)
        EXPECT_NEAR(Z::sliderToZoom(Z::zoomToSlider(step)), step, 1e-12) << step;
}

} // namespace
