#include "view/ViewGeometry.h"

#include <algorithm>

namespace Qorva::GPU {

DRect mapRect(const DAffineTransform& t, const Detail::RectT<double>& r)
{
    const DPoint c[4] = {t.map(r.x1, r.y1), t.map(r.x2, r.y1), t.map(r.x2, r.y2), t.map(r.x1, r.y2)};
    DRect out(c[0].x, c[0].y, c[0].x, c[0].y);
    for (int i = 1; i < 4; ++i) {
        out.x1 = std::min(out.x1, c[i].x);
        out.y1 = std::min(out.y1, c[i].y);
        out.x2 = std::max(out.x2, c[i].x);
        out.y2 = std::max(out.y2, c[i].y);
    }
    return out;
}

bool isIdentity(const DAffineTransform& t)
{
    const DAffineTransform id;
    return t.m == id.m;
}

double unitXLength(const DAffineTransform& t)
{
    const DPoint a = t.map(0.0, 0.0), b = t.map(1.0, 0.0);
    return std::hypot(b.x - a.x, b.y - a.y);
}

bool regionIntersects(const DataStorage::Region& region, const IRect& r)
{
    if (region.isEmpty() || r.isEmpty())
        return false;
    if (IRect::intersected(r, region.bounds()).isEmpty())
        return false;
    for (const IRect& x : region.rects)
        if (!IRect::intersected(r, x).isEmpty())
            return true;
    return false;
}

IRect roundOut(const Detail::RectT<double>& r)
{
    return {int(std::floor(r.x1)), int(std::floor(r.y1)), int(std::ceil(r.x2)), int(std::ceil(r.y2))};
}

} // namespace Qorva::GPU
