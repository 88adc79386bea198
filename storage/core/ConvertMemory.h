#pragma once

namespace Qorva::DataStorage {

// Converts count consecutive elements of srcType into dstType (element type codes). Equal types are
// copied, user types only to themselves. False, with a critical log line and dst untouched, for a
// pair that cannot be converted.
bool convertMemory(void* dst, const void* src, int dstType, int srcType, int count);

// The same over width elements in each of rows rows: element i of row r is read at
// src + r * srcRowStride + i * srcStep and written at dst + r * dstRowStride + i * dstStep (bytes).
bool convertMemoryStrided(void* dst, const void* src, int dstType, int srcType, int width, int rows, int dstStep,
                          int srcStep, int dstRowStride, int srcRowStride);

namespace Simd {
// Bulk converter of one type pair: converts the first 16 * (count / 16) elements and returns how many.
using ConvertKernel = int (*)(int count, void* dst, const void* src);
// The converter that convertMemory uses for a pair when the processor level allows, or null.
ConvertKernel convertKernelFor(int dstType, int srcType);
} // namespace Simd

} // namespace Qorva::DataStorage
