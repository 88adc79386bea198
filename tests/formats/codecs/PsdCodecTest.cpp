// The PSD channel codecs: PackBits rows of every sample size, one zlib stream per channel with its
// end and Finish, and the delta prediction of bytes, 16-bit values and 32-bit planes.
#include "CodecTestSupport.h"

#include "formats/BaseReadWrite.h"
#include "formats/psd/PackBitsCodec.h"
#include "formats/psd/ZipCodec.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

using namespace Qorva::Document::FileFormat;
using namespace Qorva::Document::FileFormat::Codecs;
using namespace CodecTest;

namespace {

// The PSD stream is big-endian.
struct Psd : PlainStream
{
    explicit Psd(const QByteArray& data = {}) : PlainStream(data, BaseReadWrite::BigEndian) {}
};

QByteArray inflateAll(const QByteArray& z)
{
    z_stream zs{};
    inflateInit(&zs);
    QByteArray out(4096, 0);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.constData()));
    zs.avail_in = uInt(z.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(out.size());
    inflate(&zs, Z_FINISH);
    out.resize(int(zs.total_out));
    inflateEnd(&zs);
    return out;
}

} // namespace

TEST(PsdPackBits, RowsOfEverySampleSize)
{
    Psd w;
    PackBitsCodec codec(&w.stream);
    const quint16 v16[1] = {0x1234};
    EXPECT_EQ(codec.WriteU16s(v16, 1), 3);
    EXPECT_EQ(w.buffer.data(), bytes({0x01, 0x12, 0x34}));
    const quint8 row[5] = {0, 0, 0, 1, 2};
    EXPECT_EQ(codec.WriteBytes(row, 5), 5);
    const float f[2] = {1.0f, 1.0f};
    codec.WriteFloats(f, 2);
    w.buffer.seek(0);
    quint16 back16 = 0;
    quint8 backRow[5];
    float backF[2];
    EXPECT_EQ(codec.ReadU16s(&back16, 1), 1);
    EXPECT_EQ(back16, 0x1234);
    EXPECT_EQ(codec.ReadBytes(backRow, 5), 5);
    EXPECT_EQ(0, std::memcmp(backRow, row, 5));
    EXPECT_EQ(codec.ReadFloats(backF, 2), 2);
    EXPECT_EQ(backF[1], 1.0f);
    EXPECT_THROW(codec.ReadBytes(backRow, 1), FileFormatError);
}

TEST(PsdZip, OneStreamPerChannelEndedByFinish)
{
    Psd w;
    {
        ZipCodec codec(&w.stream);
        std::vector<float> rowA(40), rowB(40);
        for (int i = 0; i < 40; ++i) {
            rowA[size_t(i)] = float(i);
            rowB[size_t(i)] = -float(i) / 3;
        }
        codec.WriteFloats(rowA.data(), 40);
        codec.WriteFloats(rowB.data(), 40);
        EXPECT_GT(codec.Finish(), 0);
        EXPECT_EQ(codec.state(), DeflateStream::Idle);
        const qint64 end = w.buffer.pos();
        w.stream.WriteU8(0x5A);
        w.buffer.seek(0);
        ZipCodec reader(&w.stream);
        std::vector<float> back(40);
        EXPECT_EQ(reader.ReadFloats(back.data(), 40), 40);
        EXPECT_EQ(back, rowA);
        EXPECT_EQ(reader.ReadFloats(back.data(), 40), 40);
        EXPECT_EQ(back, rowB);
        // The stream has ended: the device stands right after it, reads give 0 until Finish.
        EXPECT_EQ(w.buffer.pos(), end);
        EXPECT_EQ(reader.ReadFloats(back.data(), 40), 0);
        EXPECT_EQ(reader.Finish(), 0);
        EXPECT_EQ(w.stream.ReadU8(), 0x5A);
    }
}

TEST(PsdZipPred, DeltasOfBytesValuesAndPlanes)
{
    {
        Psd w;
        ZipPredCodec codec(&w.stream);
        const quint8 row[4] = {0x10, 0x11, 0x13, 0x16};
        codec.WriteBytes(row, 4);
        codec.Finish();
        EXPECT_EQ(inflateAll(w.buffer.data()), bytes({0x10, 0x01, 0x02, 0x03}));
        w.buffer.seek(0);
        ZipPredCodec reader(&w.stream);
        quint8 back[4];
        EXPECT_EQ(reader.ReadBytes(back, 4), 4);
        EXPECT_EQ(0, std::memcmp(back, row, 4));
    }
    {
        Psd w;
        ZipPredCodec codec(&w.stream);
        const quint16 row[2] = {0x0100, 0x0102};
        codec.WriteU16s(row, 2);
        codec.Finish();
        EXPECT_EQ(inflateAll(w.buffer.data()), bytes({0x01, 0x00, 0x00, 0x02}));
        w.buffer.seek(0);
        ZipPredCodec reader(&w.stream);
        quint16 back[2];
        EXPECT_EQ(reader.ReadU16s(back, 2), 2);
        EXPECT_EQ(back[1], 0x0102);
    }
    {
        Psd w;
        ZipPredCodec codec(&w.stream);
        const quint32 words[2] = {0x11223344, 0x55667788};
        float row[2];
        std::memcpy(row, words, 8);
        codec.WriteFloats(row, 2);
        codec.Finish();
        EXPECT_EQ(inflateAll(w.buffer.data()), bytes({0x11, 0x44, 0xCD, 0x44, 0xCD, 0x44, 0xCD, 0x44}));
        w.buffer.seek(0);
        ZipPredCodec reader(&w.stream);
        float back[2];
        EXPECT_EQ(reader.ReadFloats(back, 2), 2);
        EXPECT_EQ(0, std::memcmp(back, words, 8));
    }
}

TEST(PsdZip, CorruptAndShortData)
{
    Psd bad(bytes({0x78, 0x9C, 0xFF, 0xFF, 0xFF}));
    ZipCodec codec(&bad.stream);
    quint8 out[16];
    EXPECT_THROW(codec.ReadBytes(out, 16), FileFormatError);
    Psd empty;
    ZipCodec none(&empty.stream);
    EXPECT_EQ(none.ReadBytes(out, 16), 0);
}
