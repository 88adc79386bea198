#pragma once
// Moving pixels between planes of one element type and one interleaved run: element i of plane c
// is element i * channels + c of the run. Two to four planes; every pointer may be unaligned.
// The bulk of a run goes through an SSSE3 byte shuffle where the processor has it and cpuLevel()
// allows SIMD; the rest, and every run on other processors, through the scalar loop. Both give the
// same bytes: elements are copied, never converted.
#include <cstdint>

namespace Qorva::DataStorage {

template <typename E>
void interleaveElements(unsigned char* dst, const unsigned char* const* planes, int channels, int count);

template <typename E>
void deinterleaveElements(unsigned char* const* planes, const unsigned char* src, int channels, int count);

// The same for elements of 1, 2, 4 or 8 bytes, whatever their type (elements are copied whole).
void interleaveElementsOfSize(int elementSize, unsigned char* dst, const unsigned char* const* planes, int channels,
                              int count);
void deinterleaveElementsOfSize(int elementSize, unsigned char* const* planes, const unsigned char* src, int channels,
                                int count);

extern template void interleaveElements<std::uint8_t>(unsigned char*, const unsigned char* const*, int, int);
extern template void interleaveElements<std::uint16_t>(unsigned char*, const unsigned char* const*, int, int);
extern template void interleaveElements<float>(unsigned char*, const unsigned char* const*, int, int);
extern template void interleaveElements<double>(unsigned char*, const unsigned char* const*, int, int);
extern template void deinterleaveElements<std::uint8_t>(unsigned char* const*, const unsigned char*, int, int);
extern template void deinterleaveElements<std::uint16_t>(unsigned char* const*, const unsigned char*, int, int);
extern template void deinterleaveElements<float>(unsigned char* const*, const unsigned char*, int, int);
extern template void deinterleaveElements<double>(unsigned char* const*, const unsigned char*, int, int);

} // namespace Qorva::DataStorage
