#include "FilterTestSupport.h"
#include "filter/HushwrightFilter.h"

#include <gtest/gtest.h>

using namespace FilterTest;
using namespace Qorva::DataStorage;
using Qorva::HushwrightFilter;

TEST(AutoNoise, SampleRectangleIsCentredAndClipped)
{
    EXPECT_EQ(HushwrightFilter::centredSampleRect(300, 200, 512), (Rect{0, 0, 300, 200}));
    EXPECT_EQ(HushwrightFilter::centredSampleRect(513, 600, 512), (Rect{0, 44, 512, 556}));
    EXPECT_EQ(HushwrightFilter::centredSampleRect(1000, 1000, 512), (Rect{244, 244, 756, 756}));
}

TEST(AutoNoise, ConstantImageHasNoNoise)
{
    PixelPlane rgb = makePlane(std::vector<int>{2, 3, 4}, ElementU8, 40, 30, std::vector<std::uint8_t>(40 * 30 * 3, 90));
    std::int32_t hist[512];
    s_denoiseFilter out;
    ASSERT_TRUE(HushwrightFilter::autoNoiseLevels(rgb.bounds(), rgb, hist, out, nullptr));
    EXPECT_EQ(out.LumNoise, 0);
    EXPECT_EQ(out.LumSmooth, 0);
    EXPECT_EQ(out.ColorNoise, 0);
    EXPECT_EQ(out.ColorSmooth, 0);
    EXPECT_EQ(out.Microdetail, 80);
    EXPECT_EQ(out.Quality, 6);
    EXPECT_EQ(hist[0], 40 * 30);
    EXPECT_EQ(hist[256], 2 * 40 * 30);
}

TEST(AutoNoise, GrayImageEstimatesLuminanceOnly)
{
    PixelPlane gray = makePlane(std::vector<int>{1}, ElementFloat, 64, 48, noisyImage(64, 48, 1, 2, 0.03f));
    std::int32_t hist[512];
    s_denoiseFilter out;
    ASSERT_TRUE(HushwrightFilter::autoNoiseLevels(Rect{4, 4, 60, 40}, gray, hist, out, nullptr));
    EXPECT_GT(out.LumNoise, 16);
    EXPECT_GT(out.LumSmooth, 4);
    EXPECT_EQ(out.ColorNoise, 0);
    EXPECT_EQ(out.ColorSmooth, 0);
    for (int b = 256; b < 512; ++b)
        ASSERT_EQ(hist[b], 0);

    ProgressData cancelled;
    cancelled.cancel();
    EXPECT_FALSE(HushwrightFilter::autoNoiseLevels(gray.bounds(), gray, nullptr, out, &cancelled));
}
