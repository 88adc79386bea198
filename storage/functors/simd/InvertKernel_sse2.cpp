// Inversion in the source's own type, then conversion to the destination:
// u8 255 - s, u16 65535 - s, float 1.0 - s (no clamping).
// A float becomes 8 or 16 bits rounded to nearest with ties to even; the scalar loops add 0.5 and truncate.

#include "storage/functors/simd/SimdFrame_sse2.h"
#include "storage/functors/simd/SimdKernels.h"

namespace Qorva::DataStorage::Simd {

struct Complement {
    template <int C>
    QORVA_SIMD_INLINE Block<C> operator()(const Block<C>& s) const
    {
        return Domain<C>::complement(s);
    }
};

template <class D, class S>
void invertKernel(const int* size, int step, D* dst, const S* src)
{
    drive<codeOf<S>>(size, step, Complement {}, dst, src);
}

#define QORVA_INVERT_DEFINE(D, S) \
    QORVA_SIMD_DEFINE_ENTRY(QORVA_SIMD_INVERT_ENTRY(D, S), invertKernel(size, kStep, dst, src))
QORVA_SIMD_PAIRS(QORVA_INVERT_DEFINE)

} // namespace Qorva::DataStorage::Simd
