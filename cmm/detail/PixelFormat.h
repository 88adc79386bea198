#pragma once
// Stand-in for pixel storage's interleaved pixel layout (PixelFormat) and its element type codes
// (-1 8-bit, -2 16-bit, -3 float), until the colour engine links storage.
#include <cstdint>
#include <initializer_list>

namespace Qorva::CMM::Detail {

enum ElementType : int { Element8 = -1, Element16 = -2, ElementFloat = -3 };

struct PixelFormat {
    struct Entry {
        int id = -1;
        int type = 0;
    };
    static constexpr int kMaxEntries = 16;
    static constexpr int kMaxChannelId = 32;

    Entry entries[kMaxEntries];
    int offsets[kMaxEntries] = {};
    int index[kMaxChannelId];
    int count = 0;
    int pixelSize = 0;
    int commonType = 0;

    PixelFormat() { clear(); }
    PixelFormat(uint32_t channelSet, int type);
    PixelFormat(std::initializer_list<int> ids, int type);
    // Entries up to one whose id is -1.
    explicit PixelFormat(const Entry* list);

    uint32_t channelMask() const;
    void clear();

private:
    void finish();
};

inline int elementSize(int type) { return type < 0 ? 1 << (-type - 1) : type; }

} // namespace Qorva::CMM::Detail
