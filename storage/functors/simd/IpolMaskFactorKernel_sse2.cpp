// Mix of two channels through a mask scaled by a factor, all in W = combine(X1, X2, M), the type of
// the factor: m' = mask scaled by the factor (u8 (m · f + 127) / 255, u16 (m · f + 32767) / 65535,
// float f · m), then the mix of x1 and x2 by m' as for the mask mix.
// A float becomes 8 or 16 bits rounded to nearest with ties to even; the scalar loops add 0.5 and truncate.

#include "storage/functors/simd/SimdFrame_sse2.h"
#include "storage/functors/simd/SimdKernels.h"

namespace Qorva::DataStorage::Simd {

template <int W>
struct MixByScaledMask {
    Block<W> factor;

    QORVA_SIMD_INLINE Block<W> operator()(const Block<W>& x1, const Block<W>& x2, const Block<W>& mask) const
    {
        return Domain<W>::mix(x1, x2, Domain<W>::mul(factor, mask));
    }
};

template <class F, class D, class X1, class X2, class M>
void ipolMaskFactorKernel(const int* size, int step, F factor, D* dst, const X1* x1, const X2* x2, const M* mask)
{
    constexpr int W = combine(codeOf<X1>, codeOf<X2>, codeOf<M>);
    static_assert(codeOf<F> == W);
    drive<W>(size, step, MixByScaledMask<W> { uniform<W>(factor) }, dst, x1, x2, mask);
}

#define QORVA_IPOL_MASK_FACTOR_DEFINE(D, X1, X2, M) \
    QORVA_SIMD_DEFINE_ENTRY(QORVA_SIMD_IPOL_MASK_FACTOR_ENTRY(D, X1, X2, M), ipolMaskFactorKernel(size, kStep, factor, dst, x1, x2, mask))
QORVA_SIMD_QUADS(QORVA_IPOL_MASK_FACTOR_DEFINE)

} // namespace Qorva::DataStorage::Simd
