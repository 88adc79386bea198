#pragma once
// The pixel encodings of Windows bitmaps: bit-field pixels of 16 and 32 bits turned into blue,
// green, red, alpha bytes, and the run-length rows of 8-bit (read and written) and 4-bit pixels.
#include "formats/codecs/BaseCodec.h"

namespace Qorva::Document::FileFormat::Codecs {

// Channel masks over a 16-bit or 32-bit pixel value; each channel is scaled to 8 bits.
class BitFieldsCodec : public BaseCodec
{
public:
    int ReadBytes(void* buffer, int count) override;

    quint32 redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
    int redShift = 0, greenShift = 0, blueShift = 0, alphaShift = 0;

protected:
    BitFieldsCodec(BaseReadWrite* stream, int pixelBytes);
    // Reads the four masks red, green, blue, alpha from the stream.
    void readMasks();
    void setMasks(quint32 red, quint32 green, quint32 blue, quint32 alpha);

private:
    int pixelBytes;
};

class BitFields16 : public BitFieldsCodec
{
public:
    explicit BitFields16(BaseReadWrite* stream);
    BitFields16(BaseReadWrite* stream, quint16 red, quint16 green, quint16 blue, quint16 alpha);
};

class BitFields32 : public BitFieldsCodec
{
public:
    explicit BitFields32(BaseReadWrite* stream);
    BitFields32(BaseReadWrite* stream, quint32 red, quint32 green, quint32 blue, quint32 alpha);
};

// BI_RLE8 and BI_RLE4 rows. The run-length loop is shared; the two differ in how pixels are
// packed into the caller's row.
class RleBmpCodec : public BaseCodec
{
public:
    // Pixels of a delta that ran past the end of a row, delivered as zeros at the start of the next.
    qint64 pendingZeros = 0;
    bool endOfBitmap = false;

protected:
    RleBmpCodec(BaseReadWrite* stream, int bitsPerPixel);
    // Decodes one row of `pixels` pixels into row (packed at the codec's depth); the pixels delivered.
    qint64 decodeRow(unsigned char* row, qint64 pixels);

private:
    void put(unsigned char* row, qint64 index, unsigned value) const;
    int bits;
};

class RLE8 : public RleBmpCodec
{
public:
    explicit RLE8(BaseReadWrite* stream) : RleBmpCodec(stream, 8) {}
    int ReadBytes(void* buffer, int count) override;
    int WriteBytes(const void* data, int count) override;
};

class RLE4 : public RleBmpCodec
{
public:
    explicit RLE4(BaseReadWrite* stream) : RleBmpCodec(stream, 4) {}
    // count is bytes of the row: 2 x count pixels.
    int ReadBytes(void* buffer, int count) override;
};

} // namespace Qorva::Document::FileFormat::Codecs
