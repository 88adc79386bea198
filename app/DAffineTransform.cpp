#include "app/DAffineTransform.h"

#include "app/ProjectedAABB.h"

#include <utility>

namespace Qorva {

void DAffineTransform::unitScales(double& sx, double& sy) const
{
    const DPoint o = map(0.0, 0.0);
    const DPoint ex = map(1.0, 0.0);
    const DPoint ey = map(0.0, 1.0);
    sx = std::sqrt((ex.x - o.x) * (ex.x - o.x) + (ex.y - o.y) * (ex.y - o.y));
    sy = std::sqrt((ey.x - o.x) * (ey.x - o.x) + (ey.y - o.y) * (ey.y - o.y));
}

// R[i][j] = other[i][0] M[0][j] + other[i][1] M[1][j] + other[i][2] M[2][j], from the old elements.
DAffineTransform& DAffineTransform::multiply(const DAffineTransform& other)
{
    std::array<double, 9> r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[size_t(i * 3 + j)] = other.m[size_t(i * 3)] * m[size_t(j)] + other.m[size_t(i * 3 + 1)] * m[size_t(3 + j)]
                                   + other.m[size_t(i * 3 + 2)] * m[size_t(6 + j)];
    m = r;
    return *this;
}

void DAffineTransform::rotate(double degrees)
{
    const double a = degrees * 0.017453292519943295;
    const double c = std::cos(a);
    const double s = std::sin(a);
    DAffineTransform r;
    r.m = {c, s, 0.0, -s, c, 0.0, 0.0, 0.0, 1.0};
    multiply(r);
}

void DAffineTransform::invert()
{
    const auto [m11, m12, m13, m21, m22, m23, dx, dy, m33] = m;
    const double a = m22 * m33 - m23 * dy;
    const double b = m12 * m33 - m13 * dy;
    const double c = m12 * m23 - m13 * m22;
    const double det = m11 * a - m21 * b + dx * c;
    const double r = 1.0 / det;
    m = {a * r,
         (m13 * dy - m12 * m33) * r,
         c * r,
         (dx * m23 - m21 * m33) * r,
         (m11 * m33 - dx * m13) * r,
         (m21 * m13 - m11 * m23) * r,
         (m21 * dy - dx * m22) * r,
         (dx * m12 - m11 * dy) * r,
         (m11 * m22 - m21 * m12) * r};
}

bool DAffineTransform::isFinite() const
{
    for (double v : m)
        if (!std::isfinite(v))
            return false;
    return true;
}

bool isConvexQuad(const DPoint quad[4])
{
    for (int i = 0; i < 4; ++i) {
        const DPoint& a = quad[i];
        const DPoint& c = quad[(i + 1) % 4];
        double e = 0.0;
        for (int j = 0; j < 4; ++j) {
            if (j == i || j == (i + 1) % 4)
                continue;
            const double f = (c.x - a.x) * (quad[j].y - a.y) - (c.y - a.y) * (quad[j].x - a.x);
            if (e == 0.0)
                e = f;
            else if (f * e < 0.0)
                return false;
        }
    }
    return true;
}

Detail::RectT<int> mapRectBounds(const Detail::RectT<int>& rect, const Detail::RectT<int>& clip,
                                 const DAffineTransform& t, const DAffineTransform& inverse)
{
    const double x1 = rect.x1, y1 = rect.y1, x2 = rect.x2, y2 = rect.y2;
    const DPoint p[4] = {t.map(x1, y1), t.map(x2, y1), t.map(x2, y2), t.map(x1, y2)};
    Detail::RectT<double> b;
    if (t.isAffine() || isConvexQuad(p)) {
        b = {p[0].x, p[0].y, p[2].x, p[2].y};
        if (p[0].x == p[2].x)
            b.x2 = std::nextafter(p[2].x, INFINITY);
        if (p[0].y == p[2].y)
            b.y2 = std::nextafter(p[2].y, INFINITY);
        if (b.x1 > b.x2)
            std::swap(b.x1, b.x2);
        if (b.y1 > b.y2)
            std::swap(b.y1, b.y2);
        b.extendTo(p[1]);
        b.extendTo(p[3]);
    } else {
        ProjectedAABB(t, inverse, Detail::RectT<double>{x1, y1, x2, y2},
                      Detail::RectT<double>{double(clip.x1), double(clip.y1), double(clip.x2), double(clip.y2)}, b);
    }
    Detail::RectT<int> out;
    if (!toPixelCoordinate(std::floor(b.x1), out.x1) || !toPixelCoordinate(std::floor(b.y1), out.y1)
        || !toPixelCoordinate(std::ceil(b.x2), out.x2) || !toPixelCoordinate(std::ceil(b.y2), out.y2))
        return {};
    return out;
}

} // namespace Qorva
