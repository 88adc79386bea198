#pragma once
// Builds small TIFF-structured blocks in either byte order for the tag tests: a header, data
// blocks and directories whose entries hold inline values or offsets.
#include "formats/ContainerNode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstring>
#include <vector>

namespace TestTiff {

struct Entry
{
    quint16 tag;
    quint16 type;
    quint32 count;
    QByteArray field; // the 4 bytes of the value field, in the file's order
};

class Builder
{
public:
    explicit Builder(bool little) : little_(little)
    {
        bytes = little ? QByteArray("II", 2) : QByteArray("MM", 2);
        put16(bytes, 42);
        put32(bytes, 0);
    }

    QByteArray u16(quint16 v) const { QByteArray b; put16(b, v); return b; }
    QByteArray u32(quint32 v) const { QByteArray b; put32(b, v); return b; }

    // The value field of inline values.
    QByteArray field16(quint16 a, quint16 b = 0) const { return u16(a) + u16(b); }
    QByteArray field32(quint32 v) const { return u32(v); }
    static QByteArray fieldBytes(const QByteArray& b) { return (b + QByteArray(4, '\0')).left(4); }

    // Appends data and returns its offset.
    quint32 data(const QByteArray& block)
    {
        const quint32 at = quint32(bytes.size());
        bytes += block;
        return at;
    }
    quint32 rationals(const std::vector<std::pair<quint32, quint32>>& values)
    {
        QByteArray b;
        for (auto [n, d] : values)
            b += u32(n) + u32(d);
        return data(b);
    }
    quint32 shorts(const std::vector<quint16>& values)
    {
        QByteArray b;
        for (quint16 v : values)
            b += u16(v);
        return data(b);
    }
    quint32 longs(const std::vector<quint32>& values)
    {
        QByteArray b;
        for (quint32 v : values)
            b += u32(v);
        return data(b);
    }

    // Appends a directory and returns its offset; its next-directory field is next.
    quint32 directory(const std::vector<Entry>& entries, quint32 next = 0)
    {
        const quint32 at = quint32(bytes.size());
        put16(bytes, quint16(entries.size()));
        for (const Entry& e : entries) {
            put16(bytes, e.tag);
            put16(bytes, e.type);
            put32(bytes, e.count);
            bytes += fieldBytes(e.field);
        }
        put32(bytes, next);
        return at;
    }
    void setNext(quint32 directoryAt, quint32 next)
    {
        const int n = int(read16(directoryAt));
        const QByteArray f = u32(next);
        std::memcpy(bytes.data() + directoryAt + 2 + 12 * n, f.constData(), 4);
    }
    void setFirst(quint32 at)
    {
        const QByteArray f = u32(at);
        std::memcpy(bytes.data() + 4, f.constData(), 4);
    }

    QByteArray bytes;

private:
    quint16 read16(quint32 at) const
    {
        const auto a = quint8(bytes[int(at)]), b = quint8(bytes[int(at + 1)]);
        return little_ ? quint16(a | b << 8) : quint16(b | a << 8);
    }
    void put16(QByteArray& b, quint16 v) const
    {
        if (little_) { b.append(char(v & 0xFF)); b.append(char(v >> 8)); }
        else { b.append(char(v >> 8)); b.append(char(v & 0xFF)); }
    }
    void put32(QByteArray& b, quint32 v) const
    {
        if (little_) { put16(b, quint16(v & 0xFFFF)); put16(b, quint16(v >> 16)); }
        else { put16(b, quint16(v >> 16)); put16(b, quint16(v & 0xFFFF)); }
    }

    bool little_;
};

// One file with a bit of everything: text, rationals, arrays, two SubIFDs, IPTC, XMP, EXIF with
// Interoperability, GPS, and a second directory with a thumbnail and a sub-directory.
inline const QByteArray kIptc("\x1C\x02\x19\x00\x03" "abc", 8);

inline QByteArray sampleFile(bool little)
{
    Builder b(little);
    const quint32 model = b.data(QByteArray("Camera Z\0", 9));
    const quint32 xres = b.rationals({{300, 1}});
    const quint32 bits = b.shorts({8, 8, 8});
    const quint32 iptc = b.data(kIptc);
    const quint32 xmp = b.data("<x:xmpmeta/>");
    const quint32 date = b.data(QByteArray("2021:03:04 05:06:07\0", 20));
    const quint32 exposure = b.rationals({{1, 250}});
    const quint32 comment = b.data(QByteArray("ASCII\0\0\0Hello there", 19));
    const quint32 latitude = b.rationals({{59, 1}, {54, 1}, {3000, 100}});
    const quint32 thumb = b.data(QByteArray(40, '\xAB'));

    const quint32 interop = b.directory({{1, 2, 4, b.fieldBytes("R98")}});
    const quint32 exif = b.directory({
        {33434, 5, 1, b.field32(exposure)},
        {36867, 2, 20, b.field32(date)},
        {37510, 7, 19, b.field32(comment)},
        {41991, 3, 1, b.field16(2)},
        {40965, 4, 1, b.field32(interop)},
    });
    const quint32 gps = b.directory({
        {0, 1, 4, b.fieldBytes(QByteArray("\x02\x02\x00\x00", 4))},
        {1, 2, 2, b.fieldBytes("N")},
        {2, 5, 3, b.field32(latitude)},
    });
    const quint32 sub0 = b.directory({{254, 4, 1, b.field32(1)}});
    const quint32 sub1 = b.directory({{254, 4, 1, b.field32(2)}});
    const quint32 sub2 = b.directory({{256, 3, 1, b.field16(16)}});
    const quint32 subs = b.longs({sub0, sub1});

    const quint32 ifd1 = b.directory({
        {513, 4, 1, b.field32(thumb)},
        {514, 4, 1, b.field32(40)},
        {330, 4, 1, b.field32(sub2)},
    });
    const quint32 ifd0 = b.directory(
        {
            {271, 2, 4, b.fieldBytes(QByteArray("Ace\0", 4))},
            {272, 2, 9, b.field32(model)},
            {282, 5, 1, b.field32(xres)},
            {258, 3, 3, b.field32(bits)},
            {274, 3, 1, b.field16(6)},
            {330, 4, 2, b.field32(subs)},
            {33723, 7, quint32(kIptc.size()), b.field32(iptc)},
            {700, 1, 12, b.field32(xmp)},
            {34665, 4, 1, b.field32(exif)},
            {34853, 4, 1, b.field32(gps)},
        },
        ifd1);
    b.setFirst(ifd0);
    return b.bytes;
}

// A text of the whole tree: names, attributes and values (with their types), children indented.
inline void dump(const Qorva::Document::FileFormat::ContainerNode& node, QStringList& out, int depth = 0)
{
    const QString pad(depth * 2, QLatin1Char(' '));
    const auto attrs = [](const Qorva::Document::FileFormat::BaseNode& n) {
        QStringList parts;
        for (auto it = n.attributes.begin(); it != n.attributes.end(); ++it)
            parts << QString::fromLatin1(it.key()) + QLatin1Char('=') + it.value().toString() +
                         QLatin1Char(':') + QLatin1String(it.value().typeName());
        return parts.join(QLatin1Char(' '));
    };
    out << pad + QLatin1Char('[') + QString::fromLatin1(node.name) + QLatin1String("] ") + attrs(node);
    for (const auto& leaf : node.data) {
        QStringList values;
        for (const QVariant& v : leaf->values)
            values << (v.userType() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                           : v.toString()) +
                          QLatin1Char(':') + QLatin1String(v.typeName());
        out << pad + QLatin1String("  ") + QString::fromLatin1(leaf->name) + QLatin1String(" {") + attrs(*leaf) +
                   QLatin1String("} ") + values.join(QLatin1Char(','));
    }
    for (const auto& child : node.containers)
        dump(*child, out, depth + 1);
}

inline QStringList dump(const Qorva::Document::FileFormat::ContainerNode& node)
{
    QStringList out;
    dump(node, out);
    return out;
}

} // namespace TestTiff
