#pragma once
// The packed colour-format code: element width, colour and extra channel counts, channel order and
// colour space of one interleaved pixel, in one 32-bit value.
#include <cstdint>

namespace Qorva::CMM {

namespace ColorFormatBits {
constexpr uint32_t BytesMask = 0x7;
constexpr uint32_t ChannelsShift = 3, ChannelsMask = 0x78;
constexpr uint32_t ExtraShift = 7, ExtraMask = 0x380;
constexpr uint32_t Reversed = 0x400;
constexpr uint32_t SwapFirst = 0x800;
constexpr uint32_t Reserved12 = 0x1000;
constexpr uint32_t Flavour = 0x2000;
constexpr uint32_t SpaceShift = 16, SpaceMask = 0x1F0000;
} // namespace ColorFormatBits

class cColorFormat {
public:
    uint32_t code = 0;
    constexpr cColorFormat() = default;
    constexpr explicit cColorFormat(uint32_t c) : code(c) { }
    constexpr uint32_t bytes() const { return code & ColorFormatBits::BytesMask; }
    constexpr int elementSize() const { return bytes() == 0 ? 4 : int(bytes()); }
    constexpr int colorChannels() const { return int((code & ColorFormatBits::ChannelsMask) >> ColorFormatBits::ChannelsShift); }
    constexpr int extraChannels() const { return int((code & ColorFormatBits::ExtraMask) >> ColorFormatBits::ExtraShift); }
    constexpr int channels() const { return colorChannels() + extraChannels(); }
    constexpr int pixelSize() const { return channels() * elementSize(); }
    constexpr int space() const { return int((code & ColorFormatBits::SpaceMask) >> ColorFormatBits::SpaceShift); }
    constexpr uint32_t order() const { return code & (ColorFormatBits::Reversed | ColorFormatBits::SwapFirst); }
};

template <uint32_t Code>
class tColorFormat {
public:
    static constexpr cColorFormat format { Code };
};

enum ColorModel { ColorSpace_Unknown, ColorSpace_Gray, ColorSpace_RGB, ColorSpace_CMYK, ColorSpace_LAB, ColorSpace_Indexed, ColorSpace_Count };

int colorModelFromSignature(uint32_t signature);

} // namespace Qorva::CMM
