#pragma once
// A small writer of uncompressed DNG files for the raw tests, the raw fuzz seeds and the raw
// benchmark: a colour-filter mosaic (any repeat size, with its plane colours) or linear grey or RGB
// samples, 8 or 16 bits, with black and white levels, one colour matrix, an orientation, a pixel
// aspect and an optional 8-bit RGB or JPEG preview. Little-endian TIFF; with a preview the first
// directory holds the preview and a sub-directory the raw image.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace DngTest {

struct Dng
{
    int width = 0;
    int height = 0;
    // 1: a mosaic (cfa set) or linear grey; 3: linear RGB.
    int samples = 1;
    int bits = 16;
    // The mosaic: cfaRows x cfaColumns plane-colour indexes (0 red, 1 green, 2 blue, 3 cyan,
    // 4 magenta, 5 yellow); empty for linear samples.
    int cfaRows = 2;
    int cfaColumns = 2;
    std::vector<uint8_t> cfa;
    // The plane colours the indexes name; empty means red, green, blue.
    std::vector<uint8_t> planeColors;
    // width x height x samples values, row by row.
    std::vector<uint16_t> values;
    // Absent (no tag) when negative.
    int black = -1;
    uint32_t white = 65535;
    // XYZ to camera, one row of three per colour; absent when empty.
    std::vector<double> colorMatrix1;
    int orientation = 1;
    // The active area (top, left, bottom, right); none when bottom is 0.
    int activeArea[4] = { 0, 0, 0, 0 };
    // LibRaw's pixel aspect, written as the DefaultScale pair (aspect, 1); 1 writes no tag.
    double pixelAspect = 1.0;
    std::string make = "Hushwright";
    std::string model = "Test Sensor";
    // A preview of previewWidth x previewHeight: 8-bit RGB rows, or JPEG bytes when jpeg is set.
    int previewWidth = 0;
    int previewHeight = 0;
    QByteArray preview;
    bool previewJpeg = false;
    // An embedded ICC profile; none when empty.
    QByteArray iccProfile;
};

namespace Detail {

enum Type : uint16_t
{
    Byte = 1,
    Ascii = 2,
    Short = 3,
    Long = 4,
    Rational = 5,
    Undefined = 7,
    SRational = 10,
};

struct Entry
{
    Type type;
    uint32_t count;
    QByteArray bytes; // the values, little-endian
    bool offsetOfData = false; // a LONG that the writer sets to the data block's offset
};

inline void put16(QByteArray& b, uint32_t v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}
inline void put32(QByteArray& b, uint32_t v)
{
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

inline Entry shorts(std::initializer_list<uint32_t> v)
{
    Entry e{ Short, uint32_t(v.size()), {} };
    for (uint32_t x : v)
        put16(e.bytes, x);
    return e;
}
inline Entry longs(std::initializer_list<uint32_t> v)
{
    Entry e{ Long, uint32_t(v.size()), {} };
    for (uint32_t x : v)
        put32(e.bytes, x);
    return e;
}
inline Entry bytes(const std::vector<uint8_t>& v)
{
    Entry e{ Byte, uint32_t(v.size()), {} };
    for (uint8_t x : v)
        e.bytes.append(char(x));
    return e;
}
inline Entry ascii(const std::string& s)
{
    Entry e{ Ascii, uint32_t(s.size() + 1), QByteArray(s.c_str(), int(s.size() + 1)) };
    return e;
}
inline Entry rationals(const std::vector<double>& v, bool isSigned)
{
    Entry e{ isSigned ? SRational : Rational, uint32_t(v.size()), {} };
    for (double x : v) {
        put32(e.bytes, uint32_t(int32_t(x * 10000.0 + (x < 0 ? -0.5 : 0.5))));
        put32(e.bytes, 10000);
    }
    return e;
}

using Directory = std::map<uint16_t, Entry>;

// Writes the directory at the end of out (word-aligned), its out-of-line values after it; the
// entries marked offsetOfData point at dataOffset. Returns the directory's offset; nextLink is the
// offset of the "next directory" field.
inline uint32_t writeDirectory(QByteArray& out, const Directory& dir, uint32_t dataOffset, uint32_t& nextLink)
{
    if (out.size() % 2)
        out.append('\0');
    const uint32_t at = uint32_t(out.size());
    uint32_t extra = at + 2 + uint32_t(dir.size()) * 12 + 4;
    QByteArray tail;
    put16(out, uint32_t(dir.size()));
    for (const auto& [tag, e] : dir) {
        put16(out, tag);
        put16(out, e.type);
        put32(out, e.count);
        QByteArray value = e.bytes;
        if (e.offsetOfData) {
            value.clear();
            put32(value, dataOffset);
        }
        if (value.size() <= 4) {
            value.append(QByteArray(4 - value.size(), '\0'));
            out.append(value);
        } else {
            put32(out, extra + uint32_t(tail.size()));
            tail.append(value);
            if (tail.size() % 2)
                tail.append('\0');
        }
    }
    nextLink = uint32_t(out.size());
    put32(out, 0);
    out.append(tail);
    return at;
}

inline void setLong(QByteArray& out, uint32_t at, uint32_t v)
{
    QByteArray b;
    put32(b, v);
    out.replace(int(at), 4, b);
}

inline QByteArray sampleBytes(const Dng& d)
{
    QByteArray data;
    data.reserve(int(d.values.size() * size_t(d.bits == 8 ? 1 : 2)));
    for (uint16_t v : d.values) {
        if (d.bits == 8)
            data.append(char(v & 0xff));
        else
            put16(data, v);
    }
    return data;
}

} // namespace Detail

inline QByteArray writeDng(const Dng& d)
{
    using namespace Detail;
    const QByteArray data = sampleBytes(d);
    const bool mosaic = !d.cfa.empty();

    Directory raw;
    raw[254] = longs({ 0 });
    raw[256] = longs({ uint32_t(d.width) });
    raw[257] = longs({ uint32_t(d.height) });
    raw[258] = d.samples == 3 ? shorts({ uint32_t(d.bits), uint32_t(d.bits), uint32_t(d.bits) })
                              : shorts({ uint32_t(d.bits) });
    raw[259] = shorts({ 1 });
    raw[262] = shorts({ mosaic ? 32803u : 34892u });
    raw[273] = longs({ 0 });
    raw[273].offsetOfData = true;
    raw[277] = shorts({ uint32_t(d.samples) });
    raw[278] = longs({ uint32_t(d.height) });
    raw[279] = longs({ uint32_t(data.size()) });
    raw[284] = shorts({ 1 });
    if (mosaic) {
        raw[33421] = shorts({ uint32_t(d.cfaRows), uint32_t(d.cfaColumns) });
        raw[33422] = bytes(d.cfa);
        raw[50710] = bytes(d.planeColors.empty() ? std::vector<uint8_t>{ 0, 1, 2 } : d.planeColors);
        raw[50711] = shorts({ 1 });
    }
    if (d.black >= 0)
        raw[50714] = longs({ uint32_t(d.black) });
    raw[50717] = longs({ d.white });
    if (d.activeArea[2] > 0)
        raw[50829] = longs({ uint32_t(d.activeArea[0]), uint32_t(d.activeArea[1]), uint32_t(d.activeArea[2]),
                             uint32_t(d.activeArea[3]) });
    if (d.pixelAspect != 1.0)
        raw[50718] = rationals({ d.pixelAspect, 1.0 }, false);

    Directory main;
    main[271] = ascii(d.make);
    main[272] = ascii(d.model);
    main[274] = shorts({ uint32_t(d.orientation) });
    main[50706] = bytes({ 1, 4, 0, 0 });
    main[50708] = ascii(d.make + " " + d.model);
    if (!d.iccProfile.isEmpty())
        main[34675] = Entry{ Undefined, uint32_t(d.iccProfile.size()), d.iccProfile };
    if (!d.colorMatrix1.empty()) {
        main[50721] = rationals(d.colorMatrix1, true);
        main[50778] = shorts({ 21 });
    }

    QByteArray out("II*\0\0\0\0\0", 8);
    uint32_t link = 0;
    if (d.previewWidth > 0) {
        // The preview in the first directory, the raw image in its sub-directory.
        Directory first = main;
        first[254] = longs({ 1 });
        first[256] = longs({ uint32_t(d.previewWidth) });
        first[257] = longs({ uint32_t(d.previewHeight) });
        first[258] = shorts({ 8, 8, 8 });
        first[259] = shorts({ d.previewJpeg ? 7u : 1u });
        first[262] = shorts({ d.previewJpeg ? 6u : 2u });
        first[273] = longs({ 0 });
        first[273].offsetOfData = true;
        first[277] = shorts({ 3 });
        first[278] = longs({ uint32_t(d.previewHeight) });
        first[279] = longs({ uint32_t(d.preview.size()) });
        first[284] = shorts({ 1 });
        first[330] = longs({ 0 }); // set below
        const uint32_t previewAt = 8;
        out.append(d.preview);
        const uint32_t firstAt = writeDirectory(out, first, previewAt, link);
        setLong(out, 4, firstAt);
        if (out.size() % 2)
            out.append('\0');
        const uint32_t dataAt = uint32_t(out.size());
        out.append(data);
        const uint32_t rawAt = writeDirectory(out, raw, dataAt, link);
        // The SubIFDs entry of the first directory: find it by tag and point it at the raw one.
        const uint32_t count = uint32_t(uchar(out[int(firstAt)])) | uint32_t(uchar(out[int(firstAt) + 1])) << 8;
        for (uint32_t i = 0; i < count; ++i) {
            const int entry = int(firstAt + 2 + i * 12);
            if ((uint32_t(uchar(out[entry])) | uint32_t(uchar(out[entry + 1])) << 8) == 330)
                setLong(out, uint32_t(entry + 8), rawAt);
        }
        return out;
    }
    for (auto& [tag, e] : main)
        raw[tag] = e;
    out.append(data);
    const uint32_t rawAt = writeDirectory(out, raw, 8, link);
    setLong(out, 4, rawAt);
    return out;
}

// The mosaic value of each pixel from its plane-colour index: value(x, y, index).
template <class Value>
void fillMosaic(Dng& d, Value value)
{
    d.values.resize(size_t(d.width) * size_t(d.height));
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x)
            d.values[size_t(y) * size_t(d.width) + size_t(x)] =
                value(x, y, d.cfa[size_t((y % d.cfaRows) * d.cfaColumns + (x % d.cfaColumns))]);
}

} // namespace DngTest
