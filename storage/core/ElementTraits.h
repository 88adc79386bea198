#pragma once

#include <bit>
#include <cstdint>
#include <type_traits>
#include <utility>

// Element types of pixel data and the scalar rules that move values between them. Every piece of
// pixel code (conversion, functors, kernels) takes its constants and rounding from here.
namespace Qorva::DataStorage {

enum ElementType : int
{
    ElementU8 = -1,
    ElementU16 = -2,
    ElementFloat = -3,
    ElementDouble = -4,
};

// Bytes per element of a type code: 1 << (-code - 1) for the standard codes, the code itself for a
// user type; 0 for the invalid code 0 and for codes below -4.
constexpr int elementSizeOf(int code)
{
    if (code > 0)
        return code;
    if (code < 0 && code >= ElementDouble)
        return 1 << (~code & 31);
    return 0;
}

constexpr bool isStandardElementType(int code) { return code < 0 && code >= ElementDouble; }

template <typename E>
struct ElementTraits;

template <>
struct ElementTraits<std::uint8_t>
{
    static constexpr int code = ElementU8;
    static constexpr bool isInteger = true;
    static constexpr std::uint8_t unit = 0xFF;
    // The float and double nearest 1/255, used as multipliers.
    static constexpr float invUnitF = std::bit_cast<float>(0x3B808081u);
    static constexpr double invUnitD = std::bit_cast<double>(0x3F70101010101010ull);
};

template <>
struct ElementTraits<std::uint16_t>
{
    static constexpr int code = ElementU16;
    static constexpr bool isInteger = true;
    static constexpr std::uint16_t unit = 0xFFFF;
    // The float and double nearest 1/65535, used as multipliers.
    static constexpr float invUnitF = std::bit_cast<float>(0x37800080u);
    static constexpr double invUnitD = std::bit_cast<double>(0x3EF0001000100010ull);
};

template <>
struct ElementTraits<float>
{
    static constexpr int code = ElementFloat;
    static constexpr bool isInteger = false;
    static constexpr float unit = 1.0f;
};

template <>
struct ElementTraits<double>
{
    static constexpr int code = ElementDouble;
    static constexpr bool isInteger = false;
    static constexpr double unit = 1.0;
};

// Truncation toward zero to a signed 32-bit integer as the processor does it: NaN, infinities and
// values outside the 32-bit range give -2^31.
template <typename F>
constexpr std::int32_t truncateToInt32(F v)
{
    if (!(v > F(-2147483649.0) && v < F(2147483648.0)))
        return INT32_MIN;
    return static_cast<std::int32_t>(v);
}

// One element from S to D by the system's scalar rules:
//   u8 -> u16: x * 257                 u16 -> u8: (x + 127) / 257
//   int -> float: x * (float nearest 1/max), int -> double: x * (double nearest 1/max)
//   float/double -> int: low bits of trunc(x * max + 0.5) in the source precision, no clamping
//   float -> double: (double)x + 0.0     double -> float: (float)(x + 0.0)
template <typename D, typename S>
constexpr D convertElement(S x)
{
    using DT = ElementTraits<D>;
    using ST = ElementTraits<S>;
    if constexpr (std::is_same_v<D, S>) {
        return x;
    } else if constexpr (DT::isInteger && ST::isInteger) {
        if constexpr (sizeof(D) > sizeof(S))
            return D(unsigned(x) * (unsigned(DT::unit) / unsigned(ST::unit)));
        else
            return D((unsigned(x) + unsigned(DT::unit) / 2u) / (unsigned(ST::unit) / unsigned(DT::unit)));
    } else if constexpr (ST::isInteger) {
        if constexpr (std::is_same_v<D, float>)
            return float(x) * ST::invUnitF;
        else
            return double(x) * ST::invUnitD;
    } else if constexpr (DT::isInteger) {
        return D(std::uint32_t(truncateToInt32(x * S(DT::unit) + S(0.5))));
    } else if constexpr (std::is_same_v<D, double>) {
        return double(x) + 0.0;
    } else {
        return float(x + 0.0);
    }
}

// Value of an element as a fraction of full intensity, in single precision.
template <typename E>
constexpr float unitValue(E x)
{
    if constexpr (ElementTraits<E>::isInteger)
        return float(x) * ElementTraits<E>::invUnitF;
    else
        return float(x);
}

// The one compile-time table of standard element types. Dispatchers instantiate their templates
// for each entry (and each pair of entries) from here.
template <typename... E>
struct ElementTypeList
{};
using StandardElementTypes = ElementTypeList<std::uint8_t, std::uint16_t, float, double>;

template <typename E>
struct ElementTag
{
    using type = E;
};

namespace Detail {
template <typename F, typename... E>
bool dispatchElement(int code, F&& f, ElementTypeList<E...>)
{
    return ((code == ElementTraits<E>::code ? (f(ElementTag<E>{}), true) : false) || ...);
}
} // namespace Detail

// Calls f(ElementTag<E>{}) for the standard element type of code; false for other codes.
template <typename F>
bool dispatchElementType(int code, F&& f)
{
    return Detail::dispatchElement(code, std::forward<F>(f), StandardElementTypes{});
}

} // namespace Qorva::DataStorage
