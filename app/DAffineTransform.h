#pragma once
// The projective 3 x 3 transform: the point mapping and the convexity test of four points.
#include <array>
#include <cmath>

namespace Qorva {

struct DPointD
{
    double x = 0.0;
    double y = 0.0;
};

struct DAffineTransform
{
    // Storage order: m11, m12, m13, m21, m22, m23, dx, dy, m33 (the identity by default).
    std::array<double, 9> m{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};

    static constexpr double epsilon = static_cast<double>(1e-6f);

    bool isProjective() const
    {
        return !(std::fabs(m[2]) <= epsilon && std::fabs(m[5]) <= epsilon && std::fabs(m[8] - 1.0) <= epsilon);
    }

    // x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy; a projective transform divides both by
    // m13 x + m23 y + m33 (no test for a zero divisor).
    DPointD map(double x, double y) const
    {
        DPointD p{m[0] * x + m[3] * y + m[6], m[1] * x + m[4] * y + m[7]};
        if (isProjective()) {
            const double w = m[2] * x + m[5] * y + m[8];
            p.x /= w;
            p.y /= w;
        }
        return p;
    }
    DPointD map(const DPointD& p) const { return map(p.x, p.y); }
};

// True unless some edge has the other two points on opposite sides; degenerate quads count as convex.
bool isConvexQuad(const DPointD& p0, const DPointD& p1, const DPointD& p2, const DPointD& p3);

} // namespace Qorva
