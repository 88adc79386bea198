#pragma once
// Truevision run-length packets: a header byte of 128 or more repeats one pixel (header - 127)
// times, a smaller one is followed by header + 1 pixels. One row per call; packets never carry
// over into the next row.
#include "formats/codecs/BaseCodec.h"

namespace Qorva::Document::FileFormat::Codecs {

class TgaRleCodec : public BaseCodec
{
public:
    TgaRleCodec(BaseReadWrite* stream, int bitsPerPixel);

    int ReadBytes(void* buffer, int count) override;
    int ReadU16s(quint16* buffer, int count) override;
    int WriteBytes(const void* data, int count) override;
    int WriteU16s(const quint16* data, int count) override;

    int bytesPerPixel;

private:
    template <typename Unit>
    int decode(Unit* out, int count);
    template <typename Unit>
    int encode(const Unit* row, int pixels);
};

} // namespace Qorva::Document::FileFormat::Codecs
