#include "app/DAffineTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qorva;
using IRect = Detail::RectT<int>;
using DRect = Detail::RectT<double>;

namespace {

DAffineTransform withElements(std::array<double, 9> m)
{
    DAffineTransform t;
    t.m = m;
    return t;
}

DAffineTransform rotation(double degrees)
{
    DAffineTransform t;
    t.rotate(degrees);
    return t;
}

void expectPoint(const DPoint& p, double x, double y)
{
    EXPECT_DOUBLE_EQ(p.x, x);
    EXPECT_DOUBLE_EQ(p.y, y);
}

} // namespace

TEST(DAffineTransform, MappingAndTheAffineTest)
{
    const DAffineTransform identity;
    expectPoint(identity.map({7.25, -3}), 7.25, -3);
    double sx = 0, sy = 0;
    identity.unitScales(sx, sy);
    EXPECT_EQ(sx, 1.0);
    EXPECT_EQ(sy, 1.0);
    withElements({2, 0, 0, 0, 3, 0, 11, -4, 1}).unitScales(sx, sy);
    EXPECT_EQ(sx, 2.0);
    EXPECT_EQ(sy, 3.0);

    // A perspective term under the tolerance is dropped even where it would matter.
    const DAffineTransform tiny = withElements({1, 0, 5e-7, 0, 1, 0, 3, 4, 1});
    const DPoint far = tiny.map(1e7, 0);
    EXPECT_EQ(far.x, 10000003.0);
    EXPECT_EQ(far.y, 4.0);
    expectPoint(withElements({1, 0, 0, 0, 1, 0, 0, 0, 1 + 9e-7}).map(2, 3), 2, 3);
    const DAffineTransform w = withElements({1, 0, 0, 0, 1, 0, 0, 0, 1 + 2e-6});
    EXPECT_TRUE(w.isProjective());
    expectPoint(w.map(2, 3), 2 / (1 + 2e-6), 3 / (1 + 2e-6));

    double x = 1, y = 2;
    withElements({0, 1, 0, 1, 0, 0, 0, 0, 1}).mapInPlace(x, y); // swaps the axes: both read first
    EXPECT_EQ(x, 2.0);
    EXPECT_EQ(y, 1.0);
}

TEST(DAffineTransform, CompositionRotationInversion)
{
    DAffineTransform a = DAffineTransform::translation(10, 0);
    a.multiply(DAffineTransform::scaling(2, 2));
    expectPoint(a.map(1, 0), 12, 0);
    DAffineTransform b = DAffineTransform::scaling(2, 2);
    b.multiply(DAffineTransform::translation(10, 0));
    expectPoint(b.map(1, 0), 22, 0);

    const DAffineTransform r = rotation(90);
    EXPECT_EQ(r.m[DAffineTransform::M11], 6.123233995736766e-17);
    EXPECT_EQ(r.m[DAffineTransform::M22], 6.123233995736766e-17);
    EXPECT_EQ(r.m[DAffineTransform::M12], 1.0);
    EXPECT_EQ(r.m[DAffineTransform::M21], -1.0);
    expectPoint(r.map(1, 0), 6.123233995736766e-17, 1);

    DAffineTransform p = withElements({1.5, 0.2, 1e-3, -0.3, 0.8, 2e-3, 5, -7, 1.1});
    const DAffineTransform before = p;
    const DAffineTransform inv = p.inverted();
    EXPECT_EQ(p.m, before.m) << "inverted leaves its object alone";
    p.multiply(inv);
    const DAffineTransform identity;
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(p.m[size_t(i)], identity.m[size_t(i)], 1e-12) << i;

    DAffineTransform singular = withElements({2, 0, 0, 0, 0, 0, 5, 7, 1});
    singular.invert();
    EXPECT_FALSE(singular.isFinite());
}

TEST(DAffineTransform, MapRectBounds)
{
    struct Case
    {
        DAffineTransform t;
        IRect rect;
        IRect want;
        const char* why;
    };
    const Case cases[] = {
        {DAffineTransform(), {0, 0, 10, 10}, {0, 0, 11, 11}, "identity reaches one past whole corners"},
        {DAffineTransform::scaling(2, 2), {0, 0, 10, 10}, {0, 0, 21, 21}, "scale 2"},
        {DAffineTransform::scaling(-1, 1), {0, 0, 10, 10}, {-10, 0, 1, 11}, "mirror in x"},
        {rotation(45), {0, 0, 10, 10}, {-8, 0, 8, 15}, "45 degrees"},
        {rotation(30), {0, 0, 10, 10}, {-5, 0, 9, 14}, "30 degrees"},
        {DAffineTransform(), {5, 5, 5, 8}, {5, 5, 6, 9}, "an empty rect still maps its corners"},
    };
    for (const Case& c : cases) {
        const IRect got = mapRectBounds(c.rect, {0, 0, 100, 100}, c.t, c.t.inverted());
        EXPECT_EQ(got, c.want) << c.why << ": " << got.x1 << "," << got.y1 << "," << got.x2 << "," << got.y2;
    }
}

TEST(DAffineTransform, MapRectBoundsOfDegenerateTransformsStaysInRange)
{
    // Every element NaN: no bound is a number, so the bounds are empty rather than undefined.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const DAffineTransform broken = withElements({nan, nan, nan, nan, nan, nan, nan, nan, nan});
    EXPECT_TRUE(mapRectBounds({0, 0, 10, 10}, {0, 0, 10, 10}, broken, broken).isEmpty());
    // Huge but finite scales saturate instead of overflowing int.
    const DAffineTransform huge = DAffineTransform::scaling(1e300, 1e300);
    const IRect b = mapRectBounds({-1, -1, 10, 10}, {0, 0, 10, 10}, huge, huge.inverted());
    EXPECT_EQ(b.x1, -CoordinateLimit);
    EXPECT_EQ(b.x2, CoordinateLimit);
    // A corner on the horizon of a projective transform (W = 0 at x = 10).
    const DAffineTransform horizon = withElements({1, 0, -0.1, 0, 1, 0, 0, 0, 1});
    const IRect h = mapRectBounds({0, 0, 20, 10}, {0, 0, 50, 50}, horizon, horizon.inverted());
    EXPECT_LE(h.x1, h.x2);
}

TEST(DAffineTransform, ConvexQuadAndExtendTo)
{
    EXPECT_TRUE(isConvexQuad({0, 0}, {1, 0}, {1, 1}, {0, 1}));
    EXPECT_TRUE(isConvexQuad({0, 0}, {0, 1}, {1, 1}, {1, 0}));
    EXPECT_FALSE(isConvexQuad({0, 0}, {1, 1}, {1, 0}, {0, 1}));
    EXPECT_FALSE(isConvexQuad({0, 0}, {2, 1}, {0, 2}, {1, 1}));
    EXPECT_TRUE(isConvexQuad({3, 3}, {3, 3}, {3, 3}, {3, 3}));

    DRect r;
    r.extendTo({3, 4});
    EXPECT_EQ(r.x1, 3.0);
    EXPECT_EQ(r.y1, 4.0);
    EXPECT_EQ(r.x2, 3.0000000000000004);
    EXPECT_EQ(r.y2, 4.000000000000001);
    DRect s{0, 0, 10, 10};
    s.extendTo({10, 5});
    EXPECT_EQ(s.x2, std::nextafter(10.0, 11.0));
    EXPECT_EQ(s.y2, 10.0);
    EXPECT_EQ(s.x1, 0.0);
}
