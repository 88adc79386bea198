#pragma once
// The system's projective transform: a 3 x 3 matrix of doubles acting on row vectors (x, y, 1).
#include "storage/core/Rect.h"

#include <array>
#include <climits>
#include <cmath>

namespace Qorva {

using DPoint = Detail::PointT<double>;

class DAffineTransform
{
public:
    // Storage order: m11, m12, m13, m21, m22, m23, dx, dy, m33 (the identity by default).
    enum Element { M11, M12, M13, M21, M22, M23, DX, DY, M33 };
    std::array<double, 9> m{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};

    // The single-precision 1e-6 widened to double.
    static constexpr double epsilon = static_cast<double>(1e-6f);

    // The affine test on the elements as they stand; a NaN element makes the transform projective.
    bool isAffine() const
    {
        return std::fabs(m[M13]) <= epsilon && std::fabs(m[M23]) <= epsilon && std::fabs(m[M33] - 1.0) <= epsilon;
    }
    bool isProjective() const { return !isAffine(); }
    // Only the perspective row: the test the warps use to choose between affine and projective work.
    bool hasPerspective() const { return !(std::fabs(m[M13]) <= epsilon && std::fabs(m[M23]) <= epsilon); }

    // X = x m11 + y m21 + dx, Y = x m12 + y m22 + dy; a projective transform divides both by
    // W = x m13 + y m23 + m33 (W is not tested: a point on the horizon maps to infinities or NaN).
    DPoint map(double x, double y) const
    {
        DPoint p{x * m[M11] + y * m[M21] + m[DX], x * m[M12] + y * m[M22] + m[DY]};
        if (!isAffine()) {
            const double w = x * m[M13] + y * m[M23] + m[M33];
            p.x /= w;
            p.y /= w;
        }
        return p;
    }
    DPoint map(const DPoint& p) const { return map(p.x, p.y); }
    void mapInPlace(double& x, double& y) const
    {
        const DPoint p = map(x, y);
        x = p.x;
        y = p.y;
    }

    // Lengths of the mapped unit vectors at the origin.
    void unitScales(double& sx, double& sy) const;
    // The matrix becomes other * M: other acts on points first.
    DAffineTransform& multiply(const DAffineTransform& other);
    // Multiplies by the rotation about the origin; positive angles turn x towards y.
    void rotate(double degrees);
    // The adjugate over the determinant, without a test for a zero determinant.
    void invert();
    DAffineTransform inverted() const
    {
        DAffineTransform t = *this;
        t.invert();
        return t;
    }
    // True when every element is finite (a singular transform inverts to infinities or NaN).
    bool isFinite() const;

    static DAffineTransform translation(double dx, double dy)
    {
        DAffineTransform t;
        t.m[DX] = dx;
        t.m[DY] = dy;
        return t;
    }
    static DAffineTransform scaling(double sx, double sy)
    {
        DAffineTransform t;
        t.m[M11] = sx;
        t.m[M22] = sy;
        return t;
    }
};

// Both other corners lie on one side of every edge; zero and NaN products never fail the test.
bool isConvexQuad(const DPoint quad[4]);
inline bool isConvexQuad(const DPoint& p0, const DPoint& p1, const DPoint& p2, const DPoint& p3)
{
    const DPoint q[4] = {p0, p1, p2, p3};
    return isConvexQuad(q);
}

// A double coordinate as an int pixel coordinate: NaN gives false, infinities and values beyond
// +-2^30 saturate there, so that margins added later cannot overflow.
constexpr int CoordinateLimit = 1 << 30;
inline bool toPixelCoordinate(double v, int& out)
{
    if (std::isnan(v))
        return false;
    if (v <= -double(CoordinateLimit))
        out = -CoordinateLimit;
    else if (v >= double(CoordinateLimit))
        out = CoordinateLimit;
    else
        out = int(v);
    return true;
}

// Integer bounds of rect mapped through t; inverse (t inverted) and clip serve only projective
// transforms whose mapped corners do not form a convex quad. A bound that is not a number gives the
// empty rectangle {0, 0, 0, 0}.
Detail::RectT<int> mapRectBounds(const Detail::RectT<int>& rect, const Detail::RectT<int>& clip,
                                 const DAffineTransform& t, const DAffineTransform& inverse);

} // namespace Qorva
