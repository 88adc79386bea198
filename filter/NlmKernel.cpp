#include "filter/NlmKernel.h"

#include "storage/core/CpuFeatures.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

// This file is built with -O3: its loops are written to vectorise, and the row worker is compiled for
// AVX-512, for AVX2 with FMA and for the baseline (SSE2), chosen at run time. Every pixel goes through
// the same sequence of operations whichever path (clamped edge or plain middle), chunk or row block
// computes it, so that the result does not depend on how the work is cut.
//
// The sweep works in float, sixteen, eight or four pixels to a vector: squared differences, patch
// sums, exponential and the weight sums. It rounds differently from the plain formula in double: the
// exponent carries the patch sum's float rounding, so a result may differ from it by a few float steps
// (below 1e-6 on values in 0..1 where the best candidates lie near the recompute limit). A pixel whose weight sum stays below TinyWeights (no candidate
// within an exponent of about -45) is computed again by the plain formula in double, so that weights
// too small for a float keep their meaning there, and an area whose every weight underflows still
// falls back to the guide.

namespace Qorva::HushwrightFilterDetail {

namespace {

// exp(x) for x <= 0 as 2^k e^r with k = round(x / ln 2), r = x - k ln 2 (|r| <= 0.347; ln 2 in two
// parts, the first short enough that k ln2hi is exact for every k in reach) and e^r by its Taylor
// polynomial. Arguments below the floor give exp(floor).
template <typename F>
struct ExpOf;

// Degree 8 (error below 3e-10 relative, far below a float's rounding); the floor gives a weight that
// no float sum can hold.
template <>
struct ExpOf<double>
{
    using Bits = std::int64_t;
    static constexpr double floor = -700.0;
    static constexpr double shifter = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
    static constexpr double ln2hi = 6.93147180369123816490e-01;
    static constexpr double ln2lo = 1.90821492927058770002e-10;
    static constexpr int bias = 1023, mantissa = 52;
    static constexpr double taylor[] = {2.4801587301587302e-05, 1.9841269841269841e-04, 1.3888888888888889e-03,
                                        8.3333333333333333e-03, 4.1666666666666667e-02, 1.6666666666666667e-01,
                                        0.5, 1.0, 1.0}; // 1/8! .. 1/0!
};

// Degree 7 (truncation below 6e-9 relative); the floor keeps the result a normal float.
template <>
struct ExpOf<float>
{
    using Bits = std::int32_t;
    static constexpr float floor = -87.0f;
    static constexpr float shifter = 12582912.0f; // 1.5 * 2^23
    static constexpr float ln2hi = 0.693145751953125f;
    static constexpr float ln2lo = 1.42860676533018704e-06f;
    static constexpr int bias = 127, mantissa = 23;
    static constexpr float taylor[] = {1.98412698e-04f, 1.38888889e-03f, 8.33333333e-03f, 4.16666667e-02f,
                                       1.66666667e-01f, 0.5f, 1.0f, 1.0f}; // 1/7! .. 1/0!
};

template <typename F>
inline F expNeg(F x)
{
    using E = ExpOf<F>;
    using Bits = typename E::Bits;
    x = std::max(x, E::floor);
    const F t = x * F(1.4426950408889634074) + E::shifter;
    const F kd = t - E::shifter;
    const F r = (x - kd * E::ln2hi) - kd * E::ln2lo;
    F p = E::taylor[0];
    for (std::size_t i = 1; i < std::size(E::taylor); ++i)
        p = p * r + E::taylor[i];
    const Bits k = std::bit_cast<Bits>(t) - std::bit_cast<Bits>(E::shifter);
    return p * std::bit_cast<F>(std::make_unsigned_t<Bits>(k + E::bias) << E::mantissa);
}

// Below this weight sum a pixel is computed again in double (see the top of the file).
constexpr float TinyWeights = 1e-20f;

inline int clampTo(int v, int n) { return v < 0 ? 0 : v >= n ? n - 1 : v; }

// D(j) = sum over the patch rows of (candidate[j + dx] - guide[j])^2 for j in [j0, j1), into d[j - j0];
// columns clamped into [0, bw). Rows are added in order ((r0 + r1) + r2) + ...
template <typename F>
inline void columnDiffs(F* d, const float* const* cand, const float* const* guide, int L, int j0, int j1, int dx,
                        int bw)
{
    // [f0, f1) needs no clamping; an offset larger than the span leaves it empty.
    const int f0 = std::min(j1, std::max({j0, 0, -dx}));
    const int f1 = std::max(f0, std::min({j1, bw, bw - dx}));
    auto edge = [&](int j) {
        F sum = 0;
        for (int v = 0; v < L; ++v) {
            const F e = F(cand[v][clampTo(j + dx, bw)]) - F(guide[v][clampTo(j, bw)]);
            sum += e * e;
        }
        d[j - j0] = sum;
    };
    for (int j = j0; j < f0; ++j)
        edge(j);
    for (int j = f1; j < j1; ++j)
        edge(j);
    F* dm = d + (f0 - j0);
    const int m = f1 - f0;
    for (int v = 0; v < L; ++v) {
        const float* c = cand[v] + f0 + dx;
        const float* g = guide[v] + f0;
        if (v == 0) {
            for (int i = 0; i < m; ++i) {
                const F e = F(c[i]) - F(g[i]);
                dm[i] = F(0) + e * e;
            }
        } else {
            for (int i = 0; i < m; ++i) {
                const F e = F(c[i]) - F(g[i]);
                dm[i] += e * e;
            }
        }
    }
}

// Sum of L consecutive values from p, in the order ((p0 + p1) + p2) + ...
template <int L, typename F>
inline F sumOf(const F* p)
{
    F s = p[0];
    for (int v = 1; v < L; ++v)
        s += p[v];
    return s;
}

// One pixel by the plain formula in double: W and out receive its weight sum and weighted sum,
// each added in float after every offset.
void exactPixel(const NlmSetup& s, const float* src, const float* guide, float* W, float* out, int y, int x)
{
    const int P = s.P, L = 2 * P + 1, S = s.S, bw = s.bw, bh = s.bh;
    const float* cand[5];
    const float* gd[5];
    double d[5];
    float wSum = 0.0f, oSum = 0.0f;
    for (int dy = -S; dy <= S; ++dy) {
        const int yc = clampTo(y + dy, bh);
        for (int v = -P; v <= P; ++v) {
            cand[v + P] = src + std::size_t(clampTo(yc + v, bh)) * bw;
            gd[v + P] = guide + std::size_t(clampTo(y + v, bh)) * bw;
        }
        for (int dx = -S; dx <= S; ++dx) {
            const double G = std::exp(-s.k * double(dx * dx + dy * dy));
            columnDiffs(d, cand, gd, L, x - P, x + P + 1, dx, bw);
            double ssd = d[0];
            for (int v = 1; v < L; ++v)
                ssd += d[v];
            const double w = expNeg(-s.t * ssd) * G;
            wSum = float(double(wSum) + w);
            oSum = float(double(oSum) + double(src[std::size_t(yc) * bw + clampTo(x + dx, bw)]) * w);
        }
    }
    W[std::size_t(y) * bw + x] = wSum;
    out[std::size_t(y) * bw + x] = oSum;
}

// Rows are visited in blocks of this many rows: for each block every offset, so that the rows a block
// reads and accumulates stay in the core's cache. Each pixel still sees the offsets in (dy, dx) order.
constexpr int RowBlock = 16;

template <int P>
[[gnu::always_inline]] inline void rowsOfBlock(const NlmSetup& s, const float* src, const float* guide, float* W,
                                               float* out, int a, int b, float* d, float* ring,
                                               Qorva::DataStorage::ProgressData* progress, bool& stop)
{
    constexpr int L = 2 * P + 1;
    const int S = s.S, bw = s.bw, bh = s.bh, tx0 = s.tx0, tx1 = s.tx1;
    const int tw = tx1 - tx0;
    const std::size_t span = std::size_t(tw + 2 * P);
    const float negT = float(-s.t);
    auto ringRow = [&](int g) { return ring + std::size_t(g % L) * span; };
    const float* cand[L];
    const float* gd[L];

    for (int dy = -S; dy <= S; ++dy) {
        for (int dx = -S; dx <= S; ++dx) {
            const float G = float(std::exp(-s.k * double(dx * dx + dy * dy)));
            bool ringFilled = false;
            for (int y = a; y < b; ++y) {
                const int yc = clampTo(y + dy, bh);
                const bool unclamped = y - P >= 0 && y + P < bh && y + dy - P >= 0 && y + dy + P < bh;
                if (unclamped) {
                    // Squared differences of single rows, each computed once per offset and block.
                    for (int g = ringFilled ? y + P : y - P; g <= y + P; ++g) {
                        const float* c = src + std::size_t(g + dy) * bw;
                        const float* m = guide + std::size_t(g) * bw;
                        columnDiffs(ringRow(g), &c, &m, 1, tx0 - P, tx1 + P, dx, bw);
                    }
                    ringFilled = true;
                    const float* rows[L];
                    for (int v = 0; v < L; ++v)
                        rows[v] = ringRow(y - P + v);
                    for (std::size_t i = 0; i < span; ++i) {
                        float sum = rows[0][i];
                        for (int v = 1; v < L; ++v)
                            sum += rows[v][i];
                        d[i] = sum;
                    }
                } else {
                    ringFilled = false;
                    for (int v = -P; v <= P; ++v) {
                        cand[v + P] = src + std::size_t(clampTo(yc + v, bh)) * bw;
                        gd[v + P] = guide + std::size_t(clampTo(y + v, bh)) * bw;
                    }
                    columnDiffs(d, cand, gd, L, tx0 - P, tx1 + P, dx, bw);
                }

                // w = exp(-t ssd) G with ssd the patch sum over 2P + 1 columns; W += w, out += candidate w.
                const float* crow = src + std::size_t(yc) * bw;
                float* wr = W + std::size_t(y) * bw + tx0;
                float* orow = out + std::size_t(y) * bw + tx0;
                auto add = [&](int i, float c) {
                    const float w = expNeg(negT * sumOf<L>(d + i)) * G;
                    wr[i] += w;
                    orow[i] += c * w;
                };
                const int f0 = std::min(tw, std::max(0, -dx - tx0));
                const int f1 = std::max(f0, std::min(tw, bw - dx - tx0));
                for (int i = 0; i < f0; ++i)
                    add(i, crow[clampTo(tx0 + i + dx, bw)]);
                for (int i = f1; i < tw; ++i)
                    add(i, crow[clampTo(tx0 + i + dx, bw)]);
                const float* cm = crow + tx0 + dx;
                for (int i = f0; i < f1; ++i) {
                    const float w = expNeg(negT * sumOf<L>(d + i)) * G;
                    wr[i] += w;
                    orow[i] += cm[i] * w;
                }
            }
            if (progress) {
                if (progress->isCancelled()) {
                    stop = true;
                    return;
                }
                progress->add(b - a);
            }
        }
    }
    for (int y = a; y < b; ++y)
        for (int x = tx0; x < tx1; ++x)
            if (W[std::size_t(y) * bw + x] < TinyWeights)
                exactPixel(s, src, guide, W, out, y, x);
}

template <int P>
[[gnu::always_inline]] inline void rowsWithPatch(const NlmSetup& s, const float* src, const float* guide, float* W,
                                                 float* out, int a, int b, Qorva::DataStorage::ProgressData* progress)
{
    const std::size_t span = std::size_t(s.tx1 - s.tx0 + 2 * P);
    std::vector<float> diffs(span);
    std::vector<float> ring(span * (2 * P + 1));
    bool stop = false;
    for (int y = a; y < b && !stop; y += RowBlock)
        rowsOfBlock<P>(s, src, guide, W, out, y, std::min(b, y + RowBlock), diffs.data(), ring.data(), progress,
                       stop);
}

[[gnu::always_inline]] inline void rowsAnyPatch(const NlmSetup& s, const float* src, const float* guide, float* W,
                                                float* out, int a, int b, Qorva::DataStorage::ProgressData* progress)
{
    // The patch radius has no control; the filter keeps it within 0..2.
    switch (s.P) {
    case 0:
        return rowsWithPatch<0>(s, src, guide, W, out, a, b, progress);
    case 1:
        return rowsWithPatch<1>(s, src, guide, W, out, a, b, progress);
    default:
        return rowsWithPatch<2>(s, src, guide, W, out, a, b, progress);
    }
}

#define QORVA_NLM_ROWS_ARGS                                                                                        \
    const NlmSetup &s, const float *src, const float *guide, float *W, float *out, int a, int b,                   \
        Qorva::DataStorage::ProgressData *progress

void rowsBaseline(QORVA_NLM_ROWS_ARGS) { rowsAnyPatch(s, src, guide, W, out, a, b, progress); }

#if defined(__x86_64__)
__attribute__((target("avx2,fma"))) void rowsAvx2(QORVA_NLM_ROWS_ARGS)
{
    rowsAnyPatch(s, src, guide, W, out, a, b, progress);
}

__attribute__((target("avx512f,avx512dq,avx512bw,avx512vl,avx2,fma"))) void rowsAvx512(QORVA_NLM_ROWS_ARGS)
{
    rowsAnyPatch(s, src, guide, W, out, a, b, progress);
}
#endif

#undef QORVA_NLM_ROWS_ARGS

int detectNlmPath()
{
#if defined(__x86_64__)
    const auto& cpu = Qorva::DataStorage::cpuFeatures();
    if (cpu.hasAvx512())
        return NlmAvx512;
    if (cpu.hasAvx2Fma())
        return NlmAvx2;
#endif
    return NlmBaseline;
}

int& pathOverride()
{
    static int path = -1;
    return path;
}

} // namespace

double expNonPositive(double x) { return expNeg(x); }
float expNonPositiveFloat(float x) { return expNeg(x); }

int nlmBestPath()
{
    static const int best = detectNlmPath();
    return best;
}

void setNlmPath(int path) { pathOverride() = path; }

void nlmRows(const NlmSetup& s, const float* src, const float* guide, float* W, float* out, int a, int b,
             Qorva::DataStorage::ProgressData* progress)
{
    const int path = pathOverride() >= 0 ? std::min(pathOverride(), nlmBestPath()) : nlmBestPath();
#if defined(__x86_64__)
    if (path == NlmAvx512)
        return rowsAvx512(s, src, guide, W, out, a, b, progress);
    if (path == NlmAvx2)
        return rowsAvx2(s, src, guide, W, out, a, b, progress);
#endif
    (void)path;
    rowsBaseline(s, src, guide, W, out, a, b, progress);
}

} // namespace Qorva::HushwrightFilterDetail
