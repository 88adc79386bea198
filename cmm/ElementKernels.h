#pragma once
// Per-pixel element kernels between memory elements of a packed colour format and 16-bit working values.
#include <cstdint>

namespace Qorva::CMM {

// Reads one pixel of n elements into working values; gives the position of the next pixel.
using InputKernel = const uint8_t* (*)(const uint8_t* src, uint16_t* working, int32_t n);
// Writes one pixel of n elements from working values; gives the position of the next pixel.
using OutputKernel = uint8_t* (*)(const uint16_t* working, uint8_t* dst, int32_t n);

// The kernels of the pixel front end: Lab formats use the Lab encodings.
InputKernel frontInputKernel(uint32_t code);
OutputKernel frontOutputKernel(uint32_t code);

// The engine's own choice: plain kernels for every space but float Lab (CIE values), and gray
// output without replication. Null, with a message, for an unsupported element size.
InputKernel engineInputKernel(uint32_t code);
OutputKernel engineOutputKernel(uint32_t code);

} // namespace Qorva::CMM
