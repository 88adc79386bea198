// Product of three channels: dst = a · b · c, computed in C = combine(A, B, C):
// u8 (a · b · c + 32258) / 65025 with one rounding; u16 ((a · b + 32767) / 65535 · c + 32767) / 65535,
// a and b first; float (a · b) · c.
// A float becomes 8 or 16 bits rounded to nearest with ties to even; the scalar loops add 0.5 and truncate.

#include "storage/functors/simd/SimdFrame_sse2.h"
#include "storage/functors/simd/SimdKernels.h"

namespace Qorva::DataStorage::Simd {

struct Multiply3 {
    template <int C>
    QORVA_SIMD_INLINE Block<C> operator()(const Block<C>& a, const Block<C>& b, const Block<C>& c) const
    {
        return Domain<C>::mul3(a, b, c);
    }
};

template <class D, class A, class B, class C>
void mul3Kernel(const int* size, int step, D* dst, const A* a, const B* b, const C* c)
{
    drive<combine(codeOf<A>, codeOf<B>, codeOf<C>)>(size, step, Multiply3 {}, dst, a, b, c);
}

#define QORVA_MUL3_DEFINE(D, A, B, C) \
    QORVA_SIMD_DEFINE_ENTRY(QORVA_SIMD_MUL3_ENTRY(D, A, B, C), mul3Kernel(size, kStep, dst, a, b, c))
QORVA_SIMD_QUADS(QORVA_MUL3_DEFINE)

} // namespace Qorva::DataStorage::Simd
