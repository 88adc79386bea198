#include "filter/DenoiseCommon.h"
#include "filter/DenoiseProcessors.h"
#include "filter/NlmKernel.h"
#include "filter/SharedChunks.h"
#include "storage/core/HardwareThreads.h"
#include "storage/core/JobsPool.h"

#include <algorithm>
#include <cmath>

namespace Qorva::HushwrightFilterDetail {

float* formGuide(int microdetail, float* first, float* second, std::size_t n, float*& other)
{
    const double m = double(100 - microdetail) / 100.0;
    if (m == 1.0) {
        other = first;
        return second;
    }
    other = second;
    if (m != 0.0)
        for (std::size_t i = 0; i < n; ++i)
            first[i] = first[i] + float(m * double(second[i] - first[i]));
    return first;
}

} // namespace Qorva::HushwrightFilterDetail

using namespace Qorva::HushwrightFilterDetail;
using Qorva::DataStorage::ProgressData;

template <typename T>
bool Denoise_MTP_v10<T>::processTile(bool luminance, const s_denoiseFilter& params, Rect bordered, const T* src,
                                     T* median1, T* median2, Rect tile, T* out, ProgressData* progress)
{
    Qorva::DataStorage::ProgressStage stage(progress);
    const int bw = std::max(0, bordered.width());
    const int bh = std::max(0, bordered.height());
    const std::size_t n = std::size_t(bw) * std::size_t(bh);
    // Guide, cleared sums and, at the end, the normalisation run in row bands on the pool as well.
    auto rowBands = [bw](int y0, int y1, auto&& f) {
        Qorva::DataStorage::JobsPool::parallelFor(
            unsigned(y0), unsigned(y1),
            [&](unsigned a, unsigned b) { f(std::size_t(a) * bw, std::size_t(b) * bw, int(a), int(b)); }, 64,
            Qorva::hardwareThreadCount);
    };
    if (n == 0)
        return !(progress && progress->isCancelled());
    T* W = nullptr;
    const T* M = formGuide(params.Microdetail, median1, median2, 0, W); // which buffer is which
    rowBands(0, bh, [&](std::size_t i0, std::size_t i1, int, int) {
        T* other = nullptr;
        formGuide(params.Microdetail, median1 + i0, median2 + i0, i1 - i0, other);
        std::fill(other, other + (i1 - i0), T(0));
        std::fill(out + i0, out + i1, T(0));
    });

    NlmSetup s;
    s.P = std::clamp(params.PatchRadius, 0, 2);
    s.S = std::max(0, params.Quality);
    const int L = 2 * s.P + 1;
    const double noise = double(101 - (luminance ? params.LumNoise : params.ColorNoise)) / 100.0;
    const double smooth = double(101 - (luminance ? params.LumSmooth : params.ColorSmooth)) / double(L);
    s.k = luminance ? noise * noise / 10.0 : noise * noise / 15.0;
    s.t = luminance ? smooth * smooth * 0.25 : smooth * smooth / 5.0;
    s.bw = bw;
    s.bh = bh;
    s.tx0 = tile.x1 - bordered.x1;
    s.tx1 = tile.x2 - bordered.x1;
    const int ty0 = tile.y1 - bordered.y1;
    const int ty1 = tile.y2 - bordered.y1;
    if (s.tx1 <= s.tx0 || ty1 <= ty0)
        return !(progress && progress->isCancelled());
    if (progress)
        progress->setSteps((2 * s.S + 1) * (2 * s.S + 1) * (ty1 - ty0));

    // Chunks of 16 rows, one row block of the worker each, taken by the threads as they become free.
    forSharedChunks(ty0, ty1, 16, [&](int a, int b) { nlmRows(s, src, M, W, out, a, b, progress); });
    if (progress && progress->isCancelled())
        return false;

    rowBands(ty0, ty1, [&](std::size_t, std::size_t, int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const std::size_t row = std::size_t(y) * bw;
            for (int x = s.tx0; x < s.tx1; ++x)
                out[row + x] = W[row + x] > 0.0f ? out[row + x] / W[row + x] : M[row + x];
        }
    });
    return !(progress && progress->isCancelled());
}

template class Denoise_MTP_v10<float>;

bool Qorva::HushwrightFilter::makeDenoise_v10(HushwrightCache& cache, const s_denoiseFilter& params,
                                              const Rect& rect, const Plane& lcc, Plane& out, Progress* progress)
{
    const s_denoiseFilter p = clampedFilter(params);
    return runDenoiseChannels<Denoise_MTP_v10<float>>(cache, p, rect, lcc, out, progress,
                                                      [&](auto& d) { d.border = p.PatchRadius + p.Quality; });
}
