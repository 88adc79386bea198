// The TIFF writer: IFD0 with the image in strips or tiles through the codec of the chosen
// compression, then IFD1 with an RGB thumbnail. Directories are written with placeholder offsets
// and byte counts, which are filled in by seeking back after the data.
#include "formats/FileSaveOptions.h"
#include "formats/TagWriter.h"
#include "formats/tiff/TiffCodec.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/TiffJpegCodec.h"
#include "cmm/ColorMath.h"
#include "cmm/cManagerCMM_Profile.h"
#include "storage/image/QImageConversion.h"

#include <QBuffer>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qorva::Document::FileFormat {

using namespace Qorva::DataStorage;

namespace {

constexpr qint64 kMaxClassicOffset = 0xFFFFFFFFLL;

void checkOffset(qint64 position)
{
    // Classic TIFF holds 32-bit offsets and byte counts.
    if (position > kMaxClassicOffset)
        throwFileFormatError("File too large for TIFF!");
}

void add(const TagsFileStruct::ContainerPtr& dir, const char* name, const QVariant& v)
{
    dir->SetData(DataNode::Create(QByteArray(name), v));
}

void addList(const TagsFileStruct::ContainerPtr& dir, const char* name, int count, const QVariant& v)
{
    auto node = DataNode::Create(QByteArray(name), QVariant());
    node->values.clear();
    for (int i = 0; i < count; ++i)
        node->AddValue(v);
    dir->SetData(node);
}

// Sample conversion from the plane's element to the file sample: a and b of Lab from offset form
// to two's complement, floats limited to 0 to 1 (a NaN passes).
template <typename E>
void convertSamples(const E* in, E* out, qint64 pixels, int spp, int only, bool lab)
{
    const auto one = [lab](E v, int c) -> E {
        if constexpr (std::is_floating_point_v<E>) {
            // Float a and b are written signed (neutral 0), as the integer forms are.
            const E clamped = v > E(1) ? E(1) : v < E(0) ? E(0) : v;
            return (lab && (c == 1 || c == 2)) ? clamped - E(0.5) : clamped;
        } else {
            return (lab && (c == 1 || c == 2)) ? E(v ^ E(std::numeric_limits<E>::max() / 2 + 1)) : v;
        }
    };
    if (only >= 0) {
        for (qint64 x = 0; x < pixels; ++x)
            out[x] = one(in[x * spp + only], only);
        return;
    }
    for (qint64 x = 0; x < pixels; ++x)
        for (int c = 0; c < spp; ++c)
            out[x * spp + c] = one(in[x * spp + c], c);
}

// The JPEG coder ends a strip or tile with its padded entropy-coded data; the EOI marker closes
// the stream so that JPEG readers see it complete.
void endJpegStream(BaseReadWrite& s)
{
    static const char eoi[2] = {'\xFF', '\xD9'};
    if (s.RawWriteBytes(eoi, 2) != 2)
        throwFileFormatError("Write error!");
}

// The writer's directory entries stand in the order of their nodes; TIFF wants ascending tags.
// Sorts the entries of the directory at dirStart in the file and moves the reported positions
// that lie inside moved entries along with them.
void sortDirectory(BaseReadWrite& s, quint32 dirStart, quint32& offsetsPos, quint32& countsPos)
{
    qint64 at = dirStart;
    const int n = s.ReadU16At(at);
    QByteArray entries(12 * n, '\0');
    qint64 from = at;
    if (s.ReadBytesAt(entries.data(), entries.size(), from) != entries.size())
        throwFileFormatError("Write error!");
    const auto tagOf = [&](int i) {
        const auto* p = reinterpret_cast<const quint8*>(entries.constData()) + 12 * i;
        return s.IsLittleEndian() ? quint16(p[0] | p[1] << 8) : quint16(p[1] | p[0] << 8);
    };
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return tagOf(a) < tagOf(b); });
    QByteArray sorted(entries.size(), '\0');
    std::vector<int> newIndex(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        std::memcpy(sorted.data() + 12 * j, entries.constData() + 12 * order[size_t(j)], 12);
        newIndex[size_t(order[size_t(j)])] = j;
    }
    const quint32 first = dirStart + 2, end = first + quint32(12 * n);
    const auto move = [&](quint32& pos) {
        if (pos >= first && pos < end)
            pos = first + quint32(12 * newIndex[(pos - first) / 12]) + (pos - first) % 12;
    };
    move(offsetsPos);
    move(countsPos);
    if (!s.Seek(first) || s.RawWriteBytes(sorted.constData(), sorted.size()) != sorted.size())
        throwFileFormatError("Write error!");
}

} // namespace

void TiffFileStruct::WriteStrips(const ContainerPtr& directory, const PixelPlane& plane, bool withAlpha, int planar,
                                 quint32 stripRows, quint32& nextDirectoryField, ProgressData* progress)
{
    writeBlocks(directory, plane, withAlpha, planar, quint32(plane.width), std::max(1u, stripRows), false,
                nextDirectoryField, progress);
}

void TiffFileStruct::WriteTiles(const ContainerPtr& directory, const PixelPlane& plane, bool withAlpha, int planar,
                                quint32 tileW, quint32 tileH, quint32& nextDirectoryField, ProgressData* progress)
{
    if (tileW == 0 || tileH == 0)
        throwFileFormatError("Unsupported strip layout!");
    writeBlocks(directory, plane, withAlpha, planar, tileW, tileH, true, nextDirectoryField, progress);
}

void TiffFileStruct::writeBlocks(const ContainerPtr& directory, const PixelPlane& plane, bool withAlpha, int planar,
                                 quint32 blockW, quint32 blockH, bool tiles, quint32& nextDirectoryField,
                                 ProgressData* progress)
{
    const PixelFormat format = plane.pixelFormat(withAlpha ? 0x3FFFE : 0x1FFE);
    const int spp = format.count;
    const int elemType = plane.pixelType();
    const bool lab = (plane.channelMask(0x1FFE)) == LabLayout;
    const qint64 width = plane.width, height = plane.height;
    const qint64 across = tiles ? (width + blockW - 1) / blockW : 1;
    const qint64 down = (height + blockH - 1) / blockH;
    const int passes = planar == 2 ? spp : 1;
    const qint64 blocks = across * down * passes;
    if (blocks > 0x3FFFFFFF)
        throwFileFormatError("File too large for TIFF!");
    const char* offsetsName = tiles ? "TileOffsets" : "StripOffsets";
    const char* countsName = tiles ? "TileByteCounts" : "StripByteCounts";
    addList(directory, offsetsName, int(blocks), 0);
    addList(directory, countsName, int(blocks), 0);

    Seek(Size());
    const quint32 dirStart = quint32(Pos());
    std::vector<quint32> fields;
    quint32 offsetsPos = 0, countsPos = 0;
    WriteDirectory(directory, *this, fields, nextDirectoryField, offsetsPos, countsPos);
    sortDirectory(*this, dirStart, offsetsPos, countsPos);
    Seek(Size());
    blockOffsets.clear();
    blockByteCounts.clear();

    auto codec = std::dynamic_pointer_cast<Codecs::TiffCodec>(GetCodec());
    const int e = ElementSize(elemType);
    const qint64 pixels = tiles ? qint64(blockW) * blockH : width;
    std::vector<quint8> in(size_t(pixels * spp * e));
    std::vector<quint8> out(in.size());
    constexpr int kBand = 64;
    const qint64 rowBytes = width * spp * e;
    std::vector<quint8> band(tiles ? 0 : size_t(rowBytes * kBand));
    const qint64 outCount = pixels * (planar == 2 ? 1 : spp);
    ProgressStage stage(progress, int(std::min<qint64>(tiles ? blocks : height * passes, 0x7FFFFFFF)));
    const auto write = [&](const quint8* data, qint64 count) {
        const int c = int(count);
        if (elemType == -1) {
            WriteBytes(data, c);
        } else if (elemType == -2) {
            WriteU16s(reinterpret_cast<const quint16*>(data), c);
        } else {
            WriteFloats(reinterpret_cast<const float*>(data), c);
        }
    };
    // Integer samples of all channels but Lab's go to the codec as the plane holds them.
    const bool asStored = elemType != -3 && !lab && planar != 2;
    // Converts count pixels from src and writes them.
    const auto convertAndWrite = [&](const quint8* src, qint64 count, int only) {
        if (asStored) {
            write(src, outCount);
            return;
        }
        if (elemType == -1)
            convertSamples(src, out.data(), count, spp, only, lab);
        else if (elemType == -2)
            convertSamples(reinterpret_cast<const quint16*>(src), reinterpret_cast<quint16*>(out.data()), count, spp,
                           only, lab);
        else
            convertSamples(reinterpret_cast<const float*>(src), reinterpret_cast<float*>(out.data()), count, spp,
                           only, lab);
        write(out.data(), outCount);
    };
    if (elemType != -1 && elemType != -2 && elemType != -3)
        throwFileFormatError("Unsupported bit depth!");
    for (int pass = 0; pass < passes; ++pass) {
        const int only = planar == 2 ? pass : -1;
        for (qint64 by = 0; by < down; ++by) {
            for (qint64 bx = 0; bx < across; ++bx) {
                const qint64 start = Pos();
                checkOffset(start);
                blockOffsets.push_back(quint32(start));
                const int y0 = int(by * blockH);
                if (tiles) {
                    if (codec)
                        codec->BeginTile(int(blockW), int(blockH));
                    const int x0 = int(bx * blockW);
                    plane.getData({x0, y0, x0 + int(blockW), y0 + int(blockH)}, in.data(),
                                  unsigned(blockW * unsigned(spp * e)), format);
                    convertAndWrite(in.data(), pixels, only);
                    stage.step();
                } else {
                    const int rows = int(std::min<qint64>(blockH, height - y0));
                    rowsPerStrip = rows;
                    if (codec)
                        codec->BeginStrip(rows);
                    // The plane is read in bands of up to 64 rows, the codec fed row by row.
                    for (int b = y0; b < y0 + rows; b += kBand) {
                        const int bandRows = std::min(kBand, y0 + rows - b);
                        plane.getData({0, b, int(width), b + bandRows}, band.data(), unsigned(rowBytes), format);
                        for (int r = 0; r < bandRows; ++r) {
                            convertAndWrite(band.data() + qint64(r) * rowBytes, width, only);
                            stage.step();
                        }
                    }
                }
                GetCodec()->Finish();
                if (compression == 7)
                    endJpegStream(*this);
                checkOffset(Pos());
                blockByteCounts.push_back(quint32(Pos() - start));
            }
        }
    }
    Seek(offsetsPos);
    for (quint32 v : blockOffsets)
        WriteU32(v);
    Seek(countsPos);
    for (quint32 v : blockByteCounts)
        WriteU32(v);
    Seek(Size());
}

void TiffFileStruct::WriteImage(const FileSaveOptionsTiff& o, ProgressData* progress)
{
    const PixelPlane& plane = o.plane;
    const int model = colorModelOfMask(plane.channelMask(0x1FFE));
    colorModel = model;
    const bool alpha = o.keeps(CapAlpha) && plane.hasChannel(ChannelAlpha);
    const PixelFormat format = plane.pixelFormat(alpha ? 0x3FFFE : 0x1FFE);
    const int elemType = plane.pixelType();
    const int division = o.division;
    int comp = o.compression;
    if (comp != 5 && comp != 6 && comp != 7 && comp != 8 && comp != 32946 && comp != 32773)
        comp = 1;
    if (comp == 6)
        comp = 7;
    if (comp == 32946)
        comp = 8;
    // Refused before anything is written: what the options never hold and JPEG cannot carry.
    if (division < 0 || division > 2)
        throwFileFormatError("Unsupported strip layout!");
    if (comp == 7 && (elemType != -1 || alpha))
        throwFileFormatError("JPEG compression needs 8-bit samples without alpha!");
    if (elemType != -1 && elemType != -2 && elemType != -3)
        throwFileFormatError("Unsupported bit depth!");
    if (plane.width <= 0 || plane.height <= 0 || format.count == 0)
        throwFileFormatError("Image width is zero!");

    xResolution = yResolution = double(screenResolution());
    resolutionUnit = 2;
    imageWidth = plane.width;
    imageLength = plane.height;
    compression = comp;
    planarConfiguration = comp == 7 ? 1 : (o.planar == 2 ? 2 : 1);
    bitsPerSample = 8 * ElementSize(elemType);
    samplesPerPixel = format.count;
    tiled = division == 2;
    tileWidth = tiled ? int(o.tileWidth) : 0;
    tileLength = tiled ? int(o.tileHeight) : 0;
    if (tiled && (tileWidth <= 0 || tileLength <= 0 || tileWidth % 16 || tileLength % 16))
        throwFileFormatError("Unsupported strip layout!");
    ycbcrSubH = ycbcrSubV = (comp == 7 && (model == 2 || model == 3)) ? 2 : 1;
    const quint32 stripRows = division == 1 ? std::max(1u, o.rowsPerStrip) : quint32(plane.height);
    rowsPerStrip = int(std::min<quint32>(stripRows, quint32(plane.height)));

    const bool keptMeta = o.keeps(CapMetadata);
    const MetaData* meta = o.metaData ? o.metaData.get() : nullptr;
    QByteArray description, make, modelName, artist, copyright;
    QDateTime creation;
    if (meta) {
        if (const auto& ifd0 = meta->GetSection("/TMP/IFD0"); ifd0 && ifd0->HasValue("ImageDescription"))
            description = ifd0->GetValue("ImageDescription").toString().toLocal8Bit();
        if (const auto& std = meta->GetSection("/STD")) {
            if (std->HasValue("XResolution") && std->HasValue("YResolution") && std->HasValue("ResolutionUnit")) {
                const unsigned unit = std->GetValue("ResolutionUnit").toUInt();
                const double x = std->GetValue("XResolution").toDouble();
                const double y = std->GetValue("YResolution").toDouble();
                if ((unit == 2 || unit == 3) && x > 0 && y > 0) {
                    xResolution = x;
                    yResolution = y;
                    resolutionUnit = int(unit);
                }
            }
            if (keptMeta) {
                const auto bytes = [&](const char* key) {
                    const QVariant v = std->GetValue(key);
                    return v.type() == QVariant::String ? v.toString().toUtf8() : v.toByteArray();
                };
                make = bytes("Make");
                modelName = bytes("Model");
                creation = std->GetValue("CreationDate").toDateTime();
                artist = std->GetValue("Author").toString().toLocal8Bit();
                copyright = std->GetValue("Copyright").toString().toLocal8Bit();
            }
        }
    }

    WriteU16(o.byteOrder == 0x4D4D ? 0x4D4D : 0x4949);
    WriteU16(42);
    WriteU32(8);

    photometric = model == 1 ? 1 : model == 2 ? (comp == 7 ? 6 : 2) : model == 3 ? 5 : model == 4 ? 8 : 2;
    auto codec = Codecs::makeTiffWriteCodec(this, comp, std::clamp(o.quality, 0, 100));
    SetCodec(codec);
    if (comp == 7)
        jpegTables = static_cast<Codecs::TiffJpegCodec*>(codec.get())->BuildJpegTables();

    const ContainerPtr ifd0 = ContainerNode::Create("IFD0");
    add(ifd0, "NewSubfileType", 0);
    add(ifd0, "ImageWidth", plane.width);
    add(ifd0, "ImageLength", plane.height);
    addList(ifd0, "BitsPerSample", format.count, unsigned(bitsPerSample));
    add(ifd0, "Compression", comp);
    switch (model) {
    case 1: add(ifd0, "PhotometricInterpretation", 1); break;
    case 2: add(ifd0, "PhotometricInterpretation", comp == 7 ? 6 : 2); break;
    case 3: add(ifd0, "PhotometricInterpretation", 5); break;
    case 4: add(ifd0, "PhotometricInterpretation", 8); break;
    default: break;
    }
    add(ifd0, "Orientation", 1);
    add(ifd0, "SamplesPerPixel", unsigned(format.count));
    if (division == 1)
        add(ifd0, "RowsPerStrip", unsigned(stripRows));
    add(ifd0, "XResolution", xResolution);
    add(ifd0, "YResolution", yResolution);
    add(ifd0, "PlanarConfiguration", planarConfiguration);
    add(ifd0, "ResolutionUnit", resolutionUnit);
    if (keptMeta) {
        // ASCII values end in a NUL that their count includes.
        const auto ascii = [](const QByteArray& text) { return text + QByteArray(1, '\0'); };
        add(ifd0, "Software", ascii(SoftwareName()));
        add(ifd0, "DateTime", QDateTime::currentDateTime());
        const std::pair<const char*, const QByteArray*> texts[] = {{"Make", &make},
                                                                   {"Model", &modelName},
                                                                   {"Artist", &artist},
                                                                   {"Copyright", &copyright},
                                                                   {"ImageDescription", &description}};
        for (const auto& [name, bytes] : texts)
            if (!bytes->isEmpty() && (meta || bytes == &description))
                add(ifd0, name, ascii(*bytes));
    }
    if (tiled) {
        add(ifd0, "TileWidth", unsigned(tileWidth));
        add(ifd0, "TileLength", unsigned(tileLength));
    }
    if (alpha)
        add(ifd0, "ExtraSamples", 1);
    if (elemType == -3)
        addList(ifd0, "SampleFormat", format.count, 3);
    if (comp == 7) {
        add(ifd0, "JPEGTables", jpegTables);
        auto sub = DataNode::Create("YCbCrSubSampling", ycbcrSubH);
        sub->AddValue(ycbcrSubV);
        ifd0->SetData(sub);
    }

    // The profile: the plane's own when kept, else the working profile of its colour model.
    ProfileHandle profile = o.keeps(CapProfile) ? ProfileHandle(plane.profile.get()) : ProfileHandle();
    if (!profile) {
        auto* manager = cManagerCMM_Profile::instance();
        profile = manager->getProfile(manager->workingProfileName(ColorModelOfChannels(plane.channelMask(0x3FFFE))));
    }
    if (profile) {
        QBuffer buffer;
        if (profile->save(&buffer) && !buffer.data().isEmpty())
            add(ifd0, "InterColorProfile", buffer.data());
    }
    if (meta && keptMeta) {
        const QByteArray iptc = SaveIPTC(meta);
        if (!iptc.isEmpty())
            add(ifd0, "IPTCNAA", iptc);
        if (const auto& xmp = meta->GetSection("XMP"); xmp && xmp->HasValue("XMLPacket")) {
            const QByteArray packet = xmp->GetValue("XMLPacket").toByteArray();
            if (!packet.isEmpty())
                add(ifd0, "XMLPacket", packet);
        }
        const ContainerPtr exif = ContainerNode::Create("EXIF");
        ContainerNode::FromMetaData(exif, meta->GetSection("/EXIF").get());
        add(exif, "ExifVersion", QByteArray("0230"));
        add(exif, "PixelXDimension", plane.width);
        add(exif, "PixelYDimension", plane.height);
        int colorSpace = 65535;
        if (const CMM::cProfile* own = plane.profile.get(); model == 2 && own) {
            if (own->colorSpace != CMM::iccSig("RGB ") ||
                (own->HasTag(CMM::iccSig("desc")) && own->description() == QLatin1String("sRGB")))
                colorSpace = 1;
        }
        add(exif, "ColorSpace", colorSpace);
        if (creation.isValid())
            add(exif, "DateTimeOriginal", creation);
        ifd0->SetContainer(exif);
        if (const auto& gps = meta->GetSection("GPS")) {
            const ContainerPtr g = ContainerNode::Create("GPS");
            ContainerNode::FromMetaData(g, gps.get());
            ifd0->SetContainer(g);
        }
    }

    quint32 next = 0;
    if (tiled)
        WriteTiles(ifd0, plane, alpha, planarConfiguration, quint32(tileWidth), quint32(tileLength), next, progress);
    else
        WriteStrips(ifd0, plane, alpha, planarConfiguration, stripRows, next, progress);

    // IFD1: the thumbnail, 8-bit RGB (with alpha when the image's alpha is written), one strip.
    const qint64 ifd1At = Size();
    checkOffset(ifd1At + 4096);
    Seek(next);
    WriteU32(quint32(ifd1At));
    Seek(ifd1At);
    QImage image;
    planeThumbnail(image, plane, 256);
    if (image.isNull())
        return;
    image = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    PixelPlane thumb(RGBLayout | (alpha ? AlphaBit : 0u), -1, image.size(), CMM::ProfilePtr());
    const int tn = alpha ? 4 : 3;
    std::vector<quint8> row(size_t(image.width() * tn));
    const PixelFormat thumbFormat(RGBLayout | (alpha ? AlphaBit : 0u), -1);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            quint8* px = row.data() + x * tn;
            px[0] = quint8(qRed(line[x]));
            px[1] = quint8(qGreen(line[x]));
            px[2] = quint8(qBlue(line[x]));
            if (alpha)
                px[3] = quint8(qAlpha(line[x]));
        }
        thumb.setData({0, y, image.width(), y + 1}, row.data(), unsigned(row.size()), thumbFormat);
    }
    const ContainerPtr ifd1 = ContainerNode::Create("IFD1");
    add(ifd1, "NewSubfileType", 1);
    add(ifd1, "ImageWidth", image.width());
    add(ifd1, "ImageLength", image.height());
    addList(ifd1, "BitsPerSample", tn, 8u);
    add(ifd1, "Compression", 8);
    add(ifd1, "PhotometricInterpretation", 2);
    add(ifd1, "Orientation", 1);
    add(ifd1, "SamplesPerPixel", unsigned(tn));
    add(ifd1, "XResolution", 72.0);
    add(ifd1, "YResolution", 72.0);
    add(ifd1, "PlanarConfiguration", 1);
    add(ifd1, "ResolutionUnit", 2);
    if (alpha)
        add(ifd1, "ExtraSamples", 1);
    imageWidth = image.width();
    imageLength = image.height();
    samplesPerPixel = tn;
    bitsPerSample = 8;
    planarConfiguration = 1;
    tiled = false;
    tileWidth = tileLength = 0;
    rowsPerStrip = image.height();
    compression = 8;
    SetCodec(Codecs::makeTiffWriteCodec(this, 8, 0));
    quint32 thumbNext = 0;
    WriteStrips(ifd1, thumb, alpha, 1, quint32(image.height()), thumbNext, nullptr);
}

} // namespace Qorva::Document::FileFormat
