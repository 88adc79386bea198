// The brush tip and the stroke mask: grid sizes and shapes at the edges of the build rules,
// the mirrored half of large tips, coverage that saturates instead of overflowing, the spacing
// carry between moves, and a stroke that stops at once when its job is switched off.
#include "workspace/brushes/BrushTip.h"

#include <array>

#include <gtest/gtest.h>

namespace {

using Qorva::BrushShape;
using Qorva::BrushTip;
using Qorva::StrokeMask;
using Qorva::DataStorage::Region;

BrushTip built(int size, int hardness, float aspect = 1.0f, int rotate = 0, bool ellipse = true)
{
    BrushTip tip;
    BrushShape s;
    s.size = size;
    s.hardness = hardness;
    s.aspect = aspect;
    s.rotate = rotate;
    s.ellipse = ellipse;
    tip.Build(s);
    return tip;
}

std::uint16_t maskAt(const StrokeMask& m, int x, int y)
{
    std::uint16_t v = 0;
    m.plane.getData({x, y, x + 1, y + 1}, &v, 2, m.plane.pixelFormat(1u << StrokeMask::channelId));
    return v;
}

TEST(BrushTip, GridSizesAndCores)
{
    struct Case
    {
        int size, hardness;
        float aspect;
        int rotate;
        bool ellipse;
        int grid;
        const char* why;
    };
    const Case cases[] = {
        {1, 0, 1.0f, 0, true, 5, "ro 0.5: w 0.5, grid 5 x 5"},
        {20, 100, 1.0f, 0, true, 24, "hard tip, w widened to 2"},
        {9, 100, 1.0f, 0, true, 13, "hard small tip, w = min(ro, 1)"},
        {40, 50, 1.0f, 45, false, 61, "rotated rectangle needs room 1.414"},
        {40, 50, 0.5f, 30, true, 44, "rotated flat ellipse keeps its grid"},
    };
    for (const Case& c : cases) {
        const BrushTip tip = built(c.size, c.hardness, c.aspect, c.rotate, c.ellipse);
        EXPECT_EQ(tip.gridWidth, c.grid) << c.why;
        EXPECT_EQ(tip.gridHeight, c.grid) << c.why;
        EXPECT_GT(tip.cell(c.grid / 2, c.grid / 2), 0) << c.why;
        EXPECT_EQ(tip.cell(0, 0), 0) << c.why;
        EXPECT_GT(tip.extentWidth, 0) << c.why;
        EXPECT_LE(tip.extentWidth, c.grid) << c.why;
    }
    const BrushTip hard = built(20, 100);
    EXPECT_EQ(hard.cell(12, 12), 65535) << "solid core";
    int rim = 0;
    for (std::uint16_t v : hard.grid)
        rim += v > 0 && v < 65535;
    EXPECT_GT(rim, 0) << "anti-aliased rim";
    const BrushTip flat = built(40, 50, 0.5f);
    EXPECT_EQ(flat.cell(22, 22 - 15), 0) << "half height";
    EXPECT_GT(flat.cell(22 - 15, 22), 0) << "full width";
}

TEST(BrushTip, LargeTipsMirrorTheirUpperRows)
{
    for (const BrushTip& tip : {built(65, 30), built(90, 70, 0.6f, 25), built(80, 20, 1.0f, 10, false)}) {
        const int n = tip.gridWidth;
        bool lowerFilled = false;
        for (int r = 0; r < n / 2; ++r) {
            for (int col = 0; col < n; ++col) {
                ASSERT_EQ(tip.cell(n - 1 - col, n - 1 - r), tip.cell(col, r)) << r << "," << col;
                lowerFilled = lowerFilled || tip.cell(col, n - 1 - r) > 0;
            }
        }
        EXPECT_TRUE(lowerFilled);
    }
}

TEST(BrushTip, OverlappingStampsSaturate)
{
    BrushTip tip = built(30, 0);
    StrokeMask mask;
    mask.reset(QSize(100, 80));
    Region pending;
    for (int i = 0; i < 40; ++i)
        tip.Stamp(mask, pending, 50.3 + i * 0.05, 40.7);
    EXPECT_EQ(maskAt(mask, 50, 40), 65535);
    for (int y = 20; y < 60; ++y) {
        for (int x = 30; x < 72; ++x)
            ASSERT_LE(maskAt(mask, x, y), 65535);
    }
    EXPECT_EQ(pending.bounds().x1, 0);
    EXPECT_EQ(pending.bounds().x2, 100) << "64-aligned and clipped to the plane";

    // A fully covered spot stays as it is; a hard tip covers its core at once.
    BrushTip hard = built(30, 100);
    StrokeMask full;
    full.reset(QSize(64, 64));
    Region none;
    full.plane.fillRect({0, 0, 64, 64}, std::array<std::uint16_t, 1>{65535}.data(),
                        full.plane.pixelFormat(1u << StrokeMask::channelId));
    EXPECT_FALSE(hard.Stamp(full, none, 32, 32));
    EXPECT_TRUE(none.isEmpty());
    EXPECT_FALSE(hard.Stamp(mask, none, -100, -100)) << "outside the plane";
}

TEST(BrushTip, SpacingCarriesOverShortMoves)
{
    BrushShape shape;
    shape.size = 50;
    shape.hardness = 0; // spacing 0.2 × 50 = 10
    BrushTip tip;
    tip.Build(shape);
    StrokeMask mask;
    mask.reset(QSize(200, 100));
    Region pending;
    const auto on = [] { return true; };
    EXPECT_FALSE(tip.StampSegment(mask, pending, 50, 50, 54, 50, shape, on));
    EXPECT_FLOAT_EQ(mask.carry, 4.0f);
    EXPECT_EQ(maskAt(mask, 52, 50), 0);
    EXPECT_TRUE(tip.StampSegment(mask, pending, 54, 50, 61, 50, shape, on));
    EXPECT_NEAR(mask.carry, 1.0f, 1e-4) << "one tip at 10 from the start";
    EXPECT_GT(maskAt(mask, 60, 50), 0);
}

TEST(BrushTip, SwitchedOffJobStopsTheSegment)
{
    BrushShape shape;
    shape.size = 20;
    BrushTip tip;
    tip.Build(shape);
    StrokeMask mask;
    mask.reset(QSize(300, 60));
    mask.carry = 3;
    Region pending;
    int asked = 0;
    EXPECT_FALSE(tip.StampSegment(mask, pending, 10, 30, 290, 30, shape, [&asked] { return ++asked < 3; }));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(mask.carry, 0.0f);
    EXPECT_EQ(maskAt(mask, 12, 30), 0) << "nothing written back";
}

} // namespace
