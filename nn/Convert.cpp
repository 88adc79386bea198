#include "nn/Convert.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace Qorva::NN {

namespace {

enum class Kind { SmallInteger, WideInteger, Floating, Half, BFloat };

// One row per element type: its C++ element, how its normalised value is formed, and its scale.
template <DataType D>
struct Element;

template <class T, Kind K, std::int64_t M>
struct IntegerElement
{
    using type = T;
    static constexpr Kind kind = K;
    static constexpr std::int64_t integerScale = M;
    static constexpr double scale = static_cast<double>(M);
};

// clang-format off
template <> struct Element<DataType::Int8>   : IntegerElement<std::int8_t,   Kind::SmallInteger, 127> {};
template <> struct Element<DataType::UInt8>  : IntegerElement<std::uint8_t,  Kind::SmallInteger, 255> {};
template <> struct Element<DataType::Int16>  : IntegerElement<std::int16_t,  Kind::SmallInteger, 32767> {};
template <> struct Element<DataType::UInt16> : IntegerElement<std::uint16_t, Kind::SmallInteger, 65535> {};
template <> struct Element<DataType::Int32>  : IntegerElement<std::int32_t,  Kind::SmallInteger, 2147483647> {};
template <> struct Element<DataType::UInt32> : IntegerElement<std::uint32_t, Kind::SmallInteger, 4294967295> {};
// The 64-bit scales are powers of two, not the types' largest values.
template <> struct Element<DataType::Int64>  { using type = std::int64_t;  static constexpr Kind kind = Kind::WideInteger; static constexpr double scale = 0x1p63; };
template <> struct Element<DataType::UInt64> { using type = std::uint64_t; static constexpr Kind kind = Kind::WideInteger; static constexpr double scale = 0x1p64; };
template <> struct Element<DataType::Float32>  { using type = float;         static constexpr Kind kind = Kind::Floating; };
template <> struct Element<DataType::Float64>  { using type = double;        static constexpr Kind kind = Kind::Floating; };
template <> struct Element<DataType::Float16>  { using type = std::uint16_t; static constexpr Kind kind = Kind::Half; };
template <> struct Element<DataType::BFloat16> { using type = std::uint16_t; static constexpr Kind kind = Kind::BFloat; };
// clang-format on

template <DataType D>
struct Tag
{
    static constexpr DataType value = D;
    using E = Element<D>;
};

// Calls f with the Tag of the type; false for codes outside 1 to 12.
template <class F>
bool visitType(DataType type, F&& f)
{
    switch (type) {
    case DataType::Int8: f(Tag<DataType::Int8>{}); return true;
    case DataType::UInt8: f(Tag<DataType::UInt8>{}); return true;
    case DataType::Int16: f(Tag<DataType::Int16>{}); return true;
    case DataType::UInt16: f(Tag<DataType::UInt16>{}); return true;
    case DataType::Int32: f(Tag<DataType::Int32>{}); return true;
    case DataType::UInt32: f(Tag<DataType::UInt32>{}); return true;
    case DataType::Int64: f(Tag<DataType::Int64>{}); return true;
    case DataType::UInt64: f(Tag<DataType::UInt64>{}); return true;
    case DataType::Float32: f(Tag<DataType::Float32>{}); return true;
    case DataType::Float64: f(Tag<DataType::Float64>{}); return true;
    case DataType::Float16: f(Tag<DataType::Float16>{}); return true;
    case DataType::BFloat16: f(Tag<DataType::BFloat16>{}); return true;
    default: return false;
    }
}

// The destination type code of each C++ element type that convert_n_to writes.
template <class T>
constexpr DataType codeOf()
{
    if constexpr (std::is_same_v<T, std::int8_t>) return DataType::Int8;
    else if constexpr (std::is_same_v<T, std::uint8_t>) return DataType::UInt8;
    else if constexpr (std::is_same_v<T, std::int16_t>) return DataType::Int16;
    else if constexpr (std::is_same_v<T, std::uint16_t>) return DataType::UInt16;
    else if constexpr (std::is_same_v<T, std::int32_t>) return DataType::Int32;
    else if constexpr (std::is_same_v<T, std::uint32_t>) return DataType::UInt32;
    else if constexpr (std::is_same_v<T, std::int64_t>) return DataType::Int64;
    else if constexpr (std::is_same_v<T, std::uint64_t>) return DataType::UInt64;
    else if constexpr (std::is_same_v<T, float>) return DataType::Float32;
    else return DataType::Float64;
}

// v of one source element, in binary64.
template <class E>
double normalised(typename E::type x)
{
    if constexpr (E::kind == Kind::SmallInteger)
        return static_cast<double>(x) / E::scale;
    else if constexpr (E::kind == Kind::WideInteger)
        return static_cast<double>(x) * (1.0 / E::scale);
    else if constexpr (E::kind == Kind::Floating)
        return static_cast<double>(x);
    else if constexpr (E::kind == Kind::Half)
        return halfToFloat(x);
    else
        return bfloat16ToFloat(x);
}

// Truncation toward zero limited to the range of T; a NaN gives 0.
template <class T>
T saturate(double value)
{
    constexpr double top = static_cast<double>(std::numeric_limits<T>::max()) + 1.0; // exact power of two
    constexpr double bottom = static_cast<double>(std::numeric_limits<T>::min());
    if (std::isnan(value))
        return 0;
    if (value >= top)
        return std::numeric_limits<T>::max();
    if (value <= bottom)
        return std::numeric_limits<T>::min();
    return static_cast<T>(value);
}

template <class D, class S>
typename D::type convertOne(typename S::type x)
{
    using T = typename D::type;
    if constexpr (D::kind == Kind::Floating)
        return static_cast<T>(normalised<S>(x));
    else if constexpr (D::kind == Kind::SmallInteger && S::kind == Kind::SmallInteger) {
        // Exact in 64 bits: x * M(T) / M(S), truncated toward zero.
        const std::int64_t scaled = static_cast<std::int64_t>(x) * D::integerScale / S::integerScale;
        if (scaled > std::numeric_limits<T>::max())
            return std::numeric_limits<T>::max();
        if (scaled < std::numeric_limits<T>::min())
            return std::numeric_limits<T>::min();
        return static_cast<T>(scaled);
    } else
        return saturate<T>(normalised<S>(x) * D::scale);
}

template <class D, class S>
void convertLoop(typename D::type* destination, const void* source, std::uint64_t count)
{
    const auto* in = static_cast<const typename S::type*>(source);
    for (std::uint64_t i = 0; i < count; ++i)
        destination[i] = convertOne<D, S>(in[i]);
}

std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }
float floatOf(std::uint32_t bits) { return std::bit_cast<float>(bits); }

} // namespace

std::string_view dataTypeName(DataType type)
{
    static constexpr std::string_view names[] = {"Error",  "Int8",   "UInt8",   "Int16",   "UInt16",  "Int32",   "UInt32",
                                                 "Int64",  "UInt64", "Float32", "Float64", "Float16", "BFloat16"};
    const auto code = static_cast<std::uint32_t>(type);
    return code < std::size(names) ? names[code] : std::string_view();
}

std::size_t elementSize(DataType type)
{
    std::size_t size = 0;
    visitType(type, [&](auto tag) { size = sizeof(typename decltype(tag)::E::type); });
    return size;
}

// h: binary16 bits. The exponent and fraction move up by 13 bits and the exponent is rebased;
// subnormal values are normalised exactly by subtracting 2^-14 as a binary32 operation.
float halfToFloat(std::uint16_t h)
{
    constexpr std::uint32_t exponentMask = 0x7C00u << 13;
    std::uint32_t bits = static_cast<std::uint32_t>(h & 0x7FFF) << 13;
    const std::uint32_t exponent = bits & exponentMask;
    float value;
    if (exponent == exponentMask) {
        value = floatOf(bits + ((255u - 31u) << 23));
    } else if (exponent != 0) {
        value = floatOf(bits + (112u << 23));
    } else {
        value = floatOf(bits + (113u << 23)) - floatOf(113u << 23);
    }
    return floatOf(bitsOf(value) | (static_cast<std::uint32_t>(h & 0x8000) << 16));
}

// Round to nearest, ties to even.
std::uint16_t floatToHalf(float value)
{
    std::uint32_t bits = bitsOf(value);
    const std::uint32_t sign = bits & 0x80000000u;
    bits ^= sign;
    std::uint16_t half;
    if (bits >= 0x47800000u) {                              // 65536 and above, infinity, NaN
        half = bits > 0x7F800000u ? 0x7E00 : 0x7C00;
    } else if (bits < 0x38800000u) {                        // below 2^-14: subnormal or zero
        half = static_cast<std::uint16_t>(bitsOf(floatOf(bits) + 0.5f) & 0xFFFF);
    } else {
        half = static_cast<std::uint16_t>((bits + 0xC8000FFFu + ((bits >> 13) & 1u)) >> 13);
    }
    return static_cast<std::uint16_t>(half | (sign >> 16));
}

std::uint16_t floatToBFloat16(float value)
{
    if (std::isnan(value))
        return 0x7FC1;
    const std::uint32_t bits = bitsOf(value);
    return static_cast<std::uint16_t>((bits + 0x7FFFu + ((bits >> 16) & 1u)) >> 16);
}

float bfloat16ToFloat(std::uint16_t bits)
{
    if ((bits & 0x7FFF) > 0x7F80)
        return floatOf(0x7FC00000u);
    return floatOf(static_cast<std::uint32_t>(bits) << 16);
}

float convert_element_n_to_float(const void* source, DataType type, std::uint64_t index)
{
    float value = 0;
    const bool known = visitType(type, [&](auto tag) {
        using E = typename decltype(tag)::E;
        value = static_cast<float>(normalised<E>(static_cast<const typename E::type*>(source)[index]));
    });
    if (!known)
        throw std::runtime_error(fmt::format("convert_element_n_to_float(), DataType {:s} [{:d}]",
                                             dataTypeName(type), static_cast<int>(type)));
    return value;
}

template <class T>
void convert_n_to(T* destination, const void* source, DataType from, std::uint64_t count)
{
    using D = Element<codeOf<T>()>;
    const bool known = visitType(from, [&](auto tag) { convertLoop<D, typename decltype(tag)::E>(destination, source, count); });
    if (!known)
        throw std::runtime_error(
            fmt::format("convert_n_to(), source DataType {:s} [{:d}]", dataTypeName(from), static_cast<int>(from)));
}

template void convert_n_to<std::int8_t>(std::int8_t*, const void*, DataType, std::uint64_t);
template void convert_n_to<std::uint8_t>(std::uint8_t*, const void*, DataType, std::uint64_t);
template void convert_n_to<std::int16_t>(std::int16_t*, const void*, DataType, std::uint64_t);
template void convert_n_to<std::uint16_t>(std::uint16_t*, const void*, DataType, std::uint64_t);
template void convert_n_to<std::int32_t>(std::int32_t*, const void*, DataType, std::uint64_t);
template void convert_n_to<std::uint32_t>(std::uint32_t*, const void*, DataType, std::uint64_t);
template void convert_n_to<std::int64_t>(std::int64_t*, const void*, DataType, std::uint64_t);
template void convert_n_to<std::uint64_t>(std::uint64_t*, const void*, DataType, std::uint64_t);
template void convert_n_to<float>(float*, const void*, DataType, std::uint64_t);
template void convert_n_to<double>(double*, const void*, DataType, std::uint64_t);

void convert_n(void* destination, DataType to, const void* source, DataType from, std::uint64_t count)
{
    if (to == from) {
        if (count != 0 && elementSize(to) != 0)
            std::memcpy(destination, source, count * elementSize(to));
        return;
    }
    bool known = false;
    if (to == DataType::Float16 || to == DataType::BFloat16) {
        auto* out = static_cast<std::uint16_t*>(destination);
        const auto encode = to == DataType::Float16 ? floatToHalf : floatToBFloat16;
        for (std::uint64_t i = 0; i < count; ++i)
            out[i] = encode(convert_element_n_to_float(source, from, i));
        known = true;
    } else {
        known = visitType(to, [&](auto tag) {
            using E = typename decltype(tag)::E;
            if constexpr (E::kind != Kind::Half && E::kind != Kind::BFloat)
                convert_n_to(static_cast<typename E::type*>(destination), source, from, count);
        });
    }
    if (!known)
        throw std::runtime_error(fmt::format("convert_n() {:s} [{:d}] => {:s} [{:d}]", dataTypeName(from),
                                             static_cast<int>(from), dataTypeName(to), static_cast<int>(to)));
}

} // namespace Qorva::NN
