#include "storage/image/PixelFormat.h"

#include "storage/core/ElementTraits.h"
#include "storage/core/StorageLog.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Qorva::DataStorage {

const char* channelName(int id)
{
    static const char* const names[] = {
        "(None)",       "Gray",         "Red",          "Green",        "Blue",         "Cyan",
        "Magenta",      "Yellow",       "Black",        "L",            "A",            "B",
        "Indexed",      "Alpha",        "Mask",         "Selection",    "Extra",        "VMask",
        "(UserType0)",  "(UserType1)",  "(UserType2)",  "(UserType3)",  "(UserType4)",  "(UserType5)",
        "(UserType6)",  "(UserType7)",
    };
    if (id < 0 || id >= int(sizeof(names) / sizeof(names[0])))
        return "(wrong channel id)";
    return names[id];
}

// Decides by the first characters only; every character is read only after the ones before it
// were found not to end the text.
int channelIdFromName(const char* name)
{
    if (!name)
        return ChannelNone;
    const char c1 = name[0] ? name[1] : '\0';
    const char c2 = c1 ? name[2] : '\0';
    switch (name[0]) {
    case '(':
        if (std::strncmp(name + 1, "UserType", 8) == 0 && name[9] >= '0' && name[9] <= '7')
            return ChannelUserType0 + (name[9] - '0');
        return ChannelNone;
    case 'A': return c1 ? ChannelAlpha : ChannelA;
    case 'B':
        if (!c1)
            return ChannelB;
        return c2 == 'a' ? ChannelBlack : ChannelBlue;
    case 'C': return ChannelCyan;
    case 'E': return ChannelExtra;
    case 'G': return c2 == 'a' ? ChannelGray : ChannelGreen;
    case 'I': return ChannelIndexed;
    case 'L': return ChannelL;
    case 'M': return c2 == 'g' ? ChannelMagenta : ChannelMask;
    case 'R': return ChannelRed;
    case 'S': return ChannelSelection;
    case 'V': return ChannelVectorMask;
    case 'Y': return ChannelYellow;
    default: return ChannelNone;
    }
}

int ColorModelOfChannels(const unsigned& mask)
{
    switch (mask & ColourChannelsMask) {
    case 1u << ChannelGray: return ColorModelGray;
    case (1u << ChannelRed) | (1u << ChannelGreen) | (1u << ChannelBlue): return ColorModelRGB;
    case (1u << ChannelCyan) | (1u << ChannelMagenta) | (1u << ChannelYellow) | (1u << ChannelBlack):
        return ColorModelCMYK;
    case (1u << ChannelL) | (1u << ChannelA) | (1u << ChannelB): return ColorModelLab;
    case 1u << ChannelIndexed: return ColorModelIndexed;
    default: return ColorModelNone;
    }
}

PixelFormat::PixelFormat()
{
    std::memset(index, -1, sizeof(index));
}

PixelFormat::PixelFormat(const int* ids, int type) : PixelFormat()
{
    for (int i = 0; ids && i < MaxEntries && ids[i] != -1; ++i)
        pushEntry(ids[i], type);
    recompute();
}

PixelFormat::PixelFormat(const std::vector<int>& ids, int type) : PixelFormat()
{
    for (std::size_t i = 0; i < ids.size() && i < std::size_t(MaxEntries); ++i)
        pushEntry(ids[i], type);
    recompute();
}

PixelFormat::PixelFormat(unsigned mask, int type) : PixelFormat()
{
    for (int id = 0; id < 32 && count < MaxEntries; ++id)
        if (mask & (1u << id))
            pushEntry(id, type);
    recompute();
}

PixelFormat::PixelFormat(const Entry* pairs) : PixelFormat()
{
    append(pairs);
}

bool PixelFormat::pushEntry(int channelId, int channelType)
{
    if (count >= MaxEntries || channelId < 0 || channelId > MaxChannelId) {
        qCWarning(logCategoryDs, "PixelFormat: entry {%d, %d} refused (%d entries)", channelId, channelType, count);
        return false;
    }
    entries[count] = {channelId, channelType};
    ++count;
    return true;
}

void PixelFormat::recompute()
{
    std::memset(index, -1, sizeof(index));
    bytesPerPixel = 0;
    commonType = count > 0 ? entries[0].channelType : 0;
    for (int i = 0; i < count; ++i) {
        offsets[i] = bytesPerPixel;
        if (index[entries[i].channelId] == -1)
            index[entries[i].channelId] = std::int8_t(i);
        bytesPerPixel += elementSizeOf(entries[i].channelType);
        if (entries[i].channelType != commonType)
            commonType = 0;
    }
}

bool PixelFormat::addChannel(int channelId, int channelType)
{
    if (!pushEntry(channelId, channelType))
        return false;
    const int i = count - 1;
    offsets[i] = bytesPerPixel;
    bytesPerPixel += elementSizeOf(channelType);
    if (channelId != ChannelNone) {
        index[channelId] = std::int8_t(i);
        if (i == 0)
            commonType = channelType;
        else if (channelType != commonType)
            commonType = 0;
    }
    return true;
}

void PixelFormat::removeChannel(int channelId)
{
    if (channelId < 0 || channelId > MaxChannelId || index[channelId] < 0)
        return;
    const int at = index[channelId];
    for (int i = at; i + 1 < count; ++i)
        entries[i] = entries[i + 1];
    --count;
    recompute();
}

unsigned PixelFormat::channelMask() const
{
    unsigned mask = 0;
    for (int i = 0; i < count; ++i)
        mask |= 1u << entries[i].channelId;
    return mask;
}

void PixelFormat::setBGRA8()
{
    static const Entry bgra[] = {{ChannelBlue, ElementU8}, {ChannelGreen, ElementU8}, {ChannelRed, ElementU8},
                                 {ChannelAlpha, ElementU8}, {-1, 0}};
    assign(bgra);
}

void PixelFormat::clear()
{
    count = 0;
    bytesPerPixel = 0;
    commonType = 0;
    std::memset(index, -1, sizeof(index));
}

void PixelFormat::assign(const Entry* pairs)
{
    clear();
    append(pairs);
}

void PixelFormat::append(const Entry* pairs)
{
    for (int i = 0; pairs && pairs[i].channelId != -1 && count < MaxEntries; ++i)
        pushEntry(pairs[i].channelId, pairs[i].channelType);
    recompute();
}

PixelFormat PixelFormat::withPlaceholders(unsigned mask) const
{
    PixelFormat f = *this;
    for (int i = 0; i < f.count; ++i)
        if (mask & (1u << f.entries[i].channelId))
            f.entries[i].channelId = ChannelNone;
    f.recompute();
    return f;
}

PixelFormat PixelFormat::compacted() const
{
    PixelFormat f;
    for (int i = 0; i < count; ++i)
        if (entries[i].channelId != ChannelNone)
            f.pushEntry(entries[i].channelId, entries[i].channelType);
    f.recompute();
    return f;
}

bool operator==(const PixelFormat& a, const PixelFormat& b)
{
    if (a.count != b.count || a.bytesPerPixel != b.bytesPerPixel)
        return false;
    for (int i = 0; i < a.count; ++i)
        if (a.entries[i].channelId != b.entries[i].channelId || a.entries[i].channelType != b.entries[i].channelType)
            return false;
    return true;
}

} // namespace Qorva::DataStorage

namespace Qorva::DataStorage {

namespace {

bool isColourChannel(int id) { return id >= ChannelGray && id <= ChannelIndexed; }

} // namespace

unsigned PixelFormat::cmmFormat() const
{
    if (commonType == 0) {
        qCCritical(logCategoryCmm, "Not identical pixel type in Qorva pixel format not supported\n");
        return 0;
    }
    const unsigned set = channelMask();
    static constexpr int gray[] = {ChannelGray}, rgb[] = {ChannelRed, ChannelGreen, ChannelBlue},
                         cmyk[] = {ChannelCyan, ChannelMagenta, ChannelYellow, ChannelBlack},
                         lab[] = {ChannelL, ChannelA, ChannelB};
    unsigned space;
    int channels;
    const int* ids;
    switch (set & ColourChannelsMask) {
    case 0x2: space = 5; channels = 1; ids = gray; break;
    case 0x1c: space = 6; channels = 3; ids = rgb; break;
    case 0x1e0: space = 8; channels = 4; ids = cmyk; break;
    case 0xe00: space = 4; channels = 3; ids = lab; break;
    default: return 0;
    }
    unsigned reversed = 0;
    if (channels > 1) {
        bool forward = true, backward = true;
        for (int c = 0; c + 1 < channels; ++c) {
            const int a = index[ids[c]], b = index[ids[c + 1]];
            forward = forward && a + 1 == b;
            backward = backward && a - 1 == b;
        }
        if (!forward && !backward)
            return 0;
        reversed = forward ? 0 : 1;
    }
    unsigned bytes;
    switch (commonType) {
    case ElementFloat: bytes = 0; break;
    case ElementU8: bytes = 1; break;
    case ElementU16: bytes = 2; break;
    default: return 0;
    }
    const unsigned code = (space << 16) | (unsigned(channels) << 3) | bytes | (reversed << 10);
    const int extras = std::popcount(set) - channels;
    if (extras == 0)
        return code;
    if (!isColourChannel(entries[count - 1].channelId)) {
        // Extra channels after the colours.
        for (int i = count - extras; i < count; ++i)
            if (i < 0 || isColourChannel(entries[i].channelId))
                return 0;
        return code | ((unsigned(extras) & 7) << 7) | (reversed << 11);
    }
    // Extra channels before the colours.
    for (int i = 0; i < extras; ++i)
        if (i >= count || isColourChannel(entries[i].channelId))
            return 0;
    return code | ((unsigned(extras) & 7) << 7) | ((1 - reversed) << 11);
}

} // namespace Qorva::DataStorage
