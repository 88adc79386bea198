#pragma once
// Element rules between memory elements and 16-bit working values, and the channel orders of the
// packed colour-format code. The element kernels and the per-format processors both read and write
// pixels through these rules, so the two give the same values bit for bit.
#include "cmm/ColorMath.h"

#include <algorithm>
#include <cstdint>

namespace Qorva::CMM::Detail {

template <class T>
struct Elem;

// Plain: w = x * 257, x = (w + 127) / 257. Lab L, a, b: w = x * 256, x = (min(w, 0xFF00) + 127) / 256.
template <>
struct Elem<uint8_t> {
    static constexpr uint32_t bytesCode = 1;
    static uint16_t in(uint8_t x) { return uint16_t(x * 257); }
    static uint16_t inLab(uint8_t x) { return uint16_t(x * 256); }
    static uint8_t out(uint16_t w) { return uint8_t((uint32_t(w) + 127) / 257); }
    static uint8_t outLab(uint16_t w) { return uint8_t((std::min<uint32_t>(w, 65280) + 127) / 256); }
};

// Plain: w = x. Lab L, a, b: w = (x * 256 + 128) / 257, x = (min(w, 0xFF00) * 257 + 128) / 256.
template <>
struct Elem<uint16_t> {
    static constexpr uint32_t bytesCode = 2;
    static uint16_t in(uint16_t x) { return x; }
    static uint16_t inLab(uint16_t x) { return uint16_t((uint32_t(x) * 256 + 128) / 257); }
    static uint16_t out(uint16_t w) { return w; }
    static uint16_t outLab(uint16_t w) { return uint16_t((std::min<uint32_t>(w, 65280) * 257 + 128) / 256); }
};

// Plain: w = round(x * 65535), x = w * (float nearest 1/65535). Lab L, a, b: w = round(x * 65280),
// x = min(w, 0xFF00) * (float nearest 1/65280). Rounding half away from zero, clamped, NaN gives 0.
template <>
struct Elem<float> {
    static constexpr uint32_t bytesCode = 0;
    static uint16_t in(float x) { return roundToWord(x * 65535.0f); }
    static uint16_t inLab(float x) { return roundToWord(x * 65280.0f); }
    static float out(uint16_t w) { return float(w) * 1.5259022e-05f; }
    static float outLab(uint16_t w) { return float(std::min<uint32_t>(w, 65280)) * 1.5318628e-05f; }
};

// Channel orders: bit 10 (reversed) and bit 11 (swap first) of the code, as one number.
enum Order { OrderNone = 0, OrderReversed = 1, OrderSwapFirst = 2, OrderBoth = 3 };

constexpr int orderOf(uint32_t code) { return int((code >> 10) & 3); }

// Memory position of canonical position k in a pixel of n elements.
template <int O>
constexpr int32_t memoryIndex(int32_t k, int32_t n)
{
    if constexpr (O == OrderNone)
        return k;
    else if constexpr (O == OrderReversed)
        return n - 1 - k;
    else if constexpr (O == OrderSwapFirst)
        return k == n - 1 ? 0 : k + 1;
    else
        return k == n - 1 ? n - 1 : n - 2 - k;
}

} // namespace Qorva::CMM::Detail
