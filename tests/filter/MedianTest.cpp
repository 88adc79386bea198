#include "FilterTestSupport.h"
#include "filter/HushwrightFilter.h"
#include "filter/MedianNetwork.h"
#include "filter/MedianPlanes.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace FilterTest;
using namespace Qorva::DataStorage;
using Qorva::HushwrightFilter;

namespace {

template <typename I>
std::vector<I> sortedWindow(const std::vector<I>& in, int w, int h, int x, int y, int r)
{
    std::vector<I> win;
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i)
            win.push_back(in[std::size_t(std::clamp(y + j, 0, h - 1)) * w + std::clamp(x + i, 0, w - 1)]);
    std::sort(win.begin(), win.end());
    return win;
}

template <typename I>
std::vector<I> randomIndices(int n, int bins, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<I> v(static_cast<std::size_t>(n));
    // Few distinct levels make ties, many make sparse histograms.
    for (auto& e : v)
        e = I(seed % 2 ? rng() % 5 : rng() % unsigned(bins));
    return v;
}

struct MedianCase
{
    int w, h, r;
};

class SquareMedian : public ::testing::TestWithParam<MedianCase>
{};

template <typename I>
void checkSquareMedian(const MedianCase& c, int bins, unsigned seed)
{
    const auto in = randomIndices<I>(c.w * c.h, bins, seed);
    std::vector<I> out(in.size());
    const int size[2] = {c.w, c.h};
    ASSERT_TRUE(Qorva::squareMedian<I>(c.r, bins, size, in.data(), out.data(), nullptr));
    const int k = (2 * c.r + 1) * (2 * c.r + 1) / 2;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            ASSERT_EQ(out[std::size_t(y) * c.w + x], sortedWindow(in, c.w, c.h, x, y, c.r)[std::size_t(k)])
                << x << "," << y << " seed " << seed;
}

} // namespace

// The running histogram (interior) and sorting (bands, small buffers) against a brute-force median
// with replicated edges.
TEST_P(SquareMedian, MatchesSortedClampedWindows)
{
    for (unsigned seed : {1u, 2u}) {
        checkSquareMedian<std::uint8_t>(GetParam(), 256, seed);
        checkSquareMedian<std::uint16_t>(GetParam(), 16384, seed);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SquareMedian,
                         ::testing::Values(MedianCase{9, 7, 1}, MedianCase{20, 15, 2}, MedianCase{5, 30, 3},
                                           MedianCase{1, 1, 1}, MedianCase{33, 12, 4}, MedianCase{3, 3, 1},
                                           MedianCase{200, 9, 2}),
                         [](const ::testing::TestParamInfo<MedianCase>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h) + "r"
                                 + std::to_string(i.param.r);
                         });

TEST(WeightedMedians, WorkedWindowsAndBruteForce)
{
    {
        std::vector<std::uint8_t> in{1, 2, 3, 4, 5, 6, 7, 8, 9}, o1(9), o2(9);
        const int size[2] = {3, 3};
        ASSERT_TRUE(Qorva::weightedMedians_v7<std::uint8_t>(256, size, in.data(), o1.data(), o2.data(), nullptr));
        EXPECT_EQ(o1[4], 5); // (4 + 10 + 6 + 2) / 4
    }
    {
        std::vector<std::uint8_t> in(25), o1(25), o2(25);
        for (int i = 0; i < 25; ++i)
            in[std::size_t(i)] = std::uint8_t(i + 1);
        const int size[2] = {5, 5};
        ASSERT_TRUE(Qorva::weightedMedians_v7<std::uint8_t>(256, size, in.data(), o1.data(), o2.data(), nullptr));
        EXPECT_EQ(o2[12], 13); // (11 + 24 + 52 + 28 + 15 + 5) / 10
    }
    for (const MedianCase c : {MedianCase{17, 11, 2}, MedianCase{4, 9, 2}, MedianCase{150, 6, 2}}) {
        for (unsigned seed : {3u, 4u}) {
            const auto in = randomIndices<std::uint16_t>(c.w * c.h, 16384, seed);
            std::vector<std::uint16_t> o1(in.size()), o2(in.size());
            const int size[2] = {c.w, c.h};
            ASSERT_TRUE(Qorva::weightedMedians_v7<std::uint16_t>(16384, size, in.data(), o1.data(), o2.data(), nullptr));
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x) {
                    const auto s3 = sortedWindow(in, c.w, c.h, x, y, 1);
                    const auto s5 = sortedWindow(in, c.w, c.h, x, y, 2);
                    const std::size_t i = std::size_t(y) * c.w + x;
                    ASSERT_EQ(o1[i], (s3[3] + 2 * s3[4] + s3[5] + 2) / 4) << x << "," << y;
                    ASSERT_EQ(o2[i], (s5[10] + 2 * s5[11] + 4 * s5[12] + 2 * s5[13] + s5[14] + 5) / 10) << x << "," << y;
                }
        }
    }
}

TEST(MedianQuantisation, LevelsAndOutOfRangeFloats)
{
    using Qorva::fromMedianIndex;
    using Qorva::toMedianIndex;
    EXPECT_EQ(fromMedianIndex<std::uint16_t>(toMedianIndex<std::uint16_t>(65535)), 65535);
    EXPECT_EQ(fromMedianIndex<std::uint16_t>(toMedianIndex<std::uint16_t>(4)), 0);
    EXPECT_EQ(toMedianIndex<float>(1.0f), 16383);
    EXPECT_EQ(fromMedianIndex<float>(16383), 1.0f);
    EXPECT_EQ(toMedianIndex<float>(0.99999f), 16382);
    // Values outside 0..1 stay inside the 16384 bins.
    EXPECT_EQ(toMedianIndex<float>(7.5f), 16383);
    EXPECT_EQ(toMedianIndex<float>(-2.0f), 0);
    EXPECT_EQ(toMedianIndex<float>(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(MedianPlanes, RadiusZeroCopiesAndOutOfRangeFloatsAreSafe)
{
    std::vector<float> px = noisyImage(40, 30, 1, 5);
    px[0] = 12.0f;
    px[1] = -3.0f;
    px[2] = std::numeric_limits<float>::infinity();
    const PixelPlane lcc = makePlane(std::vector<int>{18}, ElementFloat, 40, 30, px);
    PixelPlane m1(lcc.pixelFormat(0x7FFFFFFE), lcc.size(), {}), m2(lcc.pixelFormat(0x7FFFFFFE), lcc.size(), {});
    ASSERT_TRUE(HushwrightFilter::makeMedian_v10(lcc.bounds(), lcc, 0, m1, 1, m2, nullptr));
    EXPECT_EQ(readPlane<float>(m1, {18}, ElementFloat, m1.bounds()), px);
    for (float v : readPlane<float>(m2, {18}, ElementFloat, m2.bounds()))
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f);
    ASSERT_TRUE(HushwrightFilter::makeMedian_v7(lcc.bounds(), lcc, m1, m2, nullptr));
}

TEST(MedianPlanes, ConstantChannelStaysConstantForEveryElementType)
{
    struct Case { int type; double value; };
    for (const Case c : {Case{ElementU8, 77}, Case{ElementU16, 65535}, Case{ElementFloat, 1.0}}) {
        PixelPlane plane(PixelFormat(std::vector<int>{18, 19}, c.type), QSize(20, 20), {});
        const std::vector<float> one(2, float(c.value));
        std::vector<std::uint8_t> pixel(8);
        if (c.type == ElementU8)
            pixel[0] = pixel[1] = std::uint8_t(c.value);
        else if (c.type == ElementU16)
            reinterpret_cast<std::uint16_t*>(pixel.data())[0] = reinterpret_cast<std::uint16_t*>(pixel.data())[1] =
                std::uint16_t(c.value);
        else
            std::copy(one.begin(), one.end(), reinterpret_cast<float*>(pixel.data()));
        plane.fillRect(plane.bounds(), pixel.data(), plane.pixelFormat(0x7FFFFFFE));
        PixelPlane m1(plane.pixelFormat(0x7FFFFFFE), plane.size(), {}), m2(plane.pixelFormat(0x7FFFFFFE), plane.size(), {});
        for (bool v7 : {false, true}) {
            ASSERT_TRUE(v7 ? HushwrightFilter::makeMedian_v7(plane.bounds(), plane, m1, m2, nullptr)
                           : HushwrightFilter::makeMedian_v10(plane.bounds(), plane, 2, m1, 3, m2, nullptr));
            for (const PixelPlane* m : {&m1, &m2}) {
                const auto got = readPlane<float>(*m, {18, 19}, ElementFloat, m->bounds());
                const auto want = readPlane<float>(plane, {18, 19}, ElementFloat, plane.bounds());
                EXPECT_EQ(got, want) << c.type << " v7 " << v7;
            }
        }
    }
}

// The pruned network puts the median in place as the full sort does, also when inputs equal the
// padding value, and does so with fewer comparators.
TEST(MedianNetwork, SelectionGivesTheMedianOfTheFullSort)
{
    using Qorva::HushwrightFilterDetail::medianSelectionNetwork;
    using Qorva::HushwrightFilterDetail::oddEvenMergeNetwork;
    for (const auto& [n, padded] : {std::pair{9, 16}, std::pair{25, 32}, std::pair{49, 64}}) {
        const auto& net = medianSelectionNetwork(n, padded);
        EXPECT_LT(net.size(), oddEvenMergeNetwork(padded).size()) << n;
        std::mt19937 rng{unsigned(n)};
        for (int trial = 0; trial < 2000; ++trial) {
            std::vector<std::uint16_t> v(std::size_t(padded), 0xFFFF);
            for (int i = 0; i < n; ++i)
                v[std::size_t(i)] = std::uint16_t(trial % 3 == 0 ? 0xFFFF - rng() % 3 : rng() % (trial % 2 ? 4 : 60000));
            std::vector<std::uint16_t> sorted(v.begin(), v.begin() + n);
            std::sort(sorted.begin(), sorted.end());
            for (const auto& [a, b] : net)
                if (v[std::size_t(a)] > v[std::size_t(b)])
                    std::swap(v[std::size_t(a)], v[std::size_t(b)]);
            ASSERT_EQ(v[std::size_t(n / 2)], sorted[std::size_t(n / 2)]) << n << " trial " << trial;
        }
    }
}
