#pragma once

#include "formats/codecs/BaseCodec.h"

#include <vector>

namespace Qorva::Document::FileFormat::Codecs {

// The native format's deflate codec: every read or write call is one complete zlib stream of
// count elements in the stream's byte order (bytes, u16, float and double; other kinds pass
// through). A block must be read with the element count it was written with: a read stops as soon
// as its buffer is full and hands back only the unused bytes of its last 256-byte chunk.
class QorvaZipCodec : public BaseCodec
{
public:
    explicit QorvaZipCodec(BaseReadWrite* stream);
    ~QorvaZipCodec() override;

    int ReadDoubles(void* buffer, int count) override;
    int ReadFloats(float* buffer, int count) override;
    int ReadU16s(quint16* buffer, int count) override;
    int ReadBytes(void* buffer, int count) override;
    int WriteDoubles(const double* data, int count) override;
    int WriteFloats(const float* data, int count) override;
    int WriteU16s(const quint16* data, int count) override;
    int WriteBytes(const void* data, int count) override;

protected:
    // One zlib stream into buffer, at most bytes long: the bytes produced.
    qint64 inflateBytes(void* buffer, qint64 bytes);
    // One zlib stream of the bytes: the compressed bytes written.
    qint64 deflateBytes(const void* data, qint64 bytes);
    // count elements of width bytes, converted between the stream's byte order and the host's.
    virtual int readElements(void* buffer, int count, int width);
    virtual int writeElements(const void* data, int count, int width);
    // The elements in the stream's byte order: data itself in a little-endian stream, else a
    // reversed copy.
    const void* streamOrdered(const void* data, int count, int width);

    quint8 ioBuffer[256] = {};
    std::vector<quint16> swap16;
    std::vector<quint32> swap32;
    std::vector<quint64> swap64;
};

// The same with a header byte before one 64 x 64 tile: a call of exactly 4096 elements deflates
// the byte 0x00 followed by the elements (the byte is never examined when read); any other count
// is stored as by QorvaZipCodec.
class QorvaZipPredCodec : public QorvaZipCodec
{
public:
    using QorvaZipCodec::QorvaZipCodec;

    static constexpr int TileElements = 4096;

protected:
    int readElements(void* buffer, int count, int width) override;
    int writeElements(const void* data, int count, int width) override;

private:
    std::vector<quint8> blockBuffer;
};

} // namespace Qorva::Document::FileFormat::Codecs
