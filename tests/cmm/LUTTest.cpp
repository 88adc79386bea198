#include "CmmTestSupport.h"
#include "cmm/cLUT.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qorva::CMM;

namespace {
const int32_t kIdentity[9] = { 0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x10000 };
const int32_t kZero[3] = { 0, 0, 0 };

sCurve identityCurve()
{
    sCurve c;
    c.table = { 0, 0xFFFF };
    return c;
}

// Grid whose node values are the node coordinates: an identity of n points.
cLUT identityGrid(int n, int inputs, bool tetrahedral)
{
    cLUT t(n, inputs, inputs, tetrahedral);
    t.Sample([](const uint16_t* in, uint16_t* out, void*) {
        for (int i = 0; i < 3; ++i)
            out[i] = in[i];
        return 1;
    }, nullptr, 0);
    return t;
}
} // namespace

TEST(LUTPipeline, EmptyTableCopies)
{
    cLUT t(0, 3, 4, false);
    const uint16_t in[4] = { 1, 2, 3, 4 };
    uint16_t out[4] = { 9, 9, 9, 9 };
    t.Evaluate(in, out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(out[3], 0);
    cLUT down(0, 4, 1, false);
    down.Evaluate(in, out);
    EXPECT_EQ(out[0], 1);
    // The encoding bits alone change nothing.
    t.flags |= cLUT::InputV2ToV4;
    t.ChooseEvaluator();
    const uint16_t labWhite[3] = { 0xFF00, 0x8000, 0x8000 };
    t.Evaluate(labWhite, out);
    EXPECT_EQ(out[0], 0xFF00);
}

TEST(LUTPipeline, VersionEncodingConversions)
{
    cLUT t(0, 3, 3, false);
    const sCurve curves[3] = { identityCurve(), identityCurve(), identityCurve() };
    t.SetCurves(1, curves);
    t.flags |= cLUT::InputV2ToV4;
    t.ChooseEvaluator();
    struct Case { uint16_t in, out; };
    for (const Case c : { Case { 0xFF00, 0xFFFF }, { 0x8000, 0x8080 }, { 0xFFFF, 0xFFFF } }) {
        const uint16_t in[3] = { c.in, c.in, c.in };
        uint16_t out[3];
        t.Evaluate(in, out);
        EXPECT_EQ(out[0], c.out) << std::hex << c.in;
    }
    cLUT o(0, 3, 3, false);
    o.SetCurves(1, curves);
    o.flags |= cLUT::OutputV4ToV2;
    o.ChooseEvaluator();
    for (const Case c : { Case { 0xFFFF, 0xFF00 }, { 0, 0 }, { 0x8080, 0x8000 } }) {
        const uint16_t in[3] = { c.in, c.in, c.in };
        uint16_t out[3];
        o.Evaluate(in, out);
        EXPECT_EQ(out[1], c.out) << std::hex << c.in;
    }
}

TEST(LUTPipeline, MatrixStages)
{
    cLUT t(0, 3, 3, false);
    int32_t nearly[9];
    std::copy(kIdentity, kIdentity + 9, nearly);
    nearly[1] = 6;
    t.SetMatrix(cLUT::HasMatrix, nearly, nullptr);
    EXPECT_FALSE(t.flags & cLUT::HasMatrix) << "within 1e-4 of identity";
    nearly[1] = 7;
    t.SetMatrix(cLUT::HasMatrix, nearly, nullptr);
    EXPECT_TRUE(t.flags & cLUT::HasMatrix);

    cLUT m3(0, 3, 3, false);
    const int32_t offset[3] = { 0, 0, 0x10000 };
    m3.SetMatrix(cLUT::HasMatrix3, kIdentity, offset);
    EXPECT_TRUE(m3.flags & cLUT::HasMatrix3);
    for (uint16_t v : { 0, 0x1234, 0xFFFF }) {
        const uint16_t in[3] = { v, v, v };
        uint16_t out[3];
        m3.Evaluate(in, out);
        EXPECT_EQ(out[2], 0xFFFF);
        EXPECT_EQ(out[0], v);
    }
    m3.SetMatrix(cLUT::HasMatrix3, kIdentity, kZero);
    EXPECT_FALSE(m3.flags & cLUT::HasMatrix3);

    // fixGrayAxes shifts a and b down by 128 before the first matrix.
    cLUT gray(0, 3, 3, false);
    gray.SetMatrix(cLUT::HasMatrix, nearly, nullptr);
    std::copy(kIdentity, kIdentity + 9, &gray.matrix[0][0]);
    gray.fixGrayAxes = true;
    const uint16_t a[3] = { 500, 128, 128 }, b[3] = { 500, 100, 0 };
    uint16_t out[3];
    gray.Evaluate(a, out);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
    gray.Evaluate(b, out);
    EXPECT_EQ(out[1], 0);
}

TEST(LUTPipeline, SetGridGrowsAndClears)
{
    cLUT t(2, 1, 1, false);
    t.table = { 7, 8 };
    t.SetGrid(4, 1, 1, false);
    EXPECT_EQ(t.table, (std::vector<uint16_t> { 7, 8, 0, 0 }));
    t.SetGrid(0, 1, 1, false);
    EXPECT_TRUE(t.table.empty());
    EXPECT_FALSE(t.flags & cLUT::HasCLUT);
}

TEST(Interpolation, CornersAndIdentityGrids)
{
    for (bool tetra : { false, true }) {
        const cLUT t = identityGrid(17, 3, tetra);
        uint16_t out[3];
        const uint16_t top[3] = { 0xFFFF, 0xFFFF, 0xFFFF };
        t.Evaluate(top, out);
        EXPECT_EQ(out[0], 0xFFFF);
        EXPECT_EQ(out[2], 0xFFFF);
        for (int v = 0; v < 65536; v += 251) {
            const uint16_t in[3] = { uint16_t(v), uint16_t(65535 - v), uint16_t(v / 3) };
            t.Evaluate(in, out);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(out[c], in[c], 1) << (tetra ? "tetrahedral " : "trilinear ") << v;
        }
    }
}

TEST(Interpolation, TetrahedralTiesAndFourInputs)
{
    // A grid of 2 points where every corner has its own value shows which tetrahedron was used.
    sInterpParams p(2, 3, 1, true);
    uint16_t grid[8];
    for (int i = 0; i < 8; ++i)
        grid[i] = uint16_t(i * 1000);
    // Corner value d(x, y, z) = 4000 x + 2000 y + 1000 z is linear: every case gives the same answer.
    const uint16_t in[3] = { 0x8000, 0x8000, 0x8000 };
    uint16_t out[1];
    interpTetrahedral(p, in, out, grid);
    EXPECT_NEAR(out[0], 3500, 1);
    // A non-linear corner tells case 1 (rx = ry = rz) from the others.
    grid[7] = 60000; // d(1,1,1)
    interpTetrahedral(p, in, out, grid);
    const int case1 = int(std::lround(0 + (4000.0 * 0x8000 + 2000.0 * 0x8000 + (60000 - 6000) * 0x8000) / 0xFFFF));
    EXPECT_NEAR(out[0], case1, 1);

    // Four inputs use tetrahedral interpolation on the last three even when asked for trilinear.
    cLUT four(2, 4, 1, false);
    for (size_t i = 0; i < four.table.size(); ++i)
        four.table[i] = uint16_t(i % 8 == 7 ? 60000 : (i % 8) * 1000);
    const uint16_t in4[4] = { 0, 0x8000, 0x8000, 0x8000 };
    four.Evaluate(in4, out);
    EXPECT_NEAR(out[0], case1, 1);
}

TEST(Interpolation, OnePointGridsAndUnsupportedCounts)
{
    cLUT one(1, 3, 2, false);
    one.table = { 11, 22 };
    const uint16_t in[3] = { 0x1234, 0xFFFF, 0x8000 };
    uint16_t out[2];
    one.Evaluate(in, out);
    EXPECT_EQ(out[0], 11);
    EXPECT_EQ(out[1], 22);
    EXPECT_EQ(selectInterpolation(sInterpParams(2, 2, 1, false)), nullptr);
    EXPECT_EQ(selectInterpolation(sInterpParams(2, 9, 1, false)), nullptr);
    EXPECT_NE(selectInterpolation(sInterpParams(2, 8, 1, false)), nullptr);
    cLUT two(3, 2, 1, false);
    EXPECT_FALSE(two.isUsable()) << "a grid the engine cannot interpolate is not evaluable";
}

TEST(GridOperations, SampleVisitsNodesInOrder)
{
    cLUT t(2, 3, 1, false);
    std::vector<std::array<uint16_t, 3>> seen;
    t.Sample([](const uint16_t* in, uint16_t*, void* d) {
        static_cast<std::vector<std::array<uint16_t, 3>>*>(d)->push_back({ in[0], in[1], in[2] });
        return 1;
    }, &seen, cLUT::SamplerInspect);
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[1], (std::array<uint16_t, 3> { 0, 0, 0xFFFF }));
    EXPECT_EQ(seen[4], (std::array<uint16_t, 3> { 0xFFFF, 0, 0 }));
    int calls = 0;
    EXPECT_FALSE(t.Sample([](const uint16_t*, uint16_t*, void* d) { return ++*static_cast<int*>(d) < 3 ? 1 : 0; }, &calls, 0));
    EXPECT_EQ(calls, 3);
}

TEST(GridOperations, NodeIndexAndPatch)
{
    for (int n : { 17, 33 }) {
        cLUT t = identityGrid(n, 3, false);
        const uint16_t first[4] = { 0, 0, 0, 0 }, last[4] = { 0xFFFF, 0xFFFF, 0xFFFF, 0 };
        EXPECT_EQ(t.interp.NodeIndex(first, 3), 0);
        EXPECT_EQ(t.interp.NodeIndex(last, 3), int32_t(t.table.size()) - 3);
        const uint16_t labWhite[4] = { 0xFF00, 0x8000, 0x8000, 0 };
        EXPECT_EQ(t.interp.NodeIndex(labWhite, 3), -1);
        const std::vector<uint16_t> before = t.table;
        const uint16_t values[3] = { 1, 2, 3 };
        t.PatchLUT(labWhite, values, 3, 3);
        EXPECT_EQ(t.table, before);
        t.PatchLUT(last, values, 3, 3);
        EXPECT_EQ(t.table.back(), 3);
    }
    TestSupport::MessageLog log;
    sInterpParams p(3, 2, 1, false);
    const uint16_t at[4] = {};
    EXPECT_EQ(p.NodeIndex(at, 2), -1);
    EXPECT_TRUE(log.contains("Channels are not supported on PatchLUT"));
}

TEST(GridOperations, EvalReverse)
{
    // A grid mapping device values to themselves read as Lab: the goal is reached at the start.
    cLUT t = identityGrid(9, 3, false);
    const uint16_t target[4] = { 0x4CCD, 0x4CCD, 0x4CCD, 0 }; // 0.3 of the range on each axis
    uint16_t result[4] = {};
    const uint16_t noHint[4] = {};
    EXPECT_NEAR(t.EvalReverse(target, result, noHint), 0.0f, 0.05f);
    EXPECT_NEAR(result[0], 0x4CCD, 2);
    const uint16_t far[4] = { 0x9000, 0x7000, 0xA000, 0 };
    t.EvalReverse(far, result, noHint);
    EXPECT_NEAR(result[0], 0x9000, 40);
    EXPECT_NEAR(result[2], 0xA000, 40);
    TestSupport::MessageLog log;
    cLUT invalid;
    uint16_t untouched[4] = { 5, 5, 5, 5 };
    EXPECT_EQ(invalid.EvalReverse(target, untouched, noHint), 0.0f);
    EXPECT_EQ(untouched[0], 5);
    EXPECT_TRUE(log.contains("cLUT::EvalReverse, LUT is not valid"));
}

TEST(GridOperations, GamutValueTable)
{
    struct Case { float dE1, dE2; uint16_t want; };
    for (const Case c : { Case { 3, 7, 0 }, { 7, 2, 2 }, { 30, 5, 1 }, { 40, 6, 2 }, { 9, 6, 0 }, { 3, 5, 0 } })
        EXPECT_EQ(gamutValue(c.dE1, c.dE2, 5.0f), c.want) << c.dE1 << " " << c.dE2;
}
