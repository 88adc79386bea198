#pragma once

#include "storage/core/Rect.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Qorva::DataStorage {

using Qorva::Detail::PointT;
using Qorva::Detail::RectT;

// A list of pairwise disjoint, non-empty rectangles with a cached bounding rectangle.
// The same steps serve integer regions (pixel areas) and double regions (print layout, path bounds).
template <typename T>
class BasicRegion
{
public:
    using Rect = RectT<T>;

    std::vector<Rect> rects;
    mutable Rect boundsCache{};
    mutable bool dirty = false;

    BasicRegion() = default;
    BasicRegion(const Rect& r)
    {
        if (!r.isEmpty()) {
            rects.push_back(r);
            boundsCache = r;
        }
    }

    bool isEmpty() const { return rects.empty(); }

    const Rect& bounds() const
    {
        if (dirty) {
            Rect b{};
            if (!rects.empty()) {
                b = rects.front();
                for (std::size_t i = 1; i < rects.size(); ++i)
                    b.unite(rects[i]);
            }
            boundsCache = b;
            dirty = false;
        }
        return boundsCache;
    }

    // Adds r's area; true when the area grew. The added rectangle merges with a neighbour that shares
    // a full edge; rectangles already in the list are never merged with each other.
    bool add(const Rect& r)
    {
        if (r.isEmpty())
            return false;
        if (rects.empty()) {
            rects.push_back(r);
            boundsCache = r;
            dirty = false;
            return true;
        }
        dirty = true;
        Rect cur = r;
        for (std::size_t i = 0; i < rects.size();) {
            const Rect x = rects[i];
            if (!Rect::intersected(cur, x).isEmpty()) {
                Rect u = cur;
                u.unite(x);
                if (u == x)
                    return false;
                if (u == cur) {
                    rects.erase(rects.begin() + std::ptrdiff_t(i));
                    continue;
                }
                Rect pieces[4];
                const int n = Qorva::Detail::subtract(cur, x, pieces);
                bool grew = false;
                for (int k = 0; k < n; ++k)
                    grew = add(pieces[k]) || grew;
                return grew;
            }
            const bool sameRows = x.y1 == cur.y1 && x.y2 == cur.y2 && (x.x2 == cur.x1 || cur.x2 == x.x1);
            const bool sameColumns = x.x1 == cur.x1 && x.x2 == cur.x2 && (x.y2 == cur.y1 || cur.y2 == x.y1);
            if (sameRows || sameColumns) {
                cur.unite(x);
                rects.erase(rects.begin() + std::ptrdiff_t(i));
                i = 0;
                continue;
            }
            ++i;
        }
        rects.push_back(cur);
        return true;
    }

    // Removes r's area; true when something was removed. Cut rectangles are not merged again.
    bool subtract(const Rect& r)
    {
        if (rects.empty() || r.isEmpty())
            return false;
        bool removed = false;
        for (std::ptrdiff_t i = std::ptrdiff_t(rects.size()) - 1; i >= 0; --i) {
            const Rect cut = Rect::intersected(r, rects[std::size_t(i)]);
            if (cut.isEmpty())
                continue;
            removed = true;
            if (cut == rects[std::size_t(i)]) {
                rects.erase(rects.begin() + i);
                continue;
            }
            Rect pieces[4];
            const int n = Qorva::Detail::subtract(rects[std::size_t(i)], r, pieces);
            rects[std::size_t(i)] = pieces[0];
            for (int k = 1; k < n; ++k)
                rects.push_back(pieces[k]);
        }
        if (removed)
            dirty = true;
        return removed;
    }

protected:
    void clearAll()
    {
        rects.clear();
        boundsCache = Rect{};
        dirty = false;
    }
    void takeFrom(BasicRegion& o)
    {
        rects.swap(o.rects);
        boundsCache = o.boundsCache;
        dirty = o.dirty;
    }
};

class Region : public BasicRegion<int>
{
public:
    Region() = default;
    Region(const Rect& r) : BasicRegion<int>(r) {}
    Region(const Region&) = default;
    Region(Region&&) noexcept = default;
    Region& operator=(Region o) noexcept
    {
        rects.swap(o.rects);
        std::swap(boundsCache, o.boundsCache);
        std::swap(dirty, o.dirty);
        return *this;
    }
    Region& operator=(const Rect& r);

    bool merge(const Region& o);
    void intersect(const Rect& r);
    bool subtractRegion(const Region& o);
    void adjust(int dx1, int dy1, int dx2, int dy2);
    void snapToGrid(int step, bool clip);
    // Covered area: the sum of the rectangles' areas (they never overlap), in 64 bits.
    std::int64_t area() const;
};

class DoubleRegion : public BasicRegion<double>
{
public:
    using BasicRegion<double>::BasicRegion;
};

// Walks the set bits of a channel mask from the lowest up; index 32 means done.
struct ChannelMaskIterator
{
    unsigned mask = 0;
    int index = 32;

    explicit ChannelMaskIterator(unsigned m) : mask(m), index(Qorva::Detail::countTrailingZeros(m)) {}
    bool done() const { return index >= 32; }
    int operator*() const { return index; }
    ChannelMaskIterator& operator++()
    {
        if (index < 31) {
            const unsigned rest = mask & ~((2u << index) - 1u);
            index = Qorva::Detail::countTrailingZeros(rest);
        } else {
            index = 32;
        }
        return *this;
    }
};

// Cuts piece into parts that each lie inside one 64 x 64 tile of every input. deltas[k] maps piece
// coordinates to input k's coordinates, inputRects[k] is in input k's coordinates. Empty parts are
// stored too; a piece no larger than one tile yields at most (N + 1)^2 parts.
template <int N>
void splitAlignedRects(const RectT<int>& piece, RectT<int>* out, int* count, const RectT<int>& clip,
                       const RectT<int> (&inputRects)[N], const PointT<int> (&deltas)[N])
{
    static_assert(N >= 1 && N <= 5, "the tile drivers split over one to five inputs");
    RectT<int> local = piece;
    for (int k = 0; k < N; ++k) {
        const int dx = deltas[k].x;
        const int dy = deltas[k].y;
        const int tx = (piece.x1 + dx) & -64;
        const int ty = (piece.y1 + dy) & -64;
        RectT<int> tile{tx, ty, tx + 64, ty + 64};
        tile.intersect(inputRects[k]);
        local.intersect(tile.translated(-dx, -dy));
    }
    local.intersect(clip);
    out[*count] = local;
    *count += 1;
    RectT<int> rest[4];
    const int n = Qorva::Detail::subtract(piece, local, rest);
    for (int i = 0; i < n; ++i)
        splitAlignedRects<N>(rest[i], out, count, clip, inputRects, deltas);
}

} // namespace Qorva::DataStorage
