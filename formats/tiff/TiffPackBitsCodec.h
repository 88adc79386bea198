#pragma once

#include "formats/tiff/TiffCodec.h"

#include <vector>

namespace Qorva::Document::FileFormat::Codecs {

// TIFF PackBits (Compression 32773). Each write encodes the bytes it is given on their own (a row,
// or a whole tile); each read stops as soon as its count is produced.
class TiffPackBitsCodec : public TiffCodec
{
public:
    using TiffCodec::TiffCodec;

    int ReadBytes(void* buffer, int count) override;
    int WriteBytes(const void* data, int count) override;

private:
    std::vector<quint8> packed;
};

} // namespace Qorva::Document::FileFormat::Codecs
