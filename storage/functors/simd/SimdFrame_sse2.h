#pragma once

// The frame shared by every SSE2 kernel family: element traits (load, store and conversion of 16
// elements), the arithmetic of the three compute domains, and the one driver that walks a region.
// Included only by the *_sse2.cpp units of the families.
//
// A block of 16 elements is one vector of u8, two of u16 (elements 0-7, 8-15) or four of float.
// The 8-bit and 16-bit domains hold their values as u8 and u16 blocks, the float domain as float
// blocks, so one conversion routine per pair of types serves inputs, factors and results alike.
//
// Float to 8 or 16 bits rounds to nearest with ties to even (the processor's default mode); the
// scalar loops of the calling functors add 0.5 and truncate instead. Neither path clamps:
// 8 bits keep the low byte after a signed 16-bit saturation, 16 bits keep the low 16 bits.

#include <emmintrin.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "storage/functors/simd/SimdConstants.h"
#include "storage/functors/simd/SimdTypes.h"

#define QORVA_SIMD_INLINE inline __attribute__((always_inline))

// Width contract of every entry, checked in debug and sanitizer builds (the callers' guards keep
// every other width on their scalar loops).
#if !defined(NDEBUG) || defined(QORVA_SANITIZED)
#define QORVA_SIMD_EXPECT_WIDTH(size)                                                          \
    ((size)[0] >= 2 && (size)[0] % ::Qorva::DataStorage::Simd::kStep == 0                      \
            ? void()                                                                           \
            : ::Qorva::DataStorage::Simd::widthContractFailed((size)[0], __func__))
#else
#define QORVA_SIMD_EXPECT_WIDTH(size) void()
#endif

// Defines one entry of a family: it checks the width contract, then runs the family template with
// the step 16 (CALL).
#define QORVA_SIMD_DEFINE_ENTRY(SIGNATURE, CALL) \
    extern "C" void SIGNATURE                    \
    {                                            \
        QORVA_SIMD_EXPECT_WIDTH(size);           \
        CALL;                                    \
    }

namespace Qorva::DataStorage::Simd {

[[noreturn]] inline void widthContractFailed(int width, const char* entry)
{
    std::fprintf(stderr, "%s: width %d is not a positive multiple of %d\n", entry, width, kStep);
    std::abort();
}

QORVA_SIMD_INLINE __m128i vec(const LaneConstant& c)
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(c.lanes));
}

QORVA_SIMD_INLINE __m128 vecPs(const LaneConstant& c)
{
    return _mm_castsi128_ps(vec(c));
}

template <int Code>
struct Block;

template <>
struct Block<kU8> {
    __m128i v;
};

template <>
struct Block<kU16> {
    __m128i v[2];
};

template <>
struct Block<kFloat> {
    __m128 v[4];
};

// ---- Small vector helpers ------------------------------------------------------------------------

// floor((x + 127) / 255) of 16-bit lanes, exact for every x (the addition saturates at 65535).
QORVA_SIMD_INLINE __m128i div255Rounded(__m128i x)
{
    return _mm_srli_epi16(_mm_mulhi_epu16(_mm_adds_epu16(x, vec(k127Epi16)), vec(kDiv255Epi16)), 7);
}

// floor((x + 127) / 257) of 16-bit lanes, exact for every x (the addition saturates at 65535).
QORVA_SIMD_INLINE __m128i div257Rounded(__m128i x)
{
    return _mm_srli_epi16(_mm_mulhi_epu16(_mm_adds_epu16(x, vec(k127Epi16)), vec(kDiv257Epi16)), 8);
}

// The even and the odd bytes of 16 bytes as eight 16-bit lanes each, and back.
QORVA_SIMD_INLINE __m128i evenBytes(__m128i v)
{
    return _mm_and_si128(v, vec(k255Epi16));
}

QORVA_SIMD_INLINE __m128i oddBytes(__m128i v)
{
    return _mm_srli_epi16(v, 8);
}

QORVA_SIMD_INLINE __m128i joinBytes(__m128i even, __m128i odd)
{
    return _mm_or_si128(even, _mm_slli_epi16(odd, 8));
}

// Full 32-bit products of eight unsigned 16-bit lanes: the products of the even lanes and of the
// odd lanes, each in four 32-bit lanes.
struct Wide {
    __m128i even;
    __m128i odd;
};

QORVA_SIMD_INLINE Wide mulWide(__m128i x, __m128i y)
{
    const __m128i lo = _mm_mullo_epi16(x, y);
    const __m128i hi = _mm_mulhi_epu16(x, y);
    return { _mm_or_si128(_mm_and_si128(lo, vec(k65535Epi32)), _mm_slli_epi32(hi, 16)),
             _mm_or_si128(_mm_and_si128(hi, vec(kHighWordEpi32)), _mm_srli_epi32(lo, 16)) };
}

QORVA_SIMD_INLINE Wide operator+(Wide a, Wide b)
{
    return { _mm_add_epi32(a.even, b.even), _mm_add_epi32(a.odd, b.odd) };
}

// s = x + 32767 + ((x + 32767) >> 16) + ...: bits 16 to 31 of s hold floor((x + 32767) / 65535),
// exact for every x up to 65535 * 65535 (the sum stays below 2^32).
QORVA_SIMD_INLINE __m128i div65535Shifted(__m128i x)
{
    x = _mm_add_epi32(x, vec(k32767Epi32));
    const __m128i carry = _mm_srli_epi32(_mm_add_epi32(_mm_and_si128(x, vec(k65535Epi32)), _mm_srli_epi32(x, 15)), 16);
    return _mm_add_epi32(_mm_add_epi32(x, _mm_srli_epi32(x, 16)), carry);
}

// floor((w + 32767) / 65535) of the products back in eight 16-bit lanes, in element order.
QORVA_SIMD_INLINE __m128i div65535Rounded(Wide w)
{
    return _mm_or_si128(_mm_srli_epi32(div65535Shifted(w.even), 16),
                        _mm_and_si128(div65535Shifted(w.odd), vec(kHighWordEpi32)));
}

// The low 16 bits of the signed 32-bit lanes of a and b, in eight 16-bit lanes: the low byte and
// the second byte of every lane moved next to each other, then packed without clamping.
QORVA_SIMD_INLINE __m128i lowWords(__m128i a, __m128i b)
{
    const auto low16 = [](__m128i x) {
        return _mm_or_si128(_mm_and_si128(x, vec(k255Epi32)), _mm_slli_si128(_mm_and_si128(x, vec(k65280Epi32)), 1));
    };
    return _mm_packus_epi16(low16(a), low16(b));
}

// ---- Element traits ------------------------------------------------------------------------------

template <int Code>
struct Element;

// u8: one vector per block.
template <>
struct Element<kU8> : ElementType<kU8> {
    template <bool Aligned>
    static QORVA_SIMD_INLINE Block<kU8> load(const type* p)
    {
        const auto* v = reinterpret_cast<const __m128i*>(p);
        return { Aligned ? _mm_load_si128(v) : _mm_loadu_si128(v) };
    }

    template <bool Aligned>
    static QORVA_SIMD_INLINE void store(type* p, const Block<kU8>& b)
    {
        auto* v = reinterpret_cast<__m128i*>(p);
        if constexpr (Aligned)
            _mm_stream_si128(v, b.v);
        else
            _mm_storeu_si128(v, b.v);
    }

    static QORVA_SIMD_INLINE Block<kU8> splat(type value) { return { _mm_set1_epi8(char(value)) }; }

    template <int To>
    static QORVA_SIMD_INLINE Block<To> to(const Block<kU8>& b)
    {
        const __m128i zero = vec(kZero);
        const __m128i lo = _mm_unpacklo_epi8(b.v, zero);
        const __m128i hi = _mm_unpackhi_epi8(b.v, zero);
        if constexpr (To == kU8) {
            return b;
        } else if constexpr (To == kU16) { // v * 257
            return { { _mm_mullo_epi16(lo, vec(k257Epi16)), _mm_mullo_epi16(hi, vec(k257Epi16)) } };
        } else { // v * c8
            const __m128 c8 = vecPs(kInv255Ps);
            const auto f = [&](__m128i w) { return _mm_mul_ps(_mm_cvtepi32_ps(w), c8); };
            return { { f(_mm_unpacklo_epi16(lo, zero)), f(_mm_unpackhi_epi16(lo, zero)),
                       f(_mm_unpacklo_epi16(hi, zero)), f(_mm_unpackhi_epi16(hi, zero)) } };
        }
    }
};

// u16: two vectors per block.
template <>
struct Element<kU16> : ElementType<kU16> {
    template <bool Aligned>
    static QORVA_SIMD_INLINE Block<kU16> load(const type* p)
    {
        const auto* v = reinterpret_cast<const __m128i*>(p);
        if constexpr (Aligned)
            return { { _mm_load_si128(v), _mm_load_si128(v + 1) } };
        else
            return { { _mm_loadu_si128(v), _mm_loadu_si128(v + 1) } };
    }

    template <bool Aligned>
    static QORVA_SIMD_INLINE void store(type* p, const Block<kU16>& b)
    {
        auto* v = reinterpret_cast<__m128i*>(p);
        for (int i = 0; i < 2; ++i) {
            if constexpr (Aligned)
                _mm_stream_si128(v + i, b.v[i]);
            else
                _mm_storeu_si128(v + i, b.v[i]);
        }
    }

    static QORVA_SIMD_INLINE Block<kU16> splat(type value)
    {
        const __m128i v = _mm_set1_epi16(short(value));
        return { { v, v } };
    }

    template <int To>
    static QORVA_SIMD_INLINE Block<To> to(const Block<kU16>& b)
    {
        if constexpr (To == kU8) { // (v + 127) / 257
            return { _mm_packus_epi16(div257Rounded(b.v[0]), div257Rounded(b.v[1])) };
        } else if constexpr (To == kU16) {
            return b;
        } else { // v * c16
            const __m128i zero = vec(kZero);
            const __m128 c16 = vecPs(kInv65535Ps);
            const auto f = [&](__m128i w) { return _mm_mul_ps(_mm_cvtepi32_ps(w), c16); };
            return { { f(_mm_unpacklo_epi16(b.v[0], zero)), f(_mm_unpackhi_epi16(b.v[0], zero)),
                       f(_mm_unpacklo_epi16(b.v[1], zero)), f(_mm_unpackhi_epi16(b.v[1], zero)) } };
        }
    }
};

// float: four vectors per block.
template <>
struct Element<kFloat> : ElementType<kFloat> {
    template <bool Aligned>
    static QORVA_SIMD_INLINE Block<kFloat> load(const type* p)
    {
        Block<kFloat> b;
        for (int i = 0; i < 4; ++i)
            b.v[i] = Aligned ? _mm_load_ps(p + 4 * i) : _mm_loadu_ps(p + 4 * i);
        return b;
    }

    template <bool Aligned>
    static QORVA_SIMD_INLINE void store(type* p, const Block<kFloat>& b)
    {
        for (int i = 0; i < 4; ++i) {
            if constexpr (Aligned)
                _mm_stream_ps(p + 4 * i, b.v[i]);
            else
                _mm_storeu_ps(p + 4 * i, b.v[i]);
        }
    }

    static QORVA_SIMD_INLINE Block<kFloat> splat(type value)
    {
        const __m128 v = _mm_set1_ps(value);
        return { { v, v, v, v } };
    }

    template <int To>
    static QORVA_SIMD_INLINE Block<To> to(const Block<kFloat>& b)
    {
        if constexpr (To == kU8) {
            // low 8 bits of limit16(rne(v * 255)); NaN and out-of-range products give 0
            const __m128 scale = vecPs(k255Ps);
            __m128i n[4];
            for (int i = 0; i < 4; ++i)
                n[i] = _mm_cvtps_epi32(_mm_mul_ps(b.v[i], scale));
            const __m128i lo = _mm_and_si128(_mm_packs_epi32(n[0], n[1]), vec(k255Epi16));
            const __m128i hi = _mm_and_si128(_mm_packs_epi32(n[2], n[3]), vec(k255Epi16));
            return { _mm_packus_epi16(lo, hi) };
        } else if constexpr (To == kU16) {
            // low 16 bits of rne(v * 65535); NaN and out-of-range products give 0
            const __m128 scale = vecPs(k65535Ps);
            __m128i n[4];
            for (int i = 0; i < 4; ++i)
                n[i] = _mm_cvtps_epi32(_mm_mul_ps(b.v[i], scale));
            return { { lowWords(n[0], n[1]), lowWords(n[2], n[3]) } };
        } else {
            return b;
        }
    }
};

// A uniform value (factor, opacity) of element type From brought into the domain To exactly as an
// element of that type would be.
template <int To, class T>
QORVA_SIMD_INLINE Block<To> uniform(T value)
{
    using From = Element<codeOf<T>>;
    return From::template to<To>(From::splat(value));
}

// ---- Arithmetic of the compute domains -----------------------------------------------------------
// mul(x, y): the product of two fractions; mul3(a, b, c): of three; mix(x1, x2, t): x1 weighted by
// (full - t) plus x2 weighted by t; complement(x): full - x.

template <int Code>
struct Domain;

// 8-bit domain: even and odd bytes in 16-bit lanes, every product and sum below 65536.
template <>
struct Domain<kU8> {
    using B = Block<kU8>;

    // (x · y + 127) / 255
    static QORVA_SIMD_INLINE B mul(const B& x, const B& y)
    {
        return { joinBytes(div255Rounded(_mm_mullo_epi16(evenBytes(x.v), evenBytes(y.v))),
                           div255Rounded(_mm_mullo_epi16(oddBytes(x.v), oddBytes(y.v)))) };
    }

    // (a · b · c + 32258) / 65025, one rounding for the whole product
    static QORVA_SIMD_INLINE B mul3(const B& a, const B& b, const B& c)
    {
        const auto half = [](__m128i a16, __m128i b16, __m128i c16) {
            const __m128i ab = _mm_mullo_epi16(a16, b16);
            const __m128i lo = _mm_mullo_epi16(ab, c16);
            const __m128i hi = _mm_mulhi_epu16(ab, c16);
            return _mm_packs_epi32(div65025Rounded(_mm_unpacklo_epi16(lo, hi)),
                                   div65025Rounded(_mm_unpackhi_epi16(lo, hi)));
        };
        return { joinBytes(half(evenBytes(a.v), evenBytes(b.v), evenBytes(c.v)),
                           half(oddBytes(a.v), oddBytes(b.v), oddBytes(c.v))) };
    }

    // (x1 · (255 - t) + x2 · t + 127) / 255
    static QORVA_SIMD_INLINE B mix(const B& x1, const B& x2, const B& t)
    {
        const __m128i w = _mm_subs_epu8(vec(kAllOnes), t.v);
        const auto half = [](__m128i a, __m128i wa, __m128i b, __m128i wb) {
            return div255Rounded(_mm_adds_epu16(_mm_mullo_epi16(a, wa), _mm_mullo_epi16(b, wb)));
        };
        return { joinBytes(half(evenBytes(x1.v), evenBytes(w), evenBytes(x2.v), evenBytes(t.v)),
                           half(oddBytes(x1.v), oddBytes(w), oddBytes(x2.v), oddBytes(t.v))) };
    }

    // 255 - x
    static QORVA_SIMD_INLINE B complement(const B& x) { return { _mm_xor_si128(x.v, vec(kAllOnes)) }; }

private:
    // floor(x / 65025) for x = p + 32258, p up to 255^3, by shifts and adds
    static QORVA_SIMD_INLINE __m128i div65025Rounded(__m128i p)
    {
        const __m128i x = _mm_add_epi32(p, vec(k32258Epi32));
        const __m128i t = _mm_add_epi32(x, _mm_slli_epi32(x, 1));
        __m128i y = _mm_add_epi32(_mm_srli_epi32(t, 9), x);
        y = _mm_add_epi32(_mm_srli_epi32(y, 6), t);
        y = _mm_add_epi32(_mm_srli_epi32(y, 9), x);
        y = _mm_add_epi32(_mm_srli_epi32(y, 7), x);
        return _mm_srli_epi32(y, 16);
    }
};

// 16-bit domain: full 32-bit products and sums, each quotient by the shift-add division.
template <>
struct Domain<kU16> {
    using B = Block<kU16>;

    // (x · y + 32767) / 65535
    static QORVA_SIMD_INLINE B mul(const B& x, const B& y)
    {
        return { { div65535Rounded(mulWide(x.v[0], y.v[0])), div65535Rounded(mulWide(x.v[1], y.v[1])) } };
    }

    // a · b first, then that times c, one rounding per product
    static QORVA_SIMD_INLINE B mul3(const B& a, const B& b, const B& c) { return mul(mul(a, b), c); }

    // (x1 · (65535 - t) + x2 · t + 32767) / 65535
    static QORVA_SIMD_INLINE B mix(const B& x1, const B& x2, const B& t)
    {
        B r;
        for (int i = 0; i < 2; ++i) {
            const __m128i w = _mm_xor_si128(t.v[i], vec(kAllOnes));
            r.v[i] = div65535Rounded(mulWide(x1.v[i], w) + mulWide(x2.v[i], t.v[i]));
        }
        return r;
    }

    // 65535 - x
    static QORVA_SIMD_INLINE B complement(const B& x)
    {
        return { { _mm_xor_si128(x.v[0], vec(kAllOnes)), _mm_xor_si128(x.v[1], vec(kAllOnes)) } };
    }
};

// Float domain: single precision, every operation rounded on its own, in the order written.
template <>
struct Domain<kFloat> {
    using B = Block<kFloat>;

    template <class F>
    static QORVA_SIMD_INLINE B lanes(F f)
    {
        return { { f(0), f(1), f(2), f(3) } };
    }

    // x · y
    static QORVA_SIMD_INLINE B mul(const B& x, const B& y)
    {
        return lanes([&](int i) { return _mm_mul_ps(x.v[i], y.v[i]); });
    }

    // (a · b) · c
    static QORVA_SIMD_INLINE B mul3(const B& a, const B& b, const B& c)
    {
        return lanes([&](int i) { return _mm_mul_ps(_mm_mul_ps(a.v[i], b.v[i]), c.v[i]); });
    }

    // (1 - t) · x1 + t · x2: 1 - t first, then the two products, then their sum
    static QORVA_SIMD_INLINE B mix(const B& x1, const B& x2, const B& t)
    {
        const __m128 one = vecPs(kOnePs);
        return lanes([&](int i) {
            return _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, t.v[i]), x1.v[i]), _mm_mul_ps(t.v[i], x2.v[i]));
        });
    }

    // 1 - x
    static QORVA_SIMD_INLINE B complement(const B& x)
    {
        const __m128 one = vecPs(kOnePs);
        return lanes([&](int i) { return _mm_sub_ps(one, x.v[i]); });
    }
};

// ---- The driver ----------------------------------------------------------------------------------
// Walks height rows of size[0] elements, rows 64 elements apart in every plane, `step` elements per
// step: every input is loaded and brought into the domain C, `lanes` computes the 16 results there,
// and they are converted to the destination type and stored. A step reads all its inputs before it
// writes, so the destination may be an input of the same type. When every pointer is 16-byte
// aligned the stores are non-temporal and a store fence ends the call, so that a result handed to
// another thread is complete.

template <int C, bool Aligned, class Lanes, class D, class... In>
QORVA_SIMD_INLINE void driveRows(const int* size, int height, int step, const Lanes& lanes, D* dst, const In*... in)
{
    using Out = Element<codeOf<D>>;
    for (int row = 0; row < height; ++row) {
        for (int i = 0; i < size[0]; i += step) {
            const Block<C> r = lanes(Element<codeOf<In>>::template to<C>(
                Element<codeOf<In>>::template load<Aligned>(in + i))...);
            Out::template store<Aligned>(dst + i, Element<C>::template to<codeOf<D>>(r));
        }
        dst += kRowPitch;
        ((in += kRowPitch), ...);
    }
}

template <int C, class Lanes, class D, class... In>
QORVA_SIMD_INLINE void drive(const int* size, int step, const Lanes& lanes, D* dst, const In*... in)
{
    const int height = size[1];
    if (height <= 0)
        return;
    const std::uintptr_t addressBits = (reinterpret_cast<std::uintptr_t>(dst) | ... | reinterpret_cast<std::uintptr_t>(in));
    if ((addressBits & 15) == 0) {
        driveRows<C, true>(size, height, step, lanes, dst, in...);
        _mm_sfence();
    } else {
        driveRows<C, false>(size, height, step, lanes, dst, in...);
    }
}

} // namespace Qorva::DataStorage::Simd
