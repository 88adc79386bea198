#include "formats/tga/FileFormatTGA.h"

#include "formats/FileSaveOptions.h"
#include "formats/RowBand.h"
#include "formats/RowDecoder.h"
#include "formats/tga/TgaRleCodec.h"
#include "storage/image/QImageConversion.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace Qorva::Document::FileFormat {

using namespace Qorva::DataStorage;

namespace {

constexpr qint64 kHeaderBytes = 18;

quint32 rgba(unsigned r, unsigned g, unsigned b, unsigned a)
{
    const unsigned char bytes[4] = {(unsigned char)r, (unsigned char)g, (unsigned char)b, (unsigned char)a};
    quint32 v;
    std::memcpy(&v, bytes, 4);
    return v;
}

unsigned widen5(unsigned c) { return (c << 3) | (c >> 2); }

} // namespace

TgaFileStruct::TgaFileStruct(QIODevice* d) : BaseReadWrite(d, LittleEndian) {}

TgaFileStruct::~TgaFileStruct() = default;

void TgaFileStruct::ReadFields()
{
    idLength = ReadU8();
    colorMapType = ReadU8();
    imageType = ReadU8();
    mapFirst = ReadU16();
    mapLength = ReadU16();
    mapEntrySize = ReadU8();
    xOrigin = ReadU16();
    yOrigin = ReadU16();
    width = ReadU16();
    height = ReadU16();
    pixelDepth = ReadU8();
    descriptor = ReadU8();
    runLength = imageType > 7;
    topDown = descriptor & 0x20;
    rightToLeft = descriptor & 0x10;
    colorModel = (imageType & 3) == 3 ? 1 : 2;
}

const char* TgaFileStruct::headerFault(qint64 deviceSize) const
{
    if (colorMapType > 1)
        return "Bad File Format";
    if (!((imageType >= 1 && imageType <= 3) || (imageType >= 9 && imageType <= 11)))
        return "Bad File Format";
    if (pixelDepth != 8 && pixelDepth != 15 && pixelDepth != 16 && pixelDepth != 24 && pixelDepth != 32)
        return "Bad File Format";
    if (width == 0 || height == 0)
        return "Bad File Format";
    const bool mapped = (imageType & 3) == 1;
    const qint64 entryBytes = (qint64(mapEntrySize) + 7) / 8;
    if (mapped && (colorMapType != 1 || mapLength == 0 || entryBytes < 2 || entryBytes > 4))
        return "Bad File Format";
    const qint64 mapBytes = colorMapType == 1 ? qint64(mapLength) * entryBytes : 0;
    if (deviceSize < kHeaderBytes + idLength + mapBytes)
        return "Bad File Format";
    return nullptr;
}

void TgaFileStruct::ReadColorMap()
{
    colorMap.clear();
    const qint64 entryBytes = (qint64(mapEntrySize) + 7) / 8;
    if (imageType != 1 && imageType != 9) {
        Skip(qint64(mapLength) * entryBytes);
        return;
    }
    if (entryBytes < 2 || entryBytes > 4) {
        colorMap.assign(mapLength, 0);
        Skip(qint64(mapLength) * entryBytes);
        return;
    }
    colorMap.resize(mapLength);
    for (quint32& e : colorMap) {
        if (entryBytes == 2) {
            const unsigned v = ReadU16();
            e = rgba(widen5((v >> 10) & 31), widen5((v >> 5) & 31), widen5(v & 31), 255);
        } else {
            const unsigned b = ReadU8();
            const unsigned g = ReadU8();
            const unsigned r = ReadU8();
            const unsigned a = entryBytes == 4 ? ReadU8() : 255;
            e = rgba(r, g, b, a);
        }
    }
}

void TgaFileStruct::ReadHeader()
{
    if (!Seek(0))
        throwFileFormatError("Seek error!");
    ReadFields();
    if (!Skip(idLength))
        throwFileFormatError("Read error!");
    if (colorMapType == 1)
        ReadColorMap();
    dataOffset = Pos();
}

void TgaFileStruct::decode(PixelPlane& plane, int f, PixelPlane* preview, int t, ProgressData* progress)
{
    if (!Seek(dataOffset))
        throwFileFormatError("Seek error!");
    if (runLength)
        SetCodec(std::make_shared<Codecs::TgaRleCodec>(this, pixelDepth));
    else
        SetCodec(std::make_shared<Codecs::BaseCodec>(this));
    const bool mapped = !colorMap.empty();
    const bool grey = colorModel == 1;
    // The kinds: mapped bytes, 32-bit BGRA, 24-bit BGR, 16-bit packed RGB, 16-bit grey + alpha, grey bytes.
    enum Kind
    {
        Mapped,
        True32,
        True24,
        True16,
        Grey16,
        Grey8
    };
    const Kind kind = mapped            ? Mapped
                      : grey            ? (pixelDepth > 8 ? Grey16 : Grey8)
                      : pixelDepth == 32 ? True32
                      : pixelDepth == 24 ? True24
                                         : True16;
    const bool words = kind == True16 || kind == Grey16;
    const int fileBytesPerPixel = kind == True32 ? 4 : kind == True24 ? 3 : words ? 2 : 1;
    const bool alphaFromFile = kind == Mapped || kind == True32 || kind == Grey16;

    RowDecodeJob job;
    job.width = width;
    job.height = height;
    job.topDown = topDown;
    job.fileRowBytes = qint64(width) * fileBytesPerPixel;
    const qint64 rowBytes = job.fileRowBytes;
    job.readRow = [this, words, rowBytes, fileBytesPerPixel, w = qint64(width), rtl = rightToLeft](unsigned char* row) {
        qint64 got = words ? 2 * qint64(ReadU16s(reinterpret_cast<quint16*>(row), int(w)))
                           : qint64(ReadBytes(row, int(rowBytes)));
        if (rtl) {
            const size_t p = size_t(fileBytesPerPixel);
            for (qint64 a = 0, b = w - 1; a < b; ++a, --b)
                std::swap_ranges(row + size_t(a) * p, row + size_t(a + 1) * p, row + size_t(b) * p);
        }
        return got;
    };
    switch (kind) {
    case Mapped: job.format = byteFormat({ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha}); break;
    case True32: job.format = byteFormat({ChannelBlue, ChannelGreen, ChannelRed, ChannelAlpha}); break;
    case True24: job.format = byteFormat({ChannelBlue, ChannelGreen, ChannelRed}); break;
    case True16: job.format = byteFormat({ChannelRed, ChannelGreen, ChannelBlue}); break;
    case Grey16: job.format = byteFormat({ChannelGray, ChannelAlpha}); break; // low byte grey, high alpha
    case Grey8: job.format = byteFormat({ChannelGray}); break;
    }
    // Only mapped and packed pixels need converting; the others are stored as the row format.
    if (kind == Mapped || kind == True16)
        job.convert = [this, kind](const unsigned char* in, unsigned char* out, qint64 count, qint64 step) {
        for (qint64 x = 0; x < count; ++x) {
            const qint64 s = x * step;
            switch (kind) {
            case Mapped: {
                // An index outside the stored map is opaque black.
                const qint64 i = qint64(in[s]) - qint64(mapFirst);
                const quint32 e = (i >= 0 && i < qint64(colorMap.size())) ? colorMap[size_t(i)] : rgba(0, 0, 0, 255);
                std::memcpy(out + 4 * x, &e, 4);
                break;
            }
            case True16: {
                quint16 v;
                std::memcpy(&v, in + 2 * s, 2);
                out[3 * x] = (unsigned char)widen5((v >> 10) & 31);
                out[3 * x + 1] = (unsigned char)widen5((v >> 5) & 31);
                out[3 * x + 2] = (unsigned char)widen5(v & 31);
                break;
            }
            default: break;
            }
        }
    };
    decodeRows(job, plane, f, preview, t, progress);
    if (!alphaFromFile) {
        plane.channelWO(ChannelAlpha)->fillRectMax(plane.bounds());
        if (preview)
            preview->channelWO(ChannelAlpha)->fillRectMax(preview->bounds());
    }
}

void TgaFileStruct::ReadImage(PixelPlane& plane, int factor, ProgressData* progress)
{
    const unsigned layout = (colorModel == 1 ? GrayLayout : RGBLayout) | AlphaBit;
    PixelPlane fresh(layout, -1, QSize(reducedSize(width, factor), reducedSize(height, factor)), CMM::ProfilePtr());
    plane.swap(fresh);
    decode(plane, factor, nullptr, 1, progress);
}

void TgaFileStruct::ReadImageWithPreview(PixelPlane& plane, PixelPlane& preview, int size, ProgressData* progress)
{
    const unsigned layout = (colorModel == 1 ? GrayLayout : RGBLayout) | AlphaBit;
    const int t = reductionFactor(width, height, size);
    PixelPlane full(layout, -1, QSize(int(width), int(height)), CMM::ProfilePtr());
    PixelPlane small(layout, -1, QSize(reducedSize(width, t), reducedSize(height, t)), CMM::ProfilePtr());
    plane.swap(full);
    preview.swap(small);
    decode(plane, 1, &preview, t, progress);
}

void TgaFileStruct::WriteHeader()
{
    WriteU8(idLength);
    WriteU8(colorMapType);
    WriteU8(imageType);
    WriteU16(quint16(mapFirst));
    WriteU16(quint16(mapLength));
    WriteU8(quint8(mapEntrySize));
    WriteU16(quint16(xOrigin));
    WriteU16(quint16(yOrigin));
    WriteU16(quint16(width));
    WriteU16(quint16(height));
    WriteU8(pixelDepth);
    WriteU8(descriptor);
}

void TgaFileStruct::WriteImage(const PixelPlane& plane, bool alpha, bool compress, bool flipped, bool packed,
                               ProgressData* progress)
{
    const bool grey = colorModel == 1;
    if (compress)
        SetCodec(std::make_shared<Codecs::TgaRleCodec>(this, pixelDepth));
    const bool pack = !grey && packed && !alpha;
    // Rows in file order: grey (, alpha); blue, green, red (, alpha); packed from red, green, blue.
    const PixelFormat format = grey    ? (alpha ? byteFormat({ChannelGray, ChannelAlpha}) : byteFormat({ChannelGray}))
                               : pack  ? byteFormat({ChannelRed, ChannelGreen, ChannelBlue})
                               : alpha ? byteFormat({ChannelBlue, ChannelGreen, ChannelRed, ChannelAlpha})
                                       : byteFormat({ChannelBlue, ChannelGreen, ChannelRed});
    RowBand rows(const_cast<PixelPlane&>(plane), format, false); // reads only
    const int bytes = (pixelDepth + 7) / 8;
    std::vector<quint16> packedRow(pack ? size_t(plane.width) : 0);
    ProgressStage stage(progress, plane.height);
    for (int k = 0; k < plane.height; ++k) {
        const int y = flipped ? k : plane.height - 1 - k;
        const unsigned char* pixels = rows.row(y);
        if (pack) {
            for (qint64 x = 0; x < plane.width; ++x) {
                const unsigned char* in = pixels + 3 * x;
                packedRow[size_t(x)] = quint16(((in[0] >> 3) << 10) | ((in[1] >> 3) << 5) | (in[2] >> 3));
            }
            WriteU16s(packedRow.data(), plane.width);
        } else if (bytes == 2) {
            // Grey then alpha, as little-endian 16-bit values.
            WriteU16s(reinterpret_cast<const quint16*>(pixels), plane.width);
        } else {
            WriteBytes(pixels, plane.width * bytes);
        }
        stage.step();
    }
    // The footer: extension and developer area offsets, then the signature with its zero byte.
    SetCodec(std::make_shared<Codecs::BaseCodec>(this));
    WriteU32(0);
    WriteU32(0);
    RawWriteBytes("TRUEVISION-XFILE.", 18);
}

// --- format -----------------------------------------------------------------------------------------------

bool FileFormatTGA::Probe(QIODevice* device)
{
    if (!device)
        return false;
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly)) {
        setError("Can not open file");
        return false;
    }
    // A header that cannot be a TGA image this reader takes is "Bad File Format", so that the
    // registry goes on to the next format.
    const QByteArray header = (device->seek(0), device->peek(kHeaderBytes));
    bool ok = header.size() == kHeaderBytes;
    if (ok) {
        QByteArray copy = header;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        TgaFileStruct tga(&buffer);
        tga.ReadFields();
        ok = !tga.headerFault(device->size());
    }
    device->seek(0);
    if (!ok)
        setError("Bad File Format");
    return ok;
}

bool FileFormatTGA::LoadPlane(QIODevice* device, PixelPlane& plane, ProfileHandle& profile, MetaDataHandle& metaData,
                              QImage* thumbnail, ProgressData* progress)
{
    if (!Probe(device))
        return false;
    return guarded("FileFormatTGA::LoadPlane()", [&] {
        TgaFileStruct tga(device);
        tga.ReadHeader();
        const bool missing = ResolveProfile(profile, tga.colorModel);
        decodeForLoad(tga, plane, profile, thumbnail, progress);
        if (metaData && missing) {
            metaData.detach();
            metaData->GetOrCreateSection("/TMP/FileHints")->SetValue("MissingProfile", true);
        }
        return true;
    });
}

bool FileFormatTGA::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    if (!Probe(device))
        return false;
    return guarded(nullptr, [&] {
        TgaFileStruct tga(device);
        tga.ReadHeader();
        info.width = int(tga.width);
        info.height = int(tga.height);
        info.bitsPerChannel = 8;
        info.channels = (tga.pixelDepth + 7) / 8;
        info.colorModel = tga.colorModel;
        return true;
    });
}

QList<QSize> FileFormatTGA::GetThumbnailSizes(QIODevice* device)
{
    return streamThumbnailSizes<TgaFileStruct>(device);
}

bool FileFormatTGA::LoadThumbnail(QIODevice* device, QImage* image, int maxSize, ProgressData* progress)
{
    return streamThumbnail<TgaFileStruct>(device, image, maxSize, progress);
}

SaveOptionsPtr FileFormatTGA::CreateSaveOptions(int colorModel, int elementType, QSize, int present, int lost,
                                                const QString& settingsName)
{
    return SaveOptionsPtr(new FileSaveOptionsTGA(this, colorModel, elementType, present, lost, settingsName, false));
}

SaveOptionsPtr FileFormatTGA::CreateSaveOptionsWithPanel(int colorModel, int elementType, QSize, int present,
                                                         int lost, const QString& settingsName)
{
    return SaveOptionsPtr(new FileSaveOptionsTGA(this, colorModel, elementType, present, lost, settingsName, true));
}

bool FileFormatTGA::Save(const SaveOptionsPtr& options, ProgressData* progress)
{
    auto* o = dynamic_cast<FileSaveOptionsTGA*>(options.get());
    if (!o)
        return false;
    return guarded("FileFormatTGA::Save()", [&] {
        const PixelPlane& plane = o->plane;
        TgaFileStruct tga(o->device);
        const bool rgb = plane.channelMask(ColourChannelsMask) == RGBLayout;
        const bool alpha = o->keeps(CapAlpha);
        tga.colorModel = rgb ? 2 : 1;
        tga.yOrigin = o->flipped ? quint32(plane.height) : 0;
        tga.width = quint32(plane.width);
        tga.height = quint32(plane.height);
        tga.descriptor = quint8((alpha ? 8 : 0) | (o->flipped ? 0x20 : 0));
        if (rgb) {
            tga.imageType = o->compress ? 10 : 2;
            tga.pixelDepth = alpha ? 32 : o->packed ? 16 : 24;
        } else {
            tga.imageType = o->compress ? 11 : 3;
            tga.pixelDepth = alpha ? 16 : 8;
        }
        tga.WriteHeader();
        tga.WriteImage(plane, alpha, o->compress, o->flipped, o->packed, progress);
        return true;
    });
}

} // namespace Qorva::Document::FileFormat
