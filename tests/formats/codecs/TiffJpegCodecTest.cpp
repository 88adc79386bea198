// The TIFF JPEG codec: its tables and headers as worked examples, decoding beside libjpeg
// (4:4:4, 4:2:0, grey, restarts, Adobe CMYK and YCCK; libjpeg without smoothed upsampling and with
// its float transform, so that only rounding differs), encoding read back by libjpeg, and damaged
// headers and tables.
#include "CodecTestSupport.h"

#include "formats/BaseReadWrite.h"
#include "formats/tiff/TiffJpegCodec.h"
#include "formats/tiff/TiffJpegCodec_p.h"
#include "storage/core/CpuFeatures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace Qorva::Document::FileFormat;
using namespace Qorva::Document::FileFormat::Codecs;
using namespace CodecTest;

namespace {

struct Image
{
    int width = 0, height = 0, comps = 0;
    std::vector<quint8> pixels;
};

// A smooth test picture with some edges, of 1, 3 or 4 components.
Image testImage(int width, int height, int comps, unsigned seed = 3)
{
    Image im{width, height, comps, std::vector<quint8>(size_t(width) * height * comps)};
    std::mt19937 rng(seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < comps; ++c) {
                const double v = 128 + 90 * std::sin((x + 7 * c) * 0.07) * std::cos((y - 5 * c) * 0.05) +
                                 ((x / 16 + y / 16) % 2 ? 20 : -20) + int(rng() % 5);
                im.pixels[(size_t(y) * width + x) * comps + c] = quint8(std::clamp(int(v), 0, 255));
            }
    return im;
}

struct JpegSettings
{
    J_COLOR_SPACE in = JCS_RGB;
    J_COLOR_SPACE out = JCS_YCbCr;
    int h = 1, v = 1;
    int restart = 0;
    int quality = 90;
};

QByteArray libjpegEncode(const Image& im, const JpegSettings& js)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &mem, &size);
    c.image_width = JDIMENSION(im.width);
    c.image_height = JDIMENSION(im.height);
    c.input_components = im.comps;
    c.in_color_space = js.in;
    jpeg_set_defaults(&c);
    jpeg_set_colorspace(&c, js.out);
    jpeg_set_quality(&c, js.quality, TRUE);
    c.comp_info[0].h_samp_factor = js.h;
    c.comp_info[0].v_samp_factor = js.v;
    if (js.out == JCS_YCCK) {
        c.comp_info[3].h_samp_factor = js.h;
        c.comp_info[3].v_samp_factor = js.v;
    }
    c.restart_interval = unsigned(js.restart);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(im.pixels.data() + size_t(c.next_scanline) * im.width * im.comps);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    QByteArray out(reinterpret_cast<const char*>(mem), int(size));
    free(mem);
    return out;
}

Image libjpegDecode(const QByteArray& jpeg)
{
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(jpeg.constData()), (unsigned long)jpeg.size());
    jpeg_read_header(&d, TRUE);
    d.do_fancy_upsampling = FALSE;
    d.dct_method = JDCT_FLOAT;
    jpeg_start_decompress(&d);
    Image im{int(d.output_width), int(d.output_height), d.output_components, {}};
    im.pixels.resize(size_t(im.width) * im.height * im.comps);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = im.pixels.data() + size_t(d.output_scanline) * im.width * im.comps;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return im;
}

// A whole JPEG as one strip through our codec, row by row.
Image ourDecode(const QByteArray& jpeg, int photometric = 2)
{
    TiffStream s(jpeg, 0x4949);
    s.strips(1, 1, 3, 8);
    s.tiff.photometric = photometric;
    TiffJpegCodec codec(&s.tiff);
    codec.Begin();
    Image im{codec.width, codec.rows, codec.samplesPerPixel, {}};
    im.pixels.resize(size_t(codec.rowBytes) * im.height);
    for (int r = 0; r < im.height; ++r)
        EXPECT_EQ(codec.ReadBytes(im.pixels.data() + size_t(r) * codec.rowBytes, codec.rowBytes), codec.rowBytes) << r;
    return im;
}

struct Diff
{
    int worst = 0;
    double mean = 0;
};

Diff compare(const Image& a, const Image& b)
{
    Diff d;
    EXPECT_EQ(a.pixels.size(), b.pixels.size());
    const size_t n = std::min(a.pixels.size(), b.pixels.size());
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const int diff = std::abs(int(a.pixels[i]) - int(b.pixels[i]));
        d.worst = std::max(d.worst, diff);
        sum += diff;
    }
    d.mean = n ? sum / double(n) : 0;
    return d;
}

} // namespace

TEST(TiffJpeg, DecodesLikeLibjpeg)
{
    struct Case { const char* why; int comps; JpegSettings js; };
    const Case cases[] = {
        {"4:4:4", 3, {JCS_RGB, JCS_YCbCr, 1, 1, 0, 90}},
        {"4:2:0", 3, {JCS_RGB, JCS_YCbCr, 2, 2, 0, 90}},
        {"4:2:2", 3, {JCS_RGB, JCS_YCbCr, 2, 1, 0, 75}},
        {"grey", 1, {JCS_GRAYSCALE, JCS_GRAYSCALE, 1, 1, 0, 90}},
        {"restarts every 2 MCUs", 3, {JCS_RGB, JCS_YCbCr, 2, 2, 2, 90}},
        {"Adobe CMYK", 4, {JCS_CMYK, JCS_CMYK, 1, 1, 0, 90}},
        {"Adobe YCCK", 4, {JCS_CMYK, JCS_YCCK, 2, 2, 0, 90}},
    };
    for (const Case& c : cases) {
        // 71 x 45 leaves partial MCUs on the right and at the bottom.
        const Image src = testImage(71, 45, c.comps);
        const QByteArray jpeg = libjpegEncode(src, c.js);
        const Image theirs = libjpegDecode(jpeg);
        const Image ours = ourDecode(jpeg);
        ASSERT_EQ(ours.width, 71) << c.why;
        ASSERT_EQ(ours.height, 45) << c.why;
        const Diff d = compare(ours, theirs);
        EXPECT_LE(d.worst, 3) << c.why;
        EXPECT_LT(d.mean, 0.5) << c.why;
    }
}

TEST(TiffJpeg, RestartsDecodeLikeTheSameDataWithout)
{
    const Image src = testImage(64, 32, 3);
    const Image with = ourDecode(libjpegEncode(src, {JCS_RGB, JCS_YCbCr, 2, 2, 2, 90}));
    const Image without = ourDecode(libjpegEncode(src, {JCS_RGB, JCS_YCbCr, 2, 2, 0, 90}));
    EXPECT_EQ(with.pixels, without.pixels);
}

TEST(TiffJpeg, ColourConversionFollowsTheMarkersAndPhotometric)
{
    const Image src = testImage(16, 16, 3);
    // A JFIF stream converts even when the directory says RGB.
    const QByteArray jfif = libjpegEncode(src, {JCS_RGB, JCS_YCbCr, 1, 1, 0, 95});
    EXPECT_LE(compare(ourDecode(jfif, 2), src).worst, 12);
    // An Adobe segment with transform 0 leaves the samples as stored.
    const QByteArray adobeRgb = libjpegEncode(src, {JCS_RGB, JCS_RGB, 1, 1, 0, 95});
    ASSERT_NE(adobeRgb.indexOf("Adobe"), -1);
    EXPECT_LE(compare(ourDecode(adobeRgb, 6), src).worst, 12);
}

TEST(TiffJpeg, EncodedStripsReadBackThroughLibjpegWithTheirTables)
{
    struct Case { const char* why; int comps; int colorModel; int sub; };
    const Case cases[] = {{"RGB 2x2", 3, 2, 2}, {"RGB 1x1", 3, 2, 1}, {"grey", 1, 1, 1}, {"CMYK 2x2", 4, 3, 2}};
    for (const Case& c : cases) {
        const Image src = testImage(53, 37, c.comps, 9);
        TiffStream s;
        s.strips(53, 37, c.comps, 8);
        s.tiff.colorModel = c.colorModel;
        s.tiff.ycbcrSubH = s.tiff.ycbcrSubV = c.sub;
        TiffJpegCodec codec(&s.tiff, 90);
        const QByteArray tables = codec.BuildJpegTables();
        codec.BeginStrip(37);
        for (int r = 0; r < 37; ++r)
            EXPECT_EQ(codec.WriteBytes(src.pixels.data() + size_t(r) * 53 * c.comps, 53 * c.comps), 53 * c.comps);
        EXPECT_EQ(codec.Finish(), 0);
        const QByteArray strip = s.written();
        ASSERT_TRUE(strip.startsWith(bytes({0xFF, 0xD8})));
        EXPECT_FALSE(strip.endsWith(bytes({0xFF, 0xD9}))) << c.why;
        // Tables without their EOI, the strip without its SOI, and an EOI: one interchange stream.
        const QByteArray whole = tables.left(tables.size() - 2) + strip.mid(2) + bytes({0xFF, 0xD9});
        const Image back = libjpegDecode(whole);
        ASSERT_EQ(back.comps, c.comps) << c.why;
        const Diff d = compare(back, src);
        EXPECT_LT(d.mean, 3.0) << c.why;
        EXPECT_LE(d.worst, 60) << c.why;
        // And through our own decoder with the same tables.
        TiffStream r(strip);
        r.strips(53, 37, c.comps, 8);
        r.tiff.photometric = c.comps == 3 ? 6 : 2;
        TiffJpegCodec decoder(&r.tiff, tables);
        decoder.Begin();
        Image ours{53, 37, c.comps, std::vector<quint8>(size_t(53) * 37 * c.comps)};
        for (int row = 0; row < 37; ++row)
            decoder.ReadBytes(ours.pixels.data() + size_t(row) * 53 * c.comps, 53 * c.comps);
        EXPECT_LE(compare(ours, back).worst, 3) << c.why;
    }
}

TEST(TiffJpeg, QualityScalesTheAnnexTables)
{
    struct Case { int quality; int lumaDc; int chromaLast; };
    const Case cases[] = {{0, 255, 255}, {1, 255, 255}, {50, 16, 99}, {75, 8, 50}, {100, 1, 1}, {150, 1, 1}};
    for (const Case& c : cases) {
        TiffStream s;
        s.strips(8, 8, 3, 8);
        TiffJpegCodec codec(&s.tiff, c.quality);
        EXPECT_EQ(codec.quantTables[0][0], c.lumaDc) << c.quality;
        EXPECT_EQ(codec.quantTables[1][63], c.chromaLast) << c.quality;
    }
}

TEST(TiffJpeg, TablesHoldTwoQuantisationAndFourHuffmanSegments)
{
    TiffStream s;
    s.strips(8, 8, 3, 8);
    TiffJpegCodec codec(&s.tiff, 75);
    const QByteArray t = codec.BuildJpegTables();
    ASSERT_TRUE(t.startsWith(bytes({0xFF, 0xD8})));
    ASSERT_TRUE(t.endsWith(bytes({0xFF, 0xD9})));
    int dqt = 0, dht = 0;
    for (int i = 2; i + 4 <= t.size() - 2;) {
        const int marker = (quint8(t[i]) << 8) | quint8(t[i + 1]);
        const int length = (quint8(t[i + 2]) << 8) | quint8(t[i + 3]);
        dqt += marker == 0xFFDB;
        dht += marker == 0xFFC4;
        i += 2 + length;
    }
    EXPECT_EQ(dqt, 2);
    EXPECT_EQ(dht, 4);
    EXPECT_EQ(t.size(), 2 + 2 * 69 + 2 * (2 + 31) + 2 * (2 + 181) + 2);
}

TEST(TiffJpeg, StripHeadersNameComponentsAndSampling)
{
    struct Case { int comps; int colorModel; QByteArray sof; bool adobe; };
    const Case cases[] = {
        {3, 2, bytes({0xFF, 0xC0, 0, 17, 8, 0, 10, 0, 20, 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1}), false},
        {4, 3, bytes({0xFF, 0xC0, 0, 20, 8, 0, 10, 0, 20, 4, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1, 4, 0x22, 0}), true},
    };
    for (const Case& c : cases) {
        TiffStream s;
        s.strips(20, 10, c.comps, 8);
        s.tiff.colorModel = c.colorModel;
        s.tiff.ycbcrSubH = s.tiff.ycbcrSubV = 2;
        TiffJpegCodec codec(&s.tiff, 75);
        codec.BeginStrip(10);
        const QByteArray header = s.written();
        EXPECT_NE(header.indexOf(c.sof), -1) << c.comps;
        const QByteArray adobe = bytes({0xFF, 0xEE, 0, 14, 'A', 'd', 'o', 'b', 'e', 0, 100, 0, 0, 0, 0, 2});
        EXPECT_EQ(header.indexOf(adobe) == 2, c.adobe) << c.comps;
        EXPECT_EQ(s.tiff.byteOrder, 0x4949);
    }
}

TEST(TiffJpeg, ABlockEqualToThePreviousDcEncodesTwoCodes)
{
    TiffStream s;
    s.strips(16, 8, 1, 8);
    s.tiff.colorModel = 1;
    TiffJpegCodec codec(&s.tiff, 50);
    codec.BeginStrip(8);
    const qint64 header = s.buffer.pos();
    // Two uniform blocks of 128: DC 0 both times, so each is "DC size 0" (00) and EOB (1010).
    const std::vector<quint8> row(16, 128);
    for (int r = 0; r < 8; ++r)
        codec.WriteBytes(row.data(), 16);
    codec.Finish();
    const QByteArray data = s.written().mid(int(header));
    // 00 1010 00 1010 then seven 1 bits: 0010 1000 1010 1111 111 -> 0x28 0xAF
    EXPECT_EQ(data, bytes({0x28, 0xAF}));
}

TEST(TiffJpeg, AShortStripIsEncodedOnFinish)
{
    TiffStream s;
    s.strips(16, 10, 3, 8);
    s.tiff.colorModel = 2;
    s.tiff.ycbcrSubH = s.tiff.ycbcrSubV = 2;
    TiffJpegCodec codec(&s.tiff, 75);
    codec.BeginStrip(10);
    const qint64 header = s.buffer.pos();
    const std::vector<quint8> row(48, 200);
    for (int r = 0; r < 10; ++r)
        codec.WriteBytes(row.data(), 48);
    EXPECT_EQ(s.buffer.pos(), header);
    codec.Finish();
    EXPECT_GT(s.buffer.pos(), header);
}

TEST(TiffJpeg, DamagedHeadersAndMissingTables)
{
    const QByteArray good = libjpegEncode(testImage(16, 16, 3), {JCS_RGB, JCS_YCbCr, 1, 1, 0, 90});
    const int sof = good.indexOf(bytes({0xFF, 0xC0}));
    const int sos = good.indexOf(bytes({0xFF, 0xDA}));
    ASSERT_GT(sof, 0);
    struct Case { int at; int value; bool inBegin; const char* why; };
    const Case cases[] = {
        {sof + 4, 9, true, "precision 9"},
        {sof + 9, 5, true, "five components"},
        {sof + 11, 0x50, true, "sampling factor 5"},
        {sof + 11, 0x01, true, "sampling factor 0"},
        {sof + 12, 7, false, "quantisation table 7 is not loaded"},
        {sos + 6, 0x70, false, "DC table 7 is not loaded"},
    };
    for (const Case& c : cases) {
        QByteArray bad = good;
        bad[c.at] = char(c.value);
        TiffStream s(bad);
        s.strips(16, 16, 3, 8);
        TiffJpegCodec codec(&s.tiff);
        if (c.inBegin) {
            EXPECT_THROW(codec.Begin(), FileFormatError) << c.why;
            continue;
        }
        codec.Begin();
        std::vector<quint8> row(48);
        EXPECT_EQ(codec.ReadBytes(row.data(), 48), 0) << c.why;
    }
}

TEST(TiffJpeg, TablesArrayMustStartWithSoi)
{
    TiffStream s;
    s.strips(8, 8, 1, 8);
    TiffJpegCodec encoder(&s.tiff, 75);
    QByteArray tables = encoder.BuildJpegTables();
    TiffJpegCodec withTables(&s.tiff, tables);
    EXPECT_EQ(withTables.quantTables.size(), 2u);
    EXPECT_EQ(withTables.dcTables.size(), 2u);
    EXPECT_EQ(withTables.acTables.size(), 2u);
    tables[1] = char(0xD9);
    TiffJpegCodec without(&s.tiff, tables);
    EXPECT_TRUE(without.quantTables.empty());
    EXPECT_TRUE(without.dcTables.empty());
}

TEST(TiffJpeg, HuffmanTablesAssignCanonicalCodes)
{
    const quint8 counts[16] = {0, 2};
    const quint8 symbols[2] = {5, 6};
    const HuffmanTreeData t(counts, symbols, 2);
    EXPECT_EQ(t.lookup[0x00].length, 2);
    EXPECT_EQ(t.lookup[0x00].symbol, 5);
    EXPECT_EQ(t.lookup[0x40].symbol, 6);
    EXPECT_EQ(t.lookup[0x40].length, 2);
    const quint8 over[16] = {3};
    const quint8 three[3] = {1, 2, 3};
    EXPECT_TRUE(HuffmanTreeData(over, three, 3).isEmpty());
}

TEST(TiffJpeg, ColourKernelMatchesTheScalarLoop)
{
    // Edge values (clamping on both sides, halfway truncations) and seeded random samples, with a
    // count that leaves a scalar tail.
    std::vector<float> y = {-300, -128.5f, -128, -0.5f, 0, 0.49f, 126.5f, 127, 127.5f, 200, 1e6f};
    std::vector<float> cb = {0, 0, -128, 127, 0.5f, -0.5f, 100, -100, 0, 64, -1e6f};
    std::vector<float> cr = {0, 0, 127, -128, -0.5f, 0.5f, -100, 100, 0, -64, 1e6f};
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> any(-200, 200);
    for (int i = 0; i < 40; ++i) {
        y.push_back(any(rng));
        cb.push_back(any(rng));
        cr.push_back(any(rng));
    }
    const int n = int(y.size());
    std::vector<quint8> scalar(size_t(3 * n)), sse(size_t(3 * n));
    for (float centre : {128.5f, 2048.5f}) {
        Detail::yccToRgb8(y.data(), cb.data(), cr.data(), n, centre, scalar.data());
        Detail::yccToRgb8_sse2(y.data(), cb.data(), cr.data(), n, centre, sse.data());
        EXPECT_EQ(sse, scalar) << centre;
        if (Qorva::DataStorage::cpuFeatures().avx) {
            std::vector<quint8> avx(size_t(3 * n) + 1, 0xEE);
            Detail::yccToRgb8_avx(y.data(), cb.data(), cr.data(), n, centre, avx.data());
            EXPECT_EQ(avx.back(), 0xEE) << "nothing past the last pixel";
            avx.pop_back();
            EXPECT_EQ(avx, scalar) << centre;
        }
    }
}

TEST(TiffJpeg, HeaderlessStripsUseTheOffsetTablesAndTheDirectory)
{
    // At offset 0 a quantisation table of 2s, at 64 a DC table (codes 0 and 1 for categories 0 and
    // 4), at 82 an AC table (one code: end of block); the strip follows at 99 without SOI. Its bits
    // 1 1000 0 (DC category 4, value 8, end of block) give DC 8 x 2 = 16: every sample 2 + 128.5.
    QByteArray file(64, char(2));
    file += bytes({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4});
    file += bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const qint64 strip = file.size();
    file += bytes({0xC3});
    TiffStream s(file);
    s.strips(8, 8, 1, 8);
    s.tiff.photometric = 1;
    TiffJpegCodec codec(&s.tiff, {0}, {64}, {82});
    s.tiff.Seek(strip);
    codec.Begin();
    quint8 rows[8][8];
    for (auto& row : rows)
        ASSERT_EQ(codec.ReadBytes(row, 8), 8);
    for (const auto& row : rows)
        for (quint8 v : row)
            EXPECT_EQ(v, 130);
}

TEST(TiffJpeg, TwelveBitSamplesArePackedInThrees)
{
    // A 12-bit three-component frame of one flat block each (DC 0): every sample is 2048, packed
    // as 80 08 00 for each pair.
    QByteArray j = bytes({0xFF, 0xD8, 0xFF, 0xDB, 0, 67, 0x00});
    j += QByteArray(64, char(1));
    j += bytes({0xFF, 0xC1, 0, 17, 12, 0, 8, 0, 8, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0});
    j += bytes({0xFF, 0xC4, 0, 20, 0x00, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    j += bytes({0xFF, 0xC4, 0, 20, 0x10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    j += bytes({0xFF, 0xDA, 0, 12, 3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0});
    // Per block: DC code 0 (category 0), AC code 0 (end of block): six 0 bits, then padding.
    j += bytes({0x03, 0xFF, 0xD9});
    TiffStream s(j);
    s.strips(8, 8, 3, 12);
    s.tiff.photometric = 6;
    TiffJpegCodec codec(&s.tiff);
    codec.Begin();
    ASSERT_EQ(codec.rowBytes, 36);
    QByteArray row(36, 0);
    ASSERT_EQ(codec.ReadBytes(row.data(), 36), 36);
    for (int i = 0; i < 36; i += 3)
        EXPECT_EQ(row.mid(i, 3).toHex(), "800800") << i;
}

TEST(TiffJpeg, TilesAreEncodedWithTheirOwnWidth)
{
    const Image src = testImage(16, 16, 3, 4);
    TiffStream s;
    s.strips(40, 16, 3, 8);
    s.tiff.colorModel = 2;
    s.tiff.ycbcrSubH = s.tiff.ycbcrSubV = 2;
    TiffJpegCodec codec(&s.tiff, 95);
    const QByteArray tables = codec.BuildJpegTables();
    codec.BeginTile(16, 16);
    codec.WriteBytes(src.pixels.data(), int(src.pixels.size()));
    codec.Finish();
    const QByteArray whole = tables.left(tables.size() - 2) + s.written().mid(2) + bytes({0xFF, 0xD9});
    const Image back = libjpegDecode(whole);
    ASSERT_EQ(back.width, 16);
    EXPECT_LT(compare(back, src).mean, 3.0);
}

TEST(TiffJpeg, TransformKernelMatchesTheScalarLoop)
{
    const auto& t = TiffJpegCodec::dctMatrix();
    float tt[64];
    for (int n = 0; n < 8; ++n)
        for (int k = 0; k < 8; ++k)
            tt[k * 8 + n] = t[size_t(n)][size_t(k)];
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coefficient(-2000, 2000);
    for (int trial = 0; trial < 200; ++trial) {
        // Sparse blocks as JPEG data gives them: a few coefficients in the first rows.
        float f[64] = {};
        const int rowsUsed = 1 + trial % 8;
        for (int i = 0; i < 1 + trial % 12; ++i)
            f[(int(rng() % unsigned(rowsUsed)) * 8) + int(rng() % 8)] = float(coefficient(rng));
        float scalar[64], sse[64];
        Detail::inverseDct8x8(f, rowsUsed, tt, t[0].data(), scalar);
        Detail::inverseDct8x8_sse2(f, rowsUsed, tt, t[0].data(), sse);
        EXPECT_EQ(0, std::memcmp(scalar, sse, sizeof scalar)) << trial;
        if (Qorva::DataStorage::cpuFeatures().avx) {
            float avx[64];
            Detail::inverseDct8x8_avx(f, rowsUsed, tt, t[0].data(), avx);
            EXPECT_EQ(0, std::memcmp(scalar, avx, sizeof scalar)) << trial;
        }
    }
}
