#include "formats/bmp/FileFormatBMP.h"

#include "formats/FileSaveOptions.h"
#include "formats/RowBand.h"
#include "formats/RowDecoder.h"
#include "formats/bmp/BmpCodecs.h"
#include "storage/image/QImageConversion.h"

#include <QIODevice>

#include <cstring>

namespace Qorva::Document::FileFormat {

using namespace Qorva::DataStorage;

namespace {

constexpr quint64 kMaxPixels = quint64(1) << 32;
constexpr qint64 kMaxRowBytes = 0x3FFFFFF0;

} // namespace

BmpFileStruct::BmpFileStruct(QIODevice* d) : BaseReadWrite(d, LittleEndian) {}

BmpFileStruct::~BmpFileStruct() = default;

void BmpFileStruct::ReadInfoHeader()
{
    if (!Seek(0))
        throwFileFormatError("Seek error!");
    bfType = ReadU16();
    bfSize = ReadU32();
    bfReserved1 = ReadU16();
    bfReserved2 = ReadU16();
    bfOffBits = ReadU32();
    if (!Seek(14))
        throwFileFormatError("Seek error!");
    biSize = ReadU32();
    biWidth = qint32(ReadU32());
    biHeight = qint32(ReadU32());
    biPlanes = ReadU16();
    biBitCount = ReadU16();
    if (biSize >= 40) {
        biCompression = ReadU32();
        biSizeImage = ReadU32();
        biXPelsPerMeter = ReadU32();
        biYPelsPerMeter = ReadU32();
        biClrUsed = ReadU32();
        biClrImportant = ReadU32();
    }
    if (biSize >= 108) {
        for (quint32& m : masks)
            m = ReadU32();
        csType = ReadU32();
        for (quint32& e : endpoints)
            e = ReadU32();
        for (quint32& g : gamma)
            g = ReadU32();
    }
    if (biSize >= 124) {
        intent = ReadU32();
        profileData = ReadU32();
        profileSize = ReadU32();
    }
    // A bitmap without width or height has no pixels: its rows would only be walked for nothing.
    if (width() == 0 || height() == 0)
        throwFileFormatError("Damaged file!");
    // Sizes in 64 bits: the plane and a row must stay within the reader's limits.
    if (width() > 0x7FFFFFFF || height() > 0x7FFFFFFF || quint64(width()) * quint64(height()) > kMaxPixels
        || rowStride() * 2 > kMaxRowBytes)
        throwFileFormatError("Image is too large!");
    colorTable.clear();
    if (biBitCount <= 8) {
        const qint64 n = biClrUsed ? qint64(biClrUsed) : (qint64(1) << biBitCount);
        // The table length is checked against the bytes left before anything is allocated.
        const qint64 tableAt = 14 + qint64(biSize);
        if (!Seek(tableAt) || n * 4 > Size() - tableAt)
            throwFileFormatError("Read error!");
        colorTable.resize(size_t(n));
        if (RawReadBytes(colorTable.data(), n * 4) != n * 4)
            throwFileFormatError("Read error!");
    }
    bool grey = colorTable.size() >= 256;
    for (size_t i = 0; grey && i < colorTable.size(); ++i) {
        const quint32 e = colorTable[i];
        const unsigned char* b = reinterpret_cast<const unsigned char*>(&e);
        grey = b[0] == b[1] && b[1] == b[2];
    }
    colorModel = grey ? 1 : 2;
}

void BmpFileStruct::ReadColorSpace(ProfileHandle& profile)
{
    if (biSize < 124)
        return;
    try {
        if (csType == 0x4D424544u) { // 'MBED': embedded profile
            const qint64 at = qint64(profileData) + 14;
            // The profile size is checked against the bytes left; a profile that does not parse
            // leaves none.
            if (profileSize == 0 || at > Size() || qint64(profileSize) > Size() - at || !Seek(at))
                return;
            const QByteArray bytes = ReadByteArray(profileSize);
            if (bytes.size() != qint64(profileSize))
                return;
            ProfileHandle loaded(new CMM::cProfile());
            if (loaded->loadFromMemory(bytes.constData(), int32_t(bytes.size())))
                profile = loaded;
        } else if (csType == 0x73524742u) { // 'sRGB'
            if (ProfileHandle copy = workingProfileCopy(2, intent))
                profile = copy;
        }
    } catch (...) {
        // A colour space that cannot be read never fails the load.
    }
}

void BmpFileStruct::checkBitCount() const
{
    switch (biBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: return;
    default: throwFileFormatError("Unsupported color space!");
    }
}

void BmpFileStruct::SetupCodec()
{
    std::shared_ptr<Codecs::BaseCodec> codec;
    if (biCompression == 3) {
        if (!Seek(54))
            throwFileFormatError("Seek error!");
        const quint32 r = ReadU32();
        const quint32 g = ReadU32();
        const quint32 b = ReadU32();
        const quint32 a = biSize >= 56 ? ReadU32() : 0;
        if (biBitCount == 16)
            codec = std::make_shared<Codecs::BitFields16>(this, quint16(r), quint16(g), quint16(b), quint16(a));
        else
            codec = std::make_shared<Codecs::BitFields32>(this, r, g, b, a);
    } else if (biCompression == 1) {
        codec = std::make_shared<Codecs::RLE8>(this);
    } else if (biCompression == 2) {
        codec = std::make_shared<Codecs::RLE4>(this);
    } else if (biBitCount == 16) {
        codec = std::make_shared<Codecs::BitFields16>(this, 0x7C00, 0x03E0, 0x001F, 0);
    } else {
        codec = std::make_shared<Codecs::BaseCodec>(this);
    }
    SetCodec(codec);
}

void BmpFileStruct::decode(PixelPlane& plane, int f, PixelPlane* preview, int t, ProgressData* progress)
{
    checkBitCount();
    SetupCodec();
    const bool wide = biBitCount == 16;
    RowDecodeJob job;
    job.width = width();
    job.height = height();
    job.topDown = biHeight < 0;
    job.fileRowBytes = wide ? 2 * rowStride() : rowStride();
    job.readRow = [this, &job](unsigned char* row) { return qint64(ReadBytes(row, int(job.fileRowBytes))); };
    const bool rgb = colorModel == 2;
    const int bits = biBitCount;
    if (bits <= 8) {
        job.format = rgb ? byteFormat({ChannelRed, ChannelGreen, ChannelBlue}) : byteFormat({ChannelGray});
        job.convert = [this, rgb, bits](const unsigned char* in, unsigned char* out, qint64 count, qint64 step) {
            const int c = rgb ? 3 : 1;
            for (qint64 x = 0; x < count; ++x) {
                const qint64 s = x * step;
                unsigned index;
                if (bits == 8)
                    index = in[s];
                else if (bits == 4)
                    index = (in[s >> 1] >> ((s & 1) ? 0 : 4)) & 0x0F;
                else
                    index = (in[s >> 3] >> (7 - (s & 7))) & 1;
                // An index past the colour table is black.
                quint32 e = index < colorTable.size() ? colorTable[index] : 0;
                const unsigned char* b = reinterpret_cast<const unsigned char*>(&e);
                unsigned char* o = out + x * c;
                if (rgb) {
                    o[0] = b[2];
                    o[1] = b[1];
                    o[2] = b[0];
                } else {
                    o[0] = b[2];
                }
            }
        };
    } else {
        // 24 and 32-bit pixels (or the bit-field codecs' output) are blue, green, red (, alpha).
        job.format = bits == 24 ? byteFormat({ChannelBlue, ChannelGreen, ChannelRed})
                                : byteFormat({ChannelBlue, ChannelGreen, ChannelRed, ChannelAlpha});
    }
    if (!Seek(bfOffBits))
        throwFileFormatError("Seek error!");
    decodeRows(job, plane, f, preview, t, progress);
    const auto fillAlpha = [&](PixelPlane& p) { p.channelWO(ChannelAlpha)->fillRectMax(p.bounds()); };
    if (bits != 16 && bits != 32) {
        fillAlpha(plane);
        if (preview)
            fillAlpha(*preview);
    } else {
        // A uniform alpha of 0 (fourth bytes never written) loads opaque.
        unsigned char value = 1;
        if (plane.channel(ChannelAlpha)->isUniform(&value) && value == 0) {
            fillAlpha(plane);
            if (preview)
                fillAlpha(*preview);
        }
    }
}

void BmpFileStruct::ReadImage(PixelPlane& plane, int factor, ProgressData* progress)
{
    const unsigned layout = (colorModel == 1 ? GrayLayout : RGBLayout) | AlphaBit;
    PixelPlane fresh(layout, -1, QSize(reducedSize(width(), factor), reducedSize(height(), factor)), CMM::ProfilePtr());
    plane.swap(fresh);
    decode(plane, factor, nullptr, 1, progress);
}

void BmpFileStruct::ReadImageWithPreview(PixelPlane& plane, PixelPlane& preview, int size, ProgressData* progress)
{
    const unsigned layout = (colorModel == 1 ? GrayLayout : RGBLayout) | AlphaBit;
    const int t = reductionFactor(width(), height(), size);
    PixelPlane full(layout, -1, QSize(int(width()), int(height())), CMM::ProfilePtr());
    PixelPlane small(layout, -1, QSize(reducedSize(width(), t), reducedSize(height(), t)), CMM::ProfilePtr());
    plane.swap(full);
    preview.swap(small);
    decode(plane, 1, &preview, t, progress);
}

void BmpFileStruct::WriteHeader()
{
    if (!Seek(0))
        throwFileFormatError("Seek error!");
    WriteU16(0x4D42);
    WriteU32(bfSize);
    WriteU16(0);
    WriteU16(0);
    WriteU32(bfOffBits);
    WriteU32(40);
    WriteU32(quint32(biWidth));
    WriteU32(quint32(biHeight));
    WriteU16(1);
    WriteU16(biBitCount);
    WriteU32(biCompression);
    WriteU32(0);
    WriteU32(biXPelsPerMeter);
    WriteU32(biYPelsPerMeter);
    WriteU32(0);
    WriteU32(0);
}

// --- format -----------------------------------------------------------------------------------------------

bool FileFormatBMP::Probe(QIODevice* device)
{
    if (!device)
        return false;
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly)) {
        setError("Can not open file");
        return false;
    }
    char bytes[2];
    if (!device->seek(0) || device->peek(bytes, 2) != 2 || bytes[0] != 'B' || bytes[1] != 'M') {
        setError("Bad File Format");
        return false;
    }
    return true;
}

namespace {

void resolutionEntries(const BmpFileStruct& bmp, MetaDataHandle& metaData)
{
    double x = bmp.biXPelsPerMeter / 100.0;
    double y = bmp.biYPelsPerMeter / 100.0;
    int unit = 3;
    if (bmp.biXPelsPerMeter == 0 || bmp.biYPelsPerMeter == 0) {
        x = y = 72;
        unit = 2;
    }
    writeResolutionEntries(metaData, x, y, unit, quint32(bmp.width()), quint32(bmp.height()), "BMP");
}

} // namespace

bool FileFormatBMP::LoadPlane(QIODevice* device, PixelPlane& plane, ProfileHandle& profile, MetaDataHandle& metaData,
                              QImage* thumbnail, ProgressData* progress)
{
    if (!Probe(device))
        return false;
    return guarded("FileFormatBMP::LoadPlane()", [&] {
        BmpFileStruct bmp(device);
        bmp.ReadInfoHeader();
        bmp.ReadColorSpace(profile);
        const bool missing = ResolveProfile(profile, bmp.colorModel);
        if (metaData) {
            resolutionEntries(bmp, metaData);
            if (missing)
                metaData->GetOrCreateSection("/TMP/FileHints")->SetValue("MissingProfile", true);
        }
        decodeForLoad(bmp, plane, profile, thumbnail, progress);
        ShareUniformTiles(plane);
        return true;
    });
}

bool FileFormatBMP::LoadMetaInfo(QIODevice* device, MetaDataHandle& metaData, ProfileHandle&)
{
    if (!Probe(device) || !metaData)
        return false;
    return guarded(nullptr, [&] {
        BmpFileStruct bmp(device);
        bmp.ReadInfoHeader();
        resolutionEntries(bmp, metaData);
        return true;
    });
}

bool FileFormatBMP::GetImageInfo(QIODevice* device, ImageInfo& info)
{
    if (!Probe(device))
        return false;
    return guarded(nullptr, [&] {
        BmpFileStruct bmp(device);
        bmp.ReadInfoHeader();
        info.width = int(bmp.width());
        info.height = int(bmp.height());
        info.colorModel = bmp.colorModel;
        switch (bmp.biBitCount) {
        case 1:
        case 4:
        case 8:
            info.bitsPerChannel = bmp.biBitCount;
            info.channels = 1;
            break;
        case 16:
            info.bitsPerChannel = 4;
            info.channels = 4;
            break;
        case 24:
            info.bitsPerChannel = 8;
            info.channels = 3;
            break;
        case 32:
            info.bitsPerChannel = 8;
            info.channels = 4;
            break;
        default: break;
        }
        return true;
    });
}

QList<QSize> FileFormatBMP::GetThumbnailSizes(QIODevice* device)
{
    return streamThumbnailSizes<BmpFileStruct>(device);
}

bool FileFormatBMP::LoadThumbnail(QIODevice* device, QImage* image, int maxSize, ProgressData* progress)
{
    return streamThumbnail<BmpFileStruct>(device, image, maxSize, progress);
}

SaveOptionsPtr FileFormatBMP::CreateSaveOptions(int colorModel, int elementType, QSize, int present, int lost,
                                                const QString& settingsName)
{
    return SaveOptionsPtr(new FileSaveOptionsBMP(this, colorModel, elementType, present, lost, settingsName, false));
}

SaveOptionsPtr FileFormatBMP::CreateSaveOptionsWithPanel(int colorModel, int elementType, QSize, int present,
                                                         int lost, const QString& settingsName)
{
    return SaveOptionsPtr(new FileSaveOptionsBMP(this, colorModel, elementType, present, lost, settingsName, true));
}

bool FileFormatBMP::Save(const SaveOptionsPtr& options, ProgressData* progress)
{
    auto* o = dynamic_cast<FileSaveOptionsBMP*>(options.get());
    if (!o)
        return false;
    return guarded("FileFormatBMP::Save()", [&] {
        const PixelPlane& plane = o->plane;
        BmpFileStruct bmp(o->device);
        const int bits = o->bitsPerPixel;
        if (bits != 8 && bits != 24 && bits != 32)
            throwFileFormatError("Unsupported bit depth!");
        // Run-length rows only for 8-bit bottom-up images.
        const bool compress = o->compress && bits == 8 && !o->flipped;
        bmp.biWidth = plane.width;
        bmp.biBitCount = quint16(bits);
        bmp.biCompression = compress ? 1 : 0;
        const SaveResolution r = saveResolution(o->metaData);
        const double scale = r.inches ? 39.375 : 100.0;
        bmp.biXPelsPerMeter = quint32(qint64(r.x * scale));
        bmp.biYPelsPerMeter = quint32(qint64(r.y * scale));
        bmp.biHeight = o->flipped ? -plane.height : plane.height;
        const unsigned colours = plane.channelMask(ColourChannelsMask);
        const bool grey = colours == GrayLayout;
        if (!grey && colours != RGBLayout) {
            qCritical("FileFormatBMP::Save() : Unsupported color space\n");
            setError("Unsupported color space!");
            return false;
        }
        bmp.bfOffBits = grey ? 1078 : 54;
        bmp.WriteHeader();
        if (grey) {
            std::vector<quint32> table(256);
            for (quint32 i = 0; i < 256; ++i)
                table[i] = i | (i << 8) | (i << 16);
            bmp.RawWriteBytes(table.data(), 1024);
        }
        if (compress)
            bmp.SetCodec(std::make_shared<Codecs::RLE8>(&bmp));
        const qint64 stride = bits == 32 ? 4 * qint64(plane.width) : ((qint64(bits / 8) * plane.width + 3) & ~qint64(3));
        std::vector<unsigned char> row(size_t(stride), 0);
        // Pixels in file order: grey; blue, green, red; blue, green, red, alpha. A grey plane written
        // with 32 bits puts its grey into all three colour bytes.
        const int c = bits / 8;
        const bool widen = grey && bits != 8;
        const PixelFormat format = bits == 8 ? byteFormat({ChannelGray})
                                   : widen   ? byteFormat({ChannelGray, ChannelAlpha})
                                   : bits == 24 ? byteFormat({ChannelBlue, ChannelGreen, ChannelRed})
                                                : byteFormat({ChannelBlue, ChannelGreen, ChannelRed, ChannelAlpha});
        RowBand rows(const_cast<PixelPlane&>(plane), format, false); // reads only
        const qint64 dataBytes = qint64(c) * plane.width;
        qint64 written = 0;
        ProgressStage stage(progress, plane.height);
        for (int k = 0; k < plane.height; ++k) {
            const int y = o->flipped ? k : plane.height - 1 - k;
            const unsigned char* pixels = rows.row(y);
            // Rows that need no padding go out straight from the band (run-length rows take the
            // pixels alone).
            const unsigned char* out = pixels;
            if (widen) {
                for (qint64 x = 0; x < plane.width; ++x) {
                    unsigned char* o = row.data() + x * c;
                    o[0] = o[1] = o[2] = pixels[2 * x];
                    if (c == 4)
                        o[3] = pixels[2 * x + 1];
                }
                out = row.data();
            } else if (dataBytes != stride && !compress) {
                std::memcpy(row.data(), pixels, size_t(dataBytes));
                out = row.data();
            }
            written += compress ? bmp.WriteBytes(out, int(plane.width)) : bmp.WriteBytes(out, int(stride));
            stage.step();
        }
        bmp.bfSize = quint32(bmp.bfOffBits + written);
        bmp.WriteHeader();
        return true;
    });
}

} // namespace Qorva::Document::FileFormat
