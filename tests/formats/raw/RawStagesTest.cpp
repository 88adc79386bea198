#include "formats/raw/RawStages.h"

#include "formats/FileFormatError.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"
#include "storage/core/ProgressData.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qorva;
using namespace Qorva::DataStorage;
using namespace Qorva::Document::FileFormat;

namespace {
constexpr unsigned kRGB = (1u << 2) | (1u << 3) | (1u << 4);
constexpr unsigned kAlpha = 1u << 13;

// A plane of w x h filled pixel by pixel, interleaved in id order.
template <class T>
PixelPlane planeOf(unsigned mask, int type, int w, int h, const std::vector<T>& pixel)
{
    PixelPlane p(mask, type, QSize(w, h), CMM::ProfilePtr());
    std::vector<T> data;
    for (int i = 0; i < w * h; ++i)
        data.insert(data.end(), pixel.begin(), pixel.end());
    p.setData(p.bounds(), data.data(), unsigned(w * pixel.size() * sizeof(T)), PixelFormat(mask, type));
    return p;
}

template <class T>
std::vector<T> pixelAt(const PixelPlane& p, unsigned mask, int type, int x, int y)
{
    const PixelFormat f(mask, type);
    std::vector<T> v(size_t(__builtin_popcount(mask)));
    p.getData(RectT<int>{x, y, x + 1, y + 1}, v.data(), unsigned(v.size() * sizeof(T)), f);
    return v;
}

CameraSensor sensorWith(uint32_t white, std::vector<uint16_t> blacks)
{
    CameraSensor s;
    s.whiteLevel = white;
    s.blackLevels = std::move(blacks);
    BuildLinearizationTable(s);
    return s;
}
} // namespace

TEST(RawStages, LinearizeSubtractsBlackWithoutRescaling)
{
    const CameraSensor s = sensorWith(4095, { 256, 256, 0 });
    struct Case {
        uint16_t raw;
        float want;
    };
    const Case cases[] = { { 4095, (4095.0f - 256.0f) / 4095.0f }, { 256, 0.0f }, { 100, 0.0f }, { 65535, (65535.0f - 256.0f) / 4095.0f } };
    for (const Case& c : cases) {
        PixelPlane p = planeOf<uint16_t>(kRGB, ElementU16, 70, 3, { c.raw, c.raw, c.raw });
        Linearize(s, p, nullptr);
        EXPECT_EQ(p.channelType(2), ElementFloat);
        const auto v = pixelAt<float>(p, kRGB, ElementFloat, 69, 2);
        EXPECT_NEAR(v[0], c.want, 1e-5) << c.raw;
        EXPECT_NEAR(v[1], c.want, 1e-5) << c.raw;
        // The third colour has no black level.
        EXPECT_NEAR(v[2], float(c.raw) / 4095.0f, 1e-5) << c.raw;
    }
    EXPECT_NEAR((4095.0f - 256.0f) / 4095.0f, 0.93748f, 1e-5);
}

TEST(RawStages, WhiteBalanceRoundTrip)
{
    const float mult[4] = { 2.0f, 1.0f, 1.7f, 1.0f };
    PixelPlane p = planeOf<float>(kRGB, ElementFloat, 65, 65, { 0.25f, 0.5f, 0.3f });
    ApplyWhiteBalance(p, mult, nullptr);
    auto v = pixelAt<float>(p, kRGB, ElementFloat, 64, 64);
    EXPECT_FLOAT_EQ(v[0], 0.5f);
    EXPECT_FLOAT_EQ(v[2], 0.3f * 1.7f);
    RemoveWhiteBalance(p, mult, nullptr);
    v = pixelAt<float>(p, kRGB, ElementFloat, 0, 0);
    EXPECT_NEAR(v[0], 0.25f, 1e-7);
    EXPECT_NEAR(v[1], 0.5f, 1e-7);
    EXPECT_NEAR(v[2], 0.3f, 1e-7);
}

TEST(RawStages, ScaleRawSizes)
{
    struct Case {
        int w, h;
        float sx, sy;
        int wantW, wantH;
    };
    const Case cases[] = { { 4000, 3000, 1.0f, 1.5f, 4000, 4500 }, { 100, 10, 0.3333f, 1.0f, 33, 10 } };
    for (const Case& c : cases) {
        PixelPlane p = planeOf<uint16_t>(1u << 2, ElementU16, c.w, c.h, { 1000 });
        ScaleRaw(p, c.sx, c.sy, nullptr);
        EXPECT_EQ(p.size(), QSize(c.wantW, c.wantH)) << c.w;
        EXPECT_EQ(p.channelType(2), ElementU16);
        EXPECT_EQ(pixelAt<uint16_t>(p, 1u << 2, ElementU16, c.wantW / 2, c.wantH / 2)[0], 1000);
    }
    PixelPlane p = planeOf<uint16_t>(1u << 2, ElementU16, 200, 200, { 1000 });
    ProgressData cancelled;
    cancelled.cancel();
    try {
        ScaleRaw(p, 1.0f, 1.5f, &cancelled);
        ADD_FAILURE() << "not cancelled";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.message(), "Canceled by user");
    }
}

TEST(RawStages, NeutralizeHighlightsOnlyAboveOnePointFive)
{
    CameraSensor s;
    s.cameraToPCS = ColorSpace_ProPhoto::Get().toPCS; // camera = ProPhoto
    struct Case {
        float r, g, b;
        bool changed;
    };
    const Case cases[] = { { 1.0f, 0.5f, 0.5f, false }, { 0.2f, 0.3f, 0.1f, false }, { 1.0f, 1.0f, 1.0f, true },
                           { 3.0f, 1.0f, 0.5f, true } };
    for (const Case& c : cases) {
        PixelPlane p = planeOf<float>(kRGB, ElementFloat, 3, 3, { c.r, c.g, c.b });
        NeutralizeHighlights(s, p, nullptr);
        const auto v = pixelAt<float>(p, kRGB, ElementFloat, 1, 1);
        const bool same = v[0] == c.r && v[1] == c.g && v[2] == c.b;
        EXPECT_EQ(!same, c.changed) << c.r << " " << c.g << " " << c.b;
        if (c.changed) {
            // With the camera in ProPhoto the matrices are the identity: each component moves
            // towards 4 by the factor k, green first raised by d / 1.5.
            const float d = c.r * c.r + c.g * c.g + c.b * c.b - 1.5f;
            const float k = 1.0f / (d * d * 0.5f + 1.0f);
            const float want[3] = { 4 - (4 - c.r) * k, 4 - (4 - c.g * (d / 1.5f + 1)) * k, 4 - (4 - c.b) * k };
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(v[size_t(i)], want[i], 1e-4) << i;
        }
    }
}

TEST(RawStages, ColourChainToSixteenBitSRGB)
{
    // Camera colours that are ProPhoto already: D50 grey stays grey through the whole chain.
    CameraSensor s;
    BuildToneTable(s);
    PixelPlane p = planeOf<float>(kRGB | kAlpha, ElementFloat, 66, 2, { 0.18f, 0.18f, 0.18f, 0.0f });
    CameraToProPhoto(p, ColorSpace_ProPhoto::Get().toPCS, nullptr);
    SetToneCurve(p, s.toneTable, nullptr);
    EXPECT_EQ(pixelAt<float>(p, kAlpha, ElementFloat, 65, 1)[0], 1.0f);
    FromProPhoto(p, nullptr);
    SetGamma(p, ColorSpace_sRGB::Get().EncodingFunction(), nullptr);
    EXPECT_EQ(p.channelType(2), ElementU16);
    const auto v = pixelAt<uint16_t>(p, kRGB | kAlpha, ElementU16, 65, 1);
    EXPECT_NEAR(v[0], v[1], 1);
    EXPECT_NEAR(v[2], v[1], 1);
    EXPECT_EQ(v[3], 65535);
    const double toned = raw_tone_curve_acr3_default::Get().Apply(0.18);
    EXPECT_NEAR(v[1], 65535.0 * raw_function_GammaEncode_sRGB::Get().Apply(toned), 40);

    // FromProPhoto clamps to [0, 1].
    PixelPlane wild = planeOf<float>(kRGB, ElementFloat, 2, 2, { 5.0f, -1.0f, 0.5f });
    FromProPhoto(wild, nullptr);
    for (float e : pixelAt<float>(wild, kRGB, ElementFloat, 1, 1)) {
        EXPECT_GE(e, 0.0f);
        EXPECT_LE(e, 1.0f);
    }
}

TEST(RawStages, GammaEncodingValues)
{
    struct Case {
        float in;
        uint16_t want;
    };
    const Case cases[] = { { 0.0f, 0 }, { 0.0031308f, 2650 }, { 0.5f, 48191 }, { 1.0f, 65535 } };
    for (const Case& c : cases) {
        PixelPlane p = planeOf<float>(kRGB | kAlpha, ElementFloat, 1, 1, { c.in, c.in, c.in, 0.2f });
        SetGamma(p, raw_function_GammaEncode_sRGB::Get(), nullptr);
        const auto v = pixelAt<uint16_t>(p, kRGB | kAlpha, ElementU16, 0, 0);
        EXPECT_EQ(v[0], c.want) << c.in;
        EXPECT_EQ(v[3], 65535);
    }
}

TEST(RawStages, FourColourToProPhoto)
{
    constexpr unsigned kGMCY = (1u << 3) | (1u << 5) | (1u << 6) | (1u << 7);
    PixelPlane p = planeOf<float>(kGMCY, ElementFloat, 65, 3, { 0.1f, 0.2f, 0.3f, 0.4f });
    // Camera-to-PCS of 3 rows by 4 columns: each XYZ component sums a pair of colours.
    const Matrix c = { { 1, 0, 0, 1 }, { 0, 1, 0, 1 }, { 0, 0, 1, 1 } };
    CameraToProPhoto(p, c, nullptr);
    EXPECT_TRUE(p.hasChannel(2));
    EXPECT_TRUE(p.hasChannel(13));
    EXPECT_FALSE(p.hasChannel(5));
    const Vector xyz = { 0.5, 0.6, 0.7 };
    const Vector want = ColorSpace_ProPhoto::Get().fromPCS * xyz;
    const auto v = pixelAt<float>(p, kRGB, ElementFloat, 64, 2);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(v[k], want[k], 1e-5);
}
