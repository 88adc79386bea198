#pragma once

#include <cstdint>

namespace Qorva::Document::FileFormat::Detail {

// Transposes a 16 x 16 block of bytes: output row r holds byte r of each input row, in the order
// of the input rows. Rows are given by pointers, so flips are a matter of the order of the
// pointers.
void transposeBytes16(const std::uint8_t* const* rows, std::uint8_t* const* out);

} // namespace Qorva::Document::FileFormat::Detail
