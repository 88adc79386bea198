#pragma once
// Radiance scanlines: the adaptive run-length form (a 2, 2 marker, the width, then each of the four
// components of every pixel as runs and literals) and the old form, which passes bytes through.
#include "formats/codecs/BaseCodec.h"

namespace Qorva::Document::FileFormat::Codecs {

class NewRleCodec : public BaseCodec
{
public:
    explicit NewRleCodec(BaseReadWrite* stream) : BaseCodec(stream) {}

    // count = 4 x width; returns count for a complete scanline, fewer when the data is damaged.
    int ReadBytes(void* buffer, int count) override;
    // Writes the marker, the width and the packets; the packet bytes written, 0 after an error.
    int WriteBytes(const void* data, int count) override;
};

class OldRleCodec : public BaseCodec
{
public:
    explicit OldRleCodec(BaseReadWrite* stream) : BaseCodec(stream) {}
};

} // namespace Qorva::Document::FileFormat::Codecs
