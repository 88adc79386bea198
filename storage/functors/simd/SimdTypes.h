#pragma once

// Element types of the SIMD kernels: the type codes of the pixel store, their C++ types and
// full-scale values, and the computing type that a set of element types selects.
// Free of intrinsics, so that callers, tests and benchmarks can include it anywhere.

#include <cstdint>
#include <type_traits>

namespace Qorva::DataStorage::Simd {

using u8 = std::uint8_t;
using u16 = std::uint16_t;

inline constexpr int kU8 = -1;
inline constexpr int kU16 = -2;
inline constexpr int kFloat = -3;

// Every kernel handles 16 elements per step; rows lie 64 elements apart in every plane.
inline constexpr int kStep = 16;
inline constexpr int kRowPitch = 64;

template <int Code>
struct ElementType;

template <>
struct ElementType<kU8> {
    using type = u8;
    static constexpr type unit = 255;
};

template <>
struct ElementType<kU16> {
    using type = u16;
    static constexpr type unit = 65535;
};

template <>
struct ElementType<kFloat> {
    using type = float;
    static constexpr type unit = 1.0f;
};

template <int Code>
using Elem = typename ElementType<Code>::type;

template <class T>
inline constexpr int codeOf = std::is_same_v<T, u8> ? kU8 : std::is_same_v<T, u16> ? kU16 : kFloat;

static_assert(codeOf<Elem<kU8>> == kU8 && codeOf<Elem<kU16>> == kU16 && codeOf<Elem<kFloat>> == kFloat);

// The computing type of several element types: u16 when any is u16, else u8 when any is u8,
// else float. An integer type always wins over float.
constexpr int combine(int a, int b)
{
    if (a == kU16 || b == kU16)
        return kU16;
    if (a == kU8 || b == kU8)
        return kU8;
    return kFloat;
}

constexpr int combine(int a, int b, int c)
{
    return combine(combine(a, b), c);
}

// Member order of every family: u8 before u16 before float, the destination most significant.
constexpr int typeIndex(int code)
{
    return -1 - code;
}

constexpr int typeCodeAt(int index)
{
    return -1 - index;
}

} // namespace Qorva::DataStorage::Simd
