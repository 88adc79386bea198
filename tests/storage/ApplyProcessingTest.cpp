#include "storage/functors/ApplyProcessing.h"
#include "storage/functors/DataProcessing2.h"
#include "storage/functors/DataProcessing3.h"
#include "storage/core/ProgressData.h"

#include "FunctorTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace Qorva::DataStorage;
using namespace FunctorTest;
using R = RectT<int>;

namespace {

// A three-plane functor that records what the driver hands it and writes a + b (u8).
struct Recorder : BaseDataProcessing
{
    int types[3] = {-1, -1, -1};
    int answer = 0; // what analyse2 returns
    bool trivial = false;
    std::vector<std::array<int, 2>> sizes;
    std::vector<std::array<bool, 2>> analysed; // which sources were uniform

    int argType(int i) const override { return i >= 0 && i < 3 ? types[i] : 0; }
    bool isTrivial() const override { return trivial; }
    int analyse2(const void* a, const void* b) override
    {
        analysed.push_back({a != nullptr, b != nullptr});
        return answer;
    }
    void process3(void* dst, const void* a, const void* b, const int size[2], int) override
    {
        sizes.push_back({size[0], size[1]});
        auto* d = static_cast<unsigned char*>(dst);
        auto* x = static_cast<const unsigned char*>(a);
        auto* y = static_cast<const unsigned char*>(b);
        for (int r = 0; r < size[1]; ++r)
            for (int i = 0; i < size[0]; ++i)
                d[r * 64 + i] = static_cast<unsigned char>(x[r * 64 + i] + y[r * 64 + i]);
    }
};

// Cancels once a number of steps is done.
struct CancellingProgress : ProgressData
{
    int cancelAfter = 1;
    int step() override
    {
        const int before = ProgressData::step();
        if (before + 1 >= cancelAfter)
            cancel();
        return before;
    }
};

ProcessingTarget target(DataChannel& ch, const R& r, bool fill = false, std::uint8_t value = 0)
{
    ProcessingTarget t;
    t.channel = &ch;
    t.region = Region(r);
    t.fillOutside = fill;
    t.fillValue = value;
    return t;
}

ProcessingSource source(const DataChannel& ch, int x = 0, int y = 0)
{
    return {&ch, {x, y}};
}

DataChannel ramp(int type, int w, int h)
{
    return channelOf(type, w, h, [type](int x, int y) { return type == -3 ? (x % 7) / 8.0 : (x + 3 * y) % 50 + 1; });
}

} // namespace

TEST(ApplyProcessing, EmptyRegionCallsNothing)
{
    DataChannel dst = uniformChannel(-1, 64, 64, 7);
    const DataChannel a = ramp(-1, 64, 64);
    Recorder fn;
    ProgressData progress;
    applyProcessing3(fn, target(dst, R{}), source(a), source(a), &progress);
    EXPECT_TRUE(fn.sizes.empty());
    EXPECT_EQ(progress.steps, 0);
    EXPECT_EQ(progress.done.load(), 0);
    EXPECT_EQ(valueAt(dst, 5, 5), 7);
}

TEST(ApplyProcessing, CancelledBeforeTheStartChecksNothing)
{
    DataChannel dst(QSize(64, 64), -2);
    const DataChannel a = ramp(-1, 64, 64);
    Recorder fn; // expects u8 everywhere: the destination does not match
    ProgressData progress;
    progress.cancel();
    applyProcessing3(fn, target(dst, {0, 0, 64, 64}), source(a), source(a), &progress);
    EXPECT_TRUE(fn.sizes.empty());
}

TEST(ApplyProcessingDeathTest, WrongChannelTypeEndsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DataChannel dst(QSize(64, 64), -2);
    const DataChannel a = ramp(-1, 64, 64);
    EXPECT_DEATH(
        {
            Recorder fn;
            applyProcessing3(fn, target(dst, {0, 0, 64, 64}), source(a), source(a), nullptr);
        },
        "Different type of argument0 \\( DataChannel: -2, Function: -1 \\)");
    DataChannel dst8(QSize(64, 64), -1);
    const DataChannel f = ramp(-3, 64, 64);
    EXPECT_DEATH(
        {
            Recorder fn;
            applyProcessing3(fn, target(dst8, {0, 0, 64, 64}), source(a), source(f), nullptr);
        },
        "Different type of argument2 \\( DataChannel: -3, Function: -1 \\)");
}

TEST(ApplyProcessing, ClippedPartGetsTheFillValueInTheChannelsType)
{
    struct Case { int type; double filled; };
    for (Case c : {Case{-1, 255}, Case{-2, 65535}, Case{-3, 1.0}}) {
        for (bool fill : {false, true}) {
            DataChannel dst = uniformChannel(c.type, 100, 100, c.type == -3 ? 0.25 : 7);
            const DataChannel a = ramp(c.type, 80, 100);
            DataProcessingPtr fn = createMul(c.type, c.type, c.type);
            applyProcessing3(*fn, target(dst, {0, 0, 100, 100}, fill, 255), source(a), source(a), nullptr);
            const double untouched = c.type == -3 ? 0.25 : 7;
            EXPECT_EQ(valueAt(dst, 80, 0), fill ? c.filled : untouched) << typeName(c.type);
            EXPECT_EQ(valueAt(dst, 99, 99), fill ? c.filled : untouched) << typeName(c.type);
            EXPECT_NE(valueAt(dst, 79, 0), fill ? c.filled : untouched) << "computed, not filled";
        }
    }
}

TEST(ApplyProcessing, SourceOutsideTheRegionLeavesTheDestinationEvenWithFill)
{
    DataChannel dst = uniformChannel(-1, 100, 100, 7);
    const DataChannel a = ramp(-1, 100, 100);
    Recorder fn;
    applyProcessing3(fn, target(dst, {0, 0, 100, 100}, true, 255), source(a, 200, 0), source(a), nullptr);
    EXPECT_TRUE(fn.sizes.empty());
    EXPECT_EQ(valueAt(dst, 0, 0), 7);
    EXPECT_EQ(valueAt(dst, 99, 99), 7);
}

TEST(ApplyProcessing, AlignedSourcesGiveOneRunPerTileAndOffsetsSplitIt)
{
    const DataChannel a = ramp(-1, 256, 128);
    {
        DataChannel dst(QSize(128, 64), -1);
        Recorder fn;
        applyProcessing3(fn, target(dst, {0, 0, 64, 64}), source(a), source(a, -64, 0), nullptr);
        ASSERT_EQ(fn.sizes.size(), 1u);
        EXPECT_EQ(fn.sizes[0], (std::array<int, 2>{4096, 1}));
        EXPECT_EQ(valueAt(dst, 3, 2), valueAt(a, 3, 2) + valueAt(a, 67, 2));
    }
    {
        DataChannel dst(QSize(128, 64), -1);
        Recorder fn;
        applyProcessing3(fn, target(dst, {64, 0, 128, 64}), source(a, 32, 0), source(a), nullptr);
        ASSERT_EQ(fn.sizes.size(), 2u) << "the piece meets two tiles of the shifted source";
        EXPECT_EQ(fn.sizes[0], (std::array<int, 2>{32, 64}));
        EXPECT_EQ(fn.sizes[1], (std::array<int, 2>{32, 64}));
        for (int x : {64, 95, 96, 127})
            EXPECT_EQ(valueAt(dst, x, 10), double(std::uint8_t(valueAt(a, x - 32, 10) + valueAt(a, x, 10)))) << x;
    }
    {
        // Source pieces crossing tiles both ways, checked element by element over 65 x 65.
        DataChannel dst(QSize(130, 130), -1);
        const DataChannel b = ramp(-1, 200, 200);
        Recorder fn;
        applyProcessing3(fn, target(dst, {1, 1, 66, 66}), source(b, -10, -20), source(b, 3, 5), nullptr);
        EXPECT_EQ(valueAt(dst, 2, 4), 0) << "clipped away by the second source";
        for (int y = 5; y < 66; y += 7)
            for (int x = 3; x < 66; x += 5)
                EXPECT_EQ(valueAt(dst, x, y), double(std::uint8_t(valueAt(b, x + 10, y + 20) + valueAt(b, x - 3, y - 5))))
                    << x << "," << y;
    }
}

TEST(ApplyProcessing, UniformSourcesComputedOnceBecomeTheSharedUniformTile)
{
    const DataChannel a = uniformChannel(-1, 128, 64, 20);
    const DataChannel b = uniformChannel(-1, 128, 64, 3);
    DataChannel dst(QSize(128, 64), -1);
    Recorder fn;
    fn.answer = -1;
    applyProcessing3(fn, target(dst, {0, 0, 100, 64}), source(a), source(b), nullptr);
    ASSERT_EQ(fn.sizes.size(), 2u);
    EXPECT_EQ(fn.sizes[0], (std::array<int, 2>{1, 1}));
    EXPECT_EQ(fn.analysed[0], (std::array<bool, 2>{true, true}));
    const DataChannel same = uniformChannel(-1, 64, 64, 23);
    EXPECT_EQ(dst.tileAt(0), same.tileAt(0)) << "a whole tile shares the uniform tile of the result";
    EXPECT_EQ(valueAt(dst, 99, 10), 23);
    EXPECT_EQ(valueAt(dst, 100, 10), 0) << "outside the region";
}

TEST(ApplyProcessing, CopyOfASourceSharesOrConvertsItsTile)
{
    const DataChannel a = ramp(-1, 64, 64);
    {
        DataChannel dst(QSize(64, 64), -1);
        Recorder fn;
        fn.trivial = true;
        fn.answer = 1;
        applyProcessing3(fn, target(dst, {0, 0, 64, 64}), source(a), source(a), nullptr);
        EXPECT_TRUE(fn.sizes.empty());
        EXPECT_EQ(dst.tileAt(0), a.tileAt(0));
    }
    {
        DataChannel dst(QSize(64, 64), -2);
        DataProcessingPtr fn = createIpol(-2, -1, -1);
        fn->setOpacity(0.0f); // every piece is a copy of the first source
        applyProcessing3(*fn, target(dst, {0, 0, 64, 64}), source(a), source(a), nullptr);
        EXPECT_NE(dst.tileAt(0), a.tileAt(0));
        EXPECT_EQ(valueAt(dst, 5, 6), valueAt(a, 5, 6) * 257);
    }
}

TEST(ApplyProcessing, ProgressCountsEveryTileOfEveryRectAndCancelStops)
{
    const DataChannel a = ramp(-1, 200, 200);
    {
        DataChannel dst(QSize(200, 200), -1);
        Recorder fn;
        Region region(R{0, 0, 32, 32});
        region.add({40, 40, 64, 64}); // a second rect in the same tile
        ProcessingTarget t = target(dst, {0, 0, 1, 1});
        t.region = region;
        ProgressData progress;
        applyProcessing3(fn, t, source(a), source(a), &progress);
        EXPECT_EQ(progress.steps, 2);
        EXPECT_EQ(progress.done.load(), 2);
        EXPECT_EQ(fn.sizes.size(), 2u);
    }
    {
        DataChannel dst(QSize(200, 200), -1);
        Recorder fn;
        ProgressData progress;
        applyProcessing3(fn, target(dst, {0, 0, 200, 200}), source(a), source(a), &progress);
        EXPECT_EQ(progress.steps, 16);
        EXPECT_EQ(progress.done.load(), 16);
    }
    {
        DataChannel dst = uniformChannel(-1, 200, 200, 9);
        Recorder fn;
        CancellingProgress progress;
        progress.cancelAfter = 1;
        applyProcessing3(fn, target(dst, {0, 0, 200, 200}, true, 1), source(a), source(a, 0, 10), &progress);
        EXPECT_EQ(fn.sizes.size(), 1u) << "the first tile only";
        EXPECT_NE(valueAt(dst, 0, 10), 9);
        EXPECT_EQ(valueAt(dst, 64, 10), 9) << "later tiles keep their elements";
        EXPECT_EQ(valueAt(dst, 5, 5), 9) << "no fill after a cancel";
    }
}

TEST(ApplyProcessing, InPlaceInvertTwiceGivesTheChannelBack)
{
    DataChannel ch = ramp(-1, 130, 70);
    const DataChannel before(ch);
    DataProcessingPtr inv = createInvert(-1, -1);
    for (int pass = 0; pass < 2; ++pass)
        applyProcessing2(*inv, target(ch, {0, 0, 130, 70}), source(ch), nullptr);
    for (int y = 0; y < 70; y += 3)
        for (int x = 0; x < 130; x += 3)
            ASSERT_EQ(valueAt(ch, x, y), valueAt(before, x, y));
    DataChannel zero(QSize(10, 10), -1);
    applyProcessing2(*inv, target(zero, {0, 0, 10, 10}), source(zero), nullptr);
    EXPECT_EQ(valueAt(zero, 9, 9), 255);
}
