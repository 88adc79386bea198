#include "view/ImageOutline.h"

#include <algorithm>
#include <cmath>

namespace Qorva::GPU {

using namespace Qorva::DataStorage;

namespace {

constexpr int AuxFirst = 13; // alpha, mask, selection, extra, vector mask: 13 to 17
constexpr int AuxLast = 17;

// The channel the outline follows: gray, the only channel, the lowest of two or more auxiliary
// channels, else the lowest present id.
template <typename Has>
int chooseChannel(unsigned mask, int lastId, Has hasGray)
{
    if (hasGray())
        return 1;
    if (mask == 0)
        return 0;
    if ((mask & (mask - 1)) == 0)
        return Detail::countTrailingZeros(mask);
    unsigned aux = 0;
    for (int id = AuxFirst; id <= AuxLast && id <= lastId; ++id)
        if (mask & (1u << id))
            aux |= 1u << id;
    if (aux != 0 && (aux & (aux - 1)) != 0)
        return Detail::countTrailingZeros(aux);
    return Detail::countTrailingZeros(mask);
}

} // namespace

void ImageOutline::clear()
{
    for (const Group& g : groups)
        if (!g.rect.isEmpty())
            pendingErase.add(g.rect);
    cachedVisibleRect = {};
    groups.clear();
    contours.clear();
    vertices[0].clear();
    vertices[1].clear();
    simplified = 0;
    fullCount = 0;
    simplifiedCount = 0;
}

bool ImageOutline::Prepare(const DataChannel* channel)
{
    if (!dirty)
        return true;
    clear();
    dirty = false;
    if (!channel)
        return true;
    // A 16-bit or float channel is traced through an 8-bit copy of its own; the caller's channel
    // stays as it is.
    const DataChannel* traced = channel;
    DataChannel converted;
    if (channel->type != -1) {
        DataChannel copy(*channel, -1);
        converted.swap(copy);
        traced = &converted;
    }
    std::vector<OutlineSegment> segments;
    outlineSegments(*traced, traced->bounds(), 127, segments);
    fullCount = linkOutlineSegments(segments, vertices[0]);
    buildContours(vertices[0], fullCount);
    return fullCount > 0;
}

bool ImageOutline::Prepare(const DataPyramid& pyramid)
{
    if (!dirty)
        return true;
    if (pyramid.levels.empty())
        return Prepare(static_cast<const DataChannel*>(nullptr));
    const DataPyramid::Level& first = pyramid.levels.front();
    const unsigned mask = first.channelMask(0x3fffe);
    const int id = chooseChannel(mask, AuxLast, [&] { return first.hasChannel(1); });
    DataChannel* ch = id > 0 ? const_cast<DataPyramid&>(pyramid).channel(id) : nullptr;
    return Prepare(ch);
}

bool ImageOutline::Prepare(const PixelPlane& plane)
{
    if (!dirty)
        return true;
    const unsigned mask = plane.channelMask(0x7ffffffe);
    const int id = chooseChannel(mask, 30, [&] { return plane.hasChannel(1); });
    return Prepare(id > 0 ? plane.channel(id) : nullptr);
}

void ImageOutline::Invalidate()
{
    dirty = true;
    clear();
}

void ImageOutline::buildContours(const std::vector<OutlinePoint>& list, int count)
{
    contours.assign(std::size_t(std::max(count, 0)), Contour{});
    std::size_t header = 0;
    for (int j = 0; j < count && header < list.size(); ++j) {
        const std::size_t next = std::size_t(list[header].y);
        Contour& c = contours[std::size_t(j)];
        c.first = int(header + 1);
        c.count = int(next - header - 1);
        if (c.count > 0) {
            IRect b{list[header + 1].x, list[header + 1].y, list[header + 1].x, list[header + 1].y};
            for (std::size_t k = header + 1; k < next && k < list.size(); ++k) {
                b.x1 = std::min(b.x1, list[k].x);
                b.y1 = std::min(b.y1, list[k].y);
                b.x2 = std::max(b.x2, list[k].x);
                b.y2 = std::max(b.y2, list[k].y);
            }
            c.bounds = {b.x1, b.y1, b.x2 + 1, b.y2 + 1};
        }
        header = next;
    }
    groups.clear();
}

void ImageOutline::Update(const IRect& visibleRect, const IRect&, const DAffineTransform& t)
{
    double sx = 0, sy = 0;
    t.unitScales(sx, sy);
    const DPoint o = t.map(0.0, 0.0);
    const int ox = roundAwayInt(o.x), oy = roundAwayInt(o.y);
    if (visibleRect == cachedVisibleRect && std::fabs(sx - cachedScaleX) <= viewEpsilon &&
        std::fabs(sy - cachedScaleY) <= viewEpsilon && ox == cachedOriginX && oy == cachedOriginY)
        return;
    cachedVisibleRect = visibleRect;
    cachedScaleX = sx;
    cachedScaleY = sy;
    cachedOriginX = ox;
    cachedOriginY = oy;

    const double e = std::max(std::fabs(sx), std::fabs(sy));
    const double f = 1.0 - 1.0 / e;
    const double g = std::fabs(e - 1.0) <= viewEpsilon ? 0.0 : std::fabs(f);
    const double shift = f > 0 ? f : (g > 0 ? -g : 0.0);

    if (e < 0.5 && simplified == 0) {
        simplified = 1;
        if (vertices[1].empty())
            simplifiedCount = simplifyOutline(vertices[1], vertices[0], fullCount);
        buildContours(vertices[1], simplifiedCount);
    } else if (e >= 0.5 && simplified == 1) {
        simplified = 0;
        buildContours(vertices[0], fullCount);
    }
    const std::vector<OutlinePoint>& list = vertices[simplified];

    const auto place = [&](const Contour& c, std::vector<float>& out, bool pairs) {
        bool prevA = false, prevB = false;
        float px = 0, py = 0;
        for (int k = 0; k < c.count; ++k) {
            const OutlinePoint& v = list[std::size_t(c.first + k)];
            const bool a = (v.flags & 1u) && !(v.flags & 2u);
            const bool b = (v.flags & 3u) == 3u;
            double x = v.x, y = v.y;
            if (a || prevA)
                x += shift;
            if (b || prevB)
                y += shift;
            prevA = a;
            prevB = b;
            const DPoint m = t.map(x, y);
            const float fx = float(m.x), fy = float(m.y);
            if (pairs && k > 0)
                out.insert(out.end(), {px, py, fx, fy});
            else if (!pairs)
                out.insert(out.end(), {fx, fy});
            px = fx;
            py = fy;
        }
    };
    const auto contributes = [&](const Contour& c) {
        return c.count > 1 && !IRect::intersected(c.bounds, visibleRect).isEmpty();
    };
    const auto deviceRect = [&](const Contour& c) {
        const IRect clipped = IRect::intersected(c.bounds, visibleRect);
        return roundOut(mapRect(t, Detail::RectT<double>{double(clipped.x1), double(clipped.y1), double(clipped.x2),
                                                         double(clipped.y2)}));
    };

    const int n = int(contours.size());
    groups.clear();
    if (n >= 50) {
        groups.resize(50);
        const int k = (n + 49) / 50;
        for (int gi = 0; gi < 50; ++gi) {
            Group& gr = groups[std::size_t(gi)];
            gr.segments.reserve(std::size_t(30 * k) * 2);
            for (int ci = gi * k; ci < std::min(n, (gi + 1) * k); ++ci) {
                const Contour& c = contours[std::size_t(ci)];
                if (!contributes(c))
                    continue;
                place(c, gr.segments, true);
                gr.rect.unite(deviceRect(c));
            }
            if (!gr.segments.empty())
                gr.flags = 1;
        }
    } else {
        groups.resize(std::size_t(n));
        for (int ci = 0; ci < n; ++ci) {
            const Contour& c = contours[std::size_t(ci)];
            if (!contributes(c))
                continue;
            Group& gr = groups[std::size_t(ci)];
            place(c, gr.polyline, false);
            gr.rect = deviceRect(c);
            gr.flags = 1;
        }
    }
}

bool ImageOutline::CollectErase(Region& out, const IRect& viewportRect)
{
    if (pendingErase.isEmpty())
        return false;
    pendingErase.intersect(viewportRect);
    const bool added = !pendingErase.isEmpty();
    if (added)
        out.merge(pendingErase);
    pendingErase = Region();
    return added;
}

bool ImageOutline::CollectDirty(Region& out, const IRect& viewportRect)
{
    bool added = CollectErase(out, viewportRect);
    for (const Group& g : groups) {
        if (g.rect.isEmpty())
            continue;
        const IRect r = IRect::intersected(g.rect, viewportRect);
        if (!r.isEmpty()) {
            out.add(r);
            added = true;
        }
    }
    return added;
}

DRect ImageOutline::Bounds() const
{
    if (dirty)
        return {};
    IRect u{};
    for (const Contour& c : contours)
        if (c.count > 1)
            u.unite(c.bounds);
    return DRect(u.x1, u.y1, u.x2, u.y2);
}

} // namespace Qorva::GPU
