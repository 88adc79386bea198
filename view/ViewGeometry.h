#pragma once
// Geometry shared by the viewport, its draw items, clip items and decorations: the double rectangle
// with its corner constructor, sizes, rounding and the few transform helpers the display needs.
#include "app/DAffineTransform.h"
#include "storage/core/Rect.h"
#include "storage/core/Region.h"

#include <cmath>

namespace Qorva {

using IRect = Detail::RectT<int>;
using IPoint = Detail::PointT<int>;

struct ISize
{
    int width = 0;
    int height = 0;
    friend bool operator==(const ISize& a, const ISize& b) { return a.width == b.width && a.height == b.height; }
};

// Half-open rectangle of doubles.
struct DRect : Detail::RectT<double>
{
    DRect() = default;
    DRect(double ax1, double ay1, double ax2, double ay2) : Detail::RectT<double>{ax1, ay1, ax2, ay2} {}
    DRect(const Detail::RectT<double>& r) : Detail::RectT<double>(r) {}
    // From two corners; a degenerate extent keeps one unit in the last place.
    DRect(const DPoint& a, const DPoint& b) : Detail::RectT<double>{a.x, a.y, b.x, b.y}
    {
        if (x1 == x2)
            x2 = std::nextafter(x2, INFINITY);
        if (y1 == y2)
            y2 = std::nextafter(y2, INFINITY);
    }
};

namespace GPU {

// The single-precision 1e-6 widened to double: the tolerance of every view comparison.
inline constexpr double viewEpsilon = static_cast<double>(1e-6f);

// Rounds half away from zero to an integer value.
inline double roundAway(double v)
{
    return v < 0 ? std::trunc(v - 0.5) : std::trunc(v + 0.5);
}
inline int roundAwayInt(double v)
{
    return int(roundAway(v));
}

// The box of the four mapped corners (x1, y1), (x2, y1), (x2, y2), (x1, y2).
DRect mapRect(const DAffineTransform& t, const Detail::RectT<double>& r);
// All nine elements equal the identity's exactly.
bool isIdentity(const DAffineTransform& t);
// Distance between the mapped (0, 0) and (1, 0).
double unitXLength(const DAffineTransform& t);
// The region has a rectangle that overlaps r strictly (r not empty, meets the bounds first).
bool regionIntersects(const DataStorage::Region& region, const IRect& r);
// Floor of the minima and ceil of the maxima.
IRect roundOut(const Detail::RectT<double>& r);

} // namespace GPU
} // namespace Qorva
