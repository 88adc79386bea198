#pragma once

#include "formats/FileFormatError.h"
#include "formats/codecs/BaseCodec.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace Qorva::Document::FileFormat {

class TiffFileStruct;

namespace Codecs {

// The bit-reversal table (0x01 -> 0x80, 0xF0 -> 0x0F) and the identity table.
extern const std::array<quint8, 256> kReverseBits;
extern const std::array<quint8, 256> kIdentityBits;

// The codec of uncompressed TIFF strips and tiles, and the base of every TIFF compression codec.
// It knows the geometry of one row of a strip or tile, applies FillOrder 2 to plain bytes, and
// converts multi-byte samples between the file's byte order and the host's on top of the byte
// operations of its subclasses.
//
// Sizes are computed in 64 bits from the directory; a row (or, in tiled images, a tile) that no
// buffer can hold fails with "Damaged file!" when the codec is constructed.
//
// Decoders read their input through a read-ahead buffer filled with RawReadBytes; at the end of
// each call the unread bytes are given back (the stream is moved back), so the device stands right
// after the bytes that were consumed, as if they had been read one by one.
class TiffCodec : public BaseCodec
{
public:
    // The largest row, tile or codec buffer in bytes.
    static constexpr qint64 MaxBufferBytes = 0x7FFFFFFF;

    explicit TiffCodec(TiffFileStruct* tiff);
    ~TiffCodec() override;

    int ReadDoubles(void* buffer, int count) override;
    int ReadFloats(float* buffer, int count) override;
    int ReadU64s(quint64* buffer, int count) override;
    int ReadU32s(quint32* buffer, int count) override;
    int ReadU24s(void* buffer, int count) override;
    int ReadU16s(quint16* buffer, int count) override;
    int ReadBytes(void* buffer, int count) override;

    int WriteDoubles(const double* data, int count) override;
    int WriteFloats(const float* data, int count) override;
    int WriteU64s(const quint64* data, int count) override;
    int WriteU32s(const quint32* data, int count) override;
    int WriteU16s(const quint16* data, int count) override;

    // What an encoder needs to know of the next strip or tile; only the JPEG encoder uses them.
    virtual void BeginStrip(int rows);
    virtual void BeginTile(int width, int rows);

    TiffFileStruct* tiff() const { return tiffStruct; }

    // Checks a buffer size computed in 64 bits; throws "Damaged file!" when it is too large.
    static qint64 checkedSize(qint64 bytes);

    const quint8* fillOrderTable;
    std::vector<quint16> swap16;
    std::vector<quint32> swap32;
    std::vector<quint64> swap64;
    int rows = 0;
    quint8 samplesPerPixel = 1;
    quint8 bitsPerSample = 1;
    int width = 0;
    int rowBytes = 0;
    bool reverseBits = false;

protected:
    // One byte of input; throws "Read error!" at the end of the data or on a device error.
    quint8 nextByte()
    {
        if (inPos == inEnd)
            refill();
        return inBuf[inPos++];
    }
    // Marks every byte of the read-ahead buffer unread again (the start of a look ahead).
    void rewindInput() { inPos = 0; }
    // Gives the unread input back to the device and empties the read-ahead buffer.
    void releaseInput();
    // Releases the input when a decoding call ends, whichever way it ends.
    struct InputScope
    {
        explicit InputScope(TiffCodec& c) : codec(c) {}
        ~InputScope() { codec.releaseInput(); }
        TiffCodec& codec;
    };

    // The read-ahead buffer: bytes [inPos, inEnd) are unread. refill() reads the next chunk (from
    // position 0) or throws "Read error!".
    void refill();
    std::unique_ptr<quint8[]> inBuf;
    int inPos = 0;
    int inEnd = 0;

private:
    template <typename T>
    int readTyped(void* buffer, int count);
    template <typename T>
    int writeTyped(const T* data, int count, std::vector<T>& scratch);

    TiffFileStruct* tiffStruct;
};

// Refuses a Compression value no codec serves: "Unsupported compression: %1", %1 naming the
// scheme where it is known and the decimal value otherwise.
void checkTiffCompression(int compression);
// The name "Unsupported compression: %1" gives a Compression value.
QString tiffCompressionName(int compression);

// The codec that reads the strips and tiles of the directory tiff describes (by its Compression and
// PhotometricInterpretation); throws for an unsupported compression.
std::shared_ptr<TiffCodec> makeTiffReadCodec(TiffFileStruct* tiff);
// The codec that writes them: uncompressed, LZW (5), JPEG (6 and 7, quality), Deflate (8, 32946)
// or PackBits (32773); throws for any other compression.
std::shared_ptr<TiffCodec> makeTiffWriteCodec(TiffFileStruct* tiff, int compression, int quality);

} // namespace Codecs
} // namespace Qorva::Document::FileFormat
