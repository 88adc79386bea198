#include "storage/image/PixelPlane.h"
#include "storage/image/DataPyramid.h"

#include "storage/core/ConvertMemory.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/PixelTransfer_p.h"
#include "storage/core/SpinLock.h"

#include <vector>

namespace Qorva::DataStorage {

using namespace Transfer;

namespace {

QSize sizeOf(const DataChannel& c)
{
    return {c.width, c.height};
}

std::uint32_t signature(const char (&s)[5])
{
    return (std::uint32_t(std::uint8_t(s[0])) << 24) | (std::uint32_t(std::uint8_t(s[1])) << 16)
           | (std::uint32_t(std::uint8_t(s[2])) << 8) | std::uint32_t(std::uint8_t(s[3]));
}


} // namespace

// ---- construction ----

void PixelPlane::initGrid(int w, int h)
{
    width = w;
    height = h;
    tilesX = (w + 63) / 64;
    tilesY = (h + 63) / 64;
}

PixelPlane::PixelPlane() = default;

PixelPlane::PixelPlane(const PixelPlane& other)
    : RefCounted(other), Tagged(other)
{
    SpinGuard guard(other.lock);
    width = other.width;
    height = other.height;
    tilesX = other.tilesX;
    tilesY = other.tilesY;
    count = other.count;
    type = other.type;
    palette = other.palette;
    profile = other.profile;
    for (int i = 0; i < ChannelSlots; ++i)
        channels[i] = other.channels[i];
}

PixelPlane::PixelPlane(PixelPlane&& other) noexcept
{
    swap(other);
}

PixelPlane::PixelPlane(const DataChannel& channel, int id)
{
    initGrid(channel.width, channel.height);
    type = channel.type;
    setChannel(id, channel);
}

PixelPlane::PixelPlane(const PixelFormat& format, const QSize& size, const CMM::ProfilePtr& p) : profile(p)
{
    initGrid(size.width(), size.height());
    for (int i = 0; i < format.count; ++i)
        if (format.entries[i].channelId != ChannelNone)
            addChannel(format.entries[i].channelId, format.entries[i].channelType);
}

PixelPlane::PixelPlane(unsigned mask, int elementType, const QSize& size, const CMM::ProfilePtr& p) : profile(p)
{
    initGrid(size.width(), size.height());
    type = elementType;
    for (ChannelMaskIterator it(mask & 0x7fffffffu); !it.done(); ++it)
        addChannel(*it, elementType);
}

PixelPlane::~PixelPlane()
{
    for (auto& c : channels)
        c.reset();
    profile = CMM::ProfilePtr();
    palette.reset();
}

PixelPlane& PixelPlane::operator=(const PixelPlane& other)
{
    if (this != &other) {
        PixelPlane copy(other);
        swap(copy);
    }
    return *this;
}

PixelPlane& PixelPlane::operator=(PixelPlane&& other) noexcept
{
    swap(other);
    return *this;
}

// ---- slots ----

void PixelPlane::afterChannelAdded(const DataChannel& added, bool takeSize)
{
    if (count == 1) {
        type = added.type;
        if (takeSize) {
            width = added.width;
            height = added.height;
            tilesX = added.tilesX;
            tilesY = added.tilesY;
        }
    } else if (added.type != type) {
        type = 0;
    }
}

void PixelPlane::setChannel(int id, const DataChannel& c)
{
    if (id < 0 || id >= ChannelSlots)
        return;
    Qorva::SharedPtr<DataChannel> fresh(new DataChannel(c));
    SpinGuard guard(lock);
    if (!channels[id])
        ++count;
    channels[id] = fresh;
    afterChannelAdded(*fresh, true);
}

void PixelPlane::addChannel(int id, int elementType)
{
    if (id < 0 || id >= ChannelSlots)
        return;
    Qorva::SharedPtr<DataChannel> old;
    {
        SpinGuard guard(lock);
        old = channels[id];
    }
    if (old && old->type == elementType)
        return;
    Qorva::SharedPtr<DataChannel> fresh(old ? new DataChannel(*old, elementType)
                                            : new DataChannel(QSize(width, height), elementType));
    SpinGuard guard(lock);
    if (!channels[id])
        ++count;
    channels[id] = fresh;
    afterChannelAdded(*fresh, false);
}

DataChannel* PixelPlane::channel(int id) const
{
    if (id < 0 || id >= ChannelSlots)
        return nullptr;
    SpinGuard guard(lock);
    return channels[id].get();
}

DataChannel* PixelPlane::channelRW(int id)
{
    if (id < 0 || id >= ChannelSlots)
        return nullptr;
    SpinGuard guard(lock);
    return channels[id].detach();
}

DataChannel* PixelPlane::channelWO(int id)
{
    if (id < 0 || id >= ChannelSlots)
        return nullptr;
    Qorva::SharedPtr<DataChannel> held;
    {
        SpinGuard guard(lock);
        held = channels[id];
    }
    if (!held)
        return nullptr;
    // The plane's slot and `held` are two references: more means another holder.
    if (held->refCount() > 2) {
        Qorva::SharedPtr<DataChannel> fresh(new DataChannel(sizeOf(*held), held->type));
        SpinGuard guard(lock);
        if (channels[id] == held)
            channels[id] = fresh;
        return channels[id].get();
    }
    return held.get();
}

unsigned PixelPlane::channelMask(unsigned filter) const
{
    SpinGuard guard(lock);
    unsigned m = 0;
    for (int i = 0; i < ChannelSlots; ++i)
        if (channels[i] && (filter & (1u << i)))
            m |= 1u << i;
    return m;
}

int PixelPlane::channelType(int id) const
{
    if (id == 0)
        return type;
    const DataChannel* c = channel(id);
    return c ? c->type : 0;
}

int PixelPlane::pixelType() const
{
    if (type != 0)
        return type;
    SpinGuard guard(lock);
    int common = 0;
    for (int i = ChannelGray; i <= ChannelIndexed; ++i) {
        if (!channels[i])
            continue;
        if (common == 0)
            common = channels[i]->type;
        else if (channels[i]->type != common)
            return 0;
    }
    return common;
}

bool PixelPlane::hasChannel(int id) const
{
    return channel(id) != nullptr;
}

PixelFormat PixelPlane::pixelFormat(unsigned mask) const
{
    PixelFormat f;
    SpinGuard guard(lock);
    for (int i = 0; i < ChannelSlots && f.count < PixelFormat::MaxEntries; ++i)
        if (channels[i] && (mask & (1u << i)))
            f.addChannel(i, channels[i]->type);
    return f;
}

void PixelPlane::removeChannel(int id)
{
    if (id < 0 || id >= ChannelSlots)
        return;
    Qorva::SharedPtr<DataChannel> old;
    SpinGuard guard(lock);
    if (!channels[id])
        return;
    old = std::move(channels[id]);
    channels[id].reset();
    --count;
    if (count == 0) {
        type = 0;
        return;
    }
    if (type != 0)
        return;
    int common = 0;
    for (int i = 1; i <= MaxChannelId; ++i) {
        if (!channels[i])
            continue;
        if (common == 0) {
            common = channels[i]->type;
        } else if (channels[i]->type != common) {
            common = 0;
            break;
        }
    }
    type = common;
}

void PixelPlane::setProfile(const CMM::ProfilePtr& p)
{
    if (p == profile)
        return;
    profile = p;
}

bool PixelPlane::isProfileCompatible(const CMM::ProfilePtr& p) const
{
    if ((width == 0 && height == 0) || !p)
        return true;
    const unsigned colours = channelMask(ColourChannelsMask);
    std::uint32_t expected = 0;
    if (colours == (1u << ChannelGray))
        expected = signature("GRAY");
    else if (colours == ((1u << ChannelRed) | (1u << ChannelGreen) | (1u << ChannelBlue))
             || colours == (1u << ChannelIndexed))
        expected = signature("RGB ");
    else if (colours == 0x1e0u)
        expected = signature("CMYK");
    else if (colours == 0xe00u)
        expected = signature("Lab ");
    else
        return false;
    return profileColorSpace(p) == expected;
}

// ---- whole plane ----

void PixelPlane::resize(const QSize& size, bool keepContent)
{
    PixelPlane n;
    n.initGrid(size.width(), size.height());
    Qorva::SharedPtr<DataChannel> old[ChannelSlots];
    {
        SpinGuard guard(lock);
        n.count = count;
        n.type = type;
        n.palette = palette;
        n.profile = profile;
        for (int i = 0; i < ChannelSlots; ++i)
            old[i] = channels[i];
    }
    for (int i = 0; i < ChannelSlots; ++i) {
        if (!old[i])
            continue;
        if (sizeOf(*old[i]) == size) {
            n.channels[i] = old[i];
        } else if (keepContent) {
            n.channels[i] = old[i];
            n.channelRW(i)->resize(size, true);
        } else {
            n.channels[i] = new DataChannel(size, old[i]->type);
        }
    }
    swap(n);
}

void PixelPlane::swap(PixelPlane& other)
{
    if (&other == this)
        return;
    SpinGuard2 guard(lock, other.lock);
    std::swap(width, other.width);
    std::swap(height, other.height);
    std::swap(tilesX, other.tilesX);
    std::swap(tilesY, other.tilesY);
    std::swap(count, other.count);
    std::swap(type, other.type);
    std::swap(palette, other.palette);
    std::swap(profile, other.profile);
    for (int i = 0; i < ChannelSlots; ++i)
        std::swap(channels[i], other.channels[i]);
}

void PixelPlane::swapChannel(int id, PixelPlane& other, int otherId)
{
    if (id < 0 || id >= ChannelSlots || otherId < 0 || otherId >= ChannelSlots)
        return;
    if (&other == this) {
        if (id == otherId)
            return;
        SpinGuard guard(lock);
        std::swap(channels[id], channels[otherId]);
        return;
    }
    SpinGuard2 guard(lock, other.lock);
    std::swap(channels[id], other.channels[otherId]);
}

// ---- copies ----

bool PixelPlane::tryShareWhole(const PixelPlane& src, unsigned mask, const RectT<int>& srcRect,
                               const PointT<int>& dstPoint)
{
    if (!(srcRect == src.bounds()) || width != src.width || height != src.height || dstPoint.x != 0
        || dstPoint.y != 0)
        return false;
    if (src.type != type || type == 0 || !(src.profile == profile) || bool(src.palette) != bool(palette))
        return false;
    if (mask != src.channelMask(AllChannelsMask) || mask != channelMask(AllChannelsMask))
        return false;
    if (&src != this) {
        PixelPlane copy(src);
        swap(copy);
    }
    return true;
}

void PixelPlane::copyRect(const PixelPlane& src, unsigned mask, const RectT<int>& srcRect, const PointT<int>& dstPoint)
{
    if (tryShareWhole(src, mask, srcRect, dstPoint))
        return;
    RectT<int> S, D;
    clipPair(S, D, src.bounds(), bounds(), srcRect, dstPoint);
    if (S.isEmpty())
        return;
    for (ChannelMaskIterator it(mask & 0x7fffffffu); !it.done(); ++it) {
        const DataChannel* from = src.channel(*it);
        if (!from || !hasChannel(*it))
            continue;
        Qorva::DataStorage::copyRect(*channelRW(*it), *from, S, {D.x1, D.y1});
    }
}

namespace {

// Copies each rectangle of region from one channel into another. With destCoords a rectangle r is in
// destination coordinates and is taken from r - offset; otherwise it is in source coordinates and lands
// at r + offset. Both sides are clipped together.
void copyRects(DataChannel& to, const DataChannel& from, const Region& region, const PointT<int>& offset,
               bool destCoords)
{
    for (const RectT<int>& r : region.rects) {
        RectT<int> S, D;
        const RectT<int> source = destCoords ? r.translated(-offset.x, -offset.y) : r;
        clipPair(S, D, from.bounds(), to.bounds(), source, {source.x1 + offset.x, source.y1 + offset.y});
        if (!S.isEmpty())
            Qorva::DataStorage::copyRect(to, from, S, {D.x1, D.y1});
    }
}

} // namespace

void PixelPlane::copyRegionsOf(const PixelPlane& src, unsigned mask, const ChangedAreas* areas, const Region& region,
                               const PointT<int>& offset, bool destCoords)
{
    if (!areas && region.rects.size() == 1 && offset.x == 0 && offset.y == 0) {
        const RectT<int>& r = region.rects.front();
        if (tryShareWhole(src, mask, r, {r.x1, r.y1}))
            return;
    }
    for (ChannelMaskIterator it(mask & AllChannelsMask); !it.done(); ++it) {
        const Region& rects = areas ? areas->region(*it) : region;
        const DataChannel* from = src.channel(*it);
        if (rects.isEmpty() || !from || !hasChannel(*it))
            continue;
        copyRects(*channelRW(*it), *from, rects, offset, destCoords);
    }
}

void PixelPlane::copyRegion(const Region& region, const PixelPlane& src, unsigned mask, const PointT<int>& offset)
{
    copyRegionsOf(src, mask, nullptr, region, offset, true);
}

void PixelPlane::copyRegionFrom(const PixelPlane& src, unsigned mask, const Region& region, const PointT<int>& offset)
{
    copyRegionsOf(src, mask, nullptr, region, offset, false);
}

void PixelPlane::copyChangedAreas(const ChangedAreas& areas, const PixelPlane& src, const PointT<int>& offset)
{
    copyRegionsOf(src, areas.mask, &areas, Region(), offset, true);
}

void PixelPlane::copyChangedAreasFrom(const PixelPlane& src, const ChangedAreas& areas, const PointT<int>& offset)
{
    copyRegionsOf(src, areas.mask, &areas, Region(), offset, false);
}

void PixelPlane::copyChannelRegion(const Region& region, const DataChannel& src, int id, const PointT<int>& offset)
{
    if (!region.isEmpty() && hasChannel(id))
        copyRects(*channelRW(id), src, region, offset, true);
}

void DataChannel::copyFrom(const Region& region, const PixelPlane& src, int id, const PointT<int>& offset)
{
    if (const DataChannel* from = src.channel(id))
        copyRects(*this, *from, region, offset, true);
}

// ---- fills ----

void PixelPlane::fillRect(const RectT<int>& rect, const void* pixel, const PixelFormat& format)
{
    if (rect.isEmpty())
        return;
    const auto* bytes = static_cast<const unsigned char*>(pixel);
    unsigned char value[8];
    for (int i = 0; i < format.count; ++i) {
        const int id = format.entries[i].channelId;
        if (id == ChannelNone || !hasChannel(id))
            continue;
        DataChannel* ch = channelRW(id);
        const void* v = nullptr;
        if (bytes) {
            const int e = format.index[id];
            const int entryType = format.entries[e].channelType;
            v = bytes + format.offsets[e];
            if (entryType != ch->type) {
                if (!convertMemory(value, v, ch->type, entryType, 1))
                    continue;
                v = value;
            }
        }
        ch->fillRect(rect, v);
    }
}

void PixelPlane::fillRegion(const Region& region, const void* pixel, const PixelFormat& format)
{
    for (const RectT<int>& r : region.rects) {
        const RectT<int> c = RectT<int>::intersected(r, bounds());
        if (!c.isEmpty())
            fillRect(c, pixel, format);
    }
}

void PixelPlane::fillChangedAreas(const ChangedAreas& areas, const void* pixel, const PixelFormat& format)
{
    if (areas.mask == 0)
        return;
    for (ChannelMaskIterator it(areas.mask & 0x7fffffffu); !it.done(); ++it) {
        // One channel of the format at a time, so that each takes its own region.
        const int e = format.index[*it];
        if (e < 0)
            continue;
        PixelFormat single = format.withPlaceholders(format.channelMask() & ~(1u << *it));
        for (const RectT<int>& r : areas.region(*it).rects) {
            const RectT<int> c = RectT<int>::intersected(r, bounds());
            if (!c.isEmpty())
                fillRect(c, pixel, single);
        }
    }
}

// ---- colour conversion ----

CMM::ProcessingPtr planeCMMProcessing(const PixelPlane& src, const PixelPlane& dst)
{
    return getCMMProcessing(src.pixelFormat(ColourChannelsMask), src.profile, dst.pixelFormat(ColourChannelsMask),
                            dst.profile, sXFormSettings{});
}

CMM::ProcessingPtr levelCMMProcessing(const DataPyramid::Level& src, const PixelPlane& dst)
{
    return getCMMProcessing(src.pixelFormat(ColourChannelsMask), src.profile(), dst.pixelFormat(ColourChannelsMask),
                            dst.profile, sXFormSettings{});
}

namespace {


} // namespace

void PixelPlane::convertColorChannels(const PixelPlane& src, const CMM::cProcessing& processing,
                                      const RectT<int>& srcRect, const PointT<int>& dstPoint)
{
    RectT<int> S, D;
    clipPair(S, D, src.bounds(), bounds(), srcRect, dstPoint);
    if (S.isEmpty())
        return;
    const DataChannel* in[PixelFormat::MaxEntries] = {};
    channelsOfCode(cmmInputFormat(processing), [&](int id) { return src.channel(id); }, in);
    DataChannel* out[PixelFormat::MaxEntries] = {};
    channelsOfCode(cmmOutputFormat(processing), [&](int id) { return channelRW(id); }, out);
    convertChannels(in, out, processing, S, D);
}

void PixelPlane::convertColorChannelsRegion(const PixelPlane& src, const CMM::cProcessing& processing,
                                            const Region& region, const PointT<int>& offset)
{
    for (const RectT<int>& r : region.rects)
        convertColorChannels(src, processing, r, {r.x1 + offset.x, r.y1 + offset.y});
}

void PixelPlane::convertRect(const PixelPlane& src, const RectT<int>& srcRect, const PointT<int>& dstPoint)
{
    unsigned mask = src.channelMask(AllChannelsMask);
    if (const CMM::ProcessingPtr processing = planeCMMProcessing(src, *this)) {
        convertColorChannels(src, *processing, srcRect, dstPoint);
        mask = src.channelMask(SideChannelsMask);
    }
    if (mask != 0)
        copyRect(src, mask, srcRect, dstPoint);
}

void PixelPlane::convertRegion(const PixelPlane& src, const Region& region, const PointT<int>& offset)
{
    unsigned mask = src.channelMask(AllChannelsMask);
    if (const CMM::ProcessingPtr processing = planeCMMProcessing(src, *this)) {
        convertColorChannelsRegion(src, *processing, region, offset);
        mask = src.channelMask(SideChannelsMask);
    }
    if (mask != 0)
        copyRegionFrom(src, mask, region, offset);
}

// ---- planes from pyramid levels ----

// Levels bring their channels up to date when read; reading one is logically const.
static DataPyramid::Level& readable(const DataPyramid::Level& level)
{
    return const_cast<DataPyramid::Level&>(level);
}

PixelPlane::PixelPlane(const DataPyramid::Level& level)
{
    DataPyramid::Level& l = readable(level);
    initGrid(l.size.width(), l.size.height());
    count = l.channelCount();
    type = l.channelType(0);
    palette = l.palette();
    profile = l.profile();
    for (int id = 0; id < 17; ++id) {
        if (!l.hasChannel(id))
            continue;
        DataChannel* c = l.channel(l.rect(), id);
        SpinGuard guard(l.lock);
        channels[id] = c;
    }
}

PixelPlane::PixelPlane(const DataPyramid& pyramid)
{
    if (pyramid.levels.empty())
        return;
    PixelPlane fromLevel(pyramid.levels.front());
    swap(fromLevel);
}

void PixelPlane::assignFromPyramid(const DataPyramid& pyramid)
{
    PixelPlane p(pyramid);
    swap(p);
}

void PixelPlane::assignFromLevel(const DataPyramid::Level& level)
{
    PixelPlane p(level);
    swap(p);
}

bool PixelPlane::tryShareWholeLevel(const DataPyramid::Level& level, unsigned mask, const RectT<int>& srcRect,
                                    const PointT<int>& dstPoint)
{
    if (!(srcRect == level.rect()) || width != level.size.width() || height != level.size.height()
        || dstPoint.x != 0 || dstPoint.y != 0)
        return false;
    if (level.channelType(0) != type || type == 0 || !(level.profile() == profile)
        || bool(level.palette()) != bool(palette))
        return false;
    if (mask != level.channelMask(LevelChannelsMask) || mask != channelMask(AllChannelsMask))
        return false;
    PixelPlane p(level);
    swap(p);
    return true;
}

void PixelPlane::copyChannelsFromLevel(const DataPyramid::Level& level, unsigned mask, const RectT<int>& srcRect,
                                       const PointT<int>& dstPoint)
{
    if (tryShareWholeLevel(level, mask, srcRect, dstPoint))
        return;
    RectT<int> S, D;
    clipPair(S, D, level.rect(), bounds(), srcRect, dstPoint);
    if (S.isEmpty())
        return;
    for (ChannelMaskIterator it(mask & LevelChannelsMask); !it.done(); ++it) {
        if (!hasChannel(*it) || !level.hasChannel(*it))
            continue;
        const DataChannel* from = readable(level).channel(S, *it);
        Qorva::DataStorage::copyRect(*channelRW(*it), *from, S, {D.x1, D.y1});
    }
}

void PixelPlane::convertColorChannelsFromLevel(const DataPyramid::Level& level, const CMM::cProcessing& processing,
                                               const RectT<int>& srcRect, const PointT<int>& dstPoint)
{
    RectT<int> S, D;
    clipPair(S, D, level.rect(), bounds(), srcRect, dstPoint);
    if (S.isEmpty())
        return;
    const DataChannel* in[PixelFormat::MaxEntries] = {};
    channelsOfCode(cmmInputFormat(processing),
                   [&](int id) -> const DataChannel* { return readable(level).channel(S, id); }, in);
    DataChannel* out[PixelFormat::MaxEntries] = {};
    channelsOfCode(cmmOutputFormat(processing), [&](int id) { return channelRW(id); }, out);
    convertChannels(in, out, processing, S, D);
}

void PixelPlane::copyFromLevel(const DataPyramid::Level& level, const RectT<int>& srcRect, const PointT<int>& dstPoint)
{
    unsigned mask = level.channelMask(LevelChannelsMask);
    if (const CMM::ProcessingPtr processing = levelCMMProcessing(level, *this)) {
        convertColorChannelsFromLevel(level, *processing, srcRect, dstPoint);
        mask = level.channelMask(SideChannelsMask);
    }
    if (mask != 0)
        copyChannelsFromLevel(level, mask, srcRect, dstPoint);
}

void PixelPlane::copyFromPyramid(const DataPyramid& pyramid, const RectT<int>& srcRect, const PointT<int>& dstPoint)
{
    if (!pyramid.levels.empty())
        copyFromLevel(pyramid.levels.front(), srcRect, dstPoint);
}

// ---- interleaved pixels ----

template <>
void tGetData<PixelPlane>(const PixelPlane& plane, const RectT<int>& rect, void* buffer, unsigned rowBytes,
                          const PixelFormat& format)
{
    const RectT<int> R = RectT<int>::intersected(rect, plane.bounds());
    if (rect.isEmpty() || R.isEmpty())
        return;
    const DataChannel* byId[ChannelSlots] = {};
    for (int i = 0; i < format.count; ++i)
        if (format.entries[i].channelId != ChannelNone)
            byId[format.entries[i].channelId] = plane.channel(format.entries[i].channelId);
    readInterleaved(byId, R, rect, buffer, rowBytes, format, true);
}

template <>
void tSetData<PixelPlane>(PixelPlane& plane, const RectT<int>& rect, const void* buffer, unsigned rowBytes,
                          const PixelFormat& format)
{
    const RectT<int> R = RectT<int>::intersected(rect, plane.bounds());
    if (rect.isEmpty() || R.isEmpty())
        return;
    DataChannel* byId[ChannelSlots] = {};
    for (int i = 0; i < format.count; ++i)
        if (format.entries[i].channelId != ChannelNone)
            byId[format.entries[i].channelId] = plane.channelRW(format.entries[i].channelId);
    writeInterleaved(byId, R, rect, buffer, rowBytes, format, true);
}

void PixelPlane::getData(const RectT<int>& rect, void* buffer, unsigned rowBytes, const PixelFormat& format) const
{
    tGetData<PixelPlane>(*this, rect, buffer, rowBytes, format);
}

void PixelPlane::setData(const RectT<int>& rect, const void* buffer, unsigned rowBytes, const PixelFormat& format)
{
    tSetData<PixelPlane>(*this, rect, buffer, rowBytes, format);
}

void PixelPlane::getConverted(const RectT<int>& rect, void* buffer, unsigned rowBytes,
                              const CMM::cProcessing& processing) const
{
    const RectT<int> R = RectT<int>::intersected(rect, bounds());
    if (rect.isEmpty() || R.isEmpty())
        return;
    const DataChannel* in[PixelFormat::MaxEntries] = {};
    channelsOfCode(cmmInputFormat(processing), [&](int id) { return channel(id); }, in);
    readConverted(in, R, rect, buffer, rowBytes, processing);
}

void PixelPlane::setConverted(const RectT<int>& rect, const void* buffer, unsigned rowBytes,
                              const CMM::cProcessing& processing)
{
    const RectT<int> R = RectT<int>::intersected(rect, bounds());
    if (rect.isEmpty() || R.isEmpty())
        return;
    DataChannel* out[PixelFormat::MaxEntries] = {};
    channelsOfCode(cmmOutputFormat(processing), [&](int id) { return channelRW(id); }, out);
    writeConverted(out, R, rect, buffer, rowBytes, processing);
}

} // namespace Qorva::DataStorage
