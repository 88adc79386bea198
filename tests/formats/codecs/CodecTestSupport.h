#pragma once
// Small helpers of the codec tests: byte strings from lists, and a TIFF stream over its own buffer
// whose directory values a test sets before it makes a codec.
#include "formats/BaseReadWrite.h"
#include "formats/tiff/TiffFileStruct.h"

#include <QBuffer>
#include <QByteArray>

#include <initializer_list>
#include <vector>

namespace CodecTest {

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

inline std::vector<quint8> vec(const QByteArray& a)
{
    return std::vector<quint8>(a.begin(), a.end());
}

// A plain stream over its own buffer, opened for reading and writing.
struct PlainStream
{
    explicit PlainStream(const QByteArray& data = {}, quint16 order = 0x4949) : content(data), stream(&buffer, order)
    {
        buffer.setBuffer(&content);
        buffer.open(QIODevice::ReadWrite);
    }
    QByteArray content;
    QBuffer buffer;
    Qorva::Document::FileFormat::BaseReadWrite stream;
};

// A TIFF stream over a buffer: reading from data, or writing into an empty buffer.
struct TiffStream
{
    explicit TiffStream(const QByteArray& data = {}, quint16 order = 0x4949,
                        QIODevice::OpenMode mode = QIODevice::ReadWrite)
        : content(data), tiff(&buffer, order)
    {
        buffer.setBuffer(&content);
        buffer.open(mode);
    }
    // Geometry of a stripped image.
    TiffStream& strips(int width, int rowsPerStrip, int samples = 1, int bits = 8)
    {
        tiff.imageWidth = width;
        tiff.imageLength = rowsPerStrip;
        tiff.rowsPerStrip = rowsPerStrip;
        tiff.samplesPerPixel = samples;
        tiff.bitsPerSample = bits;
        return *this;
    }
    // What was written so far.
    QByteArray written() const { return buffer.data(); }
    void rewind() { buffer.seek(0); }

    QByteArray content;
    QBuffer buffer;
    Qorva::Document::FileFormat::TiffFileStruct tiff;
};

} // namespace CodecTest
