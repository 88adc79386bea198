#include "storage/core/FillBlock.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace Qorva::DataStorage {

namespace {

// Words are stored through memcpy: destinations need no alignment.
template <typename W>
void fillWords(unsigned char* dst, const void* value, int count, std::ptrdiff_t step)
{
    W v;
    std::memcpy(&v, value, sizeof(W));
    for (int i = 0; i < count; ++i, dst += step)
        std::memcpy(dst, &v, sizeof(W));
}

void fillRun(unsigned char* dst, const void* value, int elementSize, int count, std::ptrdiff_t step)
{
    if (count <= 0)
        return;
    switch (elementSize) {
    case 1:
        if (step == 1)
            std::memset(dst, *static_cast<const unsigned char*>(value), std::size_t(count));
        else
            fillWords<std::uint8_t>(dst, value, count, step);
        break;
    case 2: fillWords<std::uint16_t>(dst, value, count, step); break;
    case 4: fillWords<std::uint32_t>(dst, value, count, step); break;
    case 8: fillWords<std::uint64_t>(dst, value, count, step); break;
    default:
        for (int i = 0; i < count; ++i, dst += step)
            std::memcpy(dst, value, std::size_t(elementSize));
        break;
    }
}

struct ScratchRecord
{
    std::size_t capacity[2] = {65536, 65536};
    std::unique_ptr<unsigned char[]> buffer[2] = {std::make_unique_for_overwrite<unsigned char[]>(65536),
                                                   std::make_unique_for_overwrite<unsigned char[]>(65536)};
};

void* scratch(int which, std::size_t bytes, bool zero)
{
    thread_local ScratchRecord record;
    if (record.capacity[which] < bytes) {
        record.buffer[which].reset();
        record.buffer[which] = std::make_unique_for_overwrite<unsigned char[]>(bytes);
        record.capacity[which] = bytes;
    }
    if (zero && bytes > 0)
        std::memset(record.buffer[which].get(), 0, bytes);
    return record.buffer[which].get();
}

} // namespace

void fillBlock(void* dst, const void* value, int elementSize, int width, int rows, int rowStride)
{
    if (width <= 0 || rows <= 0)
        return;
    auto* d = static_cast<unsigned char*>(dst);
    if (rowStride == elementSize * width) {
        const long long total = (long long)width * rows;
        if (total <= INT32_MAX) {
            fillRun(d, value, elementSize, int(total), elementSize);
            return;
        }
    }
    for (int r = 0; r < rows; ++r)
        fillRun(d + std::ptrdiff_t(r) * rowStride, value, elementSize, width, elementSize);
}

void fillBlockStrided(void* dst, const void* value, int elementSize, int width, int rows, int step, int rowStride)
{
    if (step == elementSize) {
        fillBlock(dst, value, elementSize, width, rows, rowStride);
        return;
    }
    if (width <= 0 || rows <= 0)
        return;
    auto* d = static_cast<unsigned char*>(dst);
    for (int r = 0; r < rows; ++r)
        fillRun(d + std::ptrdiff_t(r) * rowStride, value, elementSize, width, step);
}

void fillElements(void* dst, const void* value, int elementSize, int count)
{
    fillRun(static_cast<unsigned char*>(dst), value, elementSize, count, elementSize);
}

void* threadInputScratchBuffer(std::size_t bytes, bool zero)
{
    return scratch(0, bytes, zero);
}

void* threadScratchBuffer(std::size_t bytes, bool zero)
{
    return scratch(1, bytes, zero);
}

} // namespace Qorva::DataStorage
