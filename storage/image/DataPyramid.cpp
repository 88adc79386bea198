#include "storage/image/DataPyramid.h"

#include "storage/core/ConvertMemory.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/PixelPlane.h"
#include "storage/image/PixelTransfer_p.h"
#include "storage/ops/Scaling.h"
#include "storage/core/SpinLock.h"
#include "storage/core/StorageLog.h"

#include <algorithm>
#include <atomic>
#include <climits>

namespace Qorva::DataStorage {

using Transfer::clipPair;
using Transfer::tileRect;

namespace {

constexpr int LevelSlots = 17;
constexpr unsigned LevelSlotMask = 0x1fffeu; // ids 1 to 16

std::atomic<int> transactionCounter{0};

QSize usableSize(const QSize& s)
{
    return s.width() > 0 && s.height() > 0 ? s : QSize(64, 64);
}

QSize halved(const QSize& s)
{
    return {std::max(1, (s.width() + 1) >> 1), std::max(1, (s.height() + 1) >> 1)};
}

RectT<int> alignedTo64(const RectT<int>& r)
{
    return {r.x1 & ~63, r.y1 & ~63, (r.x2 + 63) & ~63, (r.y2 + 63) & ~63};
}

// Pyramids bring levels up to date when they are read; reading one is logically const.
DataPyramid::Level& readable(const DataPyramid::Level& level)
{
    return const_cast<DataPyramid::Level&>(level);
}


// The working level's channel id prepared for writing over r, or null when the pyramid lacks it.
DataChannel* writableIn(DataPyramid::Level& working, const RectT<int>& r, int id)
{
    return id > 0 && id < LevelSlots && working.owner->hasChannel(id) ? working.channelRW(r, id) : nullptr;
}

// Copies srcRect of the channels of mask, which source(S, id) gives, into the working level at dstPos.
template <typename Source>
void copyIntoWorking(DataPyramid::Level& working, const RectT<int>& srcBounds, unsigned mask, const RectT<int>& srcRect,
                     const PointT<int>& dstPos, Source source)
{
    RectT<int> S, D;
    clipPair(S, D, srcBounds, working.rect(), srcRect, dstPos);
    if (S.isEmpty())
        return;
    for (ChannelMaskIterator it(mask); !it.done(); ++it)
        if (const DataChannel* from = source(S, *it))
            copyRect(*working.channelRW(D, *it), *from, S, {D.x1, D.y1});
}

} // namespace

int levelCount(int width, int height)
{
    int t = std::max((width + 63) / 64, (height + 63) / 64);
    if (t <= 0)
        return 0;
    int n = 1;
    while (t > 1) {
        t = (t + 1) / 2;
        ++n;
    }
    return n;
}

DataChannel* detachChannel(DataChannel*& slot)
{
    if (slot && slot->refCount() > 1) {
        auto* fresh = new DataChannel(*slot);
        fresh->addRef();
        slot->releaseRef();
        slot = fresh;
    }
    return slot;
}

// ---- levels ----

DataPyramidLevel::DataPyramidLevel() = default;

DataPyramidLevel::DataPyramidLevel(const DataPyramidLevel& o)
    : owner(o.owner), size(o.size), tilesX(o.tilesX), tilesY(o.tilesY), index(o.index), changed(o.changed),
      tileValid(o.tileValid)
{
    SpinGuard guard(o.lock);
    for (int i = 0; i < LevelSlots; ++i) {
        if (o.channels[i]) {
            channels[i] = new DataChannel(*o.channels[i]);
            channels[i]->addRef();
        }
    }
}

DataPyramidLevel& DataPyramidLevel::operator=(const DataPyramidLevel& o)
{
    if (this == &o)
        return *this;
    DataPyramidLevel copy(o);
    {
        SpinGuard2 guard(lock, copy.lock);
        std::swap(owner, copy.owner);
        std::swap(size, copy.size);
        std::swap(tilesX, copy.tilesX);
        std::swap(tilesY, copy.tilesY);
        std::swap(index, copy.index);
        std::swap(channels, copy.channels);
        std::swap(tileValid, copy.tileValid);
    }
    changed = copy.changed;
    return *this;
}

DataPyramidLevel::~DataPyramidLevel()
{
    releaseChannels();
}

void DataPyramid::Level::releaseChannels()
{
    for (DataChannel*& c : channels) {
        if (c)
            c->releaseRef();
        c = nullptr;
    }
}

bool DataPyramid::Level::isWorking() const
{
    return owner && owner->currentLevel == index;
}

void DataPyramid::Level::setup(DataPyramid* o, int i, const QSize& s, const PixelFormat& format, bool shareFinest)
{
    {
        SpinGuard guard(lock);
        owner = o;
        index = i;
        size = s;
        tilesX = (s.width() + 63) / 64;
        tilesY = (s.height() + 63) / 64;
        if (!(i == 0 && shareFinest)) {
            for (int e = 0; e < format.count; ++e) {
                const int id = format.entries[e].channelId;
                if (id <= 0 || id >= LevelSlots)
                    continue;
                auto* fresh = new DataChannel(s, format.entries[e].channelType);
                fresh->addRef();
                if (channels[id])
                    channels[id]->releaseRef();
                channels[id] = fresh;
            }
        }
    }
    changed.add(rect());
    if (isWorking())
        tileValid.clear();
    else
        tileValid.assign(std::size_t(tilesX) * std::size_t(tilesY), 0u);
    if (i == 0)
        owner->changed = changed;
}

void DataPyramid::Level::markChanged(const RectT<int>& r, int id)
{
    if (r.isEmpty())
        return;
    const RectT<int> a = RectT<int>::intersected(alignedTo64(r), rect());
    if (a.isEmpty())
        return;
    const bool grew = changed.add(a);
    const bool working = isWorking();
    if (working)
        owner->changed.add({a.x1 << index, a.y1 << index, a.x2 << index, a.y2 << index});
    if (!grew)
        return;
    if (!working) {
        bool any = false;
        for (int ty = a.y1 / 64; ty < (a.y2 + 63) / 64; ++ty)
            for (int tx = a.x1 / 64; tx < (a.x2 + 63) / 64; ++tx) {
                std::uint32_t& w = tileValid[std::size_t(tx + ty * tilesX)];
                if (w != 0) {
                    w = 0;
                    any = true;
                }
            }
        if (!any)
            return;
    }
    const int current = owner->currentLevel;
    if (index >= current && index + 1 < int(owner->levels.size()))
        owner->levels[std::size_t(index + 1)].markChanged({a.x1 / 2, a.y1 / 2, (a.x2 + 1) / 2, (a.y2 + 1) / 2}, id);
    if (index <= current && index > 0)
        owner->levels[std::size_t(index - 1)].markChanged({a.x1 * 2, a.y1 * 2, a.x2 * 2, a.y2 * 2}, id);
}

void DataPyramid::Level::updateRect(const RectT<int>& r, int id)
{
    changed.subtract(alignedTo64(r));
    if (isWorking() || r.isEmpty() || id <= 0 || id >= LevelSlots)
        return;
    const bool coarser = index > owner->currentLevel;
    DataPyramidLevel& next = owner->levels[std::size_t(coarser ? index - 1 : index + 1)];
    for (int ty = r.y1 / 64; ty < (r.y2 + 63) / 64; ++ty) {
        for (int tx = r.x1 / 64; tx < (r.x2 + 63) / 64; ++tx) {
            std::uint32_t& word = tileValid[std::size_t(tx + ty * tilesX)];
            if (word & (1u << id))
                continue;
            const RectT<int> t = RectT<int>::intersected(tileRect(tx, ty), rect());
            const RectT<int> s =
                coarser ? RectT<int>::intersected({t.x1 * 2, t.y1 * 2, t.x2 * 2, t.y2 * 2}, next.rect())
                        : RectT<int>::intersected({t.x1 / 2, t.y1 / 2, (t.x2 + 1) / 2, (t.y2 + 1) / 2}, next.rect());
            next.updateRect(s, id);
            word |= 1u << id;
            spinLock(lock);
            spinLock(next.lock);
            DataChannel* from = next.channels[id];
            DataChannel* to = detachChannel(channels[id]);
            if (from && to) {
                if (!coarser)
                    scaleNearest(*to, *from, t, s, nullptr);
                else if (owner->palette || owner->averageLevels == 0)
                    reduceBySelection(*to, *from, t, s, nullptr);
                else
                    reduceByAveraging(*to, *from, t, s, nullptr);
            }
            spinUnlock(next.lock);
            spinUnlock(lock);
        }
    }
}

DataChannel* DataPyramid::Level::channel(const RectT<int>& r, int id)
{
    if (id < 0 || id >= LevelSlots)
        return nullptr;
    const RectT<int> c = RectT<int>::intersected(r, rect());
    if (!c.isEmpty() && !r.isEmpty())
        updateRect(c, id);
    SpinGuard guard(lock);
    return channels[id];
}

DataChannel* DataPyramid::Level::channelRW(const RectT<int>& r, int id)
{
    if (id < 0 || id >= LevelSlots)
        return nullptr;
    const RectT<int> c = RectT<int>::intersected(r, rect());
    if (!c.isEmpty() && !r.isEmpty()) {
        updateRect(c, id);
        markChanged(c, id);
    }
    SpinGuard guard(lock);
    return detachChannel(channels[id]);
}

unsigned DataPyramid::Level::channelMask(unsigned filter) const
{
    SpinGuard guard(lock);
    unsigned m = 0;
    for (int i = 0; i < LevelSlots; ++i)
        if (channels[i] && (filter & (1u << i)))
            m |= 1u << i;
    return m;
}

int DataPyramid::Level::channelType(int id) const
{
    if (id == 0)
        return firstChannelType();
    if (id < 0 || id >= LevelSlots)
        return 0;
    SpinGuard guard(lock);
    return channels[id] ? channels[id]->type : 0;
}

int DataPyramid::Level::firstChannelType() const
{
    SpinGuard guard(lock);
    for (DataChannel* c : channels)
        if (c)
            return c->type;
    return 0;
}

int DataPyramid::Level::channelCount() const
{
    SpinGuard guard(lock);
    return int(std::count_if(std::begin(channels), std::end(channels), [](DataChannel* c) { return c != nullptr; }));
}

bool DataPyramid::Level::hasChannel(int id) const
{
    return id >= 0 && id < LevelSlots && (channelMask(1u << id) != 0);
}

PixelFormat DataPyramid::Level::pixelFormat(unsigned mask) const
{
    PixelFormat f;
    SpinGuard guard(lock);
    for (int i = 0; i < LevelSlots; ++i)
        if (channels[i] && (mask & (1u << i)))
            f.addChannel(i, channels[i]->type);
    return f;
}

const Qorva::SharedPtr<DataPalette>& DataPyramid::Level::palette() const
{
    return owner->palette;
}

const CMM::ProfilePtr& DataPyramid::Level::profile() const
{
    return owner->profile;
}

void DataPyramid::Level::getData(const RectT<int>& r, void* dst, unsigned rowBytes, const PixelFormat& format)
{
    const RectT<int> R = RectT<int>::intersected(r, rect());
    if (r.isEmpty() || R.isEmpty())
        return;
    const DataChannel* byId[ChannelSlots] = {};
    for (int i = 0; i < format.count; ++i) {
        const int id = format.entries[i].channelId;
        if (id > 0 && id < LevelSlots && hasChannel(id))
            byId[id] = channel(R, id);
    }
    Transfer::readInterleaved(byId, R, r, dst, rowBytes, format, false);
}

void DataPyramid::Level::getPaletteColors(const RectT<int>& r, std::uint32_t* dst, int rowBytes,
                                          const DataPalette& pal)
{
    const RectT<int> R = RectT<int>::intersected(r, rect());
    if (r.isEmpty() || R.isEmpty() || !hasChannel(ChannelIndexed))
        return;
    if (rowBytes == 0)
        rowBytes = 4 * r.width();
    const DataChannel* ch = channel(R, ChannelIndexed);
    if (ch->type != ElementU8)
        return;
    auto* base = reinterpret_cast<unsigned char*>(dst);
    const Transfer::Tiles t = Transfer::tilesOf(R);
    for (int ty = t.y0; ty < t.y1; ++ty)
        for (int tx = t.x0; tx < t.x1; ++tx) {
            const RectT<int> T = RectT<int>::intersected(tileRect(tx, ty), R);
            if (T.isEmpty())
                continue;
            DataChannel::TileReadOnly reader(ch, ch->tileIndex(tx, ty));
            const auto* in = static_cast<const std::uint8_t*>(reader.data);
            for (int y = T.y1; y < T.y2; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(base + std::ptrdiff_t(y - r.y1) * rowBytes);
                for (int x = T.x1; x < T.x2; ++x)
                    row[x - r.x1] = pal.colors[in[Transfer::inTile(x, y)]];
            }
        }
}

void DataPyramid::Level::copyRegionFromPlane(const PixelPlane& plane, unsigned mask, const Region& area,
                                             const PointT<int>& offset)
{
    for (const RectT<int>& r : area.rects) {
        RectT<int> S, D;
        clipPair(S, D, plane.bounds(), rect(), r, {r.x1 + offset.x, r.y1 + offset.y});
        if (S.isEmpty())
            continue;
        for (ChannelMaskIterator it(mask & LevelSlotMask); !it.done(); ++it) {
            const DataChannel* from = plane.channel(*it);
            if (!from || !hasChannel(*it))
                continue;
            copyRect(*channelRW(D, *it), *from, S, {D.x1, D.y1});
        }
    }
}

// ---- the pyramid ----

int DataPyramid::transactionAfter(int previous)
{
    return (previous == INT_MAX || previous == -1) ? 1 : previous + 1;
}

int DataPyramid::nextTransaction()
{
    int previous = transactionCounter.load();
    int next;
    do {
        next = transactionAfter(previous);
    } while (!transactionCounter.compare_exchange_weak(previous, next));
    return next;
}

void DataPyramid::init(const PixelFormat& format, const QSize& size, const Qorva::SharedPtr<DataPalette>& pal,
                       const CMM::ProfilePtr& prof, bool shareFinest)
{
    int expected = 0;
    bool first = true;
    for (int i = 0; i < format.count; ++i) {
        const int id = format.entries[i].channelId;
        const int t = format.entries[i].channelType;
        if (id == ChannelNone)
            continue;
        if (id < 1 || id > 16)
            qFatal("Unsupported ChannelId: %d\n", id);
        if (id == ChannelIndexed && !pal)
            qFatal("For indexed mode, palette must be defined\n");
        if (id != ChannelIndexed && pal)
            qFatal("Unsupported ChannelId: %d with palette\n", id);
        if (t >= 0)
            qFatal("Unsupported ChannelType: %d\n", t);
        if (first) {
            if (pal && t != ElementU8)
                qFatal("Palette supported only 8bit channel type\n");
            expected = t;
            first = false;
        } else if (t != expected) {
            qFatal("Expected ChannelType: %d\n", expected);
        }
    }
    palette = pal;
    profile = prof;
    QSize s = size;
    int n = levelCount(s.width(), s.height());
    if (s.width() <= 0 || s.height() <= 0) {
        s = QSize(64, 64);
        n = 1;
    }
    levels.resize(std::size_t(n));
    for (int j = 0; j < n; ++j) {
        levels[std::size_t(j)].setup(this, j, s, format, shareFinest);
        s = halved(s);
    }
}

DataPyramid::DataPyramid() = default;

DataPyramid::DataPyramid(const DataPyramid& o)
    : QObject(), currentLevel(o.currentLevel), levels(o.levels), palette(o.palette), profile(o.profile),
      averageLevels(o.averageLevels)
{
    repointLevels();
    if (!levels.empty())
        changed = Region(levels.front().rect());
}

DataPyramid::DataPyramid(const Qorva::SharedPtr<DataPalette>& pal, const QSize& size, const CMM::ProfilePtr& prof)
{
    averageLevels = 0;
    PixelFormat f;
    f.addChannel(ChannelIndexed, ElementU8);
    init(f, size, pal, prof, false);
}

DataPyramid::DataPyramid(const PixelFormat& format, const QSize& size, const CMM::ProfilePtr& prof)
{
    init(format, size, {}, prof, false);
}

DataPyramid::DataPyramid(const PixelPlane& plane)
{
    init(plane.pixelFormat(LevelChannelsMask & LevelSlotMask), usableSize(plane.size()), plane.palette, plane.profile,
         true);
    Level& zero = levels.front();
    SpinGuard guard(zero.lock);
    for (int id = 1; id < LevelSlots; ++id) {
        DataChannel* c = plane.channel(id);
        if (!c)
            continue;
        c->addRef();
        zero.channels[id] = c;
    }
}

DataPyramid::DataPyramid(unsigned channelMask, int elementType, const QSize& size, const CMM::ProfilePtr& prof)
{
    init(PixelFormat(channelMask & LevelSlotMask, elementType), size, {}, prof, false);
}

DataPyramid::DataPyramid(int elementType, const QSize& size)
{
    PixelFormat f;
    f.addChannel(ChannelAlpha, elementType);
    init(f, size, {}, {}, false);
}

DataPyramid::~DataPyramid()
{
    profile = CMM::ProfilePtr();
    palette.reset();
    levels.clear();
}

void DataPyramid::repointLevels()
{
    for (Level& l : levels)
        l.owner = this;
}

void DataPyramid::publishUpdated()
{
    if (changed.isEmpty())
        return;
    emit Updated(nextTransaction());
    changed = Region();
}

void DataPyramid::emitUpdated()
{
    publishUpdated();
}

void DataPyramid::makeLevelZeroWorking()
{
    if (currentLevel == 0)
        return;
    Level& old = workingLevel();
    old.tileValid.assign(std::size_t(old.tilesX) * std::size_t(old.tilesY), 0u);
    currentLevel = 0;
    levels.front().tileValid.clear();
}

void DataPyramid::setPlane(const PixelPlane& plane)
{
    const QSize size = usableSize(plane.size());
    const bool agree = !levels.empty() && size == levels.front().size && plane.type == levels.front().firstChannelType()
                       && plane.channelMask(AllChannelsMask) == levels.front().channelMask(LevelSlotMask)
                       && bool(plane.palette) == bool(palette);
    if (!agree) {
        DataPyramid fresh(plane);
        swap(fresh);
        return;
    }
    Level& zero = levels.front();
    Region area = zero.changed;
    if (plane.profile == profile) {
        for (ChannelMaskIterator it(zero.channelMask(LevelSlotMask)); !it.done(); ++it) {
            const DataChannel* mine = zero.channels[*it];
            const DataChannel* theirs = plane.channel(*it);
            if (mine && theirs)
                collectDifferingTiles(*mine, *theirs, area);
        }
    } else {
        area = Region(zero.rect());
    }
    changed.merge(area);
    makeLevelZeroWorking();
    replaceFrom(plane, area);
}

DataPyramid& DataPyramid::operator=(const DataPyramid& other)
{
    if (this == &other)
        return *this;
    const QSize mine = levels.empty() ? QSize(64, 64) : levels.front().size;
    const QSize theirs = other.levels.empty() ? QSize(64, 64) : other.levels.front().size;
    const bool agree = !levels.empty() && !other.levels.empty() && mine == theirs
                       && levels.size() == other.levels.size()
                       && levels.front().firstChannelType() == other.levels.front().firstChannelType()
                       && levels.front().channelMask(LevelSlotMask) == other.levels.front().channelMask(LevelSlotMask)
                       && bool(palette) == bool(other.palette);
    if (!agree) {
        DataPyramid copy(other);
        swap(copy);
        return *this;
    }
    const int m = other.currentLevel;
    Level& here = levels[std::size_t(m)];
    Region area;
    if (profile == other.profile && averageLevels == other.averageLevels) {
        area = here.changed;
        const Level& there = other.levels[std::size_t(m)];
        for (ChannelMaskIterator it(here.channelMask(LevelSlotMask)); !it.done(); ++it)
            if (here.channels[*it] && there.channels[*it])
                collectDifferingTiles(*here.channels[*it], *there.channels[*it], area);
    } else {
        area = Region(here.rect());
    }
    if (m == 0)
        changed.merge(area);
    makeLevelZeroWorking();
    averageLevels = other.averageLevels;
    replaceFromPyramid(other, area);
    return *this;
}

void DataPyramid::takeOver(const PixelPlane* plane, const DataPyramid* src, const Region& area)
{
    Level& working = workingLevel();
    bool first = true;
    for (ChannelMaskIterator it(levels.front().channelMask(LevelSlotMask)); !it.done(); ++it) {
        const int id = *it;
        DataChannel* from = nullptr;
        if (src) {
            Level& theirs = readable(src->levels[std::size_t(currentLevel)]);
            for (const RectT<int>& r : area.rects)
                theirs.updateRect(r, id);
            SpinGuard2 guard(working.lock, theirs.lock);
            from = theirs.channels[id];
        } else {
            from = plane->channel(id);
        }
        if (from) {
            SpinGuard guard(working.lock);
            from->addRef();
            if (working.channels[id])
                working.channels[id]->releaseRef();
            working.channels[id] = from;
        }
        if (first) {
            for (const RectT<int>& r : area.rects)
                working.markChanged(r, id);
            first = false;
        }
    }
    const CMM::ProfilePtr& theirProfile = src ? src->profile : plane->profile;
    const Qorva::SharedPtr<DataPalette>& theirPalette = src ? src->palette : plane->palette;
    if (theirProfile == profile) {
        if (!palette || palette == theirPalette || (theirPalette && *palette == *theirPalette)) {
            publishUpdated();
            return;
        }
        palette = theirPalette;
        emit PaletteChanged(nextTransaction());
        changed = Region();
        return;
    }
    profile = theirProfile;
    palette = theirPalette;
    emit ProfileChanged(nextTransaction());
    changed = Region();
}

void DataPyramid::replaceFrom(const PixelPlane& plane, const Region& changedArea)
{
    if (!levels.empty())
        takeOver(&plane, nullptr, changedArea);
}

void DataPyramid::replaceFromPyramid(const DataPyramid& src, const Region& changedArea)
{
    if (!levels.empty() && src.levels.size() > std::size_t(currentLevel))
        takeOver(nullptr, &src, changedArea);
}

void DataPyramid::swap(DataPyramid& other)
{
    std::swap(currentLevel, other.currentLevel);
    levels.swap(other.levels);
    std::swap(palette, other.palette);
    std::swap(profile, other.profile);
    std::swap(averageLevels, other.averageLevels);
    repointLevels();
    other.repointLevels();
    const int t = nextTransaction();
    for (DataPyramid* p : {this, &other}) {
        p->changed = p->levels.empty() ? Region() : Region(p->levels.front().rect());
        emit p->Recreated(t);
        p->changed = Region();
    }
}

void DataPyramid::resize(const QSize& size)
{
    if (levels.empty()) {
        PixelFormat f;
        f.addChannel(ChannelAlpha, ElementU8);
        DataPyramid fresh(f, size, profile);
        swap(fresh);
        return;
    }
    if (levels.front().size == size)
        return;
    if (palette) {
        DataPyramid fresh(palette, size, profile);
        swap(fresh);
        return;
    }
    DataPyramid fresh(levels.front().channelMask(LevelSlotMask), levels.front().firstChannelType(), size, profile);
    swap(fresh);
}

void DataPyramid::setProfile(const CMM::ProfilePtr& p)
{
    if (p == profile)
        return;
    profile = p;
    emit ProfileChanged(nextTransaction());
    changed = Region();
}

void DataPyramid::setCurrentLevel(int level, bool keepContent)
{
    if (level == currentLevel || level < 0 || level >= int(levels.size()))
        return;
    Level& target = levels[std::size_t(level)];
    if (keepContent)
        for (ChannelMaskIterator it(levels.front().channelMask(LevelSlotMask)); !it.done(); ++it)
            target.updateRect(target.rect(), *it);
    Level& old = workingLevel();
    old.tileValid.assign(std::size_t(old.tilesX) * std::size_t(old.tilesY), 0u);
    currentLevel = level;
    target.tileValid.clear();
    if (!keepContent) {
        for (Level& l : levels) {
            l.changed.add(l.rect());
            if (l.index != level)
                std::fill(l.tileValid.begin(), l.tileValid.end(), 0u);
        }
    }
    changed = levels.front().rect();
}

int DataPyramid::levelForScale(double& scale) const
{
    const int n = int(levels.size());
    if (n <= 0)
        return 0;
    const double eps = double(1e-6f);
    int i = 0;
    while (i < n && !(scale + eps >= 1.0 / double(1u << i)))
        ++i;
    if (i == 0)
        return 0;
    if (i == n || std::abs(scale - 1.0 / double(1u << i)) > eps)
        --i;
    scale = scale / (1.0 / double(1u << i));
    return i;
}

DataChannel* DataPyramid::channel(int id)
{
    return workingLevel().channel(workingLevel().rect(), id);
}

DataChannel* DataPyramid::channel(const RectT<int>& rect, int id)
{
    return workingLevel().channel(rect, id);
}

DataChannel* DataPyramid::channelRW(int id)
{
    return workingLevel().channelRW(workingLevel().rect(), id);
}

bool DataPyramid::hasChannel(int id) const
{
    return !levels.empty() && levels.front().hasChannel(id);
}

PixelFormat DataPyramid::pixelFormat(unsigned mask) const
{
    return levels.empty() ? PixelFormat() : levels.front().pixelFormat(mask);
}

void DataPyramid::setChannel(int id, const DataChannel& ch, const Region& changedArea)
{
    if (!hasChannel(id))
        return;
    Level& working = workingLevel();
    auto* fresh = new DataChannel(ch);
    fresh->addRef();
    {
        SpinGuard guard(working.lock);
        if (working.channels[id])
            working.channels[id]->releaseRef();
        working.channels[id] = fresh;
    }
    for (const RectT<int>& r : changedArea.rects)
        working.markChanged(r, id);
    publishUpdated();
}

// ---- transfers into the working level ----

void DataPyramid::copyChannel(const DataChannel& ch, int id, const RectT<int>& srcRect, const PointT<int>& dstPos)
{
    if (levels.empty() || !hasChannel(id))
        return;
    Level& working = workingLevel();
    if (ch.size() == working.size && dstPos.x == srcRect.x1 && dstPos.y == srcRect.y1
        && ch.type == levels.front().firstChannelType()) {
        setChannel(id, ch, Region(srcRect));
        return;
    }
    RectT<int> S, D;
    clipPair(S, D, ch.bounds(), working.rect(), srcRect, dstPos);
    if (!S.isEmpty())
        copyRect(*working.channelRW(D, id), ch, S, {D.x1, D.y1});
}

void DataPyramid::copyChannelRegion(const Region& area, const DataChannel& ch, int id, const PointT<int>& offset)
{
    if (levels.empty() || !hasChannel(id) || area.isEmpty())
        return;
    Level& working = workingLevel();
    if (ch.size() == working.size && offset.x == 0 && offset.y == 0 && ch.type == levels.front().firstChannelType()) {
        setChannel(id, ch, area);
        return;
    }
    for (const RectT<int>& r : area.rects) {
        const RectT<int> source = r.translated(-offset.x, -offset.y);
        RectT<int> S, D;
        clipPair(S, D, ch.bounds(), working.rect(), source, {r.x1, r.y1});
        if (!S.isEmpty())
            copyRect(*working.channelRW(D, id), ch, S, {D.x1, D.y1});
    }
}

void DataPyramid::copyFromPyramid(const DataPyramid& src, unsigned mask, const RectT<int>& srcRect,
                                  const PointT<int>& dstPos)
{
    if (levels.empty() || src.levels.empty())
        return;
    Level& working = workingLevel();
    const Level& theirs = src.workingLevel();
    const unsigned mine = levels.front().channelMask(LevelSlotMask);
    if (srcRect == working.rect() && srcRect == theirs.rect() && dstPos.x == 0 && dstPos.y == 0
        && levels.front().firstChannelType() == src.levels.front().firstChannelType()
        && levels.front().firstChannelType() != 0 && profile == src.profile && bool(palette) == bool(src.palette)
        && mask == mine && mask == src.levels.front().channelMask(LevelSlotMask)) {
        replaceFromPyramid(src, Region(srcRect));
        return;
    }
    copyIntoWorking(working, theirs.rect(), mask & mine & src.levels.front().channelMask(LevelSlotMask), srcRect,
                    dstPos, [&](const RectT<int>& S, int id) { return readable(theirs).channel(S, id); });
}

void DataPyramid::copyFromPlane(const PixelPlane& plane, unsigned mask, const RectT<int>& srcRect,
                                const PointT<int>& dstPos)
{
    if (levels.empty())
        return;
    Level& working = workingLevel();
    const unsigned mine = levels.front().channelMask(LevelSlotMask);
    if (srcRect == plane.bounds() && srcRect == working.rect() && dstPos.x == 0 && dstPos.y == 0
        && levels.front().firstChannelType() == plane.type && plane.type != 0 && profile == plane.profile
        && bool(palette) == bool(plane.palette) && mask == plane.channelMask(AllChannelsMask) && mask == mine) {
        replaceFrom(plane, Region(srcRect));
        return;
    }
    copyIntoWorking(working, plane.bounds(), mask & mine, srcRect, dstPos,
                    [&](const RectT<int>&, int id) { return plane.channel(id); });
}

void DataPyramid::convertRectFromPlane(const PixelPlane& plane, const CMM::cProcessing& processing,
                                       const RectT<int>& srcRect, const PointT<int>& dstPos)
{
    Level& working = workingLevel();
    RectT<int> S, D;
    clipPair(S, D, plane.bounds(), working.rect(), srcRect, dstPos);
    if (S.isEmpty())
        return;
    const DataChannel* in[PixelFormat::MaxEntries] = {};
    DataChannel* out[PixelFormat::MaxEntries] = {};
    Transfer::channelsOfCode(cmmInputFormat(processing), [&](int id) { return plane.channel(id); }, in);
    Transfer::channelsOfCode(cmmOutputFormat(processing), [&](int id) { return writableIn(working, D, id); }, out);
    Transfer::convertChannels(in, out, processing, S, D);
}

void DataPyramid::convertFromPlane(const PixelPlane& plane, const RectT<int>& srcRect, const PointT<int>& dstPos)
{
    if (levels.empty())
        return;
    const CMM::ProcessingPtr processing =
        getCMMProcessing(plane.pixelFormat(ColourChannelsMask), plane.profile,
                         levels.front().pixelFormat(ColourChannelsMask), profile, sXFormSettings{});
    if (!processing) {
        copyFromPlane(plane, plane.channelMask(AllChannelsMask), srcRect, dstPos);
        return;
    }
    convertRectFromPlane(plane, *processing, srcRect, dstPos);
    const unsigned side = plane.channelMask(SideChannelsMask);
    if (side != 0)
        copyFromPlane(plane, side, srcRect, dstPos);
}

void DataPyramid::fillRect(const RectT<int>& rect, const void* pixel, const PixelFormat& format)
{
    fillRegion(Region(rect), pixel, format);
}

void DataPyramid::fillRegion(const Region& region, const void* pixel, const PixelFormat& format)
{
    if (levels.empty())
        return;
    Level& working = workingLevel();
    const auto* bytes = static_cast<const unsigned char*>(pixel);
    for (int i = 0; i < format.count; ++i) {
        const int id = format.entries[i].channelId;
        if (id == ChannelNone || !hasChannel(id))
            continue;
        const int type = levels.front().channelType(id);
        unsigned char value[8] = {};
        if (bytes && !convertMemory(value, bytes + format.offsets[i], type, format.entries[i].channelType, 1))
            continue;
        for (const RectT<int>& r : region.rects) {
            const RectT<int> c = RectT<int>::intersected(r, working.rect());
            if (!c.isEmpty())
                working.channelRW(c, id)->fillRect(c, value);
        }
    }
}

void DataPyramid::setData(const RectT<int>& rect, const void* src, unsigned rowBytes, const PixelFormat& format)
{
    if (levels.empty())
        return;
    Level& working = workingLevel();
    const RectT<int> R = RectT<int>::intersected(rect, working.rect());
    if (rect.isEmpty() || R.isEmpty())
        return;
    DataChannel* byId[ChannelSlots] = {};
    for (int i = 0; i < format.count; ++i)
        if (const int id = format.entries[i].channelId; id > 0 && !byId[id])
            byId[id] = writableIn(working, R, id);
    Transfer::writeInterleaved(byId, R, rect, src, rowBytes, format, false);
}

void DataPyramid::setConverted(const RectT<int>& rect, const void* src, unsigned rowBytes,
                               const CMM::cProcessing& processing)
{
    if (levels.empty())
        return;
    Level& working = workingLevel();
    const RectT<int> R = RectT<int>::intersected(rect, working.rect());
    if (rect.isEmpty() || R.isEmpty())
        return;
    DataChannel* out[PixelFormat::MaxEntries] = {};
    Transfer::channelsOfCode(cmmOutputFormat(processing), [&](int id) { return writableIn(working, R, id); }, out);
    Transfer::writeConverted(out, R, rect, src, rowBytes, processing);
}

} // namespace Qorva::DataStorage
