#include "processing/MegatileWalk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Qorva::DataStorage;

namespace {

using Rect = RectT<int>;

std::string str(const Rect& r)
{
    return std::to_string(r.x1) + "," + std::to_string(r.y1) + "," + std::to_string(r.x2) + "," + std::to_string(r.y2);
}

// Logs every step it is given; read returns false (the tile is handled) for the inner rects in handled.
struct LogSteps
{
    std::vector<std::string> log;
    std::vector<Rect> handled;
    bool processResult = true;

    void allocate(int w, int h) { log.push_back("allocate " + std::to_string(w) + "x" + std::to_string(h)); }
    bool read(const Rect& bordered, const Rect& inner)
    {
        log.push_back("read " + str(bordered) + " " + str(inner));
        for (const Rect& r : handled)
            if (r == inner)
                return false;
        return true;
    }
    bool process(const Rect&, const Rect& inner, ProgressData*)
    {
        log.push_back("process " + str(inner));
        return processResult;
    }
    void write(const Rect&, const Rect& inner) { log.push_back("write " + str(inner)); }
};

} // namespace

TEST(MegatileWalk, CellsInOrderWithBordersCutAtTheChannel)
{
    // 2600 across splits into 867, 867, 866; the border stops at the channel's edges.
    LogSteps steps;
    EXPECT_TRUE(walkMegatiles<1024>(steps, Rect{0, 10, 2600, 40}, Rect{0, 0, 2600, 42}, 5, nullptr));
    const std::vector<std::string> want = {
        "allocate 867x30",
        "read 0,5,872,42 0,10,867,40",       "process 0,10,867,40",    "write 0,10,867,40",
        "read 862,5,1739,42 867,10,1734,40", "process 867,10,1734,40", "write 867,10,1734,40",
        "read 1729,5,2600,42 1734,10,2600,40", "process 1734,10,2600,40", "write 1734,10,2600,40",
    };
    EXPECT_EQ(steps.log, want);

    // Nothing inside the channel: no step at all.
    LogSteps outside;
    EXPECT_TRUE(walkMegatiles<1024>(outside, Rect{-20, 0, -1, 10}, Rect{0, 0, 100, 100}, 5, nullptr));
    EXPECT_TRUE(outside.log.empty());
}

TEST(MegatileWalk, PassedOverHandledCancelledAndFailedTiles)
{
    // Four cells of 10 x 10; the second is passed over (empty inner), the first is handled by read
    // itself (no cancel check there), and the cancel stops the run after the third is read.
    const auto innerOf = [](const Rect& cell) { return cell.x1 == 10 && cell.y1 == 0 ? Rect{} : cell; };
    ProgressData progress;
    progress.cancel();
    LogSteps steps;
    steps.handled = {Rect{0, 0, 10, 10}};
    EXPECT_FALSE(walkMegatiles<10>(steps, Rect{0, 0, 20, 20}, Rect{0, 0, 20, 20}, 0, &progress, innerOf));
    const std::vector<std::string> want = {"allocate 10x10", "read 0,0,10,10 0,0,10,10", "read 0,10,10,20 0,10,10,20"};
    EXPECT_EQ(steps.log, want);

    // A failing process stops the run before its tile is written.
    LogSteps failing;
    failing.processResult = false;
    EXPECT_FALSE(walkMegatiles<10>(failing, Rect{0, 0, 20, 20}, Rect{0, 0, 20, 20}, 0, nullptr));
    const std::vector<std::string> wantFailed = {"allocate 10x10", "read 0,0,10,10 0,0,10,10", "process 0,0,10,10"};
    EXPECT_EQ(failing.log, wantFailed);
}
