// SSE2 span kernels: the bytes of texels widen to 16-bit lanes, where a (256 - f) + b f + 128 stays
// below 65536, so the results equal the plain loops' bit for bit.
#include "view/Direct3D9Spans_p.h"

#include <emmintrin.h>

namespace SoftSpans {

namespace {

// Two texels of a and b (low and high 64 bits) with their weights in 16-bit lanes.
inline __m128i lerp16(__m128i a, __m128i b, __m128i f, __m128i g)
{
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, g), _mm_mullo_epi16(b, f)), _mm_set1_epi16(128));
    return _mm_srli_epi16(sum, 8);
}

} // namespace

void mixRowsSse2(std::uint32_t* out, const std::uint32_t* r0, const std::uint32_t* r1, unsigned f, int n)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i vf = _mm_set1_epi16(short(f)), vg = _mm_set1_epi16(short(256 - f));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + i));
        const __m128i lo = lerp16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), vf, vg);
        const __m128i hi = lerp16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), vf, vg);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
    for (; i < n; ++i)
        out[i] = lerpTexel(r0[i], r1[i], f);
}

void linearRowSse2(std::uint32_t* row, const std::uint32_t* m, std::int64_t pos, std::int64_t step, int n)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint32_t a[4], b[4];
        short f[4];
        for (int k = 0; k < 4; ++k, pos += step) {
            const std::int64_t p = pos >> 16;
            a[k] = m[p];
            b[k] = m[p + 1];
            f[k] = short(((pos & 0xFFFF) + 128) >> 8);
        }
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        const __m128i f01 = _mm_set_epi16(f[1], f[1], f[1], f[1], f[0], f[0], f[0], f[0]);
        const __m128i f23 = _mm_set_epi16(f[3], f[3], f[3], f[3], f[2], f[2], f[2], f[2]);
        const __m128i all = _mm_set1_epi16(256);
        const __m128i lo = lerp16(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero), f01, _mm_sub_epi16(all, f01));
        const __m128i hi = lerp16(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero), f23, _mm_sub_epi16(all, f23));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_or_si128(_mm_packus_epi16(lo, hi), alpha));
    }
    linearRowPlain(row + i, m, pos, step, n - i);
}

// One pixel: the two neighbours come in one 64-bit load and meet their weights in one multiply.
namespace {
inline __m128i tablePixel(const std::uint32_t* m, std::int32_t p, const SpanTable::Weights& w)
{
    const __m128i pair = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + p)), _mm_setzero_si128());
    const __m128i prod = _mm_mullo_epi16(pair, _mm_load_si128(reinterpret_cast<const __m128i*>(w.w)));
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(prod, _mm_srli_si128(prod, 8)), _mm_set1_epi16(128));
    return _mm_srli_epi16(sum, 8);
}
} // namespace

void tableRowSse2(std::uint32_t* row, const std::uint32_t* m, const SpanTable& table)
{
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    const std::int32_t* left = table.left.data();
    const SpanTable::Weights* w = table.weights.data();
    int i = 0;
    for (; i + 2 <= table.n; i += 2) {
        const __m128i a = tablePixel(m, left[i], w[i]);
        const __m128i b = tablePixel(m, left[i + 1], w[i + 1]);
        const __m128i two = _mm_packus_epi16(_mm_unpacklo_epi64(a, b), _mm_setzero_si128());
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row + i), _mm_or_si128(two, alpha));
    }
    for (; i < table.n; ++i) {
        const std::int32_t p = left[i];
        row[i] = lerpTexel(m[p], m[p + 1], w[i].w[4]) | 0xFF000000u;
    }
}

} // namespace SoftSpans
