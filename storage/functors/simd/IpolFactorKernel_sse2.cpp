// Mix of two channels by one factor: dst = x1 · (1 - t) + x2 · t, computed in T = combine(X1, X2),
// with t the factor brought into T as an element of its type would be (a u16 factor into 8 bits
// (f + 127) / 257, an integer factor into float f · c8 or f · c16). Mixing as for the mask mix.
// A float becomes 8 or 16 bits rounded to nearest with ties to even; the scalar loops add 0.5 and truncate.

#include "storage/functors/simd/SimdFrame_sse2.h"
#include "storage/functors/simd/SimdKernels.h"

namespace Qorva::DataStorage::Simd {

template <int T>
struct MixByFactor {
    Block<T> factor;

    QORVA_SIMD_INLINE Block<T> operator()(const Block<T>& x1, const Block<T>& x2) const
    {
        return Domain<T>::mix(x1, x2, factor);
    }
};

template <class F, class D, class X1, class X2>
void ipolFactorKernel(const int* size, int step, F factor, D* dst, const X1* x1, const X2* x2)
{
    constexpr int T = combine(codeOf<X1>, codeOf<X2>);
    drive<T>(size, step, MixByFactor<T> { uniform<T>(factor) }, dst, x1, x2);
}

#define QORVA_IPOL_FACTOR_DEFINE(F, D, X1, X2) \
    QORVA_SIMD_DEFINE_ENTRY(QORVA_SIMD_IPOL_FACTOR_ENTRY(F, D, X1, X2), ipolFactorKernel(size, kStep, factor, dst, x1, x2))
QORVA_SIMD_FACTOR_QUADS(QORVA_IPOL_FACTOR_DEFINE)

} // namespace Qorva::DataStorage::Simd
