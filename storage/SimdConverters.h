#pragma once

// SSE2 element converters (16 elements per step). Each converts the first 16 * (count / 16) elements
// and returns how many it converted; the caller finishes the rest with the scalar rules.
namespace Qorva::DataStorage::Simd {

int convertU16ToU8(int count, void* dst, const void* src);
int convertFloatToU8(int count, void* dst, const void* src);
int convertU8ToU16(int count, void* dst, const void* src);
int convertFloatToU16(int count, void* dst, const void* src);
int convertU8ToFloat(int count, void* dst, const void* src);
int convertU16ToFloat(int count, void* dst, const void* src);

} // namespace Qorva::DataStorage::Simd
