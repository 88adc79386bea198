#include "CmmTestSupport.h"
#include "cmm/Adaptation.h"
#include "cmm/ColorMath.h"

#include <gtest/gtest.h>

using namespace Qorva::CMM;

TEST(ColorMath, WhitePointFromTempRangeAndPolynomials)
{
    struct Case { int kelvin; bool ok; };
    for (const Case c : { Case { 3999, false }, { 25001, false }, { 4000, true }, { 7000, true }, { 7001, true }, { 25000, true } }) {
        TestSupport::MessageLog log;
        sCIExyY w { 7, 7, 7 };
        EXPECT_EQ(WhitePointFromTemp(w, c.kelvin), c.ok) << c.kelvin;
        EXPECT_EQ(log.contains("WhitePointFromTemp: invalid temperature"), !c.ok) << c.kelvin;
        if (!c.ok) {
            EXPECT_EQ(w.x, 7.0f) << "a failed call leaves the white alone";
        }
    }
    sCIExyY d65;
    ASSERT_TRUE(WhitePointFromTemp(d65, 6504));
    EXPECT_NEAR(d65.x, 0.31271, 2e-5);
    EXPECT_NEAR(d65.y, 0.32912, 2e-5);
    EXPECT_EQ(d65.Y, 1.0f);
    // 7000 K is on the first polynomial, 7001 K on the second: the two differ where they meet.
    sCIExyY a, b;
    WhitePointFromTemp(a, 7000);
    WhitePointFromTemp(b, 7001);
    EXPECT_NEAR(a.x, 0.3054, 1e-3);
    EXPECT_NEAR(b.x, 0.3054, 1e-3);
}

TEST(ColorMath, LabConversionsAtTheirEdges)
{
    const sCIELab white = xyzToLab(kD50);
    EXPECT_EQ(white.L, 100.0f);
    EXPECT_EQ(white.a, 0.0f);
    EXPECT_EQ(white.b, 0.0f);
    const sCIELab tiny = xyzToLab({ 1e-7f, 0, 0 });
    EXPECT_EQ(tiny.L, 0.0f);
    EXPECT_EQ(tiny.a, 0.0f);
    EXPECT_EQ(tiny.b, 0.0f);
    for (const sCIELab lab : { sCIELab { -1, 0, 0 }, sCIELab { 0, 0, 0 } }) {
        const sCIEXYZ x = labToXYZ(lab);
        EXPECT_EQ(x.X, 0.0f);
        EXPECT_EQ(x.Y, 0.0f);
        EXPECT_EQ(x.Z, 0.0f);
    }
    const sCIEXYZ back = labToXYZ({ 50, 20, -30 });
    const sCIELab again = xyzToLab(back);
    EXPECT_NEAR(again.L, 50, 1e-3);
    EXPECT_NEAR(again.a, 20, 1e-3);
    EXPECT_NEAR(again.b, -30, 1e-3);
}

TEST(ColorMath, SixteenBitEncodings)
{
    uint16_t c[3];
    encodeLab16({ 100, 0, 0 }, c);
    EXPECT_EQ(c[0], 0xFF00);
    EXPECT_EQ(c[1], 0x8000);
    EXPECT_EQ(c[2], 0x8000);
    encodeLab16({ 120, 200, -300 }, c);
    EXPECT_EQ(c[0], 0xFF00);
    EXPECT_EQ(c[1], 0xFFFF);
    EXPECT_EQ(c[2], 0);
    encodeXYZ16({ 1, 1, 1 }, c);
    EXPECT_EQ(c[0], 0x8000);
    EXPECT_EQ(c[1], 0x8000);
    EXPECT_EQ(c[2], 0x8000);
    encodeXYZ16({ 3, 1, 1 }, c);
    EXPECT_EQ(c[0], 0xFFFF);
    encodeXYZ16({ 0.5f, -0.1f, 0.5f }, c);
    EXPECT_EQ(c[0] | c[1] | c[2], 0);
    const uint16_t labWhite[3] = { 0xFF00, 0x8000, 0x8000 };
    const sCIELab d = decodeLab16(labWhite);
    EXPECT_NEAR(d.L, 100.0f, 1e-4);
    EXPECT_EQ(d.a, 0.0f);
    const uint16_t one[3] = { 0x8000, 0x8000, 0x8000 };
    EXPECT_EQ(decodeXYZ16(one).Y, 1.0f);
}

TEST(ColorMath, DeltaERangeChecks)
{
    const sCIELab p { 50, 10, 10 };
    EXPECT_EQ(deltaE(p, p), 0.0f);
    EXPECT_EQ(deltaE({ -0.5f, 0, 0 }, p), 65536.0f);
    EXPECT_EQ(deltaE(p, { -0.5f, 0, 0 }), 65536.0f);
    EXPECT_EQ(deltaE({ 50, 200.5f, 0 }, p), 65536.0f);
    EXPECT_NEAR(deltaE({ 50, 200, 10 }, p), 190.0f, 1e-3);
}

TEST(ColorMath, InvertMatrix3)
{
    const sMatrix3 pivoting = { { { 0, 1, 0 }, { 0, 0, 1 }, { 5, 0, 0 } } };
    sMatrix3 inv;
    ASSERT_TRUE(invertMatrix3(pivoting, inv));
    EXPECT_FLOAT_EQ(inv.m[0][2], 0.2f);
    EXPECT_FLOAT_EQ(inv.m[1][0], 1.0f);
    EXPECT_FLOAT_EQ(inv.m[2][1], 1.0f);
    const sMatrix3 zeroRow = { { { 1, 2, 3 }, { 0, 0, 0 }, { 4, 5, 6 } } };
    EXPECT_FALSE(invertMatrix3(zeroRow, inv));
}

TEST(ColorMath, ColourSpaceTables)
{
    EXPECT_EQ(colorSpaceCode(iccSig("5CLR")), 0);
    EXPECT_EQ(colorSpaceCode(iccSig("MCHF")), 24);
    EXPECT_EQ(colorSpaceCode(iccSig("CMYK")), 8);
    EXPECT_EQ(channelsOfSpace(iccSig("XYZ ")), 3);
    EXPECT_EQ(channelsOfSpace(iccSig("3CLR")), 3);
    EXPECT_EQ(channelsOfSpace(iccSig("LuvK")), 4);
    EXPECT_EQ(channelsOfSpace(iccSig("FCLR")), 15);
    const uint16_t* white = reinterpret_cast<const uint16_t*>(0x1);
    EXPECT_EQ(endPointsOfSpace(iccSig("XYZ "), &white), 0);
    EXPECT_EQ(white, reinterpret_cast<const uint16_t*>(0x1));
    const uint16_t* black = nullptr;
    EXPECT_EQ(endPointsOfSpace(iccSig("CMYK"), &white, &black), 4);
    EXPECT_EQ(white[0], 0);
    EXPECT_EQ(black[3], 0xFFFF);
}

TEST(Adaptation, MatricesBetweenWhites)
{
    sMatrix3 m;
    ASSERT_TRUE(adaptationMatrix(m, kD50, kD50));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(m.m[i][j], i == j ? 1.0 : 0.0, 1e-5);
    sMatrix3 any = { { { 0.4f, 0.3f, 0.2f }, { 0.2f, 0.7f, 0.1f }, { 0.0f, 0.1f, 0.8f } } };
    const sMatrix3 before = any;
    ASSERT_TRUE(adaptMatrixToD50(any, xyzToxyY(kD50)));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(any.m[i][j], before.m[i][j], 1e-5);
    const sCIExyY primaries[3] = { { 0.64f, 0.33f, 1 }, { 0.30f, 0.60f, 1 }, { 0.15f, 0.06f, 1 } };
    sMatrix3 rgb;
    ASSERT_TRUE(rgbToXYZMatrix(rgb, { 0.3127f, 0.3290f, 1 }, primaries));
    EXPECT_NEAR(rgb.m[1][0] + rgb.m[1][1] + rgb.m[1][2], 1.0, 1e-5);
    const sCIExyY flat[3] = { { 0.3f, 0.3f, 1 }, { 0.3f, 0.3f, 1 }, { 0.15f, 0.06f, 1 } };
    EXPECT_FALSE(rgbToXYZMatrix(rgb, { 0.3127f, 0.3290f, 1 }, flat));
    sCIEXYZ adapted;
    ASSERT_TRUE(adaptXYZ(adapted, xyYToXYZ({ 0.3127f, 0.3290f, 1 }), kD50, xyYToXYZ({ 0.3127f, 0.3290f, 1 })));
    EXPECT_NEAR(adapted.X, kD50.X, 1e-4);
    EXPECT_NEAR(adapted.Z, kD50.Z, 1e-4);
}

TEST(Adaptation, WhitePointNames)
{
    EXPECT_EQ(whitePointName({ 0.3127f, 0.3291f, 1 }), QStringLiteral("D65 (daylight)"));
    EXPECT_EQ(whitePointName({ 0.4476f, 0.4074f, 1 }), QStringLiteral("CIE illuminant A"));
    sCIExyY d50;
    WhitePointFromTemp(d50, 5000);
    EXPECT_EQ(whitePointName(d50), QStringLiteral("D50"));
    // Off the named entries: the correlated temperature.
    const QString name = whitePointName({ 0.40f, 0.39f, 1 });
    EXPECT_TRUE(name.endsWith(QLatin1Char('K'))) << name.toStdString();
    const double t = temperatureFromWhitePoint({ 0.40f, 0.39f, 1 });
    EXPECT_GT(t, 3000);
    EXPECT_LT(t, 4000);
    EXPECT_EQ(name, QStringLiteral("%1K").arg(qint64(t + 0.5)));
    // Far off the locus the distances never change sign.
    EXPECT_EQ(temperatureFromWhitePoint({ 0.6f, 0.1f, 1 }), -1);
    EXPECT_TRUE(whitePointName({ 0.6f, 0.1f, 1 }).isEmpty());
    sNamedWhitePoint entries[110];
    EXPECT_EQ(fillTemperatureWhitePoints(entries), 110);
    EXPECT_STREQ(entries[109].name, "D149");
}
