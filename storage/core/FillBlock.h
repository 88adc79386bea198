#pragma once

#include <cstddef>

namespace Qorva::DataStorage {

// One element value (elementSize bytes at value) written over a block of rows. Row r starts at
// dst + r * rowStride bytes; elements are packed within a row.
void fillBlock(void* dst, const void* value, int elementSize, int width, int rows, int rowStride);
// The same with elements step bytes apart within a row.
void fillBlockStrided(void* dst, const void* value, int elementSize, int width, int rows, int step, int rowStride);
// count packed elements.
void fillElements(void* dst, const void* value, int elementSize, int count);

// The calling thread's two scratch buffers (65536 bytes at first, grown on demand, never shrunk; old
// contents are not kept when one grows). zero clears the first bytes bytes.
void* threadInputScratchBuffer(std::size_t bytes, bool zero);
void* threadScratchBuffer(std::size_t bytes, bool zero);

} // namespace Qorva::DataStorage
