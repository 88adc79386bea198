// The 16 x 16 byte transpose of the orientation kernels: four rounds of unpacking, each pairing
// rows 1, 2, 4 and 8 apart, exactly as a scalar transpose would place the bytes.
#include "formats/Orientation_p.h"

#include <emmintrin.h>

namespace Qorva::Document::FileFormat::Detail {

void transposeBytes16(const std::uint8_t* const* rows, std::uint8_t* const* out)
{
    __m128i a[16], b[16];
    for (int i = 0; i < 16; ++i)
        a[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[i]));
    // Bytes, then 16-, 32- and 64-bit units.
    for (int i = 0; i < 8; ++i) {
        b[2 * i] = _mm_unpacklo_epi8(a[2 * i], a[2 * i + 1]);
        b[2 * i + 1] = _mm_unpackhi_epi8(a[2 * i], a[2 * i + 1]);
    }
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) {
            a[4 * i + 2 * j] = _mm_unpacklo_epi16(b[4 * i + j], b[4 * i + j + 2]);
            a[4 * i + 2 * j + 1] = _mm_unpackhi_epi16(b[4 * i + j], b[4 * i + j + 2]);
        }
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 4; ++j) {
            b[8 * i + 2 * j] = _mm_unpacklo_epi32(a[8 * i + j], a[8 * i + j + 4]);
            b[8 * i + 2 * j + 1] = _mm_unpackhi_epi32(a[8 * i + j], a[8 * i + j + 4]);
        }
    for (int j = 0; j < 8; ++j) {
        a[2 * j] = _mm_unpacklo_epi64(b[j], b[j + 8]);
        a[2 * j + 1] = _mm_unpackhi_epi64(b[j], b[j + 8]);
    }
    // a[k] now holds byte k of every input row.
    for (int k = 0; k < 16; ++k)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out[k]), a[k]);
}

} // namespace Qorva::Document::FileFormat::Detail
