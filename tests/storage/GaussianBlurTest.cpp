#include "storage/tiles/DataChannel.h"
#include "storage/core/ElementTraits.h"
#include "storage/ops/GaussianBlur.h"
#include "storage/image/PixelPlane.h"

#include "ChannelTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

using namespace Qorva::DataStorage;
using namespace ChannelTestUtil;
using R = RectT<int>;

namespace {

template <typename T>
DataChannel noiseChannel(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<T> v(std::size_t(w) * std::size_t(h));
    for (T& e : v) {
        if constexpr (std::is_same_v<T, float>)
            e = float(rng() % 10001) / 10000.0f;
        else
            e = T(rng() % (unsigned(ElementTraits<T>::unit) + 1));
    }
    DataChannel ch(QSize(w, h), ElementTraits<T>::code);
    setData(ch, ch.bounds(), v.data(), unsigned(w * int(sizeof(T))));
    return ch;
}

// Three passes of the box kernel per axis in double precision, edges of the limit replicated.
std::vector<double> referenceBlur(const std::vector<double>& in, int w, int h, const float sigma[2])
{
    BoxParams p[2];
    gaussBoxParams(p, sigma[0], sigma[1], 3);
    std::vector<double> cur = in, next(in.size());
    auto pass = [&](const BoxParams& b, bool vertical) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double s = 0;
                for (int k = -b.radius; k <= b.radius; ++k) {
                    const double wk = std::abs(k) == b.radius ? b.wOuter : b.wInner;
                    const int xx = vertical ? x : std::clamp(x + k, 0, w - 1);
                    const int yy = vertical ? std::clamp(y + k, 0, h - 1) : y;
                    s += wk * cur[std::size_t(yy * w + xx)];
                }
                next[std::size_t(y * w + x)] = s;
            }
        cur.swap(next);
    };
    for (int i = 0; i < 3; ++i)
        pass(p[1], true);
    for (int i = 0; i < 3; ++i)
        pass(p[0], false);
    return cur;
}

} // namespace

TEST(BoxParams, MatchTheWorkedTable)
{
    struct Case
    {
        float sigma;
        int r;
        float wDelta, wOuter, wInner;
        int reach1, reachN;
    };
    const Case cases[] = {
        {0.0f, 1, 1.0f, 0.0f, 1.0f, 1, 1},
        {0.5f, 1, 0.875f, 0.04166667f, 0.9166667f, 1, 1},
        {1.0f, 1, 0.5f, 0.1666667f, 0.6666667f, 1, 1},
        {2.0f, 2, 0.1666667f, 0.1f, 0.2666667f, 1, 1},
        {10.0f, 10, 0.02631579f, 0.02380952f, 0.05012532f, 1, 1},
        {50.0f, 50, 0.005050505f, 0.004950495f, 0.010001f, 1, 3},
    };
    for (const Case& c : cases) {
        BoxParams p;
        boxesForGauss(c.sigma, 3, p);
        EXPECT_EQ(p.radius, c.r) << c.sigma;
        EXPECT_NEAR(p.wDelta, c.wDelta, 1e-6f) << c.sigma;
        EXPECT_NEAR(p.wOuter, c.wOuter, 1e-6f) << c.sigma;
        EXPECT_NEAR(p.wInner, c.wInner, 1e-6f) << c.sigma;
        EXPECT_EQ(p.reach1, c.reach1) << c.sigma;
        EXPECT_EQ(p.reachN, c.reachN) << c.sigma;
        // n passes have the variance sigma^2 exactly.
        const double e = 2 * p.radius - 1, f = e + 2, g = p.wDelta * e;
        EXPECT_NEAR(3 * (g * (e * e - 1) / 12 + (1 - g) * (f * f - 1) / 12), double(c.sigma) * c.sigma, 1e-3);
    }
    BoxParams zero;
    boxesForGauss(0.0f, 3, zero);
    EXPECT_TRUE(zero.zeroSigma);
}

TEST(BoxKernels, ScalarAndSseAgreeBitForBit)
{
    if (!cpuHasSSE())
        GTEST_SKIP() << "no SSE";
    BoxParams p;
    boxesForGauss(3.3f, 3, p);
    const int rows = 150, cols = 37, stride = 152;
    std::vector<float> src(std::size_t(rows) * 64);
    std::mt19937 rng(3);
    for (float& v : src)
        v = float(rng() % 1000) / 999.0f;
    for (bool last : {false, true}) {
        std::vector<float> a(64 * std::size_t(stride + 64)), b(a.size());
        float sa[64] = {}, sb[64] = {};
        for (int c = 0; c < 64; ++c)
            sa[c] = sb[c] = src[std::size_t(c)];
        for (int tile = 0; tile < 3; ++tile) {
            boxBlurRows(src.data(), a.data(), sa, p, tile, rows, cols, 64, last ? stride : 64, last);
            boxBlurRowsSSE(src.data(), b.data(), sb, p, tile, rows, cols, 64, last ? stride : 64, last);
        }
        for (int c = 0; c < cols; ++c)
            for (int j = 0; j < rows; ++j) {
                const std::size_t i = last ? std::size_t(c * stride + j) : std::size_t(j * 64 + c);
                ASSERT_EQ(a[i], b[i]) << c << "," << j;
            }
    }
}

// Every element type against a direct evaluation of the same kernels, over rectangles in the middle,
// at the edges and partly outside the limit, with one axis left alone in one case.
TEST(GaussianBlurChannel, MatchesDirectBoxPasses)
{
    struct Case
    {
        float sx, sy;
        R rect;
    };
    const Case cases[] = {
        {2.0f, 2.0f, {60, 40, 140, 90}},
        {5.0f, 1.0f, {0, 0, 200, 130}},
        {0.0f, 5.0f, {150, 100, 260, 200}},
        {12.0f, 7.0f, {-20, 10, 30, 129}},
    };
    const int w = 200, h = 130;
    for (const Case& c : cases) {
        const float sigma[2] = {c.sx, c.sy};
        const R inside = R::intersected(c.rect, {0, 0, w, h});
        // u16
        {
            const DataChannel src = noiseChannel<std::uint16_t>(w, h, 1);
            DataChannel dst(QSize(w, h), ElementU16);
            const std::uint16_t marker = 4321;
            dst.fillRect(dst.bounds(), &marker);
            gaussianBlurChannel<std::uint16_t>(src, dst, sigma, c.rect, {0, 0, w, h}, nullptr, true);
            const std::vector<std::uint16_t> in = contents<std::uint16_t>(src, src.bounds());
            const std::vector<double> want = referenceBlur(std::vector<double>(in.begin(), in.end()), w, h, sigma);
            const std::vector<std::uint16_t> got = contents<std::uint16_t>(dst, dst.bounds());
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::size_t i = std::size_t(y * w + x);
                    const bool in_ = x >= inside.x1 && x < inside.x2 && y >= inside.y1 && y < inside.y2;
                    if (!in_)
                        ASSERT_EQ(got[i], marker) << "outside the rect " << x << "," << y;
                    else
                        ASSERT_NEAR(got[i], want[i], 1.01) << c.sx << "/" << c.sy << " at " << x << "," << y;
                }
        }
        // float, in place
        {
            DataChannel ch = noiseChannel<float>(w, h, 2);
            const std::vector<float> in = contents<float>(ch, ch.bounds());
            gaussianBlurChannel<float>(ch, ch, sigma, c.rect, {0, 0, w, h}, nullptr, false);
            const std::vector<double> want = referenceBlur(std::vector<double>(in.begin(), in.end()), w, h, sigma);
            const std::vector<float> got = contents<float>(ch, inside);
            for (int y = inside.y1; y < inside.y2; ++y)
                for (int x = inside.x1; x < inside.x2; ++x)
                    ASSERT_NEAR(got[std::size_t((y - inside.y1) * inside.width() + x - inside.x1)],
                                want[std::size_t(y * w + x)], 1e-4)
                        << c.sx << "/" << c.sy << " at " << x << "," << y;
        }
    }
}

TEST(GaussianBlurChannel, ZeroSigmaCopiesTheRectOnly)
{
    const DataChannel src = noiseChannel<std::uint8_t>(100, 100, 5);
    DataChannel dst(QSize(100, 100), ElementU8);
    const float sigma[2] = {0.0f, 0.0f};
    gaussianBlurChannel<std::uint8_t>(src, dst, sigma, {10, 10, 20, 30}, {0, 0, 100, 100}, nullptr, true);
    EXPECT_EQ(contents<std::uint8_t>(dst, {10, 10, 20, 30}), contents<std::uint8_t>(src, {10, 10, 20, 30}));
    EXPECT_EQ(contents<std::uint8_t>(dst, {9, 9, 10, 10})[0], 0);
}

TEST(GaussianBlurChannel, ConstantChannelStaysExactlyConstant)
{
    const float sigma[2] = {20.0f, 20.0f};
    {
        DataChannel ch(QSize(300, 200), ElementFloat);
        const float v = 0.3f;
        ch.fillRect(ch.bounds(), &v);
        DataChannel out(QSize(300, 200), ElementFloat);
        gaussianBlurChannel<float>(ch, out, sigma, {0, 0, 300, 200}, {0, 0, 300, 200}, nullptr, true);
        for (float e : contents<float>(out, out.bounds()))
            ASSERT_EQ(e, 0.3f);
        EXPECT_TRUE(out.isTileUniform(5));
        EXPECT_EQ(out.tileAt(0), ch.tileAt(0)) << "tiles inside the rect are the shared uniform tile";
    }
    {
        DataChannel ch(QSize(130, 70), ElementU8);
        const std::uint8_t v = 77;
        ch.fillRect(ch.bounds(), &v);
        gaussianBlurChannel<std::uint8_t>(ch, ch, sigma, {5, 5, 120, 60}, {0, 0, 130, 70}, nullptr, true);
        for (std::uint8_t e : contents<std::uint8_t>(ch, ch.bounds()))
            ASSERT_EQ(e, 77);
    }
}

TEST(GaussianBlurChannel, RefusesLimitsAwayFromTheOriginAndStopsWhenCancelled)
{
    const DataChannel src = noiseChannel<std::uint16_t>(100, 100, 9);
    DataChannel dst(QSize(100, 100), ElementU16);
    const float sigma[2] = {3.0f, 3.0f};
    gaussianBlurChannel<std::uint16_t>(src, dst, sigma, {0, 0, 100, 100}, {10, 10, 100, 100}, nullptr, true);
    EXPECT_TRUE(dst.isUniform(nullptr)) << "a limit not at the origin is refused";
    // A limit larger than the channels is kept inside them.
    gaussianBlurChannel<std::uint16_t>(src, dst, sigma, {0, 0, 100, 100}, {0, 0, 500, 500}, nullptr, true);
    EXPECT_FALSE(dst.isUniform(nullptr));

    DataChannel untouched(QSize(100, 100), ElementU16);
    ProgressData progress;
    progress.cancel();
    gaussianBlurChannel<std::uint16_t>(src, untouched, sigma, {0, 0, 100, 100}, {0, 0, 100, 100}, &progress, true);
    EXPECT_TRUE(untouched.isUniform(nullptr));
    EXPECT_TRUE(progress.stages.empty());
}

TEST(GaussianBlurPlane, AlphaWeightingKeepsHiddenColourOut)
{
    const int w = 512, h = 64;
    PixelPlane plane((1u << ChannelRed) | (1u << ChannelAlpha), ElementFloat, QSize(w, h), {});
    const float opaque = 1.0f, red = 0.5f, hidden = 1.0f;
    plane.channelRW(ChannelAlpha)->fillRect({0, 0, 128, h}, &opaque);
    plane.channelRW(ChannelRed)->fillRect({0, 0, 128, h}, &red);
    plane.channelRW(ChannelRed)->fillRect({128, 0, w, h}, &hidden);

    PixelPlane weighted(plane), plain(plane);
    gaussianBlur(plane, weighted, 4.0f, weighted.bounds(), (1u << ChannelRed) | (1u << ChannelAlpha), nullptr, true,
                 true);
    gaussianBlur(plane, plain, 4.0f, plain.bounds(), 1u << ChannelRed, nullptr, true, false);

    const std::vector<float> r = contents<float>(*weighted.channel(ChannelRed), {120, 10, 136, 11});
    const std::vector<float> a = contents<float>(*weighted.channel(ChannelAlpha), {120, 10, 136, 11});
    for (int i = 0; i < 16; ++i) {
        if (a[std::size_t(i)] > 1e-3f) {
            EXPECT_NEAR(r[std::size_t(i)], 0.5f, 1e-3f) << i;
        }
    }
    EXPECT_GT(a[8], 0.0f);
    EXPECT_LT(a[8], 1.0f) << "alpha itself is blurred";
    EXPECT_GT(contents<float>(*plain.channel(ChannelRed), {126, 10, 127, 11})[0], 0.55f)
        << "without weighting the hidden colour bleeds in";
    // Deep inside the transparent area the colour is 0 and the tiles are shared.
    const DataChannel& wr = *weighted.channel(ChannelRed);
    EXPECT_EQ(contents<float>(wr, {400, 30, 401, 31})[0], 0.0f);
    EXPECT_TRUE(wr.isTileUniform(wr.tileIndex(6, 0)));

    // A uniform alpha: no weighting, the colour is blurred plainly and the alpha copied.
    PixelPlane flat((1u << ChannelRed) | (1u << ChannelAlpha), ElementFloat, QSize(w, h), {});
    flat.channelRW(ChannelAlpha)->fillRect(flat.bounds(), &opaque);
    flat.channelRW(ChannelRed)->fillRect({0, 0, 128, h}, &red);
    PixelPlane out((1u << ChannelRed) | (1u << ChannelAlpha), ElementFloat, QSize(w, h), {});
    gaussianBlur(flat, out, 4.0f, out.bounds(), (1u << ChannelRed) | (1u << ChannelAlpha), nullptr, true, true);
    EXPECT_EQ(contents<float>(*out.channel(ChannelAlpha), {300, 3, 301, 4})[0], 1.0f);
    EXPECT_NEAR(contents<float>(*out.channel(ChannelRed), {128, 3, 129, 4})[0], 0.25f, 0.05f);
}

TEST(GaussianBlurBytes, BlursAStridedBufferInPlaceAndLeavesThePadding)
{
    // 9 x 9 pixels in rows of 12 bytes; the padding bytes must stay untouched.
    std::vector<std::uint8_t> buf(12 * 9, 77);
    for (int y = 0; y < 9; ++y)
        std::fill_n(buf.begin() + y * 12, 9, std::uint8_t(0));
    buf[4 * 12 + 4] = 255;
    Qorva::DataStorage::gaussianBlurBytes(buf.data(), 9, 9, 12, 1.5f, 1.5f);
    EXPECT_LT(buf[4 * 12 + 4], 255);
    EXPECT_GT(buf[4 * 12 + 4], buf[4 * 12 + 5]);
    EXPECT_EQ(buf[4 * 12 + 3], buf[4 * 12 + 5]);
    EXPECT_EQ(buf[3 * 12 + 4], buf[5 * 12 + 4]);
    for (int y = 0; y < 9; ++y)
        for (int x = 9; x < 12; ++x)
            EXPECT_EQ(buf[std::size_t(y * 12 + x)], 77);
}
