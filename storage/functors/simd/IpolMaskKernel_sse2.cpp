// Mix of two channels through a mask: dst = x1 · (1 - mask) + x2 · mask, computed in
// T = combine(X1, X2) (the mask type never changes it), the mask converted to T like the inputs:
// u8 (x1 · (255 - m) + x2 · m + 127) / 255, u16 (x1 · (65535 - m) + x2 · m + 32767) / 65535,
// float (1 - m) · x1 + m · x2.
// A float becomes 8 or 16 bits rounded to nearest with ties to even; the scalar loops add 0.5 and truncate.

#include "storage/functors/simd/SimdFrame_sse2.h"
#include "storage/functors/simd/SimdKernels.h"

namespace Qorva::DataStorage::Simd {

struct MixByMask {
    template <int T>
    QORVA_SIMD_INLINE Block<T> operator()(const Block<T>& x1, const Block<T>& x2, const Block<T>& mask) const
    {
        return Domain<T>::mix(x1, x2, mask);
    }
};

template <class D, class X1, class X2, class M>
void ipolMaskKernel(const int* size, int step, D* dst, const X1* x1, const X2* x2, const M* mask)
{
    drive<combine(codeOf<X1>, codeOf<X2>)>(size, step, MixByMask {}, dst, x1, x2, mask);
}

#define QORVA_IPOL_MASK_DEFINE(D, X1, X2, M) \
    QORVA_SIMD_DEFINE_ENTRY(QORVA_SIMD_IPOL_MASK_ENTRY(D, X1, X2, M), ipolMaskKernel(size, kStep, dst, x1, x2, mask))
QORVA_SIMD_QUADS(QORVA_IPOL_MASK_DEFINE)

} // namespace Qorva::DataStorage::Simd
