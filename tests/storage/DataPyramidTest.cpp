#include "FakeColourEngine.h"

#include "storage/tiles/DataChannel.h"
#include "storage/image/DataPyramid.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/PixelPlane.h"
#include "storage/ops/Scaling.h"

#include "ChannelTestUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <thread>
#include <vector>

using namespace Qorva::DataStorage;
using namespace ChannelTestUtil;
using R = RectT<int>;

namespace {


PixelPlane noisePlane(unsigned mask, const QSize& size, unsigned seed = 1)
{
    PixelPlane p(mask, ElementU8, size, {});
    std::vector<std::uint8_t> v(std::size_t(size.width()) * std::size_t(size.height()));
    for (ChannelMaskIterator it(mask); !it.done(); ++it) {
        unsigned s = seed + unsigned(*it);
        for (auto& e : v)
            e = std::uint8_t((s = s * 1103515245u + 12345u) >> 16);
        setData(*p.channelRW(*it), p.bounds(), v.data(), unsigned(size.width()));
    }
    return p;
}

// Records every signal with the changed area seen during the emission.
struct Recorder
{
    struct Event
    {
        const char* signal;
        int transaction;
        std::vector<R> changed;
    };
    std::vector<Event> events;

    explicit Recorder(DataPyramid& p)
    {
        auto hook = [this, &p](const char* name) {
            return [this, &p, name](int t) { events.push_back({name, t, p.changed.rects}); };
        };
        QObject::connect(&p, &DataPyramid::Recreated, hook("Recreated"));
        QObject::connect(&p, &DataPyramid::Updated, hook("Updated"));
        QObject::connect(&p, &DataPyramid::PaletteChanged, hook("PaletteChanged"));
        QObject::connect(&p, &DataPyramid::ProfileChanged, hook("ProfileChanged"));
    }
};

std::vector<QSize> levelSizes(const DataPyramid& p)
{
    std::vector<QSize> s;
    for (const auto& l : p.levels)
        s.push_back(l.size);
    return s;
}

} // namespace

TEST(DataPyramid, LevelGeometry)
{
    struct Case
    {
        QSize size;
        std::vector<QSize> levels;
    };
    const Case cases[] = {
        {QSize(64, 64), {QSize(64, 64)}},
        {QSize(65, 10), {QSize(65, 10), QSize(33, 5)}},
        {QSize(1000, 700), {QSize(1000, 700), QSize(500, 350), QSize(250, 175), QSize(125, 88), QSize(63, 44)}},
        {QSize(0, 0), {QSize(64, 64)}},
        {QSize(-5, 100), {QSize(64, 64)}},
    };
    for (const Case& c : cases) {
        DataPyramid p(RGB, ElementU8, c.size, {});
        EXPECT_EQ(levelSizes(p), c.levels) << c.size.width() << "x" << c.size.height();
    }
    DataPyramid tall(1u << ChannelGray, ElementU16, QSize(100, 3000), {});
    ASSERT_EQ(tall.levels.size(), 7u);
    EXPECT_EQ(tall.levels.back().size, QSize(2, 47));
    EXPECT_EQ(levelCount(1000, 700), 5);
    EXPECT_EQ(levelCount(0, 0), 0);
}

TEST(DataPyramid, LevelForScale)
{
    DataPyramid p(RGB, ElementU8, QSize(1000, 700), {});
    struct Case
    {
        double scale;
        int level;
        double rest;
    };
    for (const Case c : {Case{1.0, 0, 1.0}, Case{0.5, 1, 1.0}, Case{0.3, 1, 0.6}, Case{0.25, 2, 1.0},
                         Case{0.01, 4, 0.16}, Case{2.0, 0, 2.0}}) {
        double s = c.scale;
        EXPECT_EQ(p.levelForScale(s), c.level) << c.scale;
        EXPECT_NEAR(s, c.rest, 1e-9) << c.scale;
    }
    DataPyramid none;
    double s = 0.1;
    EXPECT_EQ(none.levelForScale(s), 0);
}

TEST(DataPyramid, TransactionNumbersWrapWithoutZeroAndStayDistinctAcrossThreads)
{
    EXPECT_EQ(DataPyramid::transactionAfter(INT_MAX), 1);
    EXPECT_EQ(DataPyramid::transactionAfter(-1), 1);
    EXPECT_EQ(DataPyramid::transactionAfter(41), 42);

    std::vector<int> seen[4];
    std::vector<std::thread> threads;
    for (auto& s : seen)
        threads.emplace_back([&s] {
            for (int i = 0; i < 5000; ++i)
                s.push_back(DataPyramid::nextTransaction());
        });
    for (auto& t : threads)
        t.join();
    std::set<int> all;
    for (auto& s : seen)
        all.insert(s.begin(), s.end());
    EXPECT_EQ(all.size(), 20000u);
    EXPECT_EQ(all.count(0), 0u);
}

TEST(DataPyramid, SharesThePlanesChannelsAndComputesLevelsLazily)
{
    const PixelPlane plane = noisePlane(RGB, QSize(1000, 700));
    DataPyramid p(plane);
    EXPECT_EQ(p.levels[0].channels[ChannelRed], plane.channel(ChannelRed)) << "level 0 holds the plane's channel";

    // Reading level 3 over one tile computes exactly the tiles beneath it, for that channel only.
    DataChannel* c3 = p.levels[3].channel({0, 0, 64, 64}, ChannelGreen);
    const std::uint32_t green = 1u << ChannelGreen;
    EXPECT_EQ(p.levels[3].tileValid[0], green);
    EXPECT_EQ(p.levels[2].tileValid[0] & green, green);
    EXPECT_EQ(p.levels[2].tileValid[1] & green, green);
    EXPECT_EQ(p.levels[2].tileValid[3] & green, 0u) << "level 2 is 4 tiles wide; row 1 col 0 lies beneath";
    EXPECT_EQ(p.levels[2].tileValid[size_t(p.levels[2].tilesX)] & green, green);
    EXPECT_EQ(p.levels[1].tileValid[0] & green, green);
    EXPECT_EQ(p.levels[1].tileValid[4] & green, 0u);
    EXPECT_EQ(p.levels[3].tileValid[1], 0u);
    EXPECT_EQ(p.levels[4].tileValid[0], 0u);

    // The values are those of the averaging reduction.
    DataChannel l1(QSize(500, 350), ElementU8), l2(QSize(250, 175), ElementU8), l3(QSize(125, 88), ElementU8);
    reduceByAveraging(l1, *plane.channel(ChannelGreen), l1.bounds(), plane.bounds(), nullptr);
    reduceByAveraging(l2, l1, l2.bounds(), l1.bounds(), nullptr);
    reduceByAveraging(l3, l2, l3.bounds(), l2.bounds(), nullptr);
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 5)
            ASSERT_EQ(at<std::uint8_t>(*c3, x, y), at<std::uint8_t>(l3, x, y)) << x << "," << y;
}

TEST(DataPyramid, WritesMarkCoarserTilesAndTheChangedTile)
{
    DataPyramid p(noisePlane(RGB, QSize(1000, 700)));
    for (auto& l : p.levels)
        l.channel(l.rect(), ChannelRed);
    p.emitUpdated();
    ASSERT_TRUE(p.changed.isEmpty());
    EXPECT_NE(p.levels[2].tileValid[2], 0u);

    const std::uint8_t v = 9;
    p.workingLevel().channelRW({130, 70, 131, 71}, ChannelRed)->fillRect({130, 70, 131, 71}, &v);
    EXPECT_EQ(p.changed.rects, (std::vector<R>{{128, 64, 192, 128}}));
    EXPECT_EQ(p.levels[1].tileValid[1], 0u) << "level 1 tile (1, 0) holds x 64..127";
    EXPECT_EQ(p.levels[2].tileValid[0], 0u);
    EXPECT_NE(p.levels[2].tileValid[2], 0u) << "an untouched tile stays up to date";
    EXPECT_EQ(at<std::uint8_t>(*p.levels[4].channel({0, 0, 63, 44}, ChannelRed), 8, 4),
              at<std::uint8_t>(*p.levels[4].channel({0, 0, 63, 44}, ChannelRed), 8, 4));

    Recorder rec(p);
    p.emitUpdated();
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_STREQ(rec.events[0].signal, "Updated");
    EXPECT_EQ(rec.events[0].changed, (std::vector<R>{{128, 64, 192, 128}})) << "readable during the emission";
    EXPECT_TRUE(p.changed.isEmpty());
    p.emitUpdated();
    EXPECT_EQ(rec.events.size(), 1u) << "nothing pending: no signal";
}

TEST(DataPyramid, SetPlaneEmitsTheSmallestSignal)
{
    PixelPlane plane = noisePlane(RGB, QSize(200, 100));
    DataPyramid p(plane);
    for (int id : {ChannelRed, ChannelGreen, ChannelBlue})
        p.channel(id);
    p.emitUpdated();
    Recorder rec(p);

    p.setPlane(plane);
    EXPECT_TRUE(rec.events.empty()) << "same tiles, nothing pending";

    PixelPlane next(plane);
    const std::uint8_t v = 1;
    next.channelRW(ChannelBlue)->fillRect({150, 70, 151, 71}, &v);
    p.setPlane(next);
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_STREQ(rec.events[0].signal, "Updated");
    EXPECT_EQ(rec.events[0].changed, (std::vector<R>{{128, 64, 192, 100}}));
    EXPECT_EQ(p.levels[0].channels[ChannelBlue], next.channel(ChannelBlue));

    p.setPlane(noisePlane(RGB, QSize(201, 100)));
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_STREQ(rec.events[1].signal, "Recreated");
    EXPECT_EQ(rec.events[1].changed, (std::vector<R>{{0, 0, 201, 100}}));
    EXPECT_TRUE(p.changed.isEmpty());

    p.resize(QSize(201, 100));
    p.setProfile({});
    EXPECT_EQ(rec.events.size(), 2u) << "same size, same profile: nothing";
}

TEST(DataPyramid, SwapRecreatesBothWithOneNumber)
{
    DataPyramid a(RGB, ElementU8, QSize(100, 100), {}), b(1u << ChannelGray, ElementU16, QSize(30, 30), {});
    Recorder ra(a), rb(b);
    a.swap(b);
    ASSERT_EQ(ra.events.size(), 1u);
    ASSERT_EQ(rb.events.size(), 1u);
    EXPECT_STREQ(ra.events[0].signal, "Recreated");
    EXPECT_EQ(ra.events[0].transaction, rb.events[0].transaction);
    EXPECT_EQ(ra.events[0].changed, (std::vector<R>{{0, 0, 30, 30}}));
    EXPECT_TRUE(a.changed.isEmpty());
    EXPECT_TRUE(b.changed.isEmpty());
    EXPECT_EQ(a.levels[0].owner, &a);
    EXPECT_EQ(b.levels[0].owner, &b);
}

TEST(DataPyramid, PaletteLevelsSelectExistingIndices)
{
    Qorva::SharedPtr<DataPalette> palette(new DataPalette);
    palette->count = 4;
    DataPyramid p(palette, QSize(256, 256), {});
    EXPECT_EQ(p.averageLevels, 0);
    std::vector<std::uint8_t> idx(256 * 256);
    for (std::size_t i = 0; i < idx.size(); ++i)
        idx[i] = (i * 7 + i / 256) % 2 ? 1 : 3;
    PixelFormat f;
    f.addChannel(ChannelIndexed, ElementU8);
    p.setData({0, 0, 256, 256}, idx.data(), 0, f);
    std::vector<std::uint8_t> small(64 * 64);
    p.levels[2].getData({0, 0, 64, 64}, small.data(), 0, f);
    for (std::uint8_t v : small)
        ASSERT_TRUE(v == 1 || v == 3) << int(v);

    palette->colors[1] = 0xff00ff00u;
    palette->colors[3] = 0xffff0000u;
    std::vector<std::uint32_t> colours(64 * 64);
    p.levels[2].getPaletteColors({0, 0, 64, 64}, colours.data(), 0, *palette);
    for (std::size_t i = 0; i < colours.size(); ++i)
        ASSERT_EQ(colours[i], palette->colors[small[i]]);
}

TEST(DataPyramid, CurrentLevelSwitchKeepsOrDropsContent)
{
    const PixelPlane plane = noisePlane(1u << ChannelGray, QSize(300, 300));
    DataPyramid p(plane);
    p.setCurrentLevel(2, true);
    EXPECT_EQ(p.currentLevel, 2);
    EXPECT_EQ(p.changed.rects, (std::vector<R>{{0, 0, 300, 300}}));
    EXPECT_TRUE(p.levels[2].tileValid.empty());
    EXPECT_EQ(p.levels[0].tileValid.size(), 25u);
    // Level 0 is now derived by enlarging its up-to-date coarser neighbour.
    const std::uint8_t coarse = at<std::uint8_t>(*p.levels[1].channel({0, 0, 2, 2}, ChannelGray), 1, 1);
    EXPECT_EQ(at<std::uint8_t>(*p.levels[0].channel({0, 0, 4, 4}, ChannelGray), 3, 3), coarse);
    EXPECT_EQ(at<std::uint8_t>(*p.levels[0].channel({0, 0, 4, 4}, ChannelGray), 2, 2), coarse);

    // Without keeping content every other level is out of date and the new level is the caller's.
    p.setCurrentLevel(0, false);
    for (const auto& l : p.levels)
        if (l.index != 0) {
            for (std::uint32_t w : l.tileValid)
                ASSERT_EQ(w, 0u);
        }
}

// ---- transfers ----

TEST(DataPyramidTransfers, CopyChannelSharesAtTheSamePlaceAndCopiesElsewhere)
{
    DataPyramid p(1u << ChannelGray, ElementU8, QSize(100, 100), {});
    p.emitUpdated();
    Recorder rec(p);
    const PixelPlane src = noisePlane(1u << ChannelGray, QSize(100, 100));
    const DataChannel& ch = *src.channel(ChannelGray);
    p.copyChannel(ch, ChannelGray, {0, 0, 100, 100}, {0, 0});
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_STREQ(rec.events[0].signal, "Updated");
    EXPECT_EQ(p.levels[0].channels[ChannelGray]->tileAt(0), ch.tileAt(0));

    p.copyChannel(ch, ChannelGray, {0, 0, 100, 100}, {1, 0});
    EXPECT_EQ(rec.events.size(), 1u) << "a plain copy emits nothing";
    EXPECT_EQ(at<std::uint8_t>(*p.channel(ChannelGray), 99, 50), at<std::uint8_t>(ch, 98, 50));
    EXPECT_FALSE(p.changed.isEmpty());

    PixelPlane wide = noisePlane(1u << ChannelGray, QSize(300, 300), 5);
    p.copyFromPlane(wide, 1u << ChannelGray, {0, 0, 300, 300}, {50, 50});
    EXPECT_EQ(at<std::uint8_t>(*p.channel(ChannelGray), 99, 99), at<std::uint8_t>(*wide.channel(ChannelGray), 49, 49));
}

TEST(DataPyramidTransfers, InterleavedReadsWritesAndFills)
{
    DataPyramid p(RGB, ElementU16, QSize(100, 80), {});
    PixelFormat bgra;
    bgra.setBGRA8();
    // rowBytes 0 means the unclipped width, also when the rectangle is clipped.
    const R rect{90, 70, 110, 90};
    std::vector<std::uint8_t> in(std::size_t(rect.width() * rect.height() * 4));
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i] = std::uint8_t(i);
    p.setData(rect, in.data(), 0, bgra);
    std::vector<std::uint8_t> out(in.size(), 3);
    p.levels[0].getData(rect, out.data(), 0, bgra);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const std::size_t i = std::size_t((y * rect.width() + x) * 4);
            ASSERT_EQ(out[i], in[i]) << x << "," << y;
            ASSERT_EQ(out[i + 2], in[i + 2]);
            ASSERT_EQ(out[i + 3], 255) << "a missing alpha reads as opaque";
        }
    EXPECT_EQ(out[std::size_t(15 * 4)], 3) << "outside the level: untouched";

    PixelFormat f16;
    f16.addChannel(ChannelAlpha, ElementU16);
    f16.addChannel(ChannelMask, ElementFloat);
    unsigned char px[6] = {1, 1, 1, 1, 1, 1};
    p.levels[1].getData({0, 0, 1, 1}, px, 0, f16);
    EXPECT_EQ(px[0], 0xff);
    EXPECT_EQ(px[1], 0xff);
    EXPECT_EQ(px[2], 1) << "another missing channel is left alone";

    Region region(R{0, 0, 10, 10});
    p.fillRegion(region, nullptr, bgra);
    EXPECT_EQ(at<std::uint16_t>(*p.channel(ChannelRed), 5, 5), 0);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    p.fillRect({0, 0, 64, 64}, white, bgra);
    EXPECT_TRUE(p.channel(ChannelRed)->isTileUniform(0));
    EXPECT_EQ(at<std::uint16_t>(*p.channel(ChannelRed), 5, 5), 65535);
}

TEST(DataPyramidTransfers, ConvertFromPlaneUsesTheColourEngine)
{
    FakeColourEngine::Installed engine;
    FakeColourEngine::Profile a{0x52474220u}, b{0x52474220u};
    {
        PixelPlane plane = noisePlane(RGB | (1u << ChannelAlpha), QSize(70, 70));
        plane.setProfile(FakeColourEngine::profile(a));
        DataPyramid p(RGB | (1u << ChannelAlpha), ElementU8, QSize(70, 70), FakeColourEngine::profile(b));
        p.convertFromPlane(plane, {0, 0, 70, 70}, {0, 0});
        EXPECT_EQ(at<std::uint8_t>(*p.channel(ChannelRed), 69, 3), 255 - at<std::uint8_t>(*plane.channel(ChannelRed), 69, 3));
        EXPECT_EQ(at<std::uint8_t>(*p.channel(ChannelAlpha), 5, 6), at<std::uint8_t>(*plane.channel(ChannelAlpha), 5, 6));
    }
    EXPECT_EQ(FakeColourEngine::liveProcessors.load(), 0);
}

TEST(DataPyramidTransfers, PlaneFromALevel)
{
    const PixelPlane plane = noisePlane(RGB, QSize(300, 200));
    DataPyramid p(plane);
    const PixelPlane level1(p.levels[1]);
    EXPECT_EQ(level1.size(), QSize(150, 100));
    EXPECT_EQ(level1.count, 3);
    EXPECT_EQ(level1.type, ElementU8);
    EXPECT_EQ(level1.channel(ChannelRed), p.levels[1].channels[ChannelRed]);
    const PixelPlane whole(p);
    EXPECT_EQ(whole.channel(ChannelRed), plane.channel(ChannelRed));

    PixelPlane part(RGB, ElementU8, QSize(10, 10), {});
    part.copyFromLevel(p.levels[1], {20, 30, 30, 40}, {0, 0});
    EXPECT_EQ(at<std::uint8_t>(*part.channel(ChannelGreen), 9, 9), at<std::uint8_t>(*level1.channel(ChannelGreen), 29, 39));
}

TEST(DataPyramid, AssignmentTransfersChangedTilesOrRebuilds)
{
    const PixelPlane plane = noisePlane(RGB, QSize(200, 100));
    DataPyramid a(plane), b(plane);
    for (int id : {ChannelRed, ChannelGreen, ChannelBlue})
        a.channel(id);
    a.emitUpdated();
    PixelPlane changed(plane);
    const std::uint8_t v = 3;
    changed.channelRW(ChannelGreen)->fillRect({0, 0, 1, 1}, &v);
    b.setPlane(changed);
    Recorder rec(a);
    a = b;
    ASSERT_EQ(rec.events.size(), 1u);
    EXPECT_STREQ(rec.events[0].signal, "Updated");
    EXPECT_EQ(rec.events[0].changed, (std::vector<R>{{0, 0, 64, 64}}));
    EXPECT_EQ(at<std::uint8_t>(*a.channel(ChannelGreen), 0, 0), 3);

    DataPyramid other(1u << ChannelGray, ElementU8, QSize(10, 10), {});
    a = other;
    ASSERT_EQ(rec.events.size(), 2u);
    EXPECT_STREQ(rec.events[1].signal, "Recreated");
    EXPECT_TRUE(a.hasChannel(ChannelGray));
}
