#include "FilterTestSupport.h"
#include "filter/HushwrightFilter.h"

#include <gtest/gtest.h>

using namespace FilterTest;
using Qorva::HushwrightFilter;
using namespace Qorva::DataStorage;

namespace {
const std::vector<int> kRGB{2, 3, 4};
const std::vector<int> kLcc3{18, 19, 20};
} // namespace

TEST(LccConversion, WhiteEncodesToFullLuminanceAndNeutralChroma)
{
    PixelPlane rgb = makePlane<float>(kRGB, ElementFloat, 1, 1, {1.0f, 1.0f, 1.0f});
    PixelPlane lcc;
    ASSERT_TRUE(HushwrightFilter::convertToLcc(rgb.bounds(), rgb, lcc, nullptr));
    const auto v = readPlane<float>(lcc, kLcc3, ElementFloat, lcc.bounds());
    EXPECT_NEAR(v[0], 1.0f, 1e-6f);
    EXPECT_NEAR(v[1], 0.5f, 1e-6f);
    EXPECT_NEAR(v[2], 0.5f, 1e-6f);

    PixelPlane back(PixelFormat(kRGB, ElementFloat), QSize(1, 1), {});
    ASSERT_TRUE(HushwrightFilter::convertFromLcc(back.bounds(), lcc, back, nullptr));
    for (float c : readPlane<float>(back, kRGB, ElementFloat, back.bounds()))
        EXPECT_NEAR(c, 1.0f, 1e-5f);
}

TEST(LccConversion, EightBitRgbRoundTripsExactly)
{
    // Every level in every channel, against varied partners, over more than one tile row and column.
    const int w = 70, h = 80;
    std::vector<std::uint8_t> px(std::size_t(w) * h * 3);
    std::mt19937 rng(7);
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = std::uint8_t(i < 768 * 3 ? (i / 3 + i % 3 * 85) % 256 : rng() % 256);
    px[0] = px[1] = px[2] = 0;
    px[3] = px[4] = px[5] = 255;
    PixelPlane rgb = makePlane(kRGB, ElementU8, w, h, px);
    PixelPlane lcc;
    ASSERT_TRUE(HushwrightFilter::convertToLcc(rgb.bounds(), rgb, lcc, nullptr));
    PixelPlane back(PixelFormat(kRGB, ElementU8), QSize(w, h), {});
    ASSERT_TRUE(HushwrightFilter::convertFromLcc(back.bounds(), lcc, back, nullptr));
    EXPECT_EQ(readPlane<std::uint8_t>(back, kRGB, ElementU8, back.bounds()), px);
}

TEST(LccConversion, CmykLuminanceIsOneMinusBlackAndDecodesBack)
{
    const std::vector<int> cmyk{5, 6, 7, 8};
    const std::vector<std::uint16_t> px{0, 65535, 1000, 50000, 30000, 20000, 10000, 65535};
    PixelPlane plane = makePlane(cmyk, ElementU16, 2, 1, px);
    PixelPlane lcc;
    ASSERT_TRUE(HushwrightFilter::convertToLcc(plane.bounds(), plane, lcc, nullptr));
    const auto v = readPlane<float>(lcc, {18, 19, 20, 21}, ElementFloat, lcc.bounds());
    EXPECT_NEAR(v[0], 1.0f - 50000.0f / 65535.0f, 1e-6f);
    EXPECT_NEAR(v[1], 1.0f, 1e-6f);
    EXPECT_NEAR(v[4], 0.0f, 1e-6f);
    PixelPlane back(PixelFormat(cmyk, ElementU16), QSize(2, 1), {});
    ASSERT_TRUE(HushwrightFilter::convertFromLcc(back.bounds(), lcc, back, nullptr));
    EXPECT_EQ(readPlane<std::uint16_t>(back, cmyk, ElementU16, back.bounds()), px);
}

TEST(LccConversion, DecodingClampsIntegerResults)
{
    PixelPlane lcc = makePlane<float>(kLcc3, ElementFloat, 1, 1, {1.0f, 1.0f, 1.0f});
    PixelPlane rgb(PixelFormat(kRGB, ElementU8), QSize(1, 1), {});
    ASSERT_TRUE(HushwrightFilter::convertFromLcc(rgb.bounds(), lcc, rgb, nullptr));
    EXPECT_EQ(readPlane<std::uint8_t>(rgb, kRGB, ElementU8, rgb.bounds()), (std::vector<std::uint8_t>{255, 120, 255}));
}

TEST(LccConversion, RectangleSizedDestinationIsWrittenFromItsCorner)
{
    std::vector<float> px(8 * 8);
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = float(i) / 64.0f;
    PixelPlane lcc = makePlane(std::vector<int>{18}, ElementFloat, 8, 8, px);
    PixelPlane gray(PixelFormat(std::vector<int>{1}, ElementFloat), QSize(3, 2), {});
    ASSERT_TRUE(HushwrightFilter::convertFromLcc(Rect{4, 5, 7, 7}, lcc, gray, nullptr));
    const auto v = readPlane<float>(gray, {1}, ElementFloat, gray.bounds());
    EXPECT_FLOAT_EQ(v[0], px[5 * 8 + 4]);
    EXPECT_FLOAT_EQ(v[5], px[6 * 8 + 6]);
}

TEST(LccConversion, LccPlaneOfAnotherImageSizeIsReplaced)
{
    PixelPlane lcc(PixelFormat(kLcc3, ElementFloat), QSize(8, 8), {});
    PixelPlane rgb = makePlane(kRGB, ElementU8, 100, 70, std::vector<std::uint8_t>(100 * 70 * 3, 200));
    ASSERT_TRUE(HushwrightFilter::convertToLcc(rgb.bounds(), rgb, lcc, nullptr));
    EXPECT_EQ(lcc.size(), rgb.size());
    EXPECT_NEAR(readPlane<float>(lcc, kLcc3, ElementFloat, Rect{99, 69, 100, 70})[0], 200.0f / 255.0f, 1e-6f);
}
