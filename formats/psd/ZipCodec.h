#pragma once

#include "formats/codecs/BaseCodec.h"
#include "formats/codecs/DeflateStream.h"

#include <vector>

namespace Qorva::Document::FileFormat::Codecs {

// PSD channel data in zlib (compression code 2): one zlib stream for the whole channel, read or
// written row by row and ended by Finish; 16- and 32-bit samples interleaved in the stream's byte
// order. Reading stops at the end of the stream (further reads give 0 until Finish).
class ZipCodec : public BaseCodec
{
public:
    using BaseCodec::BaseCodec;

    int Finish() override;
    int ReadFloats(float* buffer, int count) override;
    int ReadU16s(quint16* buffer, int count) override;
    int ReadBytes(void* buffer, int count) override;
    int WriteFloats(const float* data, int count) override;
    int WriteU16s(const quint16* data, int count) override;
    int WriteBytes(const void* data, int count) override;

    DeflateStream::State state() const { return zip.state(); }

protected:
    int inflateBytes(void* buffer, int count) { return zip.read(stream, buffer, count); }
    int deflateBytes(const void* data, int count) { return zip.write(stream, data, count); }
    // Elements of width bytes from the stream's byte order to the host's.
    int readElements(void* buffer, int count, int width);
    // The elements in the stream's byte order (a scratch copy in a big-endian stream).
    const void* streamOrdered(const void* data, int count, int width);

    std::vector<quint8> byteScratch;
    std::vector<quint16> u16Scratch;
    std::vector<quint32> u32Scratch;

private:
    DeflateStream zip;
};

// zlib with delta prediction (compression code 3): the delta chain starts afresh with every call
// (every row). Bytes and 16-bit values are stored as differences from their predecessor; 32-bit
// words as four byte planes, most significant first, with one chain running through all four.
class ZipPredCodec : public ZipCodec
{
public:
    using ZipCodec::ZipCodec;

    int ReadFloats(float* buffer, int count) override;
    int ReadU16s(quint16* buffer, int count) override;
    int ReadBytes(void* buffer, int count) override;
    int WriteFloats(const float* data, int count) override;
    int WriteU16s(const quint16* data, int count) override;
    int WriteBytes(const void* data, int count) override;
};

} // namespace Qorva::Document::FileFormat::Codecs
