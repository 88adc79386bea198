#include "formats/raw/RawColorSpace.h"

#include "cmm/cProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace Qorva;
using namespace Qorva::DataStorage;

TEST(RawTransfer, EncodingsAtTheirKnees)
{
    const auto& srgb = raw_function_GammaEncode_sRGB::Get();
    const auto& g18 = raw_function_GammaEncode_1_8::Get();
    struct Case {
        const char* why;
        double got, want, tol;
    };
    const Case cases[] = {
        { "sRGB linear branch end", srgb.Apply(0.0031308), 0.040449936, 1e-8 },
        { "sRGB white", srgb.Apply(1.0), 1.0, 1e-12 },
        { "sRGB inverse at the knee", srgb.ApplyInverse(0.040449936), 0.0031308, 1e-9 },
        { "sRGB round trip", srgb.ApplyInverse(srgb.Apply(0.18)), 0.18, 1e-12 },
        { "gamma 1.8 of 0", g18.Apply(0.0), 0.0, 0.0 },
        { "gamma 1.8 at the knee", g18.Apply(0.00082118790552), 0.019310851, 1e-9 },
        { "gamma 1.8 white", g18.Apply(1.0), 1.0, 1e-12 },
        { "gamma 1.8 power", g18.Apply(0.5), std::pow(0.5, 1 / 1.8), 1e-12 },
        { "gamma 1.8 inverse by power", g18.ApplyInverse(0.5), std::pow(0.5, 1.8), 1e-12 },
        { "gamma 1.8 inverse in the segment (secant search)", g18.ApplyInverse(g18.Apply(0.0004)), 0.0004, 1e-6 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.got, c.want, c.tol) << c.why;
    // Below zero the Hermite segment continues (negative), where a power would give NaN.
    const double neg = g18.Apply(-0.0001);
    EXPECT_FALSE(std::isnan(neg));
    EXPECT_LT(neg, 0.0);
}

TEST(RawTransfer, ToneCurveRowsAndInverse)
{
    const auto& tone = raw_tone_curve_acr3_default::Get();
    EXPECT_NEAR(tone.Apply(0.5), 0.80486, 1e-6);
    EXPECT_EQ(tone.Apply(1.0), 1.0);
    EXPECT_EQ(tone.Apply(0.0), 0.0);
    const auto& tf = tone.forwardTable();
    const auto& ti = tone.inverseTable();
    ASSERT_EQ(tf.size(), 1025u);
    ASSERT_EQ(ti.size(), 1025u);
    // The bound rows of both tables.
    const struct {
        int i;
        double tf, ti;
    } rows[] = { { 1, 0.00078, 0.00121 }, { 4, 0.00314, 0.00496 }, { 64, 0.10433, 0.04292 },
                 { 256, 0.52069, 0.12122 }, { 768, 0.93986, 0.43434 }, { 992, 0.99542, 0.84210 } };
    for (const auto& r : rows) {
        EXPECT_NEAR(tf[size_t(r.i)], r.tf, 2e-6) << r.i;
        EXPECT_NEAR(ti[size_t(r.i)], r.ti, 2e-6) << r.i;
    }
    // Monotone, and each table inverts the other.
    for (size_t i = 1; i < tf.size(); ++i) {
        EXPECT_GT(tf[i], tf[i - 1]) << i;
        EXPECT_GT(ti[i], ti[i - 1]) << i;
    }
    for (int i = 0; i <= 1024; i += 7) {
        const double x = i / 1024.0;
        // Two interpolated lookups, the inverse steep near white.
        EXPECT_NEAR(tone.ApplyInverse(tone.Apply(x)), x, 5e-5) << x;
    }
    // Beyond 1 the last segment extends linearly.
    EXPECT_NEAR(tone.Apply(1.2), tf[1023] + 205.8 * (tf[1024] - tf[1023]), 1e-4);
}

TEST(RawTransfer, SampledTable)
{
    raw_1d_table table(4096);
    table.Fill(raw_function_GammaEncode_sRGB::Get());
    const auto& e = table.entries();
    ASSERT_EQ(e.size(), 4098u);
    EXPECT_EQ(e[4097], e[4096]);
    EXPECT_EQ(table.Interpolate(1.0f), e[4096]);
    EXPECT_NEAR(table.Interpolate(0.5f), raw_function_GammaEncode_sRGB::Get().Apply(0.5), 1e-6);
    for (float bad : { 1.0003f, -0.5f, 2.0f, std::nanf(""), 1e30f }) {
        try {
            table.Interpolate(bad);
            ADD_FAILURE() << bad << " was accepted";
        } catch (const std::runtime_error& err) {
            EXPECT_STREQ(err.what(), "raw_1d_table::Interpolate parameter out of range");
        }
    }
}

TEST(RawChromaticity, TemperatureAndTint)
{
    struct Case {
        double x, y, kelvin, tint, kelvinTol, tintTol;
    };
    const Case cases[] = {
        { 0.3457, 0.3585, 5001, 9.6, 1.0, 0.1 },
        { 0.3324, 0.3474, 5502, 10.0, 1.0, 0.1 },
        { 0.60, 0.38, 1e6 / 600.0, 0.0, 1.0, 1e9 }, // redder than the last line: 1667 K
    };
    for (const Case& c : cases) {
        const auto [k, t] = TemperatureFromXY({ c.x, c.y });
        EXPECT_NEAR(k, c.kelvin, c.kelvinTol) << c.x << ", " << c.y;
        EXPECT_NEAR(t, c.tint, c.tintTol) << c.x << ", " << c.y;
    }
}

TEST(RawChromaticity, ConversionsAndAdaptation)
{
    EXPECT_EQ(XYZToXY({ 0, 0, 0 }), (Chromaticity{ 0.3457, 0.3585 }));
    const Vector scaled = XYToXYZ({ 0.7, 0.6 });
    const double s = 0.999999 / 1.3;
    EXPECT_NEAR(scaled[0], (0.7 * s) / (0.6 * s), 1e-12);
    EXPECT_NEAR(scaled[2], (1 - 0.7 * s - 0.6 * s) / (0.6 * s), 1e-9);
    EXPECT_NEAR(D50WhiteXYZ[0], 0.9642957, 1e-6);
    EXPECT_NEAR(D50WhiteXYZ[2], 0.8251046, 1e-6);

    for (Chromaticity w : { Chromaticity{ 0.3457, 0.3585 }, Chromaticity{ 0.3127, 0.3290 }, Chromaticity{ 0.45, 0.41 } }) {
        const Matrix m = WhiteAdaptationMatrix(w, w);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(m(r, c), r == c ? 1.0 : 0.0, 1e-12);
    }
    // D65 to D50 takes the D65 white to the D50 white.
    const Chromaticity d65 = { 0.3127, 0.3290 };
    const Vector adapted = WhiteAdaptationMatrix(d65, D50WhiteXY) * XYToXYZ(d65);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(adapted[k], D50WhiteXYZ[k], 1e-9);
}

TEST(RawColorSpaces, WhiteMapsToD50AndProfilesRead)
{
    const RawColorSpace* spaces[] = { &ColorSpace_ProPhoto::Get(), &ColorSpace_sRGB::Get() };
    for (const RawColorSpace* space : spaces) {
        const Vector white = space->toPCS * Vector{ 1, 1, 1 };
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(white[k], D50WhiteXYZ[k], 1e-12);
        const Matrix round = space->fromPCS * space->toPCS;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(round(r, c), r == c ? 1.0 : 0.0, 1e-12);

        int size = 0;
        const unsigned char* data = nullptr;
        ASSERT_TRUE(space->IccProfile(size, data));
        ASSERT_GT(size, 128);
        CMM::cProfile profile;
        EXPECT_TRUE(profile.loadFromMemory(data, size));
        EXPECT_TRUE(profile.IsMatrixShaper());
    }
    EXPECT_EQ(&ColorSpace_ProPhoto::Get().EncodingFunction(), &raw_function_GammaEncode_1_8::Get());
    EXPECT_EQ(&ColorSpace_sRGB::Get().EncodingFunction(), &raw_function_GammaEncode_sRGB::Get());
}
