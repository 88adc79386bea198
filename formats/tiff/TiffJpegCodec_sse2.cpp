// Colour conversion of the JPEG decoder, four pixels at a time. Products and sums are taken in
// the scalar loop's order, without fused multiply-add, so the bytes are the scalar loop's.
#include "formats/tiff/TiffJpegCodec_p.h"

#include <immintrin.h>

#include <cstring>

namespace Qorva::Document::FileFormat::Detail {

void yccToRgb8_sse2(const float* y, const float* cb, const float* cr, int n, float centre, quint8* rgb)
{
    const __m128 kRCr = _mm_set1_ps(1.402f), kGCb = _mm_set1_ps(0.34414f), kGCr = _mm_set1_ps(0.71414f);
    const __m128 kBCb = _mm_set1_ps(1.772f), mid = _mm_set1_ps(centre);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m128i lanes[3][2];
        for (int h = 0; h < 2; ++h) {
            const __m128 vy = _mm_loadu_ps(y + i + 4 * h);
            const __m128 vcb = _mm_loadu_ps(cb + i + 4 * h);
            const __m128 vcr = _mm_loadu_ps(cr + i + 4 * h);
            const __m128 r = _mm_add_ps(_mm_add_ps(vy, _mm_mul_ps(kRCr, vcr)), mid);
            const __m128 g = _mm_add_ps(_mm_sub_ps(_mm_sub_ps(vy, _mm_mul_ps(kGCb, vcb)), _mm_mul_ps(kGCr, vcr)), mid);
            const __m128 b = _mm_add_ps(_mm_add_ps(vy, _mm_mul_ps(kBCb, vcb)), mid);
            lanes[0][h] = _mm_cvttps_epi32(r);
            lanes[1][h] = _mm_cvttps_epi32(g);
            lanes[2][h] = _mm_cvttps_epi32(b);
        }
        __m128i bytes[3];
        for (int c = 0; c < 3; ++c) {
            const __m128i words = _mm_packs_epi32(lanes[c][0], lanes[c][1]);
            bytes[c] = _mm_packus_epi16(words, words);
        }
        // R G B 0 for each of the 8 pixels, then 4-byte stores 3 bytes apart; the last pixel's
        // fourth byte is not written.
        const __m128i rg = _mm_unpacklo_epi8(bytes[0], bytes[1]);
        const __m128i b0 = _mm_unpacklo_epi8(bytes[2], _mm_setzero_si128());
        alignas(16) quint32 px[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(px), _mm_unpacklo_epi16(rg, b0));
        _mm_store_si128(reinterpret_cast<__m128i*>(px + 4), _mm_unpackhi_epi16(rg, b0));
        quint8* dst = rgb + 3 * i;
        for (int k = 0; k < 7; ++k)
            std::memcpy(dst + 3 * k, px + k, 4);
        std::memcpy(dst + 21, px + 7, 3);
    }
    if (i < n)
        yccToRgb8(y + i, cb + i, cr + i, n - i, centre, rgb + 3 * i);
}

// Eight pixels at a time: the SSE2 kernel's products and sums on whole registers of 8, then its
// packs, and the bytes put in R G B order by two shuffles (24 bytes, nothing past them).
__attribute__((target("avx"))) void yccToRgb8_avx(const float* y, const float* cb, const float* cr, int n,
                                                  float centre, quint8* rgb)
{
    const __m256 kRCr = _mm256_set1_ps(1.402f), kGCb = _mm256_set1_ps(0.34414f), kGCr = _mm256_set1_ps(0.71414f);
    const __m256 kBCb = _mm256_set1_ps(1.772f), mid = _mm256_set1_ps(centre);
    // Byte k of the 24 is component k % 3 of pixel k / 3: red at i, green at 8 + i of the first
    // source, blue at i of the second.
    const __m128i redGreenLow = _mm_setr_epi8(0, 8, -1, 1, 9, -1, 2, 10, -1, 3, 11, -1, 4, 12, -1, 5);
    const __m128i blueLow = _mm_setr_epi8(-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1);
    const __m128i redGreenHigh = _mm_setr_epi8(13, -1, 6, 14, -1, 7, 15, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m128i blueHigh = _mm_setr_epi8(-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, -1, -1, -1, -1, -1, -1);
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 vy = _mm256_loadu_ps(y + i);
        const __m256 vcb = _mm256_loadu_ps(cb + i);
        const __m256 vcr = _mm256_loadu_ps(cr + i);
        const __m256 r = _mm256_add_ps(_mm256_add_ps(vy, _mm256_mul_ps(kRCr, vcr)), mid);
        const __m256 g =
            _mm256_add_ps(_mm256_sub_ps(_mm256_sub_ps(vy, _mm256_mul_ps(kGCb, vcb)), _mm256_mul_ps(kGCr, vcr)), mid);
        const __m256 b = _mm256_add_ps(_mm256_add_ps(vy, _mm256_mul_ps(kBCb, vcb)), mid);
        const __m256i lanes[3] = {_mm256_cvttps_epi32(r), _mm256_cvttps_epi32(g), _mm256_cvttps_epi32(b)};
        __m128i bytes[3];
        for (int c = 0; c < 3; ++c) {
            const __m128i words =
                _mm_packs_epi32(_mm256_castsi256_si128(lanes[c]), _mm256_extractf128_si256(lanes[c], 1));
            bytes[c] = _mm_packus_epi16(words, words);
        }
        const __m128i redGreen = _mm_unpacklo_epi64(bytes[0], bytes[1]);
        quint8* dst = rgb + 3 * i;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst),
                         _mm_or_si128(_mm_shuffle_epi8(redGreen, redGreenLow), _mm_shuffle_epi8(bytes[2], blueLow)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + 16),
                         _mm_or_si128(_mm_shuffle_epi8(redGreen, redGreenHigh), _mm_shuffle_epi8(bytes[2], blueHigh)));
    }
    if (i < n)
        yccToRgb8(y + i, cb + i, cr + i, n - i, centre, rgb + 3 * i);
}

void inverseDct8x8_sse2(const float* f, int rowsUsed, const float* tt, const float* t, float* out)
{
    __m128 tmp[8][2];
    for (int r = 0; r < rowsUsed; ++r) {
        __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
        for (int k = 0; k < 8; ++k) {
            const __m128 v = _mm_set1_ps(f[r * 8 + k]);
            lo = _mm_add_ps(lo, _mm_mul_ps(v, _mm_loadu_ps(tt + k * 8)));
            hi = _mm_add_ps(hi, _mm_mul_ps(v, _mm_loadu_ps(tt + k * 8 + 4)));
        }
        tmp[r][0] = lo;
        tmp[r][1] = hi;
    }
    for (int m = 0; m < 8; ++m) {
        __m128 lo = _mm_setzero_ps(), hi = _mm_setzero_ps();
        for (int k = 0; k < rowsUsed; ++k) {
            const __m128 v = _mm_set1_ps(t[m * 8 + k]);
            lo = _mm_add_ps(lo, _mm_mul_ps(v, tmp[k][0]));
            hi = _mm_add_ps(hi, _mm_mul_ps(v, tmp[k][1]));
        }
        _mm_storeu_ps(out + m * 8, lo);
        _mm_storeu_ps(out + m * 8 + 4, hi);
    }
}

// The same transform a whole row of 8 at a time: the products and sums of the SSE2 kernel, in its
// order and without fused multiply-add, so its floats.
__attribute__((target("avx"))) void inverseDct8x8_avx(const float* f, int rowsUsed, const float* tt, const float* t,
                                                      float* out)
{
    __m256 tmp[8];
    for (int r = 0; r < rowsUsed; ++r) {
        __m256 acc = _mm256_setzero_ps();
        for (int k = 0; k < 8; ++k)
            acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_set1_ps(f[r * 8 + k]), _mm256_loadu_ps(tt + k * 8)));
        tmp[r] = acc;
    }
    for (int m = 0; m < 8; ++m) {
        __m256 acc = _mm256_setzero_ps();
        for (int k = 0; k < rowsUsed; ++k)
            acc = _mm256_add_ps(acc, _mm256_mul_ps(_mm256_set1_ps(t[m * 8 + k]), tmp[k]));
        _mm256_storeu_ps(out + m * 8, acc);
    }
}

} // namespace Qorva::Document::FileFormat::Detail
