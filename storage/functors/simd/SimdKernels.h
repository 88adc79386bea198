#pragma once

// Entries of the SSE2 kernels: one unmangled function per member of each family, named after the
// family and the element types of its typed arguments in argument order, e.g. mulKernel_u8_u16_float.
// Each entry runs its family template with the step 16. Callers reach an entry only through their
// guard: width at least 2, cpuLevel() at least 1, width a multiple of 16; an entry asserts the width
// part of that contract in debug and sanitizer builds.
//
// Callers that are templates over type codes find the entry of a combination with the lookup
// templates at the end, e.g. mulKernelEntry<kU8, kU16, kFloat>.

#include <cstddef>
#include <utility>

#include "storage/functors/simd/SimdTypes.h"

// ---- Member tables -------------------------------------------------------------------------------
// One compile-time table of type combinations, in member order (u8, u16, float; destination first).
// X(d, s), X(d, a, b), X(d, a, b, c); the factor table X(f, d, x1, x2).

#define QORVA_SIMD_PAIRS(X) QORVA_SIMD_P_(X, u8) QORVA_SIMD_P_(X, u16) QORVA_SIMD_P_(X, float)
#define QORVA_SIMD_TRIPLES(X) QORVA_SIMD_T_(X, u8) QORVA_SIMD_T_(X, u16) QORVA_SIMD_T_(X, float)
#define QORVA_SIMD_QUADS(X) QORVA_SIMD_Q_(X, u8) QORVA_SIMD_Q_(X, u16) QORVA_SIMD_Q_(X, float)

#define QORVA_SIMD_P_(X, ...) X(__VA_ARGS__, u8) X(__VA_ARGS__, u16) X(__VA_ARGS__, float)
#define QORVA_SIMD_T_(X, ...) \
    QORVA_SIMD_P_(X, __VA_ARGS__, u8) QORVA_SIMD_P_(X, __VA_ARGS__, u16) QORVA_SIMD_P_(X, __VA_ARGS__, float)
#define QORVA_SIMD_Q_(X, ...) \
    QORVA_SIMD_T_(X, __VA_ARGS__, u8) QORVA_SIMD_T_(X, __VA_ARGS__, u16) QORVA_SIMD_T_(X, __VA_ARGS__, float)

// Factor mixes: for every <d, x1, x2>, one member per factor type that a caller's working type can
// be, given the computing type combine(x1, x2): u8 → u8 or u16 factors, u16 → u16, float → all three.
#define QORVA_SIMD_FACTOR_QUADS(X) \
    QORVA_SIMD_T_(QORVA_SIMD_FACTOR_ROW_, X, u8)  \
    QORVA_SIMD_T_(QORVA_SIMD_FACTOR_ROW_, X, u16) \
    QORVA_SIMD_T_(QORVA_SIMD_FACTOR_ROW_, X, float)
#define QORVA_SIMD_FACTOR_ROW_(X, d, a, b) \
    QORVA_SIMD_CAT_(QORVA_SIMD_FACTORS_, QORVA_SIMD_CAT_(QORVA_SIMD_COMBINE_, a##_##b))(X, d, a, b)
#define QORVA_SIMD_CAT_(a, b) QORVA_SIMD_CAT2_(a, b)
#define QORVA_SIMD_CAT2_(a, b) a##b
#define QORVA_SIMD_COMBINE_u8_u8 u8
#define QORVA_SIMD_COMBINE_u8_u16 u16
#define QORVA_SIMD_COMBINE_u8_float u8
#define QORVA_SIMD_COMBINE_u16_u8 u16
#define QORVA_SIMD_COMBINE_u16_u16 u16
#define QORVA_SIMD_COMBINE_u16_float u16
#define QORVA_SIMD_COMBINE_float_u8 u8
#define QORVA_SIMD_COMBINE_float_u16 u16
#define QORVA_SIMD_COMBINE_float_float float
#define QORVA_SIMD_FACTORS_u8(X, d, a, b) X(u8, d, a, b) X(u16, d, a, b)
#define QORVA_SIMD_FACTORS_u16(X, d, a, b) X(u16, d, a, b)
#define QORVA_SIMD_FACTORS_float(X, d, a, b) X(u8, d, a, b) X(u16, d, a, b) X(float, d, a, b)

// ---- Entry signatures ----------------------------------------------------------------------------

#define QORVA_SIMD_MUL_ENTRY(D, A, B) \
    mulKernel_##D##_##A##_##B(const int* size, D* dst, const A* a, const B* b)
#define QORVA_SIMD_MUL3_ENTRY(D, A, B, C) \
    mul3Kernel_##D##_##A##_##B##_##C(const int* size, D* dst, const A* a, const B* b, const C* c)
#define QORVA_SIMD_ALPHA_UNION_ENTRY(D, A, B) \
    alphaUnionKernel_##D##_##A##_##B(const int* size, D* dst, const A* a, const B* b)
#define QORVA_SIMD_ALPHA_BLEND_ENTRY(D, A, B) \
    alphaBlendKernel_##D##_##A##_##B(const int* size, float opacity, D* dst, const A* a, const B* b)
#define QORVA_SIMD_SCALE_ENTRY(D, S) \
    scaleKernel_##D##_##S(const int* size, float opacity, D* dst, const S* src)
#define QORVA_SIMD_INVERT_ENTRY(D, S) \
    invertKernel_##D##_##S(const int* size, D* dst, const S* src)
#define QORVA_SIMD_IPOL_MASK_ENTRY(D, X1, X2, M) \
    ipolMaskKernel_##D##_##X1##_##X2##_##M(const int* size, D* dst, const X1* x1, const X2* x2, const M* mask)
#define QORVA_SIMD_IPOL_FACTOR_ENTRY(F, D, X1, X2) \
    ipolFactorKernel_##F##_##D##_##X1##_##X2(const int* size, F factor, D* dst, const X1* x1, const X2* x2)
// The factor type of a mask-and-factor mix is combine(x1, x2, mask); it is not part of the name.
#define QORVA_SIMD_IPOL_MASK_FACTOR_ENTRY(D, X1, X2, M)                                               \
    ipolMaskFactorKernel_##D##_##X1##_##X2##_##M(const int* size,                                     \
        ::Qorva::DataStorage::Simd::Elem<::Qorva::DataStorage::Simd::combine(                         \
            ::Qorva::DataStorage::Simd::codeOf<X1>, ::Qorva::DataStorage::Simd::codeOf<X2>,           \
            ::Qorva::DataStorage::Simd::codeOf<M>)> factor,                                           \
        D* dst, const X1* x1, const X2* x2, const M* mask)

namespace Qorva::DataStorage::Simd {

extern "C" {
#define QORVA_SIMD_D2_(S, D, A) void S(D, A);
#define QORVA_SIMD_D3_(S, D, A, B) void S(D, A, B);
#define QORVA_SIMD_D4_(S, D, A, B, C) void S(D, A, B, C);
#define QORVA_SIMD_DECL_MUL_(D, A, B) QORVA_SIMD_D3_(QORVA_SIMD_MUL_ENTRY, D, A, B)
#define QORVA_SIMD_DECL_MUL3_(D, A, B, C) QORVA_SIMD_D4_(QORVA_SIMD_MUL3_ENTRY, D, A, B, C)
#define QORVA_SIMD_DECL_UNION_(D, A, B) QORVA_SIMD_D3_(QORVA_SIMD_ALPHA_UNION_ENTRY, D, A, B)
#define QORVA_SIMD_DECL_BLEND_(D, A, B) QORVA_SIMD_D3_(QORVA_SIMD_ALPHA_BLEND_ENTRY, D, A, B)
#define QORVA_SIMD_DECL_SCALE_(D, S) QORVA_SIMD_D2_(QORVA_SIMD_SCALE_ENTRY, D, S)
#define QORVA_SIMD_DECL_INVERT_(D, S) QORVA_SIMD_D2_(QORVA_SIMD_INVERT_ENTRY, D, S)
#define QORVA_SIMD_DECL_MASK_(D, A, B, C) QORVA_SIMD_D4_(QORVA_SIMD_IPOL_MASK_ENTRY, D, A, B, C)
#define QORVA_SIMD_DECL_FACTOR_(F, D, A, B) QORVA_SIMD_D4_(QORVA_SIMD_IPOL_FACTOR_ENTRY, F, D, A, B)
#define QORVA_SIMD_DECL_MASK_FACTOR_(D, A, B, C) QORVA_SIMD_D4_(QORVA_SIMD_IPOL_MASK_FACTOR_ENTRY, D, A, B, C)

QORVA_SIMD_TRIPLES(QORVA_SIMD_DECL_MUL_)
QORVA_SIMD_QUADS(QORVA_SIMD_DECL_MUL3_)
QORVA_SIMD_TRIPLES(QORVA_SIMD_DECL_UNION_)
QORVA_SIMD_TRIPLES(QORVA_SIMD_DECL_BLEND_)
QORVA_SIMD_PAIRS(QORVA_SIMD_DECL_SCALE_)
QORVA_SIMD_PAIRS(QORVA_SIMD_DECL_INVERT_)
QORVA_SIMD_QUADS(QORVA_SIMD_DECL_MASK_)
QORVA_SIMD_FACTOR_QUADS(QORVA_SIMD_DECL_FACTOR_)
QORVA_SIMD_QUADS(QORVA_SIMD_DECL_MASK_FACTOR_)
}

// Element converters of a contiguous run: convert the first 16 * (count / 16) elements and return
// that number; the caller converts the rest with its own per-element formulas.
int convertU16ToU8(int count, void* dst, const void* src);
int convertFloatToU8(int count, void* dst, const void* src);
int convertU8ToU16(int count, void* dst, const void* src);
int convertFloatToU16(int count, void* dst, const void* src);
int convertU8ToFloat(int count, void* dst, const void* src);
int convertU16ToFloat(int count, void* dst, const void* src);

// ---- Entry lookup by type codes ------------------------------------------------------------------
// nullptr for a combination that has no member (only the factor family has gaps: isIpolFactorMember).

template <int D, int A, int B>
inline constexpr void (*mulKernelEntry)(const int*, Elem<D>*, const Elem<A>*, const Elem<B>*) = nullptr;
template <int D, int A, int B, int C>
inline constexpr void (*mul3KernelEntry)(const int*, Elem<D>*, const Elem<A>*, const Elem<B>*, const Elem<C>*) = nullptr;
template <int D, int A, int B>
inline constexpr void (*alphaUnionKernelEntry)(const int*, Elem<D>*, const Elem<A>*, const Elem<B>*) = nullptr;
template <int D, int A, int B>
inline constexpr void (*alphaBlendKernelEntry)(const int*, float, Elem<D>*, const Elem<A>*, const Elem<B>*) = nullptr;
template <int D, int S>
inline constexpr void (*scaleKernelEntry)(const int*, float, Elem<D>*, const Elem<S>*) = nullptr;
template <int D, int S>
inline constexpr void (*invertKernelEntry)(const int*, Elem<D>*, const Elem<S>*) = nullptr;
template <int D, int X1, int X2, int M>
inline constexpr void (*ipolMaskKernelEntry)(const int*, Elem<D>*, const Elem<X1>*, const Elem<X2>*, const Elem<M>*) = nullptr;
template <int F, int D, int X1, int X2>
inline constexpr void (*ipolFactorKernelEntry)(const int*, Elem<F>, Elem<D>*, const Elem<X1>*, const Elem<X2>*) = nullptr;
template <int D, int X1, int X2, int M>
inline constexpr void (*ipolMaskFactorKernelEntry)(const int*, Elem<combine(X1, X2, M)>, Elem<D>*, const Elem<X1>*,
    const Elem<X2>*, const Elem<M>*) = nullptr;

#define QORVA_SIMD_LOOKUP_(VAR, NAME, ...) \
    template <>                            \
    inline constexpr auto VAR<__VA_ARGS__> = &NAME;
#define QORVA_SIMD_LOOKUP_MUL_(D, A, B) \
    QORVA_SIMD_LOOKUP_(mulKernelEntry, mulKernel_##D##_##A##_##B, codeOf<D>, codeOf<A>, codeOf<B>)
#define QORVA_SIMD_LOOKUP_MUL3_(D, A, B, C)                           \
    QORVA_SIMD_LOOKUP_(mul3KernelEntry, mul3Kernel_##D##_##A##_##B##_##C, \
        codeOf<D>, codeOf<A>, codeOf<B>, codeOf<C>)
#define QORVA_SIMD_LOOKUP_UNION_(D, A, B) \
    QORVA_SIMD_LOOKUP_(alphaUnionKernelEntry, alphaUnionKernel_##D##_##A##_##B, codeOf<D>, codeOf<A>, codeOf<B>)
#define QORVA_SIMD_LOOKUP_BLEND_(D, A, B) \
    QORVA_SIMD_LOOKUP_(alphaBlendKernelEntry, alphaBlendKernel_##D##_##A##_##B, codeOf<D>, codeOf<A>, codeOf<B>)
#define QORVA_SIMD_LOOKUP_SCALE_(D, S) \
    QORVA_SIMD_LOOKUP_(scaleKernelEntry, scaleKernel_##D##_##S, codeOf<D>, codeOf<S>)
#define QORVA_SIMD_LOOKUP_INVERT_(D, S) \
    QORVA_SIMD_LOOKUP_(invertKernelEntry, invertKernel_##D##_##S, codeOf<D>, codeOf<S>)
#define QORVA_SIMD_LOOKUP_MASK_(D, A, B, C)                                   \
    QORVA_SIMD_LOOKUP_(ipolMaskKernelEntry, ipolMaskKernel_##D##_##A##_##B##_##C, \
        codeOf<D>, codeOf<A>, codeOf<B>, codeOf<C>)
#define QORVA_SIMD_LOOKUP_FACTOR_(F, D, A, B)                                     \
    QORVA_SIMD_LOOKUP_(ipolFactorKernelEntry, ipolFactorKernel_##F##_##D##_##A##_##B, \
        codeOf<F>, codeOf<D>, codeOf<A>, codeOf<B>)
#define QORVA_SIMD_LOOKUP_MASK_FACTOR_(D, A, B, C)                                        \
    QORVA_SIMD_LOOKUP_(ipolMaskFactorKernelEntry, ipolMaskFactorKernel_##D##_##A##_##B##_##C, \
        codeOf<D>, codeOf<A>, codeOf<B>, codeOf<C>)

QORVA_SIMD_TRIPLES(QORVA_SIMD_LOOKUP_MUL_)
QORVA_SIMD_QUADS(QORVA_SIMD_LOOKUP_MUL3_)
QORVA_SIMD_TRIPLES(QORVA_SIMD_LOOKUP_UNION_)
QORVA_SIMD_TRIPLES(QORVA_SIMD_LOOKUP_BLEND_)
QORVA_SIMD_PAIRS(QORVA_SIMD_LOOKUP_SCALE_)
QORVA_SIMD_PAIRS(QORVA_SIMD_LOOKUP_INVERT_)
QORVA_SIMD_QUADS(QORVA_SIMD_LOOKUP_MASK_)
QORVA_SIMD_FACTOR_QUADS(QORVA_SIMD_LOOKUP_FACTOR_)
QORVA_SIMD_QUADS(QORVA_SIMD_LOOKUP_MASK_FACTOR_)

// Whether <f, d, x1, x2> is a member of the factor family (the address of an entry is no constant
// expression in every build, so callers test this instead of comparing the lookup with nullptr).
template <int F, int D, int X1, int X2>
inline constexpr bool isIpolFactorMember = false;
#define QORVA_SIMD_FACTOR_MEMBER_(F, D, A, B) \
    template <>                                \
    inline constexpr bool isIpolFactorMember<codeOf<F>, codeOf<D>, codeOf<A>, codeOf<B>> = true;
QORVA_SIMD_FACTOR_QUADS(QORVA_SIMD_FACTOR_MEMBER_)

// The factor table holds exactly the members that the mixing functors reach: factor type
// combine(combine(x1, x2), m) for some mask type m.
constexpr bool factorMemberExpected(int f, int x1, int x2)
{
    const int t = combine(x1, x2);
    return f == combine(t, kU8) || f == combine(t, kU16) || f == combine(t, kFloat);
}

template <std::size_t... I>
constexpr bool factorTableMatchesCombine(std::index_sequence<I...>)
{
    constexpr auto code = [](std::size_t member, std::size_t place) { return typeCodeAt(int(member / place % 3)); };
    return ((isIpolFactorMember<code(I, 27), code(I, 9), code(I, 3), code(I, 1)>
             == factorMemberExpected(code(I, 27), code(I, 3), code(I, 1)))
            && ...);
}
static_assert(factorTableMatchesCombine(std::make_index_sequence<81>()));

} // namespace Qorva::DataStorage::Simd
