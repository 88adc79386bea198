#include "storage/tiles/DataChannel.h"
#include "storage/core/ElementTraits.h"
#include "storage/ops/Scaling.h"

#include "ChannelTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

using namespace Qorva::DataStorage;
using namespace ChannelTestUtil;
using R = RectT<int>;

namespace {

template <typename T>
DataChannel channelOf(int w, int h, const std::vector<T>& values)
{
    DataChannel ch(QSize(w, h), ElementTraits<T>::code);
    setData(ch, ch.bounds(), values.data(), unsigned(w * int(sizeof(T))));
    return ch;
}

template <typename T>
std::vector<T> ramp(int w, int h)
{
    std::vector<T> v(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v[std::size_t(y * w + x)] = T(x + 1000 * y);
    return v;
}

} // namespace

TEST(Reductions, AveragingRoundsBlocksPairsAndCopiesCorners)
{
    struct Case
    {
        std::uint8_t tl, tr, bl, br, want;
    };
    for (const Case c : {Case{0, 1, 1, 1, 1}, Case{0, 0, 0, 1, 0}, Case{0, 0, 1, 1, 1}, Case{255, 255, 255, 254, 255}}) {
        DataChannel src = channelOf<std::uint8_t>(2, 2, {c.tl, c.tr, c.bl, c.br});
        DataChannel dst(QSize(1, 1), ElementU8);
        ASSERT_TRUE(reduceByAveraging(dst, src, {0, 0, 1, 1}, {0, 0, 2, 2}, nullptr));
        EXPECT_EQ(contents<std::uint8_t>(dst, {0, 0, 1, 1})[0], c.want) << int(c.tl) << int(c.tr) << int(c.bl) << int(c.br);
    }
    DataChannel pair = channelOf<std::uint8_t>(2, 1, {0, 1});
    DataChannel one(QSize(1, 1), ElementU8);
    ASSERT_TRUE(reduceByAveraging(one, pair, {0, 0, 1, 1}, {0, 0, 2, 1}, nullptr));
    EXPECT_EQ(contents<std::uint8_t>(one, {0, 0, 1, 1})[0], 1);

    DataChannel f = channelOf<float>(2, 2, {0, 0, 0, 1});
    DataChannel fd(QSize(1, 1), ElementFloat);
    ASSERT_TRUE(reduceByAveraging(fd, f, {0, 0, 1, 1}, {0, 0, 2, 2}, nullptr));
    EXPECT_EQ(contents<float>(fd, {0, 0, 1, 1})[0], 0.25f);

    // 5 x 3: full blocks, a right-hand vertical pair, bottom horizontal pairs and a copied corner.
    DataChannel odd = channelOf<std::uint16_t>(5, 3, {0, 4, 8, 12, 100, 4, 8, 12, 16, 201, 40, 41, 50, 53, 7});
    DataChannel small(QSize(3, 2), ElementU16);
    ASSERT_TRUE(reduceByAveraging(small, odd, {0, 0, 3, 2}, {0, 0, 5, 3}, nullptr));
    EXPECT_EQ(contents<std::uint16_t>(small, {0, 0, 3, 2}), (std::vector<std::uint16_t>{4, 12, 151, 41, 52, 7}));
}

TEST(Reductions, SelectionPicksByTheKeyRule)
{
    DataChannel u8 = channelOf<std::uint8_t>(4, 2, {1, 2, 5, 6, 3, 4, 7, 8});
    DataChannel d8(QSize(2, 1), ElementU8);
    ASSERT_TRUE(reduceBySelection(d8, u8, {0, 0, 2, 1}, {0, 0, 4, 2}, nullptr));
    EXPECT_EQ(contents<std::uint8_t>(d8, {0, 0, 2, 1}), (std::vector<std::uint8_t>{2, 6})) << "top-right";

    struct Case
    {
        float tl, tr, bl, br, want;
    };
    for (const Case c : {Case{0, 0, 0, 65536.0f, 0}, Case{1, 2, 3, -1.0f, 3}, Case{5, 131072.0f, 6, 7, 7}}) {
        DataChannel src = channelOf<float>(2, 2, {c.tl, c.tr, c.bl, c.br});
        DataChannel dst(QSize(1, 1), ElementFloat);
        ASSERT_TRUE(reduceBySelection(dst, src, {0, 0, 1, 1}, {0, 0, 2, 2}, nullptr));
        EXPECT_EQ(contents<float>(dst, {0, 0, 1, 1})[0], c.want);
    }
}

TEST(Reductions, BrokenHalvingContractWritesNothing)
{
    DataChannel src = channelOf<std::uint8_t>(5, 2, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    DataChannel dst(QSize(3, 1), ElementU8);
    EXPECT_FALSE(reduceByAveraging(dst, src, {0, 0, 2, 1}, {0, 0, 5, 2}, nullptr));
    EXPECT_FALSE(reduceBySelection(dst, src, {0, 0, 2, 1}, {0, 0, 5, 2}, nullptr));
    EXPECT_EQ(contents<std::uint8_t>(dst, {0, 0, 3, 1}), (std::vector<std::uint8_t>{0, 0, 0}));
    DataChannel user(QSize(3, 1), 3);
    DataChannel userSrc(QSize(5, 2), 3);
    EXPECT_FALSE(reduceByAveraging(user, userSrc, {0, 0, 3, 1}, {0, 0, 5, 2}, nullptr));
}

TEST(Reductions, UniformSourceTilesFillTheirQuarter)
{
    DataChannel src(QSize(256, 128), ElementU16);
    const std::uint16_t v = 777;
    src.fillRect({128, 0, 192, 64}, &v);
    DataChannel dst(QSize(128, 64), ElementU16);
    ASSERT_TRUE(reduceByAveraging(dst, src, {0, 0, 128, 64}, {0, 0, 256, 128}, nullptr));
    EXPECT_EQ(contents<std::uint16_t>(dst, {64, 0, 65, 1})[0], 777);
    EXPECT_EQ(contents<std::uint16_t>(dst, {95, 31, 96, 32})[0], 777);
    EXPECT_EQ(contents<std::uint16_t>(dst, {96, 0, 97, 1})[0], 0);
}

TEST(ScaleNearest, PicksTheNearestSourceElement)
{
    const std::vector<std::uint8_t> row{10, 11, 12, 13, 14, 15};
    DataChannel src = channelOf<std::uint8_t>(6, 1, row);
    struct Case
    {
        int dstWidth;
        std::vector<std::uint8_t> want;
    };
    for (const Case& c : {Case{6, row}, Case{3, {11, 13, 15}}, Case{2, {11, 14}},
                          Case{12, {10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15}}}) {
        DataChannel dst(QSize(c.dstWidth, 1), ElementU8);
        ASSERT_TRUE(scaleNearest(dst, src, {0, 0, c.dstWidth, 1}, {0, 0, 6, 1}, nullptr));
        EXPECT_EQ(contents<std::uint8_t>(dst, {0, 0, c.dstWidth, 1}), c.want) << c.dstWidth;
    }
}

TEST(ScaleNearest, OutsideSourceAndDestinationParts)
{
    DataChannel src = channelOf<std::uint16_t>(70, 3, ramp<std::uint16_t>(70, 3));
    const std::uint16_t marker = 9;
    // Source rect reaching left of the source: elements that map outside stay as they were.
    DataChannel dst(QSize(4, 1), ElementU16);
    dst.fillRect(dst.bounds(), &marker);
    ASSERT_TRUE(scaleNearest(dst, src, {0, 0, 4, 1}, {-2, 0, 2, 1}, nullptr));
    EXPECT_EQ(contents<std::uint16_t>(dst, {0, 0, 4, 1}), (std::vector<std::uint16_t>{9, 9, 0, 1}));
    // Destination rect reaching left of the destination: each element keeps its place in the mapping.
    DataChannel part(QSize(2, 1), ElementU16);
    ASSERT_TRUE(scaleNearest(part, src, {-2, 0, 2, 1}, {0, 0, 8, 1}, nullptr));
    EXPECT_EQ(contents<std::uint16_t>(part, {0, 0, 2, 1}), (std::vector<std::uint16_t>{5, 7}));
    // A source without width writes nothing.
    EXPECT_TRUE(scaleNearest(dst, src, {0, 0, 4, 1}, {3, 0, 3, 1}, nullptr));
    EXPECT_TRUE(scaleBicubic(dst, src, {0, 0, 4, 1}, {3, 0, 3, 1}, nullptr));
    EXPECT_EQ(contents<std::uint16_t>(dst, {0, 0, 4, 1}), (std::vector<std::uint16_t>{9, 9, 0, 1}));
}

TEST(ScaleNearest, UniformSourceGivesASharedTile)
{
    DataChannel src(QSize(300, 300), ElementFloat);
    const float v = 0.75f;
    src.fillRect(src.bounds(), &v);
    DataChannel dst(QSize(128, 128), ElementFloat);
    ASSERT_TRUE(scaleNearest(dst, src, {0, 0, 128, 128}, {0, 0, 300, 300}, nullptr));
    EXPECT_TRUE(dst.isTileUniform(0));
    EXPECT_EQ(dst.tileAt(0), dst.tileAt(3));
    EXPECT_EQ(contents<float>(dst, {127, 127, 128, 128})[0], 0.75f);
}

TEST(ScaleBicubic, KeepsEqualSizesAndClamps)
{
    std::vector<std::uint16_t> noise(std::size_t(70 * 66));
    for (std::size_t i = 0; i < noise.size(); ++i)
        noise[i] = std::uint16_t((i * 2654435761u) >> 16);
    DataChannel src16 = channelOf<std::uint16_t>(70, 66, noise);
    DataChannel dst16(QSize(70, 66), ElementU16);
    ASSERT_TRUE(scaleBicubic(dst16, src16, {0, 0, 70, 66}, {0, 0, 70, 66}, nullptr));
    EXPECT_EQ(contents<std::uint16_t>(dst16, {0, 0, 70, 66}), noise);

    // A sharp 8-bit edge overshoots; the result is clamped to 0 and 255.
    DataChannel edge = channelOf<std::uint8_t>(8, 1, {0, 0, 0, 0, 255, 255, 255, 255});
    DataChannel wide(QSize(20, 1), ElementU8);
    ASSERT_TRUE(scaleBicubic(wide, edge, {0, 0, 20, 1}, {0, 0, 8, 1}, nullptr));
    const std::vector<std::uint8_t> w = contents<std::uint8_t>(wide, {0, 0, 20, 1});
    EXPECT_EQ(w.front(), 0);
    EXPECT_EQ(w.back(), 255);

    DataChannel f = channelOf<float>(4, 1, {-0.5f, 0.2f, 0.4f, 1.7f});
    DataChannel fd(QSize(4, 1), ElementFloat);
    ASSERT_TRUE(scaleBicubic(fd, f, {0, 0, 4, 1}, {0, 0, 4, 1}, nullptr));
    const std::vector<float> got = contents<float>(fd, {0, 0, 4, 1});
    EXPECT_EQ(got[0], 0.0f);
    EXPECT_NEAR(got[1], 0.2f, 1e-6f);
    EXPECT_EQ(got[3], 1.0f);

    // Halving a linear ramp stays close to the ramp's centres.
    DataChannel rampSrc = channelOf<double>(16, 1, [] {
        std::vector<double> v(16);
        for (int i = 0; i < 16; ++i)
            v[std::size_t(i)] = i / 16.0;
        return v;
    }());
    DataChannel half(QSize(8, 1), ElementDouble);
    ASSERT_TRUE(scaleBicubic(half, rampSrc, {0, 0, 8, 1}, {0, 0, 16, 1}, nullptr));
    EXPECT_NEAR(contents<double>(half, {3, 0, 4, 1})[0], 6.5 / 16.0, 1e-3);
}

TEST(CubicWeights, SumToOneAndMarkEdges)
{
    std::vector<CubicWeights> w;
    cubicResizeWeights(w, 100, 37);
    ASSERT_EQ(w.size(), 37u);
    for (const CubicWeights& r : w) {
        EXPECT_NEAR(r.w[0] + r.w[1] + r.w[2] + r.w[3], 1.0f, 1e-5f);
        EXPECT_EQ(r.edge != 0, !(1 <= r.p && r.p < 98)) << r.p;
    }
    cubicResizeWeights(w, 4, 4);
    EXPECT_EQ(w[2].p, 2);
    EXPECT_EQ(w[2].w[1], 1.0f) << "an exact position takes the element itself";
    EXPECT_EQ(w[2].w[0], 0.0f);
}

TEST(Scalers, CancelStopsAfterTheFirstTileAndClosesTheStage)
{
    DataChannel src(QSize(256, 256), ElementU8);
    std::vector<std::uint8_t> v(256 * 256);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::uint8_t(i * 31);
    setData(src, src.bounds(), v.data(), 256);
    DataChannel dst(QSize(128, 128), ElementU8);
    ProgressData progress;
    progress.cancel();
    EXPECT_FALSE(reduceByAveraging(dst, src, {0, 0, 128, 128}, {0, 0, 256, 256}, &progress));
    EXPECT_FALSE(scaleNearest(dst, src, {0, 0, 128, 128}, {0, 0, 256, 256}, &progress));
    EXPECT_FALSE(scaleBicubic(dst, src, {0, 0, 128, 128}, {0, 0, 256, 256}, &progress));
    EXPECT_TRUE(progress.stages.empty());
    EXPECT_EQ(contents<std::uint8_t>(dst, {127, 127, 128, 128})[0], 0) << "the last tile was not reached";
}

// Elements are moved in the source's width: a destination of another type is refused, not overrun.
TEST(Scalers, RefuseADestinationOfAnotherType)
{
    DataChannel src(QSize(128, 128), ElementFloat);
    const float v = 0.5f;
    src.fillRect({0, 0, 64, 64}, &v);
    put<float>(src, 100, 100, 0.25f);
    DataChannel dst(QSize(64, 64), ElementU8);
    EXPECT_FALSE(reduceByAveraging(dst, src, {0, 0, 64, 64}, {0, 0, 128, 128}, nullptr));
    EXPECT_FALSE(reduceBySelection(dst, src, {0, 0, 64, 64}, {0, 0, 128, 128}, nullptr));
    EXPECT_FALSE(scaleNearest(dst, src, {0, 0, 64, 64}, {0, 0, 128, 128}, nullptr));
    EXPECT_FALSE(scaleBicubic(dst, src, {0, 0, 64, 64}, {0, 0, 128, 128}, nullptr));
    EXPECT_TRUE(dst.isUniform(nullptr));
}
