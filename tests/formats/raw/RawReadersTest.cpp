#include "formats/raw/RawReaders.h"

#include "formats/raw/RawTestUtil.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelPlane.h"

#include <gtest/gtest.h>

using namespace Qorva;
using namespace Qorva::DataStorage;
using namespace Qorva::Document::FileFormat;
using RawTest::LogLines;
using RawTest::unpacked;

namespace {

constexpr unsigned kRGB = (1u << 2) | (1u << 3) | (1u << 4);
constexpr unsigned kGMCY = (1u << 3) | (1u << 5) | (1u << 6) | (1u << 7);
// Two-bit codes 0, 1, 1, 2 from the lowest: red, green / green, blue with "RGBG".
constexpr unsigned kRGGB = 0x94949494u;

std::vector<uint16_t> interleaved(const PixelPlane& p, unsigned mask, int slots)
{
    std::vector<uint16_t> v(size_t(p.width) * size_t(p.height) * size_t(slots));
    p.getData(p.bounds(), v.data(), unsigned(p.width * slots * 2), PixelFormat(mask, ElementU16));
    return v;
}

CameraSensor sensorOf(const LibRaw& p)
{
    CameraSensor s;
    FillCameraSensor(s, p);
    return s;
}

} // namespace

TEST(RawReaders, BayerSamplesLandInTheirFilterColour)
{
    std::vector<uint16_t> values;
    auto p = unpacked("RGBG", 3, kRGGB, 8, 6, values);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = uint16_t(100 + i);
    CameraSensor s = sensorOf(*p);
    PixelPlane plane;
    ASSERT_TRUE(ReadBayerImage(s, plane, *p));
    EXPECT_EQ(s.colorPattern.left(4), QByteArray::fromHex("00010102"));
    ASSERT_EQ(plane.size(), QSize(8, 6));
    const std::vector<uint16_t> v = interleaved(plane, kRGB, 3);
    // (1, 1) is blue, (0, 0) red, (1, 0) and (0, 1) green; the other channels hold 0.
    const auto at = [&](int x, int y) { return &v[(size_t(y) * 8 + size_t(x)) * 3]; };
    EXPECT_EQ(std::vector<uint16_t>(at(1, 1), at(1, 1) + 3), (std::vector<uint16_t>{ 0, 0, 109 }));
    EXPECT_EQ(std::vector<uint16_t>(at(0, 0), at(0, 0) + 3), (std::vector<uint16_t>{ 100, 0, 0 }));
    EXPECT_EQ(std::vector<uint16_t>(at(1, 0), at(1, 0) + 3), (std::vector<uint16_t>{ 0, 101, 0 }));
    EXPECT_EQ(std::vector<uint16_t>(at(0, 1), at(0, 1) + 3), (std::vector<uint16_t>{ 0, 108, 0 }));
    EXPECT_EQ(s.histograms.size(), 3u);
    EXPECT_EQ(s.histograms[2][109], 1);
}

TEST(RawReaders, VisibleAreaIsCutFromTheMarginsAndThePatternStartsThere)
{
    // LibRaw gives its filter pattern relative to the image area: with odd margins too, the
    // area's first pixel is red and (1, 1) blue.
    const int margins[][2] = { { 2, 2 }, { 1, 1 }, { 1, 0 }, { 0, 3 } };
    for (const auto& m : margins) {
        SCOPED_TRACE(testing::Message() << "left " << m[0] << ", top " << m[1]);
        std::vector<uint16_t> values;
        auto p = unpacked("RGBG", 3, kRGGB, 10, 8, values);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                values[size_t(y * 10 + x)] = uint16_t(1000 + 10 * y + x);
        libraw_image_sizes_t& sz = p->imgdata.rawdata.sizes;
        sz.width = 6;
        sz.height = 4;
        sz.left_margin = ushort(m[0]);
        sz.top_margin = ushort(m[1]);
        p->imgdata.sizes = sz;
        CameraSensor s = sensorOf(*p);
        PixelPlane plane;
        ASSERT_TRUE(ReadBayerImage(s, plane, *p));
        EXPECT_EQ(plane.size(), QSize(6, 4));
        EXPECT_EQ(s.rightMargin, 10 - 6 - m[0]);
        EXPECT_EQ(s.bottomMargin, 8 - 4 - m[1]);
        const std::vector<uint16_t> v = interleaved(plane, kRGB, 3);
        const uint16_t origin = uint16_t(1000 + 10 * m[1] + m[0]);
        EXPECT_EQ(std::vector<uint16_t>(v.begin(), v.begin() + 3), (std::vector<uint16_t>{ origin, 0, 0 }));
        EXPECT_EQ(v[(6 + 1) * 3 + 2], origin + 11);
    }
}

TEST(RawReaders, RefusalsAndFailuresWriteTheirLine)
{
    struct Case {
        const char* what;
        const char* cdesc;
        int colors;
        unsigned filters;
        int bits;
        bool nullRaw;
        bool (*reader)(CameraSensor&, PixelPlane&, const LibRaw&);
        const char* line;
    };
    const Case cases[] = {
        { "one-colour filter sensor", "G", 1, kRGGB, 12, false, ReadBayerImage,
          "ReadImage: unsupported image type or colorspace" },
        { "8-bit complementary colours", "GMCY", 4, 0xb4b4b4b4u, 8, false, ReadGMCYImage,
          "ReadGMCYImage: not supported color space" },
        { "one-colour complementary", "G", 1, 0xb4b4b4b4u, 12, false, ReadGMCYImage,
          "ReadGMCYImage: not supported color space" },
        { "no raw values", "RGBG", 3, kRGGB, 12, true, ReadBayerImage, "ReadBayerImage: rawdata -> raw image is null" },
        { "direct turned grid without values", "RGBG", 3, kRGGB, 12, true, ReadDirectRafImage,
          "ReadDirectRafImage: rawdata -> raw image is null" },
        { "one-colour turned grid", "G", 1, kRGGB, 12, false, ReadDirectRafImage,
          "ReadDirectRafImage: unsupported image type or colorspace" },
        { "one-colour paired rows", "G", 1, kRGGB, 12, false, ReadRafImage,
          "ReadRafImage: unsupported image type or colorspace" },
        // A wide raw area is walked as 1472 x 2168: far beyond these values.
        { "paired rows beyond the raw area", "RGBG", 3, kRGGB, 12, false, ReadRafImage,
          "ReadRafImage: Access violation in read image" },
        { "full colour without any source", "RGB", 3, 0, 12, true, ReadFullColorImage,
          "ReadFullColorImage: rawdata and color4_image are null" },
        { "three colours from the one-value source", "RGB", 3, 0, 12, false, ReadFullColorImage,
          "ReadFullColorImage: empty data-source" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint16_t> values;
        auto p = unpacked(c.cdesc, c.colors, c.filters, 32, 24, values);
        p->imgdata.color.raw_bps = unsigned(c.bits);
        if (c.nullRaw)
            p->imgdata.rawdata.raw_image = nullptr;
        CameraSensor s = sensorOf(*p);
        PixelPlane plane(kRGB, ElementU16, QSize(3, 3), CMM::ProfilePtr());
        const LogLines log;
        EXPECT_FALSE(c.reader(s, plane, *p));
        EXPECT_TRUE(log.contains(QLatin1String(c.line))) << log.all();
        EXPECT_EQ(plane.size(), QSize(3, 3)) << "the plane stays untouched";
    }
}

TEST(RawReaders, UnknownFilterLetterGivesByte255AndTheWalkStops)
{
    EXPECT_EQ(color_num_by_char('E'), 3);
    std::vector<uint16_t> values;
    auto p = unpacked("RGXG", 3, kRGGB, 8, 8, values);
    CameraSensor s = sensorOf(*p);
    s.isRGBG = true;
    PixelPlane plane;
    const LogLines log;
    EXPECT_FALSE(ReadBayerImage(s, plane, *p));
    EXPECT_TRUE(log.contains(QStringLiteral("color_num_by_char: unknown component in raw data"))) << log.all();
    EXPECT_TRUE(log.contains(QStringLiteral("ReadBayerImage: Access violation in read image"))) << log.all();
}

TEST(RawReaders, BlackLevelsEstimatedOnlyWhenTheFileGivesNone)
{
    // Every value 300 except a quarter of each colour at 200: the dark end of each histogram.
    std::vector<uint16_t> values;
    auto p = unpacked("RGBG", 3, kRGGB, 16, 16, values);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            values[size_t(y * 16 + x)] = y < 4 ? 200 : 300;
    {
        CameraSensor s = sensorOf(*p);
        PixelPlane plane;
        ASSERT_TRUE(ReadBayerImage(s, plane, *p));
        EXPECT_EQ(s.blackLevels, (std::vector<uint16_t>{ 200, 200, 200 }));
        ASSERT_EQ(s.autoNeutral.size(), 3u);
    }
    p->imgdata.color.cblack[6] = 1;
    p->imgdata.color.cblack[7] = 64;
    p->imgdata.color.cblack[8] = 65;
    p->imgdata.color.cblack[9] = 66;
    CameraSensor s = sensorOf(*p);
    PixelPlane plane;
    ASSERT_TRUE(ReadBayerImage(s, plane, *p));
    EXPECT_EQ(s.blackLevels, (std::vector<uint16_t>{ 64, 65, 66 }));
}

TEST(RawReaders, ComplementaryColoursTakeTheirNeutralAsMultipliers)
{
    // G M / C Y: codes 0 1 / 2 3. Levels 4000, 2000, 1000, 500 above a black of 0 in the first rows.
    const uint16_t level[4] = { 4000, 2000, 1000, 500 };
    std::vector<uint16_t> values;
    auto p = unpacked("GMCY", 4, 0xe4e4e4e4u, 16, 16, values);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            values[size_t(y * 16 + x)] = y < 4 ? 0 : level[(y % 2) * 2 + (x % 2)];
    CameraSensor s = sensorOf(*p);
    PixelPlane plane;
    ASSERT_TRUE(ReadGMCYImage(s, plane, *p));
    EXPECT_EQ(plane.channelMask(0xFFFFu), kGMCY);
    ASSERT_EQ(s.asShotNeutral.size(), 4u);
    EXPECT_FLOAT_EQ(s.whiteBalance[0], 1.0f);
    EXPECT_FLOAT_EQ(s.whiteBalance[1], 2.0f);
    EXPECT_FLOAT_EQ(s.whiteBalance[2], 4.0f);
    EXPECT_FLOAT_EQ(s.whiteBalance[3], 8.0f);
    // Slot k of the buffer goes to the k-th channel: magenta samples into the channel labelled cyan.
    const std::vector<uint16_t> v = interleaved(plane, kGMCY, 4);
    EXPECT_EQ(v[(4 * 16 + 1) * 4 + 1], 2000);

    // One value everywhere: each black reaches its white, no neutral, and the multipliers stay.
    std::fill(values.begin(), values.end(), 1000);
    CameraSensor dark = sensorOf(*p);
    dark.whiteBalance[1] = 1.5f;
    ASSERT_TRUE(ReadGMCYImage(dark, plane, *p));
    EXPECT_TRUE(dark.asShotNeutral.empty());
    EXPECT_FLOAT_EQ(dark.whiteBalance[1], 1.5f);
}

TEST(RawReaders, FullColourAndGreySources)
{
    // Grey from the one-value source.
    std::vector<uint16_t> values;
    auto p = unpacked("G", 1, 0, 4, 3, values);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = uint16_t(10 * i);
    CameraSensor grey = sensorOf(*p);
    PixelPlane plane;
    ASSERT_TRUE(ReadFullColorImage(grey, plane, *p));
    EXPECT_EQ(plane.channelMask(0xFFFFu), 1u << 1);
    EXPECT_EQ(interleaved(plane, 1u << 1, 1)[5], 50);
    EXPECT_EQ(grey.blackLevels.size(), 1u);

    // Three colours from four values per pixel: the fourth is counted, not stored.
    std::vector<uint16_t> quads(4 * 3 * 4);
    for (size_t i = 0; i < quads.size(); ++i)
        quads[i] = uint16_t(i);
    auto q = unpacked("RGB", 3, 0, 4, 3, values);
    q->imgdata.rawdata.raw_image = nullptr;
    q->imgdata.rawdata.color4_image = reinterpret_cast<ushort(*)[4]>(quads.data());
    q->imgdata.rawdata.sizes.raw_pitch = 4 * 8;
    CameraSensor rgb = sensorOf(*q);
    ASSERT_TRUE(ReadFullColorImage(rgb, plane, *q));
    const std::vector<uint16_t> v = interleaved(plane, kRGB, 3);
    EXPECT_EQ(std::vector<uint16_t>(v.begin() + 3, v.begin() + 6), (std::vector<uint16_t>{ 4, 5, 6 }));
}

TEST(RawReaders, RawAreaAboveThePixelLimitIsRefusedBeforeAllocation)
{
    const RawLimits saved = rawLimits();
    rawLimits().maxPixels = 100;
    std::vector<uint16_t> values;
    auto p = unpacked("RGBG", 3, kRGGB, 16, 16, values);
    CameraSensor s = sensorOf(*p);
    PixelPlane plane;
    const LogLines log;
    EXPECT_FALSE(ReadBayerImage(s, plane, *p));
    rawLimits() = saved;
    EXPECT_TRUE(log.contains(QStringLiteral("above the pixel limit"))) << log.all();
    EXPECT_TRUE(s.histograms.empty());
}

TEST(RawReaders, TurnedGridReadersLayTheirSamplesOut)
{
    // Raw values 1000 + 10 y + x, margins left 1, top 2.
    const auto fill = [](std::vector<uint16_t>& values, int w, int h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                values[size_t(y * w + x)] = uint16_t(1000 + 10 * y + x);
    };
    {
        // Direct: the area inside equal margins on both sides, sample after sample.
        std::vector<uint16_t> values;
        auto p = unpacked("RGBG", 3, kRGGB, 12, 10, values);
        fill(values, 12, 10);
        p->imgdata.sizes.left_margin = 1;
        p->imgdata.sizes.top_margin = 2;
        CameraSensor s = sensorOf(*p);
        PixelPlane plane;
        ASSERT_TRUE(ReadDirectRafImage(s, plane, *p));
        EXPECT_EQ(plane.size(), QSize(10, 6));
        EXPECT_EQ(s.rightMargin, 1);
        EXPECT_EQ(s.bottomMargin, 2);
        const std::vector<uint16_t> v = interleaved(plane, kRGB, 3);
        const ColorPatternView view(s.colorPattern);
        EXPECT_EQ(v[view.at4x4(1, 2)], 1021) << "raw (1, 2) is the plane's first pixel";
    }
    {
        // Paired rows: raw rows 2 and 3 make plane row 0, the first on even columns, the second on
        // odd ones; colours of the fixed layout during the walk, the turned one after it.
        std::vector<uint16_t> values;
        auto p = unpacked("RGBG", 3, kRGGB, 8, 12, values);
        fill(values, 8, 12);
        p->imgdata.sizes.left_margin = 1;
        p->imgdata.sizes.top_margin = 2;
        CameraSensor s = sensorOf(*p);
        PixelPlane plane;
        ASSERT_TRUE(ReadRafImage(s, plane, *p));
        EXPECT_EQ(plane.size(), QSize(12, 4));
        const std::vector<uint16_t> v = interleaved(plane, kRGB, 3);
        EXPECT_EQ(v[0 * 3 + 0], 1021) << "raw (1, 2), red in the fixed layout";
        EXPECT_EQ(v[1 * 3 + 1], 1031) << "raw (1, 3), green";
        EXPECT_EQ(v[2 * 3 + 2], 1022) << "raw (2, 2), blue";
        EXPECT_EQ(v[12 * 3 + 2], 1041) << "raw (1, 4), blue, starts plane row 1";
        EXPECT_EQ(s.colorPattern.size(), 16);
        EXPECT_NE(s.colorPattern, QByteArray::fromHex("00020002010101010200020001010101"));
    }
}
