#pragma once

#include "formats/codecs/BaseCodec.h"

#include <vector>

namespace Qorva::Document::FileFormat::Codecs {

// PSD channel data in PackBits (compression code 1): one encoded sequence per row; 16- and 32-bit
// samples are encoded as their bytes in the stream's byte order.
class PackBitsCodec : public BaseCodec
{
public:
    using BaseCodec::BaseCodec;

    int ReadFloats(float* buffer, int count) override;
    int ReadU16s(quint16* buffer, int count) override;
    int ReadBytes(void* buffer, int count) override;
    int WriteFloats(const float* data, int count) override;
    int WriteU16s(const quint16* data, int count) override;
    int WriteBytes(const void* data, int count) override;

private:
    int readElements(void* buffer, int count, int width);
    std::vector<quint16> u16Scratch;
    std::vector<quint32> u32Scratch;
    std::vector<quint8> packed;
};

} // namespace Qorva::Document::FileFormat::Codecs
