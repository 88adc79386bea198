#include "storage/tiles/DataChannel.h"
#include "storage/tiles/DataChannel_p.h"
#include "storage/core/FillBlock.h"


#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <vector>

namespace Qorva::DataStorage {

using Tile = DataChannel::Tile;

// ---- tile blocks ----
//
// The element blocks of tiles of 1, 2, 4 and 8-byte elements come from a pool of the channel store:
// a block freed on one thread is reused by the next tile of its size on any thread. Left to the
// allocator, blocks freed on many worker threads stay in those threads' pools and later runs take
// fresh memory, so resident memory grew with every run of a large filter. The pool keeps freed
// blocks for reuse (it holds at most the most tiles ever alive at once) and gives none back. Each
// thread keeps a few blocks of each size at hand and trades them with the shared lists in batches.

namespace {

constexpr int BlockClasses = 4;       // 4, 8, 16 and 32 KB
constexpr int LocalBlocks = 32;       // blocks of one size a thread keeps at hand
constexpr int BatchBlocks = LocalBlocks / 2;

int blockClass(std::size_t bytes)
{
    for (int c = 0; c < BlockClasses; ++c)
        if (bytes == std::size_t(DataChannel::TileElements) << c)
            return c;
    return -1;
}

struct SharedBlocks
{
    std::mutex mutex;
    std::vector<void*> blocks;
};

SharedBlocks& sharedBlocks(int c)
{
    // Never destroyed: tiles may be freed after every static object is gone.
    static auto* lists = new SharedBlocks[BlockClasses];
    return lists[c];
}

struct LocalBlocksCache
{
    void* blocks[BlockClasses][LocalBlocks] = {};
    int count[BlockClasses] = {};

    // Moves up to n blocks of class c to the shared list.
    void giveBack(int c, int n)
    {
        SharedBlocks& shared = sharedBlocks(c);
        std::lock_guard<std::mutex> lock(shared.mutex);
        for (; n > 0 && count[c] > 0; --n)
            shared.blocks.push_back(blocks[c][--count[c]]);
    }
    ~LocalBlocksCache()
    {
        for (int c = 0; c < BlockClasses; ++c)
            giveBack(c, count[c]);
    }
};

LocalBlocksCache& localBlocks()
{
    thread_local LocalBlocksCache cache;
    return cache;
}

void* newBlock(std::size_t bytes)
{
    void* block = std::aligned_alloc(64, bytes);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void* takeBlock(std::size_t bytes)
{
    const int c = blockClass(bytes);
    if (c < 0)
        return newBlock(bytes);
    LocalBlocksCache& local = localBlocks();
    if (local.count[c] == 0) {
        SharedBlocks& shared = sharedBlocks(c);
        std::lock_guard<std::mutex> lock(shared.mutex);
        while (local.count[c] < BatchBlocks && !shared.blocks.empty()) {
            local.blocks[c][local.count[c]++] = shared.blocks.back();
            shared.blocks.pop_back();
        }
    }
    if (local.count[c] > 0)
        return local.blocks[c][--local.count[c]];
    return newBlock(bytes);
}

void returnBlock(void* block, std::size_t bytes)
{
    const int c = blockClass(bytes);
    if (c < 0) {
        std::free(block);
        return;
    }
    LocalBlocksCache& local = localBlocks();
    if (local.count[c] == LocalBlocks)
        local.giveBack(c, BatchBlocks);
    local.blocks[c][local.count[c]++] = block;
}

} // namespace

std::size_t pooledTileBlocks()
{
    std::size_t n = 0;
    for (int c = 0; c < BlockClasses; ++c) {
        SharedBlocks& shared = sharedBlocks(c);
        std::lock_guard<std::mutex> lock(shared.mutex);
        n += shared.blocks.size() + std::size_t(localBlocks().count[c]);
    }
    return n;
}

Tile::Tile(int size) : elementSize(size)
{
    data = static_cast<unsigned char*>(takeBlock(std::size_t(size) * DataChannel::TileElements));
}

Tile::~Tile()
{
    returnBlock(data, std::size_t(elementSize) * DataChannel::TileElements);
}

void Tile::acquire(int mode)
{
    holds.fetch_add(1, std::memory_order_relaxed);
    if (mode == 1)
        writers.fetch_add(1, std::memory_order_relaxed);
    else
        readers.fetch_add(1, std::memory_order_relaxed);
}

void Tile::release(int mode)
{
    if (mode == 1)
        writers.fetch_sub(1, std::memory_order_acq_rel);
    else
        readers.fetch_sub(1, std::memory_order_acq_rel);
    dropHold();
}

void Tile::addOwner()
{
    holds.fetch_add(1, std::memory_order_relaxed);
    owners.fetch_add(1, std::memory_order_relaxed);
}

void Tile::releaseOwner()
{
    owners.fetch_sub(1, std::memory_order_acq_rel);
    dropHold();
}

bool Tile::releaseWriterIfShared()
{
    int w = writers.load();
    while (w > 1) {
        if (writers.compare_exchange_weak(w, w - 1)) {
            dropHold();
            return true;
        }
    }
    return false;
}

void Tile::dropHold()
{
    if (holds.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void Tile::setState(TileState s)
{
    state.store(s);
    if (s != TileState::Ordinary && elementSize <= 4) {
        std::uint32_t bits;
        std::memcpy(&bits, data, 4);
        valueBits.store(bits);
    }
}

void Tile::value(void* out)
{
    if (elementSize <= 4) {
        const std::uint32_t bits = valueBits.load();
        std::memcpy(out, &bits, std::size_t(elementSize));
        return;
    }
    acquire(0);
    std::memcpy(out, data, std::size_t(elementSize));
    release(0);
}

// Sizes 1, 2 and 4 compare 32-bit words against the first element repeated; others compare bytes.
bool Tile::allElementsEqual() const
{
    const std::size_t es = std::size_t(elementSize);
    if (es == 1 || es == 2 || es == 4) {
        std::uint32_t pattern = 0;
        for (std::size_t i = 0; i < 4; i += es)
            std::memcpy(reinterpret_cast<unsigned char*>(&pattern) + i, data, es);
        const std::size_t words = es * DataChannel::TileElements / 4;
        for (std::size_t i = 0; i < words; ++i) {
            std::uint32_t w;
            std::memcpy(&w, data + 4 * i, 4);
            if (w != pattern)
                return false;
        }
        return true;
    }
    for (std::size_t i = 1; i < std::size_t(DataChannel::TileElements); ++i)
        if (std::memcmp(data + i * es, data, es) != 0)
            return false;
    return true;
}

TileState Tile::checkState()
{
    TileState s = state.load();
    if (s != TileState::Unresolved)
        return s;
    acquire(0);
    s = state.load();
    if (s != TileState::Unresolved) {
        release(0);
        return s;
    }
    TileState result;
    if (allElementsEqual()) {
        setState(TileState::Uniform);
        result = TileState::FoundUniform;
    } else {
        state.store(TileState::Ordinary);
        result = TileState::Ordinary;
    }
    release(0);
    return result;
}

bool Tile::scanUniform(int)
{
    const TileState s = state.load();
    if (s != TileState::Unresolved)
        return s == TileState::Uniform;
    if (!allElementsEqual())
        return false;
    setState(TileState::Uniform);
    return true;
}

bool Tile::isUniformIn(int size, const RectT<int>& part) const
{
    if (state.load() == TileState::Uniform)
        return true;
    const int x1 = part.x1 & 63, y1 = part.y1 & 63;
    const int w = part.width(), h = part.height();
    if (w <= 0 || h <= 0)
        return true;
    const std::size_t es = std::size_t(size);
    const unsigned char* first = data + (std::size_t(y1) * 64 + std::size_t(x1)) * es;
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = data + (std::size_t(y1 + y) * 64 + std::size_t(x1)) * es;
        for (int x = 0; x < w; ++x)
            if (std::memcmp(row + std::size_t(x) * es, first, es) != 0)
                return false;
    }
    return true;
}

// ---- the uniform-tile cache ----

namespace {

struct CacheEntry
{
    int elementSize;
    Tile* tile;
};

std::multimap<std::uint32_t, CacheEntry>& uniformTileCache()
{
    // Never destroyed: tiles in it may outlive every static object.
    static auto* cache = new std::multimap<std::uint32_t, CacheEntry>;
    return *cache;
}

std::mutex& uniformTileMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

constexpr std::size_t PruneAbove = 100;

// The first element of a tile, through the value field where it holds one.
bool tileHoldsValue(Tile* tile, int elementSize, const void* value)
{
    if (elementSize <= 4) {
        const std::uint32_t bits = tile->valueBits.load();
        return std::memcmp(&bits, value, std::size_t(elementSize)) == 0;
    }
    return std::memcmp(tile->data, value, std::size_t(elementSize)) == 0;
}

// Caller holds the cache mutex.
Tile* findUniformTile(const void* value, int elementSize, std::uint32_t key)
{
    auto& cache = uniformTileCache();
    auto range = cache.equal_range(key);
    if (elementSize == 1 || elementSize == 2)
        return range.first != range.second ? range.first->second.tile : nullptr;
    for (auto it = range.first; it != range.second; ++it)
        if (it->second.elementSize == elementSize && tileHoldsValue(it->second.tile, elementSize, value))
            return it->second.tile;
    return nullptr;
}

// Caller holds the cache mutex. Entries that only the cache holds go; the scan restarts after each.
void pruneLocked()
{
    auto& cache = uniformTileCache();
    for (bool removed = true; removed;) {
        removed = false;
        for (auto it = cache.begin(); it != cache.end(); ++it) {
            if (it->second.tile->owners.load() == 1) {
                Tile* t = it->second.tile;
                cache.erase(it);
                t->releaseOwner();
                removed = true;
                break;
            }
        }
    }
}

// Puts tile (with one owner reference that the caller hands over) into slot, dropping the old one.
void replaceSlot(Tile** slot, Tile* tile)
{
    Tile* old = *slot;
    *slot = tile;
    if (old)
        old->releaseOwner();
}

} // namespace

std::uint32_t uniformTileKey(const void* value, int elementSize)
{
    std::uint32_t f = 0;
    const auto* v = static_cast<const unsigned char*>(value);
    if (elementSize == 1) {
        f = v[0];
    } else if (elementSize == 2) {
        std::uint16_t h;
        std::memcpy(&h, v, 2);
        f = h;
    } else {
        // Never more bytes than the element has.
        std::memcpy(&f, v, std::size_t(elementSize < 4 ? elementSize : 4));
    }
    return (f << 8) | std::uint32_t(elementSize);
}

void uniformTile(Tile** slot, int elementSize)
{
    std::lock_guard<std::mutex> lock(uniformTileMutex());
    Tile* own = *slot;
    std::vector<unsigned char> value(static_cast<std::size_t>(elementSize));
    own->value(value.data());
    const std::uint32_t key = uniformTileKey(value.data(), elementSize);
    if (Tile* hit = findUniformTile(value.data(), elementSize, key)) {
        if (hit != own) {
            hit->addOwner();
            replaceSlot(slot, hit);
        }
        return;
    }
    auto& cache = uniformTileCache();
    if (cache.size() > PruneAbove)
        pruneLocked();
    own->addOwner();
    cache.insert(cache.upper_bound(key), {key, CacheEntry{elementSize, own}});
}

void uniformTileFor(Tile** slot, int elementSize, const void* value)
{
    std::vector<unsigned char> zero;
    if (!value) {
        zero.assign(std::size_t(elementSize), 0);
        value = zero.data();
    }
    std::lock_guard<std::mutex> lock(uniformTileMutex());
    const std::uint32_t key = uniformTileKey(value, elementSize);
    if (Tile* hit = findUniformTile(value, elementSize, key)) {
        if (hit != *slot) {
            hit->addOwner();
            replaceSlot(slot, hit);
        }
        return;
    }
    Tile* fresh = new Tile(elementSize);
    fresh->addOwner();
    replaceSlot(slot, fresh);
    fresh->acquire(1);
    fillElements(fresh->data, value, elementSize, DataChannel::TileElements);
    fresh->setState(TileState::Uniform);
    fresh->release(1);
    fresh->addOwner();
    uniformTileCache().insert(uniformTileCache().upper_bound(key), {key, CacheEntry{elementSize, fresh}});
}

Tile* sharedUniformTile(Tile* own)
{
    const int elementSize = own->elementSize;
    std::vector<unsigned char> value(static_cast<std::size_t>(elementSize));
    own->value(value.data());
    const std::uint32_t key = uniformTileKey(value.data(), elementSize);
    std::lock_guard<std::mutex> lock(uniformTileMutex());
    if (Tile* hit = findUniformTile(value.data(), elementSize, key)) {
        hit->addOwner();
        return hit;
    }
    auto& cache = uniformTileCache();
    if (cache.size() > PruneAbove)
        pruneLocked();
    own->addOwner();
    cache.insert(cache.upper_bound(key), {key, CacheEntry{elementSize, own}});
    own->addOwner();
    return own;
}

std::size_t uniformTileCacheSize()
{
    std::lock_guard<std::mutex> lock(uniformTileMutex());
    return uniformTileCache().size();
}

void pruneUniformTileCache()
{
    std::lock_guard<std::mutex> lock(uniformTileMutex());
    pruneLocked();
}

} // namespace Qorva::DataStorage
