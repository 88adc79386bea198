#include "storage/tiles/DataChannel.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/PixelPlane.h"
#include "storage/ops/ScalePlane.h"

#include "ChannelTestUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Qorva::DataStorage;
using namespace ChannelTestUtil;
using R = RectT<int>;

TEST(ScalePlane, PlainPathScalesEveryCommonChannel)
{
    PixelPlane src(RGBA, ElementU8, QSize(4, 2), {});
    PixelPlane dst(RGBA | (1u << ChannelMask), ElementU8, QSize(8, 4), {});
    for (int id : {ChannelRed, ChannelAlpha})
        for (int x = 0; x < 4; ++x)
            put<std::uint8_t>(*src.channelRW(id), x, 1, std::uint8_t(10 * x + id));
    ProgressData progress;
    ASSERT_TRUE(scalePlane(dst, {0, 0, 8, 4}, src, {0, 0, 4, 2}, false, &progress));
    EXPECT_EQ(at<std::uint8_t>(*dst.channel(ChannelRed), 7, 3), 30 + ChannelRed);
    EXPECT_EQ(at<std::uint8_t>(*dst.channel(ChannelAlpha), 2, 2), 10 + ChannelAlpha);
    EXPECT_EQ(at<std::uint8_t>(*dst.channel(ChannelRed), 2, 1), 0);
    EXPECT_TRUE(progress.stages.empty());
}

TEST(ScalePlane, RefusalsAndNothingToDo)
{
    PixelPlane rgb(RGBA, ElementU8, QSize(100, 100), {});
    PixelPlane gray((1u << ChannelGray) | (1u << ChannelAlpha), ElementU8, QSize(100, 100), {});
    PixelPlane rgb16(RGBA, ElementU16, QSize(100, 100), {});
    PixelPlane mask(1u << ChannelMask, ElementU8, QSize(100, 100), {});
    EXPECT_FALSE(scalePlane(gray, {0, 0, 50, 50}, rgb, {0, 0, 100, 100}, false, nullptr));
    EXPECT_FALSE(scalePlane(rgb16, {0, 0, 50, 50}, rgb, {0, 0, 100, 100}, false, nullptr));
    EXPECT_FALSE(scalePlane(mask, {0, 0, 50, 50}, PixelPlane(1u << ChannelSelection, ElementU8, QSize(9, 9), {}),
                            {0, 0, 9, 9}, false, nullptr));
    EXPECT_FALSE(scalePlane(rgb, {0, 0, 50, 50}, rgb, {40, 40, 100, 100}, false, nullptr));

    const std::uint8_t v = 9;
    rgb.channelRW(ChannelRed)->fillRect({0, 0, 50, 50}, &v);
    EXPECT_TRUE(scalePlane(rgb, {50, 50, 100, 100}, rgb, {0, 0, 50, 50}, false, nullptr)) << "disjoint: fine";
    EXPECT_EQ(at<std::uint8_t>(*rgb.channel(ChannelRed), 99, 99), 9);

    PixelPlane untouched(RGBA, ElementU8, QSize(100, 100), {});
    EXPECT_TRUE(scalePlane(untouched, {0, 0, 50, 50}, rgb, {200, 0, 300, 100}, false, nullptr));
    EXPECT_TRUE(scalePlane(untouched, {100, 0, 150, 50}, rgb, {0, 0, 100, 100}, false, nullptr));
    EXPECT_TRUE(untouched.channel(ChannelRed)->isUniform(nullptr));
}

TEST(ScalePlane, WeightedRoundTripKeepsColours)
{
    PixelPlane src(RGBA, ElementU8, QSize(3, 1), {});
    PixelPlane dst(RGBA, ElementU8, QSize(3, 1), {});
    const std::uint8_t colours[3] = {128, 200, 255};
    const std::uint8_t alphas[3] = {128, 230, 51};
    for (int x = 0; x < 3; ++x) {
        for (int id : {ChannelRed, ChannelGreen, ChannelBlue})
            put<std::uint8_t>(*src.channelRW(id), x, 0, colours[x]);
        put<std::uint8_t>(*src.channelRW(ChannelAlpha), x, 0, alphas[x]);
    }
    ASSERT_TRUE(scalePlane(dst, {0, 0, 3, 1}, src, {0, 0, 3, 1}, true, nullptr));
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(at<std::uint8_t>(*dst.channel(ChannelGreen), x, 0), colours[x]) << x;
        EXPECT_EQ(at<std::uint8_t>(*dst.channel(ChannelAlpha), x, 0), alphas[x]) << x;
    }
}

TEST(ScalePlane, WeightedZeroAlphaKeepsThePreviousColour)
{
    PixelPlane src(RGBA, ElementFloat, QSize(4, 1), {});
    const float red = 0.8f, opaque = 1.0f;
    src.channelRW(ChannelRed)->fillRect(src.bounds(), &red);
    src.channelRW(ChannelAlpha)->fillRect({0, 0, 2, 1}, &opaque);
    PixelPlane dst(RGBA, ElementFloat, QSize(4, 1), {});
    const float previous = 0.25f;
    dst.channelRW(ChannelRed)->fillRect(dst.bounds(), &previous);
    ASSERT_TRUE(scalePlane(dst, {0, 0, 4, 1}, src, {0, 0, 4, 1}, true, nullptr));
    EXPECT_FLOAT_EQ(at<float>(*dst.channel(ChannelRed), 0, 0), 0.8f);
    EXPECT_EQ(at<float>(*dst.channel(ChannelRed), 3, 0), 0.25f);
    EXPECT_EQ(at<float>(*dst.channel(ChannelAlpha), 3, 0), 0.0f);
}

TEST(ScalePlane, UniformAlphaFillsAndScalesColourPlainly)
{
    PixelPlane src(RGBA, ElementU8, QSize(10, 10), {});
    const std::uint8_t half = 128, red = 77;
    src.channelRW(ChannelAlpha)->fillRect(src.bounds(), &half);
    src.channelRW(ChannelRed)->fillRect(src.bounds(), &red);
    PixelPlane dst(RGBA, ElementU8, QSize(20, 20), {});
    ASSERT_TRUE(scalePlane(dst, {0, 0, 5, 5}, src, {0, 0, 10, 10}, true, nullptr));
    EXPECT_EQ(at<std::uint8_t>(*dst.channel(ChannelAlpha), 4, 4), 128);
    EXPECT_EQ(at<std::uint8_t>(*dst.channel(ChannelAlpha), 5, 5), 0);
    EXPECT_EQ(at<std::uint8_t>(*dst.channel(ChannelRed), 4, 4), 77);

    // Alpha alone: scaled plainly.
    PixelPlane a(1u << ChannelAlpha, ElementU8, QSize(2, 1), {});
    put<std::uint8_t>(*a.channelRW(ChannelAlpha), 1, 0, 200);
    PixelPlane b(1u << ChannelAlpha, ElementU8, QSize(4, 1), {});
    ASSERT_TRUE(scalePlane(b, {0, 0, 4, 1}, a, {0, 0, 2, 1}, true, nullptr));
    EXPECT_EQ(at<std::uint8_t>(*b.channel(ChannelAlpha), 3, 0), 200);
}

// Planes whose channels have no common element type cannot run the colour passes: the call reports
// failure instead of success with the colour left unscaled.
TEST(ScalePlane, WeightedCallWithoutCommonTypeFails)
{
    PixelPlane src(RGB, ElementU8, QSize(4, 4), {});
    src.addChannel(ChannelAlpha, ElementFloat);
    put<float>(*src.channelRW(ChannelAlpha), 1, 1, 0.5f);
    PixelPlane dst(src);
    EXPECT_EQ(src.channelType(0), 0);
    EXPECT_FALSE(scalePlane(dst, {0, 0, 4, 4}, src, {0, 0, 4, 4}, true, nullptr));
}

TEST(ScalePlane, CancelFailsAndClosesTheStage)
{
    PixelPlane src(RGBA, ElementU8, QSize(100, 100), {});
    put<std::uint8_t>(*src.channelRW(ChannelAlpha), 1, 1, 5);
    PixelPlane dst(RGBA, ElementU8, QSize(50, 50), {});
    ProgressData progress;
    progress.cancel();
    EXPECT_FALSE(scalePlane(dst, dst.bounds(), src, src.bounds(), true, &progress));
    EXPECT_FALSE(scalePlane(dst, dst.bounds(), src, src.bounds(), false, &progress));
    EXPECT_TRUE(progress.stages.empty());
}
