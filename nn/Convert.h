#pragma once
// Conversion of tensor elements between the twelve element types by their normalised values:
// integers stand for fractions of their scale, floating-point values for themselves.
#include "nn/Tensor.h"

#include <cstdint>

namespace Qorva::NN {

// Converts count elements; the arrays must not overlap.
void convert_n(void* destination, DataType to, const void* source, DataType from, std::uint64_t count);

// One destination element type T (Int8 to Float64 as their C++ types).
template <class T>
void convert_n_to(T* destination, const void* source, DataType from, std::uint64_t count);

extern template void convert_n_to<std::int8_t>(std::int8_t*, const void*, DataType, std::uint64_t);
extern template void convert_n_to<std::uint8_t>(std::uint8_t*, const void*, DataType, std::uint64_t);
extern template void convert_n_to<std::int16_t>(std::int16_t*, const void*, DataType, std::uint64_t);
extern template void convert_n_to<std::uint16_t>(std::uint16_t*, const void*, DataType, std::uint64_t);
extern template void convert_n_to<std::int32_t>(std::int32_t*, const void*, DataType, std::uint64_t);
extern template void convert_n_to<std::uint32_t>(std::uint32_t*, const void*, DataType, std::uint64_t);
extern template void convert_n_to<std::int64_t>(std::int64_t*, const void*, DataType, std::uint64_t);
extern template void convert_n_to<std::uint64_t>(std::uint64_t*, const void*, DataType, std::uint64_t);
extern template void convert_n_to<float>(float*, const void*, DataType, std::uint64_t);
extern template void convert_n_to<double>(double*, const void*, DataType, std::uint64_t);

// The normalised value of element index as a binary32 float.
float convert_element_n_to_float(const void* source, DataType type, std::uint64_t index);

// Binary16 and bfloat16 bit patterns.
std::uint16_t floatToHalf(float value);
float halfToFloat(std::uint16_t bits);
std::uint16_t floatToBFloat16(float value);
float bfloat16ToFloat(std::uint16_t bits);

} // namespace Qorva::NN
