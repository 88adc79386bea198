#include "storage/tiles/DataChannel.h"

#include "storage/core/ConvertMemory.h"
#include "storage/core/ElementTraits.h"
#include "storage/core/FillBlock.h"
#include "storage/core/JobsPool.h"
#include "storage/core/StorageLog.h"

#include <algorithm>
#include <cstring>
#include <memory>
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

// An owner reference or a reader hold on a tile, dropped on leaving scope (outside any slot lock:
// the drop may free the tile).
struct DropOwner
{
    void operator()(Tile* t) const { t->releaseOwner(); }
};
struct DropReader
{
    void operator()(Tile* t) const { t->release(0); }
};
using OwnerRef = std::unique_ptr<Tile, DropOwner>;
using ReaderHold = std::unique_ptr<Tile, DropReader>;

} // namespace

// The slot lock of one channel, or of two in address order, for a scope.
class DataChannel::SlotGuard
{
public:
    explicit SlotGuard(const DataChannel& a) : first(&a) { a.lockSlots(); }
    SlotGuard(const DataChannel& a, const DataChannel& b)
    {
        if (&a == &b) {
            first = &a;
        } else {
            first = &a < &b ? &a : &b;
            second = &a < &b ? &b : &a;
        }
        first->lockSlots();
        if (second)
            second->lockSlots();
    }
    ~SlotGuard()
    {
        if (second)
            second->unlockSlots();
        first->unlockSlots();
    }
    SlotGuard(const SlotGuard&) = delete;
    SlotGuard& operator=(const SlotGuard&) = delete;

private:
    const DataChannel* first = nullptr;
    const DataChannel* second = nullptr;
};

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

// Takes the shape and shares every tile of other, as it is at one moment.
void DataChannel::shareAllFrom(const DataChannel& other)
{
    for (int i = 0; other.resolveSlot(i); ++i) {
    }
    SlotGuard guard(other);
    type = other.type;
    elementSize = other.elementSize;
    width = other.width;
    height = other.height;
    tilesX = other.tilesX;
    tilesY = other.tilesY;
    tiles = other.tiles;
    for (Tile* t : tiles)
        t->addOwner();
}

DataChannel::DataChannel(const DataChannel& other) : RefCounted(other), Tagged(other)
{
    shareAllFrom(other);
}

DataChannel::DataChannel(const DataChannel& src, int t)
{
    QSize srcSize;
    int srcType = -1;
    {
        SlotGuard guard(src);
        srcSize = src.size();
        srcType = src.type;
    }
    if (t == srcType) {
        shareAllFrom(src);
        return;
    }
    initGrid(srcSize.width(), srcSize.height(), t);
    if (tiles.empty())
        return;
    // A pair that cannot be converted gives an all-zero channel rather than unwritten tiles.
    if (!convertible(t, srcType)) {
        convertMemory(nullptr, nullptr, t, src.type, 0);
        fillTile(0, nullptr);
        for (std::size_t i = 1; i < tiles.size(); ++i) {
            tiles[0]->addOwner();
            tiles[i] = tiles[0];
        }
        return;
    }
    std::vector<unsigned char> srcValue(std::size_t(elementSizeOf(srcType)));
    std::vector<unsigned char> dstValue(static_cast<std::size_t>(elementSize));
    for (int i = 0; i < int(tiles.size()); ++i) {
        src.resolveSlot(i);
        ReaderHold from;
        bool uniform = false;
        {
            SlotGuard guard(src);
            if (src.type != srcType || !src.tileInRange(i))
                throw std::runtime_error("DataChannel: the source channel changed during the conversion");
            Tile* s = src.tiles[std::size_t(i)];
            uniform = s->checkState() != TileState::Ordinary;
            if (uniform)
                s->value(srcValue.data());
            s->acquire(0);
            from.reset(s);
        }
        if (uniform) {
            convertMemory(dstValue.data(), srcValue.data(), type, srcType, 1);
            Tile* shared = nullptr;
            uniformTileFor(&shared, elementSize, dstValue.data());
            SlotGuard guard(*this);
            tiles[std::size_t(i)] = shared;
            continue;
        }
        Tile* fresh = new Tile(elementSize);
        fresh->addOwner();
        {
            SlotGuard guard(*this);
            tiles[std::size_t(i)] = fresh;
        }
        TileReadWrite to(this, i, false);
        convertMemory(to.data, from->data, type, srcType, TileElements);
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

bool DataChannel::resolveSlot(int i) const
{
    ReaderHold held;
    {
        SlotGuard guard(*this);
        if (!tileInRange(i))
            return false;
        Tile* t = tiles[std::size_t(i)];
        if (t->currentState() != TileState::Unresolved)
            return true;
        t->acquire(0);
        held.reset(t);
    }
    if (held->checkState() != TileState::FoundUniform)
        return true;
    OwnerRef shared(sharedUniformTile(held.get()));
    if (shared.get() == held.get())
        return true; // the tile itself now stands for its value
    OwnerRef dropped;
    {
        SlotGuard guard(*this);
        if (!tileInRange(i))
            return false;
        Tile*& slot = const_cast<Tile*&>(tiles[std::size_t(i)]);
        if (slot == held.get()) {
            dropped.reset(slot);
            slot = shared.release();
        }
    }
    return true;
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
    SlotGuard guard(*this, other);
    std::swap(type, other.type);
    std::swap(elementSize, other.elementSize);
    std::swap(width, other.width);
    std::swap(height, other.height);
    std::swap(tilesX, other.tilesX);
    std::swap(tilesY, other.tilesY);
    tiles.swap(other.tiles);
}

void DataChannel::resize(const QSize& size, bool keepContent)
{
    int currentType = -1;
    {
        SlotGuard guard(*this);
        currentType = type;
    }
    DataChannel fresh(size, currentType);
    if (keepContent) {
        for (int i = 0; resolveSlot(i); ++i) {
        }
        std::vector<OwnerRef> replaced;
        replaced.reserve(fresh.tiles.size());
        SlotGuard guard(*this);
        const int rows = std::min(tilesY, fresh.tilesY);
        const int columns = std::min(tilesX, fresh.tilesX);
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < columns; ++j) {
                Tile* t = tiles[std::size_t(j + i * tilesX)];
                t->addOwner();
                Tile*& slot = fresh.tiles[std::size_t(j + i * fresh.tilesX)];
                replaced.emplace_back(slot); // released after the guard
                slot = t;
            }
        }
    }
    swap(fresh);
}

// ---- tile-level operations ----

void DataChannel::fillTile(int tile, const void* value)
{
    for (;;) {
        int es = 0;
        {
            SlotGuard guard(*this);
            checkTile(tile);
            es = elementSize;
        }
        Tile* fresh = nullptr;
        uniformTileFor(&fresh, es, value);
        OwnerRef shared(fresh);
        OwnerRef old;
        {
            SlotGuard guard(*this);
            checkTile(tile);
            if (elementSize != es)
                continue; // swapped with a channel of another element type meanwhile
            old.reset(tiles[std::size_t(tile)]);
            tiles[std::size_t(tile)] = shared.release();
        }
        return;
    }
}

void DataChannel::copyTile(int tile, const DataChannel& src, int srcTile)
{
    src.resolveSlot(srcTile);
    OwnerRef old;
    SlotGuard guard(*this, src);
    checkTile(tile);
    src.checkTile(srcTile);
    Tile* shared = src.tiles[std::size_t(srcTile)];
    Tile*& slot = tiles[std::size_t(tile)];
    if (shared != slot) {
        shared->addOwner();
        old.reset(slot);
        slot = shared;
    }
}

void DataChannel::tileValue(int tile, void* out) const
{
    resolveSlot(tile);
    SlotGuard guard(*this);
    checkTile(tile);
    tiles[std::size_t(tile)]->value(out);
}

bool DataChannel::isTileUniform(int tile) const
{
    resolveSlot(tile);
    SlotGuard guard(*this);
    checkTile(tile);
    return tiles[std::size_t(tile)]->checkState() != TileState::Ordinary;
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
    if (!channel || !channel->resolveSlot(tileNumber))
        return;
    SlotGuard guard(*channel);
    if (!channel->tileInRange(tileNumber))
        return;
    tile = channel->tiles[std::size_t(tileNumber)];
    tile->acquire(Mode);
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

// Copy-on-write: a tile that has other owners is replaced in the slot by a private copy. The copy is
// made outside the slot lock from a held source and goes in only if the slot still holds that source;
// otherwise the slot is looked at again.
void DataChannel::TileReadWrite::open(int tileNumber)
{
    forget();
    if (!channel)
        return;
    std::unique_ptr<Tile> copy;
    ReaderHold source;
    OwnerRef replaced;
    for (;;) {
        Tile* toCopy = nullptr;
        {
            SlotGuard guard(*channel);
            if (!channel->tileInRange(tileNumber))
                return;
            Tile*& slot = channel->tiles[std::size_t(tileNumber)];
            Tile* t = slot;
            if (t->owners.load() <= 1) {
                t->acquire(Mode);
                t->setState(TileState::Ordinary);
                tile = t;
            } else if (copy && source.get() == t) {
                Tile* own = copy.release();
                own->addOwner();
                own->acquire(Mode);
                own->setState(TileState::Ordinary);
                replaced.reset(t);
                slot = own;
                tile = own;
            } else {
                t->acquire(0);
                toCopy = t;
            }
        }
        if (tile)
            break;
        source.reset(toCopy);
        if (!copy || copy->elementSize != source->elementSize)
            copy = std::make_unique<Tile>(source->elementSize);
        std::memcpy(copy->data, source->data, std::size_t(source->elementSize) * TileElements);
    }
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
    const int es = t->elementSize;
    bool edge = false;
    RectT<int> inside;
    {
        SlotGuard guard(*ch);
        if (ch->tileInRange(n)) {
            const int tx = n % ch->tilesX;
            const int ty = n / ch->tilesX;
            edge = (tx == ch->tilesX - 1 && ch->width % 64 != 0) || (ty == ch->tilesY - 1 && ch->height % 64 != 0);
            inside = {0, 0, std::min(64, ch->width - tx * 64), std::min(64, ch->height - ty * 64)};
        }
    }
    // Puts the shared tile in the slot if the slot still holds t, then drops the writer hold.
    const auto replaceBy = [&](Tile* sharedTile) {
        OwnerRef shared(sharedTile);
        OwnerRef dropped;
        {
            SlotGuard guard(*ch);
            if (ch->tileInRange(n) && ch->tiles[std::size_t(n)] == t && shared.get() != t) {
                dropped.reset(t);
                ch->tiles[std::size_t(n)] = shared.release();
            }
        }
        t->release(1);
    };
    if (edge) {
        if (t->isUniformIn(es, inside)) {
            std::vector<unsigned char> value(t->data, t->data + es);
            Tile* shared = nullptr;
            uniformTileFor(&shared, es, value.data());
            replaceBy(shared);
            return;
        }
        t->release(1);
        return;
    }
    if (checkUniform) {
        t->state.store(TileState::Unresolved);
        if (t->scanUniform(es)) {
            replaceBy(sharedUniformTile(t));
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
        t->state.store(TileState::Unresolved);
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
            resolveSlot(n);
            bool uniform = false;
            {
                SlotGuard guard(*this);
                if (!tileInRange(n))
                    continue;
                Tile* t = tiles[std::size_t(n)];
                uniform = t->checkState() != TileState::Ordinary;
                if (uniform)
                    t->value(current.data());
            }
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
    for (int n = 0; a.resolveSlot(n); ++n) {
    }
    for (int n = 0; b.resolveSlot(n); ++n) {
    }
    // The comparison runs under both locks; the region grows after them.
    RectT<int> whole;
    bool sameShape = false;
    int columns = 1;
    std::vector<unsigned char> differs;
    for (;;) {
        std::size_t count = 0;
        {
            DataChannel::SlotGuard guard(a, b);
            count = std::min(a.tiles.size(), b.tiles.size());
        }
        differs.assign(count, 0);
        DataChannel::SlotGuard guard(a, b);
        whole = {0, 0, a.width, a.height};
        sameShape = a.width == b.width && a.height == b.height;
        if (!sameShape)
            break;
        if (std::min(a.tiles.size(), b.tiles.size()) != count)
            continue;
        columns = std::max(a.tilesX, 1);
        for (std::size_t n = 0; n < count; ++n)
            differs[n] = a.tiles[n] != b.tiles[n];
        break;
    }
    if (!sameShape) {
        out.add(whole);
        return;
    }
    if (out.rects.size() == 1 && out.rects.front() == whole)
        return;
    for (std::size_t n = 0; n < differs.size(); ++n)
        if (differs[n])
            out.add(tileRect(int(n) % columns, int(n) / columns));
    out.intersect(whole);
}

} // namespace Qorva::DataStorage
