#include "storage/core/ProgressData.h"

#include <gtest/gtest.h>

using namespace Qorva::DataStorage;

TEST(ProgressData, StepsPublishTheirShare)
{
    ProgressData p;
    p.setSteps(4);
    const double want[] = {0.25, 0.5, 0.75, 1.0};
    for (double w : want) {
        p.step();
        EXPECT_DOUBLE_EQ(p.progress.load(), w);
    }
    p.step();
    EXPECT_DOUBLE_EQ(p.progress.load(), 1.0) << "more steps than counted stop at the end of the range";

    ProgressData zero;
    zero.step();
    EXPECT_DOUBLE_EQ(zero.progress.load(), 0.0);
}

TEST(ProgressData, WorkedExample)
{
    ProgressData p;
    p.steps = 4;
    p.done = 1;
    p.weight = 0.5;
    p.position = 0.25;
    p.scale = 0.5;
    p.rangeBase = 0.2;
    p.update();
    EXPECT_DOUBLE_EQ(p.progress.load(), 0.3875);
}

TEST(ProgressData, NestedStageMapsIntoItsPart)
{
    ProgressData p;
    p.setSteps(10);
    p.add(4);
    EXPECT_DOUBLE_EQ(p.progress.load(), 0.4);
    p.setStageWeight(0.5);
    EXPECT_DOUBLE_EQ(p.position, 0.4);
    {
        ProgressStage stage(&p);
        EXPECT_DOUBLE_EQ(p.scale, 0.5);
        EXPECT_DOUBLE_EQ(p.rangeBase, 0.4);
        p.setSteps(2);
        p.step();
        EXPECT_DOUBLE_EQ(p.progress.load(), 0.65);
        p.step();
        EXPECT_DOUBLE_EQ(p.progress.load(), 0.9);
    }
    EXPECT_DOUBLE_EQ(p.position, 0.9);
    EXPECT_EQ(p.steps, 10);
    EXPECT_TRUE(p.stages.empty());

    ProgressData whole;
    {
        ProgressStage s(&whole);
    }
    EXPECT_DOUBLE_EQ(whole.position, 0.0) << "a stage that covered the whole outer stage leaves position 0";
}

TEST(ProgressData, StageWeightIsLimitedToWhatIsLeft)
{
    ProgressData p;
    p.position = 0.8;
    p.setStageWeight(0.3);
    EXPECT_NEAR(p.weight, 0.2, 1e-12);
}

TEST(ProgressData, TileStageCountsTouchedTiles)
{
    ProgressData p;
    ProgressData::pushTileStage(&p, {0, 0, 130, 64});
    EXPECT_EQ(p.steps, 3);
    ProgressData::pushTileStage(&p, {64, 0, 64, 10});
    EXPECT_EQ(p.steps, 1);
    EXPECT_EQ(p.stages.size(), 2u);
    ProgressData::pushTileStage(nullptr, {0, 0, 10, 10});
}

TEST(ProgressData, PlainModeHasNoStages)
{
    ProgressData p(true);
    p.setSteps(2);
    p.pushStage();
    p.setStageWeight(0.1);
    {
        ProgressStage s(&p);
    }
    EXPECT_TRUE(p.stages.empty());
    p.step();
    p.step();
    p.step();
    EXPECT_DOUBLE_EQ(p.progress.load(), 1.5);
    p.reset();
    EXPECT_DOUBLE_EQ(p.progress.load(), 1.5);
}

TEST(ProgressData, ResetAndDisplay)
{
    ProgressData p;
    p.setSteps(8);
    p.add(3);
    p.cancel();
    EXPECT_TRUE(p.isCancelled());
    p.displayOffset = 5;
    EXPECT_EQ(p.displayValue(), 5 + 38) << "37.5 rounds away from zero";
    p.pushStage();
    p.reset();
    EXPECT_FALSE(p.isCancelled());
    EXPECT_DOUBLE_EQ(p.progress.load(), 0.0);
    EXPECT_TRUE(p.stages.empty());
    EXPECT_EQ(p.steps, 0);
}

TEST(ProgressWeights, Fractions)
{
    ProgressWeights w;
    w.set("a", 1);
    w.set("b", -3);
    EXPECT_DOUBLE_EQ(w.fraction("b"), 0.75);
    EXPECT_DOUBLE_EQ(w.fraction("missing"), 0.0);
    ProgressWeights z;
    z.set("a", 0);
    EXPECT_DOUBLE_EQ(z.fraction("a"), 0.0);
}
