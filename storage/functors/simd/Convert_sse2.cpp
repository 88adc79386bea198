// Element converters of contiguous runs, 16 elements per step, with the conversions of the kernels:
// u8 → u16 v · 257; u16 → u8 (v + 127) / 257; integers → float v · c8 or v · c16; float → u8 the
// low 8 bits of the signed 16-bit saturation of rne(v · 255); float → u16 the low 16 bits of
// rne(v · 65535). The callers' per-element formulas add 0.5 and truncate instead of rounding to
// nearest with ties to even.

#include "storage/functors/simd/SimdFrame_sse2.h"
#include "storage/functors/simd/SimdKernels.h"

namespace Qorva::DataStorage::Simd {

namespace {

struct Unchanged {
    template <int C>
    QORVA_SIMD_INLINE Block<C> operator()(const Block<C>& v) const
    {
        return v;
    }
};

// A run is one row of the frame; the source's own type is the domain.
template <int To, int From>
int convertRun(int count, void* dst, const void* src)
{
    const int converted = kStep * (count / kStep);
    if (converted > 0) {
        const int size[2] = { converted, 1 };
        drive<From>(size, kStep, Unchanged {}, static_cast<Elem<To>*>(dst), static_cast<const Elem<From>*>(src));
    }
    return converted;
}

} // namespace

int convertU16ToU8(int count, void* dst, const void* src)
{
    return convertRun<kU8, kU16>(count, dst, src);
}

int convertFloatToU8(int count, void* dst, const void* src)
{
    return convertRun<kU8, kFloat>(count, dst, src);
}

int convertU8ToU16(int count, void* dst, const void* src)
{
    return convertRun<kU16, kU8>(count, dst, src);
}

int convertFloatToU16(int count, void* dst, const void* src)
{
    return convertRun<kU16, kFloat>(count, dst, src);
}

int convertU8ToFloat(int count, void* dst, const void* src)
{
    return convertRun<kFloat, kU8>(count, dst, src);
}

int convertU16ToFloat(int count, void* dst, const void* src)
{
    return convertRun<kFloat, kU16>(count, dst, src);
}

} // namespace Qorva::DataStorage::Simd
