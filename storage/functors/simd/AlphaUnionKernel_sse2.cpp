// Union of two coverages in single precision: R = (A + B) - A · B, with A and B the unit values of
// a and b (u8 · c8, u16 · c16, float as stored), converted to the destination type.
// A float becomes 8 or 16 bits rounded to nearest with ties to even; the scalar loops add 0.5 and truncate.

#include "storage/functors/simd/SimdFrame_sse2.h"
#include "storage/functors/simd/SimdKernels.h"

namespace Qorva::DataStorage::Simd {

struct Union {
    QORVA_SIMD_INLINE Block<kFloat> operator()(const Block<kFloat>& a, const Block<kFloat>& b) const
    {
        return Domain<kFloat>::lanes([&](int i) { return _mm_sub_ps(_mm_add_ps(a.v[i], b.v[i]), _mm_mul_ps(a.v[i], b.v[i])); });
    }
};

template <class D, class A, class B>
void alphaUnionKernel(const int* size, int step, D* dst, const A* a, const B* b)
{
    drive<kFloat>(size, step, Union {}, dst, a, b);
}

#define QORVA_UNION_DEFINE(D, A, B) \
    QORVA_SIMD_DEFINE_ENTRY(QORVA_SIMD_ALPHA_UNION_ENTRY(D, A, B), alphaUnionKernel(size, kStep, dst, a, b))
QORVA_SIMD_TRIPLES(QORVA_UNION_DEFINE)

} // namespace Qorva::DataStorage::Simd
