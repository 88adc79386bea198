#include "formats/tiff/TiffCodec.h"

#include "formats/tiff/TiffFileStruct.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace Qorva::Document::FileFormat::Codecs {

namespace {

constexpr std::array<quint8, 256> reversedTable()
{
    std::array<quint8, 256> t{};
    for (int i = 0; i < 256; ++i) {
        int r = 0;
        for (int b = 0; b < 8; ++b)
            if (i & (1 << b))
                r |= 0x80 >> b;
        t[i] = quint8(r);
    }
    return t;
}

constexpr std::array<quint8, 256> identityTable()
{
    std::array<quint8, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = quint8(i);
    return t;
}

constexpr int kReadAhead = 4096;

} // namespace

constexpr std::array<quint8, 256> kReverseBits = reversedTable();
constexpr std::array<quint8, 256> kIdentityBits = identityTable();

qint64 TiffCodec::checkedSize(qint64 bytes)
{
    if (bytes < 0 || bytes > MaxBufferBytes)
        throwFileFormatError("Damaged file!");
    return bytes;
}

TiffCodec::TiffCodec(TiffFileStruct* tiff)
    : BaseCodec(tiff), fillOrderTable(tiff->fillOrder == 2 ? kReverseBits.data() : kIdentityBits.data()), tiffStruct(tiff)
{
    rows = tiff->tiled ? tiff->tileLength : tiff->rowsPerStrip;
    samplesPerPixel = quint8(tiff->samplesPerPixel);
    bitsPerSample = quint8(tiff->bitsPerSample);
    width = tiff->tiled ? tiff->tileWidth : tiff->imageWidth;
    reverseBits = tiff->fillOrder == 2;
    if (width < 0 || rows < 0)
        throwFileFormatError("Damaged file!");
    const qint64 samples = tiff->planarConfiguration == 1 ? qint64(width) * samplesPerPixel : qint64(width);
    rowBytes = int(checkedSize((samples * bitsPerSample + 7) / 8));
    // A tile is read and written in one call.
    if (tiff->tiled)
        checkedSize(qint64(rowBytes) * rows);
}

TiffCodec::~TiffCodec() = default;

void TiffCodec::refill()
{
    if (!inBuf)
        inBuf.reset(new quint8[kReadAhead]);
    const qint64 got = stream->RawReadBytes(inBuf.get(), kReadAhead);
    if (got <= 0)
        throwFileFormatError("Read error!");
    inPos = 0;
    inEnd = int(got);
}

void TiffCodec::releaseInput()
{
    const int unread = inEnd - inPos;
    inPos = inEnd = 0;
    if (unread <= 0)
        return;
    if (!stream->Seek(stream->Pos() - unread)) {
        // A sequential device: hand the bytes back one by one, last byte first.
        for (int i = unread; i > 0; --i)
            stream->UngetByte(char(inBuf[inEnd + i - 1]));
    }
}

int TiffCodec::ReadBytes(void* buffer, int count)
{
    const qint64 got = stream->RawReadBytes(buffer, std::max(count, 0));
    if (reverseBits && got > 0) {
        auto* p = static_cast<quint8*>(buffer);
        for (qint64 i = 0; i < got; ++i)
            p[i] = kReverseBits[p[i]];
    }
    return int(got);
}

template <typename T>
int TiffCodec::readTyped(void* buffer, int count)
{
    constexpr int W = int(sizeof(T));
    count = std::clamp(count, 0, INT_MAX / W);
    int n = ReadBytes(buffer, count * W);
    if (n <= 0)
        return n;
    n /= W;
    if (!stream->IsLittleEndian())
        reverseElements(buffer, n, W);
    return n;
}

struct U24
{
    quint8 b[3];
};

int TiffCodec::ReadDoubles(void* buffer, int count) { return readTyped<quint64>(buffer, count); }
int TiffCodec::ReadFloats(float* buffer, int count) { return readTyped<quint32>(buffer, count); }
int TiffCodec::ReadU64s(quint64* buffer, int count) { return readTyped<quint64>(buffer, count); }
int TiffCodec::ReadU32s(quint32* buffer, int count) { return readTyped<quint32>(buffer, count); }
int TiffCodec::ReadU24s(void* buffer, int count) { return readTyped<U24>(buffer, count); }
int TiffCodec::ReadU16s(quint16* buffer, int count) { return readTyped<quint16>(buffer, count); }

template <typename T>
int TiffCodec::writeTyped(const T* data, int count, std::vector<T>& scratch)
{
    constexpr int W = int(sizeof(T));
    count = std::clamp(count, 0, INT_MAX / W);
    const void* bytes = data;
    if (!stream->IsLittleEndian()) {
        scratch.assign(data, data + count);
        reverseElements(scratch.data(), count, W);
        bytes = scratch.data();
    }
    return WriteBytes(bytes, count * W);
}

int TiffCodec::WriteDoubles(const double* data, int count)
{
    return writeTyped(reinterpret_cast<const quint64*>(data), count, swap64);
}
int TiffCodec::WriteFloats(const float* data, int count)
{
    return writeTyped(reinterpret_cast<const quint32*>(data), count, swap32);
}
int TiffCodec::WriteU64s(const quint64* data, int count) { return writeTyped(data, count, swap64); }
int TiffCodec::WriteU32s(const quint32* data, int count) { return writeTyped(data, count, swap32); }
int TiffCodec::WriteU16s(const quint16* data, int count) { return writeTyped(data, count, swap16); }

void TiffCodec::BeginStrip(int) {}
void TiffCodec::BeginTile(int, int) {}

QString tiffCompressionName(int compression)
{
    switch (compression) {
    case 32766: return QStringLiteral("NeXT");
    case 32895: return QStringLiteral("IT8 CT w/padding");
    case 32896: return QStringLiteral("IT8 Linework RLE");
    case 32897: return QStringLiteral("IT8 Monochrome picture");
    case 32898: return QStringLiteral("IT8 Binary line art");
    case 32908: return QStringLiteral("PixarFilm");
    case 32909: return QStringLiteral("PixarLog");
    case 32947: return QStringLiteral("Kodak DCS");
    case 34661: return QStringLiteral("ISO JBIG");
    case 34712: return QStringLiteral("JP2000");
    case 34925: return QStringLiteral("LZMA");
    default: return QString::number(compression);
    }
}

void checkTiffCompression(int compression)
{
    switch (compression) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8:
    case 32946: case 32771: case 32773: case 32809: case 34676: case 34677:
        return;
    default:
        throw FileFormatError(QCoreApplication::translate("FileFormat", "Unsupported compression: %1")
                                  .arg(tiffCompressionName(compression)));
    }
}

} // namespace Qorva::Document::FileFormat::Codecs
