// The TIFF stream: the directory tree, the choice of the image directory, its decode parameters,
// the codec set-up, the block reader and the sample getters.
#include "formats/tiff/TiffFileStruct.h"
#include "formats/jpeg/JpegFileStruct.h"
#include "formats/tiff/TiffCodec.h"

#include <QBuffer>
#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <cstring>

namespace Qorva::Document::FileFormat {

namespace {

using ContainerPtr = TagsFileStruct::ContainerPtr;

// A tag is present when its node holds a value or an attribute.
bool present(const ContainerPtr& dir, const char* name)
{
    const auto node = dir->GetData(QByteArray(name));
    return !node->values.empty() || !node->attributes.isEmpty();
}

// Every value of a tag as unsigned numbers; byte-typed values count one per byte.
std::vector<quint64> values(const ContainerPtr& dir, const char* name)
{
    std::vector<quint64> out;
    const auto node = dir->GetData(QByteArray(name));
    for (const QVariant& v : node->values) {
        if (v.type() == QVariant::ByteArray) {
            const QByteArray b = v.toByteArray();
            for (char c : b)
                out.push_back(quint8(c));
        } else if (v.type() == QVariant::List) {
            for (const QVariant& e : v.toList())
                out.push_back(e.toULongLong());
        } else {
            out.push_back(v.toULongLong());
        }
    }
    return out;
}

quint64 value(const ContainerPtr& dir, const char* name)
{
    const auto node = dir->GetData(QByteArray(name));
    if (node->values.empty())
        return 0;
    const QVariant& v = node->values.front();
    if (v.type() == QVariant::ByteArray) {
        const QByteArray b = v.toByteArray();
        return b.isEmpty() ? 0 : quint8(b[0]);
    }
    return v.toULongLong();
}

std::vector<quint32> values32(const ContainerPtr& dir, const char* name)
{
    std::vector<quint32> out;
    for (quint64 v : values(dir, name))
        out.push_back(quint32(v));
    return out;
}

QString text(const ContainerPtr& dir, const char* name)
{
    const auto node = dir->GetData(QByteArray(name));
    if (node->values.empty())
        return {};
    const QVariant& v = node->values.front();
    QString s = v.type() == QVariant::ByteArray ? QString::fromLatin1(v.toByteArray()) : v.toString();
    const int nul = s.indexOf(QChar(0));
    if (nul >= 0)
        s.truncate(nul);
    return s.trimmed();
}

bool isImageKind(const ContainerPtr& dir)
{
    return present(dir, "NewSubfileType") && (value(dir, "NewSubfileType") & 5) == 0;
}

} // namespace

TiffFileStruct::TiffFileStruct(QIODevice* device) : TagsFileStruct(device, LittleEndian)
{
    if (!device)
        throwFileFormatError("Can not create TiffFileStruct!");
}

bool TiffFileStruct::LoadTags(const ContainerPtr& root)
{
    if (!TagsFileStruct::LoadTags(root))
        return false;
    const ContainerPtr tmp = root->GetContainerByPath("/TMP");
    ContainerPtr chosen;
    for (const ContainerPtr& dir : tmp->containers) {
        if (!dir->name.startsWith("IFD") || !present(dir, "NewSubfileType"))
            continue;
        if (isImageKind(dir)) {
            chosen = dir;
            break;
        }
        for (const ContainerPtr& sub : dir->containers) {
            if (sub->name.startsWith("SubIFD") && isImageKind(sub)) {
                chosen = sub;
                break;
            }
        }
        if (chosen)
            break;
    }
    if (!chosen)
        chosen = root->GetContainerByPath("/TMP/IFD0");
    if (!ReadDirectoryInfo(chosen, 1))
        return false;
    nextBlock = 0;
    return true;
}

bool TiffFileStruct::ReadDirectoryInfo(const ContainerPtr& dir, int defaultOrientation)
{
    if (!dir || dir->IsEmpty())
        return false;
    imageWidth = imageLength = 0;
    compression = samplesPerPixel = sampleFormat = predictor = bitsPerSample = tileDepth = 1;
    planarConfiguration = inkSet = fillOrder = 1;
    photometric = 2;
    tileWidth = tileLength = 0;
    t4Options = 0;
    ycbcrSubH = ycbcrSubV = 1;
    resolutionUnit = 2;
    xResolution = yResolution = 72.0;
    orientation = quint32(defaultOrientation);
    tiled = false;
    extraSamples.clear();
    colorMap.clear();
    blockOffsets.clear();
    blockByteCounts.clear();
    jpegTables.clear();
    jpegQTables.clear();
    jpegDCTables.clear();
    jpegACTables.clear();

    if (present(dir, "Orientation")) {
        const quint64 o = value(dir, "Orientation");
        if (o >= 1 && o <= 8)
            orientation = quint32(o);
    }
    // Sizes above what a plane can hold are refused with the texts of a zero size' neighbours.
    const quint64 w = present(dir, "ImageWidth") ? value(dir, "ImageWidth") : 0;
    if (w == 0)
        throwFileFormatError("Image width is zero!");
    const quint64 h = present(dir, "ImageLength") ? value(dir, "ImageLength") : 0;
    if (h == 0)
        throwFileFormatError("Image height is zero!");
    if (w > 0x7FFFFFFF || h > 0x7FFFFFFF)
        throwFileFormatError("Damaged file!");
    imageWidth = int(w);
    imageLength = int(h);
    rowsPerStrip = imageLength;
    if (present(dir, "Compression")) {
        const quint64 c = value(dir, "Compression");
        Codecs::checkTiffCompression(int(std::min<quint64>(c, 0x7FFFFFFF)));
        compression = int(c);
    }
    if (present(dir, "Predictor")) {
        const quint64 p = value(dir, "Predictor");
        if (p >= 1 && p <= 3)
            predictor = int(p);
    }
    if (present(dir, "BitsPerSample")) {
        const quint64 b = value(dir, "BitsPerSample");
        if (b < 1 || b > 64)
            throwFileFormatError("Invalid bit depth!");
        bitsPerSample = int(b);
    }
    if (present(dir, "SamplesPerPixel"))
        samplesPerPixel = int(std::min<quint64>(value(dir, "SamplesPerPixel"), 0xFFFF));
    if (present(dir, "PlanarConfiguration")) {
        const quint64 p = value(dir, "PlanarConfiguration");
        if (p == 1 || p == 2)
            planarConfiguration = int(p);
    }
    if (present(dir, "InkSet")) {
        const quint64 v = value(dir, "InkSet");
        if (v == 1 || v == 2)
            inkSet = int(v);
    }
    for (quint64 e : values(dir, "ExtraSamples"))
        if (e <= 2)
            extraSamples.push_back(quint32(e));
    if (present(dir, "SampleFormat")) {
        const quint64 f = value(dir, "SampleFormat");
        if (f >= 1 && f <= 6)
            sampleFormat = int(f);
    }
    if (present(dir, "StripOffsets"))
        blockOffsets = values32(dir, "StripOffsets");
    else if (present(dir, "TileOffsets"))
        blockOffsets = values32(dir, "TileOffsets");
    else
        return false;
    if (present(dir, "StripByteCounts"))
        blockByteCounts = values32(dir, "StripByteCounts");
    else if (present(dir, "TileByteCounts"))
        blockByteCounts = values32(dir, "TileByteCounts");
    if (present(dir, "TileWidth") && present(dir, "TileLength")) {
        tiled = true;
        tileWidth = int(std::min<quint64>(value(dir, "TileWidth"), 0x7FFFFFFF));
        tileLength = int(std::min<quint64>(value(dir, "TileLength"), 0x7FFFFFFF));
        if (present(dir, "TileDepth"))
            tileDepth = int(std::min<quint64>(value(dir, "TileDepth"), 0x7FFFFFFF));
    }
    if (present(dir, "RowsPerStrip"))
        rowsPerStrip = int(std::min<quint64>(value(dir, "RowsPerStrip"), 0x7FFFFFFF));
    {
        const std::vector<quint64> map = values(dir, "ColorMap");
        const size_t m = map.size() / 3;
        colorMap.resize(m);
        for (size_t i = 0; i < m; ++i)
            colorMap[i] = {quint16(map[i]), quint16(map[m + i]), quint16(map[2 * m + i])};
    }
    if (present(dir, "YCbCrSubSampling")) {
        const std::vector<quint64> s = values(dir, "YCbCrSubSampling");
        const auto ok = [](quint64 v) { return v == 1 || v == 2 || v == 4; };
        if (s.size() != 2 || !ok(s[0]) || !ok(s[1]) || s[0] < s[1])
            return false;
        ycbcrSubH = int(s[0]);
        ycbcrSubV = int(s[1]);
    }
    if (present(dir, "JPEGTables")) {
        const auto node = dir->GetData("JPEGTables");
        const QVariant& v = node->values.empty() ? QVariant() : node->values.front();
        if (v.type() == QVariant::ByteArray) {
            jpegTables = v.toByteArray();
        } else {
            for (quint64 b : values(dir, "JPEGTables"))
                jpegTables.append(char(b));
        }
    }
    jpegQTables = values32(dir, "JPEGQTables");
    jpegDCTables = values32(dir, "JPEGDCTables");
    jpegACTables = values32(dir, "JPEGACTables");
    if (present(dir, "PhotometricInterpretation")) {
        const quint64 p = value(dir, "PhotometricInterpretation");
        const bool accepted = p <= 5 || p == 8 || p == 9 || p == 10 || p == 32803 || p == 32844 || p == 32845;
        if (p == 6) {
            if (bitsPerSample != 8 && bitsPerSample != 12)
                return false;
        } else if (!accepted) {
            return false;
        }
        photometric = int(p);
    } else {
        switch (samplesPerPixel) {
        case 1: photometric = colorMap.empty() ? 0 : 3; break;
        case 2:
            if (extraSamples.empty())
                return false;
            photometric = colorMap.empty() ? 0 : 3;
            break;
        case 3: photometric = 2; break;
        case 4: photometric = extraSamples.empty() ? 5 : 2; break;
        default: return false;
        }
    }
    if (present(dir, "FillOrder") && value(dir, "FillOrder") == 2)
        fillOrder = 2;
    if (present(dir, "T4Options"))
        t4Options = quint32(value(dir, "T4Options"));
    if (present(dir, "ResolutionUnit")) {
        const quint64 u = value(dir, "ResolutionUnit");
        if (u >= 1 && u <= 3)
            resolutionUnit = int(u);
    }
    const auto resolution = [&](const char* name, double& out) {
        const auto node = dir->GetData(QByteArray(name));
        if (!node->values.empty())
            out = node->values.front().toDouble();
    };
    resolution("XResolution", xResolution);
    resolution("YResolution", yResolution);
    return true;
}

int TiffFileStruct::ColorModel() const
{
    switch (photometric) {
    case 0:
    case 1:
    case 4: return 1;
    case 2:
    case 3: return 2;
    case 5: return 3;
    case 6: return (compression == 1 || compression == 5 || compression == 6 || compression == 7) ? 2 : 0;
    case 8: return 4;
    case 32844: return samplesPerPixel == 1 ? 1 : 2;
    case 32845: return 2;
    default: return 0;
    }
}

void TiffFileStruct::SetupCodec() { SetCodec(Codecs::makeTiffReadCodec(this)); }

bool TiffFileStruct::readElements(void* buffer, int count, int elementBytes, bool isFloat)
{
    int got = 0;
    switch (elementBytes) {
    case 1: got = ReadBytes(buffer, count); break;
    case 2: got = ReadU16s(static_cast<quint16*>(buffer), count); break;
    case 3: got = ReadU24s(buffer, count); break;
    case 4: got = isFloat ? ReadFloats(static_cast<float*>(buffer), count)
                          : ReadU32s(static_cast<quint32*>(buffer), count);
        break;
    default: got = isFloat ? ReadDoubles(buffer, count) : ReadU64s(static_cast<quint64*>(buffer), count); break;
    }
    return got == count;
}

bool TiffFileStruct::ReadBlock(void* buffer, int count, int elementBytes, bool isFloat)
{
    if (rowsInStrip >= quint32(rowsPerStrip)) {
        rowsInStrip = 0;
        // The offsets table is checked against the geometry before decoding; this keeps a reader
        // that asks for more strips than there are inside the table all the same.
        if (nextBlock >= blockOffsets.size())
            return false;
        if (!Seek(blockOffsets[nextBlock++]))
            return false;
        GetCodec()->Begin();
    }
    ++rowsInStrip;
    return readElements(buffer, count, elementBytes, isFloat);
}

bool TiffFileStruct::ReadTile(void* buffer, int count, int elementBytes, bool isFloat)
{
    if (nextBlock >= blockOffsets.size() || !Seek(blockOffsets[nextBlock++]))
        return false;
    GetCodec()->Begin();
    return readElements(buffer, count, elementBytes, isFloat);
}

unsigned TiffFileStruct::GetPackedSample(const quint8* row, quint64 i, int width)
{
    const quint64 bit = i * quint64(width);
    const quint8* p = row + (bit >> 3);
    const unsigned s = unsigned(bit & 7);
    const quint32 word = quint32(p[0]) << 16 | quint32(p[1]) << 8 | quint32(p[2]);
    return (word >> (24 - s - unsigned(width))) & ((1u << width) - 1);
}

int TiffFileStruct::ElementSize(int code) { return code > 0 ? code : 1 << (-code - 1); }

float TiffFileStruct::ClampFloatSample(float value)
{
    if (value < 0.0f)
        return 0.0f;
    if (value > 1.0f)
        return 1.0f;
    return value;
}

double TiffFileStruct::HalfValue(quint16 half)
{
    const unsigned exp = (half >> 10) & 0x1F, mant = half & 0x3FF;
    const double sign = (half & 0x8000) ? -1.0 : 1.0;
    if (exp == 0x1F)
        return mant ? std::nan("") : sign * INFINITY;
    return sign * std::ldexp(double(exp ? (mant | 0x400) : mant), int(exp ? exp : 1) - 25);
}

float TiffFileStruct::Float24Value(const quint8* e)
{
    if ((e[2] & 0x7F) == 0)
        return 0.0f;
    const quint32 bits = (quint32(e[2] & 0x80) << 24) | ((quint32(e[2] & 0x7F) + 64) << 23) |
                         ((quint32(e[0]) | quint32(e[1]) << 8) << 7);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Half floats are converted exactly (zeros and subnormals included); a NaN gives 0.
float TiffFileStruct::ClampFloatSample(quint16 half)
{
    const double v = HalfValue(half);
    return std::isnan(v) ? 0.0f : ClampFloatSample(float(v));
}

float TiffFileStruct::ClampFloatSample(const quint8* f24)
{
    const float f = Float24Value(f24);
    return std::isnan(f) ? 0.0f : ClampFloatSample(f);
}

bool TiffFileStruct::LoadProfile(const ContainerPtr& root, ProfileHandle& profile)
{
    const ContainerPtr ifd0 = root->GetContainerByPath("/TMP/IFD0");
    const auto node = ifd0->GetData("InterColorProfile");
    if (node->values.empty())
        return false;
    QByteArray bytes;
    const QVariant& v = node->values.front();
    if (v.type() == QVariant::ByteArray) {
        bytes = v.toByteArray();
    } else {
        for (quint64 b : values(ifd0, "InterColorProfile"))
            bytes.append(char(b));
    }
    ProfileHandle loaded(new CMM::cProfile());
    if (!loaded->loadFromMemory(bytes.constData(), bytes.size())) {
        profile = ProfileHandle();
        return false;
    }
    profile = loaded;
    return true;
}

void TiffFileStruct::FillStdMetadata(const ContainerPtr& root)
{
    const ContainerPtr ifd0 = root->GetContainerByPath("/TMP/IFD0");
    ContainerPtr std = root->GetContainer("STD");
    if (std->name != "STD") {
        std = ContainerNode::Create("STD");
        root->SetContainer(std);
    }
    std->SetData(DataNode::Create("XResolution", xResolution));
    std->SetData(DataNode::Create("YResolution", yResolution));
    std->SetData(DataNode::Create("ResolutionUnit", resolutionUnit));
    std->SetData(DataNode::Create("Width", quint32(imageWidth)));
    std->SetData(DataNode::Create("Height", quint32(imageLength)));
    const std::pair<const char*, const char*> texts[] = {
        {"Make", "Make"}, {"Model", "Model"}, {"Artist", "Author"}, {"Copyright", "Copyright"}};
    for (const auto& [tag, key] : texts) {
        const QString t = text(ifd0, tag);
        if (!t.isEmpty())
            std->SetData(DataNode::Create(key, t));
    }
    ContainerPtr tmp = root->GetContainer("TMP");
    if (tmp->name != "TMP") {
        tmp = ContainerNode::Create("TMP");
        root->SetContainer(tmp);
    }
    ContainerPtr hints = tmp->GetContainer("FileHints");
    if (hints->name != "FileHints") {
        hints = ContainerNode::Create("FileHints");
        tmp->SetContainer(hints);
    }
    hints->SetData(DataNode::Create("FileFormat", QStringLiteral("TIFF")));
}

QSize TiffFileStruct::DirectorySize(const ContainerPtr& dir)
{
    return QSize(int(std::min<quint64>(value(dir, "ImageWidth"), 0x7FFFFFFF)),
                 int(std::min<quint64>(value(dir, "ImageLength"), 0x7FFFFFFF)));
}

bool TiffFileStruct::ReadThumbnailImage(const ContainerPtr& root, PixelPlane& plane, unsigned kindMask, int size,
                                        ProgressData* progress)
{
    const std::list<QByteArray> paths = ListImages(root, kindMask);
    const std::vector<QByteArray> list(paths.begin(), paths.end());
    int o = 1;
    const ContainerPtr ifd0 = root->GetContainerByPath("/TMP/IFD0");
    if (present(ifd0, "Orientation"))
        o = int(value(ifd0, "Orientation"));
    const ContainerPtr camera = root->GetContainerByPath("/TMP/MakerNote/CameraInfo");
    if (present(camera, "CameraOrientation")) {
        switch (value(camera, "CameraOrientation")) {
        case 0: o = 1; break;
        case 1: o = 6; break;
        case 2: o = 8; break;
        default: break;
        }
    }
    for (size_t k = list.size(); k-- > 0;) {
        const ContainerPtr d = root->GetContainerByPath(list[k]);
        const bool sized = present(d, "ImageWidth") && present(d, "ImageLength");
        const bool jpeg = present(d, "JPEGInterchangeFormat") && present(d, "JPEGInterchangeFormatLength");
        if (!sized && !jpeg)
            continue;
        // The embedded JPEG: from the bytes the tree holds, else from this stream at its offset.
        const auto array = d->GetData("JPEGInterchangeFormatArray");
        QByteArray bytes = array->values.empty() ? QByteArray() : array->values.front().toByteArray();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        std::unique_ptr<JpegFileStruct> thumb;
        if (!sized) {
            thumb = bytes.isEmpty() ? std::make_unique<JpegFileStruct>(this, quint32(value(d, "JPEGInterchangeFormat")))
                                    : std::make_unique<JpegFileStruct>(&buffer);
            thumb->ReadHeader(true, false);
        }
        const quint64 w = sized ? value(d, "ImageWidth") : thumb->GetWidth();
        const quint64 h = sized ? value(d, "ImageLength") : thumb->GetHeight();
        if (std::max(w, h) < quint64(std::max(size, 0)) && k != 0)
            continue;
        if (thumb) {
            const int orient = present(d, "Orientation") ? int(value(d, "Orientation")) : o;
            thumb->ReadPlane(plane, 1, false, quint16(orient), progress);
            return true;
        }
        if (!ReadDirectoryInfo(d, o))
            continue;
        ReadImage(plane, 1, progress);
        ProfileHandle profile;
        if (LoadProfile(root, profile))
            plane.setProfile(CMM::ProfilePtr(profile.get()));
        return true;
    }
    return false;
}

} // namespace Qorva::Document::FileFormat
