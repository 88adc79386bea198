#include "storage/tiles/DataChannel.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/PlanePyramid.h"
#include "storage/ops/Scaling.h"

#include "ChannelTestUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Qorva::DataStorage;
using namespace ChannelTestUtil;
using R = RectT<int>;

namespace {


PlanePyramid pyramid(int w, int h, int minSize = 0, unsigned mask = RGBA)
{
    const int size[2] = {w, h};
    return PlanePyramid(PixelFormat(mask, ElementU8), size, {}, minSize);
}

std::vector<QSize> sizes(const PlanePyramid& p)
{
    std::vector<QSize> s;
    for (const auto& l : p.levels)
        s.push_back(l.plane.size());
    return s;
}

void clearAll(PlanePyramid& p)
{
    for (auto& l : p.levels)
        l.changed.clear();
}

} // namespace

TEST(PlanePyramid, LevelCountsAndSizes)
{
    EXPECT_EQ(sizes(pyramid(0, 0)), (std::vector<QSize>{QSize(64, 64)}));
    EXPECT_EQ(sizes(pyramid(64, 64)), (std::vector<QSize>{QSize(64, 64)}));
    EXPECT_EQ(sizes(pyramid(65, 10)), (std::vector<QSize>{QSize(65, 10), QSize(33, 5)}));
    EXPECT_EQ(sizes(pyramid(100, 0)), (std::vector<QSize>{QSize(100, 0), QSize(50, 1)}));
    EXPECT_EQ(pyramid(1000, 700).levels.size(), 5u);
    EXPECT_EQ(pyramid(1000, 700, 64).levels.size(), 5u);
    EXPECT_EQ(sizes(pyramid(1000, 700, 256)).back(), QSize(250, 175));
    EXPECT_EQ(pyramid(1000, 700, 256).levels.size(), 3u);
    EXPECT_EQ(pyramid(1000, 700, 2000).levels.size(), 1u);

    PlanePyramid p = pyramid(1000, 700);
    EXPECT_EQ(p.levels[3].changed.mask, RGBA) << "every level starts wholly changed";
    EXPECT_EQ(p.levels[3].changed.colour.rects, (std::vector<R>{{0, 0, 125, 88}}));
}

TEST(PlanePyramid, MarkChangedRecordsEveryLevelInItsOwnCoordinates)
{
    PlanePyramid p = pyramid(1000, 700);
    clearAll(p);
    p.markChanged(Region(R{10, 10, 20, 20}), RGB, false);
    const R want[5] = {{0, 0, 64, 64}, {0, 0, 32, 32}, {0, 0, 16, 16}, {0, 0, 8, 8}, {0, 0, 4, 4}};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(p.levels[std::size_t(k)].changed.colour.rects, (std::vector<R>{want[k]})) << k;
        EXPECT_EQ(p.levels[std::size_t(k)].changed.mask, RGB) << k;
        EXPECT_TRUE(p.levels[std::size_t(k)].changed.extra[0].isEmpty());
    }

    // The same area again: level 0 does not grow, so the coarser levels are left alone.
    p.levels[2].changed.clear();
    p.markChanged(Region(R{10, 10, 20, 20}), RGB, false);
    EXPECT_TRUE(p.levels[2].changed.colour.isEmpty());

    // Outside level 0, or no channels: nothing.
    p.markChanged(Region(R{2000, 0, 2100, 10}), RGB, false);
    p.markChanged(Region(R{100, 100, 110, 110}), 0, false);
    EXPECT_TRUE(p.levels[2].changed.colour.isEmpty());

    // clearBase empties level 0 for every channel and still records the coarser levels.
    p.levels[0].changed.add(1u << ChannelAlpha, {500, 500, 520, 520});
    p.markChanged(Region(R{300, 300, 301, 301}), 1u << ChannelAlpha, true);
    EXPECT_EQ(p.levels[0].changed.mask, 0u);
    EXPECT_TRUE(p.levels[0].changed.colour.isEmpty());
    EXPECT_EQ(p.levels[1].changed.extra[0].rects, (std::vector<R>{{128, 128, 160, 160}}));

    ChangedAreas areas;
    areas.add(1u << ChannelAlpha, {700, 0, 710, 5});
    areas.add(1u << ChannelRed, {900, 600, 2000, 2000});
    p.markChanged(areas, false);
    EXPECT_EQ(p.levels[4].changed.extra[0].rects.back(), (R{40, 0, 48, 4}));
    EXPECT_TRUE(p.levels[4].changed.colour.bounds().x2 <= 63);
}

TEST(PlanePyramid, UpdatesRecomputeChangedTilesAndConsume)
{
    PlanePyramid p = pyramid(300, 200);
    std::vector<std::uint8_t> v(300 * 200);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::uint8_t(i * 13 + i / 300);
    PixelPlane& base = p.levels[0].plane;
    for (int id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha})
        setData(*base.channelRW(id), base.bounds(), v.data(), 300);

    PixelPlane& l2 = p.levelPlane(2);
    DataChannel l1(QSize(150, 100), ElementU8), want(QSize(75, 50), ElementU8);
    reduceByAveraging(l1, *base.channel(ChannelRed), l1.bounds(), base.bounds(), nullptr);
    reduceByAveraging(want, l1, want.bounds(), l1.bounds(), nullptr);
    for (int y = 0; y < 50; y += 3)
        for (int x = 0; x < 75; x += 4)
            ASSERT_EQ(at<std::uint8_t>(*l2.channel(ChannelRed), x, y), at<std::uint8_t>(want, x, y));
    EXPECT_EQ(p.levels[2].changed.mask, 0u);
    EXPECT_TRUE(p.levels[1].changed.colour.isEmpty()) << "the update consumed the finer level's sources";

    // A write without a report is not picked up.
    const std::uint8_t white = 255;
    base.channelRW(ChannelRed)->fillRect({0, 0, 64, 64}, &white);
    p.levelPlane(1);
    EXPECT_NE(at<std::uint8_t>(*p.levels[1].plane.channel(ChannelRed), 5, 5), 255);
    // Reported, it is; updating red alone consumes the colour area shared by green and blue.
    p.markChanged(Region(R{0, 0, 64, 64}), 1u << ChannelRed, false);
    p.levels[1].update(R{0, 0, 32, 32}, 1u << ChannelRed);
    EXPECT_EQ(at<std::uint8_t>(*p.levels[1].plane.channel(ChannelRed), 5, 5), 255);
    EXPECT_TRUE(p.levels[1].changed.colour.isEmpty());
    EXPECT_EQ(p.levels[1].changed.mask & RGB, 0u);
}

TEST(PlanePyramid, PaletteLevelsAreSelectedNotAveraged)
{
    PlanePyramid p = pyramid(128, 128, 0, 1u << ChannelIndexed);
    for (auto& l : p.levels)
        l.plane.palette = new DataPalette;
    std::vector<std::uint8_t> v(128 * 128);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = (i + i / 128) % 2 ? 10 : 20;
    setData(*p.levels[0].plane.channelRW(ChannelIndexed), {0, 0, 128, 128}, v.data(), 128);
    const PixelPlane& l1 = p.levelPlane(1);
    std::vector<std::uint8_t> out(64 * 64);
    getData(*l1.channel(ChannelIndexed), {0, 0, 64, 64}, out.data(), 64);
    for (std::uint8_t e : out)
        ASSERT_TRUE(e == 10 || e == 20) << int(e);
}

TEST(PlanePyramid, CopiesAndSwapsRepointLevels)
{
    PlanePyramid a = pyramid(200, 100);
    PlanePyramid b(a);
    EXPECT_EQ(b.levels[1].owner, &b);
    PlanePyramid c = pyramid(10, 10);
    c.swap(b);
    EXPECT_EQ(c.levels[1].owner, &c);
    EXPECT_EQ(b.levels[0].owner, &b);
    c.clear();
    EXPECT_TRUE(c.levels.empty());
}
