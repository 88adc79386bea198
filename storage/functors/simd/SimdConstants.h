#pragma once

// The shared 16-byte constant vectors of the SSE2 kernels, one value repeated in every lane.
// They are compile-time constants: in place before main() and never written.
// A kernel loads one with `vec(kName)` (SimdFrame_sse2.h).

#include <cstdint>

namespace Qorva::DataStorage::Simd {

struct alignas(16) LaneConstant {
    std::uint32_t lanes[4];
};

constexpr LaneConstant lanes32(std::uint32_t value)
{
    return LaneConstant { { value, value, value, value } };
}

constexpr LaneConstant lanes16(std::uint16_t value)
{
    return lanes32(std::uint32_t(value) | (std::uint32_t(value) << 16));
}

// 16-bit lanes
inline constexpr LaneConstant k255Epi16 = lanes16(0x00FF);     // low-byte mask; 8-bit maximum
inline constexpr LaneConstant k257Epi16 = lanes16(0x0101);     // widens 8 bits to 16: x * 257
inline constexpr LaneConstant kDiv255Epi16 = lanes16(0x8081);  // high(x * 0x8081) >> 7 == x / 255
inline constexpr LaneConstant kDiv257Epi16 = lanes16(0xFF01);  // high(x * 0xFF01) >> 8 == x / 257
inline constexpr LaneConstant k127Epi16 = lanes16(127);        // rounding addend before / 255 or / 257
inline constexpr LaneConstant kAllOnes = lanes32(0xFFFFFFFFu); // minuend of integer inversion

// 32-bit lanes
inline constexpr LaneConstant k255Epi32 = lanes32(0x000000FFu);      // bits 0 to 7
inline constexpr LaneConstant k65280Epi32 = lanes32(0x0000FF00u);    // bits 8 to 15
inline constexpr LaneConstant k65535Epi32 = lanes32(0x0000FFFFu);    // low half
inline constexpr LaneConstant kHighWordEpi32 = lanes32(0xFFFF0000u); // high half
inline constexpr LaneConstant k32767Epi32 = lanes32(32767);          // rounding addend before / 65535
inline constexpr LaneConstant k32258Epi32 = lanes32(32258);          // rounding addend before / 65025

// Float lanes, given by their bit patterns
inline constexpr LaneConstant kOnePs = lanes32(0x3F800000u);      // 1.0
inline constexpr LaneConstant kTwoPs = lanes32(0x40000000u);      // 2.0
inline constexpr LaneConstant k255Ps = lanes32(0x437F0000u);      // 255.0
inline constexpr LaneConstant k65535Ps = lanes32(0x477FFF00u);    // 65535.0
inline constexpr LaneConstant kInv255Ps = lanes32(0x3B808081u);   // the float nearest 1/255
inline constexpr LaneConstant kInv65535Ps = lanes32(0x37800080u); // the float nearest 1/65535

inline constexpr LaneConstant kZero = lanes32(0);

} // namespace Qorva::DataStorage::Simd
