#include "app/Lut3D.h"
#include "app/ProjectedAABB.h"
#include "app/RationalApproximation.h"
#include "app/SignalsBlocker.h"

#include <QObject>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Qorva;

namespace {

TEST(SignalsBlocker, BlocksOnlyWhatItFoundOpenAndSurvivesDeletion)
{
    QObject open, closed;
    closed.blockSignals(true);
    auto* doomed = new QObject;
    {
        SignalsBlocker blocker({&open, &closed, doomed, nullptr});
        EXPECT_TRUE(open.signalsBlocked());
        EXPECT_TRUE(doomed->signalsBlocked());
        delete doomed;
    }
    EXPECT_FALSE(open.signalsBlocked());
    EXPECT_TRUE(closed.signalsBlocked()) << "already blocked before the scope";
}

DAffineTransform scaleMove(double s, double dx, double dy)
{
    DAffineTransform t;
    t.m = {s, 0, 0, 0, s, 0, dx, dy, 1};
    return t;
}

TEST(ProjectedAABB, AffineBoxIsTheMappedRectClippedToTheClip)
{
    const DAffineTransform t = scaleMove(2, 10, 0);
    const DAffineTransform inverse = scaleMove(0.5, -5, 0);
    ProjectedRect out;
    // The rectangle maps to (10,0)-(30,20); the clip keeps (15,5)-(40,12).
    ProjectedAABB(t, inverse, ProjectedRect{0, 0, 10, 10}, ProjectedRect{15, 5, 40, 12}, out);
    EXPECT_DOUBLE_EQ(out.x1, 15);
    EXPECT_DOUBLE_EQ(out.y1, 5);
    EXPECT_NEAR(out.x2, 30, 1e-9);
    EXPECT_NEAR(out.y2, 12, 1e-9);
    EXPECT_GT(out.x2, 30 - 1e-12);
}

TEST(ProjectedAABB, DegenerateCases)
{
    const DAffineTransform identity;
    ProjectedRect out{1, 2, 3, 4};
    ProjectedAABB(identity, identity, ProjectedRect{0, 0, 10, 10}, ProjectedRect{20, 20, 30, 30}, out);
    EXPECT_EQ(out.x1 + out.y1 + out.x2 + out.y2, 0.0) << "outside the clip";

    EXPECT_FALSE(isConvexQuad({0, 0}, {1, 1}, {1, 0}, {0, 1}));
    EXPECT_TRUE(isConvexQuad({0, 0}, {0, 0}, {0, 0}, {0, 0})) << "degenerate counts as convex";

    // A vertical line of points gives a box one representable step wide.
    ProjectedAABB(identity, identity, ProjectedRect{5, 0, 5, 10}, ProjectedRect{0, 0, 10, 10}, out);
    EXPECT_EQ(out.x1, 5.0);
    EXPECT_EQ(out.x2, std::nextafter(5.0, 10.0));
    EXPECT_EQ(out.y1, 0.0);
}

TEST(DAffineTransform, MapsPointsProjectively)
{
    DAffineTransform t;
    t.m = {1, 0, 0, 0, 1, 0, 3, 4, 1};
    EXPECT_FALSE(t.isProjective());
    EXPECT_DOUBLE_EQ(t.map(1, 1).x, 4);
    t.m = {2, 0, 0, 0, 2, 0, 0, 0, 2};
    EXPECT_TRUE(t.isProjective());
    EXPECT_DOUBLE_EQ(t.map(3, 5).y, 5);
}

Lut3DTable identityLut(int size)
{
    Lut3DTable table(size, 3, 3);
    const float m = float(size - 1);
    for (int r = 0; r < size; ++r)
        for (int g = 0; g < size; ++g)
            for (int b = 0; b < size; ++b) {
                float* p = &table.values[size_t(r * table.grid.strides[2] + g * table.grid.strides[1] + b * table.grid.strides[0])];
                p[0] = r / m;
                p[1] = g / m;
                p[2] = b / m;
            }
    return table;
}

TEST(Lut3D, IdentityTablesReturnTheirInput)
{
    for (int size : {2, 5}) {
        const Lut3DTable lut = identityLut(size);
        const float inputs[][3] = {{0, 0, 0}, {1, 1, 1}, {0.3f, 0.7f, 0.1f}, {0.5f, 0.5f, 0.5f}, {0.9f, 0.2f, 0.6f}};
        for (const auto& in : inputs) {
            float tet[3], tri[3] = {in[0], in[1], in[2]};
            lut.grid.interpolate(in, tet, lut.values.data());
            lut.grid.interpolateTrilinear(tri, tri, lut.values.data()); // in place
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(tet[c], in[c], 1e-6) << size;
                EXPECT_NEAR(tri[c], in[c], 1e-6) << size;
            }
        }
    }
}

TEST(Lut3D, CornersAndCases)
{
    Lut3DTable lut(2, 3, 1);
    // A table whose corners are distinct powers of two, so each result names its corners.
    for (int i = 0; i < 8; ++i)
        lut.values[size_t(i)] = float(1 << i);
    auto corner = [](int x, int y, int z) { return float(1 << (x * 4 + y * 2 + z)); };
    float out = 0;
    const float one[3] = {1, 1, 1};
    lut.grid.interpolate(one, &out, lut.values.data());
    EXPECT_EQ(out, corner(1, 1, 1));
    // Equal fractions take case 1: c000, c100, c110, c111.
    const float half[3] = {0.5f, 0.5f, 0.5f};
    lut.grid.interpolate(half, &out, lut.values.data());
    EXPECT_FLOAT_EQ(out, corner(0, 0, 0) + (corner(1, 0, 0) - corner(0, 0, 0)) * 0.5f
                             + (corner(1, 1, 0) - corner(1, 0, 0)) * 0.5f + (corner(1, 1, 1) - corner(1, 1, 0)) * 0.5f);
    // fz > fx > fy: case 3, the path c000, c001, c101, c111.
    const float in3[3] = {0.5f, 0.25f, 0.75f};
    lut.grid.interpolate(in3, &out, lut.values.data());
    EXPECT_FLOAT_EQ(out, corner(0, 0, 0) + (corner(1, 0, 1) - corner(0, 0, 1)) * 0.5f
                             + (corner(1, 1, 1) - corner(1, 0, 1)) * 0.25f + (corner(0, 0, 1) - corner(0, 0, 0)) * 0.75f);

    Lut3DTable other(3, 3, 2);
    lut.swap(other);
    EXPECT_EQ(lut.values.size(), 54u);
    EXPECT_EQ(lut.grid.strides[2], 18);
    EXPECT_EQ(other.values.size(), 8u);
    lut.grid.reset();
    EXPECT_EQ(lut.grid.size + lut.grid.channels + lut.grid.strides[1], 0);
}

TEST(RationalApproximation, Examples)
{
    struct Case { double x; std::int64_t max, num, den; };
    const Case cases[] = {
        {0.5, 100, 1, 2}, {0.333333, 10, 1, 3}, {-2.25, 1, -2, 1}, {-2.25, 100, -9, 4},
        {3.14159265358979, 1000, 355, 113}, {0.0, 10, 0, 1}, {7.0, 10, 7, 1}, {0.7, 2, 1, 2},
        {1e-300, 1000, 0, 1},
    };
    for (const Case& c : cases) {
        std::int64_t n = -99, d = -99;
        rationalApproximation(c.x, c.max, n, d);
        EXPECT_EQ(n, c.num) << c.x << " / " << c.max;
        EXPECT_EQ(d, c.den) << c.x << " / " << c.max;
    }
}

} // namespace
