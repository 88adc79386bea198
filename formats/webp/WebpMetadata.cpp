#include "formats/webp/WebpMetadata.h"

#include "app/RationalApproximation.h"

#include <QXmlStreamReader>

#include <webp/mux.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace Qorva::Document::FileFormat {

namespace {

using ContainerPtr = std::shared_ptr<ContainerNode>;

enum Directory : char
{
    Image,
    Exif
};

struct ExifRow
{
    quint16 tag;
    quint16 type;
    const char* name;
    Directory directory;
    const char* importKey; // the "STD" key filled on import, or null
    const char* exportKey; // the further "/STD" key tried on export, or null
};

// Ordered by tag.
constexpr ExifRow kExifRows[] = {
    {1, 2, "InteroperabilityIndex", Exif, nullptr, nullptr},
    {2, 7, "InteroperabilityVersion", Exif, nullptr, nullptr},
    {256, 4, "ImageWidth", Image, nullptr, "Width"},
    {257, 4, "ImageLength", Image, nullptr, "Height"},
    {258, 3, "BitsPerSample", Image, nullptr, nullptr},
    {259, 3, "Compression", Image, nullptr, nullptr},
    {262, 3, "PhotometricInterpretation", Image, nullptr, nullptr},
    {270, 2, "ImageDescription", Image, "ImageDescription", nullptr},
    {271, 2, "Make", Image, "Make", nullptr},
    {272, 2, "Model", Image, "Model", nullptr},
    {273, 4, "StripOffsets", Image, nullptr, nullptr},
    {274, 3, "Orientation", Image, nullptr, nullptr},
    {277, 3, "SamplesPerPixel", Image, nullptr, nullptr},
    {278, 4, "RowsPerStrip", Image, nullptr, nullptr},
    {279, 4, "StripByteCounts", Image, nullptr, nullptr},
    {282, 5, "XResolution", Image, "XResolution", nullptr},
    {283, 5, "YResolution", Image, "YResolution", nullptr},
    {284, 3, "PlanarConfiguration", Image, nullptr, nullptr},
    {285, 2, "PageName", Exif, nullptr, nullptr},
    {286, 5, "XPosition", Exif, nullptr, nullptr},
    {287, 5, "YPosition", Exif, nullptr, nullptr},
    {290, 3, "GrayResponseUnit", Exif, nullptr, nullptr},
    {291, 3, "GrayResponseCurve", Exif, nullptr, nullptr},
    {296, 3, "ResolutionUnit", Image, "ResolutionUnit", nullptr},
    {301, 3, "TransferFunction", Image, nullptr, nullptr},
    {305, 2, "Software", Image, "Software", nullptr},
    {306, 2, "DateTime", Image, "DateTime", nullptr},
    {315, 2, "Artist", Image, "Author", "Author"},
    {318, 5, "WhitePoint", Image, nullptr, nullptr},
    {319, 5, "PrimaryChromaticities", Image, nullptr, nullptr},
    {513, 4, "JPEGInterchangeFormat", Image, nullptr, nullptr},
    {514, 4, "JPEGInterchangeFormatLength", Image, nullptr, nullptr},
    {529, 5, "YCbCrCoefficients", Image, nullptr, nullptr},
    {530, 3, "YCbCrSubSampling", Image, nullptr, nullptr},
    {531, 3, "YCbCrPositioning", Image, nullptr, nullptr},
    {532, 5, "ReferenceBlackWhite", Image, nullptr, nullptr},
    {18249, 8, "ImageRating", Exif, nullptr, nullptr},
    {33432, 2, "Copyright", Image, "Copyright", nullptr},
    {33434, 5, "ExposureTime", Exif, nullptr, nullptr},
    {33437, 5, "FNumber", Exif, nullptr, nullptr},
    {34850, 3, "ExposureProgram", Exif, nullptr, nullptr},
    {34852, 2, "SpectralSensitivity", Exif, nullptr, nullptr},
    {34855, 3, "PhotographicSensitivity", Exif, nullptr, "ISOSpeedRatings"},
    {34856, 7, "OECF", Exif, nullptr, nullptr},
    {34864, 3, "SensitivityType", Exif, nullptr, nullptr},
    {34865, 4, "StandardOutputSensitivity", Exif, nullptr, nullptr},
    {34866, 4, "RecommendedExposureIndex", Exif, nullptr, nullptr},
    {34867, 4, "ISOSpeed", Exif, nullptr, nullptr},
    {34868, 4, "ISOSpeedLatitudeyyy", Exif, nullptr, nullptr},
    {34869, 4, "ISOSpeedLatitudezzz", Exif, nullptr, nullptr},
    {36864, 7, "ExifVersion", Exif, nullptr, nullptr},
    {36867, 2, "DateTimeOriginal", Exif, "CreationDate", "CreationDate"},
    {36868, 2, "DateTimeDigitized", Exif, nullptr, nullptr},
    {36880, 2, "OffsetTime", Exif, nullptr, nullptr},
    {36881, 2, "OffsetTimeOriginal", Exif, nullptr, nullptr},
    {36882, 2, "OffsetTimeDigitized", Exif, nullptr, nullptr},
    {37121, 7, "ComponentsConfiguration", Exif, nullptr, nullptr},
    {37122, 5, "CompressedBitsPerPixel", Exif, nullptr, nullptr},
    {37377, 10, "ShutterSpeedValue", Exif, nullptr, nullptr},
    {37378, 5, "ApertureValue", Exif, nullptr, nullptr},
    {37379, 10, "BrightnessValue", Exif, nullptr, nullptr},
    {37380, 10, "ExposureBiasValue", Exif, nullptr, nullptr},
    {37381, 5, "MaxApertureValue", Exif, nullptr, nullptr},
    {37382, 5, "SubjectDistance", Exif, nullptr, nullptr},
    {37383, 3, "MeteringMode", Exif, nullptr, nullptr},
    {37384, 3, "LightSource", Exif, nullptr, nullptr},
    {37385, 3, "Flash", Exif, nullptr, nullptr},
    {37386, 5, "FocalLength", Exif, nullptr, nullptr},
    {37396, 3, "SubjectArea", Exif, nullptr, nullptr},
    {37500, 7, "MakerNote", Exif, nullptr, nullptr},
    {37510, 7, "UserComment", Exif, "Comment", "Comment"},
    {37520, 2, "SubSecTime", Exif, nullptr, nullptr},
    {37521, 2, "SubSecTimeOriginal", Exif, nullptr, nullptr},
    {37522, 2, "SubSecTimeDigitized", Exif, nullptr, nullptr},
    {37888, 10, "Temperature", Exif, nullptr, nullptr},
    {37889, 5, "Humidity", Exif, nullptr, nullptr},
    {37890, 5, "Pressure", Exif, nullptr, nullptr},
    {37891, 10, "WaterDepth", Exif, nullptr, nullptr},
    {37892, 5, "Acceleration", Exif, nullptr, nullptr},
    {37893, 10, "CameraElevationAngle", Exif, nullptr, nullptr},
    {40960, 7, "FlashpixVersion", Exif, nullptr, nullptr},
    {40961, 3, "ColorSpace", Exif, nullptr, nullptr},
    {40962, 4, "PixelXDimension", Exif, nullptr, nullptr},
    {40963, 4, "PixelYDimension", Exif, nullptr, nullptr},
    {40964, 2, "RelatedSoundFile", Exif, nullptr, nullptr},
    {41483, 5, "FlashEnergy", Exif, nullptr, nullptr},
    {41484, 7, "SpatialFrequencyResponse", Exif, nullptr, nullptr},
    {41486, 5, "FocalPlaneXResolution", Exif, nullptr, nullptr},
    {41487, 5, "FocalPlaneYResolution", Exif, nullptr, nullptr},
    {41488, 3, "FocalPlaneResolutionUnit", Exif, nullptr, nullptr},
    {41492, 3, "SubjectLocation", Exif, nullptr, nullptr},
    {41493, 5, "ExposureIndex", Exif, nullptr, nullptr},
    {41495, 3, "SensingMethod", Exif, nullptr, nullptr},
    {41728, 7, "FileSource", Exif, nullptr, nullptr},
    {41729, 7, "SceneType", Exif, nullptr, nullptr},
    {41730, 7, "CFAPattern", Exif, nullptr, nullptr},
    {41985, 3, "CustomRendered", Exif, nullptr, nullptr},
    {41986, 3, "ExposureMode", Exif, nullptr, nullptr},
    {41987, 3, "WhiteBalance", Exif, nullptr, nullptr},
    {41988, 5, "DigitalZoomRatio", Exif, nullptr, nullptr},
    {41989, 3, "FocalLengthIn35mmFilm", Exif, nullptr, nullptr},
    {41990, 3, "SceneCaptureType", Exif, nullptr, nullptr},
    {41991, 5, "GainControl", Exif, nullptr, nullptr},
    {41992, 3, "Contrast", Exif, nullptr, nullptr},
    {41993, 3, "Saturation", Exif, nullptr, nullptr},
    {41994, 3, "Sharpness", Exif, nullptr, nullptr},
    {41995, 7, "DeviceSettingDescription", Exif, nullptr, nullptr},
    {41996, 3, "SubjectDistanceRange", Exif, nullptr, nullptr},
    {42016, 2, "ImageUniqueID", Exif, nullptr, nullptr},
    {42032, 2, "CameraOwnerName", Exif, nullptr, nullptr},
    {42033, 2, "BodySerialNumber", Exif, nullptr, nullptr},
    {42034, 5, "LensSpecification", Exif, nullptr, nullptr},
    {42035, 2, "LensMake", Exif, nullptr, nullptr},
    {42036, 2, "LensModel", Exif, nullptr, nullptr},
    {42037, 2, "LensSerialNumber", Exif, nullptr, nullptr},
    {42240, 5, "Gamma", Exif, nullptr, nullptr},
};

constexpr const char* kGpsNames[] = {
    "GPSVersionID",        "GPSLatitudeRef",     "GPSLatitude",          "GPSLongitudeRef",   "GPSLongitude",
    "GPSAltitudeRef",      "GPSAltitude",        "GPSTimeStamp",         "GPSSatellites",     "GPSStatus",
    "GPSMeasureMode",      "GPSDOP",             "GPSSpeedRef",          "GPSSpeed",          "GPSTrackRef",
    "GPSTrack",            "GPSImgDirectionRef", "GPSImgDirection",      "GPSMapDatum",       "GPSDestLatitudeRef",
    "GPSDestLatitude",     "GPSDestLongitudeRef", "GPSDestLongitude",    "GPSDestBearingRef", "GPSDestBearing",
    "GPSDestDistanceRef",  "GPSDestDistance",    "GPSProcessingMethod",  "GPSAreaInformation", "GPSDateStamp",
    "GPSDifferential",
};

const ExifRow* findRow(quint16 tag)
{
    const auto it = std::lower_bound(std::begin(kExifRows), std::end(kExifRows), tag,
                                     [](const ExifRow& r, quint16 t) { return r.tag < t; });
    return it != std::end(kExifRows) && it->tag == tag ? it : nullptr;
}

int typeSize(int type)
{
    switch (type) {
    case 1: case 2: case 6: case 7: return 1;
    case 3: case 8: return 2;
    case 4: case 9: case 11: return 4;
    case 5: case 10: case 12: return 8;
    default: return 0;
    }
}

QByteArray tagName(quint16 tag) { return "tag:" + QByteArray::number(tag, 16).rightJustified(4, '0'); }

bool nonEmptyLeaf(const ContainerPtr& c, const QByteArray& name)
{
    const auto leaf = c->GetData(name);
    return leaf->name == name && !(leaf->values.empty() && leaf->attributes.isEmpty());
}

// Reads the numbers of one block in its byte order; every read is checked against the block.
class BlockReader
{
public:
    BlockReader(const unsigned char* bytes, qint64 length) : bytes(bytes), length(length) {}

    bool fits(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at <= length && n <= length - at; }
    quint16 u16(qint64 at) const
    {
        return little ? quint16(bytes[at] | bytes[at + 1] << 8) : quint16(bytes[at] << 8 | bytes[at + 1]);
    }
    quint32 u32(qint64 at) const
    {
        return little ? quint32(bytes[at]) | quint32(bytes[at + 1]) << 8 | quint32(bytes[at + 2]) << 16
                            | quint32(bytes[at + 3]) << 24
                      : quint32(bytes[at]) << 24 | quint32(bytes[at + 1]) << 16 | quint32(bytes[at + 2]) << 8
                            | quint32(bytes[at + 3]);
    }
    quint64 u64(qint64 at) const
    {
        const quint64 a = u32(at), b = u32(at + 4);
        return little ? (b << 32 | a) : (a << 32 | b);
    }

    // The value of the 12-byte entry at `at`; invalid for an unknown type or a value outside the block.
    QVariant value(qint64 at, qint64 base) const
    {
        const int type = u16(at + 2);
        const quint64 count = u32(at + 4);
        const int size = typeSize(type);
        if (size == 0)
            return {};
        const qint64 total = qint64(count) * size;
        const qint64 where = total <= 4 ? at + 8 : base + qint64(u32(at + 8));
        if (!fits(where, total))
            return {};
        const unsigned char* p = bytes + where;
        if (type == 2) {
            const char* text = reinterpret_cast<const char*>(p);
            const void* zero = std::memchr(text, 0, size_t(total));
            return QString::fromLatin1(text, zero ? int(static_cast<const char*>(zero) - text) : int(total));
        }
        if (type == 7)
            return QByteArray(reinterpret_cast<const char*>(p), int(total));
        QVariantList list;
        for (quint64 i = 0; i < count; ++i) {
            const qint64 q = where + qint64(i) * size;
            switch (type) {
            case 1: list << int(bytes[q]); break;
            case 6: list << int(qint8(bytes[q])); break;
            case 3: list << int(u16(q)); break;
            case 8: list << int(qint16(u16(q))); break;
            case 4: list << uint(u32(q)); break;
            case 9: list << int(qint32(u32(q))); break;
            case 5: list << double(u32(q)) / double(u32(q + 4)); break;
            case 10: list << double(qint32(u32(q))) / double(qint32(u32(q + 4))); break;
            case 11: {
                const quint32 raw = u32(q);
                float f;
                std::memcpy(&f, &raw, 4);
                list << f;
                break;
            }
            case 12: {
                const quint64 raw = u64(q);
                double d;
                std::memcpy(&d, &raw, 8);
                list << d;
                break;
            }
            default: break;
            }
        }
        if (count == 1)
            return list.front();
        return list;
    }

    const unsigned char* bytes;
    qint64 length;
    bool little = true;
};

void storeKnown(const ContainerPtr& std, const ContainerPtr& exif, const ExifRow& row, const QVariant& value)
{
    exif->SetData(DataNode::Create(row.name, value));
    if (row.importKey && !nonEmptyLeaf(std, row.importKey))
        std->SetData(DataNode::Create(row.importKey, value));
}

void storeFlash(const ContainerPtr& exif, const QVariant& value)
{
    const int v = value.toInt();
    const auto flash = ContainerNode::Create("Flash");
    const auto yes = [](bool b) { return QStringLiteral("%1").arg(b ? "True" : "False"); };
    static const char* const kModes[] = {"Unknown", "On", "Off", "Auto"};
    flash->SetData(DataNode::Create("Fired: ", yes(v & 0x01)));
    flash->SetData(DataNode::Create("Return: ", QString::number(v & 0x06)));
    flash->SetData(DataNode::Create("Mode: ", QString::fromLatin1(kModes[(v & 0x18) >> 3])));
    flash->SetData(DataNode::Create("Function: ", yes(v & 0x20)));
    flash->SetData(DataNode::Create("RedEyeMode: ", yes(v & 0x40)));
    exif->SetContainer(flash);
}

void storeIso(const ContainerPtr& exif, const QVariant& value)
{
    const QVariantList values = value.userType() == QMetaType::QVariantList ? value.toList() : QVariantList{value};
    const auto iso = ContainerNode::Create("PhotographicSensitivity");
    if (!values.isEmpty())
        iso->SetData(DataNode::Create("ISO Speed", values[0].toInt()));
    if (values.size() > 1)
        iso->SetData(DataNode::Create("ISO Latitude", values[1].toInt()));
    exif->SetContainer(iso);
}

} // namespace

ContainerPtr ParseExifBlock(const unsigned char* bytes, qint64 length)
{
    const auto root = ContainerNode::Create("/");
    const auto std = ContainerNode::Create("STD");
    const auto exif = ContainerNode::Create("EXIF");
    root->SetContainer(std);
    root->SetContainer(exif);
    if (!bytes)
        return root;
    BlockReader in(bytes, length);
    qint64 f = -1;
    for (qint64 i = 0; i + 2 <= length; ++i)
        if ((bytes[i] == 'I' && bytes[i + 1] == 'I') || (bytes[i] == 'M' && bytes[i + 1] == 'M')) {
            f = i;
            break;
        }
    if (f < 0 || !in.fits(f, 10))
        return root;
    in.little = bytes[f] == 'I';
    if (in.u16(f + 2) != 42 || in.u32(f + 4) != 8)
        return root;
    const auto entries = [&](qint64 at, qint64& n) {
        if (!in.fits(at, 2))
            return false;
        n = in.u16(at);
        return in.fits(at + 2, 12 * n);
    };
    qint64 n = 0;
    qint64 exifAt = 0, gpsAt = 0, interopAt = 0;
    if (!entries(f + 8, n))
        return root;
    for (qint64 k = 0; k < n; ++k) {
        const qint64 at = f + 10 + 12 * k;
        const quint16 tag = in.u16(at);
        const QVariant value = in.value(at, f);
        if (tag == 34665)
            exifAt = qint64(in.u32(at + 8)) + f;
        else if (tag == 34853)
            gpsAt = qint64(in.u32(at + 8)) + f;
        else if (tag == 40965)
            interopAt = qint64(in.u32(at + 8)) + f;
        else if (const ExifRow* row = findRow(tag))
            storeKnown(std, exif, *row, value);
        else
            exif->SetData(DataNode::Create(tagName(tag), value));
    }
    if (exifAt >= 1) {
        if (!entries(exifAt, n))
            return root;
        for (qint64 k = 0; k < n; ++k) {
            const qint64 at = exifAt + 2 + 12 * k;
            const quint16 tag = in.u16(at);
            const QVariant value = in.value(at, f);
            if (tag == 34855)
                storeIso(exif, value);
            else if (tag == 37385)
                storeFlash(exif, value);
            else if (tag == 34853)
                gpsAt = qint64(in.u32(at + 8)) + f;
            else if (tag == 40965)
                interopAt = qint64(in.u32(at + 8)) + f;
            else if (const ExifRow* row = findRow(tag))
                storeKnown(std, exif, *row, value);
            else
                exif->SetData(DataNode::Create(tagName(tag), value));
        }
    }
    while (interopAt > 0 || gpsAt > 0) {
        const bool interop = interopAt > 0;
        const qint64 at0 = interop ? interopAt : gpsAt;
        (interop ? interopAt : gpsAt) = 0;
        if (!entries(at0, n))
            return root;
        const auto dir = ContainerNode::Create(interop ? "Interoperability" : "GPS");
        for (qint64 k = 0; k < n; ++k) {
            const qint64 at = at0 + 2 + 12 * k;
            const quint16 tag = in.u16(at);
            QByteArray name = tagName(tag);
            if (interop) {
                if (const ExifRow* row = findRow(tag))
                    name = row->name;
            } else if (tag < std::size(kGpsNames)) {
                name = kGpsNames[tag];
            }
            dir->SetData(DataNode::Create(name, in.value(at, f)));
        }
        exif->SetContainer(dir);
    }
    return root;
}

// --- XMP --------------------------------------------------------------------------------------------

namespace {

struct XmpRow
{
    const char* key;
    std::vector<const char*> names;
};

const std::vector<XmpRow>& xmpRows()
{
    static const std::vector<XmpRow> rows = {
        {"Title", {"exif:ImageDescription", "dc:title"}},
        {"Make", {"exif:Make", "tiff:Make"}},
        {"Model", {"exif:Model", "tiff:Model"}},
        {"XResolution", {"exif:XResolution", "tiff:XResolution"}},
        {"YResolution", {"exif:YResolution", "tiff:YResolution"}},
        {"ResolutionUnit", {"exif:ResolutionUnit", "tiff:ResolutionUnit"}},
        {"Software", {"exif:Software", "xmp:CreatorTool"}},
        {"Author", {"exif:Artist", "dc:creator"}},
        {"Copyright", {"exif:Copyright", "dc:rights"}},
        {"CreationDate", {"exif:DateTimeOriginal", "xmp:CreateDate", "photoshop:DateCreated"}},
        {"Comment", {"exif:UserComment", "dc:description"}},
    };
    return rows;
}

bool nextStartElement(QXmlStreamReader& reader)
{
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement)
            return true;
    return false;
}

// "300/1" gives "300"; anything that is not two finite numbers with a finite quotient stays.
QString resolutionText(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return text;
    const float q = parts[0].toFloat() / parts[1].toFloat();
    if (!std::isfinite(q) || std::fabs(q) >= 2147483648.0f)
        return text;
    return QString::number(qint64(q));
}

} // namespace

QString CutXmpPacket(const QString& text)
{
    const int a = text.indexOf(QLatin1String("<x:xmpmeta"));
    const int from = a < 0 ? 0 : a;
    const QLatin1String close("</x:xmpmeta>");
    const int b = text.indexOf(close, from);
    return b < 0 ? text.mid(from) : text.mid(from, b + close.size() - from);
}

void ReadXmpProperties(const QString& packet, const ContainerPtr& std)
{
    std::map<QString, size_t> lookup;
    const auto& rows = xmpRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (!nonEmptyLeaf(std, rows[i].key))
            for (const char* name : rows[i].names)
                lookup.emplace(QString::fromLatin1(name), i);
    QXmlStreamReader reader(packet);
    while (!lookup.empty() && nextStartElement(reader)) {
        const QString prefix = reader.prefix().toString();
        const QString name = prefix.isEmpty() ? reader.name().toString() : prefix + QLatin1Char(':') + reader.name();
        const auto it = lookup.find(name);
        if (it == lookup.end())
            continue;
        const size_t row = it->second;
        if (prefix == QLatin1String("dc")) {
            if (!nextStartElement(reader))
                break;
            const auto array = reader.name();
            if (array != QLatin1String("Bag") && array != QLatin1String("Seq") && array != QLatin1String("Alt"))
                continue;
            if (!nextStartElement(reader))
                break;
            if (reader.name() != QLatin1String("li"))
                continue;
        }
        if (reader.readNext() != QXmlStreamReader::Characters)
            continue;
        QString text = reader.text().toString();
        if (text.isEmpty())
            continue;
        if (name.endsWith(QLatin1String("Resolution")) && text.contains(QLatin1Char('/')))
            text = resolutionText(text);
        std->SetData(DataNode::Create(rows[row].key, text));
        if (prefix == QLatin1String("exif"))
            for (const char* n : rows[row].names)
                lookup.erase(QString::fromLatin1(n));
    }
}

void ReadWebpMetadata(const WebPMux* mux, MetaData::Ptr& metaData)
{
    if (!mux || !metaData)
        return;
    const auto root = ContainerNode::Create();
    const auto stdOf = [&] {
        ContainerPtr std = root->GetContainer("STD");
        if (std->name != "STD" || std->IsEmpty()) {
            std = ContainerNode::Create("STD");
            root->SetContainer(std);
        }
        return std;
    };
    WebPData chunk{};
    if (WebPMuxGetChunk(mux, "EXIF", &chunk) == WEBP_MUX_OK) {
        const ContainerPtr tree = ParseExifBlock(chunk.bytes, qint64(chunk.size));
        for (const char* name : {"STD", "EXIF"})
            if (const ContainerPtr c = tree->GetContainer(name); !c->IsEmpty())
                root->SetContainer(c);
    }
    if (WebPMuxGetChunk(mux, "XMP ", &chunk) == WEBP_MUX_OK) {
        const QString cut = CutXmpPacket(
            QString::fromUtf8(reinterpret_cast<const char*>(chunk.bytes), int(std::min<size_t>(chunk.size, INT_MAX))));
        const auto xmp = ContainerNode::Create("XMP");
        xmp->SetData(DataNode::Create("XMLPacket", cut));
        root->SetContainer(xmp);
        if (!cut.isEmpty())
            ReadXmpProperties(cut, stdOf());
    }
    int width = 0, height = 0;
    if (WebPMuxGetCanvasSize(mux, &width, &height) == WEBP_MUX_OK) {
        const ContainerPtr std = stdOf();
        std->SetData(DataNode::Create("Width", width));
        std->SetData(DataNode::Create("Height", height));
    }
    if (!root->IsEmpty()) {
        metaData.detach();
        MergeMetaData(metaData, root);
    }
}

// --- export -----------------------------------------------------------------------------------------

namespace {

bool holdsSomewhere(const MetaDataSection& section, const char* name)
{
    if (section.HasValue(name))
        return true;
    for (const auto& child : section.Children())
        if (child && holdsSomewhere(*child, name))
            return true;
    return false;
}

// The value of the row: the first name found decides; invalid when none is or that value is null.
QVariant sourceValue(const MetaData* meta, const ExifRow& row)
{
    if (!meta)
        return {};
    struct Source
    {
        const char* section;
        const char* name;
    };
    const Source sources[] = {{"/STD", row.name},
                              {"/STD", row.exportKey},
                              {"/EXIF", row.name},
                              {"/EXIF", row.tag == 34855 ? "ISOSpeedRatings" : nullptr}};
    for (const Source& s : sources) {
        if (!s.name)
            continue;
        const auto& section = meta->GetSection(s.section);
        if (section && holdsSomewhere(*section, s.name))
            return section->GetValue(s.name);
    }
    return {};
}

QVariantList numbersOf(const QVariant& v)
{
    if (v.userType() == QMetaType::QVariantList)
        return v.toList();
    if (v.userType() == QMetaType::QString) {
        QVariantList out;
        for (const QString& part : v.toString().trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            out << part;
        return out;
    }
    return {v};
}

double numberOf(const QVariant& v)
{
    if (v.userType() == QMetaType::QString) {
        bool ok = false;
        const double d = QLocale::c().toDouble(v.toString(), &ok);
        return ok ? d : 0.0;
    }
    return v.toDouble();
}

void put16(std::vector<unsigned char>& out, quint32 v)
{
    out.push_back(quint8(v));
    out.push_back(quint8(v >> 8));
}
void put32(std::vector<unsigned char>& out, quint32 v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// x as numerator and denominator; false for values no 32-bit fraction holds.
bool rationalOf(double x, bool isSigned, quint32& numerator, quint32& denominator)
{
    const double a = std::fabs(x);
    if (!std::isfinite(x) || a >= 2147483648.0)
        return false;
    const qint64 i = qint64(a);
    const double frac = a - double(i);
    std::int64_t p = 0, q = 1;
    if (frac != 0) {
        const qint64 maxDen = std::min<qint64>(2147483647 / (i + 1), 10000);
        Qorva::rationalApproximation(frac, maxDen, p, q);
    }
    qint64 num = i * q + p;
    if (num > 2147483647 || q <= 0)
        return false;
    if (isSigned && x < 0)
        num = -num;
    numerator = quint32(qint32(num));
    denominator = quint32(q);
    return true;
}

struct Entry
{
    quint16 tag;
    quint16 type;
    quint32 count;
    std::vector<unsigned char> bytes;
};

// The entry of a row, or false when the row is skipped.
bool encodeRow(const ExifRow& row, const QVariant& value, Entry& e)
{
    e = {row.tag, row.type, 0, {}};
    if (row.type == 2) {
        const QByteArray text = value.toString().toLatin1();
        e.bytes.assign(text.begin(), text.end());
        e.bytes.push_back(0);
    } else if (row.type == 7) {
        const QByteArray bytes = value.toByteArray();
        e.bytes.assign(bytes.begin(), bytes.end());
    } else {
        const QVariantList list = numbersOf(value);
        if (list.isEmpty())
            return false;
        for (const QVariant& item : list) {
            const double x = numberOf(item);
            switch (row.type) {
            case 1: case 6: e.bytes.push_back(quint8(qint64(x))); break;
            case 3: case 8: put16(e.bytes, quint32(qint64(x))); break;
            case 4: case 9: put32(e.bytes, quint32(qint64(x))); break;
            case 11: {
                const float f = float(x);
                quint32 raw;
                std::memcpy(&raw, &f, 4);
                put32(e.bytes, raw);
                break;
            }
            case 12: {
                quint64 raw;
                std::memcpy(&raw, &x, 8);
                put32(e.bytes, quint32(raw));
                put32(e.bytes, quint32(raw >> 32));
                break;
            }
            case 5: case 10: {
                quint32 n = 0, d = 1;
                if (!rationalOf(x, row.type == 10, n, d))
                    return false;
                put32(e.bytes, n);
                put32(e.bytes, d);
                break;
            }
            default: return false;
            }
        }
        e.count = quint32(list.size());
        return e.bytes.size() <= 65535;
    }
    e.count = quint32(e.bytes.size());
    // Values above 65535 bytes are left out of the block.
    return e.bytes.size() <= 65535;
}

// The entries and out-of-line data of one directory placed at `at`.
void writeDirectory(std::vector<unsigned char>& out, const std::vector<Entry>& entries, quint32 at,
                    const Entry* pointer, quint32 pointerValue)
{
    const quint32 count = quint32(entries.size()) + (pointer ? 1 : 0);
    quint32 data = at + 2 + 12 * count + 4;
    put16(out, count);
    std::vector<unsigned char> tail;
    for (const Entry& e : entries) {
        put16(out, e.tag);
        put16(out, e.type);
        put32(out, e.count);
        if (e.bytes.size() <= 4) {
            std::vector<unsigned char> field = e.bytes;
            field.resize(4, 0);
            out.insert(out.end(), field.begin(), field.end());
        } else {
            put32(out, data);
            data += quint32(e.bytes.size());
            tail.insert(tail.end(), e.bytes.begin(), e.bytes.end());
        }
    }
    if (pointer) {
        put16(out, pointer->tag);
        put16(out, 4);
        put32(out, 1);
        put32(out, pointerValue);
    }
    put32(out, 0);
    out.insert(out.end(), tail.begin(), tail.end());
}

} // namespace

std::vector<unsigned char> BuildExifBlock(const MetaData* metaData)
{
    std::vector<Entry> image, exif;
    for (const ExifRow& row : kExifRows) {
        const QVariant value = sourceValue(metaData, row);
        if (!value.isValid() || value.isNull())
            continue;
        Entry e;
        if (encodeRow(row, value, e))
            (row.directory == Image ? image : exif).push_back(std::move(e));
    }
    const auto outOfLine = [](const std::vector<Entry>& entries) {
        quint32 n = 0;
        for (const Entry& e : entries)
            if (e.bytes.size() > 4)
                n += quint32(e.bytes.size());
        return n;
    };
    std::vector<unsigned char> out = {'I', 'I'};
    put16(out, 42);
    put32(out, 8);
    const quint32 c0 = quint32(image.size());
    const quint32 exifAt = 26 + 12 * c0 + outOfLine(image);
    const Entry pointer{34665, 4, 1, {}};
    writeDirectory(out, image, 8, &pointer, exifAt);
    writeDirectory(out, exif, exifAt, nullptr, 0);
    return out;
}

} // namespace Qorva::Document::FileFormat
