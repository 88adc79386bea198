#pragma once

#include <QtGlobal>

namespace Qorva::Document::FileFormat::Detail {

// YCbCr (level-shifted, as the inverse transform leaves them) of n pixels to interleaved 8-bit
// RGB: R = Y + 1.402 Cr, G = Y - 0.34414 Cb - 0.71414 Cr, B = Y + 1.772 Cb, each plus centre,
// truncated and clamped to 0..255. The scalar loop is the reference; the SSE2 kernel gives the
// same bytes (truncating conversion, then saturating packs).
void yccToRgb8(const float* y, const float* cb, const float* cr, int n, float centre, quint8* rgb);
void yccToRgb8_sse2(const float* y, const float* cb, const float* cr, int n, float centre, quint8* rgb);
// The same bytes eight pixels at a time, for processors with AVX.
void yccToRgb8_avx(const float* y, const float* cb, const float* cr, int n, float centre, quint8* rgb);

// The inverse transform of one block: rows of the dequantised coefficients f (natural order) with
// the transposed matrix tt (tt[k][n] = T[n][k]), then columns with T, rows and columns of 8 floats.
// The rows at and below rowsUsed (all zero) are left out, which changes no sum. Zero coefficients
// within a row are multiplied like the others: a branch on each mispredicts on photographs, and
// their terms change at most the sign of a zero result, never a sample. The SSE2 and AVX kernels
// keep the scalar loop's order of operations and its results, without fused multiply-add; the
// AVX one is for processors that have it (cpuFeatures().avx).
void inverseDct8x8(const float* f, int rowsUsed, const float* tt, const float* t, float* out);
void inverseDct8x8_sse2(const float* f, int rowsUsed, const float* tt, const float* t, float* out);
void inverseDct8x8_avx(const float* f, int rowsUsed, const float* tt, const float* t, float* out);

} // namespace Qorva::Document::FileFormat::Detail
