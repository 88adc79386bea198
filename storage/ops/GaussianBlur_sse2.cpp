#include "storage/ops/GaussianBlur.h"
#include "storage/ops/GaussianBlur_p.h"

#include <emmintrin.h>

#include <algorithm>

namespace Qorva::DataStorage {

// The running sums of boxBlurRows, four columns per step, in the same order of operations.
void boxBlurRowsSSE(const float* src, float* dst, float* runningSums, const BoxParams& params, int tile, int rows,
                    int cols, int srcStride, int dstStride, bool lastPass)
{
    const int r = params.radius;
    const __m128 wOuter = _mm_set1_ps(params.wOuter);
    const __m128 wDelta = _mm_set1_ps(params.wDelta);
    const int first = 64 * tile;
    const int last = std::min(first + 64, rows);
    for (int j = first; j < last; ++j) {
        const BoxTaps taps = boxTaps(j, r, rows);
        const int a = taps.outerIn, b = taps.outerOut, c = taps.innerIn, d = taps.innerOut;
        const float* xa = src + a * srcStride;
        const float* xb = src + b * srcStride;
        const float* xc = src + c * srcStride;
        const float* xd = src + d * srcStride;
        for (int col = 0; col < cols; col += 4) {
            __m128 sum = _mm_loadu_ps(runningSums + col);
            sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(xa + col), _mm_loadu_ps(xb + col)), wOuter), sum),
                             _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(xc + col), _mm_loadu_ps(xd + col)), wDelta));
            _mm_storeu_ps(runningSums + col, sum);
            if (!lastPass) {
                _mm_storeu_ps(dst + j * dstStride + col, sum);
            } else {
                alignas(16) float lanes[4];
                _mm_store_ps(lanes, sum);
                for (int l = 0; l < 4; ++l)
                    dst[(col + l) * dstStride + j] = lanes[l];
            }
        }
    }
}

} // namespace Qorva::DataStorage
