#include "filter/NlmKernel.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

// This file is built with -O3: its loops are written to vectorise, and the row worker is cloned for
// AVX2 processors. Every pixel goes through the same sequence of double operations whichever clone,
// path (clamped edge or plain middle) or chunk computes it.

namespace Qorva::HushwrightFilterDetail {

namespace {

// exp(x) = 2^k e^r with k = round(x / ln 2), r = x - k ln 2 (|r| <= 0.347, two-part ln 2), e^r by
// its Taylor polynomial to degree 10 (error below 3e-13 relative).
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
    double p = 2.7557319223985893e-07;   // 1/10!
    p = p * r + 2.7557319223985888e-06;  // 1/9!
    p = p * r + 2.4801587301587302e-05;  // 1/8!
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

__attribute__((target_clones("avx2", "default"))) void nlmRows(const NlmSetup& s, const float* src,
                                                                 const float* guide, float* W, float* out, int a,
                                                                 int b, Qorva::DataStorage::ProgressData* progress)
{
    const int P = s.P, S = s.S, L = 2 * s.P + 1;
    const int bw = s.bw, bh = s.bh, tx0 = s.tx0, tx1 = s.tx1;
    const int tw = tx1 - tx0;
    const double negT = -s.t;
    std::vector<double> diffs(static_cast<std::size_t>(tw + 2 * P));
    std::vector<double> ssd(static_cast<std::size_t>(tw));
    std::vector<const float*> cand(static_cast<std::size_t>(L));
    std::vector<const float*> gd(static_cast<std::size_t>(L));

    for (int dy = -S; dy <= S; ++dy) {
        for (int dx = -S; dx <= S; ++dx) {
            const double G = std::exp(-s.k * double(dx * dx + dy * dy));
            for (int y = a; y < b; ++y) {
                const int yc = clampTo(y + dy, bh);
                for (int v = -P; v <= P; ++v) {
                    cand[std::size_t(v + P)] = src + std::size_t(clampTo(yc + v, bh)) * bw;
                    gd[std::size_t(v + P)] = guide + std::size_t(clampTo(y + v, bh)) * bw;
                }
                columnDiffs(diffs.data(), cand.data(), gd.data(), L, tx0 - P, tx1 + P, dx, bw);

                // Patch sums over 2P + 1 neighbouring columns, in one order for every pixel.
                double* q = ssd.data();
                const double* dd = diffs.data();
                for (int i = 0; i < tw; ++i)
                    q[i] = dd[i];
                for (int u = 1; u < L; ++u)
                    for (int i = 0; i < tw; ++i)
                        q[i] += dd[i + u];

                const float* crow = src + std::size_t(yc) * bw;
                float* wr = W + std::size_t(y) * bw + tx0;
                float* orow = out + std::size_t(y) * bw + tx0;
                // w = exp(-t ssd) G; W += w and out += candidate w, in double, stored as float.
                auto add = [&](int i, float c) {
                    const double w = expNeg(negT * q[i]) * G;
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
                    const double w = expNeg(negT * q[i]) * G;
                    wr[i] = float(double(wr[i]) + w);
                    orow[i] = float(double(orow[i]) + double(cm[i]) * w);
                }
                if (progress) {
                    if (progress->isCancelled())
                        return;
                    progress->step();
                }
            }
        }
    }
}

} // namespace Qorva::HushwrightFilterDetail
