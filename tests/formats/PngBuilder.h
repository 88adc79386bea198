#pragma once
// Builds small PNG files chunk by chunk for the reader tests.
#include <QByteArray>
#include <QtEndian>

#include <zlib.h>

#include <vector>

namespace FormatTest {

inline QByteArray be32(quint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

inline QByteArray be16(quint16 v)
{
    QByteArray b(2, '\0');
    qToBigEndian(v, b.data());
    return b;
}

inline QByteArray zlibCompress(const QByteArray& data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(int(size), '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.constData()),
             uLong(data.size()));
    out.resize(int(size));
    return out;
}

inline QByteArray rawDeflate(const QByteArray& data)
{
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(data.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(int(z.total_out));
    deflateEnd(&z);
    return out;
}

struct PngBuilder
{
    QByteArray bytes = QByteArray::fromHex("89504E470D0A1A0A");

    PngBuilder& chunk(const char* type, const QByteArray& data, int crcDelta = 0)
    {
        bytes += be32(quint32(data.size()));
        const QByteArray typed = QByteArray(type, 4) + data;
        bytes += typed;
        bytes += be32(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size())) + crcDelta));
        return *this;
    }
    PngBuilder& ihdr(quint32 w, quint32 h, int depth, int colorType, int interlace = 0)
    {
        QByteArray d = be32(w) + be32(h);
        d.append(char(depth)).append(char(colorType)).append('\0').append('\0').append(char(interlace));
        return chunk("IHDR", d);
    }
    // Unfiltered rows (filter type 0 prepended to each) as one IDAT.
    PngBuilder& rows(const std::vector<QByteArray>& data)
    {
        QByteArray raw;
        for (const QByteArray& r : data)
            raw += QByteArray(1, '\0') + r;
        return chunk("IDAT", zlibCompress(raw));
    }
    PngBuilder& end() { return chunk("IEND", {}); }
};

} // namespace FormatTest
