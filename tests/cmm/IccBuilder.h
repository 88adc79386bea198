#pragma once
// Builds small ICC profiles byte by byte, so that tests can state exactly what a file holds.
#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <vector>

namespace Qorva::CMM::TestSupport {

inline void put32(QByteArray& b, uint32_t v)
{
    char c[4];
    qToBigEndian(v, c);
    b.append(c, 4);
}
inline void put16(QByteArray& b, uint16_t v)
{
    char c[2];
    qToBigEndian(v, c);
    b.append(c, 2);
}
inline void putSig(QByteArray& b, const char* s) { b.append(s, 4); }
inline void putS15(QByteArray& b, double v) { put32(b, uint32_t(int32_t(v * 65536.0 + (v >= 0 ? 0.5 : -0.5)))); }

// A tagged element with its type signature and reserved bytes.
inline QByteArray element(const char* type, const QByteArray& body = {})
{
    QByteArray b;
    putSig(b, type);
    put32(b, 0);
    return b + body;
}

struct IccBuilder {
    struct Tag {
        QByteArray sig;
        QByteArray data;
        int64_t offset = -1; // -1: placed after the previous tag
        int64_t size = -1;   // -1: the data's length
    };
    uint32_t version = 0x02100000;
    QByteArray deviceClass = "mntr", colorSpace = "RGB ", pcs = "XYZ ";
    int64_t sizeField = -1;
    int64_t countField = -1;
    std::vector<Tag> tags;

    IccBuilder& add(const char* sig, const QByteArray& data, int64_t offset = -1, int64_t size = -1)
    {
        tags.push_back({ QByteArray(sig, 4), data, offset, size });
        return *this;
    }

    QByteArray build() const
    {
        QByteArray body;
        QByteArray dir;
        int64_t at = 128 + 4 + 12 * int64_t(tags.size());
        for (const Tag& t : tags) {
            while (at % 4)
                ++at, body.append('\0');
            putSig(dir, t.sig.constData());
            put32(dir, uint32_t(t.offset >= 0 ? t.offset : at));
            put32(dir, uint32_t(t.size >= 0 ? t.size : t.data.size()));
            body.append(t.data);
            at += t.data.size();
        }
        QByteArray h;
        const int64_t total = 128 + 4 + dir.size() + body.size();
        put32(h, uint32_t(sizeField >= 0 ? sizeField : total));
        putSig(h, "test");
        put32(h, version);
        h.append(deviceClass).append(colorSpace).append(pcs);
        for (uint16_t d : { 2024, 1, 2, 3, 4, 5 })
            put16(h, d);
        putSig(h, "acsp");
        putSig(h, "APPL");
        put32(h, 0);
        putSig(h, "none");
        put32(h, 0);
        put32(h, 0);
        put32(h, 0);
        put32(h, 0);
        putS15(h, 0.9642);
        putS15(h, 1.0);
        putS15(h, 0.8249);
        putSig(h, "test");
        h.append(QByteArray(44, '\0'));
        put32(h, uint32_t(countField >= 0 ? countField : int64_t(tags.size())));
        return h + dir + body;
    }
};

inline QByteArray xyzElement(double x, double y, double z)
{
    QByteArray b;
    putS15(b, x);
    putS15(b, y);
    putS15(b, z);
    return element("XYZ ", b);
}

inline QByteArray curvElement(std::vector<uint16_t> entries)
{
    QByteArray b;
    put32(b, uint32_t(entries.size()));
    for (uint16_t e : entries)
        put16(b, e);
    return element("curv", b);
}

} // namespace Qorva::CMM::TestSupport
