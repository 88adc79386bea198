#include "storage/DataChannel.h"

#include "storage/ConvertMemory.h"
#include "storage/ElementTraits.h"
#include "storage/FillBlock.h"
#include "storage/JobsPool.h"
#include "storage/StorageLog.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Qorva::DataStorage {

using Tile = DataChannel::Tile;

namespace {

RectT<int> tileRect(int tx, int ty)
{
    return {tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64};
}

// Byte offset of channel element (x, y) inside its tile.
std::size_t offsetInTile(int x, int y, int elementSize)
{
    return std::size_t(((unsigned(y) << 6) & 0xfffu) | (unsigned(x) & 63u)) * std::size_t(elementSize);
}

struct TileRange
{
    unsigned tx0, ty0, tx1, ty1;
    unsigned columns() const { return tx1 - tx0; }
    unsigned count() const { return (tx1 - tx0) * (ty1 - ty0); }
};

// The tiles a rectangle touches; at least one column and one row.
TileRange tileRangeOf(const RectT<int>& r)
{
    TileRange t{unsigned(r.x1) >> 6, unsigned(r.y1) >> 6, (unsigned(r.x2) + 63) >> 6, (unsigned(r.y2) + 63) >> 6};
    if (t.tx1 == t.tx0)
        t.tx1 = t.tx0 + 1;
    if (t.ty1 == t.ty0)
        t.ty1 = t.ty0 + 1;
    return t;
}

void checkInside(const DataChannel& ch, const RectT<int>& rect, const char* what)
{
    if (rect.x1 < 0 || rect.y1 < 0 || rect.x2 > ch.width || rect.y2 > ch.height)
        throw std::out_of_range(std::string(what) + ": rectangle outside the channel");
}

bool convertible(int dstType, int srcType)
{
    return (dstType == srcType && elementSizeOf(srcType) > 0)
           || (isStandardElementType(dstType) && isStandardElementType(srcType));
}

} // namespace

// ---- construction ----

DataChannel::DataChannel() = default;

void DataChannel::initGrid(int w, int h, int t)
{
    const int size = elementSizeOf(t);
    if (size <= 0)
        throw std::runtime_error("DataChannel with element size = 0");
    type = t;
    elementSize = size;
    width = w;
    height = h;
    tilesX = std::max(0, (w + 63) / 64);
    tilesY = std::max(0, (h + 63) / 64);
    tiles.assign(std::size_t(tilesX) * std::size_t(tilesY), nullptr);
}

DataChannel::DataChannel(const QSize& size, int t)
{
    initGrid(size.width(), size.height(), t);
    if (tiles.empty())
        return;
    fillTile(0, nullptr);
    for (std::size_t i = 1; i < tiles.size(); ++i) {
        tiles[0]->addOwner();
        tiles[i] = tiles[0];
    }
}

void DataChannel::shareAllFrom(const DataChannel& other)
{
    other.lockSlots();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        other.resolveSlot(int(i));
        tiles[i] = other.tiles[i];
        tiles[i]->addOwner();
    }
    other.unlockSlots();
}

DataChannel::DataChannel(const DataChannel& other)
    : RefCounted(other), Tagged(other), type(other.type), elementSize(other.elementSize), width(other.width),
      height(other.height), tilesX(other.tilesX), tilesY(other.tilesY), tiles(other.tiles.size(), nullptr)
{
    shareAllFrom(other);
}

DataChannel::DataChannel(const DataChannel& src, int t)
{
    initGrid(src.width, src.height, t);
    if (tiles.empty())
        return;
    if (t == src.type) {
        shareAllFrom(src);
        return;
    }
    // A pair that cannot be converted gives an all-zero channel rather than unwritten tiles.
    if (!convertible(t, src.type)) {
        convertMemory(nullptr, nullptr, t, src.type, 0);
        fillTile(0, nullptr);
        for (std::size_t i = 1; i < tiles.size(); ++i) {
            tiles[0]->addOwner();
            tiles[i] = tiles[0];
        }
        return;
    }
    std::vector<unsigned char> srcValue(std::size_t(src.elementSize));
    std::vector<unsigned char> dstValue(static_cast<std::size_t>(elementSize));
    for (int i = 0; i < int(tiles.size()); ++i) {
        src.lockSlots();
        src.resolveSlot(i);
        Tile* s = src.tiles[std::size_t(i)];
        const bool uniform = s->checkState() != 0;
        if (uniform)
            s->value(srcValue.data());
        src.unlockSlots();
        if (uniform) {
            convertMemory(dstValue.data(), srcValue.data(), type, src.type, 1);
            Tile* shared = nullptr;
            uniformTileFor(&shared, elementSize, dstValue.data());
            lockSlots();
            tiles[std::size_t(i)] = shared;
            unlockSlots();
            continue;
        }
        Tile* fresh = new Tile(elementSize);
        fresh->addOwner();
        lockSlots();
        tiles[std::size_t(i)] = fresh;
        unlockSlots();
        TileReadOnly from(&src, i);
        TileReadWrite to(this, i, false);
        convertMemory(to.data, from.data, type, src.type, TileElements);
    }
}

DataChannel::DataChannel(DataChannel&& other) noexcept
{
    swap(other);
}

DataChannel& DataChannel::operator=(DataChannel&& other) noexcept
{
    swap(other);
    return *this;
}

DataChannel::~DataChannel()
{
    for (Tile* t : tiles)
        if (t)
            t->releaseOwner();
}

// ---- slot locking ----

void DataChannel::lockSlots() const
{
    while (lock.exchange(1, std::memory_order_acquire))
        while (lock.load(std::memory_order_relaxed))
            std::this_thread::yield();
}

void DataChannel::unlockSlots() const
{
    lock.store(0, std::memory_order_release);
}

// Two channels are always locked in address order.
void DataChannel::lockPair(const DataChannel& a, const DataChannel& b)
{
    if (&a == &b) {
        a.lockSlots();
    } else if (&a < &b) {
        a.lockSlots();
        b.lockSlots();
    } else {
        b.lockSlots();
        a.lockSlots();
    }
}

void DataChannel::resolveSlot(int i) const
{
    Tile*& slot = const_cast<Tile*&>(tiles[std::size_t(i)]);
    if (slot->checkState() == 3)
        uniformTile(&slot, elementSize);
}

void DataChannel::checkTile(int tile) const
{
    if (!tileInRange(tile))
        throw std::out_of_range("tile number outside the channel");
}

void DataChannel::swap(DataChannel& other)
{
    if (&other == this)
        return;
    lockPair(*this, other);
    std::swap(type, other.type);
    std::swap(elementSize, other.elementSize);
    std::swap(width, other.width);
    std::swap(height, other.height);
    std::swap(tilesX, other.tilesX);
    std::swap(tilesY, other.tilesY);
    tiles.swap(other.tiles);
    other.unlockSlots();
    unlockSlots();
}

void DataChannel::resize(const QSize& size, bool keepContent)
{
    DataChannel fresh(size, type);
    if (keepContent) {
        lockSlots();
        const int rows = std::min(tilesY, fresh.tilesY);
        const int columns = std::min(tilesX, fresh.tilesX);
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                const int from = j + i * tilesX;
                resolveSlot(from);
                Tile* t = tiles[std::size_t(from)];
                t->addOwner();
                Tile*& slot = fresh.tiles[std::size_t(j + i * fresh.tilesX)];
                slot->releaseOwner();
                slot = t;
            }
        }
        unlockSlots();
    }
    swap(fresh);
}

// ---- tile-level operations ----

void DataChannel::fillTile(int tile, const void* value)
{
    checkTile(tile);
    Tile* shared = nullptr;
    uniformTileFor(&shared, elementSize, value);
    lockSlots();
    Tile* old = tiles[std::size_t(tile)];
    tiles[std::size_t(tile)] = shared;
    unlockSlots();
    if (old)
        old->releaseOwner();
}

void DataChannel::copyTile(int tile, const DataChannel& src, int srcTile)
{
    checkTile(tile);
    src.checkTile(srcTile);
    lockPair(*this, src);
    src.resolveSlot(srcTile);
    Tile* shared = src.tiles[std::size_t(srcTile)];
    Tile* old = tiles[std::size_t(tile)];
    if (shared != old) {
        shared->addOwner();
        tiles[std::size_t(tile)] = shared;
        old->releaseOwner();
    }
    if (&src != this)
        src.unlockSlots();
    unlockSlots();
}

void DataChannel::tileValue(int tile, void* out) const
{
    checkTile(tile);
    lockSlots();
    resolveSlot(tile);
    tiles[std::size_t(tile)]->value(out);
    unlockSlots();
}

bool DataChannel::isTileUniform(int tile) const
{
    checkTile(tile);
    lockSlots();
    resolveSlot(tile);
    const bool uniform = tiles[std::size_t(tile)]->checkState() != 0;
    unlockSlots();
    return uniform;
}

Tile* DataChannel::tileAt(int index) const
{
    if (!tileInRange(index))
        throw std::out_of_range("invalid vector subscript");
    return tiles[std::size_t(index)];
}

// ---- accessors ----

int DataChannel::switchTarget(const DataChannel* channel, int current, int requested, const char* accessor)
{
    if (requested == -1 || !channel || channel->tileInRange(requested))
        return requested;
    qCDebug(logCategoryDs, "DataChannel::%s::switchTo() -- tNum_ = %d, tileNum = %d, size = %ld\n", accessor, current,
            requested, long(channel->tiles.size()));
    return -1;
}

DataChannel::TileReadOnly::TileReadOnly(const DataChannel* ch, int tileNumber) : TileAccessor(ch)
{
    open(tileNumber);
}

void DataChannel::TileReadOnly::open(int tileNumber)
{
    forget();
    if (!channel || !channel->tileInRange(tileNumber))
        return;
    channel->lockSlots();
    channel->resolveSlot(tileNumber);
    tile = channel->tiles[std::size_t(tileNumber)];
    tile->acquire(Mode);
    channel->unlockSlots();
    data = tile->data;
    tNum_ = tileNumber;
}

void DataChannel::TileReadOnly::releaseHeld()
{
    if (tile)
        tile->release(Mode);
    forget();
}

void DataChannel::TileReadOnly::value(void* out) const
{
    if (tile)
        tile->value(out);
}

DataChannel::TileReadWrite::TileReadWrite(DataChannel* ch, int tileNumber, bool check)
    : TileAccessor(ch), checkUniform(check)
{
    open(tileNumber);
}

// Copy-on-write: a tile that has other owners is replaced in the slot by a private copy.
void DataChannel::TileReadWrite::open(int tileNumber)
{
    forget();
    if (!channel || !channel->tileInRange(tileNumber))
        return;
    channel->lockSlots();
    Tile*& slot = channel->tiles[std::size_t(tileNumber)];
    Tile* t = slot;
    t->acquire(Mode);
    if (t->owners.load() > 1) {
        t->addOwner();
        Tile* copy = new Tile(channel->elementSize);
        copy->addOwner();
        slot = copy;
        t->releaseOwner();
        copy->acquire(Mode);
        std::memcpy(copy->data, t->data, std::size_t(channel->elementSize) * TileElements);
        t->release(Mode);
        t->releaseOwner();
    }
    tile = slot;
    tile->setState(0);
    channel->unlockSlots();
    data = tile->data;
    tNum_ = tileNumber;
}

// The writer's release. The last writer decides whether the tile became uniform: an edge tile by its
// part inside the channel, a writer that asked for it by a full scan, any other by a cheap probe of
// the first and last elements that leaves the full scan to the next resolve.
void DataChannel::TileReadWrite::close()
{
    Tile* t = tile;
    const int n = tNum_;
    forget();
    if (!t)
        return;
    if (t->releaseWriterIfShared())
        return;

    DataChannel* ch = channel;
    const int es = ch->elementSize;
    const int tx = n % ch->tilesX;
    const int ty = n / ch->tilesX;
    const bool edge = (tx == ch->tilesX - 1 && ch->width % 64 != 0) || (ty == ch->tilesY - 1 && ch->height % 64 != 0);
    if (edge) {
        const RectT<int> inside{0, 0, std::min(64, ch->width - tx * 64), std::min(64, ch->height - ty * 64)};
        if (t->isUniformIn(es, inside)) {
            std::vector<unsigned char> value(t->data, t->data + es);
            ch->lockSlots();
            Tile*& slot = ch->tiles[std::size_t(n)];
            const bool stillHere = slot == t;
            t->release(1);
            if (stillHere)
                uniformTileFor(&slot, es, value.data());
            ch->unlockSlots();
            return;
        }
        t->release(1);
        return;
    }
    if (checkUniform) {
        t->state.store(2);
        if (t->scanUniform(es)) {
            ch->lockSlots();
            Tile*& slot = ch->tiles[std::size_t(n)];
            const bool stillHere = slot == t;
            t->release(1);
            if (stillHere)
                uniformTile(&slot, es);
            ch->unlockSlots();
            return;
        }
        t->release(1);
        return;
    }
    const int probe = std::max(64 / es, 3);
    const unsigned char* ref = t->data + std::size_t(TileElements - probe) * std::size_t(es);
    bool same = true;
    for (int i = 0; i < probe && same; ++i)
        same = std::memcmp(t->data + std::size_t(i) * std::size_t(es), ref, std::size_t(es)) == 0
               && std::memcmp(t->data + std::size_t(TileElements - probe + i) * std::size_t(es), ref, std::size_t(es)) == 0;
    if (same)
        t->state.store(2);
    t->release(1);
}

// ---- rectangle transfers ----

namespace {

template <typename Accessor, typename Channel, typename CopyRow>
void forEachTileOf(Channel& ch, const RectT<int>& rect, CopyRow copyRow)
{
    const TileRange range = tileRangeOf(rect);
    const unsigned columns = range.columns();
    JobsPool::parallelFor(0, range.count(), [&](unsigned first, unsigned last) {
        Accessor accessor = [&] {
            if constexpr (std::is_same_v<Accessor, DataChannel::TileReadWrite>)
                return Accessor(&ch, -1, true);
            else
                return Accessor(&ch, -1);
        }();
        for (unsigned k = first; k < last; ++k) {
            const int tx = int(range.tx0 + k % columns);
            const int ty = int(range.ty0 + k / columns);
            accessor.switchTo(ch.tileIndex(tx, ty));
            const RectT<int> part = RectT<int>::intersected(tileRect(tx, ty), rect);
            for (int y = part.y1; y < part.y2; ++y)
                copyRow(accessor, part, y);
        }
    }, 1, 3);
}

} // namespace

void getData(const DataChannel& ch, const RectT<int>& rect, void* buffer, unsigned rowBytes)
{
    if (rect.isEmpty())
        return;
    checkInside(ch, rect, "getData");
    const int es = ch.elementSize;
    auto* out = static_cast<unsigned char*>(buffer);
    forEachTileOf<DataChannel::TileReadOnly>(ch, rect, [&](DataChannel::TileReadOnly& a, const RectT<int>& part, int y) {
        const auto* from = static_cast<const unsigned char*>(a.data) + offsetInTile(part.x1, y, es);
        unsigned char* to = out + std::size_t(y - rect.y1) * rowBytes + std::size_t(part.x1 - rect.x1) * std::size_t(es);
        std::memcpy(to, from, std::size_t(part.width()) * std::size_t(es));
    });
}

void setData(DataChannel& ch, const RectT<int>& rect, const void* buffer, unsigned rowBytes)
{
    if (rect.isEmpty())
        return;
    checkInside(ch, rect, "setData");
    const int es = ch.elementSize;
    const auto* in = static_cast<const unsigned char*>(buffer);
    forEachTileOf<DataChannel::TileReadWrite>(ch, rect, [&](DataChannel::TileReadWrite& a, const RectT<int>& part, int y) {
        unsigned char* to = static_cast<unsigned char*>(a.data) + offsetInTile(part.x1, y, es);
        const unsigned char* from =
            in + std::size_t(y - rect.y1) * rowBytes + std::size_t(part.x1 - rect.x1) * std::size_t(es);
        std::memcpy(to, from, std::size_t(part.width()) * std::size_t(es));
    });
}

// ---- fills and uniformity ----

void DataChannel::fillRect(const RectT<int>& rect, const void* value)
{
    if (rect.isEmpty())
        return;
    const RectT<int> clipped = RectT<int>::intersected(rect, bounds());
    if (clipped.isEmpty())
        return;
    std::vector<unsigned char> zero;
    if (!value) {
        zero.assign(std::size_t(elementSize), 0);
        value = zero.data();
    }
    const TileRange range = tileRangeOf(clipped);
    const int lastCol = rect.x2 >= width ? std::max(tilesX - 1, 0) : -1;
    const int lastRow = rect.y2 >= height ? std::max(tilesY - 1, 0) : -1;
    std::vector<unsigned char> held(static_cast<std::size_t>(elementSize));
    for (int ty = int(range.ty0); ty < int(range.ty1); ++ty) {
        for (int tx = int(range.tx0); tx < int(range.tx1); ++tx) {
            const int n = tileIndex(tx, ty);
            if (isTileUniform(n)) {
                tileValue(n, held.data());
                if (std::memcmp(held.data(), value, std::size_t(elementSize)) == 0)
                    continue;
            }
            RectT<int> t = tileRect(tx, ty);
            if (tx == lastCol)
                t.x2 = width;
            if (ty == lastRow)
                t.y2 = height;
            if (t.x1 >= rect.x1 && t.x2 <= rect.x2 && t.y1 >= rect.y1 && t.y2 <= rect.y2) {
                fillTile(n, value);
                continue;
            }
            const RectT<int> part = RectT<int>::intersected(t, rect);
            TileReadWrite w(this, n, false);
            fillBlock(static_cast<unsigned char*>(w.data) + offsetInTile(part.x1, part.y1, elementSize), value,
                      elementSize, part.width(), part.height(), 64 * elementSize);
        }
    }
}

void DataChannel::fillRectMax(const RectT<int>& rect)
{
    bool filled = dispatchElementType(type, [&](auto tag) {
        using E = typename decltype(tag)::type;
        const E max = ElementTraits<E>::unit;
        fillRect(rect, &max);
    });
    if (!filled)
        throw std::logic_error("fillRectMax() for user channel type called");
}

bool DataChannel::isUniform(const RectT<int>& rect, void* value) const
{
    RectT<int> r = rect;
    if (!r.isEmpty())
        r.intersect(bounds());
    const TileRange range = tileRangeOf(r);
    const std::size_t es = std::size_t(elementSize);
    std::vector<unsigned char> reference(es), current(es);
    bool haveReference = false;
    for (int ty = int(range.ty0); ty < int(range.ty1); ++ty) {
        for (int tx = int(range.tx0); tx < int(range.tx1); ++tx) {
            const int n = tileIndex(tx, ty);
            if (!tileInRange(n) || tx >= tilesX)
                continue;
            lockSlots();
            resolveSlot(n);
            Tile* t = tiles[std::size_t(n)];
            const bool uniform = t->checkState() != 0;
            if (uniform)
                t->value(current.data());
            unlockSlots();
            if (uniform) {
                if (!haveReference) {
                    reference = current;
                    haveReference = true;
                } else if (current != reference) {
                    return false;
                }
                continue;
            }
            const RectT<int> inChannel = RectT<int>::intersected(tileRect(tx, ty), bounds());
            if (inChannel.x1 >= r.x1 && inChannel.x2 <= r.x2 && inChannel.y1 >= r.y1 && inChannel.y2 <= r.y2)
                return false;
            const RectT<int> part = RectT<int>::intersected(inChannel, r);
            if (part.isEmpty())
                continue;
            TileReadOnly reader(this, n);
            const auto* base = static_cast<const unsigned char*>(reader.data);
            for (int y = part.y1; y < part.y2; ++y) {
                for (int x = part.x1; x < part.x2; ++x) {
                    const unsigned char* e = base + offsetInTile(x, y, elementSize);
                    if (!haveReference) {
                        std::memcpy(reference.data(), e, es);
                        haveReference = true;
                    } else if (std::memcmp(e, reference.data(), es) != 0) {
                        return false;
                    }
                }
            }
        }
    }
    if (value && haveReference)
        std::memcpy(value, reference.data(), es);
    return true;
}

bool DataChannel::isUniform(void* value) const
{
    return isUniform(bounds(), value);
}

// ---- copies ----

void copyRect(DataChannel& dst, const DataChannel& src, const RectT<int>& srcRect, const PointT<int>& dstPos)
{
    if (srcRect.isEmpty())
        return;
    RectT<int> s = RectT<int>::intersected(srcRect, src.bounds());
    if (s.isEmpty())
        return;
    const int dx = dstPos.x - srcRect.x1;
    const int dy = dstPos.y - srcRect.y1;
    const RectT<int> d = RectT<int>::intersected(s.translated(dx, dy), dst.bounds());
    if (d.isEmpty())
        return;
    s = d.translated(-dx, -dy);

    const std::size_t des = std::size_t(dst.elementSize);
    const std::size_t ses = std::size_t(src.elementSize);
    std::vector<unsigned char> srcValue(ses), dstValue(des);
    const TileRange srcTiles = tileRangeOf(s);
    for (int sty = int(srcTiles.ty0); sty < int(srcTiles.ty1); ++sty) {
        for (int stx = int(srcTiles.tx0); stx < int(srcTiles.tx1); ++stx) {
            const RectT<int> srcPart = RectT<int>::intersected(tileRect(stx, sty), s);
            if (srcPart.isEmpty())
                continue;
            const int sn = src.tileIndex(stx, sty);
            const RectT<int> moved = srcPart.translated(dx, dy);
            const TileRange dstTiles = tileRangeOf(moved);
            for (int dty = int(dstTiles.ty0); dty < int(dstTiles.ty1); ++dty) {
                for (int dtx = int(dstTiles.tx0); dtx < int(dstTiles.tx1); ++dtx) {
                    const RectT<int> p = RectT<int>::intersected(tileRect(dtx, dty), moved);
                    if (p.isEmpty())
                        continue;
                    const int dn = dst.tileIndex(dtx, dty);
                    if (p.width() == 64 && p.height() == 64 && dst.elementSize == src.elementSize) {
                        dst.copyTile(dn, src, sn);
                        continue;
                    }
                    DataChannel::TileReadWrite w(&dst, dn, false);
                    unsigned char* to = static_cast<unsigned char*>(w.data) + offsetInTile(p.x1, p.y1, dst.elementSize);
                    if (src.isTileUniform(sn)) {
                        src.tileValue(sn, srcValue.data());
                        if (convertMemory(dstValue.data(), srcValue.data(), dst.type, src.type, 1))
                            fillBlock(to, dstValue.data(), dst.elementSize, p.width(), p.height(), 64 * dst.elementSize);
                        continue;
                    }
                    DataChannel::TileReadOnly r(&src, sn);
                    const unsigned char* from =
                        static_cast<const unsigned char*>(r.data) + offsetInTile(p.x1 - dx, p.y1 - dy, src.elementSize);
                    convertMemoryStrided(to, from, dst.type, src.type, p.width(), p.height(), dst.elementSize,
                                         src.elementSize, 64 * dst.elementSize, 64 * src.elementSize);
                }
            }
        }
    }
}

void DataChannel::copyRegion(const DataChannel& src, const Region& region, const PointT<int>& offset)
{
    for (const RectT<int>& r : region.rects)
        copyRect(*this, src, r, {r.x1 + offset.x, r.y1 + offset.y});
}

void collectDifferingTiles(const DataChannel& a, const DataChannel& b, Region& out)
{
    if (&a == &b)
        return;
    if (a.width != b.width || a.height != b.height) {
        out.add({0, 0, a.width, a.height});
        return;
    }
    const RectT<int> whole{0, 0, a.width, a.height};
    if (out.rects.size() == 1 && out.rects.front() == whole)
        return;
    DataChannel::lockPair(a, b);
    for (int n = 0; n < int(a.tiles.size()) && n < int(b.tiles.size()); ++n) {
        a.resolveSlot(n);
        b.resolveSlot(n);
        if (a.tiles[std::size_t(n)] != b.tiles[std::size_t(n)])
            out.add(tileRect(n % a.tilesX, n / a.tilesX));
    }
    b.unlockSlots();
    a.unlockSlots();
    out.intersect(whole);
}

} // namespace Qorva::DataStorage
