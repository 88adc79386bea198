// The three retouch brushes on small planes, driven through the same image-point input the mouse
// handlers give, with their worker threads running: limits of the slots, what each brush paints
// under a hard tip at full strength, undo and redo of strokes, a stroke cancelled by switching the
// job off, and the Shift axis lock.
#include "workspace/brushes/DenoiseTool.h"
#include "workspace/brushes/HistoryTool.h"
#include "workspace/brushes/SmudgeTool.h"
#include "workspace/BrushUndoRedo.h"

#include "storage/image/DataPyramid.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"

#include <QMutex>
#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Qorva;
using DataStorage::PixelPlane;

constexpr unsigned kRGB = (1u << 2) | (1u << 3) | (1u << 4);
constexpr unsigned kRGBA = kRGB | (1u << 13);

struct Pixel
{
    std::uint8_t v[4] = {};
};

PixelPlane makePlane(int w, int h, unsigned mask, const std::function<Pixel(int, int)>& fill)
{
    PixelPlane p(mask, DataStorage::ElementU8, QSize(w, h), {});
    const auto format = p.pixelFormat(mask);
    std::vector<std::uint8_t> row(std::size_t(w) * std::size_t(format.bytesPerPixel));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Pixel px = fill(x, y);
            std::copy(px.v, px.v + format.bytesPerPixel, row.begin() + std::ptrdiff_t(x * format.bytesPerPixel));
        }
        p.setData({0, y, w, y + 1}, row.data(), unsigned(row.size()), format);
    }
    return p;
}

Pixel at(const PixelPlane& p, int x, int y, unsigned mask = kRGB)
{
    Pixel px;
    p.getData({x, y, x + 1, y + 1}, px.v, 4, p.pixelFormat(mask));
    return px;
}

bool samePixels(const PixelPlane& a, const PixelPlane& b, unsigned mask)
{
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const Pixel pa = at(a, x, y, mask), pb = at(b, x, y, mask);
            if (!std::equal(pa.v, pa.v + 4, pb.v))
                return false;
        }
    }
    return true;
}

// Noise that the filter smooths: a checker of small differences.
Pixel noisy(int x, int y)
{
    const std::uint8_t v = std::uint8_t(100 + ((x * 7 + y * 13) % 11) * 2);
    return {{v, std::uint8_t(v + 5), std::uint8_t(v - 5), std::uint8_t(40 + x)}};
}

template <typename Brush>
struct Rig
{
    explicit Rig(PixelPlane plane) : result(std::move(plane))
    {
        brush.target = &result;
        brush.undoList = &undo;
        brush.startWorker();
    }
    void stroke(std::initializer_list<DPoint> points, int modifiers = 0)
    {
        auto p = points.begin();
        brush.pressAt(*p, modifiers);
        for (++p; p != points.end(); ++p)
            brush.moveTo(*p, modifiers);
        brush.releaseAt(*(points.end() - 1), modifiers);
        brush.WaitIdle(QEventLoop::AllEvents);
    }
    PixelPlane result;
    BrushUndoRedo undo;
    Brush brush;
};

TEST(BrushTools, SlotLimits)
{
    DenoiseTool denoise;
    HistoryTool history;
    SmudgeTool smudge;
    struct Case
    {
        BrushTool* brush;
        int minimum, maximum;
    };
    for (const Case& c : {Case{&denoise, 10, 500}, Case{&history, 1, 1000}, Case{&smudge, 1, 300}}) {
        c.brush->setBrushSize(0);
        EXPECT_EQ(c.brush->shape().size, c.minimum);
        c.brush->setBrushSize(5000);
        EXPECT_EQ(c.brush->shape().size, c.maximum);
        c.brush->setInnerSize(-4);
        EXPECT_EQ(c.brush->shape().hardness, 0);
        c.brush->setInnerSize(400);
        EXPECT_EQ(c.brush->shape().hardness, 100);
    }
    denoise.setBrushSize(5);
    EXPECT_EQ(denoise.shape().size, 10);
    for (const auto& [n, want] : {std::pair{0, 0.01f}, {1, 0.01f}, {2, 0.02f}, {250, 1.0f}, {100, 1.0f}}) {
        denoise.setStrength(n);
        history.setStrength(n);
        smudge.setStrength(n);
        EXPECT_FLOAT_EQ(denoise.strength(), want) << n;
        EXPECT_FLOAT_EQ(history.strength(), want) << n;
        EXPECT_FLOAT_EQ(smudge.strength(), want) << n;
    }
}

TEST(BrushTools, BilateralFilterKeepsOutliersAndSmoothsNoise)
{
    PixelPlane src = makePlane(40, 40, kRGB, [](int x, int y) {
        if (x == 20 && y == 20)
            return Pixel{{200, 148, 52, 0}}; // 100 ± 48 or more from every neighbour
        return Pixel{{100, 100, 100, 0}};
    });
    PixelPlane dst(src);
    bilateralFilter(src, dst, {0, 0, 40, 40});
    EXPECT_EQ(at(dst, 20, 20).v[0], 200);
    EXPECT_EQ(at(dst, 20, 20).v[1], 148);
    EXPECT_EQ(at(dst, 20, 20).v[2], 52);
    EXPECT_EQ(at(dst, 21, 20).v[0], 100);

    PixelPlane noise = makePlane(40, 40, kRGB, noisy);
    PixelPlane smooth(noise);
    bilateralFilter(noise, smooth, {8, 8, 32, 32});
    int spreadBefore = 0, spreadAfter = 0;
    for (int x = 10; x < 30; ++x) {
        spreadBefore = std::max(spreadBefore, std::abs(at(noise, x, 20).v[0] - at(noise, 20, 20).v[0]));
        spreadAfter = std::max(spreadAfter, std::abs(at(smooth, x, 20).v[0] - at(smooth, 20, 20).v[0]));
    }
    EXPECT_LT(spreadAfter, spreadBefore / 2);
    EXPECT_TRUE(samePixels(PixelPlane(noise), noise, kRGB));
    EXPECT_EQ(at(smooth, 2, 2).v[0], at(noise, 2, 2).v[0]) << "outside the rectangle";
}

TEST(BrushTools, DenoiseBrushMixesTheFilteredImageAndLeavesAlpha)
{
    Rig<DenoiseTool> rig(makePlane(96, 96, kRGBA, noisy));
    const PixelPlane original(rig.result);
    PixelPlane filtered(original);
    bilateralFilter(original, filtered, {0, 0, 96, 96});
    rig.brush.setBrushSize(40);
    rig.brush.setInnerSize(100);
    rig.brush.setStrength(100);
    rig.stroke({{48.5, 48.5}});
    for (const auto& [x, y] : {std::pair{48, 48}, {40, 50}, {55, 45}}) {
        const Pixel got = at(rig.result, x, y), want = at(filtered, x, y);
        EXPECT_TRUE(std::equal(got.v, got.v + 3, want.v)) << x << "," << y;
    }
    const Pixel outside = at(rig.result, 5, 5), was = at(original, 5, 5);
    EXPECT_TRUE(std::equal(outside.v, outside.v + 3, was.v)) << "uncovered pixels of a mixed tile";
    for (int x = 0; x < 96; x += 3)
        ASSERT_EQ(at(rig.result, x, 48, 1u << 13).v[0], at(original, x, 48, 1u << 13).v[0]) << "alpha at " << x;
    EXPECT_TRUE(rig.undo.canUndo());

    // Half strength lands between.
    Rig<DenoiseTool> half(makePlane(96, 96, kRGB, noisy));
    half.brush.setBrushSize(40);
    half.brush.setInnerSize(100);
    half.brush.setStrength(50);
    half.stroke({{48.5, 48.5}});
    const int o = at(original, 47, 47).v[0], f = at(filtered, 47, 47).v[0], h = at(half.result, 47, 47).v[0];
    EXPECT_NEAR(h, (o + f) / 2.0, 1.0);
}

TEST(BrushTools, HistoryBrushRestoresTheSourceInTheCore)
{
    const PixelPlane original = makePlane(80, 80, kRGB, noisy);
    Rig<HistoryTool> rig(makePlane(80, 80, kRGB, [](int, int) { return Pixel{{10, 20, 30, 0}}; }));
    DataStorage::DataPyramid pyramid(original);
    PixelPlane fullRun = makePlane(80, 80, kRGB, [](int, int) { return Pixel{{77, 77, 77, 0}}; });
    rig.brush.imageSource = &pyramid;
    rig.brush.resultSource = &fullRun;
    rig.brush.setBrushSize(30);
    rig.brush.setInnerSize(100);
    rig.stroke({{30, 30}, {50, 30}});
    for (int x = 30; x <= 50; x += 4) {
        const Pixel got = at(rig.result, x, 30), want = at(original, x, 30);
        EXPECT_TRUE(std::equal(got.v, got.v + 3, want.v)) << x;
    }
    EXPECT_EQ(at(rig.result, 70, 70).v[0], 10);
    EXPECT_FALSE(rig.brush.usesSourceAlpha());

    rig.brush.setSourceOne(false);
    rig.stroke({{30, 60}});
    EXPECT_EQ(at(rig.result, 30, 60).v[0], 77) << "the last full run";
}

TEST(BrushTools, HistoryBrushMixesATransparentSourceOverAnOpaqueBefore)
{
    // The source is half transparent on the left, clear on the right; the before plane has no alpha.
    const PixelPlane source = makePlane(64, 64, kRGBA, [](int x, int) {
        return Pixel{{200, 100, 50, std::uint8_t(x < 32 ? 128 : 0)}};
    });
    Rig<HistoryTool> rig(makePlane(64, 64, kRGB, [](int, int) { return Pixel{{0, 0, 0, 0}}; }));
    PixelPlane result(source);
    rig.brush.resultSource = &result;
    rig.brush.setSourceOne(false);
    rig.brush.setBrushSize(20);
    rig.brush.setInnerSize(100);
    rig.brush.setStrength(50);
    rig.stroke({{16, 32}});
    rig.stroke({{48, 32}});
    EXPECT_TRUE(rig.brush.usesSourceAlpha());
    // t = 0.5: (200 × 0.5 × 0.5) / (0.5 × 0.5 + 1 × 0.5) = 66.7 of the source colour.
    EXPECT_NEAR(at(rig.result, 16, 32).v[0], 67, 1);
    EXPECT_EQ(at(rig.result, 48, 32).v[0], 0) << "a clear source pixel adds no colour";
}

TEST(BrushTools, SmudgeAtFullStrengthDragsColoursUnchanged)
{
    const auto halves = [](int x, int) { return x < 40 ? Pixel{{250, 10, 10, 0}} : Pixel{{10, 10, 250, 0}}; };
    Rig<SmudgeTool> rig(makePlane(100, 64, kRGB, halves));
    rig.brush.setBrushSize(12);
    rig.brush.setInnerSize(100);
    rig.brush.setStrength(100);
    rig.stroke({{20.5, 32.5}, {40.5, 32.5}, {70.5, 32.5}});
    const Pixel end = at(rig.result, 70, 32);
    EXPECT_EQ(end.v[0], 250);
    EXPECT_EQ(end.v[2], 10);
    EXPECT_EQ(at(rig.result, 95, 10).v[2], 250) << "outside the path";

    // At strength 1 the load follows the image: little colour arrives.
    Rig<SmudgeTool> weak(makePlane(100, 64, kRGB, halves));
    weak.brush.setBrushSize(12);
    weak.brush.setInnerSize(100);
    weak.brush.setStrength(1);
    weak.stroke({{20.5, 32.5}, {40.5, 32.5}, {70.5, 32.5}});
    EXPECT_LT(at(weak.result, 70, 32).v[0], 20);
}

TEST(BrushTools, SmudgeMixesPremultipliedAndWaitsForWholePixels)
{
    // Clear red on the left, opaque blue on the right: the clear pixels carry no colour.
    Rig<SmudgeTool> rig(makePlane(100, 64, kRGBA, [](int x, int) {
        return x < 40 ? Pixel{{250, 10, 10, 0}} : Pixel{{10, 10, 250, 255}};
    }));
    rig.brush.setBrushSize(12);
    rig.brush.setInnerSize(100);
    rig.brush.setStrength(100);
    rig.stroke({{20.5, 32.5}, {40.5, 32.5}, {70.5, 32.5}});
    const Pixel end = at(rig.result, 70, 32, kRGBA);
    EXPECT_EQ(end.v[3], 0) << "the clear load is laid down";
    EXPECT_EQ(end.v[0], 0) << "and brings no red with it";

    // Moves within one pixel paint nothing; the step runs once the pointer reaches the next pixel.
    Rig<SmudgeTool> fine(makePlane(100, 64, kRGB, [](int x, int) {
        return x < 50 ? Pixel{{250, 10, 10, 0}} : Pixel{{10, 10, 250, 0}};
    }));
    fine.brush.setBrushSize(8);
    fine.brush.setInnerSize(100);
    fine.brush.setStrength(100);
    fine.brush.pressAt({49.1, 20.5}, 0);
    fine.brush.moveTo({49.5, 20.5}, 0);
    fine.brush.moveTo({49.9, 20.5}, 0);
    fine.brush.WaitIdle(QEventLoop::AllEvents);
    EXPECT_EQ(at(fine.result, 50, 20).v[0], 10);
    fine.brush.moveTo({50.2, 20.5}, 0);
    fine.brush.releaseAt({50.2, 20.5}, 0);
    fine.brush.WaitIdle(QEventLoop::AllEvents);
    EXPECT_EQ(at(fine.result, 50, 20).v[0], 250) << "one step from the remembered start carries red over";
}

TEST(BrushTools, UndoRedoOfStrokes)
{
    Rig<SmudgeTool> rig(makePlane(128, 64, kRGB, [](int x, int) {
        return x < 64 ? Pixel{{250, 10, 10, 0}} : Pixel{{10, 10, 250, 0}};
    }));
    const PixelPlane original(rig.result);
    rig.brush.setBrushSize(10);
    rig.brush.setInnerSize(100);
    rig.brush.setStrength(100);
    rig.stroke({{50.5, 20.5}, {90.5, 20.5}});
    const PixelPlane afterFirst(rig.result);
    rig.stroke({{50.5, 45.5}, {90.5, 45.5}});
    DataStorage::Region changed;
    rig.undo.Undo(rig.result, changed);
    rig.undo.Undo(rig.result, changed);
    EXPECT_TRUE(samePixels(rig.result, original, kRGB));
    rig.undo.Redo(rig.result, changed);
    EXPECT_TRUE(samePixels(rig.result, afterFirst, kRGB)) << "the first stroke only";
    EXPECT_TRUE(rig.undo.canUndo());
    EXPECT_TRUE(rig.undo.canRedo());
    rig.stroke({{100.5, 10.5}, {120.5, 10.5}});
    EXPECT_FALSE(rig.undo.canRedo()) << "a new stroke drops the redo step";
}

TEST(BrushTools, SwitchingTheJobOffMidDragRestoresAndRecordsNothing)
{
    Rig<DenoiseTool> rig(makePlane(96, 96, kRGB, noisy));
    const PixelPlane original(rig.result);
    rig.brush.setBrushSize(30);
    rig.brush.setInnerSize(100);
    rig.brush.setStrength(100);
    rig.brush.pressAt({30, 30}, 0);
    rig.brush.moveTo({60, 40}, 0);
    rig.brush.WaitIdle(QEventLoop::AllEvents);
    ASSERT_TRUE(rig.brush.isStrokeActive());
    EXPECT_FALSE(samePixels(rig.result, original, kRGB)) << "the open stroke is shown";
    rig.brush.SetActive(false);
    EXPECT_FALSE(rig.brush.isStrokeActive());
    EXPECT_TRUE(samePixels(rig.result, original, kRGB));
    EXPECT_TRUE(rig.undo.isEmpty());
}

// Records the events the worker paints, for the pointer rules.
class RecordingBrush : public BrushTool
{
public:
    RecordingBrush() : BrushTool(0, nullptr) {}
    ~RecordingBrush() override { StopJob(); }
    std::vector<BrushEvent> events()
    {
        QMutexLocker lock(&mutex);
        return seen;
    }

protected:
    void setDefaults() override {}
    void StrokePoint(const BrushEvent& e) override { record(e); }
    void StrokeSegment(const BrushEvent&, const BrushEvent& e) override { record(e); }

private:
    void record(const BrushEvent& e)
    {
        QMutexLocker lock(&mutex);
        seen.push_back(e);
    }
    QMutex mutex;
    std::vector<BrushEvent> seen;
};

TEST(BrushTools, ShiftLocksTheAxisOfTheFirstMove)
{
    Rig<RecordingBrush> rig(makePlane(64, 64, kRGB, noisy));
    rig.stroke({{10, 10}, {30, 14}, {35, 40}}, Qt::ShiftModifier);
    rig.stroke({{20, 5}, {22, 30}, {50, 31}}, Qt::ShiftModifier);
    rig.stroke({{40, 40}}, Qt::ShiftModifier); // a straight line from the previous end
    const auto e = rig.brush.events();
    const std::vector<std::tuple<int, double, double>> want = {
        {BrushEvent::Press, 10, 10}, {BrushEvent::Move, 30, 10}, {BrushEvent::Move, 35, 10}, {BrushEvent::Release, 35, 10},
        {BrushEvent::Press, 35, 10}, {BrushEvent::Move, 20, 5}, {BrushEvent::Move, 20, 30}, {BrushEvent::Move, 20, 31},
        {BrushEvent::Release, 20, 31}, {BrushEvent::Press, 20, 31}, {BrushEvent::Move, 40, 40}, {BrushEvent::Release, 40, 40},
    };
    ASSERT_EQ(e.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(e[i].kind, std::get<0>(want[i])) << i;
        EXPECT_EQ(e[i].x, std::get<1>(want[i])) << i;
        EXPECT_EQ(e[i].y, std::get<2>(want[i])) << i;
    }
}

} // namespace
