#include "storage/core/Region.h"

namespace Qorva::DataStorage {

Region& Region::operator=(const Rect& r)
{
    rects.clear();
    if (!r.isEmpty()) {
        rects.push_back(r);
        boundsCache = r;
    } else {
        boundsCache = Rect{};
    }
    dirty = false;
    return *this;
}

bool Region::merge(const Region& o)
{
    if (o.rects.empty() || &o == this)
        return false;
    if (rects.empty()) {
        rects = o.rects;
        boundsCache = o.boundsCache;
        dirty = o.dirty;
        return true;
    }
    bool grew = false;
    for (const Rect& r : o.rects)
        grew = add(r) || grew;
    return grew;
}

void Region::intersect(const Rect& r)
{
    if (rects.empty())
        return;
    if (r.isEmpty()) {
        clearAll();
        return;
    }
    Region fresh;
    for (const Rect& x : rects) {
        const Rect c = Rect::intersected(x, r);
        if (!c.isEmpty())
            fresh.add(c);
    }
    takeFrom(fresh);
}

bool Region::subtractRegion(const Region& o)
{
    if (rects.empty() || o.rects.empty())
        return false;
    if (&o == this) {
        clearAll();
        return true;
    }
    bool removed = false;
    for (const Rect& r : o.rects)
        removed = subtract(r) || removed;
    return removed;
}

void Region::adjust(int dx1, int dy1, int dx2, int dy2)
{
    if (rects.empty())
        return;
    if (rects.size() == 1) {
        Rect& r = rects.front();
        r = {r.x1 + dx1, r.y1 + dy1, r.x2 + dx2, r.y2 + dy2};
        boundsCache = r;
        dirty = false;
        return;
    }
    // Several rectangles shrink by their bounding rectangle and grow one by one.
    if (dx1 > 0 || dy1 > 0 || dx2 < 0 || dy2 < 0) {
        const Rect b = bounds();
        intersect({b.x1 + dx1, b.y1 + dy1, b.x2 + dx2, b.y2 + dy2});
        dx1 = std::min(dx1, 0);
        dy1 = std::min(dy1, 0);
        dx2 = std::max(dx2, 0);
        dy2 = std::max(dy2, 0);
    }
    if (dx1 < 0 || dy1 < 0 || dx2 > 0 || dy2 > 0) {
        Region fresh;
        for (const Rect& x : rects) {
            const Rect moved{x.x1 + dx1, x.y1 + dy1, x.x2 + dx2, x.y2 + dy2};
            if (!moved.isEmpty())
                fresh.add(moved);
        }
        rects.swap(fresh.rects);
        boundsCache = fresh.boundsCache;
        dirty = true;
    }
}

std::int64_t Region::area() const
{
    std::int64_t sum = 0;
    for (const Rect& r : rects)
        if (!r.isEmpty())
            sum += std::int64_t(r.x2 - r.x1) * std::int64_t(r.y2 - r.y1);
    return sum;
}

void Region::snapToGrid(int step, bool clip)
{
    if (rects.empty())
        return;
    const Rect b = bounds();
    std::vector<Rect> old;
    old.swap(rects);
    clearAll();
    const int m = -step;
    for (const Rect& r : old) {
        Rect s{r.x1 & m, r.y1 & m, (r.x2 + step - 1) & m, (r.y2 + step - 1) & m};
        if (clip) {
            if (s.isEmpty())
                continue;
            s.intersect(b);
        }
        if (!s.isEmpty())
            add(s);
    }
}

} // namespace Qorva::DataStorage
