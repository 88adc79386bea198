// A channel scaled by an opacity in the source's own type: the opacity becomes o8 or o16 as a float
// element would (o · 255 or o · 65535 rounded to nearest, ties to even; the scalar loops add 0.5 and
// truncate), then u8 (s · o8 + 127) / 255, u16 (s · o16 + 32767) / 65535, float o · s.

#include "storage/functors/simd/SimdFrame_sse2.h"
#include "storage/functors/simd/SimdKernels.h"

namespace Qorva::DataStorage::Simd {

template <int C>
struct ScaleBy {
    Block<C> opacity;

    QORVA_SIMD_INLINE Block<C> operator()(const Block<C>& s) const { return Domain<C>::mul(opacity, s); }
};

template <class D, class S>
void scaleKernel(const int* size, int step, float opacity, D* dst, const S* src)
{
    constexpr int C = codeOf<S>;
    drive<C>(size, step, ScaleBy<C> { uniform<C>(opacity) }, dst, src);
}

#define QORVA_SCALE_DEFINE(D, S) \
    QORVA_SIMD_DEFINE_ENTRY(QORVA_SIMD_SCALE_ENTRY(D, S), scaleKernel(size, kStep, opacity, dst, src))
QORVA_SIMD_PAIRS(QORVA_SCALE_DEFINE)

} // namespace Qorva::DataStorage::Simd
