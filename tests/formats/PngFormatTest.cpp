// The PNG reader and writer: chunk checks, transparency, interlacing, reduced decodes, the mended
// bounds, and round trips of every written layout.
#include "FormatTestUtil.h"
#include "PngBuilder.h"

#include "cmm/cManagerCMM_Profile.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/png/PngFileStruct.h"

#include <gtest/gtest.h>

namespace {

using namespace FormatTest;
using Qorva::DataStorage::cManagerCMM_Profile;
using Qorva::Document::MetaData;

constexpr unsigned GA = GrayLayout | AlphaBit;
constexpr unsigned RGBA = RGBLayout | AlphaBit;

QString loadError(const QByteArray& bytes)
{
    FileFormatPNG png;
    PixelPlane plane;
    return loadBytes(png, bytes, plane) ? QString() : png.lastError;
}

// The chunk types of a file in order.
QStringList chunkTypes(const QByteArray& file)
{
    QStringList types;
    for (qint64 at = 8; at + 8 <= file.size();) {
        const quint32 length = qFromBigEndian<quint32>(file.constData() + at);
        types << QString::fromLatin1(file.mid(int(at) + 4, 4));
        at += 12 + qint64(length);
    }
    return types;
}

QByteArray chunkData(const QByteArray& file, const char* type)
{
    for (qint64 at = 8; at + 8 <= file.size();) {
        const quint32 length = qFromBigEndian<quint32>(file.constData() + at);
        if (file.mid(int(at) + 4, 4) == type)
            return file.mid(int(at) + 8, int(length));
        at += 12 + qint64(length);
    }
    return {};
}

// --- structure errors -------------------------------------------------------------------------------------------

TEST(PngRead, StructureErrors)
{
    struct Case
    {
        QByteArray file;
        const char* error;
    };
    const QByteArray row = QByteArray(1, '\x10');
    const Case cases[] = {
        {QByteArray::fromHex("89504E470D0A1A0A"), "Read error!"},
        {PngBuilder().ihdr(1, 1, 8, 0).bytes, "Missing 'IDAT' chunk!"},
        {PngBuilder().ihdr(1, 1, 8, 0).rows({row}).bytes, "Missing 'IEND' chunk!"},
        {PngBuilder().chunk("IHDR", QByteArray(12, '\1')).rows({row}).end().bytes, "Damaged file!"},
        {PngBuilder().ihdr(0, 1, 8, 0).rows({row}).end().bytes, "Image width is zero!"},
        {PngBuilder().ihdr(1, 0, 8, 0).rows({row}).end().bytes, "Image height is zero!"},
        {PngBuilder().ihdr(1, 1, 3, 0).rows({row}).end().bytes, "Invalid bit depth!"},
        {PngBuilder().ihdr(1, 1, 8, 5).rows({row}).end().bytes, "Invalid color type!"},
        {PngBuilder().ihdr(1, 1, 8, 0, 2).rows({row}).end().bytes, "Unknown interlace method!"},
        {PngBuilder().ihdr(1, 1, 8, 3).chunk("PLTE", QByteArray(769, '\0')).rows({row}).end().bytes,
         "Invalid palette size!"},
        {PngBuilder().ihdr(1, 1, 8, 0).chunk("IDAT", zlibCompress(QByteArray(2, '\0')), 1).end().bytes, "CRC error!"},
        {QByteArray("GIF89a....."), "Bad File Format"},
        // Sizes in 64 bits: a row of 2^31 - 1 RGBA 16-bit pixels is refused, not wrapped.
        {PngBuilder().ihdr(0x7FFFFFFF, 1, 16, 6).rows({row}).end().bytes, "Image is too large!"},
        {PngBuilder().ihdr(0x10000, 0x10001, 8, 0).rows({row}).end().bytes, "Image is too large!"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loadError(c.file), QString::fromLatin1(c.error)) << c.error;

    // A palette of exactly 768 bytes is accepted.
    EXPECT_EQ(loadError(PngBuilder().ihdr(1, 1, 8, 3).chunk("PLTE", QByteArray(768, '\0')).rows({row}).end().bytes),
              QString());
}

TEST(PngRead, ChunksAfterIendAndBeforeIhdrAreIgnored)
{
    PngBuilder b;
    b.chunk("zzZZ", "junk").ihdr(2, 1, 8, 0).rows({QByteArray::fromHex("4080")}).end();
    b.chunk("IHDR", QByteArray(3, '\0'));
    PixelPlane plane;
    FileFormatPNG png;
    ASSERT_TRUE(loadBytes(png, b.bytes, plane)) << png.lastError.toStdString();
    EXPECT_EQ(pixelsOf<quint8>(plane, GA), (std::vector<quint8>{0x40, 255, 0x80, 255}));
}

// --- transparency and background ---------------------------------------------------------------------------------

struct KeyCase
{
    const char* name;
    int depth;
    int colorType;
    QByteArray row;   // the one row, unfiltered
    QByteArray trns;  // empty: none
    QByteArray bkgd;  // empty: none
    int trnsCrcDelta;
    std::vector<quint8> want; // grey/colour + alpha
};

class PngKeys : public testing::TestWithParam<KeyCase>
{
};

TEST_P(PngKeys, TransparencyBecomesAlpha)
{
    const KeyCase& c = GetParam();
    PngBuilder b;
    b.ihdr(quint32(c.want.size() / ((c.colorType == 2 || c.colorType == 3) ? 4 : 2)), 1, c.depth, c.colorType);
    if (c.colorType == 3)
        b.chunk("PLTE", QByteArray::fromHex("102030" "405060" "708090"));
    if (!c.trns.isEmpty())
        b.chunk("tRNS", c.trns, c.trnsCrcDelta);
    if (!c.bkgd.isEmpty())
        b.chunk("bKGD", c.bkgd);
    b.rows({c.row}).end();
    PixelPlane plane;
    FileFormatPNG png;
    ASSERT_TRUE(loadBytes(png, b.bytes, plane)) << png.lastError.toStdString();
    EXPECT_EQ(pixelsOf<quint8>(plane, plane.channelMask(Qorva::DataStorage::LevelChannelsMask)), c.want) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PngKeys,
    testing::Values(
        KeyCase{"grey1_key1", 1, 0, QByteArray::fromHex("A0"), be16(1), {}, 0, {255, 0, 0, 255, 255, 0, 0, 255}},
        KeyCase{"grey1_key0", 1, 0, QByteArray::fromHex("A0"), be16(0), {}, 0, {255, 255, 0, 0, 255, 255, 0, 0}},
        // 2-bit samples 2, 1 with key 2 and background 3: the keyed pixel becomes 3 x 85, opaque.
        KeyCase{"grey2_key_bkgd", 2, 0, QByteArray::fromHex("90"), be16(2), be16(3), 0, {255, 255, 85, 255, 0, 255, 0, 255}},
        KeyCase{"rgb_key_no_bkgd", 8, 2, QByteArray::fromHex("0A0B0C" "010203"), be16(10) + be16(11) + be16(12), {}, 0,
                {10, 11, 12, 0, 1, 2, 3, 255}},
        KeyCase{"rgb_key_bad_crc", 8, 2, QByteArray::fromHex("0A0B0C" "010203"), be16(10) + be16(11) + be16(12), {}, 1,
                {10, 11, 12, 255, 1, 2, 3, 255}},
        // tRNS shorter than the palette: index 1 and up are opaque; index 7 is past the palette.
        KeyCase{"indexed_short_trns", 8, 3, QByteArray::fromHex("000107"), QByteArray::fromHex("40"), {}, 0,
                {0x10, 0x20, 0x30, 0x40, 0x40, 0x50, 0x60, 255, 0, 0, 0, 255}}),
    [](const testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

TEST(PngRead, SixteenBitGreyWithoutTransparencyIsOpaque)
{
    PixelPlane plane;
    FileFormatPNG png;
    ASSERT_TRUE(loadBytes(png, PngBuilder().ihdr(2, 1, 16, 0).rows({QByteArray::fromHex("12348000")}).end().bytes, plane));
    EXPECT_EQ(pixelsOf<quint16>(plane, GA), (std::vector<quint16>{0x1234, 65535, 0x8000, 65535}));
}

TEST(PngRead, SixteenBitIndicesPastThePaletteAreOpaqueBlack)
{
    // Not a valid PNG combination, but it must not read outside the palette.
    PixelPlane plane;
    FileFormatPNG png;
    const QByteArray file = PngBuilder()
                                .ihdr(2, 1, 16, 3)
                                .chunk("PLTE", QByteArray::fromHex("0A0B0C"))
                                .rows({QByteArray::fromHex("0000FFFF")})
                                .end()
                                .bytes;
    ASSERT_TRUE(loadBytes(png, file, plane)) << png.lastError.toStdString();
    EXPECT_EQ(pixelsOf<quint16>(plane, RGBA), (std::vector<quint16>{10, 11, 12, 65535, 0, 0, 0, 65535}));
}

TEST(PngRead, GreyRampPaletteLoadsAsGreyUnlessColourChunksSayOtherwise)
{
    const QByteArray ramp = QByteArray::fromHex("000000" "111111" "222222");
    const QByteArray row = QByteArray::fromHex("12");
    PixelPlane plane;
    FileFormatPNG png;
    ASSERT_TRUE(loadBytes(png, PngBuilder().ihdr(2, 1, 4, 3).chunk("PLTE", ramp).rows({row}).end().bytes, plane));
    EXPECT_EQ(plane.channelMask(Qorva::DataStorage::LevelChannelsMask), GA);
    EXPECT_EQ(pixelsOf<quint8>(plane, GA), (std::vector<quint8>{0x11, 255, 0x22, 255}));
    QByteArray chrm;
    for (quint32 v : {31270u, 32900u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u})
        chrm += be32(v);
    ASSERT_TRUE(loadBytes(png, PngBuilder().ihdr(2, 1, 4, 3).chunk("cHRM", chrm).chunk("PLTE", ramp).rows({row}).end().bytes,
                          plane));
    EXPECT_EQ(plane.channelMask(Qorva::DataStorage::LevelChannelsMask), RGBA);
}

// --- filters, truncation, reduction ----------------------------------------------------------------------------

TEST(PngRead, UnknownFilterTypeIsNoneAndTruncatedDataRepeatsTheLastRow)
{
    QByteArray raw = QByteArray::fromHex("05" "0102" "01" "0101");
    PngBuilder b;
    b.ihdr(2, 4, 8, 0).chunk("IDAT", zlibCompress(raw)).end();
    PixelPlane plane;
    FileFormatPNG png;
    ASSERT_TRUE(loadBytes(png, b.bytes, plane)) << png.lastError.toStdString();
    EXPECT_EQ(pixelsOf<quint8>(plane, GrayLayout), (std::vector<quint8>{1, 2, 1, 2, 1, 2, 1, 2}));
}

TEST(PngRead, CgbiRowsAreFilteredInTheirStoredOrder)
{
    // Raw deflate data in blue-green-red-alpha order; the second row is Up-filtered against the
    // first as stored, so the previous row must keep the stored order while the filter is undone.
    PngBuilder b;
    b.bytes += PngBuilder().chunk("CgBI", QByteArray(4, '\0')).bytes.mid(8);
    b.ihdr(1, 2, 8, 6).chunk("IDAT", rawDeflate(QByteArray::fromHex("00" "10203040" "02" "01020304"))).end();
    PixelPlane plane;
    FileFormatPNG png;
    ASSERT_TRUE(loadBytes(png, b.bytes, plane)) << png.lastError.toStdString();
    EXPECT_EQ(pixelsOf<quint8>(plane, RGBA), (std::vector<quint8>{0x30, 0x20, 0x10, 0x40, 0x33, 0x22, 0x11, 0x44}));
}

TEST(PngRead, ReducedDecodeTakesEveryFourthRowAndColumn)
{
    std::vector<QByteArray> rows;
    for (int y = 0; y < 10; ++y) {
        QByteArray r;
        for (int x = 0; x < 10; ++x)
            r.append(char(y * 10 + x));
        rows.push_back(r);
    }
    QByteArray file = PngBuilder().ihdr(10, 10, 8, 0).rows(rows).end().bytes;
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    PngFileStruct s(&buffer);
    s.ReadChunks();
    PixelPlane plane;
    s.ReadImage(plane, 4, nullptr);
    ASSERT_EQ(plane.size(), QSize(3, 3));
    EXPECT_EQ(pixelsOf<quint8>(plane, GrayLayout), (std::vector<quint8>{0, 4, 8, 40, 44, 48, 80, 84, 88}));
}

// --- colour chunks and their mended bounds ----------------------------------------------------------------------

ProfileHandle loadProfile(const QByteArray& file, bool* missing = nullptr)
{
    FileFormatPNG png;
    PixelPlane plane;
    MetaDataHandle meta(new MetaData());
    ProfileHandle profile;
    EXPECT_TRUE(loadBytes(png, file, plane, &meta, &profile)) << png.lastError.toStdString();
    if (missing) {
        const auto& hints = meta->GetSection("/TMP/FileHints");
        *missing = hints && hints->GetValue("MissingProfile").toBool();
    }
    return profile;
}

QByteArray rgbImage(const QByteArray& extraChunkType = {}, const QByteArray& extraData = {})
{
    PngBuilder b;
    b.ihdr(1, 1, 8, 2);
    if (!extraChunkType.isEmpty())
        b.chunk(extraChunkType.constData(), extraData);
    return b.rows({QByteArray::fromHex("102030")}).end().bytes;
}

TEST(PngRead, ColourChunksThatBuildNoProfile)
{
    bool missing = false;
    auto* manager = cManagerCMM_Profile::instance();
    const ProfileHandle srgb = manager->getProfile(QStringLiteral("*sRGB"));

    // Nothing, or a lone gAMA: the default profile, marked missing.
    EXPECT_EQ(loadProfile(rgbImage(), &missing).get(), srgb.get());
    EXPECT_TRUE(missing);
    EXPECT_EQ(loadProfile(rgbImage("gAMA", be32(45455)), &missing).get(), srgb.get());
    EXPECT_TRUE(missing);

    QByteArray chrm;
    for (quint32 v : {31270u, 0u, 64000u, 33000u, 30000u, 60000u, 15000u, 6000u})
        chrm += be32(v);
    EXPECT_EQ(loadProfile(rgbImage("cHRM", chrm), &missing).get(), srgb.get()) << "a white y of 0 builds nothing";
    EXPECT_TRUE(missing);

    QByteArray wide;
    for (quint32 v : {31270u, 32900u, 70000u, 29000u, 21000u, 71000u, 15000u, 6000u})
        wide += be32(v);
    PngBuilder zeroGamma;
    zeroGamma.ihdr(1, 1, 8, 2).chunk("cHRM", wide).chunk("gAMA", be32(0)).rows({QByteArray::fromHex("102030")}).end();
    EXPECT_EQ(loadProfile(zeroGamma.bytes, &missing).get(), srgb.get()) << "a gamma of 0 builds nothing";
    EXPECT_TRUE(missing);

    const ProfileHandle built = loadProfile(rgbImage("cHRM", wide), &missing);
    EXPECT_NE(built.get(), srgb.get()) << "other primaries build a profile";
    EXPECT_FALSE(missing);
}

TEST(PngRead, SrgbChunkGivesAnOwnCopyOfTheWorkingProfile)
{
    auto* manager = cManagerCMM_Profile::instance();
    const ProfileHandle working = manager->getProfile(manager->workingProfileName(2));
    const quint32 before = working->renderingIntent;
    // Read the chunk directly: the format's profile resolution would swap in the built-in sRGB.
    QByteArray file = rgbImage("sRGB", QByteArray(1, '\3'));
    QBuffer in(&file);
    in.open(QIODevice::ReadOnly);
    PngFileStruct s(&in);
    s.ReadChunks();
    ProfileHandle profile;
    s.ReadProfile(profile);
    ASSERT_TRUE(profile);
    EXPECT_NE(profile.get(), working.get());
    EXPECT_EQ(profile->renderingIntent, 3u);
    EXPECT_EQ(working->renderingIntent, before) << "the registered profile keeps its intent";
}

TEST(PngRead, BoundedProfileAndTransparencyChunks)
{
    // A tRNS or iCCP claiming more bytes than the file holds fails before anything is allocated.
    // The chunk index never reaches such a chunk together with IEND, so it is entered by hand.
    for (const char* type : {"tRNS", "iCCP"}) {
        QByteArray file = PngBuilder().ihdr(1, 1, 8, 3).chunk("PLTE", QByteArray(3, '\0')).rows({QByteArray(1, '\0')}).end().bytes;
        const qint64 at = file.size();
        file += be32(0x7FFFFFF0u) + QByteArray(type, 4) + QByteArray(16, '\0');
        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        PngFileStruct s(&buffer);
        s.ReadChunks();
        s.chunks.erase(pngChunk("tRNS"));
        s.chunks.emplace(type[0] == 't' ? pngChunk("tRNS") : pngChunk("iCCP"), at);
        ProfileHandle profile;
        try {
            if (type[0] == 't')
                s.ReadTransparency();
            else
                s.ReadProfile(profile);
            ADD_FAILURE() << type << " was read";
        } catch (const FileFormatError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Read error!")) << type;
        }
        EXPECT_TRUE(s.transparency.empty());
    }

    bool missing = false;
    // An iCCP name without its terminator stops at the chunk's end and gives no profile.
    loadProfile(rgbImage("iCCP", QByteArray("name-without-end")), &missing);
    EXPECT_TRUE(missing);

    // Compression method 1 is refused; a damaged stream leaves no embedded profile.
    EXPECT_EQ(loadError(rgbImage("iCCP", QByteArray("P\0\1", 3) + zlibCompress("x"))),
              QStringLiteral("Unknown profile compression method!"));
    loadProfile(rgbImage("iCCP", QByteArray("P\0\0", 3) + QByteArray("not zlib")), &missing);
    EXPECT_TRUE(missing);

    // A profile that inflates past the cap is a failed inflation.
    const QByteArray bomb = zlibCompress(QByteArray(int(PngFileStruct::MaxProfileBytes) + 1, '\0'));
    QByteArray out;
    EXPECT_FALSE(PngFileStruct::inflateBytes(bomb, false, out, PngFileStruct::MaxProfileBytes));
    EXPECT_TRUE(PngFileStruct::inflateBytes(zlibCompress("abc"), false, out, PngFileStruct::MaxProfileBytes));
}

// --- writing ------------------------------------------------------------------------------------------------------

PixelPlane gradient(unsigned mask, int type, int w, int h)
{
    const PixelFormat format(mask, type);
    const size_t n = size_t(w) * size_t(h) * size_t(format.count);
    if (type == -2) {
        std::vector<quint16> v(n);
        for (size_t i = 0; i < n; ++i)
            v[i] = quint16(i * 2654435761u >> 7);
        return makePlane<quint16>(mask, type, w, h, v);
    }
    std::vector<quint8> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = quint8((i * 7 + i / 13) & 0xFF);
    return makePlane<quint8>(mask, type, w, h, v);
}

TEST(PngWrite, ChunkOrderResolutionAndProfile)
{
    appStore();
    FileFormatPNG png;
    const PixelPlane plane = gradient(RGBLayout, -1, 5, 4);
    const QByteArray file = saveBytes(png, plane);
    EXPECT_EQ(chunkTypes(file), (QStringList{"IHDR", "tIME", "tEXt", "pHYs", "iCCP", "IDAT", "IEND"}));
    EXPECT_EQ(chunkData(file, "pHYs"), be32(2835) + be32(2835) + QByteArray(1, '\1')) << "72 dpi";
    EXPECT_EQ(chunkData(file, "tEXt"), QByteArray("Software\0QORVA Hushwright AI", 28));
    EXPECT_EQ(chunkData(file, "IHDR").at(9), char(2)) << "alpha not written for an opaque plane";

    MetaDataHandle meta(new MetaData());
    auto& std = meta->GetOrCreateSection("/STD");
    std->SetValue("XResolution", 300.0);
    std->SetValue("YResolution", 300.0);
    std->SetValue("ResolutionUnit", 2);
    EXPECT_EQ(chunkData(saveBytes(png, plane, [](FileSaveOptionsBase&) {}, meta), "pHYs").left(8),
              be32(11811) + be32(11811));
    std->SetValue("XResolution", 118.11);
    std->SetValue("YResolution", 118.11);
    std->SetValue("ResolutionUnit", 3);
    EXPECT_EQ(chunkData(saveBytes(png, plane, [](FileSaveOptionsBase&) {}, meta), "pHYs").left(8),
              be32(11811) + be32(11811));
    EXPECT_FALSE(chunkTypes(saveBytes(png, plane, [](FileSaveOptionsBase& o) {
                                 static_cast<FileSaveOptionsPNG&>(o).resolution = false;
                             })).contains("pHYs"));
}

TEST(PngWrite, AlphaKeptOrNotChoosesTheColourType)
{
    appStore();
    FileFormatPNG png;
    PixelPlane plane = gradient(RGBA, -1, 3, 2);
    const QByteArray kept = saveBytes(png, plane);
    EXPECT_EQ(chunkData(kept, "IHDR").at(9), char(6));
    const QByteArray dropped = saveBytes(png, plane, [](FileSaveOptionsBase& o) { o.SetUsedAlpha(false); });
    EXPECT_EQ(chunkData(dropped, "IHDR").at(9), char(2));
    // A small image is one IDAT chunk.
    EXPECT_EQ(chunkTypes(kept).count("IDAT"), 1);
}

TEST(PngWrite, ManyIdatChunksOfAtMost20480Bytes)
{
    appStore();
    FileFormatPNG png;
    const QByteArray file = saveBytes(png, gradient(RGBLayout, -2, 300, 200), [](FileSaveOptionsBase& o) {
        static_cast<FileSaveOptionsPNG&>(o).compression = 0;
    });
    int idat = 0;
    for (qint64 at = 8; at + 8 <= file.size();) {
        const quint32 length = qFromBigEndian<quint32>(file.constData() + at);
        if (file.mid(int(at) + 4, 4) == "IDAT") {
            ++idat;
            EXPECT_LE(length, 20480u);
        }
        at += 12 + qint64(length);
    }
    EXPECT_GT(idat, 10);
}

struct RoundTrip
{
    const char* name;
    unsigned mask;
    int type;
    bool interlaced;
    int level;
};

class PngRoundTrip : public testing::TestWithParam<RoundTrip>
{
};

TEST_P(PngRoundTrip, ReadsBackThePixels)
{
    appStore();
    const RoundTrip& c = GetParam();
    FileFormatPNG png;
    // 65 x 67 crosses a tile edge and leaves every Adam7 pass partial.
    const PixelPlane plane = gradient(c.mask, c.type, 65, 67);
    const QByteArray file = saveBytes(png, plane, [&](FileSaveOptionsBase& o) {
        auto& p = static_cast<FileSaveOptionsPNG&>(o);
        p.interlaced = c.interlaced;
        p.compression = c.level;
    });
    ASSERT_FALSE(file.isEmpty()) << png.lastError.toStdString();
    PixelPlane back;
    ASSERT_TRUE(loadBytes(png, file, back)) << png.lastError.toStdString();
    ASSERT_EQ(back.size(), plane.size());
    EXPECT_EQ(back.pixelType(), c.type);
    const unsigned colours = c.mask & 0x1ffe;
    if (c.type == -2)
        EXPECT_EQ(pixelsOf<quint16>(back, c.mask), pixelsOf<quint16>(plane, c.mask));
    else
        EXPECT_EQ(pixelsOf<quint8>(back, c.mask), pixelsOf<quint8>(plane, c.mask));
    EXPECT_EQ(back.channelMask(Qorva::DataStorage::LevelChannelsMask), colours | AlphaBit);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PngRoundTrip,
    testing::Values(RoundTrip{"grey8", GrayLayout, -1, false, 6}, RoundTrip{"grey16", GrayLayout, -2, false, 6},
                    RoundTrip{"greyA8", GA, -1, false, 6}, RoundTrip{"greyA16", GA, -2, true, 6},
                    RoundTrip{"rgb8", RGBLayout, -1, true, 6}, RoundTrip{"rgb16", RGBLayout, -2, false, 1},
                    RoundTrip{"rgba8", RGBA, -1, false, 9}, RoundTrip{"rgba16", RGBA, -2, true, 9},
                    RoundTrip{"level0", RGBLayout, -1, false, 0}, RoundTrip{"level1", RGBLayout, -1, false, 1},
                    RoundTrip{"level2", GrayLayout, -1, true, 2}, RoundTrip{"level3", GrayLayout, -1, false, 3},
                    RoundTrip{"level4", RGBA, -1, false, 4}, RoundTrip{"level5", RGBA, -1, true, 5},
                    RoundTrip{"level7", GA, -1, false, 7}, RoundTrip{"level8", GA, -1, false, 8}),
    [](const testing::TestParamInfo<RoundTrip>& i) { return std::string(i.param.name); });

TEST(PngWrite, InterlacedEqualsItsTwinAtEverySmallSize)
{
    appStore();
    FileFormatPNG png;
    for (int size : {1, 2, 3, 7, 9}) {
        const PixelPlane plane = gradient(RGBLayout, -1, size, size);
        const auto save = [&](bool interlaced) {
            return saveBytes(png, plane, [&](FileSaveOptionsBase& o) {
                static_cast<FileSaveOptionsPNG&>(o).interlaced = interlaced;
            });
        };
        PixelPlane a, b;
        ASSERT_TRUE(loadBytes(png, save(true), a));
        ASSERT_TRUE(loadBytes(png, save(false), b));
        EXPECT_EQ(pixelsOf<quint8>(a, RGBA), pixelsOf<quint8>(b, RGBA)) << size;
        EXPECT_EQ(pixelsOf<quint8>(a, RGBLayout), pixelsOf<quint8>(plane, RGBLayout)) << size;
    }
}

TEST(PngWrite, PreviewAndThumbnailComeFromReducedPlanes)
{
    appStore();
    FileFormatPNG png;
    const PixelPlane plane = gradient(RGBLayout, -1, 300, 200);
    for (bool interlaced : {false, true}) {
        QByteArray file = saveBytes(png, plane, [&](FileSaveOptionsBase& o) {
            static_cast<FileSaveOptionsPNG&>(o).interlaced = interlaced;
        });
        QImage preview;
        PixelPlane full;
        ASSERT_TRUE(loadBytes(png, file, full, nullptr, nullptr, &preview));
        EXPECT_EQ(preview.size(), QSize(256, 171));
        EXPECT_EQ(pixelsOf<quint8>(full, RGBLayout), pixelsOf<quint8>(plane, RGBLayout));

        QBuffer buffer(&file);
        buffer.open(QIODevice::ReadOnly);
        QImage thumb;
        ASSERT_TRUE(png.LoadThumbnail(&buffer, &thumb, 64, nullptr));
        EXPECT_EQ(thumb.size(), QSize(64, 43));
        EXPECT_EQ(png.GetThumbnailSizes(&buffer), QList<QSize>{QSize(300, 200)});
    }
}

TEST(PngWrite, ProfileIsKeptOrTheWorkingOneWritten)
{
    appStore();
    FileFormatPNG png;
    QByteArray wide;
    for (quint32 v : {31270u, 32900u, 70000u, 29000u, 21000u, 71000u, 15000u, 6000u})
        wide += be32(v);
    const ProfileHandle own = loadProfile(rgbImage("cHRM", wide));
    PixelPlane plane = gradient(RGBLayout, -1, 4, 4);
    plane.setProfile(Qorva::CMM::ProfilePtr(own.get()));
    const QByteArray file = saveBytes(png, plane);
    bool missing = true;
    const ProfileHandle back = loadProfile(file, &missing);
    EXPECT_FALSE(missing);
    ASSERT_TRUE(back);
    EXPECT_NE(back.get(), cManagerCMM_Profile::instance()->getProfile(QStringLiteral("*sRGB")).get());
    EXPECT_EQ(back->tags.size(), own->tags.size());

    // Not kept: the working profile of the model is written all the same.
    const QByteArray dropped = saveBytes(png, plane, [](FileSaveOptionsBase& o) { o.SetUsedProfile(false); });
    EXPECT_TRUE(chunkTypes(dropped).contains("iCCP"));
}

TEST(PngWrite, KeptAlphaWithoutAnAlphaChannelWritesItOpaque)
{
    appStore();
    FileFormatPNG png;
    const PixelPlane plane = gradient(RGBLayout, -1, 5, 3);
    SaveOptionsPtr options = png.CreateSaveOptions(2, -1, plane.size(), CapAlpha, 0, QString());
    png.SetSaveData(options, plane, ProfileHandle(), MetaDataHandle());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    options->device = &buffer;
    ASSERT_TRUE(png.Save(options, nullptr)) << png.lastError.toStdString();
    EXPECT_EQ(chunkData(bytes, "IHDR").at(9), char(6));
    PixelPlane back;
    ASSERT_TRUE(loadBytes(png, bytes, back)) << png.lastError.toStdString();
    EXPECT_EQ(pixelsOf<quint8>(back, RGBLayout), pixelsOf<quint8>(plane, RGBLayout));
    EXPECT_EQ(pixelsOf<quint8>(back, AlphaBit), std::vector<quint8>(15, 255));
}

TEST(PngWrite, UnsupportedLayoutsWriteNothing)
{
    appStore();
    FileFormatPNG png;
    const PixelPlane cmyk = gradient(CMYKLayout, -1, 2, 2);
    SaveOptionsPtr options = png.CreateSaveOptions(3, -1, cmyk.size(), 0, 0, QString());
    png.SetSaveData(options, cmyk, ProfileHandle(), MetaDataHandle());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    options->device = &buffer;
    png.lastError = QStringLiteral("before");
    EXPECT_FALSE(png.Save(options, nullptr));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(png.lastError, QStringLiteral("before"));
}

TEST(PngRead, MetadataEntries)
{
    FileFormatPNG png;
    PngBuilder b;
    QByteArray time = be16(2024) + QByteArray::fromHex("0203040506");
    b.ihdr(3, 2, 8, 0).chunk("pHYs", be32(3780) + be32(3780) + QByteArray(1, '\1')).chunk("tIME", time);
    b.rows({QByteArray(3, '\0'), QByteArray(3, '\0')}).end();
    MetaDataHandle meta(new MetaData());
    PixelPlane plane;
    ASSERT_TRUE(loadBytes(png, b.bytes, plane, &meta));
    const auto& std = meta->GetSection("/STD");
    ASSERT_TRUE(std);
    EXPECT_NEAR(std->GetValue("XResolution").toDouble(), 96.012, 1e-9);
    EXPECT_EQ(std->GetValue("Width").toUInt(), 3u);
    EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("PNG"));
    EXPECT_EQ(meta->GetSection("/TMP/IFD0")->GetValue("DateTime").toDateTime(),
              QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6), Qt::LocalTime));

    // pHYs in unit 0 leaves 72 dpi.
    PngBuilder unitless;
    unitless.ihdr(1, 1, 8, 0).chunk("pHYs", be32(3780) + be32(3780) + QByteArray(1, '\0')).rows({QByteArray(1, '\0')}).end();
    MetaDataHandle meta2(new MetaData());
    ASSERT_TRUE(loadBytes(png, unitless.bytes, plane, &meta2));
    EXPECT_EQ(meta2->GetSection("/STD")->GetValue("XResolution").toDouble(), 72.0);
}

} // namespace
