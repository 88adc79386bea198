// The picking square around an image point and the alpha-weighted colour average.
#include "view/ColorSampling.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Qorva::IRect;
using namespace Qorva::DataView;

TEST(ColorSampling, TheSquareCentresOnThePointAndStaysInTheImage)
{
    struct Case
    {
        Qorva::IPoint p;
        int n;
        IRect area;
    };
    const Case cases[] = {
        {{0, 0}, 3, {0, 0, 2, 2}},       // clipped at the top-left corner
        {{10, 10}, 4, {9, 9, 13, 13}},   // an even side leans to the bottom right
        {{10, 10}, 1, {10, 10, 11, 11}}, // a single pixel
        {{99, 49}, 5, {97, 47, 100, 50}},
    };
    for (const Case& k : cases) {
        const IRect r = sampleArea(k.p, k.n, {100, 50});
        EXPECT_EQ(r, k.area) << k.p.x << "," << k.p.y << " n " << k.n;
    }
}

TEST(ColorSampling, TransparentSpotsGiveNoColourAndHalfCoverKeepsTheColour)
{
    float out[4];
    // RGBA: half opaque red, half fully transparent green.
    const std::vector<float> half = {1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0};
    ASSERT_TRUE(averageColour(half.data(), 4, 4, 3, false, out));
    EXPECT_EQ((std::vector<float>(out, out + 4)), (std::vector<float>{1, 0, 0, 1}));
    const std::vector<float> faint = {1, 1, 1, 0.03f, 1, 1, 1, 0.0f};
    EXPECT_FALSE(averageColour(faint.data(), 2, 4, 3, false, out));
    // One faint-but-visible pixel among many clear ones averages below the threshold.
    std::vector<float> sparse(4 * 10, 0.0f);
    sparse[0] = 1;
    sparse[3] = 0.2f;
    EXPECT_FALSE(averageColour(sparse.data(), 10, 4, 3, false, out));
    // Alpha weights the channels.
    const std::vector<float> mixed = {1, 0, 0, 1, 0, 0, 1, 0.5f};
    ASSERT_TRUE(averageColour(mixed.data(), 2, 4, 3, false, out));
    EXPECT_FLOAT_EQ(out[0], 1 / 1.5f);
    EXPECT_FLOAT_EQ(out[2], 0.5f / 1.5f);
}

TEST(ColorSampling, ASingleChannelIsAPlainMean)
{
    float out[2];
    const std::vector<float> values = {0.2f, 9, 0.4f, 9};
    ASSERT_TRUE(averageColour(values.data(), 2, 2, 0, true, out));
    EXPECT_FLOAT_EQ(out[0], 0.3f);
}

} // namespace
