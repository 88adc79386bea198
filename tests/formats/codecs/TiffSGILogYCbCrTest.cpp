// The SGI log and YCbCr decoders: display values of LogL and LogLuv, the run-length planes, rows
// that never run past their buffers, YCbCr data units upsampled to RGB, and bad subsampling.
#include "CodecTestSupport.h"

#include "formats/tiff/TiffSGILogCodec.h"
#include "formats/tiff/TiffYCbCrCodec.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Qorva::Document::FileFormat;
using namespace Qorva::Document::FileFormat::Codecs;
using namespace CodecTest;

TEST(TiffSGILog, LogLDisplayValues)
{
    struct Case { quint32 p; int want; };
    for (const Case& c : {Case{0x0000, 0}, Case{0x8000, 0}, Case{0x3FFF, 65490}, Case{0x4000, 65535},
                          Case{0x3F00, 46371}, Case{0x3E00, 32789}, Case{0xBF00, 0}})
        EXPECT_EQ(TiffSGILogCodec::outputValue(TiffSGILogCodec::logLToY(c.p)), c.want) << std::hex << c.p;
}

TEST(TiffSGILog, RunLengthPlanesOfALogLRow)
{
    // Width 4. High plane: a run of 4 x 0x3F (0x82 0x3F). Low plane: literal 3 (00, 00, 00), then a
    // literal 1 (0x00 would do nothing first) with 0x00.
    TiffStream s(bytes({0x82, 0x3F, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00}));
    s.strips(4, 1, 1, 16);
    TiffSGILogCodec codec(&s.tiff);
    codec.Begin();
    quint16 row[4] = {};
    EXPECT_EQ(codec.ReadU16s(row, 4), 4);
    for (quint16 v : row)
        EXPECT_EQ(v, 46371);
    // A second row that ends early keeps nothing of itself.
    quint16 more[4];
    EXPECT_EQ(codec.ReadU16s(more, 4), 0);
}

TEST(TiffSGILog, LogLuvPixels)
{
    // 24-bit: below 0x4000 is black; otherwise luminance shows, with neutral chroma.
    TiffStream s24(bytes({0x00, 0x3F, 0xFF, 0xFF, 0xFF, 0xFF}));
    s24.strips(2, 1, 3, 16);
    TiffSGILog24Codec log24(&s24.tiff);
    log24.Begin();
    quint16 px[6] = {};
    EXPECT_EQ(log24.ReadU16s(px, 6), 6);
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 0);
    EXPECT_GT(px[3], 60000);
    // 32-bit: L 0x3F00 (Y 0.5) with u', v' of the neutral point gives grey.
    const int u = int(4.0 / 19.0 * 410), v = int(9.0 / 19.0 * 410);
    TiffStream s32(bytes({0x01, 0x3F, 0x01, 0x00, 0x01, u, 0x01, v}));
    s32.strips(1, 1, 3, 16);
    TiffSGILog32Codec log32(&s32.tiff);
    log32.Begin();
    quint16 rgb[3] = {};
    EXPECT_EQ(log32.ReadU16s(rgb, 3), 3);
    for (quint16 c : rgb)
        EXPECT_NEAR(c, 46371, 800);
}

TEST(TiffSGILog, RowsNeverRunPastTheirBuffers)
{
    // Samples x width not a multiple of 3, and 4 samples a pixel: the colour pixels stop at the
    // row's end and at the width.
    struct Case { int spp; int width; };
    for (const Case& c : {Case{1, 2}, Case{4, 2}, Case{2, 4}}) {
        // Each of the 4 planes: one run of width bytes 0x40.
        QByteArray data;
        for (int plane = 0; plane < 4; ++plane)
            data += bytes({c.width + 126, 0x40});
        TiffStream s(data);
        s.strips(c.width, 1, c.spp, 16);
        TiffSGILog32Codec codec(&s.tiff);
        codec.Begin();
        const int rowSamples = c.spp * c.width;
        std::vector<quint16> row(size_t(rowSamples) + 8, 0xABCD);
        codec.ReadU16s(row.data(), rowSamples);
        for (size_t i = size_t(rowSamples); i < row.size(); ++i)
            EXPECT_EQ(row[i], 0xABCD) << c.spp << "x" << c.width;
    }
}

TEST(TiffYCbCr, DataUnitsUpsampleToRGB)
{
    // 2 x 2 subsampling, width 3: two data units of 6 bytes give two rows of 9 bytes; the third
    // pixel takes the second unit's first column.
    const QByteArray units = bytes({128, 128, 128, 128, 128, 128, 255, 10, 255, 10, 128, 255});
    TiffStream s(units);
    s.strips(3, 2, 3, 8);
    s.tiff.photometric = 6;
    s.tiff.ycbcrSubH = s.tiff.ycbcrSubV = 2;
    TiffYCbCrCodec codec(&s.tiff);
    codec.Begin();
    quint8 rows[2][9] = {};
    EXPECT_EQ(codec.ReadBytes(rows[0], 9), 9);
    EXPECT_EQ(codec.ReadBytes(rows[1], 9), 9);
    const quint8 grey[3] = {128, 128, 128};
    EXPECT_EQ(0, std::memcmp(rows[0], grey, 3));
    EXPECT_EQ(0, std::memcmp(rows[1] + 3, grey, 3));
    // Y 255 with Cr 255: red clamps to 255.
    EXPECT_EQ(rows[0][6], 255);
    EXPECT_EQ(rows[1][6], 255);
    EXPECT_LT(rows[0][7], 255);
    // Short data ends the call.
    quint8 more[9];
    EXPECT_EQ(codec.ReadBytes(more, 9), 0);
}

TEST(TiffYCbCr, SubsamplingOutsideOneTwoFourIsDamaged)
{
    for (int bad : {0, 3, 8, -1}) {
        TiffStream s;
        s.strips(4, 4, 3, 8);
        s.tiff.ycbcrSubH = bad;
        EXPECT_THROW(TiffYCbCrCodec codec(&s.tiff), FileFormatError) << bad;
        EXPECT_THROW(TiffLZWYCbCrCodec codec(&s.tiff), FileFormatError) << bad;
    }
}

TEST(TiffYCbCr, LzwDataUnitsDecodeAsThePlainOnes)
{
    // Three block rows of 2 x 2 units, width 5: LZW-encoded, then read by both codecs.
    QByteArray units;
    for (int i = 0; i < 3 * 3 * 6; ++i)
        units.append(char((i * 37) % 256));
    TiffStream w;
    w.strips(5, 6, 3, 8);
    TiffLZWCodec enc(&w.tiff);
    enc.WriteBytes(units.constData(), int(units.size()));
    enc.Finish();
    auto decodeWith = [](auto& codec, int rowBytes) {
        codec.Begin();
        QByteArray rows(rowBytes * 6, 0);
        for (int r = 0; r < 6; ++r)
            EXPECT_EQ(codec.ReadBytes(rows.data() + r * rowBytes, rowBytes), rowBytes);
        return rows;
    };
    TiffStream plain(units);
    plain.strips(5, 6, 3, 8);
    plain.tiff.photometric = 6;
    plain.tiff.ycbcrSubH = plain.tiff.ycbcrSubV = 2;
    TiffYCbCrCodec plainCodec(&plain.tiff);
    TiffStream lzw(w.written());
    lzw.strips(5, 6, 3, 8);
    lzw.tiff.photometric = 6;
    lzw.tiff.ycbcrSubH = lzw.tiff.ycbcrSubV = 2;
    TiffLZWYCbCrCodec lzwCodec(&lzw.tiff);
    EXPECT_EQ(decodeWith(lzwCodec, 15), decodeWith(plainCodec, 15));
}
