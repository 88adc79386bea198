// Union of two coverages, the second weighted by the opacity, in single precision:
// P = B · o; R = (P + A) - P · A, with A and B the unit values of a and b; the opacity is used as
// given (neither clamped nor quantised).
// A float becomes 8 or 16 bits rounded to nearest with ties to even; the scalar loops add 0.5 and truncate.

#include "storage/functors/simd/SimdFrame_sse2.h"
#include "storage/functors/simd/SimdKernels.h"

namespace Qorva::DataStorage::Simd {

struct UnionWithOpacity {
    __m128 opacity;

    QORVA_SIMD_INLINE Block<kFloat> operator()(const Block<kFloat>& a, const Block<kFloat>& b) const
    {
        return Domain<kFloat>::lanes([&](int i) {
            const __m128 p = _mm_mul_ps(b.v[i], opacity);
            return _mm_sub_ps(_mm_add_ps(p, a.v[i]), _mm_mul_ps(p, a.v[i]));
        });
    }
};

template <class D, class A, class B>
void alphaBlendKernel(const int* size, int step, float opacity, D* dst, const A* a, const B* b)
{
    drive<kFloat>(size, step, UnionWithOpacity { _mm_set1_ps(opacity) }, dst, a, b);
}

#define QORVA_BLEND_DEFINE(D, A, B) \
    QORVA_SIMD_DEFINE_ENTRY(QORVA_SIMD_ALPHA_BLEND_ENTRY(D, A, B), alphaBlendKernel(size, kStep, opacity, dst, a, b))
QORVA_SIMD_TRIPLES(QORVA_BLEND_DEFINE)

} // namespace Qorva::DataStorage::Simd
