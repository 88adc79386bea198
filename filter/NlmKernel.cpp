#include "filter/NlmKernel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

// This file is built with -O3: its loops are written to vectorise, and the row worker is cloned for
// AVX2 and AVX-512 processors. Every pixel goes through the same sequence of double operations
// whichever clone, path (clamped edge or plain middle), chunk or row block computes it.

namespace Qorva::HushwrightFilterDetail {

namespace {

// exp(x) = 2^k e^r with k = round(x / ln 2), r = x - k ln 2 (|r| <= 0.347, two-part ln 2), e^r by
// its Taylor polynomial to degree 8 (error below 3e-10 relative, far below a float's rounding).
inline double expNeg(double x)
{
    x = std::max(x, -700.0);
    constexpr double log2e = 1.4426950408889634074;
    constexpr double shifter = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
    constexpr double ln2hi = 6.93147180369123816490e-01;
    constexpr double ln2lo = 1.90821492927058770002e-10;
    const double t = x * log2e + shifter;
    const double kd = t - shifter;
    const double r = (x - kd * ln2hi) - kd * ln2lo;
    double p = 2.4801587301587302e-05;   // 1/8!
    p = p * r + 1.9841269841269841e-04;  // 1/7!
    p = p * r + 1.3888888888888889e-03;  // 1/6!
    p = p * r + 8.3333333333333333e-03;  // 1/5!
    p = p * r + 4.1666666666666667e-02;  // 1/4!
    p = p * r + 1.6666666666666667e-01;  // 1/3!
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    const std::int64_t k = std::bit_cast<std::int64_t>(t) - std::bit_cast<std::int64_t>(shifter);
    return p * std::bit_cast<double>(std::uint64_t(k + 1023) << 52);
}

inline int clampTo(int v, int n) { return v < 0 ? 0 : v >= n ? n - 1 : v; }

// D(j) = sum over the patch rows of (candidate[j + dx] - guide[j])^2 for j in [j0, j1), into d[j - j0];
// columns clamped into [0, bw).
inline void columnDiffs(double* d, const float* const* cand, const float* const* guide, int L, int j0, int j1, int dx,
                        int bw)
{
    const int f0 = std::max({j0, 0, -dx});
    const int f1 = std::max(f0, std::min({j1, bw, bw - dx}));
    auto edge = [&](int j) {
        double sum = 0.0;
        for (int v = 0; v < L; ++v) {
            const double e = double(cand[v][clampTo(j + dx, bw)]) - double(guide[v][clampTo(j, bw)]);
            sum += e * e;
        }
        d[j - j0] = sum;
    };
    for (int j = j0; j < f0; ++j)
        edge(j);
    for (int j = f1; j < j1; ++j)
        edge(j);
    double* dm = d + (f0 - j0);
    const int m = f1 - f0;
    for (int v = 0; v < L; ++v) {
        const float* c = cand[v] + f0 + dx;
        const float* g = guide[v] + f0;
        if (v == 0) {
            for (int i = 0; i < m; ++i) {
                const double e = double(c[i]) - double(g[i]);
                dm[i] = 0.0 + e * e;
            }
        } else {
            for (int i = 0; i < m; ++i) {
                const double e = double(c[i]) - double(g[i]);
                dm[i] += e * e;
            }
        }
    }
}

} // namespace

double expNonPositive(double x) { return expNeg(x); }

namespace {

// Sum of L consecutive values from p, in the order ((p0 + p1) + p2) + ... (columnDiffs adds rows in
// this order too).
template <int L>
inline double sumOf(const double* p, std::ptrdiff_t stride)
{
    double s = p[0];
    for (int v = 1; v < L; ++v)
        s += p[v * stride];
    return s;
}

// Rows are visited in blocks of this many rows: for each block every offset, so that the rows a block
// reads and accumulates stay in the core's cache. Each pixel still sees the offsets in (dy, dx) order.
constexpr int RowBlock = 16;

template <int P>
[[gnu::always_inline]] inline void rowsOfBlock(const NlmSetup& s, const float* src, const float* guide, float* W, float* out, int a, int b,
                        std::vector<double>& diffs, std::vector<double>& ring,
                        Qorva::DataStorage::ProgressData* progress, bool& stop)
{
    constexpr int L = 2 * P + 1;
    const int S = s.S, bw = s.bw, bh = s.bh, tx0 = s.tx0, tx1 = s.tx1;
    const int tw = tx1 - tx0;
    const std::size_t span = std::size_t(tw + 2 * P);
    const double negT = -s.t;
    auto ringRow = [&](int g) { return ring.data() + std::size_t(g % L) * span; };
    const float* cand[L];
    const float* gd[L];

    for (int dy = -S; dy <= S; ++dy) {
        for (int dx = -S; dx <= S; ++dx) {
            const double G = std::exp(-s.k * double(dx * dx + dy * dy));
            bool ringFilled = false;
            for (int y = a; y < b; ++y) {
                const int yc = clampTo(y + dy, bh);
                double* d = diffs.data();
                const bool unclamped = y - P >= 0 && y + P < bh && y + dy - P >= 0 && y + dy + P < bh;
                if (unclamped) {
                    // Squared differences of single rows, each computed once per offset and block.
                    for (int g = ringFilled ? y + P : y - P; g <= y + P; ++g) {
                        const float* c = src + std::size_t(g + dy) * bw;
                        const float* m = guide + std::size_t(g) * bw;
                        columnDiffs(ringRow(g), &c, &m, 1, tx0 - P, tx1 + P, dx, bw);
                    }
                    ringFilled = true;
                    const double* rows[L];
                    for (int v = 0; v < L; ++v)
                        rows[v] = ringRow(y - P + v);
                    for (std::size_t i = 0; i < span; ++i) {
                        double sum = rows[0][i];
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

                // w = exp(-t ssd) G with ssd the patch sum over 2P + 1 columns; W += w and
                // out += candidate w, in double, stored as float.
                const float* crow = src + std::size_t(yc) * bw;
                float* wr = W + std::size_t(y) * bw + tx0;
                float* orow = out + std::size_t(y) * bw + tx0;
                auto add = [&](int i, float c) {
                    const double w = expNeg(negT * sumOf<L>(d + i, 1)) * G;
                    wr[i] = float(double(wr[i]) + w);
                    orow[i] = float(double(orow[i]) + double(c) * w);
                };
                const int f0 = std::max(0, -dx - tx0);
                const int f1 = std::max(f0, std::min(tw, bw - dx - tx0));
                for (int i = 0; i < f0; ++i)
                    add(i, crow[clampTo(tx0 + i + dx, bw)]);
                for (int i = f1; i < tw; ++i)
                    add(i, crow[clampTo(tx0 + i + dx, bw)]);
                const float* cm = crow + tx0 + dx;
                for (int i = f0; i < f1; ++i) {
                    const double w = expNeg(negT * sumOf<L>(d + i, 1)) * G;
                    wr[i] = float(double(wr[i]) + w);
                    orow[i] = float(double(orow[i]) + double(cm[i]) * w);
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
}

template <int P>
[[gnu::always_inline]] inline void rowsWithPatch(const NlmSetup& s, const float* src, const float* guide, float* W, float* out, int a, int b,
                   Qorva::DataStorage::ProgressData* progress)
{
    const std::size_t span = std::size_t(s.tx1 - s.tx0 + 2 * P);
    std::vector<double> diffs(span);
    std::vector<double> ring(span * (2 * P + 1));
    bool stop = false;
    for (int y = a; y < b && !stop; y += RowBlock)
        rowsOfBlock<P>(s, src, guide, W, out, y, std::min(b, y + RowBlock), diffs, ring, progress, stop);
}

} // namespace

__attribute__((target_clones("avx512f", "avx2", "default"))) void nlmRows(const NlmSetup& s, const float* src,
                                                                 const float* guide, float* W, float* out, int a,
                                                                 int b, Qorva::DataStorage::ProgressData* progress)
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

} // namespace Qorva::HushwrightFilterDetail
