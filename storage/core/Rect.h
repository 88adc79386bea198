#pragma once

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace Qorva::Detail {

// A point of the pixel grid (or of a print layout, for double).
template <typename T>
struct PointT
{
    T x = 0;
    T y = 0;

    friend bool operator==(const PointT& a, const PointT& b) { return a.x == b.x && a.y == b.y; }
};

// Half-open rectangle: covers x1 <= x < x2, y1 <= y < y2. Empty when x1 >= x2 or y1 >= y2.
template <typename T>
struct RectT
{
    T x1 = 0;
    T y1 = 0;
    T x2 = 0;
    T y2 = 0;

    bool isEmpty() const { return !(x1 < x2) || !(y1 < y2); }
    T width() const { return x2 - x1; }
    T height() const { return y2 - y1; }

    // An empty rectangle stays as it is; otherwise it is clipped to o (and may become empty).
    RectT& intersect(const RectT& o)
    {
        if (isEmpty())
            return *this;
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
        x2 = std::min(x2, o.x2);
        y2 = std::min(y2, o.y2);
        return *this;
    }
    RectT& operator&=(const RectT& o) { return intersect(o); }

    static RectT intersected(const RectT& a, const RectT& b)
    {
        RectT r = a;
        return r.intersect(b);
    }

    // Bounding rectangle of both; empty rectangles add nothing.
    RectT& unite(const RectT& o)
    {
        if (o.isEmpty())
            return *this;
        if (isEmpty()) {
            *this = o;
            return *this;
        }
        x1 = std::min(x1, o.x1);
        y1 = std::min(y1, o.y1);
        x2 = std::max(x2, o.x2);
        y2 = std::max(y2, o.y2);
        return *this;
    }
    RectT& operator|=(const RectT& o) { return unite(o); }

    RectT translated(T dx, T dy) const { return {x1 + dx, y1 + dy, x2 + dx, y2 + dy}; }

    // Grows a floating rectangle so that p lies inside it under the half-open rule: the far edges
    // move to the next representable value above p. An empty rectangle becomes the one around p.
    RectT& extendTo(const PointT<T>& p)
        requires std::is_floating_point_v<T>
    {
        const T nx = std::nextafter(p.x, T(INFINITY));
        const T ny = std::nextafter(p.y, T(INFINITY));
        if (isEmpty()) {
            *this = {p.x, p.y, nx, ny};
            return *this;
        }
        if (x1 > p.x)
            x1 = p.x;
        if (y1 > p.y)
            y1 = p.y;
        if (nx > x2)
            x2 = nx;
        if (ny > y2)
            y2 = ny;
        return *this;
    }

    friend bool operator==(const RectT& a, const RectT& b)
    {
        return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
    }
};

// The part of a outside b as at most four rectangles, in the order top, left, right, bottom:
// full-width bands above and below the overlap, the left and right parts beside it.
template <typename T>
int subtract(const RectT<T>& a, const RectT<T>& b, RectT<T> out[4])
{
    if (a.isEmpty() || b.isEmpty() || a == b)
        return 0;
    const RectT<T> i = RectT<T>::intersected(a, b);
    if (i.isEmpty()) {
        out[0] = a;
        return 1;
    }
    int n = 0;
    if (a.y1 != i.y1)
        out[n++] = {a.x1, a.y1, a.x2, i.y1};
    if (a.x1 != i.x1)
        out[n++] = {a.x1, i.y1, i.x1, i.y2};
    if (a.x2 != i.x2)
        out[n++] = {i.x2, i.y1, a.x2, i.y2};
    if (a.y2 != i.y2)
        out[n++] = {a.x1, i.y2, a.x2, a.y2};
    return n;
}

// Index of the lowest set bit; 32 for 0.
inline int countTrailingZeros(unsigned mask)
{
    return mask == 0 ? 32 : __builtin_ctz(mask);
}

} // namespace Qorva::Detail
