#include "formats/TagWriter.h"

#include <QBuffer>
#include <QDateTime>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <numeric>

namespace Qorva::Document::FileFormat {

namespace {

using ContainerPtr = std::shared_ptr<ContainerNode>;
using DataPtr = std::shared_ptr<DataNode>;

const TagWriteRow kMainRows[] = {
    {254, 4, 1, "NewSubfileType"},
    {256, 4, 1, "ImageWidth"},
    {257, 4, 1, "ImageLength"},
    {278, 4, 1, "RowsPerStrip"},
    {322, 4, 1, "TileWidth"},
    {323, 4, 1, "TileLength"},
    {34665, 4, 1, "Exif IFD Pointer"},
    {34853, 4, 1, "GPSIFD"},
    {273, 4, 0, "StripOffsets"},
    {279, 4, 0, "StripByteCounts"},
    {324, 4, 0, "TileOffsets"},
    {325, 4, 0, "TileByteCounts"},
    {259, 3, 1, "Compression"},
    {262, 3, 1, "PhotometricInterpretation"},
    {263, 3, 1, "Thresholding"},
    {264, 3, 1, "CellWidth"},
    {265, 3, 1, "CellLength"},
    {266, 3, 1, "FillOrder"},
    {274, 3, 1, "Orientation"},
    {277, 3, 1, "SamplesPerPixel"},
    {284, 3, 1, "PlanarConfiguration"},
    {290, 3, 1, "GrayResponseUnit"},
    {296, 3, 1, "ResolutionUnit"},
    {332, 3, 1, "InkSet"},
    {334, 3, 1, "NumberOfInks"},
    {321, 3, 2, "HalftoneHints"},
    {530, 3, 2, "YCbCrSubSampling"},
    {258, 3, 0, "BitsPerSample"},
    {280, 3, 0, "MinSampleValue"},
    {281, 3, 0, "MaxSampleValue"},
    {336, 3, 0, "DotRange"},
    {338, 3, 0, "ExtraSamples"},
    {339, 3, 0, "SampleFormat"},
    {282, 5, 0, "XResolution"},
    {283, 5, 0, "YResolution"},
    {286, 5, 0, "XPosition"},
    {287, 5, 0, "YPosition"},
    {318, 5, 2, "WhitePoint"},
    {319, 5, 6, "PrimaryChromaticities"},
    {532, 5, 6, "ReferenceBlackWhite"},
    {269, 2, 0, "DocumentName"},
    {270, 2, 0, "ImageDescription"},
    {271, 2, 0, "Make"},
    {272, 2, 0, "Model"},
    {285, 2, 0, "PageName"},
    {305, 2, 0, "Software"},
    {315, 2, 0, "Artist"},
    {316, 2, 0, "HostComputer"},
    {333, 2, 0, "InkNames"},
    {337, 2, 0, "TargetPrinter"},
    {33432, 2, 0, "Copyright"},
    {306, TagWriteRow::Date, 20, "DateTime"},
    {700, 1, 0, "XMLPacket"},
    {347, 7, 0, "JPEGTables"},
    {33723, 7, 0, "IPTCNAA"},
    {34675, 7, 0, "InterColorProfile"},
};

const TagWriteRow kExifRows[] = {
    {33434, 5, 1, "ExposureTime"},
    {33437, 5, 1, "FNumber"},
    {37378, 5, 1, "ApertureValue"},
    {37381, 5, 1, "MaxApertureValue"},
    {37382, 5, 1, "SubjectDistance"},
    {37386, 5, 1, "FocalLength"},
    {41483, 5, 1, "FlashEnergy"},
    {41486, 5, 1, "FocalPlaneXResolution"},
    {41487, 5, 1, "FocalPlaneYResolution"},
    {41493, 5, 1, "ExposureIndex"},
    {41988, 5, 1, "DigitalZoomRatio"},
    {37377, 10, 1, "ShutterSpeedValue"},
    {37379, 10, 1, "BrightnessValue"},
    {37380, 10, 1, "ExposureBiasValue"},
    {34850, 3, 1, "ExposureProgram"},
    {37383, 3, 1, "MeteringMode"},
    {37384, 3, 1, "LightSource"},
    {37385, 3, 1, "Flash"},
    {40961, 3, 1, "ColorSpace"},
    {41488, 3, 1, "FocalPlaneResolutionUnit"},
    {41986, 3, 1, "ExposureMode"},
    {41987, 3, 1, "WhiteBalance"},
    {41989, 3, 1, "FocalLengthIn35mmFilm"},
    {41990, 3, 1, "SceneCaptureType"},
    {41991, 3, 1, "GainControl"},
    {41992, 3, 1, "Contrast"},
    {41993, 3, 1, "Saturation"},
    {41994, 3, 1, "Sharpness"},
    {41996, 3, 1, "SubjectDistanceRange"},
    {41492, 3, 2, "SubjectLocation"},
    {34855, 3, 0, "ISOSpeedRatings"},
    {37396, 3, 0, "SubjectArea"},
    {40962, 4, 1, "PixelXDimension"},
    {40963, 4, 1, "PixelYDimension"},
    {40965, 13, 1, "InteroperabilityIFD"},
    {34852, 2, 0, "SpectralSensitivity"},
    {37520, 2, 0, "SubSecTime"},
    {37521, 2, 0, "SubSecTimeOriginal"},
    {37522, 2, 0, "SubSecTimeDigitized"},
    {40964, 2, 0, "RelatedSoundFile"},
    {42016, 2, 0, "ImageUniqueID"},
    {36867, TagWriteRow::Date, 20, "DateTimeOriginal"},
    {36868, TagWriteRow::Date, 20, "DateTimeDigitized"},
    {34856, 7, 0, "OECF"},
    {36864, 7, 0, "ExifVersion"},
    {37510, 7, 0, "UserComment"},
    {40960, 7, 0, "FlashpixVersion"},
    {41484, 7, 0, "SpatialFrequencyResponse"},
    {41995, 7, 0, "DeviceSettingDescription"},
};

const TagWriteRow kGpsRows[] = {
    {0, 1, 0, "GPSVersionID"},
    {5, 1, 0, "GPSAltitudeRef"},
    {1, 2, 0, "GPSLatitudeRef"},
    {3, 2, 0, "GPSLongitudeRef"},
    {8, 2, 0, "GPSSatellites"},
    {9, 2, 0, "GPSStatus"},
    {10, 2, 0, "GPSMeasureMode"},
    {12, 2, 0, "GPSSpeedRef"},
    {14, 2, 0, "GPSTrackRef"},
    {16, 2, 0, "GPSImgDirectionRef"},
    {18, 2, 0, "GPSMapDatum"},
    {19, 2, 0, "GPSDestLatitudeRef"},
    {21, 2, 0, "GPSDestLongitudeRef"},
    {23, 2, 0, "GPSDestBearingRef"},
    {25, 2, 0, "GPSDestDistanceRef"},
    {29, 2, 0, "GPSDateStamp"},
    {2, 5, 3, "GPSLatitude"},
    {4, 5, 3, "GPSLongitude"},
    {7, 5, 3, "GPSTimeStamp"},
    {20, 5, 3, "GPSDestLatitude"},
    {22, 5, 3, "GPSDestLongitude"},
    {6, 5, 1, "GPSAltitude"},
    {11, 5, 1, "GPSDOP"},
    {13, 5, 1, "GPSSpeed"},
    {15, 5, 1, "GPSTrack"},
    {17, 5, 1, "GPSImgDirection"},
    {24, 5, 1, "GPSDestBearing"},
    {26, 5, 1, "GPSDestDistance"},
    {31, 5, 1, "GPSHPositioningError"},
    {30, 3, 1, "GPSDifferential"},
    {27, 7, 0, "GPSProcessingMethod"},
    {28, 7, 0, "GPSAreaInformation"},
};

const TagWriteRow kInteropRows[] = {
    {1, 2, 0, "InteroperabilityIndex"},
    {4096, 2, 0, "RelatedImageFileFormat"},
    {2, 7, 0, "InteroperabilityVersion"},
    {4097, 4, 1, "RelatedImageWidth"},
    {4098, 4, 1, "RelatedImageLength"},
};

template <std::size_t N>
int rowCount(const TagWriteRow (&)[N])
{
    return int(N);
}

bool isByteType(int type)
{
    return type == 1 || type == 2 || type == 6 || type == 7;
}

// A QBuffer with a stream in the byte order of another stream.
struct MemoryStream
{
    explicit MemoryStream(const BaseReadWrite& like) : stream(&buffer, like.byteOrder)
    {
        buffer.open(QIODevice::ReadWrite);
    }
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    QBuffer buffer;
    BaseReadWrite stream;
};

void seekEnd(BaseReadWrite& s)
{
    s.Seek(s.Size());
}

void addToU32(BaseReadWrite& s, quint32 at, quint32 delta)
{
    qint64 offset = at;
    const quint32 v = s.ReadU32At(offset);
    s.Seek(at);
    s.WriteU32(v + delta);
}

void writeLongEntry(BaseReadWrite& e, quint16 tag, quint32 value)
{
    seekEnd(e);
    e.WriteU16(tag);
    e.WriteU16(4);
    e.WriteU32(1);
    e.WriteU32(value);
}

// "UserComment" read as text gets its 8-byte character code back: ASCII for plain text, else
// UTF-16 in the stream's order, so that the reader finds the same text again.
QByteArray userCommentBytes(const QString& text, bool littleEndian)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        return QByteArray("ASCII\0\0\0", 8) + text.toLatin1();
    QByteArray out("UNICODE\0", 8);
    for (QChar c : text) {
        const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
        out.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return out;
}

// Where the strip (or tile) offsets and byte counts of the main directory went.
struct StripFields
{
    quint32 offsetsPos = 0;
    quint32 byteCountsPos = 0;
    bool offsetsInData = false;
    bool haveOffsets = false;
    bool haveByteCounts = false;
};

// Fills entry for leaf by the tables of a container named kind; false when none takes the leaf.
// thumbnail is set for the leaf that gives the pair 513/514.
bool convertLeaf(const QByteArray& kind, const DataPtr& leaf, const DataPtr& entry, bool& thumbnail)
{
    thumbnail = false;
    if (kind == "EXIF")
        return ConvertTagForWrite(leaf, entry, kExifRows, rowCount(kExifRows));
    if (kind == "GPS") {
        if (leaf->name == "GPSVersionID") {
            // The digits at 0, 2, 4 and 6 of "2.2.0.0"; a position past the text counts as code 0.
            const QString text = leaf->GetValue(0).toString();
            QByteArray bytes;
            for (int i = 0; i < 8; i += 2)
                bytes.append(char((i < text.size() ? text[i].unicode() : 0) - 48));
            entry->name = leaf->name;
            entry->SetAttribute("Id", 0);
            entry->SetAttribute("Type", 1);
            entry->SetAttribute("Length", 4u);
            entry->SetValue(bytes);
            return true;
        }
        return ConvertTagForWrite(leaf, entry, kGpsRows, rowCount(kGpsRows));
    }
    if (kind == "Interoperability")
        return ConvertTagForWrite(leaf, entry, kInteropRows, rowCount(kInteropRows));
    if (ConvertTagForWrite(leaf, entry, kMainRows, rowCount(kMainRows)))
        return true;
    if (leaf->name == "JPEGInterchangeFormatArray") {
        thumbnail = true;
        return true;
    }
    return ConvertTagForWrite(leaf, entry, kInteropRows, rowCount(kInteropRows));
}

int writeDirectory(const ContainerPtr& container, BaseReadWrite& out, std::vector<quint32>& fieldPositions,
                   quint32& nextFieldPos, StripFields* strips)
{
    MemoryStream entries(out), data(out);
    BaseReadWrite& e = entries.stream;
    BaseReadWrite& d = data.stream;
    e.WriteU16(0);
    std::vector<quint32> entryFields, dataFields;
    int count = 0;
    StripFields found;

    for (const DataPtr& leaf : container->data) {
        auto entry = DataNode::Create();
        bool thumbnail = false;
        if (!convertLeaf(container->name, leaf, entry, thumbnail))
            continue;
        if (thumbnail) {
            const QByteArray bytes = leaf->GetValue(0).toByteArray();
            entryFields.push_back(quint32(e.Size()) + 8);
            writeLongEntry(e, 513, quint32(d.Size()));
            writeLongEntry(e, 514, quint32(bytes.size()));
            seekEnd(d);
            d.RawWriteBytes(bytes.constData(), bytes.size());
            count += 2;
            continue;
        }
        if (entry->name == "UserComment" && leaf->GetValue(0).userType() == QMetaType::QString) {
            const QByteArray bytes = userCommentBytes(leaf->GetValue(0).toString(), e.IsLittleEndian());
            entry->SetValue(bytes);
            entry->SetAttribute("Length", quint32(bytes.size()));
        }
        const quint32 field = WriteTagEntry(entry, e, d);
        if (field)
            entryFields.push_back(field);
        ++count;
        const int id = entry->GetAttribute("Id").toInt();
        const quint32 at = field ? field : quint32(e.Size()) - 4;
        if (id == 273 || id == 324) {
            found.offsetsPos = at;
            found.offsetsInData = field != 0;
            found.haveOffsets = true;
        } else if (id == 279 || id == 325) {
            found.byteCountsPos = at;
            found.haveByteCounts = true;
        }
    }

    for (const ContainerPtr& child : container->containers) {
        MemoryStream block(out);
        std::vector<quint32> childFields;
        quint32 childNext = 0;
        if (writeDirectory(child, block.stream, childFields, childNext, nullptr) == 0)
            continue;
        const quint32 field = WriteSubDirectoryEntry(child->name, block.stream, childFields, e, d, dataFields);
        if (field) {
            entryFields.push_back(field);
            ++count;
        }
    }
    if (count == 0)
        return 0;

    seekEnd(out);
    const quint32 w = quint32(out.Size());
    e.Seek(0);
    e.WriteU16(quint16(count));
    seekEnd(e);
    nextFieldPos = w + quint32(e.Size());
    e.WriteU32(0);
    const quint32 s = quint32(e.Size());

    if (strips) {
        // Offsets and byte counts have one type and count, so both lie in the data area or neither.
        if (found.offsetsInData) {
            qint64 at = found.offsetsPos;
            found.offsetsPos = e.ReadU32At(at) + s;
            if (found.haveByteCounts) {
                at = found.byteCountsPos;
                found.byteCountsPos = e.ReadU32At(at) + s;
            }
        }
        if (found.haveOffsets)
            strips->offsetsPos = found.offsetsPos + w;
        if (found.haveByteCounts)
            strips->byteCountsPos = found.byteCountsPos + w;
    }

    for (quint32 q : entryFields) {
        addToU32(e, q, s + w);
        fieldPositions.push_back(w + q);
    }
    for (quint32 r : dataFields) {
        addToU32(d, r, s + w);
        fieldPositions.push_back(w + s + r);
    }

    seekEnd(e);
    const QByteArray& dataBytes = data.buffer.data();
    e.RawWriteBytes(dataBytes.constData(), dataBytes.size());
    const QByteArray& all = entries.buffer.data();
    out.RawWriteBytes(all.constData(), all.size());
    return count;
}

} // namespace

int WriteExifDirectory(const ContainerPtr& container, BaseReadWrite& out, std::vector<quint32>& fieldPositions,
                       quint32& nextFieldPos)
{
    return writeDirectory(container, out, fieldPositions, nextFieldPos, nullptr);
}

int WriteDirectory(const ContainerPtr& container, BaseReadWrite& out, std::vector<quint32>& fieldPositions,
                   quint32& nextFieldPos, quint32& offsetsPos, quint32& byteCountsPos)
{
    StripFields strips;
    strips.offsetsPos = offsetsPos;
    strips.byteCountsPos = byteCountsPos;
    const int count = writeDirectory(container, out, fieldPositions, nextFieldPos, &strips);
    if (count) {
        offsetsPos = strips.offsetsPos;
        byteCountsPos = strips.byteCountsPos;
    }
    return count;
}

bool ConvertTagForWrite(const DataPtr& source, const DataPtr& entry, const TagWriteRow* table, int rows)
{
    const TagWriteRow* row = nullptr;
    for (int i = 0; i < rows && !row; ++i)
        if (source->name == table[i].name)
            row = &table[i];
    if (!row)
        return false;
    entry->name = row->name;
    entry->SetAttribute("Id", int(row->tag));
    entry->SetAttribute("Length", row->count);
    entry->values.clear();

    if (row->type == TagWriteRow::Date) {
        const QString text = source->GetValue(0).toDateTime().toString(QStringLiteral("yyyy:MM:dd HH:mm:ss"));
        entry->SetAttribute("Type", 2);
        entry->SetValue(text.toLatin1());
        entry->SetAttribute("Length", 20u);
        return true;
    }
    entry->SetAttribute("Type", row->type);
    if (isByteType(row->type)) {
        const QByteArray bytes = source->GetValue(0).toByteArray();
        entry->SetValue(bytes);
        entry->SetAttribute("Length", quint32(bytes.size()));
        return true;
    }
    for (const QVariant& v : source->values) {
        switch (row->type) {
        case 3: case 4: case 13: entry->AddValue(v.toUInt()); break;
        case 8: case 9: entry->AddValue(v.toInt()); break;
        default: entry->AddValue(v.toDouble()); break;
        }
    }
    if (!source->values.empty())
        entry->SetAttribute("Length", quint32(source->values.size()));
    return true;
}

quint32 WriteTagEntry(const DataPtr& entry, BaseReadWrite& e, BaseReadWrite& d)
{
    const int type = entry->GetAttribute("Type").toInt();
    const quint32 count = entry->GetAttribute("Length").toUInt();
    seekEnd(e);
    e.WriteU16(quint16(entry->GetAttribute("Id").toInt()));
    e.WriteU16(quint16(type));
    e.WriteU32(count);
    const quint32 field = quint32(e.Size());
    const auto value = [&](quint32 i) { return entry->GetValue(int(std::min<quint32>(i, INT_MAX))); };
    // Values that do not fit in the field go to the data area; the field holds their offset there.
    const auto toData = [&]() {
        seekEnd(d);
        e.WriteU32(quint32(d.Size()));
        return field;
    };

    if (isByteType(type)) {
        if (count <= 4) {
            for (int i = 0; i < 4; ++i)
                e.WriteU8(quint32(i) < count ? TagByteAt(entry, i) : 0);
            return 0;
        }
        toData();
        QByteArray bytes = entry->GetValue(0).toByteArray().left(int(std::min<quint32>(count, INT_MAX)));
        bytes.append(QByteArray(std::max(0, int(std::min<quint32>(count, INT_MAX)) - bytes.size()), '\0'));
        d.RawWriteBytes(bytes.constData(), bytes.size());
        return field;
    }
    switch (type) {
    case 3:
    case 8:
        if (count <= 2) {
            e.WriteU16(quint16(value(0).toUInt()));
            e.WriteU16(count == 2 ? quint16(value(1).toUInt()) : 0);
            return 0;
        }
        toData();
        for (quint32 i = 0; i < count; ++i)
            d.WriteU16(quint16(value(i).toUInt()));
        return field;
    case 4:
    case 9:
    case 13:
        if (count <= 1) {
            e.WriteU32(value(0).toUInt());
            return 0;
        }
        toData();
        for (quint32 i = 0; i < count; ++i)
            d.WriteU32(type == 9 ? quint32(value(i).toInt()) : value(i).toUInt());
        return field;
    case 11:
        if (count <= 1) {
            e.WriteFloat(value(0).toFloat());
            return 0;
        }
        toData();
        for (quint32 i = 0; i < count; ++i)
            d.WriteFloat(value(i).toFloat());
        return field;
    case 5:
    case 10:
        toData();
        for (quint32 i = 0; i < count; ++i) {
            const double v = value(i).toDouble();
            int num = 0, den = 1;
            DoubleToRational(type == 5 && !(v > 0) ? 0.0 : v, num, den);
            d.WriteU32(quint32(num));
            d.WriteU32(quint32(den));
        }
        return field;
    default: // 12, DOUBLE
        toData();
        for (quint32 i = 0; i < count; ++i)
            d.WriteDouble(value(i).toDouble());
        return field;
    }
}

quint32 WriteSubDirectoryEntry(const QByteArray& name, BaseReadWrite& c, const std::vector<quint32>& childFields,
                               BaseReadWrite& e, BaseReadWrite& d, std::vector<quint32>& dataFields)
{
    quint16 tag = 0;
    if (name == "EXIF")
        tag = 34665;
    else if (name == "GPS")
        tag = 34853;
    else if (name == "Interoperability")
        tag = 40965;
    else if (name.startsWith("SubIFD"))
        tag = 330;
    else
        return 0;
    seekEnd(d);
    const quint32 o = quint32(d.Size());
    writeLongEntry(e, tag, o);
    const quint32 p = quint32(e.Size()) - 4;
    for (quint32 q : childFields) {
        addToU32(c, q, o);
        dataFields.push_back(o + q);
    }
    c.Seek(0);
    const QByteArray block = c.ReadAll();
    seekEnd(d);
    d.RawWriteBytes(block.constData(), block.size());
    return p;
}

void DoubleToRational(double x, int& numerator, int& denominator)
{
    constexpr double limit = 2147483648.0; // 2^31
    if (std::isnan(x)) {
        numerator = 0;
        denominator = 1;
        return;
    }
    if (std::isinf(x)) {
        numerator = x > 0 ? 1 : -1;
        denominator = 0;
        return;
    }
    if (std::fabs(x) >= limit) {
        numerator = x > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
        denominator = 1;
        return;
    }
    const auto fits = [](long long v) { return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max(); };
    long long a = static_cast<long long>(x), b = 1;
    for (int step = 0; step < 64 && std::fabs(x - double(a) / double(b)) > std::fabs(x) / 1000000.0; ++step) {
        const double r = 1.0 / (x - double(a) / double(b));
        const double rounded = r < 0 ? r - 0.5 : r + 0.5;
        if (!(std::fabs(rounded) < limit))
            break;
        const long long f = static_cast<long long>(rounded);
        if (f == 0)
            break;
        long long na = a * f + b;
        if (f < 0)
            na = -na;
        const long long nb = b * std::llabs(f);
        if (!fits(na) || !fits(nb))
            break;
        a = na;
        b = nb;
        const long long g = std::gcd(std::llabs(a), std::llabs(b));
        if (g > 1) {
            a /= g;
            b /= g;
        }
    }
    if (a < 0 && b < 0) {
        a = -a;
        b = -b;
    }
    numerator = int(a);
    denominator = int(b);
}

quint8 TagByteAt(const DataPtr& leaf, int index)
{
    const QByteArray bytes = leaf->GetValue(0).toByteArray();
    return index >= 0 && index < bytes.size() ? quint8(bytes[index]) : 0;
}

} // namespace Qorva::Document::FileFormat
