// The TIFF reader: choice of the image directory, decode parameters and their errors, the sample
// layouts from 1 to 64 bits, the colour fixes, the predictors, reduced and preview sizes, and the
// mended faults of damaged files.
#include "FormatTestUtil.h"
#include "TiffImageBuilder.h"

#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/TiffFileStruct.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <limits>

using namespace FormatTest;
using Qorva::DataStorage::ChannelAlpha;
using TestTiff::Image;
using TestTiff::samples;

namespace {

QString loadError(const QByteArray& bytes)
{
    FileFormatTiff format;
    PixelPlane plane;
    return loadBytes(format, bytes, plane) ? QString() : format.lastError;
}

// Every channel value of the plane (colour channels, and alpha when withAlpha) as doubles.
std::vector<double> values(const PixelPlane& plane, bool withAlpha = false)
{
    const unsigned mask = plane.channelMask(withAlpha ? 0x3FFFE : 0x1FFE);
    std::vector<double> out;
    switch (plane.pixelType()) {
    case -1:
        for (auto v : pixelsOf<quint8>(plane, mask))
            out.push_back(v);
        break;
    case -2:
        for (auto v : pixelsOf<quint16>(plane, mask))
            out.push_back(v);
        break;
    default:
        for (auto v : pixelsOf<float>(plane, mask))
            out.push_back(v);
    }
    return out;
}

PixelPlane decode(const QByteArray& bytes, unsigned factor = 1)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    const auto root = ContainerNode::Create();
    EXPECT_TRUE(tiff.LoadTags(root));
    PixelPlane plane;
    tiff.ReadImage(plane, factor, nullptr);
    return plane;
}

void expectValues(const std::vector<double>& got, const std::vector<double>& want, const char* why)
{
    ASSERT_EQ(got.size(), want.size()) << why;
    for (size_t i = 0; i < want.size(); ++i) {
        if (std::isnan(want[i]))
            EXPECT_TRUE(std::isnan(got[i])) << why << " at " << i;
        else
            EXPECT_FLOAT_EQ(float(got[i]), float(want[i])) << why << " at " << i;
    }
}

// --- Directories --------------------------------------------------------------------------------

QByteArray entryFile(const std::vector<std::vector<TestTiff::Entry>>& chain, int subIfdOf = -1,
                     const std::vector<TestTiff::Entry>& sub = {})
{
    TestTiff::Builder b(true);
    const quint32 pixels = b.data(QByteArray(64, '\x40'));
    quint32 subAt = 0;
    if (subIfdOf >= 0) {
        auto s = sub;
        s.push_back({273, 4, 1, b.field32(pixels)});
        std::sort(s.begin(), s.end(), [](auto& x, auto& y) { return x.tag < y.tag; });
        subAt = b.directory(s);
    }
    quint32 next = 0;
    for (int i = int(chain.size()) - 1; i >= 0; --i) {
        auto d = chain[size_t(i)];
        d.push_back({273, 4, 1, b.field32(pixels)});
        if (i == subIfdOf)
            d.push_back({330, 4, 1, b.field32(subAt)});
        std::sort(d.begin(), d.end(), [](auto& x, auto& y) { return x.tag < y.tag; });
        next = b.directory(d, next);
    }
    b.setFirst(next);
    return b.bytes;
}

TestTiff::Entry widthEntry(quint32 w) { return {256, 4, 1, TestTiff::Builder(true).field32(w)}; }
TestTiff::Entry heightEntry() { return {257, 4, 1, TestTiff::Builder(true).field32(1)}; }
TestTiff::Entry kindEntry(quint32 k) { return {254, 4, 1, TestTiff::Builder(true).field32(k)}; }

struct ChoiceCase
{
    const char* why;
    std::vector<std::vector<TestTiff::Entry>> chain;
    int subIfdOf;
    std::vector<TestTiff::Entry> sub;
    int width;
};

TEST(TiffDirectories, ImageDirectoryIsChosenByNewSubfileType)
{
    const ChoiceCase cases[] = {
        {"only directory without NewSubfileType: IFD0 fallback", {{widthEntry(3), heightEntry()}}, -1, {}, 3},
        {"first without the tag, second NewSubfileType 0",
         {{widthEntry(3), heightEntry()}, {widthEntry(5), heightEntry(), kindEntry(0)}}, -1, {}, 5},
        {"reduced IFD0 with a SubIFD of NewSubfileType 0", {{widthEntry(3), heightEntry(), kindEntry(1)}}, 0,
         {widthEntry(7), heightEntry(), kindEntry(0)}, 7},
        {"masks everywhere: IFD0 fallback", {{widthEntry(3), heightEntry(), kindEntry(4)}}, 0,
         {widthEntry(7), heightEntry(), kindEntry(4)}, 3},
    };
    for (const ChoiceCase& c : cases) {
        QByteArray bytes = entryFile(c.chain, c.subIfdOf, c.sub);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TiffFileStruct tiff(&buffer);
        ASSERT_TRUE(tiff.LoadTags(ContainerNode::Create())) << c.why;
        EXPECT_EQ(tiff.imageWidth, c.width) << c.why;
    }
}

struct ErrorCase
{
    const char* why;
    Image image;
    const char* message;
};

Image gray(int w, int h, QByteArray data)
{
    Image im;
    im.width = quint32(w);
    im.height = quint32(h);
    im.blocks = {data};
    return im;
}

template <typename F>
Image with(Image im, F change)
{
    change(im);
    return im;
}

TEST(TiffDirectories, BadDirectoriesAndMendedFaultsFailWithTheirMessage)
{
    const Image g = gray(2, 2, QByteArray(4, '\x10'));
    const ErrorCase cases[] = {
        {"BitsPerSample 0", with(g, [](Image& i) { i.bits = 0; }), "Invalid bit depth!"},
        {"BitsPerSample 65", with(g, [](Image& i) { i.bits = 65; }), "Invalid bit depth!"},
        {"BitsPerSample 17", with(g, [](Image& i) { i.bits = 17; }), "Unsupported bit depth!"},
        {"JPEG 2000", with(g, [](Image& i) { i.compression = 34712; }), "Unsupported compression: JP2000"},
        {"unknown compression", with(g, [](Image& i) { i.compression = 50000; }), "Unsupported compression: 50000"},
        {"YCbCr at 16 bits", with(g, [](Image& i) { i.bits = 16, i.spp = 3, i.photometric = 6; }), "Damaged file!"},
        {"PhotometricInterpretation 7", with(g, [](Image& i) { i.photometric = 7; }), "Damaged file!"},
        {"ICC Lab", with(g, [](Image& i) { i.photometric = 9; }), "Unsupported color space!"},
        {"fewer strip offsets than strips", with(g, [](Image& i) {
             i.rowsPerStrip = 1;
             i.blocks = {QByteArray(2, '\1'), QByteArray(2, '\2')};
             i.offsetsGiven = 1;
         }),
         "Read error!"},
        {"fewer tile offsets than tiles", with(g, [](Image& i) {
             i.width = 20, i.tileWidth = 16, i.tileLength = 16;
             i.blocks = {QByteArray(256, '\1')};
         }),
         "Read error!"},
        {"tile width 0", with(g, [](Image& i) { i.tileWidth = 0, i.tileLength = 16; }), "Damaged file!"},
        {"TileDepth 0", with(g, [](Image& i) { i.tileWidth = i.tileLength = 16, i.tileDepth = 0; }), "Damaged file!"},
        {"palette with alpha and one sample", with(g, [](Image& i) {
             i.photometric = 3, i.extraSamples = {2};
             i.colorMap = std::vector<quint16>(768, 0);
         }),
         "Damaged file!"},
        {"RGB with one sample per pixel", with(g, [](Image& i) { i.photometric = 2; }), "Damaged file!"},
        {"alpha without its sample", with(g, [](Image& i) { i.extraSamples = {2}; }), "Damaged file!"},
        {"CCITT at 8 bits", with(g, [](Image& i) { i.compression = 3; }), "Damaged file!"},
        {"JPEG at 16 bits", with(g, [](Image& i) { i.compression = 7, i.bits = 16; }), "Damaged file!"},
        {"floating-point predictor on integers", with(g, [](Image& i) { i.predictor = 3; }), "Damaged file!"},
        {"row of more than 2 GiB", with(g, [](Image& i) { i.width = 0x7FFFFFFF, i.bits = 16; }), "Damaged file!"},
    };
    for (const ErrorCase& c : cases)
        EXPECT_EQ(loadError(TestTiff::build(c.image)), QString::fromLatin1(c.message)) << c.why;
}

// A tile size of 0 in one direction: the width-only tile is read as strips.
TEST(TiffDirectories, TileWidthWithoutTileLengthReadsStrips)
{
    Image im = gray(2, 1, QByteArray("\x01\x02", 2));
    im.tileWidth = 16;
    const PixelPlane plane = decode(TestTiff::build(im));
    expectValues(values(plane), {1, 2}, "strips");
}

// --- Samples ------------------------------------------------------------------------------------

TEST(TiffSamples, PackedSamplesAreTakenMostSignificantBitFirst)
{
    const QByteArray ten = hex("FFC00AA955") + QByteArray(3, '\0');
    const auto* p = reinterpret_cast<const quint8*>(ten.constData());
    const unsigned want[] = {0x3FF, 0, 0x2AA, 0x155};
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(TiffFileStruct::GetPackedSample(p, i, 10), want[i]);
    // Floating-point samples limited to 0 to 1: half precision exactly, 24-bit elements.
    EXPECT_EQ(TiffFileStruct::ClampFloatSample(quint16(0x3C00)), 1.0f);
    EXPECT_EQ(TiffFileStruct::ClampFloatSample(quint16(0x3800)), 0.5f);
    EXPECT_EQ(TiffFileStruct::ClampFloatSample(quint16(0xBC00)), 0.0f);
    EXPECT_EQ(TiffFileStruct::ClampFloatSample(quint16(0x4000)), 1.0f);
    EXPECT_EQ(TiffFileStruct::ClampFloatSample(quint16(0x0001)), std::ldexp(1.0f, -24));
    EXPECT_EQ(TiffFileStruct::ClampFloatSample(quint16(0x7E00)), 0.0f);
    const quint8 one[3] = {0, 0, 63}, half[3] = {0, 0, 62}, negative[3] = {0, 0, 0x80 | 62};
    EXPECT_EQ(TiffFileStruct::ClampFloatSample(one), 1.0f);
    EXPECT_EQ(TiffFileStruct::ClampFloatSample(half), 0.5f);
    EXPECT_EQ(TiffFileStruct::ClampFloatSample(negative), 0.0f);
    EXPECT_TRUE(std::isnan(TiffFileStruct::ClampFloatSample(std::numeric_limits<float>::quiet_NaN())));
    EXPECT_EQ(TiffFileStruct::ElementSize(-3), 4);
    EXPECT_EQ(TiffFileStruct::ElementSize(6), 6);
}

struct SampleCase
{
    const char* why;
    Image image;
    std::vector<double> want; // colour channels, then alpha when withAlpha
    bool withAlpha = false;
};

std::vector<quint16> paletteWithEntry1()
{
    std::vector<quint16> map(768, 0);
    map[1] = 0x12FF;
    map[256 + 1] = 0x3400;
    map[512 + 1] = 0xFFFF;
    return map;
}

TEST(TiffSamples, SampleLayoutsDecodeToTheirValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto img = [](int w, int bits, QByteArray data) {
        Image im = gray(w, 1, data);
        im.bits = bits;
        return im;
    };
    const SampleCase cases[] = {
        {"1 bit", img(8, 1, hex("80")), {255, 0, 0, 0, 0, 0, 0, 0}},
        {"1 bit WhiteIsZero", with(img(8, 1, hex("80")), [](Image& i) { i.photometric = 0; }),
         {0, 255, 255, 255, 255, 255, 255, 255}},
        {"2 bits", img(4, 2, hex("1B")), {0, 85, 170, 255}},
        {"3 bits", img(8, 3, hex("053977")), {0, 36, 72, 109, 145, 182, 218, 255}},
        {"4 bits", img(2, 4, hex("A5")), {170, 85}},
        {"5 bits", img(3, 5, hex("243E")), {32, 131, 255}},
        {"9 bits", img(3, 9, hex("00007FE0")), {0, 128, 65535}},
        {"10 bits", img(4, 10, hex("FFC00AA955")), {65535, 0, 43690, 21845}},
        {"12 bits", img(2, 12, hex("ABCDEF")), {43978, 57085}},
        {"14 bits", img(3, 14, hex("FFFC00180000")), {65535, 4, 32769}},
        {"15 bits", img(3, 15, hex("FFFF00000008")), {65535, 32768, 2}},
        {"16 bits big-endian", with(img(1, 16, hex("1234")), [](Image& i) { i.little = false; }), {0x1234}},
        {"16 bits little-endian", img(1, 16, hex("3412")), {0x1234}},
        {"24 bits", img(3, 24, samples<quint8>(true, {0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0x80})),
         {0.0, 1.0, 8388608.0f / 16777215.0f}},
        {"32 bits", img(2, 32, samples<quint32>(true, {0xFFFFFFFFu, 0x80000000u})), {1.0, 0.5}},
        {"64 bits", img(2, 64, samples<quint64>(true, {quint64(1) << 63, 1})), {0.5, 5.421010862427522e-20}},
        {"half floats", with(img(4, 16, samples<quint16>(true, {0x3C00, 0x0001, 0x7E00, 0x7C00})),
                             [](Image& i) { i.sampleFormat = 3; }),
         {1.0, std::ldexp(1.0, -24), 0.0, 1.0}},
        {"24-bit floats", with(img(3, 24, samples<quint8>(true, {0, 0, 63, 0, 0, 62, 0, 0, 0})),
                               [](Image& i) { i.sampleFormat = 3; }),
         {1.0, 0.5, 0.0}},
        {"floats", with(img(4, 32, samples<float>(true, {-0.5f, nan, 0.25f, 7.0f})), [](Image& i) { i.sampleFormat = 3; }),
         {0.0, nan, 0.25, 1.0}},
        {"big-endian doubles", with(img(2, 64, samples<double>(false, {0.75, -2.0})), [](Image& i) {
             i.sampleFormat = 3;
             i.little = false;
         }),
         {0.75, 0.0}},
        {"Lab 8 bits", with(img(1, 8, hex("C8F60A")), [](Image& i) { i.spp = 3, i.photometric = 8; }), {200, 118, 138}},
        {"Lab 10 bits", with(img(1, 10, hex("FFC0000000")), [](Image& i) { i.spp = 3, i.photometric = 8; }),
         {65535, 32768, 32768}},
        {"Lab 32 bits", with(img(1, 32, samples<quint32>(true, {0, 0x80000000u, 0x7FFFFFFFu})),
                             [](Image& i) { i.spp = 3, i.photometric = 8; }),
         {0.0, 0.0, 1.0}},
        {"palette 8 bits", with(img(2, 8, hex("0105")), [](Image& i) {
             i.photometric = 3;
             i.colorMap = paletteWithEntry1();
         }),
         {0x12, 0x34, 0xFF, 0, 0, 0}},
        {"palette index past the map is black", with(img(2, 8, hex("0105")), [](Image& i) {
             i.photometric = 3;
             i.colorMap = {0, 0xFFFF, 0, 0xFFFF, 0, 0xFFFF};
         }),
         {255, 255, 255, 0, 0, 0}},
        {"palette 16 bits keeps whole components", with(img(1, 16, samples<quint16>(true, {1})), [](Image& i) {
             i.photometric = 3;
             i.colorMap = {0, 0x12FF, 0, 0x3400, 0, 0xFFFF};
         }),
         {0x12FF, 0x3400, 0xFFFF}},
        {"gray and alpha", with(img(2, 8, hex("10FF2080")), [](Image& i) { i.spp = 2, i.extraSamples = {2}; }),
         {0x10, 0xFF, 0x20, 0x80}, true},
        {"no extra samples: opaque", img(1, 16, hex("0000")), {0, 65535}, true},
        {"RGB with an undeclared fourth sample", with(img(1, 8, hex("01020304")), [](Image& i) {
             i.spp = 4, i.photometric = 2;
         }),
         {1, 2, 3, 255}, true},
    };
    for (const SampleCase& c : cases)
        expectValues(values(decode(TestTiff::build(c.image)), c.withAlpha), c.want, c.why);
}

TEST(TiffSamples, PredictorsAreUndoneInStripsAndTiles)
{
    Image ints = gray(3, 1, hex("0A05FA"));
    ints.predictor = 2;
    expectValues(values(decode(TestTiff::build(ints))), {10, 15, 9}, "8-bit differences");

    Image thirteen = gray(3, 1, hex("0320")); // 100, 5, 8191 at 13 bits
    thirteen.bits = 13;
    thirteen.predictor = 2;
    thirteen.blocks = {hex("0320017FFE")};
    expectValues(values(decode(TestTiff::build(thirteen))), {800, 840, 832}, "13-bit differences");

    Image floats = gray(3, 1, samples<float>(true, {0.5f, 0.1f, -0.2f}));
    floats.bits = 32;
    floats.sampleFormat = 3;
    floats.predictor = 2;
    const auto got = values(decode(TestTiff::build(floats)));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NEAR(got[0], 0.5, 1e-6);
    EXPECT_NEAR(got[1], 0.6, 1e-6);
    EXPECT_NEAR(got[2], 0.4, 1e-6);

    // Each tile row starts its own sums.
    Image tile = gray(16, 2, QByteArray());
    tile.tileWidth = tile.tileLength = 16;
    QByteArray data(256, '\0');
    data[0] = 10, data[1] = 5, data[16] = 3, data[17] = 1;
    tile.blocks = {data};
    tile.predictor = 2;
    const auto t = values(decode(TestTiff::build(tile)));
    EXPECT_EQ(t[0], 10);
    EXPECT_EQ(t[1], 15);
    EXPECT_EQ(t[15], 15);
    EXPECT_EQ(t[16], 3);
    EXPECT_EQ(t[17], 4);
}

TEST(TiffSamples, SeparatePlanesAndTilesFillTheirChannels)
{
    Image planar = gray(2, 2, {});
    planar.spp = 3;
    planar.photometric = 2;
    planar.planar = 2;
    planar.blocks = {hex("01020304"), hex("11121314"), hex("21222324")};
    expectValues(values(decode(TestTiff::build(planar))),
                 {1, 0x11, 0x21, 2, 0x12, 0x22, 3, 0x13, 0x23, 4, 0x14, 0x24}, "planar RGB");

    // A 20 x 3 image in 16 x 16 tiles: the right-hand tiles are clipped.
    Image tiled = gray(20, 3, {});
    tiled.tileWidth = tiled.tileLength = 16;
    QByteArray a(256, '\0'), b(256, '\0');
    for (int i = 0; i < 256; ++i)
        a[i] = char(i % 16), b[i] = char(100 + i % 16);
    tiled.blocks = {a, b};
    const auto v = values(decode(TestTiff::build(tiled)));
    ASSERT_EQ(v.size(), 60u);
    EXPECT_EQ(v[15], 15);
    EXPECT_EQ(v[16], 100);
    EXPECT_EQ(v[19], 103);
    EXPECT_EQ(v[40 + 19], 103);
}

// --- Sizes --------------------------------------------------------------------------------------

TEST(TiffSizes, PreviewAndReductionSizes)
{
    struct Case
    {
        quint32 w, h;
        unsigned factor;
    } previews[] = {{5000, 3000, 8}, {3000, 2000, 4}, {600, 400, 1}, {1025, 10, 2}, {700, 400, 1}};
    for (const Case& c : previews)
        EXPECT_EQ(TiffFileStruct::PreviewFactor(c.w, c.h, 512), c.factor) << c.w << " x " << c.h;

    // Factor 3 on 10 x 10 keeps rows and columns 0, 3, 6 and 9, in strips and in tiles.
    QByteArray pixels(100, '\0');
    for (int i = 0; i < 100; ++i)
        pixels[i] = char(i);
    std::vector<double> want;
    for (int y : {0, 3, 6, 9})
        for (int x : {0, 3, 6, 9})
            want.push_back(10 * y + x);
    Image strips = gray(10, 10, pixels);
    strips.rowsPerStrip = 4;
    strips.blocks = {pixels.mid(0, 40), pixels.mid(40, 40), pixels.mid(80)};
    const PixelPlane reduced = decode(TestTiff::build(strips), 3);
    EXPECT_EQ(reduced.size(), QSize(4, 4));
    expectValues(values(reduced), want, "strips, factor 3");

    Image tiles = gray(10, 10, {});
    tiles.tileWidth = tiles.tileLength = 16;
    QByteArray tile(256, '\0');
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            tile[16 * y + x] = char(10 * y + x);
    tiles.blocks = {tile};
    expectValues(values(decode(TestTiff::build(tiles), 3)), want, "tiles, factor 3");

    // The preview of a 1025 x 10 image at 512: every second pixel, 513 x 5.
    QByteArray wide(1025 * 10, '\0');
    for (int i = 0; i < wide.size(); ++i)
        wide[i] = char(i % 1025 % 256);
    QByteArray bytes = TestTiff::build(gray(1025, 10, wide));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct tiff(&buffer);
    ASSERT_TRUE(tiff.LoadTags(ContainerNode::Create()));
    PixelPlane plane, preview;
    tiff.ReadImageWithPreview(plane, preview, 512, nullptr);
    EXPECT_EQ(plane.size(), QSize(1025, 10));
    ASSERT_EQ(preview.size(), QSize(513, 5));
    const auto pv = values(preview, true);
    EXPECT_EQ(pv[2 * 1], 2);
    EXPECT_EQ(pv[2 * 512], (1024) % 256);
    EXPECT_EQ(pv[2 * 512 + 1], 255);
}

TEST(TiffSizes, OrientationTurnsTheImage)
{
    Image im = gray(100, 50, QByteArray(5000, '\x22'));
    im.orientation = 6;
    QByteArray bytes = TestTiff::build(im);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FileFormatTiff format;
    ImageInfo info;
    ASSERT_TRUE(format.GetImageInfo(&buffer, info));
    EXPECT_EQ(QSize(info.width, info.height), QSize(50, 100));
    PixelPlane plane;
    ASSERT_TRUE(loadBytes(format, bytes, plane));
    EXPECT_EQ(plane.size(), QSize(50, 100));
}

// --- Entry points -------------------------------------------------------------------------------

TEST(TiffEntryPoints, ProbeTakesTheSignatureAndTheName)
{
    FileFormatTiff format;
    QByteArray good = TestTiff::build(gray(1, 1, hex("00")));
    QBuffer buffer(&good);
    EXPECT_TRUE(format.Probe(&buffer));
    QByteArray swapped = good;
    swapped[2] = 0, swapped[3] = 42;
    QBuffer bad(&swapped);
    EXPECT_FALSE(format.Probe(&bad));
    EXPECT_EQ(format.lastError, "Bad File Format");
}

TEST(TiffEntryPoints, LoadWithThumbnailAndMetadata)
{
    QByteArray pixels(600 * 20, '\0');
    for (int i = 0; i < pixels.size(); ++i)
        pixels[i] = char(i % 600 % 251);
    FileFormatTiff format;
    PixelPlane plane;
    MetaDataHandle meta(new Qorva::Document::MetaData());
    QImage thumbnail;
    ASSERT_TRUE(loadBytes(format, TestTiff::build(gray(600, 20, pixels)), plane, &meta, nullptr, &thumbnail));
    EXPECT_EQ(plane.size(), QSize(600, 20));
    EXPECT_EQ(thumbnail.width(), 256);
    const auto& std = meta->GetSection("/STD");
    ASSERT_TRUE(std);
    EXPECT_EQ(std->GetValue("Width").toInt(), 600);
    EXPECT_TRUE(meta->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
    EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), "TIFF");
}

// A 2 x 1 image with a transparency mask directory after it.
QByteArray fileWithMask(int maskPhotometric, quint32 maskWidth)
{
    TestTiff::Builder b(true);
    const quint32 image = b.data(hex("1020"));
    const quint32 mask = b.data(hex("00FF00"));
    const auto dir = [&](quint32 kind, quint32 w, int photometric, quint32 data) {
        std::vector<TestTiff::Entry> e = {kindEntry(kind),
                                          widthEntry(w),
                                          heightEntry(),
                                          {258, 3, 1, b.field16(8)},
                                          {262, 3, 1, b.field16(quint16(photometric))},
                                          {273, 4, 1, b.field32(data)}};
        return e;
    };
    const quint32 second = b.directory(dir(4, maskWidth, maskPhotometric, mask));
    b.setFirst(b.directory(dir(0, 2, 1, image), second));
    return b.bytes;
}

TEST(TiffEntryPoints, MaskDirectoryOfTheImageSizeIsTheLayerMask)
{
    struct Case
    {
        const char* why;
        int photometric;
        quint32 width;
        bool taken;
    } cases[] = {{"mask of the image size", 4, 2, true},
                 {"one pixel wider", 4, 3, false},
                 {"PhotometricInterpretation 1", 1, 2, false}};
    for (const Case& c : cases) {
        QByteArray bytes = fileWithMask(c.photometric, c.width);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FileFormatTiff format;
        Qorva::DataStorage::DataChannel mask(QSize(2, 1), -1);
        ASSERT_EQ(format.LoadLayerMask(&buffer, mask), c.taken) << c.why;
        if (c.taken) {
            quint8 v[2] = {};
            Qorva::DataStorage::PixelPlane p(mask, Qorva::DataStorage::ChannelGray);
            p.getData({0, 0, 2, 1}, v, 2, PixelFormat(GrayLayout, -1));
            EXPECT_EQ(v[0], 0);
            EXPECT_EQ(v[1], 255);
        }
    }
}


// A 300 x 200 image (grey 0x40) and its 16 x 11 reduced copy (grey 0xC0).
QByteArray fileWithReducedCopy()
{
    TestTiff::Builder b(true);
    const quint32 main = b.data(QByteArray(300 * 200, '\x40'));
    const quint32 small = b.data(QByteArray(16 * 11, '\xC0'));
    const auto dir = [&](quint32 kind, quint32 w, quint32 h, quint32 data) {
        return std::vector<TestTiff::Entry>{kindEntry(kind),
                                            widthEntry(w),
                                            {257, 4, 1, b.field32(h)},
                                            {258, 3, 1, b.field16(8)},
                                            {262, 3, 1, b.field16(1)},
                                            {273, 4, 1, b.field32(data)}};
    };
    const quint32 second = b.directory(dir(1, 16, 11, small));
    b.setFirst(b.directory(dir(0, 300, 200, main), second));
    return b.bytes;
}

TEST(TiffEntryPoints, ThumbnailTakesTheSmallestImageThatReachesTheSize)
{
    Qorva::CMM::registerColorEngine();
    QByteArray bytes = fileWithReducedCopy();
    QBuffer buffer(&bytes);
    FileFormatTiff format;
    EXPECT_EQ(format.GetThumbnailSizes(&buffer), (QList<QSize>{QSize(300, 200), QSize(16, 11)}));
    QImage image;
    ASSERT_TRUE(format.LoadThumbnail(&buffer, &image, 16, nullptr));
    EXPECT_EQ(image.size(), QSize(16, 11));
    EXPECT_GT(qGray(image.pixel(0, 0)), 0x80) << "the reduced directory";
    ASSERT_TRUE(format.LoadThumbnail(&buffer, &image, 30, nullptr));
    EXPECT_EQ(image.width(), 30);
    EXPECT_LT(qGray(image.pixel(0, 0)), 0x80) << "the main image";
}

} // namespace
