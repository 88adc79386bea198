#include "formats/raw/RawContainerCheck.h"

#include <cstdint>
#include <set>
#include <vector>

namespace Qorva::Document::FileFormat {

namespace {

class TiffWalk
{
public:
    // A strict walk refuses every structural fault; a loose one (a byte-order mark with another
    // magic number, which LibRaw still parses as TIFF, but which other camera layouts share) stops
    // at the first fault of the structure and refuses only a pattern without its size.
    TiffWalk(const QByteArray& bytes, bool bigEndian, bool strict) :
        m_data(reinterpret_cast<const uint8_t*>(bytes.constData())), m_size(uint64_t(bytes.size())), m_big(bigEndian),
        m_strict(strict)
    {
    }

    // Walks the directory at offset and the chain after it, and the sub-directories and EXIF
    // directories they name.
    bool walk(uint64_t first)
    {
        std::vector<uint64_t> pending{ first };
        while (!pending.empty()) {
            uint64_t offset = pending.back();
            pending.pop_back();
            while (offset != 0) {
                if (!m_seen.insert(offset).second)
                    break; // a directory already walked: a loop, not a fault
                if (m_seen.size() > 256 || offset + 2 > m_size)
                    return !m_strict;
                const uint64_t count = u16(offset);
                if (count > 4096 || offset + 2 + count * 12 + 4 > m_size)
                    return !m_strict;
                uint64_t patternCount = 0, patternCells = 0;
                for (uint64_t i = 0; i < count; ++i) {
                    const uint64_t entry = offset + 2 + i * 12;
                    const uint16_t tag = u16(entry);
                    const uint64_t bytes = typeSize(u16(entry + 2)) * uint64_t(u32(entry + 4));
                    if (bytes > m_size && m_strict)
                        return false;
                    // The colour-filter pattern and its repeat size (two shorts, in line).
                    if (tag == 33422)
                        patternCount = u32(entry + 4);
                    if (tag == 33421 && u16(entry + 2) == 3 && u32(entry + 4) == 2)
                        patternCells = u16(entry + 8) * u16(entry + 10);
                }
                // A pattern must come with its repeat size and fill it.
                if (patternCount != 0 && (patternCells == 0 || patternCells != patternCount))
                    return false;
                for (uint64_t i = 0; i < count; ++i) {
                    const uint64_t entry = offset + 2 + i * 12;
                    const uint16_t tag = u16(entry);
                    const uint64_t bytes = typeSize(u16(entry + 2)) * uint64_t(u32(entry + 4));
                    // SubIFDs and the EXIF directory: their offsets, in line or in the data.
                    if ((tag == 330 || tag == 34665) && bytes > 0 && bytes % 4 == 0) {
                        const uint64_t at = bytes <= 4 ? entry + 8 : u32(entry + 8);
                        for (uint64_t k = 0; k < bytes / 4 && at + 4 * k + 4 <= m_size; ++k)
                            pending.push_back(u32(at + 4 * k));
                    }
                }
                offset = u32(offset + 2 + count * 12);
            }
        }
        return true;
    }

private:
    uint64_t u16(uint64_t at) const
    {
        return m_big ? uint64_t(m_data[at]) << 8 | m_data[at + 1] : uint64_t(m_data[at + 1]) << 8 | m_data[at];
    }
    uint64_t u32(uint64_t at) const { return m_big ? u16(at) << 16 | u16(at + 2) : u16(at + 2) << 16 | u16(at); }
    static uint64_t typeSize(uint64_t type)
    {
        switch (type) {
        case 3: case 8: return 2;
        case 4: case 9: case 11: case 13: return 4;
        case 5: case 10: case 12: return 8;
        default: return 1;
        }
    }

    const uint8_t* m_data;
    uint64_t m_size;
    bool m_big;
    bool m_strict;
    std::set<uint64_t> m_seen;
};

} // namespace

bool RawContainerSound(const QByteArray& bytes)
{
    if (bytes.size() < 8)
        return true;
    const auto b = [&](int i) { return uint8_t(bytes[i]); };
    const bool little = b(0) == 'I' && b(1) == 'I', big = b(0) == 'M' && b(1) == 'M';
    if (!little && !big)
        return true;
    const unsigned magic = little ? unsigned(b(2) | b(3) << 8) : unsigned(b(2) << 8 | b(3));
    // TIFF, and the Olympus and Panasonic variants of it, are walked strictly.
    const bool tiff = magic == 42 || magic == 0x4F52 || magic == 0x5352 || magic == 0x55;
    TiffWalk walk(bytes, big, tiff);
    const uint64_t first = little ? uint64_t(b(4) | b(5) << 8 | b(6) << 16) | uint64_t(b(7)) << 24
                                  : uint64_t(b(4)) << 24 | uint64_t(b(5) << 16 | b(6) << 8 | b(7));
    return walk.walk(first);
}

} // namespace Qorva::Document::FileFormat
