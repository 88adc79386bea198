// Vector paths: flattening of straight and curved figures, containment by both fill rules.
#include "document/base/VPath.h"

#include <gtest/gtest.h>

using namespace Qorva::Document;
using Qorva::DPoint;

namespace {

VPathNode corner(double x, double y)
{
    return {{x, y}, {x, y}, {x, y}};
}

VPath square(double x1, double y1, double x2, double y2)
{
    VPath p;
    p.figures.push_back({{corner(x1, y1), corner(x2, y1), corner(x2, y2), corner(x1, y2)}, true});
    return p;
}

TEST(VPath, FlattensFiguresAndDropsSinglePoints)
{
    VPath p = square(0, 0, 10, 10);
    p.figures.push_back({{corner(50, 50)}, false});
    std::vector<Polyline> out;
    p.Flatten(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].size(), 5u); // closed: back to the start
    EXPECT_EQ(out[0].back(), (DPoint{0, 0}));

    std::vector<Polyline> moved;
    p.FlattenTransformed(moved, Qorva::DAffineTransform::translation(5, 7));
    EXPECT_EQ(moved[0][2], (DPoint{15, 17}));
}

TEST(VPath, CurvesStayWithinTheTolerance)
{
    // A quarter circle of radius 100 as one cubic.
    const double k = 0.5522847498 * 100;
    VPath p;
    p.figures.push_back({{{{100, 0}, {100, 0}, {100, k}}, {{k, 100}, {0, 100}, {0, 100}}}, false});
    std::vector<Polyline> out;
    p.Flatten(out, -1, 0.5);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_GT(out[0].size(), 8u);
    for (std::size_t i = 0; i + 1 < out[0].size(); ++i) {
        const DPoint m{(out[0][i].x + out[0][i + 1].x) / 2, (out[0][i].y + out[0][i + 1].y) / 2};
        EXPECT_NEAR(std::hypot(m.x, m.y), 100.0, 0.6);
    }
}

TEST(VPath, ContainsByEvenOddOrNonZero)
{
    VPath p = square(0, 0, 10, 10);
    const VPath inner = square(2, 2, 8, 8);
    p.figures.push_back(inner.figures[0]); // same direction: a hole only for even-odd
    struct Case
    {
        DPoint at;
        int flags;
        bool inside;
    } cases[] = {{{5, 5}, 0, false}, {{5, 5}, VPath::NonZero, true}, {{1, 1}, 0, true},
                 {{10, 10}, 0, true} /* a node */,  {{20, 5}, 0, false}};
    for (const Case& c : cases) {
        p.flags = c.flags;
        EXPECT_EQ(p.Contains(c.at), c.inside) << c.at.x << "," << c.at.y << " flags " << c.flags;
    }
    EXPECT_FALSE(VPath().Contains({0, 0}));
}

TEST(VPath, BoundsOfEverySet)
{
    VPaths paths;
    EXPECT_TRUE(paths.Bounds().isEmpty());
    paths.paths.push_back(square(0, 0, 10, 10));
    paths.paths.push_back(square(-5, 3, 2, 20));
    const auto b = paths.Bounds();
    EXPECT_EQ(b.x1, -5);
    EXPECT_EQ(b.y1, 0);
    EXPECT_GT(b.x2, 10);
    EXPECT_GT(b.y2, 20);
}

} // namespace
