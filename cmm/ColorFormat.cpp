#include "cmm/ColorFormat.h"

#include "cmm/ColorMath.h"

#include <algorithm>
#include <bit>

namespace Qorva::CMM {

namespace Detail {

PixelFormat::PixelFormat(uint32_t channelSet, int type)
{
    clear();
    for (int id = 0; id < kMaxChannelId && count < kMaxEntries; ++id)
        if (channelSet & (1u << id))
            entries[count++] = { id, type };
    finish();
    commonType = count ? type : 0;
}

PixelFormat::PixelFormat(std::initializer_list<int> ids, int type)
{
    clear();
    for (int id : ids)
        if (count < kMaxEntries)
            entries[count++] = { id, type };
    finish();
}

PixelFormat::PixelFormat(const Entry* list)
{
    clear();
    for (; list && list->id != -1 && count < kMaxEntries; ++list)
        entries[count++] = *list;
    finish();
}

uint32_t PixelFormat::channelMask() const
{
    uint32_t m = 0;
    for (int i = 0; i < count; ++i)
        if (entries[i].id >= 0 && entries[i].id < kMaxChannelId)
            m |= 1u << entries[i].id;
    return m;
}

void PixelFormat::clear()
{
    count = 0;
    pixelSize = 0;
    commonType = 0;
    for (auto& e : entries)
        e = {};
    for (int& i : index)
        i = -1;
}

void PixelFormat::finish()
{
    for (int& i : index)
        i = -1;
    pixelSize = 0;
    commonType = count ? entries[0].type : 0;
    for (int i = 0; i < count; ++i) {
        offsets[i] = pixelSize;
        pixelSize += elementSize(entries[i].type);
        if (entries[i].id >= 0 && entries[i].id < kMaxChannelId)
            index[entries[i].id] = i;
        if (entries[i].type != commonType)
            commonType = 0;
    }
}

} // namespace Detail

namespace {
bool isColourChannel(int id) { return id >= 1 && id <= 12; }
}

uint32_t cmmFormat(const Detail::PixelFormat& f)
{
    if (f.commonType == 0) {
        qCCritical(lcCMM, "Not identical pixel type in Qorva pixel format not supported\n");
        return 0;
    }
    const uint32_t set = f.channelMask();
    const uint32_t colour = set & 0x1ffe;
    uint32_t space;
    int channels;
    static constexpr int gray[] = { 1 }, rgb[] = { 2, 3, 4 }, cmyk[] = { 5, 6, 7, 8 }, lab[] = { 9, 10, 11 };
    const int* ids;
    switch (colour) {
    case 0x2: space = 5; channels = 1; ids = gray; break;
    case 0x1c: space = 6; channels = 3; ids = rgb; break;
    case 0x1e0: space = 8; channels = 4; ids = cmyk; break;
    case 0xe00: space = 4; channels = 3; ids = lab; break;
    default: return 0;
    }
    uint32_t reversed = 0;
    if (channels > 1) {
        bool forward = true, backward = true;
        for (int c = 0; c + 1 < channels; ++c) {
            const int a = f.index[ids[c]], b = f.index[ids[c + 1]];
            forward = forward && a + 1 == b;
            backward = backward && a - 1 == b;
        }
        if (!forward && !backward)
            return 0;
        reversed = forward ? 0 : 1;
    }
    uint32_t bytes;
    switch (f.commonType) {
    case Detail::ElementFloat: bytes = 0; break;
    case Detail::Element8: bytes = 1; break;
    case Detail::Element16: bytes = 2; break;
    default: return 0;
    }
    uint32_t code = (space << 16) | (uint32_t(channels) << 3) | bytes | (reversed << 10);
    const int extras = std::popcount(set) - channels;
    if (extras == 0)
        return code;
    if (!isColourChannel(f.entries[f.count - 1].id)) {
        for (int i = f.count - extras; i < f.count; ++i)
            if (i < 0 || isColourChannel(f.entries[i].id))
                return 0;
        return code | ((uint32_t(extras) & 7) << 7) | (reversed << 11);
    }
    for (int i = 0; i < extras; ++i)
        if (i >= f.count || isColourChannel(f.entries[i].id))
            return 0;
    return code | ((uint32_t(extras) & 7) << 7) | ((1 - reversed) << 11);
}

Detail::PixelFormat pixelFormatFromCmmFormat(uint32_t code)
{
    if (code & ColorFormatBits::Flavour) {
        qCCritical(lcCMM, "CMM Flavor in color format not supported\n");
        return {};
    }
    int type;
    switch (code & ColorFormatBits::BytesMask) {
    case 0: type = Detail::ElementFloat; break;
    case 1: type = Detail::Element8; break;
    case 2: type = Detail::Element16; break;
    default: return {};
    }
    const cColorFormat f(code);
    uint32_t set;
    switch (f.space()) {
    case 4: set = 0xe00; break;
    case 5: set = 0x2; break;
    case 6: set = 0x1c; break;
    case 8: set = 0x1e0; break;
    default: set = 0; break;
    }
    if (set && f.extraChannels() == 1)
        set |= 0x2000;
    Detail::PixelFormat p(set, type);
    if (p.count && (code & (ColorFormatBits::Reversed | ColorFormatBits::SwapFirst))) {
        Detail::PixelFormat::Entry list[Detail::PixelFormat::kMaxEntries + 1];
        std::copy(p.entries, p.entries + p.count, list);
        if (code & ColorFormatBits::SwapFirst)
            std::rotate(list, list + p.count - 1, list + p.count);
        if (code & ColorFormatBits::Reversed)
            std::reverse(list, list + p.count);
        list[p.count] = { -1, 0 };
        p = Detail::PixelFormat(list);
    }
    return p;
}

int colorModelFromSignature(uint32_t signature)
{
    switch (signature) {
    case iccSig("GRAY"): return ColorSpace_Gray;
    case iccSig("RGB "): return ColorSpace_RGB;
    case iccSig("CMYK"): return ColorSpace_CMYK;
    case iccSig("Lab "): return ColorSpace_LAB;
    default: return ColorSpace_Unknown;
    }
}

} // namespace Qorva::CMM
