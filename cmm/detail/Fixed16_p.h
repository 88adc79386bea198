#pragma once
// The 16.16 fixed-point steps shared by the matrix stages of the engine.
#include <algorithm>
#include <cstdint>

namespace Qorva::CMM::Detail {

// A 16-bit value into 16.16: 0xFFFF becomes 0x10000.
inline int64_t toFixed(uint32_t v) { return int64_t(v + (v + 0x7FFF) / 0xFFFF); }
// 16.16 back to a 16-bit value, clamped.
inline uint16_t fromFixed(int64_t t) { return uint16_t(std::clamp<int64_t>(t - ((t + 0x7FFF) >> 16), 0, 0xFFFF)); }
// 16.16 to an XYZ code in which 0x8000 is 1.0.
inline uint16_t toXYZ(int64_t t) { return t < 0 ? 0 : (t < 0x20000 ? uint16_t(t >> 1) : 0xFFFF); }
// Row i of M times x, rounded, kept as the 32-bit value the stages store.
inline int64_t matrixRow(const int32_t M[3][3], int i, const int64_t x[3])
{
    return int32_t(uint32_t((M[i][0] * x[0] + M[i][1] * x[1] + M[i][2] * x[2] + 0x8000) >> 16));
}

} // namespace Qorva::CMM::Detail
