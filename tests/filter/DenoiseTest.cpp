#include "FilterTestSupport.h"
#include "filter/DenoiseProcessors.h"
#include "filter/HushwrightFilter.h"
#include "filter/NlmKernel.h"
#include "storage/core/CpuFeatures.h"
#include "storage/core/HardwareThreads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace FilterTest;
using namespace Qorva::DataStorage;
using Qorva::HushwrightFilter;

TEST(NonLocalMeans, ExponentialMatchesTheLibraryToDoublePrecision)
{
    for (double x = 0.0; x >= -700.0; x -= 0.0371) {
        const double want = std::exp(x);
        ASSERT_NEAR(Qorva::HushwrightFilterDetail::expNonPositive(x), want, want * 1e-9) << x;
    }
    EXPECT_EQ(Qorva::HushwrightFilterDetail::expNonPositive(0.0), 1.0);
    EXPECT_LT(Qorva::HushwrightFilterDetail::expNonPositive(-1e9), 1e-300);
}

namespace {

struct Buffers
{
    Buffers(int w, int h, unsigned seed) : w(w), h(h)
    {
        src = noisyImage(w, h, 1, seed, 0.1f);
        m1 = noisyImage(w, h, 1, seed + 1, 0.02f);
        m2 = noisyImage(w, h, 1, seed + 2, 0.01f);
    }
    int w, h;
    std::vector<float> src, m1, m2;
};

// The formula written plainly: offsets in (dy, dx) order, exp from the library, patch sums per pixel.
std::vector<float> referenceNlm(const Buffers& b, const s_denoiseFilter& p, bool lum, const Rect& tile)
{
    const int w = b.w, h = b.h, P = p.PatchRadius, S = p.Quality, L = 2 * P + 1;
    const double m = double(100 - p.Microdetail) / 100.0;
    std::vector<float> M = m == 1.0 ? b.m2 : b.m1;
    if (m != 0.0 && m != 1.0)
        for (std::size_t i = 0; i < M.size(); ++i)
            M[i] = M[i] + float(m * double(b.m2[i] - M[i]));
    const double nz = double(101 - (lum ? p.LumNoise : p.ColorNoise)) / 100.0;
    const double sm = double(101 - (lum ? p.LumSmooth : p.ColorSmooth)) / double(L);
    const double k = lum ? nz * nz / 10.0 : nz * nz / 15.0;
    const double t = lum ? sm * sm * 0.25 : sm * sm / 5.0;
    auto cx = [w](int x) { return std::clamp(x, 0, w - 1); };
    auto cy = [h](int y) { return std::clamp(y, 0, h - 1); };
    std::vector<float> W(M.size(), 0.0f), out(M.size(), 0.0f);
    for (int dy = -S; dy <= S; ++dy)
        for (int dx = -S; dx <= S; ++dx) {
            const double G = std::exp(-k * (dx * dx + dy * dy));
            for (int y = tile.y1; y < tile.y2; ++y)
                for (int x = tile.x1; x < tile.x2; ++x) {
                    double ssd = 0.0;
                    for (int u = -P; u <= P; ++u)
                        for (int v = -P; v <= P; ++v) {
                            const double e = double(b.src[std::size_t(cy(cy(y + dy) + v)) * w + cx(x + u + dx)])
                                - double(M[std::size_t(cy(y + v)) * w + cx(x + u)]);
                            ssd += e * e;
                        }
                    const double wt = std::exp(-t * ssd) * G;
                    const std::size_t i = std::size_t(y) * w + x;
                    W[i] = float(double(W[i]) + wt);
                    out[i] = float(double(out[i]) + double(b.src[std::size_t(cy(y + dy)) * w + cx(x + dx)]) * wt);
                }
        }
    for (int y = tile.y1; y < tile.y2; ++y)
        for (int x = tile.x1; x < tile.x2; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            out[i] = W[i] > 0.0f ? out[i] / W[i] : M[i];
        }
    return out;
}

struct NlmCase
{
    const char* why;
    bool lum;
    s_denoiseFilter p;
};

s_denoiseFilter params(int lumNoise, int lumSmooth, int microdetail, int patch, int quality)
{
    s_denoiseFilter p;
    p.LumNoise = p.ColorNoise = lumNoise;
    p.LumSmooth = p.ColorSmooth = lumSmooth;
    p.Microdetail = microdetail;
    p.PatchRadius = patch;
    p.Quality = quality;
    return p;
}

// Runs the tile worker on b over tile (buffer coordinates) and compares with the plain formula.
void expectTileMatches(const Buffers& b, const NlmCase& c, const Rect& tile, const std::string& where)
{
    const auto want = referenceNlm(b, c.p, c.lum, tile);
    std::vector<float> out(b.src.size());
    std::vector<float> m1 = b.m1, m2 = b.m2;
    Denoise_MTP_v10<float> d;
    ASSERT_TRUE(d.processTile(c.lum, c.p, Rect{100, 50, 100 + b.w, 50 + b.h}, b.src.data(), m1.data(), m2.data(),
                              tile.translated(100, 50), out.data(), nullptr));
    for (int y = tile.y1; y < tile.y2; ++y)
        for (int x = tile.x1; x < tile.x2; ++x) {
            const std::size_t i = std::size_t(y) * b.w + x;
            ASSERT_NEAR(out[i], want[i], 2e-6f * std::max(1.0f, std::fabs(want[i])))
                << c.why << where << " at " << x << "," << y;
        }
}

} // namespace

// The tile computation (vectorised, sliding patch sums, own exponential) against the plain formula,
// with the tile away from and at the buffer edges.
TEST(NonLocalMeans, TileMatchesThePlainFormula)
{
    const NlmCase cases[] = {
        {"defaults, luminance", true, params(30, 30, 80, 2, 6)},
        {"chroma settings", false, params(60, 10, 50, 2, 4)},
        {"guide is the first median", true, params(30, 30, 100, 1, 3)},
        {"guide is the second median", true, params(30, 30, 0, 2, 2)},
        {"single-pixel patch", true, params(90, 70, 80, 0, 5)},
        {"weights underflow to the guide", true, params(30, 0, 80, 2, 3)},
        {"search of the pixel alone", true, params(30, 30, 80, 2, 0)},
    };
    const Rect tiles[] = {{4, 3, 27, 19}, {0, 0, 31, 22}};
    for (const NlmCase& c : cases)
        for (const Rect& tile : tiles)
            expectTileMatches(Buffers(31, 22, 3), c, tile, "");
}

TEST(NonLocalMeans, FloatExponentialMatchesTheLibraryToFloatPrecision)
{
    for (float x = 0.0f; x >= -87.0f; x -= 0.0137f) {
        const double want = std::exp(double(x));
        ASSERT_NEAR(Qorva::HushwrightFilterDetail::expNonPositiveFloat(x), want, want * 4e-7) << x;
    }
    EXPECT_EQ(Qorva::HushwrightFilterDetail::expNonPositiveFloat(0.0f), 1.0f);
    const float floor = Qorva::HushwrightFilterDetail::expNonPositiveFloat(-87.0f);
    EXPECT_EQ(Qorva::HushwrightFilterDetail::expNonPositiveFloat(-1e9f), floor);
    EXPECT_GE(floor, std::numeric_limits<float>::min());
}

namespace {

struct PathLimit
{
    explicit PathLimit(int path) { Qorva::HushwrightFilterDetail::setNlmPath(path); }
    ~PathLimit() { Qorva::HushwrightFilterDetail::setNlmPath(-1); }
};

} // namespace

// Every instruction-set path of the sweep (those this processor has) against the plain formula, also
// where the best weights fall below what the float sweep keeps and the pixel is computed in double:
// noisier sources against the same guides give best exponents around and far below -45.
TEST(NonLocalMeans, EveryPathMatchesThePlainFormula)
{
    const NlmCase cases[] = {
        {"defaults, luminance", true, params(30, 30, 80, 2, 6)},
        {"chroma settings", false, params(60, 10, 50, 2, 4)},
        {"three-pixel patch", true, params(30, 30, 0, 1, 3)},
        {"single-pixel patch", true, params(90, 70, 80, 0, 5)},
        {"sharp similarity", true, params(30, 0, 80, 2, 3)},
    };
    const Rect tiles[] = {{4, 3, 27, 19}, {0, 0, 31, 22}};
    for (int path = 0; path <= Qorva::HushwrightFilterDetail::nlmBestPath(); ++path) {
        PathLimit limit(path);
        for (float sigma : {0.1f, 0.17f, 0.22f, 0.4f})
            for (const NlmCase& c : cases)
                for (const Rect& tile : tiles) {
                    Buffers b(31, 22, 5);
                    b.src = noisyImage(31, 22, 1, 11, sigma);
                    expectTileMatches(b, c, tile, ", path " + std::to_string(path) + ", sigma " + std::to_string(sigma));
                }
    }
}

// Images narrower or lower than the search reach: offsets past the edge read the edge pixel and write
// nothing outside the row they belong to.
TEST(NonLocalMeans, ImagesSmallerThanTheSearchMatchThePlainFormula)
{
    for (const auto& [w, h] : {std::pair{1, 20}, std::pair{2, 9}, std::pair{3, 20}, std::pair{5, 3}, std::pair{20, 1}})
        for (int path = 0; path <= Qorva::HushwrightFilterDetail::nlmBestPath(); ++path) {
            PathLimit limit(path);
            Buffers b(w, h, 8);
            const Rect all{0, 0, w, h};
            const auto want = referenceNlm(b, params(30, 30, 80, 2, 6), true, all);
            std::vector<float> out(b.src.size() + 64, -7.0f); // a guard after the image
            Denoise_MTP_v10<float> d;
            ASSERT_TRUE(d.processTile(true, params(30, 30, 80, 2, 6), all, b.src.data(), b.m1.data(), b.m2.data(),
                                      all, out.data(), nullptr));
            for (std::size_t i = 0; i < b.src.size(); ++i)
                ASSERT_NEAR(out[i], want[i], 2e-6f) << w << "x" << h << ", path " << path << " at " << i;
            for (std::size_t i = b.src.size(); i < out.size(); ++i)
                ASSERT_EQ(out[i], -7.0f) << w << "x" << h << " wrote past the image";
        }
}

namespace {

struct DenoiseRun
{
    explicit DenoiseRun(int w, int h)
    {
        const std::vector<int> ids{18, 19};
        lcc = makePlane(ids, ElementFloat, w, h, noisyImage(w, h, 2, 21, 0.1f));
        PixelPlane m1(lcc.pixelFormat(0x7FFFFFFE), lcc.size(), {}), m2(lcc.pixelFormat(0x7FFFFFFE), lcc.size(), {});
        EXPECT_TRUE(HushwrightFilter::makeMedian_v10(lcc.bounds(), lcc, 1, m1, 2, m2, nullptr));
        cache.median1 = m1;
        cache.median2 = m2;
    }
    std::vector<float> run(bool v7, const std::vector<Rect>& parts)
    {
        PixelPlane out(lcc.pixelFormat(0x7FFFFFFE), lcc.size(), {});
        for (const Rect& r : parts) {
            const bool ok = v7 ? HushwrightFilter::makeDenoise_v7(cache, s_denoiseFilter{}, r, lcc, out, nullptr)
                               : HushwrightFilter::makeDenoise_v10(cache, s_denoiseFilter{}, r, lcc, out, nullptr);
            EXPECT_TRUE(ok);
        }
        return readPlane<float>(out, {18, 19}, ElementFloat, out.bounds());
    }
    PixelPlane lcc;
    HushwrightCache cache;
};

struct ThreadLimit
{
    explicit ThreadLimit(unsigned n) : saved(Qorva::hardwareThreadCount) { Qorva::hardwareThreadCount = n; }
    ~ThreadLimit() { Qorva::hardwareThreadCount = saved; }
    unsigned saved;
};

} // namespace

TEST(NonLocalMeans, SameResultForAnyThreadCountAndAreaSplit)
{
    DenoiseRun d(40, 300); // 300 rows: several chunks of at least 64 rows
    const Rect all = d.lcc.bounds();
    std::vector<float> one, many;
    {
        ThreadLimit limit(1);
        one = d.run(false, {all});
    }
    {
        ThreadLimit limit(16);
        many = d.run(false, {all});
    }
    EXPECT_EQ(one, many);
    // Separate runs read their own borders, as separate megatiles do.
    EXPECT_EQ(one, d.run(false, {{0, 0, 40, 100}, {0, 100, 17, 300}, {17, 100, 40, 300}}));
}

TEST(OlderDenoiser, ConstantStaysAndOutputIsInRange)
{
    // Source and both medians the same plane.
    auto denoise = [](const std::vector<float>& px) {
        PixelPlane lcc = makePlane(std::vector<int>{18}, ElementFloat, 30, 20, px);
        HushwrightCache cache;
        cache.median1 = lcc;
        cache.median2 = lcc;
        PixelPlane out(lcc.pixelFormat(0x7FFFFFFE), lcc.size(), {});
        EXPECT_TRUE(HushwrightFilter::makeDenoise_v7(cache, s_denoiseFilter{}, lcc.bounds(), lcc, out, nullptr));
        return readPlane<float>(out, {18}, ElementFloat, out.bounds());
    };
    for (float value : {0.0f, 0.37f, 1.0f})
        for (float v : denoise(std::vector<float>(600, value)))
            ASSERT_NEAR(v, value, 1e-6f);
    std::vector<float> wild = noisyImage(30, 20, 1, 9, 0.3f);
    for (std::size_t i = 0; i < wild.size(); i += 7)
        wild[i] = (i % 2) ? 3.0f : -2.0f;
    for (float v : denoise(wild))
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << v;
}

TEST(Denoise, MissingMedianPlanesFailWithoutTouchingMemory)
{
    PixelPlane lcc = makePlane(std::vector<int>{18}, ElementFloat, 8, 8, std::vector<float>(64, 0.5f));
    HushwrightCache cache; // no median planes
    PixelPlane out(lcc.pixelFormat(0x7FFFFFFE), lcc.size(), {});
    EXPECT_FALSE(HushwrightFilter::makeDenoise_v10(cache, s_denoiseFilter{}, lcc.bounds(), lcc, out, nullptr));
    EXPECT_FALSE(HushwrightFilter::makeDenoise_v7(cache, s_denoiseFilter{}, lcc.bounds(), lcc, out, nullptr));
}

namespace {

// The older denoiser's line passes written plainly: exp(-v) quantised to steps of 0.1 and 0 from 9.95
// on, every pair of samples s apart weighted once by the guide patches around the first sample.
double quantisedExp(double v)
{
    const double t = 10.0 * v;
    const long j = long(t < 0 ? t - 0.5 : t + 0.5);
    return j >= 0 && j <= 99 ? std::exp(-0.1 * double(j)) : 0.0;
}

struct OlderFalloffs
{
    double kT;
    double sw[9];
};

OlderFalloffs olderFalloffs(int noise, int smooth)
{
    const float a = float(noise) / 100.0f * 5.0f + 0.1f;
    const float b = float(smooth) / 100.0f * 10.0f * 5.0f + 0.1f;
    OlderFalloffs f{double(0.5f / (b * b)) * 65025.0, {}};
    for (int d = 0; d <= 8; ++d)
        f.sw[d] = quantisedExp(double(0.5f / (a * a)) * double(d * d));
    return f;
}

std::vector<double> referenceLine(const std::vector<double>& g, const std::vector<double>& v, const OlderFalloffs& f)
{
    const int n = int(g.size()), P = std::min(n - 1, 2), S = std::min(n - 1, 8);
    std::vector<double> Ws(g.size(), 0.0), Vs(g.size(), 0.0);
    for (int s = 0; s <= S; ++s) {
        for (int i = 0; i < n; ++i) {
            double ssd = 0.0;
            for (int q = i - P; q <= i + P; ++q) {
                const int at = std::clamp(q, 0, n - 1);
                const double d = g[at] - g[std::min(at + s, n - 1)];
                ssd += d * d;
            }
            const double w = quantisedExp(f.kT * ssd) * f.sw[s];
            const int j = std::min(i + s, n - 1);
            Ws[i] += w;
            Vs[i] += v[j] * w;
            Ws[j] += w;
            Vs[j] += v[i] * w;
        }
    }
    std::vector<double> r(g.size());
    for (int i = 0; i < n; ++i)
        r[i] = Vs[i] / Ws[i];
    return r;
}

// Rows, then columns of that result, clamped to [0, 1]: what the older denoiser gives before its
// diagonal pass. The guide is the first median plane (Microdetail 100).
std::vector<float> referenceSeparable(const Buffers& b, const OlderFalloffs& f)
{
    std::vector<double> X(b.src.size());
    for (int y = 0; y < b.h; ++y) {
        std::vector<double> g(b.w), v(b.w);
        for (int x = 0; x < b.w; ++x) {
            g[x] = b.m1[std::size_t(y) * b.w + x];
            v[x] = b.src[std::size_t(y) * b.w + x];
        }
        const auto r = referenceLine(g, v, f);
        for (int x = 0; x < b.w; ++x)
            X[std::size_t(y) * b.w + x] = double(float(r[x])); // the intermediate is stored as float
    }
    std::vector<float> out(b.src.size());
    for (int x = 0; x < b.w; ++x) {
        std::vector<double> g(b.h), v(b.h);
        for (int y = 0; y < b.h; ++y) {
            g[y] = b.m1[std::size_t(y) * b.w + x];
            v[y] = X[std::size_t(y) * b.w + x];
        }
        const auto r = referenceLine(g, v, f);
        for (int y = 0; y < b.h; ++y)
            out[std::size_t(y) * b.w + x] = std::clamp(float(r[y]), 0.0f, 1.0f);
    }
    return out;
}

std::vector<float> runOlder(Buffers b, const s_denoiseFilter& p)
{
    const Rect all{0, 0, b.w, b.h};
    std::vector<float> out(b.src.size(), -1.0f);
    Denoise_MTP_v7<float> d;
    EXPECT_TRUE(d.processTile(true, p, all, b.src.data(), b.m1.data(), b.m2.data(), all, out.data(), nullptr));
    return out;
}

} // namespace

// A megatile of 12 or fewer rows or columns gets no diagonal pass: the separable result stands. At
// 13 x 13 only the centre pixel, 6 away from every edge, is taken along the diagonals.
TEST(OlderDenoiser, NoDiagonalPassWithinTwelveRowsOrColumns)
{
    const s_denoiseFilter p = params(30, 30, 100, 2, 6);
    const OlderFalloffs f = olderFalloffs(30, 30);
    const struct
    {
        int w, h;
    } sizes[] = {{12, 40}, {40, 12}, {12, 12}, {1, 9}, {9, 1}, {5, 30}};
    for (const auto& s : sizes) {
        const Buffers b(s.w, s.h, 31);
        const auto got = runOlder(b, p);
        const auto want = referenceSeparable(b, f);
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], want[i], 1e-6f) << s.w << "x" << s.h << " at " << i;
    }
    const Buffers b(13, 13, 32);
    const auto got = runOlder(b, p);
    const auto want = referenceSeparable(b, f);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            const std::size_t i = std::size_t(y) * 13 + x;
            if (x == 6 && y == 6)
                EXPECT_GT(std::abs(got[i] - want[i]), 1e-5f) << "the diagonal pass runs at the centre";
            else
                ASSERT_NEAR(got[i], want[i], 1e-6f) << x << "," << y;
        }
}

// With LumNoise 0 the spatial weight of every shift but 0 vanishes: each luminance pixel keeps its
// source value through the line passes and the diagonal pass returns that separable result.
TEST(OlderDenoiser, NoLuminanceNoiseSettingKeepsEveryPixel)
{
    Buffers b(40, 30, 33);
    for (float& v : b.src)
        v = std::clamp(v, 0.0f, 1.0f);
    const auto kept = runOlder(b, params(0, 30, 80, 2, 6));
    EXPECT_EQ(kept, b.src);
    const auto smoothed = runOlder(b, params(30, 30, 80, 2, 6));
    EXPECT_NE(smoothed, b.src) << "a luminance noise setting above 0 does change the pixels";
}

// The older denoiser has no parallelism of its own: 1 and 16 threads give the same planes. Runs over
// separate parts read their own borders, as separate megatiles do; only pixels within 5 of an inner
// part edge may read separable results computed near their bordered edge.
TEST(OlderDenoiser, SameResultForAnyThreadCountAndAreaSplit)
{
    DenoiseRun d(40, 300);
    const Rect all = d.lcc.bounds();
    std::vector<float> one, many;
    {
        ThreadLimit limit(1);
        one = d.run(true, {all});
    }
    {
        ThreadLimit limit(16);
        many = d.run(true, {all});
    }
    EXPECT_EQ(one, many);
    const auto split = d.run(true, {{0, 0, 40, 100}, {0, 100, 17, 300}, {17, 100, 40, 300}});
    ASSERT_EQ(split.size(), one.size());
    const int channels = 2, w = 40;
    for (std::size_t i = 0; i < one.size(); ++i) {
        const int pixel = int(i) / channels;
        const int x = pixel % w, y = pixel / w;
        const bool near = std::abs(y - 100) <= 5 || (y >= 100 - 5 && std::abs(x - 17) <= 5);
        if (near) {
            EXPECT_NEAR(one[i], split[i], 0.05f) << x << "," << y;
        } else {
            ASSERT_EQ(one[i], split[i]) << x << "," << y;
        }
    }
}

// The filter's run-time paths follow the processor features object: the widest path it allows.
TEST(NonLocalMeans, BestPathIsTheWidestTheProcessorFeaturesAllow)
{
    const auto& cpu = Qorva::DataStorage::cpuFeatures();
    const int want = cpu.hasAvx512() ? Qorva::HushwrightFilterDetail::NlmAvx512
                     : cpu.hasAvx2Fma() ? Qorva::HushwrightFilterDetail::NlmAvx2
                                        : Qorva::HushwrightFilterDetail::NlmBaseline;
    EXPECT_EQ(Qorva::HushwrightFilterDetail::nlmBestPath(), want);
}
