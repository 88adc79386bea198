#include "storage/tiles/ChangedAreas.h"

#include <gtest/gtest.h>

using namespace Qorva::DataStorage;
using R = RectT<int>;

namespace {
constexpr unsigned bit(int id) { return 1u << id; }
}

TEST(ChangedAreas, AddRecordsPerChannelGroup)
{
    ChangedAreas c;
    EXPECT_FALSE(c.add(bit(0), {0, 0, 10, 10})) << "bit 0 has no region";
    EXPECT_EQ(c.mask, bit(0));
    EXPECT_FALSE(c.add(bit(2), {5, 5, 5, 9})) << "empty rect";
    EXPECT_FALSE(c.add(0, {0, 0, 1, 1}));

    EXPECT_TRUE(c.add(bit(2) | bit(13) | bit(17) | bit(20), {0, 0, 10, 10}));
    EXPECT_EQ(c.mask, bit(0) | bit(2) | bit(13) | bit(17) | bit(20));
    EXPECT_EQ(&c.region(1), &c.region(12)) << "colour channels share one region";
    EXPECT_EQ(c.region(4).bounds(), (R{0, 0, 10, 10}));
    EXPECT_EQ(c.region(13).bounds(), (R{0, 0, 10, 10}));
    EXPECT_EQ(c.region(17).bounds(), (R{0, 0, 10, 10}));
    EXPECT_TRUE(c.region(14).isEmpty());
    EXPECT_TRUE(c.region(20).isEmpty());
    EXPECT_TRUE(c.region(0).isEmpty());
    EXPECT_TRUE(c.region(-3).isEmpty());
    EXPECT_FALSE(c.add(bit(3) | bit(13), {2, 2, 5, 5})) << "already covered";
    EXPECT_TRUE(c.add(bit(13), {10, 0, 20, 10}));
    EXPECT_EQ(c.region(13).bounds(), (R{0, 0, 20, 10}));
    EXPECT_EQ(c.region(2).bounds(), (R{0, 0, 10, 10}));
}

TEST(ChangedAreas, SetReplacesOrClearsTheNamedGroups)
{
    ChangedAreas c;
    c.add(bit(2) | bit(3) | bit(13), {0, 0, 10, 10});

    c.set(bit(13), {50, 50, 60, 60});
    EXPECT_EQ(c.mask, bit(13));
    EXPECT_EQ(c.region(13).rects, (std::vector<R>{{50, 50, 60, 60}}));
    EXPECT_FALSE(c.region(13).dirty);
    EXPECT_EQ(c.region(2).bounds(), (R{0, 0, 10, 10})) << "colour keeps its rects";

    ChangedAreas d;
    d.add(bit(2) | bit(3) | bit(14), {0, 0, 10, 10});
    d.set(bit(2), {0, 0, 0, 0});
    EXPECT_EQ(d.mask, bit(14)) << "all colour bits leave the mask";
    EXPECT_TRUE(d.region(3).isEmpty());
    EXPECT_EQ(d.region(3).bounds(), (R{0, 0, 0, 0}));
    d.set(bit(15), {0, 0, 0, 0});
    EXPECT_EQ(d.mask, bit(14));
    d.set(bit(14), {1, 1, 1, 1});
    EXPECT_EQ(d.mask, 0u);
    EXPECT_TRUE(d.region(14).isEmpty());

    ChangedAreas e(c);
    e.clear();
    EXPECT_EQ(e.mask, 0u);
    EXPECT_TRUE(e.region(13).isEmpty());
    EXPECT_FALSE(c.region(13).isEmpty()) << "copies are independent";
}
