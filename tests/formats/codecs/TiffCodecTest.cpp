// The TIFF codec base: geometry from the directory, fill order, byte order of typed reads and
// writes on top of the byte operations, size limits, and the refusal of unknown compressions.
#include "CodecTestSupport.h"

#include "formats/tiff/TiffCodec.h"

#include <gtest/gtest.h>

using namespace Qorva::Document::FileFormat;
using namespace Qorva::Document::FileFormat::Codecs;
using namespace CodecTest;

TEST(TiffCodec, RowGeometryFromTheDirectory)
{
    struct Case { int width, spp, bits, planar; bool tiled; int rowBytes, width2, rows; const char* why; };
    const Case cases[] = {
        {10, 3, 16, 1, false, 60, 10, 7, "chunky RGB 16-bit"},
        {10, 3, 16, 2, false, 20, 10, 7, "planar: one sample per row"},
        {9, 1, 1, 1, false, 2, 9, 7, "bilevel rounds up to bytes"},
        {10, 1, 8, 1, true, 16, 16, 32, "tiled: tile width and length win over the strip values"},
    };
    for (const Case& c : cases) {
        TiffStream s;
        s.strips(c.width, 7, c.spp, c.bits);
        s.tiff.planarConfiguration = c.planar;
        if (c.tiled) {
            s.tiff.tiled = true;
            s.tiff.tileWidth = 16;
            s.tiff.tileLength = 32;
        }
        TiffCodec codec(&s.tiff);
        EXPECT_EQ(codec.rowBytes, c.rowBytes) << c.why;
        EXPECT_EQ(codec.width, c.width2) << c.why;
        EXPECT_EQ(codec.rows, c.rows) << c.why;
    }
}

TEST(TiffCodec, RowsOrTilesNoBufferCanHoldAreDamaged)
{
    TiffStream wide;
    wide.strips(0x7FFFFFFF, 1, 255, 255);
    EXPECT_THROW(TiffCodec codec(&wide.tiff), FileFormatError);

    TiffStream tile;
    tile.strips(1, 1);
    tile.tiff.tiled = true;
    tile.tiff.tileWidth = 65536;
    tile.tiff.tileLength = 65536;
    EXPECT_THROW(TiffCodec codec(&tile.tiff), FileFormatError);
}

TEST(TiffCodec, FillOrderTwoReversesPlainBytes)
{
    for (int fillOrder : {1, 2}) {
        TiffStream s(bytes({0x01, 0x80, 0x0F}));
        s.strips(3, 1);
        s.tiff.fillOrder = fillOrder;
        TiffCodec codec(&s.tiff);
        quint8 out[3];
        ASSERT_EQ(codec.ReadBytes(out, 3), 3);
        const std::vector<quint8> want = fillOrder == 2 ? std::vector<quint8>{0x80, 0x01, 0xF0}
                                                        : std::vector<quint8>{0x01, 0x80, 0x0F};
        EXPECT_EQ(std::vector<quint8>(out, out + 3), want) << fillOrder;
    }
}

TEST(TiffCodec, TypedReadsFollowTheStreamByteOrder)
{
    for (quint16 order : {quint16(0x4D4D), quint16(0x4949)}) {
        TiffStream s(bytes({0x12, 0x34, 0x56, 0x78}), order);
        s.strips(2, 1, 1, 16);
        TiffCodec codec(&s.tiff);
        quint16 v[2] = {};
        ASSERT_EQ(codec.ReadU16s(v, 2), 2);
        EXPECT_EQ(v[0], order == 0x4D4D ? 0x1234 : 0x3412);
        EXPECT_EQ(v[1], order == 0x4D4D ? 0x5678 : 0x7856);
    }
    // Three bytes make one whole 16-bit element.
    TiffStream odd(bytes({1, 2, 3}), 0x4D4D);
    TiffCodec oddCodec(&odd.tiff);
    quint16 v[2] = {};
    EXPECT_EQ(oddCodec.ReadU16s(v, 2), 1);
    // 24-bit units exchange their outer bytes in big-endian streams.
    TiffStream u24(bytes({1, 2, 3}), 0x4D4D);
    TiffCodec u24Codec(&u24.tiff);
    quint8 t[3];
    ASSERT_EQ(u24Codec.ReadU24s(t, 1), 1);
    EXPECT_EQ(std::vector<quint8>(t, t + 3), (std::vector<quint8>{3, 2, 1}));
}

TEST(TiffCodec, BigEndianWritesSwapACopy)
{
    TiffStream s({}, 0x4D4D);
    TiffCodec codec(&s.tiff);
    const quint16 value[1] = {0x1234};
    EXPECT_EQ(codec.WriteU16s(value, 1), 2);
    EXPECT_EQ(s.written(), bytes({0x12, 0x34}));
    EXPECT_EQ(value[0], 0x1234);
    const float f[1] = {1.0f};
    EXPECT_EQ(codec.WriteFloats(f, 1), 4);
    EXPECT_EQ(s.written(), bytes({0x12, 0x34, 0x3F, 0x80, 0x00, 0x00}));
}

TEST(TiffCodec, UnsupportedCompressionsAreRefusedByName)
{
    struct Case { int compression; const char* name; };
    const Case refused[] = {{32766, "NeXT"}, {9, "9"}, {32909, "PixarLog"}, {34925, "LZMA"}, {0, "0"}};
    for (const Case& c : refused) {
        try {
            checkTiffCompression(c.compression);
            ADD_FAILURE() << c.compression;
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Unsupported compression: %1").arg(c.name));
        }
    }
    for (int ok : {1, 2, 3, 4, 5, 6, 7, 8, 32946, 32771, 32773, 32809, 34676, 34677})
        EXPECT_NO_THROW(checkTiffCompression(ok)) << ok;
}
