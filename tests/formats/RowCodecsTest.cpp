// The run-length, bit-field and PNG deflate codecs on worked byte examples.
#include "FormatTestUtil.h"

#include "formats/BaseReadWrite.h"
#include "formats/bmp/BmpCodecs.h"
#include "formats/png/PngFilters.h"
#include "formats/png/PngZipCodec.h"
#include "formats/radiance/RadianceRleCodec.h"
#include "formats/tga/TgaRleCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace {

using namespace Qorva::Document::FileFormat;
using namespace Qorva::Document::FileFormat::Codecs;
using FormatTest::hex;

// A stream over an in-memory buffer.
struct MemoryStream
{
    explicit MemoryStream(const QByteArray& data = {}, quint16 order = BaseReadWrite::LittleEndian)
        : bytes(data), stream(&buffer, order)
    {
        buffer.setBuffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
    }
    QByteArray bytes;
    QBuffer buffer;
    BaseReadWrite stream;
};

QByteArray rowOf(const std::vector<int>& values)
{
    QByteArray row;
    for (int v : values)
        row.append(char(v));
    return row;
}

// --- BMP run-length writing -------------------------------------------------------------------------------

struct RleWriteCase
{
    const char* row;
    const char* encoded;
    int result;
};

class Rle8Write : public testing::TestWithParam<RleWriteCase>
{
};

TEST_P(Rle8Write, EncodesOneRowWithEndOfLine)
{
    const RleWriteCase& c = GetParam();
    MemoryStream m;
    RLE8 codec(&m.stream);
    const QByteArray row = hex(c.row);
    EXPECT_EQ(codec.WriteBytes(row.constData(), int(row.size())), c.result);
    EXPECT_EQ(m.bytes.toHex(), hex(c.encoded).toHex());
}

QByteArray repeated(int n, char v) { return QByteArray(n, v); }

INSTANTIATE_TEST_SUITE_P(Examples, Rle8Write,
                         testing::Values(RleWriteCase{"AAAAAAAA", "04AA0000", 4},
                                         RleWriteCase{"01020304", "000401020304" "0000", 8},
                                         RleWriteCase{"010203", "0003010203000000", 8},
                                         RleWriteCase{"808080", "03800000", 4},
                                         RleWriteCase{"010205050505", "0101010204050000", 8}));

TEST(Rle8Write, LongRunSplitsAt255)
{
    MemoryStream m;
    RLE8 codec(&m.stream);
    const QByteArray row = repeated(300, char(0x7A));
    EXPECT_EQ(codec.WriteBytes(row.constData(), 300), 6);
    EXPECT_EQ(m.bytes.toHex(), QByteArray("ff7a2d7a0000"));
}

// --- BMP run-length reading ---------------------------------------------------------------------------------

TEST(Rle8Read, RunsEndOfLineEndOfBitmapAndZeroFill)
{
    MemoryStream m(hex("0304050600000001"));
    RLE8 codec(&m.stream);
    unsigned char row[8];
    ASSERT_EQ(codec.ReadBytes(row, 8), 8);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 8).toHex(), QByteArray("0404040606060606"));
    // The next row: the end of line of the full row is skipped, then the end of bitmap fills the
    // rest of this row with zeros (not the buffer's old bytes), and every later row too.
    std::memset(row, 0xEE, 8);
    ASSERT_EQ(codec.ReadBytes(row, 8), 8);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 8).toHex(), QByteArray(16, '0'));
    std::memset(row, 0xEE, 8);
    ASSERT_EQ(codec.ReadBytes(row, 8), 8);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 8).toHex(), QByteArray(16, '0'));
}

TEST(Rle8Read, DeltaCarriesIntoLaterRows)
{
    MemoryStream m(hex("00020501" "0209"));
    RLE8 codec(&m.stream);
    unsigned char row[10];
    std::memset(row, 0xEE, sizeof(row));
    ASSERT_EQ(codec.ReadBytes(row, 10), 10);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 10), QByteArray(10, '\0'));
    EXPECT_EQ(codec.pendingZeros, 5);
    // Five pending zeros open the next row, then the run.
    ASSERT_EQ(codec.ReadBytes(row, 7), 7);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 7).toHex(), QByteArray("00000000000909"));
}

TEST(Rle8Read, DeltaCountsIn64Bits)
{
    // dy 255 over a row of 2^30 pixels is more than 32 bits can count.
    MemoryStream m(hex("000200ff"));
    RLE8 codec(&m.stream);
    unsigned char row[4];
    ASSERT_EQ(codec.ReadBytes(row, 4), 4);
    EXPECT_EQ(codec.pendingZeros, 255 * 4 - 4);
}

TEST(Rle8Read, AbsoluteRunConsumesItsPadByte)
{
    MemoryStream m(hex("0003AABBCC00" "0177"));
    RLE8 codec(&m.stream);
    unsigned char row[4];
    ASSERT_EQ(codec.ReadBytes(row, 4), 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 4).toHex(), QByteArray("aabbcc77"));
}

TEST(Rle8Read, StreamEndingInsideTheDataIsAReadError)
{
    MemoryStream m(hex("0304" "05"));
    RLE8 codec(&m.stream);
    unsigned char row[8];
    EXPECT_THROW(codec.ReadBytes(row, 8), FileFormatError);
}

TEST(Rle4Read, RunsAlternateNibblesAndAbsoluteRunsPack)
{
    // A run of 5 of 0x12, then an absolute run of 3 nibbles A B C (2 bytes, padded to 4).
    MemoryStream m(hex("0512" "0003ABC00000"));
    RLE4 codec(&m.stream);
    unsigned char row[4];
    ASSERT_EQ(codec.ReadBytes(row, 4), 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(row), 4).toHex(), QByteArray("12121abc"));
}

// --- bit fields -----------------------------------------------------------------------------------------------

struct BitFieldCase
{
    quint32 masks[4];
    quint32 pixel;
    int bytes;
    unsigned char bgra[4];
};

class BitFields : public testing::TestWithParam<BitFieldCase>
{
};

TEST_P(BitFields, ScalesEachChannelToEightBits)
{
    const BitFieldCase& c = GetParam();
    QByteArray data;
    for (int i = 0; i < c.bytes; ++i)
        data.append(char(c.pixel >> (8 * i)));
    MemoryStream m(data);
    unsigned char out[4];
    if (c.bytes == 2) {
        BitFields16 codec(&m.stream, quint16(c.masks[0]), quint16(c.masks[1]), quint16(c.masks[2]),
                          quint16(c.masks[3]));
        ASSERT_EQ(codec.ReadBytes(out, 4), 4);
    } else {
        QByteArray withMasks;
        for (quint32 mask : c.masks)
            for (int i = 0; i < 4; ++i)
                withMasks.append(char(mask >> (8 * i)));
        MemoryStream mm(withMasks + data);
        BitFields32 codec(&mm.stream);
        ASSERT_EQ(codec.ReadBytes(out, 4), 4);
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], c.bgra[i]) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Examples, BitFields,
    testing::Values(BitFieldCase{{0x7C00, 0x03E0, 0x001F, 0}, 0x7FFF, 2, {255, 255, 255, 255}},
                    BitFieldCase{{0x7C00, 0x03E0, 0x001F, 0}, 0x4210, 2, {132, 132, 132, 255}},
                    // 5-6-5: green has 6 bits, its low bits filled by x | x >> 6.
                    BitFieldCase{{0xF800, 0x07E0, 0x001F, 0}, 0x0400, 2, {0, 130, 0, 255}},
                    BitFieldCase{{0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 0x80402010, 4,
                                 {0x10, 0x20, 0x40, 0x80}}));

// --- TGA run-length ---------------------------------------------------------------------------------------------

TEST(TgaRle, WritesRunsRawPacketsAndTheLastPixelAlone)
{
    struct Case
    {
        const char* pixels;
        const char* encoded;
    };
    // 24-bit pixels A, B, C.
    const Case cases[] = {
        {"AAAAAA" "AAAAAA" "AAAAAA" "BBBBBB" "CCCCCC", "82AAAAAA" "00BBBBBB" "00CCCCCC"},
        {"AAAAAA" "BBBBBB" "CCCCCC", "01AAAAAABBBBBB" "00CCCCCC"},
    };
    for (const Case& c : cases) {
        MemoryStream m;
        TgaRleCodec codec(&m.stream, 24);
        const QByteArray row = hex(c.pixels);
        EXPECT_EQ(codec.WriteBytes(row.constData(), int(row.size())), hex(c.encoded).size());
        EXPECT_EQ(m.bytes.toHex(), hex(c.encoded).toHex()) << c.pixels;
    }
    MemoryStream m;
    TgaRleCodec codec(&m.stream, 8);
    const QByteArray row = repeated(130, char(0x42));
    codec.WriteBytes(row.constData(), 130);
    EXPECT_EQ(m.bytes.toHex(), QByteArray("ff428142"));
}

TEST(TgaRle, ReadCutsRunsAndLeavesRawPixelsUnread)
{
    {
        MemoryStream m(hex("81112233"));
        TgaRleCodec codec(&m.stream, 24);
        unsigned char out[3];
        ASSERT_EQ(codec.ReadBytes(out, 3), 3);
        EXPECT_EQ(QByteArray(reinterpret_cast<char*>(out), 3).toHex(), QByteArray("112233"));
        EXPECT_EQ(m.buffer.pos(), 4);
    }
    {
        MemoryStream m(hex("01112233445566"));
        TgaRleCodec codec(&m.stream, 24);
        unsigned char out[3];
        ASSERT_EQ(codec.ReadBytes(out, 3), 3);
        EXPECT_EQ(m.buffer.pos(), 4) << "the second pixel stays in the stream";
    }
    {
        MemoryStream m;
        TgaRleCodec codec(&m.stream, 15);
        EXPECT_EQ(codec.bytesPerPixel, 2);
        TgaRleCodec odd(&m.stream, 40);
        unsigned char out[5];
        EXPECT_EQ(odd.ReadBytes(out, 5), 0);
        EXPECT_EQ(odd.WriteBytes(out, 5), 0);
    }
}

TEST(TgaRle, SixteenBitValuesRoundTrip)
{
    const quint16 values[] = {0x7C00, 0x7C00, 0x7C00, 0x001F, 0x03E0};
    MemoryStream m;
    TgaRleCodec codec(&m.stream, 16);
    codec.WriteU16s(values, 5);
    m.buffer.seek(0);
    quint16 back[5] = {};
    ASSERT_EQ(codec.ReadU16s(back, 5), 5);
    EXPECT_EQ(std::memcmp(back, values, sizeof(values)), 0);
}

// --- Radiance run-length ------------------------------------------------------------------------------------------

TEST(RadianceRle, WritesComponentsAsRunsAndLiterals)
{
    {
        MemoryStream m({}, BaseReadWrite::BigEndian);
        NewRleCodec codec(&m.stream);
        const QByteArray pixel = hex("10203040");
        EXPECT_EQ(codec.WriteBytes(pixel.constData(), 4), 8);
        EXPECT_EQ(m.bytes.toHex(), QByteArray("02020001" "0110012001300140"));
    }
    {
        // Component 0: 5 5 5 7 -> 83 05 01 07; 200 equal bytes -> FF v C9 v.
        QByteArray line;
        const int comp0[4] = {5, 5, 5, 7};
        for (int i = 0; i < 4; ++i)
            line.append(char(comp0[i])).append(char(1)).append(char(1)).append(char(1));
        MemoryStream m({}, BaseReadWrite::BigEndian);
        NewRleCodec codec(&m.stream);
        codec.WriteBytes(line.constData(), int(line.size()));
        EXPECT_TRUE(m.bytes.mid(4).startsWith(hex("83050107")));
    }
    {
        QByteArray line;
        for (int i = 0; i < 200; ++i)
            line.append(char(9)).append(char(1)).append(char(1)).append(char(1));
        MemoryStream m({}, BaseReadWrite::BigEndian);
        NewRleCodec codec(&m.stream);
        codec.WriteBytes(line.constData(), int(line.size()));
        EXPECT_TRUE(m.bytes.mid(4).startsWith(hex("ff09c909")));
    }
}

TEST(RadianceRle, ReadRoundTripsAndStopsOnDamage)
{
    QByteArray line;
    for (int i = 0; i < 37; ++i)
        line.append(char(i % 3)).append(char(i)).append(char(200)).append(char(i * 7));
    MemoryStream m({}, BaseReadWrite::BigEndian);
    NewRleCodec codec(&m.stream);
    codec.WriteBytes(line.constData(), int(line.size()));
    m.buffer.seek(0);
    QByteArray back(line.size(), '\0');
    ASSERT_EQ(codec.ReadBytes(back.data(), int(back.size())), int(line.size()));
    EXPECT_EQ(back, line);

    // A count byte of 0 returns what was delivered before it.
    MemoryStream zero(hex("02020002" "0111" "00"), BaseReadWrite::BigEndian);
    NewRleCodec z(&zero.stream);
    unsigned char out[8];
    EXPECT_EQ(z.ReadBytes(out, 8), 1);
}

TEST(RadianceRle, NeverStoresPastTheScanline)
{
    // A literal of 3 bytes for a one-pixel scanline: only byte 0 is stored; the rest is not
    // written at index count or beyond.
    MemoryStream m(hex("02020001" "03AABBCC"), BaseReadWrite::BigEndian);
    NewRleCodec codec(&m.stream);
    unsigned char out[8];
    std::memset(out, 0xEE, sizeof(out));
    EXPECT_EQ(codec.ReadBytes(out, 4), 1);
    EXPECT_EQ(out[0], 0xAA);
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(out[i], 0xEE) << i;
}

// --- PNG deflate codec ------------------------------------------------------------------------------------------

QByteArray inflateAll(const QByteArray& data)
{
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    QByteArray out;
    char step[4096];
    int rc;
    do {
        z.next_out = reinterpret_cast<Bytef*>(step);
        z.avail_out = sizeof(step);
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(step, int(sizeof(step) - z.avail_out));
    } while (rc == Z_OK);
    inflateEnd(&z);
    return out;
}

TEST(PngZip, FirstRowAfterBeginUsesNoneOrSubOnly)
{
    MemoryStream m({}, BaseReadWrite::BigEndian);
    PngZipCodec codec(&m.stream, 1, 0, 6);
    // A row that Up makes all zero once it has a prior row.
    const QByteArray row = rowOf({10, 200, 37, 90, 5, 140, 77, 20});
    codec.WriteBytes(row.constData(), 8);
    EXPECT_TRUE(codec.lastFilter() == 0 || codec.lastFilter() == 1);
    codec.WriteBytes(row.constData(), 8);
    EXPECT_EQ(codec.lastFilter(), 2) << "Up makes the repeated row all zero";
    codec.Begin();
    codec.WriteBytes(row.constData(), 8);
    EXPECT_LE(codec.lastFilter(), 1) << "no prior row after Begin";
    const QByteArray ramp = rowOf({10, 20, 30, 40, 50, 60, 70, 80});
    codec.Begin();
    codec.WriteBytes(ramp.constData(), 8);
    EXPECT_EQ(codec.lastFilter(), 1) << "a ramp is cheapest as Sub";
}

TEST(PngZip, EqualEntropyPrefersTheEarlierFilter)
{
    MemoryStream m({}, BaseReadWrite::BigEndian);
    PngZipCodec codec(&m.stream, 1, 0, 6);
    const QByteArray row(100, char(7));
    codec.WriteBytes(row.constData(), 100);
    codec.WriteBytes(row.constData(), 100);
    // None puts all bytes in one bin as Up and Paeth do; None wins the tie.
    EXPECT_EQ(codec.lastFilter(), 0);
}

TEST(PngZip, WrittenStreamHoldsTheChosenFilteredRows)
{
    MemoryStream m({}, BaseReadWrite::BigEndian);
    PngZipCodec codec(&m.stream, 3, 0, 9);
    const quint16 samples[6] = {1000, 2000, 3000, 1010, 2010, 3010};
    codec.WriteU16s(samples, 6);
    const int firstFilter = codec.lastFilter();
    codec.Finish();
    const QByteArray data = inflateAll(m.bytes);
    ASSERT_EQ(data.size(), 13);
    EXPECT_EQ(int(quint8(data[0])), firstFilter);
    // Reverse the filter with 16-bit distance 6 and compare the big-endian samples.
    unsigned char row[12] = {};
    unsigned char scratch[12];
    reversePngFilter(quint8(data[0]), reinterpret_cast<const unsigned char*>(data.constData()) + 1, row, scratch, 12, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ((row[2 * i] << 8) | row[2 * i + 1], samples[i]) << i;
    if (firstFilter == 1) {
        EXPECT_EQ(quint8(data[1 + 6]), quint8(row[6] - row[0])) << "Sub subtracts the byte 6 positions back";
    }
}

TEST(PngZip, ReadErrorsAndTruncation)
{
    // Raw deflate data read as a zlib stream: zlib reports a header error.
    {
        QByteArray raw;
        z_stream z{};
        deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
        QByteArray in(64, 'x');
        char out[256];
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = 64;
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = sizeof(out);
        deflate(&z, Z_FINISH);
        raw = QByteArray(out, int(sizeof(out) - z.avail_out));
        deflateEnd(&z);
        MemoryStream m(raw, BaseReadWrite::BigEndian);
        PngZipCodec codec(&m.stream, 1, 0, -1);
        char buffer[64];
        EXPECT_THROW(codec.ReadBytes(buffer, 64), FileFormatError);
        MemoryStream m2(raw, BaseReadWrite::BigEndian);
        PngZipCodec rawCodec(&m2.stream, 1, 1, -1);
        EXPECT_EQ(rawCodec.ReadBytes(buffer, 64), 64);
    }
    // A stream whose data ends early: the call that runs out returns 0.
    {
        MemoryStream w({}, BaseReadWrite::BigEndian);
        PngZipCodec writer(&w.stream, 1, 0, 0);
        QByteArray row(1000, 'a');
        for (int i = 0; i < 5; ++i)
            writer.WriteBytes(row.constData(), 1000);
        writer.Finish();
        MemoryStream m(w.bytes.left(w.bytes.size() / 2), BaseReadWrite::BigEndian);
        PngZipCodec codec(&m.stream, 1, 0, -1);
        char buffer[1001];
        int rows = 0;
        while (codec.ReadBytes(buffer, 1001) == 1001)
            ++rows;
        EXPECT_GT(rows, 0);
        EXPECT_LT(rows, 5);
    }
}

// The forward and reverse filters agree for every type and distance, including rows shorter than
// the distance.
TEST(PngFilters, ReverseUndoesEveryFilter)
{
    for (size_t d : {1u, 3u, 4u, 8u}) {
        for (size_t n : {size_t(1), size_t(2), size_t(7), size_t(40)}) {
            std::vector<unsigned char> prior(n), row(n);
            for (size_t i = 0; i < n; ++i) {
                prior[i] = (unsigned char)(i * 37 + d);
                row[i] = (unsigned char)(i * i * 13 + 5);
            }
            std::vector<std::vector<unsigned char>> out(5, std::vector<unsigned char>(n));
            unsigned char* ptrs[5];
            for (int t = 0; t < 5; ++t)
                ptrs[t] = out[size_t(t)].data();
            applyPngFilters(row.data(), prior.data(), n, d, ptrs);
            for (int t = 0; t < 5; ++t) {
                std::vector<unsigned char> rebuilt = prior;
                std::vector<unsigned char> scratch(n);
                reversePngFilter(t, out[size_t(t)].data(), rebuilt.data(), scratch.data(), n, d);
                EXPECT_EQ(rebuilt, row) << "type " << t << " d " << d << " n " << n;
            }
        }
    }
}

} // namespace
