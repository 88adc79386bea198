#include "processing/ChannelWarp.h"

#include "ProcessingTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

using namespace Qorva::DataStorage;
using Qorva::DAffineTransform;
using namespace ProcessingTest;

namespace {

template <typename T>
class ChannelWarps : public ::testing::Test
{};
using WarpTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(ChannelWarps, WarpTypes);

} // namespace

TYPED_TEST(ChannelWarps, IdentityCopiesAndOutsideKeepsFill)
{
    using T = TypeParam;
    const int w = 90, h = 70;
    const auto values = randomValues<T>(size_t(w * h), 3);
    const DataChannel src = makeChannel(w, h, values);
    const T fill = T(ElementTraits<T>::unit / 2);
    for (bool cubic : {true, false}) {
        DataChannel dst(QSize(w + 3, h), ElementTraits<T>::code);
        const bool done = cubic ? transformPlaneDirect<T>(src, dst, src.bounds(), dst.bounds(), DAffineTransform(),
                                                          nullptr, fill, false)
                                : transformPlaneSimple<T>(src, dst, src.bounds(), dst.bounds(), DAffineTransform(),
                                                          nullptr, fill);
        ASSERT_TRUE(done);
        EXPECT_EQ(readChannel<T>(dst, {0, 0, w, h}), values) << cubic;
        EXPECT_EQ(readChannel<T>(dst, {w, 0, w + 3, h}), std::vector<T>(size_t(3 * h), fill)) << cubic;
    }
}

TYPED_TEST(ChannelWarps, WholeAreaShortcutsAndCancel)
{
    using T = TypeParam;
    DataChannel flat(QSize(100, 100), ElementTraits<T>::code);
    const T v = T(ElementTraits<T>::unit / 3);
    flat.fillRect(flat.bounds(), &v);
    for (bool cubic : {true, false}) {
        // Uniform over the mapped bounds: one value, one progress step (plain mode keeps the count).
        DataChannel dst(QSize(40, 40), ElementTraits<T>::code);
        ProgressData plain(true);
        const DAffineTransform shift = DAffineTransform::translation(20, 20);
        if (cubic)
            transformPlaneDirect<T>(flat, dst, flat.bounds(), dst.bounds(), shift, &plain, T(0), false);
        else
            transformPlaneSimple<T>(flat, dst, flat.bounds(), dst.bounds(), shift, &plain, T(0));
        T seen{};
        EXPECT_TRUE(dst.isUniform(&seen));
        EXPECT_EQ(seen, v);
        EXPECT_EQ(plain.steps, 1);
        // Wholly outside: fill.
        const DAffineTransform away = DAffineTransform::translation(500, 0);
        const T fill = T(7);
        if (cubic)
            transformPlaneDirect<T>(flat, dst, flat.bounds(), dst.bounds(), away, nullptr, fill, false);
        else
            transformPlaneSimple<T>(flat, dst, flat.bounds(), dst.bounds(), away, nullptr, fill);
        EXPECT_TRUE(dst.isUniform(&seen));
        EXPECT_EQ(seen, fill);
        // Cancelled before the call: false after the first sampled tile.
        const DataChannel noisy = makeChannel(150, 150, randomValues<T>(150 * 150, 9));
        DataChannel out(QSize(150, 150), ElementTraits<T>::code);
        ProgressData cancelled;
        cancelled.cancel();
        const bool done = cubic ? transformPlaneDirect<T>(noisy, out, noisy.bounds(), out.bounds(), DAffineTransform(),
                                                          &cancelled, T(0), false)
                                : transformPlaneSimple<T>(noisy, out, noisy.bounds(), out.bounds(), DAffineTransform(),
                                                          &cancelled, T(0));
        EXPECT_FALSE(done);
    }
}

TEST(CubicChannelWarp, BorderCoverageAndClamping)
{
    // Shifted by half a pixel out of a uniform 200 source: column 0 hangs half outside and blends
    // with the fill.
    DataChannel src(QSize(20, 10), ElementU8);
    const std::uint8_t v = 200;
    src.fillRect(src.bounds(), &v);
    DataChannel dst(QSize(20, 10), ElementU8);
    ASSERT_TRUE(transformPlaneDirect<std::uint8_t>(src, dst, src.bounds(), dst.bounds(),
                                                   DAffineTransform::translation(-0.5, 0), nullptr, 0, false));
    const auto row = readChannel<std::uint8_t>(dst, {0, 5, 20, 6});
    EXPECT_EQ(row[0], 100);
    EXPECT_EQ(std::vector<std::uint8_t>(row.begin() + 1, row.end()), std::vector<std::uint8_t>(19, 200));

    // A step 0, 1, 1, 1 sampled halfway overshoots to 1.09375: clamped only when asked.
    std::vector<float> step(16 * 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            step[size_t(y * 16 + x)] = x < 8 ? 0.0f : 1.0f;
    const DataChannel fsrc = makeChannel(16, 8, step);
    for (bool clamp : {true, false}) {
        DataChannel fdst(QSize(16, 8), ElementFloat);
        transformPlaneDirect<float>(fsrc, fdst, fsrc.bounds(), fdst.bounds(), DAffineTransform::translation(0.5, 0),
                                    nullptr, 0.0f, clamp);
        EXPECT_FLOAT_EQ(readChannel<float>(fdst, {8, 4, 9, 5})[0], clamp ? 1.0f : 1.09375f);
    }
}

TEST(NearestChannelWarp, TiesScalesBitsAndPerspectiveFreeDivisor)
{
    const int w = 12, h = 4;
    std::vector<std::uint16_t> ramp(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ramp[size_t(y * w + x)] = std::uint16_t(100 + x);
    const DataChannel src = makeChannel(w, h, ramp);
    struct Case
    {
        DAffineTransform t;
        std::vector<int> columns; // source column per destination column, -1 for fill
        const char* why;
    };
    DAffineTransform half = DAffineTransform::scaling(2, 2);
    half.m[DAffineTransform::M33] = 2.0; // no perspective: the affine walk, positions divided by 2
    const Case cases[] = {
        {DAffineTransform::translation(0.5, 0), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, -1}, "ties away from zero"},
        {DAffineTransform::translation(-0.5, 0), {-1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "-0.5 rounds to -1"},
        {DAffineTransform::scaling(2, 1), {1, 3, 5, 7, 9, 11, -1, -1, -1, -1, -1, -1}, "scale 2 samples 2x + 1"},
        {half, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "m33 = 2 cancels the scale"},
    };
    for (const Case& c : cases) {
        DataChannel dst(QSize(w, h), ElementU16);
        ASSERT_TRUE(transformPlaneSimple<std::uint16_t>(src, dst, src.bounds(), dst.bounds(), c.t, nullptr, 7));
        const auto row = readChannel<std::uint16_t>(dst, {0, 1, w, 2});
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(row[size_t(x)], c.columns[size_t(x)] < 0 ? 7 : 100 + c.columns[size_t(x)]) << c.why << " x " << x;
    }

    // Float bit patterns pass unchanged, negative zero and NaN included.
    std::vector<float> odd = {-0.0f, std::numeric_limits<float>::quiet_NaN(), 1e-40f, 0.5f};
    const DataChannel fsrc = makeChannel(4, 1, odd);
    DataChannel fdst(QSize(4, 1), ElementFloat);
    ASSERT_TRUE(transformPlaneSimple<float>(fsrc, fdst, fsrc.bounds(), fdst.bounds(), DAffineTransform(), nullptr, 1.0f));
    const auto got = readChannel<float>(fdst);
    for (size_t i = 0; i < odd.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(odd[i])) << i;

    // A transform without numbers takes no sample.
    DataChannel dst(QSize(w, h), ElementU16);
    DAffineTransform broken;
    broken.m.fill(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(transformPlaneSimple<std::uint16_t>(src, dst, src.bounds(), dst.bounds(), broken, nullptr, 7));
    EXPECT_TRUE(transformPlaneDirect<std::uint16_t>(src, dst, src.bounds(), dst.bounds(), broken, nullptr, 7, false));
}
