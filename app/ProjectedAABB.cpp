#include "app/ProjectedAABB.h"

#include "app/Logger.h"

#include <cmath>
#include <utility>
#include <vector>

namespace Qorva {

namespace {

double cross(const DPoint& a, const DPoint& b, const DPoint& p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Inside when the four edge products are all negative or all zero or positive.
bool inside(const DPoint (&quad)[4], const DPoint& p)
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

void ProjectedAABB(const DAffineTransform& t, const DAffineTransform& inverse, const ProjectedRect& rect,
                   const ProjectedRect& clip, ProjectedRect& out)
{
    out = {};
    const DPoint q[4] = {inverse.map(clip.x1, clip.y1), inverse.map(clip.x2, clip.y1), inverse.map(clip.x2, clip.y2),
                          inverse.map(clip.x1, clip.y2)};
    if (!isConvexQuad(q)) {
        qCCritical(logKernel(), "ProjectedAABB not Convex\n");
        return;
    }
    const DPoint s[4] = {{rect.x1, rect.y1}, {rect.x2, rect.y1}, {rect.x2, rect.y2}, {rect.x1, rect.y2}};
    auto insideRect = [&](const DPoint& p) { return p.x >= rect.x1 && p.x < rect.x2 && p.y >= rect.y1 && p.y < rect.y2; };

    std::vector<DPoint> points;
    for (int j = 0; j < 4; ++j) {
        if (insideRect(q[j]))
            points.push_back(t.map(q[j]));
        if (inside(q, s[j]))
            points.push_back(t.map(s[j]));
        const DPoint& a = s[j];
        const DPoint& b = s[(j + 3) % 4];
        for (int k = 0; k < 4; ++k) {
            const DPoint& c = q[k];
            const DPoint& d = q[(k + 3) % 4];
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
    // The first two points, kept non-empty so that the rest grow the box rather than restart it.
    ProjectedRect box{points[0].x, points[0].y, points[1].x, points[1].y};
    if (box.x1 == box.x2)
        box.x2 = up(box.x2);
    if (box.y1 == box.y2)
        box.y2 = up(box.y2);
    if (box.x1 > box.x2)
        std::swap(box.x1, box.x2);
    if (box.y1 > box.y2)
        std::swap(box.y1, box.y2);
    for (size_t i = 2; i < points.size(); ++i)
        box.extendTo(points[i]);
    out = box;
}

} // namespace Qorva
