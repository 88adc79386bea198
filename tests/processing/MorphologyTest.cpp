#include "processing/LinePasses.h"
#include "processing/MegatileProcessing.h"
#include "processing/Morphology.h"

#include "ProcessingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Qorva::DataStorage;
using ProcessingTest::makeChannel;
using ProcessingTest::readChannel;

namespace {

// The set of offsets a single bright element spreads to.
template <typename T>
std::vector<std::pair<int, int>> spread(int radius, bool dilate)
{
    const int n = 2 * radius + 9;
    const T bg = dilate ? T(0) : ElementTraits<T>::unit;
    const T fg = dilate ? ElementTraits<T>::unit : T(0);
    std::vector<T> v(size_t(n * n), bg);
    v[size_t((n / 2) * n + n / 2)] = fg;
    DataChannel c = makeChannel(n, n, v);
    if (dilate)
        dilateCircle(radius, c, c, Region(c.bounds()), nullptr);
    else
        erodeCircle(radius, c, c, Region(c.bounds()), nullptr);
    const auto out = readChannel<T>(c);
    std::vector<std::pair<int, int>> offsets;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (out[size_t(y * n + x)] == fg)
                offsets.push_back({x - n / 2, y - n / 2});
    return offsets;
}

std::vector<std::pair<int, int>> shape(int radius)
{
    std::vector<std::pair<int, int>> s;
    for (int y = -radius; y <= radius; ++y)
        for (int x = -radius; x <= radius; ++x)
            if (radius < 3 || std::abs(x) + std::abs(y) <= 4)
                s.push_back({x, y});
    return s;
}

} // namespace

TEST(DiscMorphology, SquareAndOctagonForEveryTypeAndOperation)
{
    for (int radius : {1, 2, 3}) {
        const auto want = shape(radius);
        EXPECT_EQ(spread<std::uint8_t>(radius, true), want) << radius;
        EXPECT_EQ(spread<std::uint8_t>(radius, false), want) << radius;
        EXPECT_EQ(spread<std::uint16_t>(radius, true), want) << radius;
        EXPECT_EQ(spread<float>(radius, false), want) << radius;
    }
    EXPECT_EQ(spread<float>(3, true).size(), 37u);
}

TEST(DiscMorphology, PolygonsStayBetweenTheInscribedAndCircumscribedDiscs)
{
    for (int radius = 4; radius <= 40; ++radius) {
        const DiscPolygon p = discPolygon(radius);
        const int reach = p.l1 + 2 * p.l2 + 6 * p.l3 + 10 * p.l4;
        int maxX = 0;
        for (auto [x, y] : spread<std::uint8_t>(radius, true)) {
            maxX = std::max(maxX, x);
            EXPECT_LE(std::hypot(x, y), radius * 1.09 + 1) << radius << ": " << x << "," << y;
        }
        EXPECT_EQ(maxX, reach) << radius;
    }
    const DiscPolygon last = discPolygon(250);
    EXPECT_EQ((std::vector<int>{last.kind, last.l1, last.l2, last.l3, last.l4}), (std::vector<int>{24, 34, 30, 16, 6}));
    struct Formula
    {
        int r, l1, l2, l3, l4;
    };
    for (const Formula& f : {Formula{251, 31, 30, 15, 7}, {255, 29, 28, 15, 8}, {340, 40, 40, 20, 10}}) {
        const DiscPolygon p = discPolygon(f.r);
        EXPECT_EQ((std::vector<int>{p.kind, p.l1, p.l2, p.l3, p.l4}), (std::vector<int>{24, f.l1, f.l2, f.l3, f.l4}))
            << f.r;
    }
}

TEST(DiscMorphology, EntriesCopyUniformAndTypeRules)
{
    const auto values = ProcessingTest::randomValues<std::uint8_t>(40 * 30, 5);
    const DataChannel src = makeChannel(40, 30, values);
    const Region region(RectT<int>{5, 5, 20, 25});
    // Radius 0 copies the region into another channel and leaves the rest alone.
    DataChannel dst = makeChannel(40, 30, std::vector<std::uint8_t>(40 * 30, 7));
    dilateCircle(0, src, dst, region, nullptr);
    const auto got = readChannel<std::uint8_t>(dst);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool in = x >= 5 && x < 20 && y >= 5 && y < 25;
            EXPECT_EQ(got[size_t(y * 40 + x)], in ? values[size_t(y * 40 + x)] : 7) << x << "," << y;
        }
    // An 8-byte channel is left alone for a positive radius and copied for radius 0.
    DataChannel wide(QSize(10, 10), ElementDouble);
    DataChannel wideDst(QSize(10, 10), ElementDouble);
    const double one = 1.0, two = 2.0;
    wide.fillRect(wide.bounds(), &one);
    wideDst.fillRect(wideDst.bounds(), &two);
    erodeCircle(5, wide, wideDst, Region(wide.bounds()), nullptr);
    EXPECT_EQ(readChannel<double>(wideDst)[0], 2.0);
    erodeCircle(0, wide, wideDst, Region(wide.bounds()), nullptr);
    EXPECT_EQ(readChannel<double>(wideDst)[0], 1.0);
    // A uniform source stays that constant.
    DataChannel flat(QSize(300, 200), ElementU16);
    const std::uint16_t v = 4321;
    flat.fillRect(flat.bounds(), &v);
    dilateCircle(17, flat, flat, Region(flat.bounds()), nullptr);
    std::uint16_t seen = 0;
    EXPECT_TRUE(flat.isUniform(&seen));
    EXPECT_EQ(seen, v);
}

TEST(DiscMorphology, InPlaceAndAcrossMegatileSeamsMatchOneWholeTile)
{
    // 1600 wide gives two megatile columns of 800; the result must equal one pass over the whole
    // channel, also for radii whose polygon reaches one element past the radius.
    const int w = 1600, h = 90;
    // Sparse bright points, so that a point one element beyond a tile's border decides results.
    auto values = ProcessingTest::randomValues<std::uint8_t>(size_t(w * h), 11);
    for (auto& v : values)
        v = v == 77 ? 200 : 0;
    values[45 * w + 812] = 250; // 13 right of the seam at 800: within reach of radius 12's polygon
    values[20 * w + 787] = 250;
    for (int radius : {5, 12, 30}) {
        const DiscPolygon p = discPolygon(radius);
        std::vector<std::uint8_t> whole = values;
        LinePasses<std::uint8_t, fmax<std::uint8_t>> passes;
        if (p.kind == 8)
            passes.applyPolygon8(w, h, whole.data(), p.l1, p.l2, 1, whole.data(), nullptr);
        else if (p.kind == 12)
            passes.applyPolygon12(w, h, whole.data(), p.l1, p.l3, 1, whole.data(), nullptr);
        else
            passes.applyPolygon24(w, h, whole.data(), p.l1, p.l2, p.l3, p.l4, 1, whole.data(), nullptr);

        DataChannel inPlace = makeChannel(w, h, values);
        dilateCircle(radius, inPlace, inPlace, Region(inPlace.bounds()), nullptr);
        const DataChannel src = makeChannel(w, h, values);
        DataChannel separate(QSize(w, h), ElementU8);
        ProgressData progress;
        dilateCircle(radius, src, separate, Region(src.bounds()), &progress);
        EXPECT_EQ(readChannel<std::uint8_t>(inPlace), whole) << radius;
        EXPECT_EQ(readChannel<std::uint8_t>(separate), whole) << radius;
    }
}

namespace {

// Records the tiles it is given and leaves them unchanged (or inverts them).
class RecordingTiles final : public MegatileProcessing<std::uint8_t, 1024>
{
public:
    using MegatileProcessing::MegatileProcessing;
    bool needsProcessing(const RectT<int>& bordered, const RectT<int>& inner) override
    {
        borderedSeen.push_back(bordered);
        innerSeen.push_back(inner);
        return process;
    }
    bool processTile(const int size[2], std::uint8_t* buffer, ProgressData*) override
    {
        for (int i = 0; i < size[0] * size[1]; ++i)
            buffer[i] = std::uint8_t(255 - buffer[i]);
        return true;
    }
    std::vector<RectT<int>> borderedSeen, innerSeen;
    bool process = true;
};

} // namespace

TEST(MegatileDriver, TileSizes)
{
    struct Case
    {
        int length, count, size;
    };
    for (const Case& c : {Case{1535, 1, 1535}, {1536, 2, 768}, {511, 1, 511}, {2600, 3, 867}, {1, 1, 1}}) {
        const MegatileSplit s = megatileSplit(c.length, 1024);
        EXPECT_EQ(s.count, c.count) << c.length;
        EXPECT_EQ(s.size, c.size) << c.length;
    }
}

TEST(MegatileDriver, RegionPartsBordersAndCancel)
{
    DataChannel ch(QSize(3000, 3000), ElementU8);
    // Two small rectangles at opposite corners: only their two cells are visited, each with the
    // bounds of the region's part and a border cut at the channel's edge.
    Region region(RectT<int>{10, 10, 20, 30});
    region.add({2900, 2950, 3100, 3100});
    RecordingTiles rec(&ch, ch, 4);
    EXPECT_TRUE(rec.run(region, nullptr));
    ASSERT_EQ(rec.innerSeen.size(), 2u);
    EXPECT_EQ(rec.innerSeen[0], (RectT<int>{10, 10, 20, 30}));
    EXPECT_EQ(rec.borderedSeen[0], (RectT<int>{6, 6, 24, 34}));
    EXPECT_EQ(rec.innerSeen[1], (RectT<int>{2900, 2950, 3000, 3000}));
    EXPECT_EQ(rec.borderedSeen[1], (RectT<int>{2896, 2946, 3000, 3000}));
    std::uint8_t v = 1;
    ch.isUniform(RectT<int>{10, 10, 20, 30}, &v);
    EXPECT_EQ(v, 255) << "processed in place";
    ch.isUniform(RectT<int>{20, 10, 40, 30}, &v);
    EXPECT_EQ(v, 0) << "outside the region untouched";

    // Empty or outside regions do nothing and open no stage.
    ProgressData progress;
    RecordingTiles none(&ch, ch, 4);
    EXPECT_TRUE(none.run(Region(RectT<int>{4000, 0, 4100, 10}), &progress));
    EXPECT_TRUE(none.innerSeen.empty());

    // A cancel set before the first tile: it is read but not written, and the run stops.
    DataChannel small(QSize(2000, 100), ElementU8);
    RecordingTiles cancelRun(&small, small, 2);
    progress.cancel();
    EXPECT_FALSE(cancelRun.run(Region(small.bounds()), &progress));
    EXPECT_EQ(cancelRun.innerSeen.size(), 1u);
    EXPECT_TRUE(small.isUniform(nullptr));

    // needsProcessing false copies the inner rectangle from the snapshot.
    const auto values = ProcessingTest::randomValues<std::uint8_t>(50 * 40, 2);
    const DataChannel src = makeChannel(50, 40, values);
    DataChannel dst(QSize(50, 40), ElementU8);
    RecordingTiles copier(&dst, src, 3);
    copier.process = false;
    EXPECT_TRUE(copier.run(Region(src.bounds()), nullptr));
    EXPECT_EQ(readChannel<std::uint8_t>(dst), values);
}
