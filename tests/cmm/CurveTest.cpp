#include "cmm/ColorMath.h"
#include "cmm/sCurve.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qorva::CMM;

namespace {
sCurve tableCurve(std::vector<uint16_t> t)
{
    sCurve c;
    c.table = std::move(t);
    return c;
}
const float kSRGB[5] = { 2.4f, 0.94786733f, 0.052132703f, 0.077399381f, 0.04045f };
} // namespace

TEST(Curve, TabulatesParametricFunctions)
{
    const float one = 1.0f;
    sCurve identity;
    buildParametricCurve(identity, 257, 1, &one);
    ASSERT_EQ(identity.entries(), 257);
    for (int k = 0; k < 257; ++k)
        EXPECT_EQ(identity.table[size_t(k)], uint16_t(std::lround(k * 65535.0 / 256))) << k;
    EXPECT_TRUE(identity.isParametric());

    sCurve srgb;
    buildParametricCurve(srgb, 1024, 4, kSRGB);
    EXPECT_EQ(srgb.table.front(), 0);
    EXPECT_EQ(srgb.table.back(), 65535);
    // Below 0.04045 the entries grow linearly (c x).
    const int linearEnd = int(0.04045 * 1023);
    for (int k = 1; k <= linearEnd; ++k)
        EXPECT_NEAR(srgb.table[size_t(k)], k / 1023.0 / 12.92 * 65535, 1.0) << k;

    sCurve big, single;
    EXPECT_EQ(buildParametricCurve(big, 70000, 1, &one).entries(), 65530);
    EXPECT_EQ(buildParametricCurve(single, 1, 1, &one).table, std::vector<uint16_t> { 0 });

    // Type 5 and its inverse at a worked point.
    const float p5[7] = { 2.0f, 0.5f, 0.25f, 1.0f, 0.1f, 0.05f, 0.0f };
    sCurve f5, r5;
    buildParametricCurve(f5, 11, 5, p5);
    buildParametricCurve(r5, 101, -5, p5);
    EXPECT_NEAR(f5.table[5] / 65535.0, 0.3, 1e-4);
    EXPECT_NEAR(r5.table[30] / 65535.0, 0.5, 1e-4);
}

TEST(CurveDeathTest, UnknownParametricTypeEndsTheProcess)
{
    const float one = 1.0f;
    sCurve c;
    EXPECT_DEATH(buildParametricCurve(c, 4, 0, &one), "Unsupported parametric curve type=-1");
}

TEST(Curve, ReverseAnalyticAndNumeric)
{
    sCurve srgb, inverse;
    buildParametricCurve(srgb, 1024, 4, kSRGB);
    srgb.reverse(inverse);
    EXPECT_EQ(inverse.type, -4);
    EXPECT_EQ(inverse.entries(), 1024);
    for (int v = 0; v < 65536; v += 97) {
        const uint16_t there = lerpCurve16(srgb.curveParams(), uint16_t(v), srgb.table.data());
        const uint16_t back = lerpCurve16(inverse.curveParams(), there, inverse.table.data());
        EXPECT_NEAR(back, v, 40) << v; // the steep start of the inverse limits the precision
    }
    // A changed table loses its parametric form: the inverse is numeric.
    sCurve bent = srgb, numeric;
    bent.table.resize(4096);
    buildParametricCurve(bent, 4096, 4, kSRGB);
    bent.straightenStart();
    EXPECT_FALSE(bent.isParametric());
    bent.reverse(numeric);
    EXPECT_EQ(numeric.type, 0);
    EXPECT_EQ(numeric.entries(), 4096);
}

TEST(Curve, TableTests)
{
    EXPECT_FALSE(tableCurve({ 0, 5, 5, 4 }).isMonotonic());
    EXPECT_TRUE(tableCurve({ 7 }).isMonotonic());
    EXPECT_TRUE(tableCurve({}).isMonotonic());
    EXPECT_FALSE(tableCurve({}).hasFullRange());
    EXPECT_TRUE(tableCurve({ 0, 0xFFFF }).hasFullRange());
}

TEST(Curve, SixteenBitLookups)
{
    const sCurve two = tableCurve({ 0, 0xFFFF });
    std::vector<uint16_t> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[size_t(i)] = uint16_t(std::lround(i * 65535.0 / 255));
    const sCurve r256 = tableCurve(ramp);
    for (int v = 0; v < 65536; v += 13) {
        EXPECT_EQ(lerpCurve16(two.curveParams(), uint16_t(v), two.table.data()), v);
        EXPECT_EQ(lerpCurve16(r256.curveParams(), uint16_t(v), r256.table.data()), v);
    }
    const sCurve three = tableCurve({ 0, 0x1000, 0xFFFF });
    EXPECT_EQ(lerpCurve16(three.curveParams(), 0x8000, three.table.data()), 0x1001);
    const sCurve one = tableCurve({ 1234 });
    EXPECT_EQ(lerpCurve16(one.curveParams(), 0x8000, one.table.data()), 1234);
    int32_t wide = 0;
    lerpCurve16(three.curveParams(), 0xFFFF, three.table.data(), wide);
    EXPECT_EQ(wide, 0xFFFF);

    for (uint16_t v : { 0, 0x8000, 0xFFFF })
        EXPECT_EQ(reverseCurve16(two.curveParams(), v, two.table.data()), v);
    const sCurve zeros = tableCurve({ 0, 0, 0, 0x8000, 0xFFFF });
    EXPECT_EQ(reverseCurve16(zeros.curveParams(), 0, zeros.table.data()), 0);
    EXPECT_NEAR(reverseCurve16(zeros.curveParams(), 0x8000, zeros.table.data()), 0xBFFF, 2);

    // Flat runs counted once give the lookups that count them each time, and `reverse` uses them:
    // a table of long runs of 0 and 0xFFFF (a hostile profile's) reverses in one pass.
    std::vector<uint16_t> flat(4096, 0);
    for (size_t i = 1500; i < 2500; ++i)
        flat[i] = uint16_t((i - 1500) * 65);
    std::fill(flat.begin() + 2500, flat.end(), uint16_t(0xFFFF));
    const sCurve runs = tableCurve(flat);
    const sCurveParams counted = withFlatRuns(runs.curveParams(), runs.table.data());
    EXPECT_EQ(counted.flatLow, 1501);
    EXPECT_EQ(counted.flatHigh, 1596);
    sCurve reversed;
    runs.reverse(reversed, 4096);
    ASSERT_EQ(reversed.table.size(), 4096u);
    for (int i = 0; i < 4096; i += 7) {
        const uint16_t v = uint16_t(i * 16);
        EXPECT_EQ(reverseCurve16(counted, v, runs.table.data()), reverseCurve16(runs.curveParams(), v, runs.table.data()));
    }
    for (int i : { 0, 1000, 2048, 4095 }) {
        const uint16_t v = uint16_t(std::lround(float(i) * 65535.0f / 4095.0f));
        EXPECT_EQ(reversed.table[size_t(i)], reverseCurve16(runs.curveParams(), v, runs.table.data())) << i;
    }
}

TEST(Curve, SamplingJoiningAndDerivedTables)
{
    sCurve srgb;
    buildParametricCurve(srgb, 1024, 4, kSRGB);
    sCurve resampled = srgb;
    resampled.resample(256);
    EXPECT_EQ(resampled.entries(), 256);
    EXPECT_EQ(resampled.type, 0);
    EXPECT_EQ(resampled.checksum, 0u);

    sCurve joined;
    joinCurves(joined, srgb, srgb);
    ASSERT_EQ(joined.entries(), 256);
    for (int k = 0; k < 256; ++k)
        EXPECT_NEAR(joined.table[size_t(k)], k * 257, 40) << k; // the flat 16-bit start of the curve

    sCurve fromSamples;
    curveFromSamples(fromSamples, { -5.0f, 0.5f, 2.0f }, 1.0f);
    EXPECT_EQ(fromSamples.table, (std::vector<uint16_t> { 0, 32768, 65535 }));

    sCurve lab[3];
    buildLabPrelinearization(lab);
    EXPECT_EQ(lab[0].entries(), 257);
    EXPECT_EQ(lab[0].table[255], 255 * 257);
    EXPECT_EQ(lab[0].table[256], 65535);
    EXPECT_EQ(lab[2].table, lab[1].table);
    EXPECT_EQ(lerpCurve16(lab[0].curveParams(), 0xFF00, lab[0].table.data()), 0xFFFF);

    // A gray curve holding L* = 100 at the top gives the D50-normalised white in all three tables.
    const sCurve lstar = tableCurve({ 0, 0xFFFF });
    sCurve xyz[3];
    lstar.lstarToXYZ(xyz);
    EXPECT_EQ(xyz[1].entries(), 4096);
    EXPECT_NEAR(xyz[0].table.back(), 65535, 2);
    EXPECT_NEAR(xyz[1].table.back(), 65535, 2);
    EXPECT_NEAR(xyz[2].table.back(), 65535, 2);

    sCurve straight = tableCurve(std::vector<uint16_t>(100, 0));
    for (int k = 0; k < 100; ++k)
        straight.table[size_t(k)] = uint16_t(k * k * 6);
    straight.straightenStart();
    EXPECT_EQ(straight.table[1], 12); // entry 2 / 2 per step
    EXPECT_EQ(straight.table[2], 24);
}

TEST(Curve, CopyKeepsParametersOnlyForParametricTypes)
{
    sCurve a, b;
    const float g = 2.2f;
    buildParametricCurve(a, 16, 1, &g);
    b.params[0] = 9.0f;
    sCurve table = tableCurve({ 0, 0xFFFF });
    table.params[0] = 5.0f;
    b = table; // type 0: parameters carry no meaning and are not copied
    EXPECT_EQ(b.params[0], 9.0f);
    b = a;
    EXPECT_EQ(b.params[0], 2.2f);
    EXPECT_TRUE(b.isParametric());
}
