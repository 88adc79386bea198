#include "storage/functors/HistogramData.h"
#include "storage/core/ProgressData.h"

#include "FunctorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <vector>

using namespace Qorva::DataStorage;
using namespace FunctorTest;

namespace {

// The channels of a plane by id, as compute reads them.
struct TestPlane
{
    std::map<int, DataChannel> channels;
    const DataChannel* channel(int id) const
    {
        auto it = channels.find(id);
        return it == channels.end() ? nullptr : &it->second;
    }
};

void recount(HistogramData& h, const TestPlane& plane, std::uint32_t mask)
{
    h.setChannelMask(mask);
    h.compute(plane, nullptr);
}

struct CountingProgress : ProgressData
{
    int calls = 0;
    int step() override
    {
        ++calls;
        return ProgressData::step();
    }
};

std::uint32_t ids(std::initializer_list<int> list)
{
    std::uint32_t m = 0;
    for (int id : list)
        m |= 1u << id;
    return m;
}

std::vector<int> entryIds(HistogramData& h)
{
    std::vector<int> out;
    for (int i = 0; i < h.size(); ++i)
        out.push_back(h.bins(i).channel);
    return out;
}

HistogramData::Bins& entry(HistogramData& h, int id)
{
    for (int i = 0; i < h.size(); ++i)
        if (h.bins(i).channel == id)
            return h.bins(i);
    throw std::runtime_error("no entry");
}

int total(const HistogramData::Bins& b)
{
    return std::accumulate(b.counts.begin(), b.counts.end(), 0);
}

// An RGB (or CMYK) plane whose pixels are listed; the rest of the 64 x 1 row repeats the last one.
TestPlane pixelPlane(int type, const std::vector<std::vector<double>>& pixels, int firstId)
{
    TestPlane plane;
    const int n = int(pixels.front().size());
    for (int k = 0; k < n; ++k)
        plane.channels.emplace(firstId + k, channelOf(type, int(pixels.size()), 1, [&](int x, int) {
                                   return pixels[std::size_t(x)][std::size_t(k)];
                               }));
    return plane;
}

} // namespace

TEST(HistogramData, CompositeKeptOnlyWithRgbOrCmyk)
{
    HistogramData h;
    h.setChannelMask(ids({1, 25}));
    EXPECT_EQ(h.mask, ids({1}));
    h.setChannelMask(ids({25}));
    EXPECT_EQ(h.mask, ids({25}));
    h.setChannelMask(ids({2, 3, 4, 25}));
    EXPECT_EQ(h.mask, ids({2, 3, 4, 25}));
    TestPlane empty;
    recount(h, empty, ids({25}));
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h.bins(0).counts, std::vector<std::int32_t>(256, 0));
}

TEST(HistogramBins, StatisticsAndResampling)
{
    HistogramData::Bins b;
    b.counts.assign(256, 0);
    b.counts[0] = 10000;
    for (int i = 1; i <= 9; ++i)
        b.counts[std::size_t(i * 20)] = 100;
    EXPECT_EQ(b.computeStats(), 4360);
    EXPECT_EQ(b.sum, 10900);
    EXPECT_EQ(b.mean, 1090);
    EXPECT_EQ(b.max, 10000);
    EXPECT_EQ(b.total(), 10900);

    HistogramData::Bins z;
    z.counts.assign(256, 0);
    EXPECT_EQ(z.computeStats(), 0);
    EXPECT_EQ(z.scale, 0) << "all-zero counts are a valid scale";

    HistogramData::Bins same, narrow, wide;
    b.resample(same, 256);
    EXPECT_EQ(same.counts, b.counts);
    EXPECT_EQ(same.scale, 4360);
    EXPECT_EQ(same.max, 10000);
    for (int i = 0; i < 256; ++i)
        b.counts[std::size_t(i)] = i;
    b.scale = -1;
    b.resample(narrow, 128);
    ASSERT_EQ(narrow.counts.size(), 128u);
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(narrow.counts[std::size_t(i)], 2 * i + 2 * i + 1) << i;
    EXPECT_EQ(narrow.scale, -1);
    b.resample(wide, 512);
    ASSERT_EQ(wide.counts.size(), 512u);
    for (int i = 0; i < 512; ++i)
        EXPECT_EQ(wide.counts[std::size_t(i)], i / 2) << i;

    HistogramData::Bins none, out;
    none.resample(out, 64);
    EXPECT_EQ(out.counts, std::vector<std::int32_t>(64, 0)) << "nothing to read";
    b.resample(out, 0);
    EXPECT_TRUE(out.counts.empty());
}

TEST(HistogramData, LevelsSumsTheColourChannels)
{
    TestPlane plane = pixelPlane(-1, {{255, 0, 0}, {10, 20, 30}, {10, 10, 10}}, 2);
    HistogramData h;
    recount(h, plane, ids({2, 3, 4, 24}));
    EXPECT_EQ(entryIds(h), (std::vector<int>{2, 3, 4, 24}));
    for (int bin = 0; bin < 256; ++bin)
        EXPECT_EQ(entry(h, 24).counts[std::size_t(bin)],
                  entry(h, 2).counts[std::size_t(bin)] + entry(h, 3).counts[std::size_t(bin)] +
                      entry(h, 4).counts[std::size_t(bin)]);
    EXPECT_EQ(entry(h, 24).counts[10], 4);
    EXPECT_EQ(entry(h, 2).counts[255], 1);
    EXPECT_TRUE(h.isUpToDate());
}

TEST(HistogramData, GroupPassCountsLuminosity)
{
    struct Case { int type; std::vector<double> px; int lum; std::vector<int> bins; };
    const std::vector<Case> cases = {
        {-1, {255, 0, 0}, 76, {255, 0, 0}},
        {-1, {0, 255, 0}, 149, {0, 255, 0}},
        {-1, {0, 0, 255}, 29, {0, 0, 255}},
        {-1, {255, 255, 255}, 255, {255, 255, 255}},
        {-1, {77, 77, 77}, 77, {77, 77, 77}},
        {-2, {65535, 0, 0}, 76, {255, 0, 0}},
        {-2, {65534, 514, 257}, 77, {254, 2, 1}},
        {-3, {0.5, 0.5, 0.5}, 127, {127, 127, 127}},
        {-3, {1.0, 1.0, 1.0}, 255, {255, 255, 255}},
        {-3, {7.0f / 255.0f, 7.0f / 255.0f, 7.0f / 255.0f}, 6, {7, 7, 7}},
    };
    for (const Case& c : cases) {
        TestPlane plane = pixelPlane(c.type, {c.px}, 2);
        HistogramData h;
        h.setChannelMask(ids({2, 3, 4, 24, 25}));
        h.compute(plane, nullptr);
        ASSERT_EQ(entryIds(h), (std::vector<int>{2, 3, 4, 25, 24}));
        EXPECT_EQ(entry(h, 25).counts[std::size_t(c.lum)], 1) << typeName(c.type) << " " << c.px[0];
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(entry(h, 2 + k).counts[std::size_t(c.bins[std::size_t(k)])], 1) << typeName(c.type);
        EXPECT_EQ(total(entry(h, 24)), 3) << "the sum holds the colour channels only";
    }
}

TEST(HistogramData, CmykCountsAreMirroredOnlyWithTheComposite)
{
    TestPlane plane = pixelPlane(-1, {{0, 0, 0, 255}, {0, 0, 0, 255}}, 5);
    HistogramData threshold;
    recount(threshold, plane, ids({5, 6, 7, 8, 25}));
    EXPECT_EQ(entry(threshold, 5).counts[255], 2);
    EXPECT_EQ(entry(threshold, 8).counts[0], 2);
    EXPECT_EQ(entry(threshold, 25).counts[255], 2) << "luminosity of the inverted cyan, magenta, yellow";
    HistogramData levels;
    recount(levels, plane, ids({5, 6, 7, 8, 24}));
    EXPECT_EQ(entry(levels, 5).counts[0], 2);
    EXPECT_EQ(entry(levels, 8).counts[255], 2);
    EXPECT_EQ(entry(levels, 24).counts[0], 6);
}

TEST(HistogramData, AlphaRestrictsEveryChannelButItself)
{
    // 100 x 70 with a uniform value 7 and alpha 0 on the first column only.
    TestPlane plane;
    plane.channels.emplace(1, uniformChannel(-1, 100, 70, 7));
    plane.channels.emplace(13, channelOf(-3, 100, 70, [](int x, int y) {
                               return x == 0 ? (y % 2 ? 0.0 : -0.0) : (y == 5 ? std::nan("") : 0.5);
                           }));
    HistogramData h;
    h.setChannelMask(ids({1, 13}));
    ProgressData progress;
    h.compute(plane, &progress);
    EXPECT_EQ(entry(h, 1).counts[7], 100 * 70 - 70) << "-0.0 and 0.0 alphas skip, NaN counts";
    EXPECT_EQ(total(entry(h, 13)), 100 * 70 - 99) << "the alpha itself counts every pixel but its NaNs";

    // Group pass with a uniformly zero alpha tile and a uniformly set one.
    TestPlane rgb;
    for (int id : {2, 3, 4})
        rgb.channels.emplace(id, uniformChannel(-1, 100, 70, 40));
    rgb.channels.emplace(13, channelOf(-1, 100, 70, [](int x, int) { return x < 64 ? 0 : 1; }));
    HistogramData g;
    recount(g, rgb, ids({2, 3, 4, 25}));
    EXPECT_EQ(entry(g, 25).counts[40], 36 * 70);
    EXPECT_EQ(entry(g, 2).counts[40], 36 * 70);
}

TEST(HistogramData, UniformTilesCountedByAreaOrByMask)
{
    TestPlane plane;
    plane.channels.emplace(1, uniformChannel(-1, 100, 64, 7));
    HistogramData h;
    recount(h, plane, ids({1}));
    EXPECT_EQ(entry(h, 1).counts[7], 100 * 64);
    plane.channels.emplace(13, channelOf(-1, 100, 64, [](int x, int y) { return (x + y) % 3 == 0 ? 0 : 9; }));
    int set = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 100; ++x)
            set += (x + y) % 3 != 0;
    recount(h, plane, ids({1}));
    int setFirst = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            setFirst += (x + y) % 3 != 0;
    EXPECT_EQ(entry(h, 1).counts[7], set + setFirst);
}

TEST(HistogramData, BinsOfEachElementType)
{
    struct Case { int type; double v; int bin; };
    for (Case c : {Case{-2, 256, 0}, Case{-2, 257, 1}, Case{-2, 65535, 255}, Case{-3, 0.5, 127}, Case{-3, 0.999, 254},
                   Case{-3, 1.0, 255}, Case{-3, -0.5, 0}, Case{-3, 2.0, 255}, Case{-3, 1e30, 255},
                   Case{-3, -std::numeric_limits<double>::infinity(), 0}}) {
        TestPlane plane;
        plane.channels.emplace(1, channelOf(c.type, 2, 1, [&](int x, int) { return x == 0 ? c.v : 0.0; }));
        HistogramData h;
        h.setChannelMask(ids({1}));
        h.compute(plane, nullptr);
        EXPECT_EQ(entry(h, 1).counts[std::size_t(c.bin)], c.bin == 0 ? 2 : 1) << typeName(c.type) << " " << c.v;
    }
}

TEST(HistogramData, FloatValuesOutsideTheBinsStayInsideTheCounts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TestPlane plane = pixelPlane(-3, {{nan, 2.0, -1.0}, {1e9, 2.0, -1e9}, {0.5, 0.5, nan}}, 2);
    HistogramData h;
    recount(h, plane, ids({2, 3, 4, 25}));
    EXPECT_EQ(total(entry(h, 2)), 2) << "NaN is skipped";
    EXPECT_EQ(entry(h, 2).counts[255], 1) << "above 1 is clamped";
    EXPECT_EQ(entry(h, 3).counts[255], 2);
    EXPECT_EQ(entry(h, 4).counts[0], 2) << "below 0 is clamped";
    EXPECT_EQ(total(entry(h, 25)), 1) << "luminosities of NaN are skipped";
    EXPECT_EQ(entry(h, 25).counts[255], 1) << "the huge luminosity is clamped";
}

TEST(HistogramData, MissingChannelsAreSkipped)
{
    TestPlane plane;
    plane.channels.emplace(2, uniformChannel(-1, 10, 10, 3));
    HistogramData h;
    recount(h, plane, ids({2, 3, 4, 14, 13, 25}));
    EXPECT_EQ(entryIds(h), (std::vector<int>{2, 3, 4, 13, 14, 25}));
    EXPECT_EQ(total(entry(h, 14)), 0);
    EXPECT_EQ(total(entry(h, 13)), 0);
    EXPECT_EQ(total(entry(h, 25)), 0) << "an incomplete group is not counted";
    TestPlane empty;
    empty.channels.emplace(1, DataChannel(QSize(0, 0), -1));
    h.setChannelMask(ids({1}));
    CountingProgress progress;
    h.compute(empty, &progress);
    EXPECT_EQ(total(entry(h, 1)), 0);
    EXPECT_EQ(progress.calls, 1) << "a 0 x 0 channel is one tile";
}

TEST(HistogramData, RecountOnlyWhenStaleAndAfterACancel)
{
    TestPlane plane;
    plane.channels.emplace(1, uniformChannel(-1, 10, 10, 3));
    HistogramData h;
    recount(h, plane, ids({1}));
    plane.channels.at(1) = uniformChannel(-1, 10, 10, 4);
    h.compute(plane, nullptr);
    EXPECT_EQ(entry(h, 1).counts[3], 100) << "no recount while up to date";

    HistogramData c;
    c.setChannelMask(ids({1}));
    ProgressData cancelled;
    cancelled.cancel();
    c.compute(plane, &cancelled);
    EXPECT_FALSE(c.isUpToDate());
    c.compute(plane, nullptr);
    EXPECT_TRUE(c.isUpToDate());
    EXPECT_EQ(entry(c, 1).counts[4], 100);
}

TEST(HistogramData, SharedEntriesAreCopiedBeforeCounting)
{
    TestPlane plane;
    plane.channels.emplace(1, uniformChannel(-1, 10, 10, 3));
    HistogramData h;
    recount(h, plane, ids({1}));
    HistogramData::StatPtr kept = h.stats.front();
    h.setChannelMask(ids({1}));
    plane.channels.at(1) = uniformChannel(-1, 10, 10, 4);
    h.compute(plane, nullptr);
    EXPECT_EQ(kept->bins.counts[3], 100) << "the shared entry keeps its counts";
    EXPECT_EQ(entry(h, 1).counts[4], 100);
    EXPECT_NE(kept.get(), h.stats.front().get());
}
