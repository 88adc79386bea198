#include "storage/image/PlanePyramid.h"

#include "storage/image/DataPyramid.h"
#include "storage/ops/Scaling.h"

#include <algorithm>

namespace Qorva::DataStorage {

namespace {

unsigned colourBits(unsigned mask)
{
    return mask & ColourChannelsMask;
}

int highestColourId(unsigned mask)
{
    const unsigned c = colourBits(mask);
    return c ? 31 - __builtin_clz(c) : 0;
}

bool overlaps(const Region& r, const RectT<int>& area)
{
    if (r.isEmpty() || area.isEmpty() || RectT<int>::intersected(r.bounds(), area).isEmpty())
        return false;
    return std::any_of(r.rects.begin(), r.rects.end(),
                       [&](const RectT<int>& x) { return !RectT<int>::intersected(x, area).isEmpty(); });
}

// Adds a snapped region into target: whole when target is empty, rect by rect otherwise.
bool addRegion(Region& target, const Region& add)
{
    if (add.isEmpty())
        return false;
    if (target.isEmpty()) {
        target = add;
        return true;
    }
    bool grew = false;
    for (const RectT<int>& r : add.rects)
        grew = target.add(r) || grew;
    return grew;
}

} // namespace

// ---- levels ----

Region* PlanePyramid::Level::regionOf(int id)
{
    if (id >= ChannelGray && id <= ChannelIndexed)
        return &changed.colour;
    if (id >= ChangedAreas::FirstExtraId && id < ChangedAreas::FirstExtraId + ChangedAreas::ExtraCount)
        return &changed.extra[id - ChangedAreas::FirstExtraId];
    return nullptr;
}

void PlanePyramid::Level::consumed(int id)
{
    const Region* r = regionOf(id);
    if (!r || !r->isEmpty())
        return;
    if (id <= ChannelIndexed)
        changed.mask &= ~ColourChannelsMask;
    else
        changed.mask &= ~(1u << id);
}

void PlanePyramid::Level::recomputeTiles(const RectT<int>& area, int id, bool consume)
{
    Region* R = regionOf(id);
    if (index <= 0 || !R || !overlaps(*R, area))
        return;
    Level& finer = owner->levels[std::size_t(index - 1)];
    const RectT<int> bounds = plane.bounds();
    for (int ty = area.y1 / 64; ty < (area.y2 + 63) / 64; ++ty)
        for (int tx = area.x1 / 64; tx < (area.x2 + 63) / 64; ++tx) {
            const RectT<int> dst = RectT<int>::intersected({tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64}, bounds);
            const RectT<int> src = RectT<int>::intersected({2 * dst.x1, 2 * dst.y1, 2 * dst.x2, 2 * dst.y2},
                                                           finer.plane.bounds());
            finer.updateChannel(src, id, consume);
            const DataChannel* from = finer.plane.channel(id);
            DataChannel* to = plane.channelRW(id);
            if (!from || !to)
                continue;
            if (plane.palette)
                reduceBySelection(*to, *from, dst, src, nullptr);
            else
                reduceByAveraging(*to, *from, dst, src, nullptr);
        }
}

namespace {

void subtractArea(Region& r, const RectT<int>& area)
{
    r.subtract(area);
}

void subtractArea(Region& r, const Region& area)
{
    r.subtractRegion(area);
}

template <typename Area>
bool areaEmpty(const Area& a)
{
    return a.isEmpty();
}

void forEachRect(const RectT<int>& area, auto f)
{
    f(area);
}

void forEachRect(const Region& area, auto f)
{
    for (const RectT<int>& r : area.rects)
        f(r);
}

// The colour channels share one region: it is consumed with the last of them.
template <typename Area>
PixelPlane& updateMask(PlanePyramid::Level& level, const Area& area, unsigned mask)
{
    const int last = highestColourId(mask);
    for (ChannelMaskIterator it(colourBits(mask)); !it.done(); ++it)
        level.updateChannel(area, *it, *it == last);
    for (ChannelMaskIterator it(mask & ExtraChannelsMask); !it.done(); ++it)
        level.updateChannel(area, *it, true);
    return level.plane;
}

} // namespace

template <typename Area>
PixelPlane& PlanePyramid::Level::updateArea(const Area& area, int id, bool consume)
{
    forEachRect(area, [&](const RectT<int>& r) { recomputeTiles(r, id, consume); });
    if (consume && !areaEmpty(area) && (changed.mask & (1u << id))) {
        if (Region* R = regionOf(id)) {
            subtractArea(*R, area);
            consumed(id);
        }
    }
    return plane;
}

PixelPlane& PlanePyramid::Level::updateChannel(const RectT<int>& area, int id, bool consume)
{
    return updateArea(area, id, consume);
}

PixelPlane& PlanePyramid::Level::updateChannel(const Region& area, int id, bool consume)
{
    return updateArea(area, id, consume);
}

PixelPlane& PlanePyramid::Level::update(const RectT<int>& area, unsigned mask)
{
    return updateMask(*this, area, mask);
}

PixelPlane& PlanePyramid::Level::update(const Region& area, unsigned mask)
{
    return updateMask(*this, area, mask);
}

PixelPlane& PlanePyramid::Level::update(const ChangedAreas& areas)
{
    const int last = highestColourId(areas.mask);
    for (ChannelMaskIterator it(colourBits(areas.mask)); !it.done(); ++it)
        updateChannel(areas.colour, *it, *it == last);
    for (ChannelMaskIterator it(areas.mask & ExtraChannelsMask); !it.done(); ++it)
        updateChannel(areas.region(*it), *it, true);
    return plane;
}

// ---- the pyramid ----

PlanePyramid::PlanePyramid(const PixelFormat& format, const int size[2], const CMM::ProfilePtr& profile, int min)
{
    build(size[0], size[1], format, profile, min);
}

PlanePyramid::PlanePyramid(const PlanePyramid& other) : minSize(other.minSize), levels(other.levels)
{
    repoint();
}

PlanePyramid& PlanePyramid::operator=(const PlanePyramid& other)
{
    if (this != &other) {
        PlanePyramid copy(other);
        swap(copy);
    }
    return *this;
}

PlanePyramid::~PlanePyramid() = default;

void PlanePyramid::swap(PlanePyramid& other)
{
    std::swap(minSize, other.minSize);
    levels.swap(other.levels);
    repoint();
    other.repoint();
}

void PlanePyramid::repoint()
{
    for (Level& l : levels)
        l.owner = this;
}

void PlanePyramid::build(int w, int h, const PixelFormat& format, const CMM::ProfilePtr& profile, int min)
{
    int count = levelCount(w, h);
    if (count <= 0) {
        w = h = 64;
        count = 1;
    }
    if (min > 64) {
        const int c = levelCount(min, min);
        count = c < count ? count + 1 - c : 1;
    }
    minSize = min;
    levels.resize(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        Level& l = levels[std::size_t(i)];
        l.owner = this;
        l.index = i;
        l.plane = PixelPlane(format, QSize(w, h), profile);
        l.changed.set(l.plane.channelMask(LevelChannelsMask), {0, 0, w, h});
        w = std::max(1, (w + 1) >> 1);
        h = std::max(1, (h + 1) >> 1);
    }
}

void PlanePyramid::setProfile(const CMM::ProfilePtr& profile)
{
    for (Level& l : levels)
        l.plane.setProfile(profile);
}

void PlanePyramid::clear()
{
    levels.clear();
}

RectT<int> PlanePyramid::baseRect() const
{
    return levels.empty() ? RectT<int>{} : levels.front().plane.bounds();
}

void PlanePyramid::propagate(const Region& snapped, unsigned mask)
{
    for (std::size_t k = 1; k < levels.size(); ++k) {
        const int g = 1 << k;
        Level& l = levels[k];
        for (const RectT<int>& r : snapped.rects) {
            const RectT<int> s{r.x1 / g, r.y1 / g, (r.x2 + g - 1) / g, (r.y2 + g - 1) / g};
            if (s.isEmpty())
                continue;
            l.changed.mask |= mask;
            if (colourBits(mask))
                l.changed.colour.add(s);
            for (ChannelMaskIterator it(mask & ExtraChannelsMask); !it.done(); ++it)
                l.changed.extra[*it - ChangedAreas::FirstExtraId].add(s);
        }
    }
}

void PlanePyramid::markChanged(const Region& area, unsigned mask, bool clearBase)
{
    if (mask == 0 || area.isEmpty())
        return;
    Region snapped = area;
    snapped.snapToGrid(64, false);
    snapped.intersect(baseRect());
    if (snapped.isEmpty() || levels.empty())
        return;
    ChangedAreas& base = levels.front().changed;
    if (clearBase) {
        base.clear();
    } else {
        base.mask |= mask;
        bool grew = false;
        if (colourBits(mask))
            grew = addRegion(base.colour, snapped) || grew;
        for (ChannelMaskIterator it(mask & ExtraChannelsMask); !it.done(); ++it)
            grew = addRegion(base.extra[*it - ChangedAreas::FirstExtraId], snapped) || grew;
        if (!grew)
            return;
    }
    propagate(snapped, mask);
}

void PlanePyramid::markChanged(const ChangedAreas& areas, bool clearBase)
{
    if (areas.mask == 0)
        return;
    ChangedAreas copy = areas;
    if (!copy.colour.isEmpty())
        copy.colour.snapToGrid(64, false);
    for (Region& r : copy.extra)
        if (!r.isEmpty())
            r.snapToGrid(64, false);
    const RectT<int> base = baseRect();
    if (base.isEmpty()) {
        copy.clear();
    } else {
        if (!copy.colour.isEmpty()) {
            copy.colour.intersect(base);
            if (copy.colour.isEmpty())
                copy.mask &= ~ColourChannelsMask;
        }
        for (ChannelMaskIterator it(copy.mask & ExtraChannelsMask); !it.done(); ++it) {
            Region& r = copy.extra[*it - ChangedAreas::FirstExtraId];
            r.intersect(base);
            if (r.isEmpty())
                copy.mask &= ~(1u << *it);
        }
    }
    if (copy.mask == 0)
        return;
    ChangedAreas& level0 = levels.front().changed;
    if (clearBase) {
        level0.clear();
    } else {
        level0.mask |= copy.mask;
        bool grew = level0.colour.merge(copy.colour);
        for (int i = 0; i < ChangedAreas::ExtraCount; ++i)
            grew = addRegion(level0.extra[i], copy.extra[i]) || grew;
        if (!grew)
            return;
    }
    if (colourBits(areas.mask))
        propagate(copy.colour, colourBits(areas.mask));
    for (ChannelMaskIterator it(areas.mask & ExtraChannelsMask); !it.done(); ++it)
        propagate(copy.extra[*it - ChangedAreas::FirstExtraId], 1u << *it);
}

PixelPlane& PlanePyramid::levelPlane(int index)
{
    Level& l = levels[std::size_t(index)];
    return l.update(l.plane.bounds(), l.plane.channelMask(LevelChannelsMask));
}

} // namespace Qorva::DataStorage
