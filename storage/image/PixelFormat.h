#pragma once

#include <cstdint>
#include <vector>

namespace Qorva::DataStorage {

enum ChannelId : int
{
    ChannelNone = 0,
    ChannelGray = 1,
    ChannelRed = 2,
    ChannelGreen = 3,
    ChannelBlue = 4,
    ChannelCyan = 5,
    ChannelMagenta = 6,
    ChannelYellow = 7,
    ChannelBlack = 8,
    ChannelL = 9,
    ChannelA = 10,
    ChannelB = 11,
    ChannelIndexed = 12,
    ChannelAlpha = 13,
    ChannelMask = 14,
    ChannelSelection = 15,
    ChannelExtra = 16,
    ChannelVectorMask = 17,
    ChannelUserType0 = 18,
    ChannelUserType7 = 25,
    MaxChannelId = 30,
    ChannelSlots = 31,
};

// Channel sets: bit (1 << id) per channel id.
constexpr unsigned ColourChannelsMask = 0x1ffe;   // ids 1 to 12
constexpr unsigned ExtraChannelsMask = 0x3e000;   // ids 13 to 17
constexpr unsigned LevelChannelsMask = 0x3fffe;   // ids 1 to 17
constexpr unsigned SideChannelsMask = 0x7fffe000; // ids 13 to 30
constexpr unsigned AllChannelsMask = 0x7ffffffe;  // ids 1 to 30

enum ColorModel : int
{
    ColorModelNone = 0,
    ColorModelGray = 1,
    ColorModelRGB = 2,
    ColorModelCMYK = 3,
    ColorModelLab = 4,
    ColorModelIndexed = 5,
};

const char* channelName(int id);
int channelIdFromName(const char* name);
int ColorModelOfChannels(const unsigned& mask);

// Layout of one interleaved pixel: up to 16 {channel id, element type} entries in memory order with
// their byte offsets. Channel id 0 is a placeholder that takes bytes and is skipped by readers.
class PixelFormat
{
public:
    static constexpr int MaxEntries = 16;

    struct Entry
    {
        int channelId;
        int channelType;
    };

    Entry entries[MaxEntries] = {};
    int offsets[MaxEntries] = {};
    std::int8_t index[ChannelSlots];
    int count = 0;
    int bytesPerPixel = 0;
    int commonType = 0;

    PixelFormat();
    PixelFormat(const int* ids, int type);
    PixelFormat(const std::vector<int>& ids, int type);
    PixelFormat(unsigned mask, int type);
    explicit PixelFormat(const Entry* pairs);

    // Appends one entry; false (nothing added) for a 17th entry or a channel id outside 0..30.
    bool addChannel(int channelId, int channelType);
    void removeChannel(int channelId);
    unsigned channelMask() const;
    // The packed colour-format code of the layout (element width, colour and extra channel counts,
    // channel order, colour space), 0 when the colour engine cannot take it.
    unsigned cmmFormat() const;
    void setBGRA8();
    void clear();
    void assign(const Entry* pairs);
    void append(const Entry* pairs);
    PixelFormat withPlaceholders(unsigned mask) const;
    PixelFormat compacted() const;

    friend bool operator==(const PixelFormat& a, const PixelFormat& b);

private:
    bool pushEntry(int channelId, int channelType);
    void recompute();
};

} // namespace Qorva::DataStorage
