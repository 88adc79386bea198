#include "storage/tiles/DataChannel.h"
#include "storage/tiles/DataChannel_p.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

using namespace Qorva::DataStorage;
using Tile = DataChannel::Tile;

namespace {

// The cached tile of a value, held for the test's scope.
struct CachedTile
{
    Tile* tile = nullptr;
    CachedTile(int elementSize, const void* value) { uniformTileFor(&tile, elementSize, value); }
    ~CachedTile()
    {
        if (tile)
            tile->releaseOwner();
    }
};

} // namespace

TEST(UniformTileCache, OneTilePerValueAndElementSize)
{
    const std::uint16_t v16 = 0x0101;
    const std::uint8_t v8 = 0x01;
    CachedTile a(2, &v16), b(2, &v16), c(1, &v8);
    EXPECT_EQ(a.tile, b.tile);
    EXPECT_NE(a.tile, c.tile) << "an equal value of another element size has its own tile";
    EXPECT_EQ(a.tile->state.load(), TileState::Uniform);
    EXPECT_EQ(reinterpret_cast<std::uint16_t*>(a.tile->data)[4095], 0x0101);

    CachedTile zero4(4, nullptr);
    const std::uint32_t z = 0;
    CachedTile zero4b(4, &z);
    EXPECT_EQ(zero4.tile, zero4b.tile) << "a null value is the zero value";
}

TEST(UniformTileCache, ValuesSharingAKeyAreToldApart)
{
    const std::uint32_t x = 0x12345678, y = 0xAB345678;
    ASSERT_EQ(uniformTileKey(&x, 4), uniformTileKey(&y, 4));
    CachedTile a(4, &x), b(4, &y);
    EXPECT_NE(a.tile, b.tile);
    std::uint32_t got = 0;
    b.tile->value(&got);
    EXPECT_EQ(got, y);

    // Larger elements: only the first bytes are in the key.
    const std::uint64_t p = 0x1111111100000005ull, q = 0x2222222200000005ull;
    CachedTile c(8, &p), d(8, &q);
    EXPECT_NE(c.tile, d.tile);
    std::uint64_t back = 0;
    d.tile->value(&back);
    EXPECT_EQ(back, q);

    // Three-byte elements never read a fourth byte of the value.
    auto three = std::make_unique<unsigned char[]>(3);
    three[0] = 1, three[1] = 2, three[2] = 3;
    CachedTile e(3, three.get());
    unsigned char out[3] = {};
    e.tile->value(out);
    EXPECT_EQ(std::memcmp(out, three.get(), 3), 0);
}

TEST(TileCopyOnWrite, WriterGetsAPrivateCopyOfASharedTile)
{
    DataChannel a(QSize(128, 128), -1);
    const std::uint8_t v = 3;
    a.fillRect({0, 0, 10, 10}, &v);
    DataChannel b(a);
    EXPECT_EQ(a.tileAt(0), b.tileAt(0));
    {
        DataChannel::TileReadWrite w(&b, 0, false);
        EXPECT_NE(b.tileAt(0), a.tileAt(0));
        static_cast<std::uint8_t*>(w.data)[0] = 77;
    }
    std::uint8_t ea = 0, eb = 0;
    getData(a, {0, 0, 1, 1}, &ea, 1);
    getData(b, {0, 0, 1, 1}, &eb, 1);
    EXPECT_EQ(ea, 3);
    EXPECT_EQ(eb, 77);

    // The only owner writes in place, whatever the number of writers.
    Tile* before = b.tileAt(0);
    DataChannel::TileReadWrite w1(&b, 0, false);
    DataChannel::TileReadWrite w2(&b, 0, false);
    EXPECT_EQ(b.tileAt(0), before);
    EXPECT_EQ(before->writers.load(), 2);
}

TEST(TileCopyOnWrite, SetDataOfOneValueGivesTheCachedTile)
{
    DataChannel ch(QSize(192, 192), -2);
    std::vector<std::uint16_t> block(64 * 64, 4242);
    setData(ch, {64, 64, 128, 128}, block.data(), 64 * 2);
    const std::uint16_t v = 4242;
    CachedTile cached(2, &v);
    EXPECT_EQ(ch.tileAt(4), cached.tile);
}

TEST(TileCopyOnWrite, PartialWriteLeavesAnUnresolvedTileThatIsScannedLater)
{
    DataChannel ch(QSize(256, 256), -1);
    const std::uint8_t seven = 7, three = 3;
    ch.fillRect({0, 0, 64, 64}, &seven);
    ch.fillRect({10, 10, 20, 20}, &three);
    EXPECT_EQ(ch.tileAt(0)->state.load(), TileState::Unresolved) << "first and last 64 bytes equal: unresolved";
    EXPECT_FALSE(ch.isTileUniform(0));
    EXPECT_EQ(ch.tileAt(0)->state.load(), TileState::Ordinary);

    ch.fillRect({10, 10, 20, 20}, &seven);
    EXPECT_EQ(ch.tileAt(0)->state.load(), TileState::Unresolved);
    EXPECT_TRUE(ch.isTileUniform(0));
    CachedTile cached(1, &seven);
    EXPECT_EQ(ch.tileAt(0), cached.tile);

    // A write whose first row differs from the last leaves an ordinary tile.
    ch.fillRect({64, 0, 80, 1}, &three);
    EXPECT_EQ(ch.tileAt(1)->state.load(), TileState::Ordinary);
}

TEST(TileCopyOnWrite, EdgeTileIsJudgedByItsPartInsideTheChannel)
{
    DataChannel ch(QSize(100, 100), -1);
    {
        // Make the part outside the channel differ first.
        DataChannel::TileReadWrite w(&ch, 1, false);
        std::memset(w.data, 0x55, 64 * 64);
    }
    std::vector<std::uint8_t> inside(36 * 64, 9);
    setData(ch, {64, 0, 100, 64}, inside.data(), 36);
    const std::uint8_t nine = 9;
    CachedTile cached(1, &nine);
    EXPECT_EQ(ch.tileAt(1), cached.tile);
}

TEST(TileCopyOnWrite, AReaderKeepsAReplacedTileAlive)
{
    DataChannel ch(QSize(64, 64), -1);
    const std::uint8_t v = 1;
    ch.fillRect({0, 0, 5, 5}, &v);
    DataChannel::TileReadOnly reader(&ch, 0);
    Tile* held = reader.tile;
    ASSERT_EQ(held->owners.load(), 1);
    const std::uint8_t other = 2;
    ch.fillTile(0, &other);
    EXPECT_NE(ch.tileAt(0), held);
    EXPECT_EQ(held->owners.load(), 0);
    EXPECT_EQ(held->readers.load(), 1);
    EXPECT_EQ(static_cast<const std::uint8_t*>(reader.data)[0], 1) << "memory stays valid for the reader";
    reader.switchTo(-1);
    EXPECT_EQ(reader.tile, nullptr);
}

TEST(UniformTileCache, PruningDropsEntriesNoChannelUses)
{
    DataChannel zeroHolder(QSize(64, 64), -2); // keeps the zero tile of 16-bit channels in the cache
    pruneUniformTileCache();
    const std::size_t base = uniformTileCacheSize();
    // 41 values in use, 60 not: u16 values that no other test uses.
    std::vector<std::unique_ptr<DataChannel>> kept;
    for (int i = 0; i < 41; ++i) {
        kept.push_back(std::make_unique<DataChannel>(QSize(64, 64), -2));
        const std::uint16_t v = std::uint16_t(50000 + i);
        kept.back()->fillTile(0, &v);
    }
    for (int i = 0; i < 60; ++i) {
        DataChannel gone(QSize(64, 64), -2);
        const std::uint16_t v = std::uint16_t(51000 + i);
        gone.fillTile(0, &v);
    }
    ASSERT_EQ(uniformTileCacheSize(), base + 101);
    // A miss of the resolving path prunes before it inserts.
    DataChannel fresh(QSize(64, 64), -2);
    std::vector<std::uint16_t> block(64 * 64, 52000);
    setData(fresh, {0, 0, 64, 64}, block.data(), 128);
    EXPECT_EQ(uniformTileCacheSize(), base + 42);
}

// Tile blocks freed by a channel go to the channel store's pool and serve the next tiles of their
// size, on any thread, instead of going back to the allocator.
TEST(TileBlockPool, FreedBlocksServeLaterTilesOfTheirSize)
{
    const auto distinctTiles = [](int type, int side) {
        DataChannel ch(QSize(side, side), type);
        for (int n = 0; n < ch.tileCount(); ++n) {
            DataChannel::TileReadWrite w(&ch, n, false);
            std::memset(w.data, n + 1, std::size_t(ch.elementSize) * DataChannel::TileElements);
            static_cast<unsigned char*>(w.data)[0] = 0; // not uniform
        }
        return ch;
    };
    {
        DataChannel ch = distinctTiles(-2, 256); // 16 tiles of 16-bit elements
    }
    const std::size_t pooled = pooledTileBlocks();
    ASSERT_GE(pooled, 16u);
    {
        DataChannel held = distinctTiles(-2, 256);
        EXPECT_LE(pooledTileBlocks() + 16, pooled) << "the new tiles took pooled blocks";
    }
    EXPECT_GE(pooledTileBlocks(), pooled) << "and gave them back";
    // A thread's blocks at hand go to the shared lists when it ends.
    std::thread other([&] { DataChannel elsewhere = distinctTiles(-2, 256); });
    other.join();
    EXPECT_GE(pooledTileBlocks(), pooled);
}
