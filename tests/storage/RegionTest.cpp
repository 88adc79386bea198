#include "storage/core/Region.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qorva::DataStorage;
using Qorva::Detail::countTrailingZeros;
using R = RectT<int>;

namespace {

long long area(const Region& r)
{
    long long a = 0;
    for (const R& x : r.rects)
        a += (long long)x.width() * x.height();
    return a;
}

bool disjoint(const Region& r)
{
    for (size_t i = 0; i < r.rects.size(); ++i)
        for (size_t j = i + 1; j < r.rects.size(); ++j)
            if (!R::intersected(r.rects[i], r.rects[j]).isEmpty())
                return false;
    return true;
}

} // namespace

TEST(Rect, IntersectAndUnite)
{
    EXPECT_EQ(R::intersected({0, 0, 10, 10}, {5, 5, 20, 20}), (R{5, 5, 10, 10}));
    R empty{3, 3, 3, 8};
    R e = empty;
    e &= R{0, 0, 100, 100};
    EXPECT_EQ(e, empty) << "an empty left operand stays as it is";
    EXPECT_EQ(R::intersected(empty, {0, 0, 100, 100}), empty);

    R u{0, 0, 10, 10};
    u |= R{20, 20, 20, 30};
    EXPECT_EQ(u, (R{0, 0, 10, 10})) << "an empty right operand adds nothing";
    e = empty;
    e |= R{1, 2, 3, 4};
    EXPECT_EQ(e, (R{1, 2, 3, 4}));
    u |= R{-5, 5, 3, 12};
    EXPECT_EQ(u, (R{-5, 0, 10, 12}));
}

TEST(Rect, SubtractPiecesInOrder)
{
    R out[4];
    ASSERT_EQ(Qorva::Detail::subtract(R{0, 0, 10, 10}, R{3, 3, 6, 6}, out), 4);
    EXPECT_EQ(out[0], (R{0, 0, 10, 3}));
    EXPECT_EQ(out[1], (R{0, 3, 3, 6}));
    EXPECT_EQ(out[2], (R{6, 3, 10, 6}));
    EXPECT_EQ(out[3], (R{0, 6, 10, 10}));

    ASSERT_EQ(Qorva::Detail::subtract(R{0, 0, 10, 10}, R{0, 0, 10, 5}, out), 1);
    EXPECT_EQ(out[0], (R{0, 5, 10, 10}));
    EXPECT_EQ(Qorva::Detail::subtract(R{0, 0, 10, 10}, R{0, 0, 10, 10}, out), 0);
    EXPECT_EQ(Qorva::Detail::subtract(R{0, 0, 10, 10}, R{4, 4, 4, 9}, out), 0) << "an empty b yields no pieces";
    ASSERT_EQ(Qorva::Detail::subtract(R{0, 0, 10, 10}, R{20, 20, 30, 30}, out), 1);
    EXPECT_EQ(out[0], (R{0, 0, 10, 10}));
}

TEST(Rect, CountTrailingZerosAndMaskIterator)
{
    EXPECT_EQ(countTrailingZeros(0x10), 4);
    EXPECT_EQ(countTrailingZeros(0x80000000u), 31);
    EXPECT_EQ(countTrailingZeros(0), 32);

    std::vector<int> ids;
    for (ChannelMaskIterator it(0x80002016u); !it.done(); ++it)
        ids.push_back(*it);
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 13, 31}));
    EXPECT_TRUE(ChannelMaskIterator(0).done());
}

TEST(Region, AddMergesNeighboursWithAFullEdge)
{
    Region r;
    EXPECT_TRUE(r.add({0, 0, 10, 10}));
    EXPECT_TRUE(r.add({10, 0, 20, 10}));
    ASSERT_EQ(r.rects.size(), 1u);
    EXPECT_EQ(r.rects[0], (R{0, 0, 20, 10}));
    EXPECT_EQ(r.bounds(), (R{0, 0, 20, 10}));

    Region v({0, 0, 10, 10});
    EXPECT_TRUE(v.add({0, 10, 10, 15}));
    EXPECT_EQ(v.rects, (std::vector<R>{{0, 0, 10, 15}}));
}

TEST(Region, AddOverlappingKeepsRectanglesDisjoint)
{
    Region r({0, 0, 10, 10});
    EXPECT_TRUE(r.add({5, 5, 15, 15}));
    EXPECT_EQ(r.rects.size(), 3u);
    EXPECT_EQ(area(r), 175);
    EXPECT_TRUE(disjoint(r));
    EXPECT_EQ(r.bounds(), (R{0, 0, 15, 15}));

    const auto before = r.rects;
    EXPECT_FALSE(r.add({2, 2, 8, 8})) << "already covered";
    EXPECT_FALSE(r.add({1, 1, 1, 5})) << "empty";
    EXPECT_EQ(r.rects, before);
}

TEST(Region, AddAroundRemovesTheSmallerRectangle)
{
    Region r({10, 10, 20, 20});
    EXPECT_TRUE(r.add({0, 0, 30, 30}));
    EXPECT_EQ(r.rects, (std::vector<R>{{0, 0, 30, 30}}));
}

TEST(Region, BoundsOfEmptyAndBuiltRegions)
{
    Region r;
    EXPECT_EQ(r.bounds(), (R{0, 0, 0, 0}));
    r.add({5, 5, 6, 6});
    r.add({-3, 20, 0, 22});
    r.add({40, -1, 41, 0});
    EXPECT_EQ(r.bounds(), (R{-3, -1, 41, 22}));
    Region e(R{4, 4, 2, 9});
    EXPECT_TRUE(e.isEmpty());
    EXPECT_EQ(e.bounds(), (R{0, 0, 0, 0}));
}

TEST(Region, MergeAndSubtract)
{
    Region a({0, 0, 10, 10});
    Region b({20, 0, 30, 10});
    b.add({0, 20, 5, 25});
    EXPECT_TRUE(a.merge(b));
    EXPECT_EQ(area(a), 225);
    EXPECT_FALSE(a.merge(a));
    EXPECT_FALSE(a.merge(Region()));
    Region c;
    EXPECT_TRUE(c.merge(b));
    EXPECT_EQ(c.rects, b.rects);

    EXPECT_TRUE(a.subtract({-5, -5, 100, 100}));
    EXPECT_TRUE(a.isEmpty());
    EXPECT_FALSE(a.subtract({0, 0, 1, 1}));

    Region d({0, 0, 10, 10});
    EXPECT_TRUE(d.subtract({3, 3, 6, 6}));
    EXPECT_EQ(area(d), 91);
    EXPECT_TRUE(disjoint(d));
    EXPECT_EQ(d.rects.front(), (R{0, 0, 10, 3})) << "the first piece takes the cut rectangle's place";
    EXPECT_FALSE(d.subtract({50, 50, 60, 60}));

    Region e({0, 0, 10, 10});
    Region cut({0, 0, 5, 10});
    cut.add({8, 0, 10, 10});
    EXPECT_TRUE(e.subtractRegion(cut));
    EXPECT_EQ(e.rects, (std::vector<R>{{5, 0, 8, 10}}));
    EXPECT_TRUE(e.subtractRegion(e));
    EXPECT_TRUE(e.isEmpty());
}

TEST(Region, IntersectClipsEveryRectangle)
{
    Region r({0, 0, 10, 10});
    r.add({20, 0, 30, 10});
    r.intersect({5, 2, 25, 8});
    EXPECT_EQ(area(r), 5 * 6 * 2);
    EXPECT_EQ(r.bounds(), (R{5, 2, 25, 8}));
    r.intersect({0, 0, 0, 0});
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(r.bounds(), (R{0, 0, 0, 0}));
}

TEST(Region, Adjust)
{
    Region one({10, 10, 20, 20});
    one.adjust(2, 2, -2, -2);
    EXPECT_EQ(one.rects, (std::vector<R>{{12, 12, 18, 18}}));
    one.adjust(5, 5, -5, -5);
    EXPECT_EQ(one.rects.size(), 1u) << "a single rectangle stays even when empty";

    Region two({0, 0, 10, 10});
    two.add({20, 0, 30, 10});
    two.adjust(-2, -2, 2, 2);
    EXPECT_EQ(two.bounds(), (R{-2, -2, 32, 12}));
    EXPECT_EQ(area(two), 14 * 14 * 2);

    Region shrink({0, 0, 10, 10});
    shrink.add({20, 0, 30, 10});
    shrink.adjust(1, 1, -1, -1);
    EXPECT_EQ(shrink.bounds(), (R{1, 1, 29, 9}));
    EXPECT_EQ(area(shrink), 9 * 8 * 2) << "clipped to the bounds shrunk by one, not per rectangle";
}

TEST(Region, SnapToGrid)
{
    Region r({10, 10, 70, 20});
    r.snapToGrid(64, false);
    EXPECT_EQ(r.rects, (std::vector<R>{{0, 0, 128, 64}}));
    Region c({10, 10, 70, 20});
    c.snapToGrid(64, true);
    EXPECT_EQ(c.rects, (std::vector<R>{{10, 10, 70, 20}}));
    Region two({10, 10, 20, 20});
    two.add({100, 100, 110, 110});
    two.snapToGrid(64, false);
    EXPECT_EQ(area(two), 64 * 64 * 2);
}

TEST(Region, DoubleRegionAddAndSubtract)
{
    DoubleRegion r;
    EXPECT_TRUE(r.add({0.0, 0.0, 1.5, 1.0}));
    EXPECT_TRUE(r.add({1.5, 0.0, 3.0, 1.0}));
    ASSERT_EQ(r.rects.size(), 1u);
    EXPECT_DOUBLE_EQ(r.rects[0].x2, 3.0);
    EXPECT_TRUE(r.subtract({1.0, 0.25, 2.0, 0.75}));
    EXPECT_EQ(r.rects.size(), 4u);
}

TEST(SplitAlignedRects, CutsAtTheTileGridsOfEveryInput)
{
    const R inputs[2] = {{0, 0, 256, 256}, {0, 0, 256, 256}};
    const PointT<int> deltas[2] = {{32, 0}, {0, 0}};
    R out[9];
    int count = 0;
    splitAlignedRects(R{0, 0, 64, 64}, out, &count, R{0, 0, 64, 64}, inputs, deltas);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0], (R{0, 0, 32, 64}));
    EXPECT_EQ(out[1], (R{32, 0, 64, 64}));
}

TEST(SplitAlignedRects, ThreeInputsCoverThePieceOnce)
{
    const R inputs[3] = {{0, 0, 512, 512}, {0, 0, 512, 512}, {0, 0, 512, 512}};
    const PointT<int> deltas[3] = {{10, 20}, {40, 5}, {0, 0}};
    const R piece{0, 0, 64, 64};
    R out[16];
    int count = 0;
    splitAlignedRects(piece, out, &count, piece, inputs, deltas);
    ASSERT_LE(count, 16);
    Region covered;
    long long sum = 0;
    for (int i = 0; i < count; ++i) {
        if (out[i].isEmpty())
            continue;
        sum += (long long)out[i].width() * out[i].height();
        for (int k = 0; k < 3; ++k) {
            const R m = out[i].translated(deltas[k].x, deltas[k].y);
            EXPECT_EQ(m.x1 >> 6, (m.x2 - 1) >> 6) << "part " << i << " crosses a tile column of input " << k;
            EXPECT_EQ(m.y1 >> 6, (m.y2 - 1) >> 6) << "part " << i << " crosses a tile row of input " << k;
        }
        covered.add(out[i]);
    }
    EXPECT_EQ(sum, 64 * 64);
    EXPECT_EQ(area(covered), 64 * 64);
}

TEST(RegionArea, SumsTheRectanglesIn64Bits)
{
    EXPECT_EQ(Region().area(), 0);
    Region r(RectT<int>{0, 0, 50000, 50000});
    EXPECT_EQ(r.area(), 2500000000LL);
    r.add({60000, 0, 110000, 50000});
    EXPECT_EQ(r.area(), 5000000000LL) << "beyond the 32-bit range";
    r.subtract({0, 0, 10, 10});
    EXPECT_EQ(r.area(), 5000000000LL - 100);
}
