#include "processing/TransformPlane.h"
#include "processing/WarpKernel_p.h"

#include "ProcessingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Qorva::DataStorage;
using Qorva::DAffineTransform;
using namespace ProcessingTest;

namespace {

template <typename T>
class PlaneWarp : public ::testing::Test
{};
using WarpTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(PlaneWarp, WarpTypes);

template <typename T>
constexpr T full()
{
    return ElementTraits<T>::unit;
}

// Values of the type for a fraction of full intensity, as the warp stores them.
template <typename T>
T of(float fraction)
{
    return WarpDetail::storeResult<T>(fraction * float(full<T>()), true);
}

template <typename T>
std::vector<T> pattern(int w, int h, unsigned seed)
{
    return randomValues<T>(std::size_t(w) * std::size_t(h), seed, 255);
}

// A source whose every row steps from 0 to full between columns edge - 1 and edge.
template <typename T>
std::vector<T> stepRows(int w, int h, int edge)
{
    std::vector<T> v(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            v[std::size_t(y * w + x)] = x < edge ? T(0) : full<T>();
    return v;
}

} // namespace

TYPED_TEST(PlaneWarp, IdentityCopiesAndCoversTheSource)
{
    using T = TypeParam;
    const int w = 70, h = 67;
    const auto r = pattern<T>(w, h, 1), g = pattern<T>(w, h, 2), b = pattern<T>(w, h, 3);
    const PixelPlane src = makePlane<T>(w, h, {2, 3, 4}, {r, g, b});
    // Into a plane with alpha, one column wider.
    PixelPlane dst = makePlane<T>(w + 1, h, {2, 3, 4, 13}, {pattern<T>(w + 1, h, 4), pattern<T>(w + 1, h, 5),
                                                            pattern<T>(w + 1, h, 6), pattern<T>(w + 1, h, 7)});
    ASSERT_TRUE(transformPlane<T>(src, dst, dst.bounds(), DAffineTransform(), nullptr, nullptr));
    const RectT<int> inside{0, 0, w, h};
    EXPECT_EQ(readPlaneChannel<T>(dst, 2, inside), r);
    EXPECT_EQ(readPlaneChannel<T>(dst, 4, inside), b);
    EXPECT_EQ(readPlaneChannel<T>(dst, 13, inside), std::vector<T>(size_t(w * h), full<T>()));
    EXPECT_EQ(readPlaneChannel<T>(dst, 13, {w, 0, w + 1, h}), std::vector<T>(size_t(h), T(0))) << "outside: transparent";

    // Without a destination alpha the extra column takes the background.
    PixelPlane flat = makePlane<T>(w + 1, h, {2, 3, 4}, {pattern<T>(w + 1, h, 8), pattern<T>(w + 1, h, 9),
                                                         pattern<T>(w + 1, h, 10)});
    const T bg[3] = {T(0), of<T>(0.5f), full<T>()};
    ASSERT_TRUE(transformPlane<T>(src, flat, flat.bounds(), DAffineTransform(), nullptr, bg));
    EXPECT_EQ(readPlaneChannel<T>(flat, 3, inside), g);
    EXPECT_EQ(readPlaneChannel<T>(flat, 3, {w, 0, w + 1, h}), std::vector<T>(size_t(h), bg[1]));
    ASSERT_TRUE(transformPlane<T>(src, flat, flat.bounds(), DAffineTransform(), nullptr, nullptr));
    EXPECT_EQ(readPlaneChannel<T>(flat, 2, {w, 0, w + 1, h}), std::vector<T>(size_t(h), full<T>())) << "null: full";

    // A source alpha is carried over; fully transparent pixels keep what the destination held.
    auto alpha = pattern<T>(w, h, 11);
    for (size_t i = 0; i < alpha.size(); i += 7)
        alpha[i] = T(0);
    const PixelPlane withAlpha = makePlane<T>(w, h, {2, 13}, {r, alpha});
    const auto before = pattern<T>(w, h, 12);
    PixelPlane out = makePlane<T>(w, h, {2, 13}, {before, pattern<T>(w, h, 13)});
    ASSERT_TRUE(transformPlane<T>(withAlpha, out, out.bounds(), DAffineTransform(), nullptr, nullptr));
    EXPECT_EQ(readPlaneChannel<T>(out, 13), alpha);
    const auto colour = readPlaneChannel<T>(out, 2);
    for (size_t i = 0; i < alpha.size(); ++i) // float: the weight divided out again within rounding
        EXPECT_NEAR(double(colour[i]), double(alpha[i] == T(0) ? before[i] : r[i]), 1e-6) << i;
}

TYPED_TEST(PlaneWarp, HalfPixelShiftOnTheGeneralAndTheFastPath)
{
    using T = TypeParam;
    // Columns x - 1 .. x + 2 around the step: (0,0,0,1) undershoots to 0, (0,0,1,1) gives one half,
    // (0,1,1,1) overshoots to full. A small source runs the general path, a large one the fast path.
    for (int w : {8, 256}) {
        const int h = w == 8 ? 4 : 200;
        const int edge = w / 2;
        const PixelPlane src = makePlane<T>(w, h, {1}, {stepRows<T>(w, h, edge)});
        PixelPlane dst = makePlane<T>(w, h, {1}, {std::vector<T>(size_t(w * h), T(0))});
        ASSERT_TRUE(transformPlane<T>(src, dst, dst.bounds(), DAffineTransform::translation(0.5, 0), nullptr, nullptr));
        const auto got = readPlaneChannel<T>(dst, 1, {edge - 2, h / 2, edge + 1, h / 2 + 1});
        EXPECT_EQ(got, (std::vector<T>{T(0), of<T>(0.5f), full<T>()})) << "width " << w;
    }
}

TYPED_TEST(PlaneWarp, ColourNextToTransparentPixelsIsNotDarkened)
{
    using T = TypeParam;
    const int w = 10, h = 6;
    std::vector<T> colour(size_t(w * h)), alpha(size_t(w * h));
    const T c = of<T>(200.0f / 255.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            colour[size_t(y * w + x)] = x < 4 ? c : T(0);
            alpha[size_t(y * w + x)] = x < 4 ? full<T>() : T(0);
        }
    const PixelPlane src = makePlane<T>(w, h, {1, 13}, {colour, alpha});
    PixelPlane withAlpha = makePlane<T>(w, h, {1, 13}, {colour, alpha});
    ASSERT_TRUE(transformPlane<T>(src, withAlpha, withAlpha.bounds(), DAffineTransform::translation(0.5, 0), nullptr,
                                  nullptr));
    // Column 3 samples halfway between columns 3 and 4: total weight 0.5, colour unchanged.
    EXPECT_EQ(readPlaneChannel<T>(withAlpha, 1, {3, 2, 4, 3})[0], c);
    EXPECT_EQ(readPlaneChannel<T>(withAlpha, 13, {3, 2, 4, 3})[0], of<T>(0.5f));
    PixelPlane flat = makePlane<T>(w, h, {1}, {colour});
    ASSERT_TRUE(transformPlane<T>(src, flat, flat.bounds(), DAffineTransform::translation(0.5, 0), nullptr, nullptr));
    EXPECT_EQ(readPlaneChannel<T>(flat, 1, {3, 2, 4, 3})[0],
              WarpDetail::storeResult<T>(float(full<T>()) * 0.5f + 0.5f * float(c), true));
}

TYPED_TEST(PlaneWarp, ReductionPreShrinksInsteadOfAliasing)
{
    using T = TypeParam;
    // A one-pixel checkerboard reduced by 4: block means are one half, plain sampling would alias.
    const int w = 256, h = 256;
    std::vector<T> board(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            board[size_t(y * w + x)] = (x + y) % 2 ? full<T>() : T(0);
    const PixelPlane src = makePlane<T>(w, h, {1}, {board});
    PixelPlane dst = makePlane<T>(64, 64, {1}, {std::vector<T>(64 * 64, T(0))});
    ASSERT_TRUE(transformPlane<T>(src, dst, dst.bounds(), DAffineTransform::scaling(4, 4), nullptr, nullptr));
    const auto got = readPlaneChannel<T>(dst, 1, {4, 4, 60, 60});
    for (T v : got)
        EXPECT_NEAR(double(v), double(of<T>(0.5f)), double(full<T>()) * 0.01);
}

TYPED_TEST(PlaneWarp, UniformTilesCancelAndTheFetchBudget)
{
    using T = TypeParam;
    // A uniform opaque source makes whole destination tiles shared uniform tiles.
    PixelPlane flatSrc(1u << 1, ElementTraits<T>::code, QSize(256, 256), {});
    const T v = of<T>(0.25f);
    flatSrc.channelRW(1)->fillRect(flatSrc.bounds(), &v);
    PixelPlane flatDst(1u << 1, ElementTraits<T>::code, QSize(256, 256), {});
    ASSERT_TRUE(transformPlane<T>(flatSrc, flatDst, flatDst.bounds(), DAffineTransform::translation(3, 1), nullptr, nullptr));
    EXPECT_TRUE(flatDst.channel(1)->isTileUniform(flatDst.channel(1)->tileIndex(1, 1)));

    // Cancelled before the call: a sampled tile is written, then false.
    const int w = 200, h = 150;
    const PixelPlane src = makePlane<T>(w, h, {1}, {pattern<T>(w, h, 21)});
    PixelPlane dst = makePlane<T>(w, h, {1}, {std::vector<T>(size_t(w * h), T(0))});
    ProgressData cancelled;
    cancelled.cancel();
    EXPECT_FALSE(transformPlane<T>(src, dst, dst.bounds(), DAffineTransform(), &cancelled, nullptr));

    // Chunked pre-shrink and split fetches under a tiny budget give the same pixels as one fetch.
    const DAffineTransform reduce = [] {
        DAffineTransform t = DAffineTransform::scaling(5.3, 4.1);
        t.rotate(7);
        return t;
    }();
    DAffineTransform perspective;
    perspective.m = {0.9, 0.1, 0.0004, -0.05, 1.1, 0.0002, 3, -2, 1};
    // The chunks keep every grid cell, so the reduction agrees exactly; split areas fetch blocks with
    // other origins, and positions relative to them round differently in single precision.
    for (const DAffineTransform& t : {reduce, perspective}) {
        const double tolerance = t.isAffine() ? 0.0 : (ElementTraits<T>::isInteger ? 1.0 : 1e-4);
        const PixelPlane big = makePlane<T>(400, 300, {2, 13}, {pattern<T>(400, 300, 22), pattern<T>(400, 300, 23)});
        PixelPlane a = makePlane<T>(90, 80, {2, 13}, {pattern<T>(90, 80, 24), pattern<T>(90, 80, 25)});
        PixelPlane b = makePlane<T>(90, 80, {2, 13}, {pattern<T>(90, 80, 24), pattern<T>(90, 80, 25)});
        ASSERT_TRUE(transformPlane<T>(big, a, a.bounds(), t, nullptr, nullptr));
        const std::size_t saved = WarpDetail::fetchBudgetBytes;
        WarpDetail::fetchBudgetBytes = 600;
        ASSERT_TRUE(transformPlane<T>(big, b, b.bounds(), t, nullptr, nullptr));
        WarpDetail::fetchBudgetBytes = saved;
        const auto ca = readPlaneChannel<T>(a, 2), cb = readPlaneChannel<T>(b, 2);
        const auto aa = readPlaneChannel<T>(a, 13), ab = readPlaneChannel<T>(b, 13);
        int differ = 0;
        for (size_t i = 0; i < ca.size(); ++i)
            if ((std::fabs(double(ca[i]) - double(cb[i])) > tolerance || std::fabs(double(aa[i]) - double(ab[i])) > tolerance) && differ++ < 5)
                ADD_FAILURE() << "pixel " << i % 90 << "," << i / 90 << ": " << double(ca[i]) << "/" << double(aa[i])
                              << " against " << double(cb[i]) << "/" << double(ab[i]);
        EXPECT_EQ(differ, 0);
    }
}

TEST(PlaneWarpGeometry, ShrinkFactorsAndDegenerateTransforms)
{
    struct Case
    {
        DAffineTransform toSource;
        int fx, fy;
        const char* why;
    };
    DAffineTransform perspective = DAffineTransform::scaling(5, 5);
    perspective.m[DAffineTransform::M13] = 1e-3;
    const Case cases[] = {
        {DAffineTransform::scaling(3, 3), 3, 3, "a third"},
        {DAffineTransform::scaling(2.9, 1), 2, 1, "2.9 along x only"},
        {DAffineTransform::scaling(0.5, 0.5), 1, 1, "enlargement"},
        {DAffineTransform::scaling(4, 1 / 0.3), 4, 3, "unit scales 0.25 and 0.3"},
        {perspective, 1, 1, "perspective never pre-shrinks"},
        {DAffineTransform::scaling(1e12, 1e12), 1, 1, "a unit scale within eps counts as 1"},
    };
    for (const Case& c : cases) {
        const WarpDetail::WarpScales k = WarpDetail::warpScales(c.toSource, c.toSource.inverted());
        EXPECT_EQ(k.fx, c.fx) << c.why;
        EXPECT_EQ(k.fy, c.fy) << c.why;
    }

    // A transform without numbers, and one whose horizon crosses the destination: prefill, no fault.
    const int w = 130, h = 70;
    const PixelPlane src = makePlane<std::uint8_t>(w, h, {1}, {pattern<std::uint8_t>(w, h, 31)});
    PixelPlane dst = makePlane<std::uint8_t>(w, h, {1}, {pattern<std::uint8_t>(w, h, 32)});
    DAffineTransform broken;
    broken.m.fill(std::numeric_limits<double>::quiet_NaN());
    const std::uint8_t bg = 9;
    EXPECT_TRUE(transformPlane<std::uint8_t>(src, dst, dst.bounds(), broken, nullptr, &bg));
    EXPECT_TRUE(dst.channel(1)->isUniform(nullptr));
    DAffineTransform horizon;
    horizon.m = {1, 0, -0.02, 0, 1, 0, 0, 0, 1}; // W = 0 at x = 50
    EXPECT_TRUE(transformPlane<std::uint8_t>(src, dst, dst.bounds(), horizon, nullptr, &bg));
}
