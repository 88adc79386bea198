#pragma once
// The PNG stream at the level of chunks: the chunk index with CRC checks, the header, palette,
// transparency, background, resolution, time and colour chunks, the image data streamed through
// the deflate codec, and the row conversion between scanlines and planes.
#include "formats/BaseReadWrite.h"
#include "formats/FileFormatBase.h"

#include <QDateTime>

#include <array>
#include <map>
#include <vector>

namespace Qorva::Document::FileFormat {

constexpr quint32 pngChunk(const char (&t)[5])
{
    return (quint32(quint8(t[0])) << 24) | (quint32(quint8(t[1])) << 16) | (quint32(quint8(t[2])) << 8)
           | quint32(quint8(t[3]));
}

class PngFileStruct : public BaseReadWrite
{
public:
    explicit PngFileStruct(QIODevice* device);
    ~PngFileStruct() override;

    // The image-data chunks as one compressed stream, for the codec.
    qint64 RawReadBytes(void* buffer, qint64 count) override;
    qint64 RawWriteBytes(const void* data, qint64 count) override;

    void ReadChunks();
    // The stream interface of the row formats (formats/StreamFormat.h).
    void Open() { ReadChunks(); }
    QSize ImageSize() const { return QSize(int(width), int(height)); }
    void ReadColorSpace(ProfileHandle& profile) { ReadProfile(profile); }
    void ReadHeader();
    void ReadPalette();
    bool ReadResolution();
    void ReadProfile(ProfileHandle& profile);
    bool ReadTime();
    bool ReadTransparency();
    bool ReadBackground();

    void WriteHeader();
    void WriteTime();
    void WriteSoftware();
    void WriteResolution(quint32 x, quint32 y);
    void WriteProfile(const ProfileHandle& profile);
    void WriteEnd();

    void ReadImageWithPreview(PixelPlane& plane, PixelPlane& preview, int size, ProgressData* progress);
    void ReadImage(PixelPlane& plane, int factor, ProgressData* progress);
    bool ReadRow(unsigned char* row, qint64 n);
    bool ReadRow16(unsigned char* row, qint64 n);
    void WriteImage(const PixelPlane& plane, bool alphaKept, int level, ProgressData* progress);
    void WriteImage16(const PixelPlane& plane, bool alphaKept, int level, ProgressData* progress);

    static quint32 crcAddU32(quint32 crc, quint32 value);
    // Inflated output above maxOutput bytes counts as a failed inflation.
    static bool inflateBytes(const QByteArray& input, bool raw, QByteArray& output, qint64 maxOutput);
    static bool deflateBytes(const QByteArray& input, QByteArray& output);

    // The largest inflated colour profile taken from an iCCP chunk.
    static constexpr qint64 MaxProfileBytes = 16 << 20;

    quint32 width = 0;
    quint32 height = 0;
    quint8 bitDepth = 8;
    quint8 colorType = 0;
    quint8 compressionMethod = 0;
    quint8 filterMethod = 0;
    quint8 interlaceMethod = 0;
    quint8 samplesPerPixel = 1;
    double xResolution = 72.0;
    double yResolution = 72.0;
    quint8 resolutionUnit = 2;
    quint8 backgroundIndex = 0;
    quint16 backgroundGray = 0;
    quint16 transparentGray = 0;
    std::array<quint16, 3> backgroundRgb{};
    std::array<quint16, 3> transparentRgb{};
    std::vector<quint8> transparency;
    qint32 colorModel = 1;
    qint32 elementType = -1;
    std::multimap<quint32, qint64> chunks;
    std::vector<std::array<quint8, 3>> palette;
    std::vector<unsigned char> rowBuffer;
    std::vector<unsigned char> priorRowCopy;
    QDateTime modificationTime;
    bool cgbi = false;
    std::vector<qint64> idatOffsets;
    std::vector<unsigned char> idatBuffer;
    quint32 idatRemaining = 0;
    quint32 idatIndex = 0;
    quint32 crc = 0;

    // Bytes of one filtered row of the given pixel count (without the filter-type byte).
    qint64 filteredRowBytes(qint64 pixels) const;

private:
    // Seeks to the first chunk of that type and returns its data length; -1 when absent.
    qint64 seekChunk(quint32 type);
    // Reads the chunk CRC and compares it with the running CRC of type and data.
    bool crcMatches(quint32 running);
    quint32 readU32Crc(quint32& running);
    quint16 readU16Crc(quint32& running);
    quint8 readU8Crc(quint32& running);
    void writeChunk(quint32 type, const QByteArray& data);
    void checkSize() const;

    template <typename E>
    void decode(PixelPlane& plane, int f, PixelPlane* preview, int t, ProgressData* progress);
    template <typename E>
    void writeRows(const PixelPlane& plane, bool alphaKept, int level, ProgressData* progress);

    friend struct PngRowDecoder;
};

} // namespace Qorva::Document::FileFormat
