#include "app/ProjectedAABB.h"

#include "app/Logger.h"

#include <cmath>
#include <vector>

namespace Qorva {

namespace {

double cross(const DPointD& a, const DPointD& b, const DPointD& p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Inside when the four edge products are all negative or all zero or positive.
bool inside(const DPointD (&quad)[4], const DPointD& p)
{
    int negative = 0;
    for (int k = 0; k < 4; ++k) {
        if (cross(quad[k], quad[(k + 1) % 4], p) < 0)
            ++negative;
    }
    return negative == 0 || negative == 4;
}

double up(double v) { return std::nextafter(v, INFINITY); }

} // namespace

bool isConvexQuad(const DPointD& p0, const DPointD& p1, const DPointD& p2, const DPointD& p3)
{
    const DPointD p[4] = {p0, p1, p2, p3};
    for (int i = 0; i < 4; ++i) {
        const DPointD& a = p[i];
        const DPointD& b = p[(i + 1) % 4];
        double reference = 0.0;
        for (int k = 2; k < 4; ++k) {
            const double c = cross(a, b, p[(i + k) % 4]);
            if (c == 0.0)
                continue;
            if (reference == 0.0)
                reference = c;
            else if (reference * c < 0.0)
                return false;
        }
    }
    return true;
}

void projectedAABB(const DAffineTransform& t, const DAffineTransform& inverse, const ProjectedRect& rect,
                   const ProjectedRect& clip, ProjectedRect& out)
{
    out = {};
    const DPointD q[4] = {inverse.map(clip.x1, clip.y1), inverse.map(clip.x2, clip.y1), inverse.map(clip.x2, clip.y2),
                          inverse.map(clip.x1, clip.y2)};
    if (!isConvexQuad(q[0], q[1], q[2], q[3])) {
        qCCritical(logKernel(), "ProjectedAABB not Convex\n");
        return;
    }
    const DPointD s[4] = {{rect.x1, rect.y1}, {rect.x2, rect.y1}, {rect.x2, rect.y2}, {rect.x1, rect.y2}};
    auto insideRect = [&](const DPointD& p) { return p.x >= rect.x1 && p.x < rect.x2 && p.y >= rect.y1 && p.y < rect.y2; };

    std::vector<DPointD> points;
    for (int j = 0; j < 4; ++j) {
        if (insideRect(q[j]))
            points.push_back(t.map(q[j]));
        if (inside(q, s[j]))
            points.push_back(t.map(s[j]));
        const DPointD& a = s[j];
        const DPointD& b = s[(j + 3) % 4];
        for (int k = 0; k < 4; ++k) {
            const DPointD& c = q[k];
            const DPointD& d = q[(k + 3) % 4];
            const double rx = b.x - a.x, ry = b.y - a.y;
            const double sx = d.x - c.x, sy = d.y - c.y;
            const double det = rx * sy - ry * sx;
            if (std::fabs(det) <= DAffineTransform::epsilon)
                continue;
            const double u = ((c.x - a.x) * sy - (c.y - a.y) * sx) / det;
            const double v = ((c.x - a.x) * ry - (c.y - a.y) * rx) / det;
            if (u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0)
                points.push_back(t.map(a.x + u * rx, a.y + u * ry));
        }
    }
    if (points.size() <= 2) {
        qCCritical(logKernel(), "ProjectedAABB ABBB isEmpty\n");
        return;
    }
    ProjectedRect box;
    box.x1 = std::fmin(points[0].x, points[1].x);
    box.x2 = std::fmax(points[0].x, points[1].x);
    box.y1 = std::fmin(points[0].y, points[1].y);
    box.y2 = std::fmax(points[0].y, points[1].y);
    if (box.x1 == box.x2)
        box.x2 = up(box.x2);
    if (box.y1 == box.y2)
        box.y2 = up(box.y2);
    for (size_t i = 2; i < points.size(); ++i) {
        const DPointD& p = points[i];
        if (!(box.x1 < box.x2 && box.y1 < box.y2)) {
            box = {p.x, p.y, up(p.x), up(p.y)};
            continue;
        }
        if (p.x < box.x1)
            box.x1 = p.x;
        if (p.y < box.y1)
            box.y1 = p.y;
        if (p.x >= box.x2)
            box.x2 = up(p.x);
        if (p.y >= box.y2)
            box.y2 = up(p.y);
    }
    out = box;
}

} // namespace Qorva
