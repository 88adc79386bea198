#include "filter/DenoiseCommon.h"
#include "filter/DenoiseProcessors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace Qorva::HushwrightFilterDetail;
using Qorva::DataStorage::ProgressData;

namespace {

// exp(-v) with the exponent quantised to steps of 0.1: E[round(10 v)] for 0 <= round(10 v) <= 99,
// else 0 (rounding half away from zero).
struct ExpTable
{
    ExpTable()
    {
        for (int j = 0; j < 100; ++j)
            e[std::size_t(j)] = std::exp(-0.1 * j);
    }
    double lookup(double v) const
    {
        const double x = 10.0 * v;
        if (!(x < 99.5) || x <= -0.5)
            return 0.0;
        return e[std::size_t(int(x >= 0.0 ? x + 0.5 : x - 0.5))];
    }
    std::array<double, 100> e{};
};

struct LineWork
{
    const ExpTable* table;
    double kT;
    std::array<double, 9> sw;
    std::vector<double> Ws, Vs, d;
    std::vector<float> g, v;
};

// One-dimensional non-local means over n samples: each pair of samples s = 0..min(n-1, 8) apart is
// weighted by lookup(kT x SSD of the guide patches of 2P + 1 samples) x sw[s], once, for both members.
// g and v hold the guide and the values; r[i * stride] receives Vs / Ws through store.
template <class Store>
void lineFilter(LineWork& lw, int n, Store&& store)
{
    const int P = std::min(n - 1, 2);
    const int S = std::min(n - 1, 8);
    double* Ws = lw.Ws.data();
    double* Vs = lw.Vs.data();
    double* d = lw.d.data();
    const float* g = lw.g.data();
    const float* v = lw.v.data();
    std::fill(Ws, Ws + n, 0.0);
    std::fill(Vs, Vs + n, 0.0);
    for (int s = 0; s <= S; ++s) {
        for (int i = 0; i < n; ++i) {
            const double e = double(g[i]) - double(g[std::min(i + s, n - 1)]);
            d[i] = e * e;
        }
        double ssd = (P + 1) * d[0];
        for (int i = 1; i <= P; ++i)
            ssd += d[i];
        ssd = std::max(0.0, ssd);
        for (int i = 0; i < n; ++i) {
            if (i > 0)
                ssd = std::max(0.0, (ssd - d[std::max(0, i - P - 1)]) + d[std::min(n - 1, i + P)]);
            const double w = lw.table->lookup(lw.kT * ssd) * lw.sw[std::size_t(s)];
            const int j = std::min(i + s, n - 1);
            Ws[i] += w;
            Vs[i] += double(v[j]) * w;
            Ws[j] += w;
            Vs[j] += double(v[i]) * w;
        }
    }
    for (int i = 0; i < n; ++i)
        store(i, Vs[i] / Ws[i]);
}

bool stepCancelled(ProgressData* progress)
{
    if (!progress)
        return false;
    progress->step();
    return progress->isCancelled();
}

} // namespace

template <typename T>
bool Denoise_MTP_v7<T>::processTile(bool luminance, const s_denoiseFilter& params, Rect bordered, const T* src,
                                    T* median1, T* median2, Rect, T* out, ProgressData* progress)
{
    Qorva::DataStorage::ProgressStage stage(progress);
    const int bw = std::max(0, bordered.width());
    const int bh = std::max(0, bordered.height());
    const std::size_t n = std::size_t(bw) * std::size_t(bh);
    if (n == 0)
        return !(progress && progress->isCancelled());
    T* X = nullptr;
    const T* M = formGuide(params.Microdetail, median1, median2, n, X);

    // Falloffs computed in float: kS = 0.5 / a^2, kT = 65025 x 0.5 / b^2.
    const float noise = float(luminance ? params.LumNoise : params.ColorNoise) / 100.0f;
    const float smooth = float(luminance ? params.LumSmooth : params.ColorSmooth) / 100.0f;
    const float a = luminance ? noise * 5.0f + 0.1f : noise * 20.0f + 0.1f;
    const float b = luminance ? smooth * 10.0f * 5.0f + 0.1f : smooth * 40.0f * 5.0f + 0.1f;
    const double kS = double(0.5f / (a * a));
    static const ExpTable table;
    LineWork lw;
    lw.table = &table;
    lw.kT = double(0.5f / (b * b)) * 65025.0;
    for (int dd = 0; dd <= 8; ++dd)
        lw.sw[std::size_t(dd)] = table.lookup(kS * double(dd * dd));
    const std::size_t longest = std::size_t(std::max(bw, bh));
    for (auto* buf : {&lw.Ws, &lw.Vs, &lw.d})
        buf->resize(longest);
    lw.g.resize(longest);
    lw.v.resize(longest);
    if (progress)
        progress->setSteps(bw + 2 * (bh - 5));

    for (int y = 0; y < bh; ++y) {
        const std::size_t row = std::size_t(y) * bw;
        std::copy(M + row, M + row + bw, lw.g.begin());
        std::copy(src + row, src + row + bw, lw.v.begin());
        lineFilter(lw, bw, [&](int i, double r) { X[row + i] = float(r); });
        if (stepCancelled(progress))
            return false;
    }
    for (int x = 0; x < bw; ++x) {
        for (int y = 0; y < bh; ++y) {
            lw.g[std::size_t(y)] = M[std::size_t(y) * bw + x];
            lw.v[std::size_t(y)] = X[std::size_t(y) * bw + x];
        }
        lineFilter(lw, bh, [&](int i, double r) { out[std::size_t(i) * bw + x] = std::clamp(float(r), 0.0f, 1.0f); });
        if (stepCancelled(progress))
            return false;
    }
    std::copy(out, out + n, X);

    auto at = [bw](const T* p, int x, int y) { return double(p[std::size_t(y) * bw + x]); };
    for (int y = 6; y <= bh - 7; ++y) {
        for (int x = 6; x <= bw - 7; ++x) {
            double num = 0.0, den = 0.0;
            for (int k = -5; k <= 5; ++k) {
                double ssdA = 0.0, ssdB = 0.0;
                for (int i = -1; i <= 1; ++i) {
                    const double ea = at(M, x + i, y - i) - at(M, x + i + k, y - i - k);
                    const double eb = at(M, x + i, y + i) - at(M, x + i + k, y + i + k);
                    ssdA += ea * ea;
                    ssdB += eb * eb;
                }
                const double sw = lw.sw[std::size_t(std::abs(k))];
                const double wA = table.lookup(lw.kT * std::max(0.0, ssdA)) * sw;
                const double wB = table.lookup(lw.kT * std::max(0.0, ssdB)) * sw;
                den = den + (wB + wA);
                num = num + (at(X, x + k, y + k) * wB + at(X, x + k, y - k) * wA);
            }
            out[std::size_t(y) * bw + x] = std::clamp(float(num / den), 0.0f, 1.0f);
        }
        if (stepCancelled(progress))
            return false;
    }
    return !(progress && progress->isCancelled());
}

template class Denoise_MTP_v7<float>;

bool Qorva::HushwrightFilter::makeDenoise_v7(HushwrightCache& cache, const s_denoiseFilter& params, const Rect& rect,
                                             const Plane& lcc, Plane& out, Progress* progress)
{
    return runDenoiseChannels<Denoise_MTP_v7<float>>(cache, clampedFilter(params), rect, lcc, out, progress,
                                                     [](auto& d) { d.border = 10; });
}
