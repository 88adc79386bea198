// The BMP and TGA readers and writers on small files built here.
#include "FormatTestUtil.h"

#include "cmm/cManagerCMM_Profile.h"
#include "formats/bmp/FileFormatBMP.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/tga/FileFormatTGA.h"

#include <QtEndian>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using namespace FormatTest;
using Qorva::Document::MetaData;

constexpr unsigned GA = GrayLayout | AlphaBit;
constexpr unsigned RGBA = RGBLayout | AlphaBit;

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// A BMP with a 40-byte info header (or longer, padded with `extra`), a colour table and rows.
QByteArray bmpFile(qint32 w, qint32 h, int bits, quint32 compression, const QByteArray& table, const QByteArray& rows,
                   quint32 clrUsed = 0, const QByteArray& extra = {}, quint32 ppm = 2835)
{
    const quint32 infoSize = 40 + quint32(extra.size());
    const quint32 offBits = 14 + infoSize + quint32(table.size());
    QByteArray f = "BM" + le32(offBits + quint32(rows.size())) + le32(0) + le32(offBits);
    f += le32(infoSize) + le32(quint32(w)) + le32(quint32(h)) + le16(1) + le16(quint16(bits));
    f += le32(compression) + le32(0) + le32(ppm) + le32(ppm) + le32(clrUsed) + le32(0);
    return f + extra + table + rows;
}

QByteArray greyTable(int n)
{
    QByteArray t;
    for (int i = 0; i < n; ++i)
        t += QByteArray(3, char(i)) + QByteArray(1, '\0');
    return t;
}

QString bmpError(const QByteArray& file)
{
    FileFormatBMP bmp;
    PixelPlane plane;
    return loadBytes(bmp, file, plane) ? QString() : bmp.lastError;
}

PixelPlane loadBmp(const QByteArray& file, MetaDataHandle* meta = nullptr)
{
    FileFormatBMP bmp;
    PixelPlane plane;
    EXPECT_TRUE(loadBytes(bmp, file, plane, meta)) << bmp.lastError.toStdString();
    return plane;
}

// --- BMP reading ------------------------------------------------------------------------------------------------

TEST(BmpRead, ColourTableDecidesGrey)
{
    const QByteArray row = QByteArray::fromHex("05060000");
    EXPECT_EQ(loadBmp(bmpFile(2, 1, 8, 0, greyTable(256), row)).channelMask(0x3fffe), GA);
    EXPECT_EQ(loadBmp(bmpFile(2, 1, 8, 0, greyTable(255), row, 255)).channelMask(0x3fffe), RGBA);
    EXPECT_EQ(loadBmp(bmpFile(2, 1, 1, 0, greyTable(2), QByteArray::fromHex("40000000"))).channelMask(0x3fffe), RGBA);
    const PixelPlane grey = loadBmp(bmpFile(2, 1, 8, 0, greyTable(256), row));
    EXPECT_EQ(pixelsOf<quint8>(grey, GA), (std::vector<quint8>{5, 255, 6, 255}));
    // An index past a short table is black.
    const PixelPlane shortTable = loadBmp(bmpFile(2, 1, 8, 0, greyTable(4), QByteArray::fromHex("03090000"), 4));
    EXPECT_EQ(pixelsOf<quint8>(shortTable, RGBA), (std::vector<quint8>{3, 3, 3, 255, 0, 0, 0, 255}));
    // 4-bit indices, high nibble first.
    const PixelPlane four = loadBmp(bmpFile(2, 1, 4, 0, greyTable(16), QByteArray::fromHex("2E000000")));
    EXPECT_EQ(pixelsOf<quint8>(four, RGBLayout), (std::vector<quint8>{2, 2, 2, 14, 14, 14}));
}

TEST(BmpRead, RowOrderAndAlpha)
{
    // Two rows of one 24-bit pixel: bottom-up by default, top-down with a negative height.
    const QByteArray rows = QByteArray::fromHex("010203" "00" "040506" "00");
    EXPECT_EQ(pixelsOf<quint8>(loadBmp(bmpFile(1, 2, 24, 0, {}, rows)), RGBA),
              (std::vector<quint8>{6, 5, 4, 255, 3, 2, 1, 255}));
    EXPECT_EQ(pixelsOf<quint8>(loadBmp(bmpFile(1, -2, 24, 0, {}, rows)), RGBLayout),
              (std::vector<quint8>{3, 2, 1, 6, 5, 4}));
    // 32-bit: zero fourth bytes load opaque; one non-zero keeps all as stored.
    EXPECT_EQ(pixelsOf<quint8>(loadBmp(bmpFile(2, 1, 32, 0, {}, QByteArray::fromHex("01020300" "04050600"))), RGBA),
              (std::vector<quint8>{3, 2, 1, 255, 6, 5, 4, 255}));
    EXPECT_EQ(pixelsOf<quint8>(loadBmp(bmpFile(2, 1, 32, 0, {}, QByteArray::fromHex("01020300" "04050680"))), RGBA),
              (std::vector<quint8>{3, 2, 1, 0, 6, 5, 4, 0x80}));
}

TEST(BmpRead, SixteenBitPixels)
{
    // BI_RGB 16-bit is 5-5-5; BI_BITFIELDS with a 40-byte header takes the masks after the header.
    EXPECT_EQ(pixelsOf<quint8>(loadBmp(bmpFile(1, 1, 16, 0, {}, QByteArray::fromHex("007C0000"))), RGBA),
              (std::vector<quint8>{255, 0, 0, 255}));
    const QByteArray masks = le32(0xF800) + le32(0x07E0) + le32(0x001F);
    const PixelPlane p = loadBmp(bmpFile(1, 1, 16, 3, masks, QByteArray::fromHex("1F000000")));
    EXPECT_EQ(pixelsOf<quint8>(p, RGBA), (std::vector<quint8>{0, 0, 255, 255}));
    FileFormatBMP bmp;
    QByteArray file = bmpFile(1, 1, 16, 0, {}, QByteArray::fromHex("007C0000"));
    QBuffer buffer(&file);
    ImageInfo info;
    ASSERT_TRUE(bmp.GetImageInfo(&buffer, info));
    EXPECT_EQ(info.bitsPerChannel, 4);
    EXPECT_EQ(info.channels, 4);
}

TEST(BmpRead, Rle8EndOfBitmapAndDeltaGiveEntryZero)
{
    QByteArray table = greyTable(256);
    table[0] = char(9); // entry 0: blue 9, green 0, red 0 -> not grey: RGB image
    // 3 x 3 bottom-up: row 0 (bottom) "2 x 5, 1 x 6", row 1: delta (1, 0) then one 7, then end of bitmap.
    const QByteArray rle = QByteArray::fromHex("0205" "0106" "0000" "00020100" "0107" "0001");
    const PixelPlane p = loadBmp(bmpFile(3, 3, 8, 1, table, rle));
    EXPECT_EQ(pixelsOf<quint8>(p, RGBLayout), (std::vector<quint8>{0, 0, 9, 0, 0, 9, 0, 0, 9,
                                                                   0, 0, 9, 7, 7, 7, 0, 0, 9,
                                                                   5, 5, 5, 5, 5, 5, 6, 6, 6}));
}

TEST(BmpRead, Failures)
{
    const QByteArray rows = QByteArray::fromHex("010203" "00" "040506" "00");
    EXPECT_EQ(bmpError(bmpFile(1, 2, 24, 0, {}, rows.left(6))), QString()) << "ends inside the last row";
    EXPECT_EQ(bmpError(bmpFile(1, 3, 24, 0, {}, rows.left(6))), QStringLiteral("Read error!"));
    EXPECT_EQ(bmpError(bmpFile(1, 1, 2, 0, greyTable(4), rows)), QStringLiteral("Unsupported color space!"));
    EXPECT_EQ(bmpError("BM"), QStringLiteral("Read error!"));
    EXPECT_EQ(bmpError("PK\3\4"), QStringLiteral("Bad File Format"));
    // biClrUsed far beyond the file fails before the table is allocated.
    EXPECT_EQ(bmpError(bmpFile(1, 1, 8, 0, {}, rows, 0x40000000)), QStringLiteral("Read error!"));
    // Sizes in 64 bits: |biHeight| of -2^31 and a huge width are refused, not wrapped.
    EXPECT_EQ(bmpError(bmpFile(1, qint32(0x80000000), 24, 0, {}, rows)), QStringLiteral("Image is too large!"));
    EXPECT_EQ(bmpError(bmpFile(-1, 1, 32, 0, {}, rows)), QStringLiteral("Image is too large!"));
}

TEST(BmpRead, ColourSpaceOfVersion5Headers)
{
    // A V5 header whose embedded profile lies beyond the file, and one whose bytes do not parse:
    // both leave no profile (the default one, marked missing).
    for (quint32 size : {0x7FFFFFF0u, 16u}) {
        QByteArray extra(84, '\0');
        extra.replace(16, 4, le32(0x4D424544u)); // CSType 'MBED'
        extra.replace(72, 4, le32(124));         // profile data
        extra.replace(76, 4, le32(size));        // profile size
        const QByteArray file = bmpFile(1, 1, 24, 0, {}, QByteArray::fromHex("01020300") + QByteArray(16, '\x55'), 0, extra);
        MetaDataHandle meta(new MetaData());
        FileFormatBMP bmp;
        PixelPlane plane;
        ProfileHandle profile;
        ASSERT_TRUE(loadBytes(bmp, file, plane, &meta, &profile)) << bmp.lastError.toStdString();
        EXPECT_TRUE(meta->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool()) << size;
        ASSERT_TRUE(profile);
        EXPECT_FALSE(profile->tags.empty()) << "never an empty profile";
    }
}

TEST(BmpRead, SrgbColourSpaceGivesAnOwnCopy)
{
    QByteArray extra(84, '\0');
    extra.replace(16, 4, le32(0x73524742u)); // CSType 'sRGB'
    extra.replace(68, 4, le32(2));           // intent
    QByteArray file = bmpFile(1, 1, 24, 0, {}, QByteArray::fromHex("01020300"), 0, extra);
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    BmpFileStruct s(&buffer);
    s.ReadInfoHeader();
    auto* manager = Qorva::DataStorage::cManagerCMM_Profile::instance();
    const ProfileHandle working = manager->getProfile(manager->workingProfileName(2));
    const quint32 before = working->renderingIntent;
    ProfileHandle profile;
    s.ReadColorSpace(profile);
    ASSERT_TRUE(profile);
    EXPECT_NE(profile.get(), working.get());
    EXPECT_EQ(profile->renderingIntent, 2u);
    EXPECT_EQ(working->renderingIntent, before);
}

TEST(BmpRead, ResolutionEntries)
{
    const QByteArray row = QByteArray::fromHex("01020300");
    MetaDataHandle meta(new MetaData());
    loadBmp(bmpFile(1, 1, 24, 0, {}, row, 0, {}, 0), &meta);
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("XResolution").toDouble(), 72.0);
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("ResolutionUnit").toInt(), 2);
    MetaDataHandle meta2(new MetaData());
    loadBmp(bmpFile(1, 1, 24, 0, {}, row, 0, {}, 2835), &meta2);
    EXPECT_DOUBLE_EQ(meta2->GetSection("/STD")->GetValue("YResolution").toDouble(), 28.35);
    EXPECT_EQ(meta2->GetSection("/STD")->GetValue("ResolutionUnit").toInt(), 3);
}

// --- BMP writing -----------------------------------------------------------------------------------------------------

quint32 at32(const QByteArray& f, int offset) { return qFromLittleEndian<quint32>(f.constData() + offset); }

TEST(BmpWrite, ResolutionInPixelsPerMetre)
{
    appStore();
    FileFormatBMP bmp;
    const PixelPlane plane = makePlane<quint8>(RGBLayout, -1, 1, 1, {1, 2, 3});
    struct Case
    {
        double x;
        int unit;
        quint32 want;
    };
    for (const Case& c : {Case{72, 2, 2835}, Case{300, 2, 11812}, Case{100, 3, 10000}}) {
        MetaDataHandle meta(new MetaData());
        auto& std = meta->GetOrCreateSection("/STD");
        std->SetValue("XResolution", c.x);
        std->SetValue("YResolution", c.x);
        std->SetValue("ResolutionUnit", c.unit);
        const QByteArray f = saveBytes(bmp, plane, [](FileSaveOptionsBase&) {}, meta);
        EXPECT_EQ(at32(f, 38), c.want) << c.x;
        EXPECT_EQ(at32(f, 42), c.want);
    }
    EXPECT_EQ(at32(saveBytes(bmp, plane), 38), 2835u) << "the screen resolution without metadata";
}

struct BmpTrip
{
    const char* name;
    unsigned mask;
    bool compress;
    bool flipped;
    int bits;
    quint32 compression;
};

class BmpRoundTrip : public testing::TestWithParam<BmpTrip>
{
};

TEST_P(BmpRoundTrip, ReadsBackThePixels)
{
    appStore();
    const BmpTrip& c = GetParam();
    FileFormatBMP bmp;
    const PixelFormat format(c.mask, -1);
    std::vector<quint8> values(size_t(13 * 5 * format.count));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = quint8(i < 20 ? 77 : (i * 31) & 0xFF); // a run to compress, then varied bytes
    const PixelPlane plane = makePlane<quint8>(c.mask, -1, 13, 5, values);
    const QByteArray f = saveBytes(bmp, plane, [&](FileSaveOptionsBase& o) {
        auto& b = static_cast<FileSaveOptionsBMP&>(o);
        b.compress = c.compress;
        b.flipped = c.flipped;
    });
    ASSERT_FALSE(f.isEmpty()) << bmp.lastError.toStdString();
    EXPECT_EQ(qFromLittleEndian<quint16>(f.constData() + 28), c.bits);
    EXPECT_EQ(at32(f, 30), c.compression);
    EXPECT_EQ(at32(f, 2), quint32(f.size())) << "bfSize";
    EXPECT_EQ(qint32(at32(f, 22)), c.flipped ? -5 : 5);
    const PixelPlane back = loadBmp(f);
    const unsigned colours = c.mask & 0x1ffe;
    EXPECT_EQ(pixelsOf<quint8>(back, colours), pixelsOf<quint8>(plane, colours));
    if (c.mask & AlphaBit) {
        EXPECT_EQ(pixelsOf<quint8>(back, AlphaBit), pixelsOf<quint8>(plane, AlphaBit));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, BmpRoundTrip,
                         testing::Values(BmpTrip{"grey", GrayLayout, false, false, 8, 0},
                                         BmpTrip{"greyRle8", GrayLayout, true, false, 8, 1},
                                         // Run-length rows only bottom-up: flipped writes plain rows.
                                         BmpTrip{"greyRle8Flipped", GrayLayout, true, true, 8, 0},
                                         BmpTrip{"rgb24", RGBLayout, false, false, 24, 0},
                                         BmpTrip{"rgb24Flipped", RGBLayout, false, true, 24, 0},
                                         BmpTrip{"rgba32", RGBA, false, false, 32, 0}),
                         [](const testing::TestParamInfo<BmpTrip>& i) { return std::string(i.param.name); });

TEST(BmpWrite, GreyWithAlphaWritesGreyIntoEveryColourByte)
{
    appStore();
    FileFormatBMP bmp;
    const PixelPlane plane = makePlane<quint8>(GA, -1, 2, 1, {40, 128, 200, 255});
    // The registry's conversion keeps a grey plane without alpha; the record asks for 32 bits
    // when transparency is kept, so give the writer the plane as it stands.
    SaveOptionsPtr options = bmp.CreateSaveOptions(1, -1, plane.size(), CapAlpha, 0, QString());
    bmp.SetSaveData(options, plane, {}, {});
    ASSERT_EQ(static_cast<FileSaveOptionsBMP&>(*options).bitsPerPixel, 32);
    QByteArray f;
    QBuffer buffer(&f);
    buffer.open(QIODevice::ReadWrite);
    options->device = &buffer;
    ASSERT_TRUE(bmp.Save(options, nullptr)) << bmp.lastError.toStdString();
    EXPECT_EQ(f.mid(1078, 8).toHex(), QByteArray("282828" "80" "c8c8c8" "ff"));
}

// --- TGA ----------------------------------------------------------------------------------------------------------

QByteArray tgaHeader(int mapType, int imageType, int first, int length, int entryBits, int w, int h, int depth,
                     int descriptor, int idLength = 0)
{
    QByteArray f;
    f.append(char(idLength)).append(char(mapType)).append(char(imageType));
    f += le16(quint16(first)) + le16(quint16(length));
    f.append(char(entryBits));
    f += le16(0) + le16(0) + le16(quint16(w)) + le16(quint16(h));
    f.append(char(depth)).append(char(descriptor));
    return f + QByteArray(idLength, 'i');
}

PixelPlane loadTga(const QByteArray& file)
{
    FileFormatTGA tga;
    PixelPlane plane;
    EXPECT_TRUE(loadBytes(tga, file, plane)) << tga.lastError.toStdString();
    return plane;
}

TEST(TgaRead, RowAndColumnOrder)
{
    const QByteArray rows = QByteArray::fromHex("010203" "040506" "070809" "0A0B0C");
    const auto rgb = [&](int descriptor) {
        return pixelsOf<quint8>(loadTga(tgaHeader(0, 2, 0, 0, 0, 2, 2, 24, descriptor, 3) + rows), RGBA);
    };
    EXPECT_EQ(rgb(0), (std::vector<quint8>{9, 8, 7, 255, 12, 11, 10, 255, 3, 2, 1, 255, 6, 5, 4, 255}));
    EXPECT_EQ(rgb(0x20), (std::vector<quint8>{3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255, 12, 11, 10, 255}));
    EXPECT_EQ(rgb(0x30), (std::vector<quint8>{6, 5, 4, 255, 3, 2, 1, 255, 12, 11, 10, 255, 9, 8, 7, 255}));
}

TEST(TgaRead, PixelKinds)
{
    // 32-bit with zero alpha loads transparent.
    EXPECT_EQ(pixelsOf<quint8>(loadTga(tgaHeader(0, 2, 0, 0, 0, 1, 1, 32, 8) + QByteArray::fromHex("01020300")), RGBA),
              (std::vector<quint8>{3, 2, 1, 0}));
    // 15/16-bit pixels and map entries.
    EXPECT_EQ(pixelsOf<quint8>(loadTga(tgaHeader(0, 2, 0, 0, 0, 1, 1, 16, 0) + le16(0x7C00)), RGBA),
              (std::vector<quint8>{255, 0, 0, 255}));
    const QByteArray map = le16(0x7FFF) + le16(0x001F);
    EXPECT_EQ(pixelsOf<quint8>(loadTga(tgaHeader(1, 1, 0, 2, 16, 2, 1, 8, 0) + map + QByteArray::fromHex("0001")), RGBA),
              (std::vector<quint8>{255, 255, 255, 255, 0, 0, 255, 255}));
    // A first entry index of 16: byte 16 is the first stored entry; bytes below it are black.
    const QByteArray map24 = QByteArray::fromHex("0A0B0C");
    EXPECT_EQ(pixelsOf<quint8>(loadTga(tgaHeader(1, 1, 16, 1, 24, 3, 1, 8, 0) + map24 + QByteArray::fromHex("10" "0F" "11")), RGBA),
              (std::vector<quint8>{12, 11, 10, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
    // Grey ignores a colour map; 16-bit grey keeps the high byte as alpha.
    EXPECT_EQ(pixelsOf<quint8>(loadTga(tgaHeader(1, 3, 0, 1, 24, 1, 1, 8, 0) + map24 + QByteArray::fromHex("42")), GA),
              (std::vector<quint8>{0x42, 255}));
    EXPECT_EQ(pixelsOf<quint8>(loadTga(tgaHeader(0, 3, 0, 0, 0, 1, 1, 16, 0) + QByteArray::fromHex("4280")), GA),
              (std::vector<quint8>{0x42, 0x80}));
}

TEST(TgaRead, RunLengthEqualsPlain)
{
    const QByteArray plain = tgaHeader(0, 2, 0, 0, 0, 3, 2, 24, 0) + QByteArray::fromHex("010203010203070809" "0A0B0C0A0B0C0A0B0C");
    const QByteArray rle = tgaHeader(0, 10, 0, 0, 0, 3, 2, 24, 0) + QByteArray::fromHex("81010203" "00070809" "820A0B0C");
    EXPECT_EQ(pixelsOf<quint8>(loadTga(plain), RGBA), pixelsOf<quint8>(loadTga(rle), RGBA));
}

TEST(TgaRead, ProbeRefusesWhatIsNoTgaImage)
{
    struct Case
    {
        const char* why;
        QByteArray file;
    };
    const QByteArray pixel = QByteArray::fromHex("010203");
    const Case cases[] = {
        {"map type 2", tgaHeader(2, 2, 0, 0, 0, 1, 1, 24, 0) + pixel},
        {"image type 4", tgaHeader(0, 4, 0, 0, 0, 1, 1, 24, 0) + pixel},
        {"image type 0", tgaHeader(0, 0, 0, 0, 0, 1, 1, 24, 0) + pixel},
        {"depth 12", tgaHeader(0, 2, 0, 0, 0, 1, 1, 12, 0) + pixel},
        {"width 0", tgaHeader(0, 2, 0, 0, 0, 0, 1, 24, 0) + pixel},
        {"height 0", tgaHeader(0, 2, 0, 0, 0, 1, 0, 24, 0) + pixel},
        {"mapped without map", tgaHeader(0, 1, 0, 0, 0, 1, 1, 8, 0) + pixel},
        {"mapped with empty map", tgaHeader(1, 9, 0, 0, 24, 1, 1, 8, 0) + pixel},
        {"map entries of 8 bits", tgaHeader(1, 1, 0, 1, 8, 1, 1, 8, 0) + pixel},
        {"shorter than the map", tgaHeader(1, 1, 0, 200, 24, 1, 1, 8, 0) + pixel},
        {"shorter than the id", tgaHeader(0, 2, 0, 0, 0, 1, 1, 24, 0).left(18) + QByteArray(1, '\x40')},
        {"shorter than the header", QByteArray(17, '\0')},
        {"a PNG", QByteArray::fromHex("89504E470D0A1A0A0000000D49484452000000010000000108")},
    };
    for (const Case& c : cases) {
        FileFormatTGA tga;
        QByteArray bytes = c.file;
        if (QByteArray(c.why) == "shorter than the id")
            bytes[0] = char(0x40);
        QBuffer buffer(&bytes);
        EXPECT_FALSE(tga.Probe(&buffer)) << c.why;
        EXPECT_EQ(tga.lastError, QStringLiteral("Bad File Format")) << c.why;
        EXPECT_EQ(buffer.pos(), 0) << c.why;
    }
    FileFormatTGA tga;
    QByteArray ok = tgaHeader(0, 2, 0, 0, 0, 1, 1, 24, 0) + pixel;
    QBuffer buffer(&ok);
    EXPECT_TRUE(tga.Probe(&buffer));
}

TEST(TgaRead, ShortRowsAndThumbnails)
{
    FileFormatTGA tga;
    PixelPlane plane;
    EXPECT_TRUE(loadBytes(tga, tgaHeader(0, 3, 0, 0, 0, 2, 2, 8, 0) + QByteArray::fromHex("0102" "03"), plane))
        << "ends inside the last row";
    EXPECT_FALSE(loadBytes(tga, tgaHeader(0, 3, 0, 0, 0, 2, 3, 8, 0) + QByteArray::fromHex("0102" "03"), plane));
    EXPECT_EQ(tga.lastError, QStringLiteral("Read error!"));

    QByteArray big = tgaHeader(0, 3, 0, 0, 0, 400, 300, 8, 0) + QByteArray(400 * 300, '\x30');
    QBuffer buffer(&big);
    QImage thumb;
    ASSERT_TRUE(tga.LoadThumbnail(&buffer, &thumb, 64, nullptr));
    EXPECT_LE(std::max(thumb.width(), thumb.height()), 64);
    EXPECT_EQ(tga.GetThumbnailSizes(&buffer), QList<QSize>{QSize(400, 300)});
}

// --- TGA writing ---------------------------------------------------------------------------------------------------

TEST(TgaWrite, HeaderAndFooter)
{
    appStore();
    FileFormatTGA tga;
    const PixelPlane rgb = makePlane<quint8>(RGBLayout, -1, 2, 3, std::vector<quint8>(18, 9));
    QByteArray f = saveBytes(tga, rgb, [](FileSaveOptionsBase& o) {
        auto& t = static_cast<FileSaveOptionsTGA&>(o);
        t.compress = t.flipped = t.packed = false;
    });
    EXPECT_EQ(f.at(2), char(2));
    EXPECT_EQ(f.at(16), char(24));
    EXPECT_EQ(f.at(17), char(0));
    EXPECT_EQ(qFromLittleEndian<quint16>(f.constData() + 10), 0);
    EXPECT_EQ(f.size(), 18 + 2 * 3 * 3 + 26);
    EXPECT_EQ(f.right(26), QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 18));

    const PixelPlane rgba = makePlane<quint8>(RGBA, -1, 2, 3, std::vector<quint8>(24, 100));
    f = saveBytes(tga, rgba, [](FileSaveOptionsBase& o) {
        auto& t = static_cast<FileSaveOptionsTGA&>(o);
        t.flipped = t.packed = true;
        t.compress = false;
    });
    EXPECT_EQ(f.at(16), char(32)) << "packed has no effect with alpha";
    EXPECT_EQ(f.at(17), char(0x28));
    EXPECT_EQ(qFromLittleEndian<quint16>(f.constData() + 10), 3);

    const PixelPlane grey = makePlane<quint8>(GrayLayout, -1, 2, 1, {1, 2});
    f = saveBytes(tga, grey, [](FileSaveOptionsBase& o) { static_cast<FileSaveOptionsTGA&>(o).compress = true; });
    EXPECT_EQ(f.at(2), char(11));
}

struct TgaTrip
{
    const char* name;
    unsigned mask;
    bool compress, flipped, packed;
    int depth;
};

class TgaRoundTrip : public testing::TestWithParam<TgaTrip>
{
};

TEST_P(TgaRoundTrip, ReadsBackThePixels)
{
    appStore();
    const TgaTrip& c = GetParam();
    FileFormatTGA tga;
    const PixelFormat format(c.mask, -1);
    std::vector<quint8> values(size_t(9 * 4 * format.count));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = quint8(i < 24 ? 0xF8 : (i * 57) & 0xF8); // multiples of 8 survive 5-bit packing
    const PixelPlane plane = makePlane<quint8>(c.mask, -1, 9, 4, values);
    const QByteArray f = saveBytes(tga, plane, [&](FileSaveOptionsBase& o) {
        auto& t = static_cast<FileSaveOptionsTGA&>(o);
        t.compress = c.compress;
        t.flipped = c.flipped;
        t.packed = c.packed;
    });
    ASSERT_FALSE(f.isEmpty()) << tga.lastError.toStdString();
    EXPECT_EQ(int(quint8(f.at(16))), c.depth);
    const PixelPlane back = loadTga(f);
    const unsigned colours = c.mask & 0x1ffe;
    if (c.packed) {
        // 5 bits per channel widen as (c << 3) | (c >> 2).
        const auto in = pixelsOf<quint8>(plane, colours);
        auto want = in;
        for (auto& v : want)
            v = quint8(v | (v >> 5));
        EXPECT_EQ(pixelsOf<quint8>(back, colours), want);
    } else {
        EXPECT_EQ(pixelsOf<quint8>(back, colours), pixelsOf<quint8>(plane, colours));
    }
    if (c.mask & AlphaBit) {
        EXPECT_EQ(pixelsOf<quint8>(back, AlphaBit), pixelsOf<quint8>(plane, AlphaBit));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TgaRoundTrip,
                         testing::Values(TgaTrip{"grey8", GrayLayout, false, false, false, 8},
                                         TgaTrip{"grey8Rle", GrayLayout, true, true, false, 8},
                                         TgaTrip{"grey16", GA, false, false, false, 16},
                                         TgaTrip{"grey16Rle", GA, true, false, false, 16},
                                         TgaTrip{"rgb24", RGBLayout, false, false, false, 24},
                                         TgaTrip{"rgb24RleFlipped", RGBLayout, true, true, false, 24},
                                         TgaTrip{"rgbPacked", RGBLayout, false, false, true, 16},
                                         TgaTrip{"rgbPackedRle", RGBLayout, true, true, true, 16},
                                         TgaTrip{"rgba32", RGBA, false, true, false, 32},
                                         TgaTrip{"rgba32Rle", RGBA, true, false, false, 32}),
                         [](const testing::TestParamInfo<TgaTrip>& i) { return std::string(i.param.name); });

} // namespace

namespace {

// Palette files are saved as RGB: an indexed PNG loads as an RGB plane and every writer keeps
// its colours.
TEST(PaletteFiles, AreSavedAsRgb)
{
    appStore();
    const QByteArray palette = QByteArray::fromHex("FF0000" "00FF00" "0000FF" "808080");
    QByteArray raw = QByteArray::fromHex("00" "00010203" "00" "03020100");
    QByteArray png = QByteArray::fromHex("89504E470D0A1A0A");
    const auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray typed = QByteArray(type, 4) + data;
        QByteArray length(4, '\0');
        qToBigEndian(quint32(data.size()), length.data());
        QByteArray crc(4, '\0');
        qToBigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))), crc.data());
        png += length + typed + crc;
    };
    QByteArray ihdr(13, '\0');
    qToBigEndian(quint32(4), ihdr.data());
    qToBigEndian(quint32(2), ihdr.data() + 4);
    ihdr[8] = 8;
    ihdr[9] = 3;
    chunk("IHDR", ihdr);
    chunk("PLTE", palette);
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray z(int(size), '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()));
    z.resize(int(size));
    chunk("IDAT", z);
    chunk("IEND", {});

    FileFormatPNG pngFormat;
    PixelPlane plane;
    ASSERT_TRUE(loadBytes(pngFormat, png, plane)) << pngFormat.lastError.toStdString();
    const std::vector<quint8> rgb = pixelsOf<quint8>(plane, RGBLayout);
    EXPECT_EQ(rgb, (std::vector<quint8>{255, 0, 0, 0, 255, 0, 0, 0, 255, 128, 128, 128,
                                        128, 128, 128, 0, 0, 255, 0, 255, 0, 255, 0, 0}));
    FileFormatBMP bmp;
    FileFormatTGA tga;
    for (FileFormatBase* f : std::initializer_list<FileFormatBase*>{&bmp, &tga, &pngFormat}) {
        PixelPlane back;
        // Settings left by other tests must not pack the TGA into 5 bits per channel.
        const QByteArray file = saveBytes(*f, plane, [](FileSaveOptionsBase& o) {
            if (auto* t = dynamic_cast<FileSaveOptionsTGA*>(&o))
                t->packed = false;
        });
        ASSERT_TRUE(loadBytes(*f, file, back)) << f->DefaultExtension();
        EXPECT_EQ(back.channelMask(0x1ffe), RGBLayout) << f->DefaultExtension();
        EXPECT_EQ(pixelsOf<quint8>(back, RGBLayout), rgb) << f->DefaultExtension();
    }
}

} // namespace
