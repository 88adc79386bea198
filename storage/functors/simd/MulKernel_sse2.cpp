// Product of two channels: dst = a · b, each a fraction of its full scale, computed in
// C = combine(A, B): u8 (a · b + 127) / 255, u16 (a · b + 32767) / 65535, float a · b.
// A float becomes 8 or 16 bits rounded to nearest with ties to even; the scalar loops add 0.5 and truncate.

#include "storage/functors/simd/SimdFrame_sse2.h"
#include "storage/functors/simd/SimdKernels.h"

namespace Qorva::DataStorage::Simd {

struct Multiply {
    template <int C>
    QORVA_SIMD_INLINE Block<C> operator()(const Block<C>& a, const Block<C>& b) const
    {
        return Domain<C>::mul(a, b);
    }
};

template <class D, class A, class B>
void mulKernel(const int* size, int step, D* dst, const A* a, const B* b)
{
    drive<combine(codeOf<A>, codeOf<B>)>(size, step, Multiply {}, dst, a, b);
}

#define QORVA_MUL_DEFINE(D, A, B) \
    QORVA_SIMD_DEFINE_ENTRY(QORVA_SIMD_MUL_ENTRY(D, A, B), mulKernel(size, kStep, dst, a, b))
QORVA_SIMD_TRIPLES(QORVA_MUL_DEFINE)

} // namespace Qorva::DataStorage::Simd
