#include "storage/tiles/DataChannel.h"
#include "storage/tiles/DataChannel_p.h"
#include "storage/core/ElementTraits.h"

#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace Qorva::DataStorage;
using R = RectT<int>;
using Tile = DataChannel::Tile;

namespace {

Tile* cachedTile(int elementSize, const void* value)
{
    Tile* t = nullptr;
    uniformTileFor(&t, elementSize, value);
    t->releaseOwner(); // the cache keeps it as long as a channel uses it
    return t;
}

std::vector<unsigned char> randomBytes(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<unsigned char> v(n);
    for (auto& b : v)
        b = static_cast<unsigned char>(rng());
    return v;
}

std::vector<unsigned char> read(const DataChannel& ch, const R& r)
{
    std::vector<unsigned char> v(std::size_t(r.width()) * std::size_t(r.height()) * std::size_t(ch.elementSize));
    getData(ch, r, v.data(), unsigned(r.width() * ch.elementSize));
    return v;
}

// Every element type, the user type included.
class EveryType : public ::testing::TestWithParam<int>
{};

} // namespace

TEST(DataChannel, NewChannelSharesTheZeroTile)
{
    DataChannel ch(QSize(100, 70), -1);
    EXPECT_EQ(ch.tileGrid(), std::make_pair(2, 2));
    EXPECT_EQ(ch.tileAt(0), ch.tileAt(3));
    EXPECT_EQ(ch.tileAt(0), cachedTile(1, nullptr));
    EXPECT_EQ(ch.tileAt(0)->owners.load(), 5) << "four slots and the cache";

    EXPECT_THROW(DataChannel(QSize(10, 10), 0), std::runtime_error);
    try {
        DataChannel bad(QSize(10, 10), 0);
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "DataChannel with element size = 0");
    }
    DataChannel empty;
    EXPECT_EQ(empty.tileCount(), 0);
    DataChannel none(QSize(0, 50), -3);
    EXPECT_TRUE(none.tiles.empty());
}

TEST(DataChannel, FillRectSharesCoveredTilesAndWritesTheRest)
{
    const std::uint8_t v = 200;
    DataChannel a(QSize(100, 70), -1);
    a.fillRect({0, 0, 64, 64}, &v);
    EXPECT_EQ(a.tileAt(0), cachedTile(1, &v));

    DataChannel b(QSize(100, 70), -1);
    Tile* zero = b.tileAt(1);
    b.fillRect({10, 10, 20, 20}, &v);
    EXPECT_NE(b.tileAt(0), zero);
    EXPECT_EQ(b.tileAt(1), zero);
    EXPECT_EQ(b.tileAt(2), zero);
    int written = 0;
    for (unsigned char e : read(b, {0, 0, 64, 64}))
        written += e == v;
    EXPECT_EQ(written, 100);

    DataChannel c(QSize(100, 70), -1);
    c.fillRect({0, 0, 100, 70}, &v);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.tileAt(i), cachedTile(1, &v)) << "edge tiles count as covered: " << i;
    c.fillRect({-50, -50, 500, 500}, &v);
    EXPECT_EQ(c.tileAt(3), cachedTile(1, &v));

    // A tile that already holds the value is left alone.
    DataChannel d(QSize(128, 64), -1);
    d.fillRect({0, 0, 5, 5}, &v);
    Tile* before = d.tileAt(1);
    d.fillRect({64, 0, 70, 5}, nullptr);
    EXPECT_EQ(d.tileAt(1), before);
}

TEST(DataChannel, FillRectMax)
{
    struct Case { int type; std::vector<unsigned char> max; } cases[] = {
        {-1, {0xFF}}, {-2, {0xFF, 0xFF}}, {-3, {0, 0, 0x80, 0x3F}}, {-4, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}}};
    for (const Case& c : cases) {
        DataChannel ch(QSize(70, 3), c.type);
        ch.fillRectMax({69, 2, 70, 3});
        const auto back = read(ch, {69, 2, 70, 3});
        EXPECT_EQ(back, c.max) << c.type;
    }
    DataChannel user(QSize(4, 4), 6);
    try {
        user.fillRectMax({0, 0, 4, 4});
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "fillRectMax() for user channel type called");
    }
}

TEST_P(EveryType, FillWriteReadCopyResize)
{
    const int type = GetParam();
    const int es = elementSizeOf(type);
    DataChannel ch(QSize(150, 130), type);
    ASSERT_EQ(ch.elementSize, es);

    // Fill, then write and read back a rectangle that crosses tile edges in both directions.
    std::vector<unsigned char> value(std::size_t(es), 0x42);
    ch.fillRect({0, 0, 150, 130}, value.data());
    const R r{30, 40, 140, 129};
    const auto data = randomBytes(std::size_t(r.width() * r.height() * es), unsigned(es));
    setData(ch, r, data.data(), unsigned(r.width() * es));
    EXPECT_EQ(read(ch, r), data);
    const auto corner = read(ch, {0, 0, 30, 40});
    for (unsigned char b : corner)
        ASSERT_EQ(b, 0x42);

    // A buffer with a row pitch wider than the rectangle.
    const unsigned pitch = unsigned(r.width() * es + 13);
    std::vector<unsigned char> wide(pitch * unsigned(r.height()), 0xCD);
    getData(ch, r, wide.data(), pitch);
    for (int y = 0; y < r.height(); ++y) {
        ASSERT_EQ(std::memcmp(wide.data() + y * pitch, data.data() + y * r.width() * es, std::size_t(r.width() * es)), 0);
        ASSERT_EQ(wide[y * pitch + pitch - 1], 0xCD);
    }

    // A copy shares every tile; a write to the copy leaves the original as it was.
    DataChannel copy(ch);
    for (int i = 0; i < ch.tileCount(); ++i)
        EXPECT_EQ(copy.tileAt(i), ch.tileAt(i));
    copy.fillRect({0, 0, 150, 130}, nullptr);
    EXPECT_EQ(read(ch, r), data);

    // Resize keeps the content and shares the kept tiles.
    Tile* kept = ch.tileAt(ch.tileIndex(1, 1));
    ch.resize(QSize(300, 260), true);
    EXPECT_EQ(ch.tileGrid(), std::make_pair(5, 5));
    EXPECT_EQ(ch.tileAt(ch.tileIndex(1, 1)), kept);
    EXPECT_EQ(read(ch, r), data);
    const auto grown = read(ch, {200, 200, 300, 260});
    for (unsigned char b : grown)
        ASSERT_EQ(b, 0);
    ch.resize(QSize(10, 10), false);
    EXPECT_TRUE(ch.isUniform(nullptr));
}

INSTANTIATE_TEST_SUITE_P(Types, EveryType, ::testing::Values(-1, -2, -3, -4, 3, 12),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return i.param < 0 ? "code" + std::to_string(-i.param) : "user" + std::to_string(i.param);
                         });

TEST(DataChannel, TransfersRefuseRectanglesOutsideTheChannel)
{
    DataChannel ch(QSize(100, 70), -2);
    std::vector<std::uint16_t> buf(200 * 100);
    const R bad[] = {{-1, 0, 10, 10}, {0, -5, 10, 10}, {90, 0, 101, 10}, {0, 60, 10, 71}, {-64, -64, -1, -1}};
    for (const R& r : bad) {
        EXPECT_THROW(getData(ch, r, buf.data(), 400), std::out_of_range);
        EXPECT_THROW(setData(ch, r, buf.data(), 400), std::out_of_range);
    }
    EXPECT_NO_THROW(getData(ch, {0, 0, 100, 70}, buf.data(), 400));
    EXPECT_NO_THROW(setData(ch, {5, 5, 5, 5}, nullptr, 0)) << "an empty rectangle touches nothing";
    EXPECT_EQ(ch.tileAt(0), cachedTile(2, nullptr)) << "nothing was written";
}

TEST(DataChannel, TileOperationsRefuseNumbersOutsideTheChannel)
{
    DataChannel a(QSize(100, 70), -1), b(QSize(64, 64), -1);
    const std::uint8_t v = 1;
    std::uint8_t out = 0;
    for (int n : {-1, 4, 1000}) {
        EXPECT_THROW(a.fillTile(n, &v), std::out_of_range) << n;
        EXPECT_THROW(a.copyTile(n, b, 0), std::out_of_range) << n;
        EXPECT_THROW(a.copyTile(0, b, n < 0 ? n : 1), std::out_of_range) << n;
        EXPECT_THROW(a.tileValue(n, &out), std::out_of_range) << n;
        EXPECT_THROW(a.isTileUniform(n), std::out_of_range) << n;
    }
    try {
        a.tileAt(4);
        FAIL();
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "invalid vector subscript");
    }
    a.fillTile(3, &v);
    a.tileValue(3, &out);
    EXPECT_EQ(out, 1);
}

TEST(DataChannel, SwitchToOutsideTheChannelHoldsNoTile)
{
    DataChannel ch(QSize(64, 64), -1);
    DataChannel::TileReadOnly r(&ch, 0);
    ASSERT_NE(r.data, nullptr);
    r.switchTo(5);
    EXPECT_EQ(r.data, nullptr);
    EXPECT_EQ(r.tileNumber(), -1);
    DataChannel::TileReadWrite w(&ch, 7, false);
    EXPECT_EQ(w.data, nullptr);
    w.switchTo(0);
    EXPECT_NE(w.data, nullptr);
    w.switchTo(-1);
    EXPECT_EQ(w.data, nullptr);
}

TEST(DataChannel, CopyRectSharesAlignedTilesAndConverts)
{
    DataChannel src(QSize(128, 128), -1);
    const auto bytes = randomBytes(128 * 128, 7);
    setData(src, {0, 0, 128, 128}, bytes.data(), 128);

    DataChannel aligned(QSize(256, 256), -1);
    copyRect(aligned, src, {0, 0, 128, 128}, {64, 128});
    EXPECT_EQ(aligned.tileAt(aligned.tileIndex(1, 2)), src.tileAt(0));
    EXPECT_EQ(aligned.tileAt(aligned.tileIndex(2, 3)), src.tileAt(3));
    EXPECT_EQ(read(aligned, {64, 128, 192, 256}), bytes);

    DataChannel shifted(QSize(130, 128), -1);
    copyRect(shifted, src, {0, 0, 128, 128}, {1, 0});
    EXPECT_NE(shifted.tileAt(0), src.tileAt(0));
    const auto back = read(shifted, {1, 0, 129, 128});
    EXPECT_EQ(back, bytes);

    DataChannel floats(QSize(128, 128), -3);
    copyRect(floats, src, {0, 0, 128, 128}, {0, 0});
    std::vector<float> f(128 * 128);
    getData(floats, {0, 0, 128, 128}, f.data(), 128 * 4);
    for (std::size_t i = 0; i < f.size(); i += 97)
        EXPECT_EQ(f[i], convertElement<float>(bytes[i])) << i;

    // Uniform source tiles fill the destination without reading their memory.
    DataChannel u16(QSize(100, 100), -2);
    const std::uint8_t v = 255;
    DataChannel ones(QSize(64, 64), -1);
    ones.fillRect({0, 0, 64, 64}, &v);
    copyRect(u16, ones, {0, 0, 64, 64}, {10, 10});
    const std::vector<std::uint16_t> want(64 * 64, 65535);
    std::vector<std::uint16_t> got(64 * 64);
    getData(u16, {10, 10, 74, 74}, got.data(), 128);
    EXPECT_EQ(got, want);
}

TEST(DataChannel, CopyRectClipsToBothChannelsKeepingThePositions)
{
    DataChannel src(QSize(50, 50), -1);
    const auto bytes = randomBytes(50 * 50, 3);
    setData(src, {0, 0, 50, 50}, bytes.data(), 50);
    DataChannel dst(QSize(40, 40), -1);
    // Source rectangle partly outside the source, destination partly outside the destination.
    copyRect(dst, src, {-10, -10, 40, 40}, {0, 0});
    // Source (0,0) lands on (10,10); the copy ends at the destination's edge.
    const auto got = read(dst, {10, 10, 40, 40});
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(got[std::size_t(y * 30 + x)], bytes[std::size_t(y * 50 + x)]);
    for (unsigned char e : read(dst, {0, 0, 40, 10}))
        ASSERT_EQ(e, 0);

    DataChannel region(QSize(50, 50), -1);
    Region two({0, 0, 10, 10});
    two.add({30, 30, 40, 40});
    region.copyRegion(src, two, {5, 5});
    EXPECT_EQ(read(region, {35, 35, 45, 45}), read(src, {30, 30, 40, 40}));
    EXPECT_EQ(read(region, {0, 0, 5, 5}), std::vector<unsigned char>(25, 0));
}

TEST(DataChannel, IsUniform)
{
    DataChannel ch(QSize(128, 64), -1);
    const std::uint8_t a = 1, b = 2;
    ch.fillRect({0, 0, 64, 64}, &a);
    ch.fillRect({64, 0, 128, 64}, &b);
    std::uint8_t v = 0;
    EXPECT_FALSE(ch.isUniform({0, 0, 128, 64}, &v)) << "two uniform tiles of different values";
    EXPECT_TRUE(ch.isUniform({70, 5, 100, 60}, &v));
    EXPECT_EQ(v, 2);

    ch.fillRect({50, 10, 64, 20}, &b);
    EXPECT_TRUE(ch.isUniform({52, 12, 58, 18}, &v)) << "part of an ordinary tile whose covered elements are equal";
    EXPECT_EQ(v, 2);
    EXPECT_TRUE(ch.isUniform({52, 12, 100, 18}, &v)) << "and on into a uniform tile of the same value";
    EXPECT_FALSE(ch.isUniform({45, 12, 58, 18}, &v));
    EXPECT_FALSE(ch.isUniform(&v));
}

TEST(DataChannel, ResizeSharesWholeTiles)
{
    DataChannel ch(QSize(100, 100), -1);
    const std::uint8_t v = 9;
    ch.fillRect({0, 0, 100, 100}, &v);
    ch.resize(QSize(200, 200), true);
    EXPECT_EQ(read(ch, {0, 0, 128, 128}), std::vector<unsigned char>(128 * 128, v))
        << "the old edge tiles were the cached tile of v beyond the old size too";
    EXPECT_EQ(read(ch, {128, 0, 200, 200}), std::vector<unsigned char>(72 * 200, 0));
}

TEST(DataChannel, ConvertingConstructor)
{
    DataChannel zero(QSize(130, 70), -1);
    DataChannel asFloat(zero, -3);
    for (int i = 0; i < asFloat.tileCount(); ++i)
        EXPECT_EQ(asFloat.tileAt(i), cachedTile(4, nullptr));

    DataChannel src(QSize(130, 70), -2);
    const auto bytes = randomBytes(130 * 70 * 2, 11);
    setData(src, {0, 0, 130, 70}, bytes.data(), 260);
    const std::uint16_t full = 65535;
    src.fillRect({64, 0, 128, 64}, &full);
    DataChannel u8(src, -1);
    std::vector<std::uint16_t> in(130 * 70);
    std::vector<std::uint8_t> out(130 * 70);
    getData(src, {0, 0, 130, 70}, in.data(), 260);
    getData(u8, {0, 0, 130, 70}, out.data(), 130);
    for (std::size_t i = 0; i < in.size(); ++i)
        ASSERT_EQ(out[i], convertElement<std::uint8_t>(in[i])) << i;
    const std::uint8_t max8 = 255;
    EXPECT_EQ(u8.tileAt(1), cachedTile(1, &max8)) << "a uniform tile converts as one value";

    DataChannel same(src, -2);
    EXPECT_EQ(same.tileAt(0), src.tileAt(0));
}

TEST(DataChannel, ConversionThatCannotBeDoneGivesZeros)
{
    DataChannel user(QSize(70, 70), 3);
    const auto bytes = randomBytes(70 * 70 * 3, 5);
    setData(user, {0, 0, 70, 70}, bytes.data(), 210);
    DataChannel converted(user, -1);
    EXPECT_EQ(converted.type, -1);
    EXPECT_EQ(read(converted, {0, 0, 70, 70}), std::vector<unsigned char>(70 * 70, 0));
    for (int i = 0; i < converted.tileCount(); ++i)
        EXPECT_EQ(converted.tileAt(i), cachedTile(1, nullptr));
}

TEST(DataChannel, CollectDifferingTiles)
{
    DataChannel a(QSize(200, 100), -1);
    DataChannel b(a);
    Region out;
    collectDifferingTiles(a, b, out);
    EXPECT_TRUE(out.isEmpty());
    const std::uint8_t v = 4;
    b.fillRect({150, 70, 151, 71}, &v);
    collectDifferingTiles(a, b, out);
    EXPECT_EQ(out.rects, (std::vector<R>{{128, 64, 192, 100}}));
    Region all;
    collectDifferingTiles(a, DataChannel(QSize(10, 10), -1), all);
    EXPECT_EQ(all.rects, (std::vector<R>{{0, 0, 200, 100}}));
}

// Two channels locked from both sides at once: the locks are taken in one order, so this ends (a
// watchdog stops the run if it does not). Shapes are read under the locks: a concurrent swap never
// makes a valid tile number look outside the channel.
TEST(DataChannel, OppositeLockOrdersDoNotDeadlock)
{
    DataChannel a(QSize(128, 128), -1), b(QSize(128, 128), -1);
    const std::uint8_t v = 6;
    b.fillRect({0, 0, 10, 10}, &v);
    Qorva::Test::runWithWatchdog(std::chrono::seconds(120), [&] {
        std::atomic<bool> go{false};
        std::atomic<int> failures{0};
        auto work = [&](DataChannel& x, DataChannel& y) {
            while (!go)
                std::this_thread::yield();
            try {
                for (int i = 0; i < 20000; ++i) {
                    x.copyTile(1, y, 0);
                    x.swap(y);
                    Region r;
                    collectDifferingTiles(x, y, r);
                    x.fillTile(2, &v);
                    EXPECT_TRUE(x.isTileUniform(2));
                }
            } catch (const std::exception& e) {
                ++failures;
                ADD_FAILURE() << e.what();
            }
        };
        std::thread t1(work, std::ref(a), std::ref(b));
        std::thread t2(work, std::ref(b), std::ref(a));
        go = true;
        t1.join();
        t2.join();
        EXPECT_EQ(failures.load(), 0);
    }, "OppositeLockOrdersDoNotDeadlock");
    EXPECT_EQ(a.size(), QSize(128, 128));
    EXPECT_EQ(b.size(), QSize(128, 128));
}

// Copy-on-write under load: writers change their own copies of shared tiles while readers read the
// original and other threads keep sharing its tiles. The original never changes and each copy holds
// exactly what its writer wrote.
TEST(DataChannel, ConcurrentCopyOnWriteWritersAndReaders)
{
    constexpr int Side = 192; // 3 x 3 tiles
    DataChannel original(QSize(Side, Side), -1);
    std::vector<std::uint8_t> pattern(std::size_t(Side) * Side);
    for (std::size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = std::uint8_t(i * 7 + i / Side);
    setData(original, {0, 0, Side, Side}, pattern.data(), Side);
    const int tiles = original.tileCount();

    constexpr int Writers = 4, Readers = 3, Rounds = 40;
    Qorva::Test::runWithWatchdog(std::chrono::seconds(240), [&] {
        std::atomic<int> wrongReads{0}, wrongCopies{0};
        std::vector<std::thread> threads;
        for (int w = 0; w < Writers; ++w) {
            threads.emplace_back([&, w] {
                for (int round = 0; round < Rounds; ++round) {
                    DataChannel copy(original);
                    const auto value = std::uint8_t(w * Rounds + round);
                    for (int n = (w + round) % 2; n < tiles; n += 2) {
                        DataChannel::TileReadWrite writer(&copy, n, false);
                        std::memset(writer.data, value, DataChannel::TileElements);
                    }
                    copy.copyTile(0, original, tiles - 1);
                    for (int n = 1; n < tiles; ++n) {
                        DataChannel::TileReadOnly reader(&copy, n);
                        const auto* e = static_cast<const std::uint8_t*>(reader.data);
                        const bool written = (n - (w + round) % 2) % 2 == 0;
                        if (written && (e[0] != value || e[4095] != value))
                            ++wrongCopies;
                    }
                }
            });
        }
        for (int r = 0; r < Readers; ++r) {
            threads.emplace_back([&] {
                std::vector<std::uint8_t> back(pattern.size());
                for (int round = 0; round < Rounds; ++round) {
                    getData(original, {0, 0, Side, Side}, back.data(), Side);
                    if (back != pattern)
                        ++wrongReads;
                    DataChannel shared(original);
                    Region differing;
                    collectDifferingTiles(original, shared, differing);
                    if (!differing.isEmpty())
                        ++wrongReads;
                }
            });
        }
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(wrongReads.load(), 0);
        EXPECT_EQ(wrongCopies.load(), 0);
    }, "ConcurrentCopyOnWriteWritersAndReaders");
    std::vector<std::uint8_t> back(pattern.size());
    getData(original, {0, 0, Side, Side}, back.data(), Side);
    EXPECT_EQ(back, pattern);
}

TEST(DataChannel, ParallelWritesOfALargeRectangle)
{
    DataChannel ch(QSize(1000, 700), -3);
    std::vector<float> data(1000 * 700);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = float(i);
    setData(ch, {0, 0, 1000, 700}, data.data(), 4000);
    std::vector<float> back(data.size());
    getData(ch, {0, 0, 1000, 700}, back.data(), 4000);
    EXPECT_EQ(back, data);
}
