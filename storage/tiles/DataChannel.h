#pragma once

#include "storage/core/Rect.h"
#include "storage/core/RefCounted.h"
#include "storage/core/Region.h"

#include <QSize>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace Qorva::DataStorage {

class PixelPlane;

// One channel of an image: width x height elements of one element type in 64 x 64 tiles. Tiles are
// shared copy-on-write between channels; a tile whose elements all hold one value is replaced by the
// process-wide shared tile of that value.
class DataChannel : public Qorva::RefCounted<Qorva::MultiThreadedLocks>, public Qorva::Tagged
{
public:
    static constexpr int TileSize = 64;
    static constexpr int TileElements = TileSize * TileSize;

    class Tile;
    template <typename Derived, typename ChannelPtr, typename DataPtr>
    class TileAccessor;
    class TileReadOnly;
    class TileReadWrite;

    DataChannel();
    DataChannel(const QSize& size, int type);
    DataChannel(const DataChannel& other);
    DataChannel(const DataChannel& src, int type);
    DataChannel(DataChannel&& other) noexcept;
    DataChannel& operator=(DataChannel&& other) noexcept;
    DataChannel& operator=(const DataChannel&) = delete;
    ~DataChannel() override;

    void swap(DataChannel& other);
    void resize(const QSize& size, bool keepContent);

    QSize size() const { return {width, height}; }
    RectT<int> bounds() const { return {0, 0, width, height}; }
    int tileCount() const { return tilesX * tilesY; }

    // Tile-level operations; a tile number outside the channel throws std::out_of_range.
    void fillTile(int tile, const void* value);
    void copyTile(int tile, const DataChannel& src, int srcTile);
    void tileValue(int tile, void* out) const;
    bool isTileUniform(int tile) const;
    Tile* tileAt(int index) const;
    int tileIndex(int tx, int ty) const { return tx + ty * tilesX; }
    std::pair<int, int> tileGrid() const { return {tilesX, tilesY}; }
    bool tileInRange(int tile) const { return unsigned(tile) < unsigned(tiles.size()); }

    void fillRect(const RectT<int>& rect, const void* value);
    void fillRectMax(const RectT<int>& rect);
    bool isUniform(const RectT<int>& rect, void* value) const;
    bool isUniform(void* value) const;
    void copyRegion(const DataChannel& src, const Region& region, const PointT<int>& offset);
    // Region in this channel's coordinates; each rectangle r is taken from r - offset of channel id of src.
    void copyFrom(const Region& region, const PixelPlane& src, int id, const PointT<int>& offset);

    int type = -1;
    int elementSize = 1;
    int width = 0;
    int height = 0;
    int tilesX = 0;
    int tilesY = 0;
    // Slots, row-major; each holds one owner reference. Changed only under the channel's lock.
    std::vector<Tile*> tiles;

private:
    friend class TileReadOnly;
    friend class TileReadWrite;
    friend void collectDifferingTiles(const DataChannel& a, const DataChannel& b, Region& out);
    class SlotGuard;

    // The slot lock is taken only through SlotGuard. Nothing under it allocates, frees, copies a
    // tile or takes another lock than a second channel's (in address order).
    void lockSlots() const;
    void unlockSlots() const;
    // Resolving a slot: a tile a scan finds uniform is replaced by the shared tile of its value. The
    // scan and the shared-tile cache run outside the lock. False when i is outside the channel.
    bool resolveSlot(int i) const;
    void shareAllFrom(const DataChannel& other);
    // Callers hold the slot lock.
    void checkTile(int tile) const;
    void initGrid(int w, int h, int t);
    // The tile number an accessor switches to: a number outside the channel is logged and becomes -1.
    static int switchTarget(const DataChannel* channel, int current, int requested, const char* accessor);

    mutable std::atomic<int> lock{0};
};

// What is known of a tile's elements.
enum class TileState : int
{
    Ordinary = 0,   // not all equal, or not known to be
    Uniform = 1,    // all elements hold one value
    Unresolved = 2, // may be uniform: a writer saw equal ends, nobody has scanned it yet
    // Returned by Tile::checkState only, never stored: this call's scan found the tile uniform, so
    // the caller may replace it by the shared tile of its value.
    FoundUniform = 3,
};

// A reference-counted buffer of 64 x 64 elements with owner, reader and writer counts; it is freed
// when all three reach zero.
class DataChannel::Tile
{
public:
    explicit Tile(int elementSize);
    ~Tile();
    Tile(const Tile&) = delete;
    Tile& operator=(const Tile&) = delete;

    void acquire(int mode);
    void release(int mode);
    void releaseRead() { release(0); }
    void addOwner();
    void releaseOwner();
    // Releases a writer unless it is the last one; true when released.
    bool releaseWriterIfShared();

    void setState(TileState s);
    TileState currentState() const { return state.load(); }
    void value(void* out);
    TileState checkState();
    bool scanUniform(int elementSize);
    bool isUniformIn(int elementSize, const RectT<int>& part) const;

    std::atomic<int> owners{0};
    std::atomic<int> readers{0};
    std::atomic<int> writers{0};
    // The first 4 bytes of data while the tile is uniform and its elements are at most 4 bytes.
    std::atomic<std::uint32_t> valueBits{0};
    unsigned char* data;
    std::atomic<TileState> state{TileState::Ordinary};
    int elementSize;

private:
    void dropHold();
    bool allElementsEqual() const;

    // owners + readers + writers; exactly the release that takes it to 0 frees the tile.
    std::atomic<int> holds{0};
};

// What both tile accessors share: the tile held with its number, copying (which counts one more
// reader or writer on the same tile), moving, and switching by tile number. Derived gives Mode
// (0 reader, 1 writer), AccessorName, open(n) and releaseHeld().
template <typename Derived, typename ChannelPtr, typename DataPtr>
class DataChannel::TileAccessor
{
public:
    void switchTo(int tileNumber)
    {
        if (tileNumber == tNum_)
            return;
        const int current = tNum_;
        self().releaseHeld();
        self().open(DataChannel::switchTarget(channel, current, tileNumber, Derived::AccessorName));
    }
    int tileNumber() const { return tNum_; }

    ChannelPtr channel = nullptr;
    DataPtr data = nullptr;
    Tile* tile = nullptr;

protected:
    TileAccessor() = default;
    explicit TileAccessor(ChannelPtr c) : channel(c) {}
    TileAccessor(const TileAccessor& o) : channel(o.channel), data(o.data), tile(o.tile), tNum_(o.tNum_)
    {
        if (tile)
            tile->acquire(Derived::Mode);
    }
    TileAccessor(TileAccessor&& o) noexcept : channel(o.channel), data(o.data), tile(o.tile), tNum_(o.tNum_)
    {
        o.forget();
    }
    TileAccessor& operator=(const TileAccessor& o)
    {
        if (this != &o) {
            if (o.tile)
                o.tile->acquire(Derived::Mode);
            self().releaseHeld();
            take(o);
        }
        return *this;
    }
    TileAccessor& operator=(TileAccessor&& o) noexcept
    {
        if (this != &o) {
            self().releaseHeld();
            take(o);
            o.forget();
        }
        return *this;
    }
    ~TileAccessor() = default;

    void forget()
    {
        tile = nullptr;
        data = nullptr;
        tNum_ = -1;
    }

    int tNum_ = -1;

private:
    Derived& self() { return static_cast<Derived&>(*this); }
    void take(const TileAccessor& o)
    {
        channel = o.channel;
        data = o.data;
        tile = o.tile;
        tNum_ = o.tNum_;
    }
};

// Read access to one tile; counts one reader while it holds the tile.
class DataChannel::TileReadOnly : public DataChannel::TileAccessor<DataChannel::TileReadOnly, const DataChannel*, const void*>
{
public:
    static constexpr int Mode = 0;
    static constexpr const char* AccessorName = "TileReadOnly";

    TileReadOnly() = default;
    TileReadOnly(const DataChannel* channel, int tileNumber);
    TileReadOnly(const TileReadOnly&) = default;
    TileReadOnly(TileReadOnly&&) noexcept = default;
    TileReadOnly& operator=(const TileReadOnly&) = default;
    TileReadOnly& operator=(TileReadOnly&&) noexcept = default;
    ~TileReadOnly() { releaseHeld(); }

    void value(void* out) const;

private:
    friend class TileAccessor;
    void open(int tileNumber);
    void releaseHeld();
};

// Write access to one tile: makes the slot's tile private to the channel first (copy-on-write) and
// counts one writer; the last writer to close checks the tile for uniformity.
class DataChannel::TileReadWrite : public DataChannel::TileAccessor<DataChannel::TileReadWrite, DataChannel*, void*>
{
public:
    static constexpr int Mode = 1;
    static constexpr const char* AccessorName = "TileReadWrite";

    TileReadWrite() = default;
    TileReadWrite(DataChannel* channel, int tileNumber, bool checkUniform);
    TileReadWrite(const TileReadWrite&) = default;
    TileReadWrite(TileReadWrite&&) noexcept = default;
    TileReadWrite& operator=(const TileReadWrite&) = default;
    TileReadWrite& operator=(TileReadWrite&&) noexcept = default;
    ~TileReadWrite() { close(); }

    void close();

    bool checkUniform = false;

private:
    friend class TileAccessor;
    void open(int tileNumber);
    void releaseHeld() { close(); }
};

// Rectangle transfers without conversion; element (x, y) is at buffer + (y - y1) * rowBytes +
// (x - x1) * elementSize. A non-empty rectangle must lie inside the channel (std::out_of_range).
void getData(const DataChannel& ch, const RectT<int>& rect, void* buffer, unsigned rowBytes);
void setData(DataChannel& ch, const RectT<int>& rect, const void* buffer, unsigned rowBytes);

// Copies srcRect of src so that its top-left corner lands on dstPos, converting element types and
// sharing whole aligned tiles.
void copyRect(DataChannel& dst, const DataChannel& src, const RectT<int>& srcRect, const PointT<int>& dstPos);

// Adds to out the area of every tile that a and b do not share.
void collectDifferingTiles(const DataChannel& a, const DataChannel& b, Region& out);

// The process-wide cache of uniform tiles, one per value and element size.
void uniformTile(DataChannel::Tile** slot, int elementSize);
void uniformTileFor(DataChannel::Tile** slot, int elementSize, const void* value);
// The shared tile of a uniform tile's value, with one owner reference for the caller: the cached
// tile of that value, or own itself, which then joins the cache.
DataChannel::Tile* sharedUniformTile(DataChannel::Tile* own);

} // namespace Qorva::DataStorage
