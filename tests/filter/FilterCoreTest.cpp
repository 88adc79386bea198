#include "FilterTestSupport.h"
#include "filter/HushwrightFilter.h"
#include "storage/core/HardwareThreads.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace FilterTest;
using namespace Qorva::DataStorage;
using Qorva::HushwrightFilter;

namespace {

const std::vector<int> kRGB{2, 3, 4};

FltOption classic()
{
    FltOption o;
    o.currMode = 1;
    return o;
}

PixelPlane noisyRgb(int w, int h, unsigned seed = 1)
{
    return makePlane(kRGB, ElementFloat, w, h, noisyImage(w, h, 3, seed));
}

std::vector<float> filtered(HushwrightCache& cache, const FltOption& o, const PixelPlane& src, Rect r = {})
{
    if (r.isEmpty())
        r = src.bounds();
    PixelPlane dst(src.pixelFormat(0x7FFFFFFE), src.size(), {});
    EXPECT_TRUE(HushwrightFilter::FilterCore(cache, o, r, src, dst, nullptr));
    return readPlane<float>(dst, kRGB, ElementFloat, r);
}

void fillChannel(PixelPlane& p, int id, float v)
{
    DataChannel* c = p.channelRW(id);
    c->fillRect(c->bounds(), &v);
}

// Sum of absolute differences between horizontal neighbours: noise makes it large.
double variation(const std::vector<float>& v, int w, int channels)
{
    double s = 0.0;
    for (std::size_t i = std::size_t(channels); i < v.size(); ++i)
        if ((i / channels) % w != 0)
            s += std::fabs(v[i] - v[i - channels]);
    return s;
}

} // namespace

TEST(FilterCore, MedianRadiiFollowMicrodetail)
{
    struct Case { int microdetail; bool old; int r1, r2; };
    const Case cases[] = {{0, false, 3, 4}, {1, false, 2, 3}, {40, false, 2, 3}, {41, false, 1, 2},
                          {80, false, 1, 2}, {81, false, 0, 1}, {100, false, 0, 1}, {0, true, 1, 2}};
    const PixelPlane src = noisyRgb(16, 12);
    for (const Case& c : cases) {
        HushwrightCache cache;
        FltOption o = classic();
        o.oldAlgorithm = c.old;
        o.denoise.Microdetail = c.microdetail;
        filtered(cache, o, src);
        EXPECT_EQ(cache.medianR1, c.r1) << c.microdetail;
        EXPECT_EQ(cache.medianR2, c.r2) << c.microdetail;
    }
}

TEST(FilterCore, QualityZeroReturnsTheSource)
{
    std::vector<std::uint8_t> px(20 * 18 * 3);
    std::mt19937 rng(3);
    for (auto& e : px)
        e = std::uint8_t(rng());
    const PixelPlane src = makePlane(kRGB, ElementU8, 20, 18, px);
    PixelPlane dst(src.pixelFormat(0x7FFFFFFE), src.size(), {});
    HushwrightCache cache;
    FltOption o = classic();
    o.denoise.Quality = 0;
    o.denoise.LumSmooth = o.denoise.ColorSmooth = 100;
    ASSERT_TRUE(HushwrightFilter::FilterCore(cache, o, src.bounds(), src, dst, nullptr));
    EXPECT_EQ(readPlane<std::uint8_t>(dst, kRGB, ElementU8, dst.bounds()), px);
}

TEST(FilterCore, CacheRerunsOnlyWhatChanged)
{
    const PixelPlane src = noisyRgb(30, 26);
    HushwrightCache cache;
    FltOption o = classic();
    const auto first = filtered(cache, o, src);

    // An identical call reuses the denoised plane (and so everything before it): a marked plane shows.
    fillChannel(cache.denoised, 18, 0.0f);
    EXPECT_NE(filtered(cache, o, src), first);

    // Microdetail 50 -> 70 keeps radii 1 and 2: the medians stay, the denoise stage reruns.
    o.denoise.Microdetail = 50;
    filtered(cache, o, src);
    fillChannel(cache.median1, 19, 0.25f);
    o.denoise.Microdetail = 70;
    filtered(cache, o, src);
    EXPECT_EQ(readPlane<float>(cache.median1, {19}, ElementFloat, Rect{3, 3, 4, 4})[0], 0.25f);
    EXPECT_EQ(cache.denoisedParams.Microdetail, 70);

    // The halftone switch reruns everything; a cleared cache reuses nothing.
    o.denoise.Halftone = true;
    filtered(cache, o, src);
    EXPECT_TRUE(cache.lccHalftone);
    EXPECT_NE(readPlane<float>(cache.median1, {19}, ElementFloat, Rect{3, 3, 4, 4})[0], 0.25f);
    cache.clear();
    EXPECT_EQ(cache.medianR1, -1);
    EXPECT_EQ(cache.lcc.width, 0);
}

TEST(FilterCore, SameResultForOneAndSixteenThreads)
{
    const PixelPlane src = noisyRgb(48, 150, 5);
    std::vector<float> results[2];
    for (unsigned n : {1u, 16u}) {
        const unsigned saved = Qorva::hardwareThreadCount;
        Qorva::hardwareThreadCount = n;
        HushwrightCache cache;
        FltOption o = classic();
        o.sharp.Edges = 30;
        results[n == 16] = filtered(cache, o, src);
        Qorva::hardwareThreadCount = saved;
    }
    EXPECT_EQ(results[0], results[1]);
}

TEST(FilterCore, ImageSizeChangeWithoutClearingAndRectangleDestinations)
{
    HushwrightCache cache;
    FltOption o = classic();
    filtered(cache, o, noisyRgb(32, 32));
    const PixelPlane bigger = noisyRgb(48, 40, 2);
    HushwrightCache fresh;
    EXPECT_EQ(filtered(cache, o, bigger), filtered(fresh, o, bigger));

    // A destination of the rectangle's size receives the same pixels at (0, 0).
    const Rect r{10, 7, 30, 25};
    const auto inFull = filtered(fresh, o, bigger, r);
    PixelPlane small(bigger.pixelFormat(0x7FFFFFFE), QSize(r.width(), r.height()), {});
    ASSERT_TRUE(HushwrightFilter::FilterCore(fresh, o, r, bigger, small, nullptr));
    EXPECT_EQ(readPlane<float>(small, kRGB, ElementFloat, small.bounds()), inFull);
}

TEST(FilterCore, ParametersOutsideTheirRangesAreClamped)
{
    const PixelPlane src = noisyRgb(24, 20);
    FltOption wild = classic();
    wild.denoise.Quality = 1 << 20;
    wild.denoise.PatchRadius = 5000;
    wild.denoise.BlurRadius = -7;
    wild.denoise.Halftone = true;
    wild.denoise.Microdetail = -300;
    wild.denoise.LumNoise = 1 << 30;
    wild.denoise.LumSmooth = -1 << 30;
    wild.sharp.Radius = 1 << 24;
    wild.fade = 1000;
    FltOption tame = wild;
    tame.denoise.Quality = 20;
    tame.denoise.PatchRadius = 2;
    tame.denoise.BlurRadius = 5;
    tame.denoise.Microdetail = 0;
    tame.denoise.LumNoise = 100;
    tame.denoise.LumSmooth = 0;
    tame.sharp.Radius = 20;
    tame.fade = 100;
    HushwrightCache a, b;
    EXPECT_EQ(filtered(a, wild, src), filtered(b, tame, src));
}

TEST(FilterCore, CancelledRunFails)
{
    const PixelPlane src = noisyRgb(16, 16);
    PixelPlane dst(src.pixelFormat(0x7FFFFFFE), src.size(), {});
    HushwrightCache cache;
    ProgressData progress;
    progress.cancel();
    EXPECT_FALSE(HushwrightFilter::FilterCore(cache, classic(), src.bounds(), src, dst, &progress));
}

// Every colour layout and element type: the colour channels get smoother, alpha comes from the
// source unchanged, and values stay in range.
struct LayoutCase
{
    const char* name;
    std::vector<int> colour;
    int type;
};

class FilterLayouts : public ::testing::TestWithParam<LayoutCase>
{};

TEST_P(FilterLayouts, DenoisesColourAndKeepsAlpha)
{
    const LayoutCase& c = GetParam();
    std::vector<int> ids = c.colour;
    ids.push_back(13);
    const int w = 40, h = 30, n = int(ids.size());
    std::vector<float> px = noisyImage(w, h, n, 17, 0.06f);
    for (int i = 0; i < w * h; ++i)
        px[std::size_t(i) * n + n - 1] = float(i % 7) / 6.0f;
    PixelPlane src(PixelFormat(ids, c.type), QSize(w, h), {});
    src.setData(src.bounds(), px.data(), unsigned(w * n * 4), PixelFormat(ids, ElementFloat));
    PixelPlane dst(PixelFormat(ids, c.type), QSize(w, h), {});
    HushwrightCache cache;
    FltOption o = classic();
    o.denoise.LumNoise = o.denoise.ColorNoise = 60;
    ASSERT_TRUE(HushwrightFilter::FilterCore(cache, o, Rect{0, 0, w, h}, src, dst, nullptr));
    const auto in = readPlane<float>(src, c.colour, ElementFloat, src.bounds());
    const auto out = readPlane<float>(dst, c.colour, ElementFloat, dst.bounds());
    EXPECT_LT(variation(out, w, int(c.colour.size())), 0.8 * variation(in, w, int(c.colour.size())));
    for (float v : out)
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f);
    EXPECT_EQ(readPlane<float>(dst, {13}, ElementFloat, dst.bounds()), readPlane<float>(src, {13}, ElementFloat, src.bounds()));
}

INSTANTIATE_TEST_SUITE_P(
    All, FilterLayouts,
    ::testing::Values(LayoutCase{"gray8", {1}, ElementU8}, LayoutCase{"gray16", {1}, ElementU16},
                      LayoutCase{"grayF", {1}, ElementFloat}, LayoutCase{"rgb8", {2, 3, 4}, ElementU8},
                      LayoutCase{"rgb16", {2, 3, 4}, ElementU16}, LayoutCase{"rgbF", {2, 3, 4}, ElementFloat},
                      LayoutCase{"cmyk8", {5, 6, 7, 8}, ElementU8}, LayoutCase{"cmyk16", {5, 6, 7, 8}, ElementU16},
                      LayoutCase{"cmykF", {5, 6, 7, 8}, ElementFloat}, LayoutCase{"lab8", {9, 10, 11}, ElementU8},
                      LayoutCase{"lab16", {9, 10, 11}, ElementU16}, LayoutCase{"labF", {9, 10, 11}, ElementFloat}),
    [](const ::testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });
