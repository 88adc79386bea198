// The noise histogram widget: which bins it shows, how high it draws, and when it draws nothing.
#include "workspace/HistogramView.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using Qorva::GUI::HistogramView;

struct Fixture
{
    HistogramView view;

    Fixture(int w, int h)
    {
        view.resize(w, h);
        view.setPalette(QPalette(QColor(128, 128, 128)));
    }

    QImage draw(const std::array<std::int32_t, 256>& lum, const std::array<std::int32_t, 256>& chroma)
    {
        view.luminanceHistogram = lum;
        view.chromaHistogram = chroma;
        view.hasData = true;
        view.rebuild();
        return view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
};

std::array<std::int32_t, 256> flat(std::int32_t v)
{
    std::array<std::int32_t, 256> a{};
    for (int i = 1; i <= 20; ++i)
        a[i] = v;
    return a;
}

// Rows of column x (inside the frame) that hold some colour other than the background.
int paintedRows(const QImage& img, int x, QRgb background)
{
    int n = 0;
    for (int y = 1; y < img.height() - 1; ++y)
        n += img.pixel(x, y) != background;
    return n;
}

TEST(HistogramView, NothingShownDrawsOnlyTheFrame)
{
    std::array<std::int32_t, 256> outside{};
    outside[0] = 500;
    outside[21] = 900;
    outside[255] = 3;
    Fixture f(60, 50);
    const QImage img = f.draw(outside, outside);
    const QRgb inside = img.pixel(30, 25);
    for (int y = 1; y < img.height() - 1; ++y)
        for (int x = 1; x < img.width() - 1; ++x)
            ASSERT_EQ(img.pixel(x, y), inside) << x << "," << y;
    EXPECT_EQ(img.pixelColor(0, 10), QColor(128, 128, 128).darker(200));
    EXPECT_EQ(img.pixelColor(59, 10), QColor(128, 128, 128).lighter(200));
}

TEST(HistogramView, ChromaBinsCountHalved)
{
    // Luminance 3 everywhere and chroma 7 (counts as 3): both curves reach full height, so the
    // body of every column shows the mixed colour and no pure colour.
    Fixture f(60, 50);
    const QImage img = f.draw(flat(3), flat(7));
    const QColor mixed((190 + 255) / 2, (190 + 150) / 2, (190 + 150) / 2);
    EXPECT_EQ(img.pixelColor(30, 40), mixed);
    // Chroma 8 counts as 4: the maximum; luminance 3 then ends at three quarters of the scale.
    const QImage higher = f.draw(flat(3), flat(8));
    EXPECT_EQ(higher.pixelColor(30, 10), QColor(255, 150, 150));
    EXPECT_EQ(higher.pixelColor(30, 40), mixed);
}

TEST(HistogramView, OvershootFullHeightAndUndershootNoBar)
{
    // A single peak: the spline overshoots above the peak's neighbours and dips below zero beside it.
    std::array<std::int32_t, 256> peak{};
    peak[10] = 100;
    Fixture f(200, 40);
    f.view.luminanceHistogram = peak;
    f.view.chromaHistogram = {};
    f.view.hasData = true;
    f.view.rebuild();
    const std::vector<float> y = [&] {
        std::vector<float> v(20, 0.0f);
        v[9] = 100;
        return v;
    }();
    const std::vector<float> s = HistogramView::splineSamples(y, 199);
    float low = 0;
    int lowAt = -1;
    for (int x = 0; x < 198; ++x)
        if (s[x] < low)
            low = s[x], lowAt = x;
    ASSERT_GE(lowAt, 0) << "the spline should undershoot beside a lone peak";
    const QImage img = f.view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRgb background = img.pixel(1 + lowAt, 2);
    EXPECT_EQ(img.pixelColor(1 + lowAt, 40 - 3), img.pixelColor(1 + lowAt, 2)) << "no bar below zero";

    // Every column's bar is at most the full scale of H - 7 rows, also where a sample exceeds M.
    std::vector<float> over(20, 50.0f);
    over[5] = 100;
    over[6] = 100;
    const std::vector<float> o = HistogramView::splineSamples(over, 199);
    EXPECT_GT(*std::max_element(o.begin(), o.end()), 100.0f);
    std::array<std::int32_t, 256> bins{};
    for (int i = 0; i < 20; ++i)
        bins[i + 1] = int(over[i]);
    f.view.luminanceHistogram = bins;
    f.view.rebuild();
    const QImage top = f.view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int tallest = 0;
    for (int x = 1; x < 199; ++x)
        tallest = std::max(tallest, paintedRows(top, x, background));
    EXPECT_LE(tallest, 40 - 6 + 1) << "bars and outline stay inside the full scale";
    EXPECT_GE(tallest, 40 - 7);
}

TEST(HistogramView, ShortWidgetsDrawNoBars)
{
    for (int h : {3, 6, 7}) {
        Fixture f(40, h);
        const QImage img = f.draw(flat(5), flat(10));
        const QColor luminance(190, 190, 190);
        const QColor mixed((190 + 255) / 2, (190 + 150) / 2, (190 + 150) / 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 40; ++x) {
                const QColor c = img.pixelColor(x, y);
                ASSERT_NE(c, luminance) << h;
                ASSERT_NE(c, mixed) << h;
            }
    }
}

TEST(HistogramView, SplineEndsFlatAtTheLastBin)
{
    std::vector<float> y(20);
    for (int k = 0; k < 20; ++k)
        y[k] = float(k * k % 7);
    const std::vector<float> s = HistogramView::splineSamples(y, 100);
    // Samples at the knots equal the knots; beyond knot 19 the curve is flat at its value.
    EXPECT_NEAR(s[0], y[0], 1e-4) << "x = 0 is evaluated on the first stretch at t = -1";
    EXPECT_NEAR(s[50], y[10], 1e-2);
    for (int j = 96; j < 100; ++j)
        EXPECT_FLOAT_EQ(s[j], y[19]) << j;
}

} // namespace
