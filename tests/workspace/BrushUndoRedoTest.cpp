// The brushes' undo list on small planes: strokes recorded, taken back and redone, and what the
// list tells the window through its signal and its state.
#include "workspace/BrushUndoRedo.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using Qorva::BrushUndoRedo;
using Qorva::DataStorage::PixelPlane;
using Qorva::DataStorage::Region;
using Qorva::Detail::RectT;

constexpr int kGray = 1; // channel id of the gray channel

PixelPlane grayPlane(int w, int h, std::uint8_t value)
{
    PixelPlane p(1u << kGray, Qorva::DataStorage::ElementU8, QSize(w, h), {});
    const std::uint8_t px[1] = {value};
    p.fillRect({0, 0, w, h}, px, p.pixelFormat(1u << kGray));
    return p;
}

std::uint8_t at(const PixelPlane& p, int x, int y)
{
    std::uint8_t v = 0;
    p.getData({x, y, x + 1, y + 1}, &v, 1, p.pixelFormat(1u << kGray));
    return v;
}

// A brush stroke: remembers the plane before, paints the region with value, records the step.
void stroke(BrushUndoRedo& undo, PixelPlane& result, const Region& region, std::uint8_t value)
{
    const PixelPlane before(result);
    const std::uint8_t px[1] = {value};
    result.fillRegion(region, px, result.pixelFormat(1u << kGray));
    undo.Record(before, region);
}

TEST(BrushUndoRedo, TwoStrokesUndoTwiceRedoOnce)
{
    BrushUndoRedo undo;
    QSignalSpy changed(&undo, &BrushUndoRedo::UndoRedoChanged);
    PixelPlane result = grayPlane(100, 80, 10);
    stroke(undo, result, Region(RectT<int>{5, 5, 30, 30}), 200);
    stroke(undo, result, Region(RectT<int>{20, 20, 90, 70}), 100);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(at(result, 25, 25), 100);

    Region out;
    undo.Undo(result, out);
    EXPECT_EQ(out.bounds().x1, 20);
    EXPECT_EQ(at(result, 25, 25), 200);
    EXPECT_EQ(at(result, 80, 60), 10);
    undo.Undo(result, out);
    EXPECT_EQ(at(result, 25, 25), 10);
    EXPECT_FALSE(undo.canUndo());
    undo.Redo(result, out);
    EXPECT_EQ(at(result, 25, 25), 200) << "only the first stroke is back";
    EXPECT_EQ(at(result, 80, 60), 10);
    EXPECT_TRUE(undo.canUndo());
    EXPECT_TRUE(undo.canRedo());
    EXPECT_EQ(changed.count(), 5);

    // A new stroke after an undo drops the redoable step.
    stroke(undo, result, Region(RectT<int>{0, 0, 4, 4}), 50);
    EXPECT_FALSE(undo.canRedo());
    undo.Redo(result, out);
    EXPECT_EQ(at(result, 80, 60), 10);
}

TEST(BrushUndoRedo, NothingToDoEmitsNothing)
{
    BrushUndoRedo undo;
    QSignalSpy changed(&undo, &BrushUndoRedo::UndoRedoChanged);
    PixelPlane result = grayPlane(16, 16, 7);
    Region out;
    undo.Undo(result, out);
    undo.Redo(result, out);
    undo.Clear();
    undo.Record(result, Region());
    EXPECT_TRUE(out.isEmpty());
    EXPECT_TRUE(undo.isEmpty());
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(at(result, 3, 3), 7);

    stroke(undo, result, Region(RectT<int>{1, 1, 3, 3}), 9);
    undo.Clear();
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
}

TEST(BrushUndoRedo, RestoresExactlyTheRegionAcrossTiles)
{
    // An L-shaped stroke crossing the 64-pixel tile edge: its bounding box holds pixels outside the
    // region, which undo must leave as they are now.
    BrushUndoRedo undo;
    PixelPlane result = grayPlane(130, 130, 10);
    Region ell(RectT<int>{60, 60, 70, 100});
    ell.add({70, 90, 100, 100});
    stroke(undo, result, ell, 200);
    const std::uint8_t px[1] = {77};
    result.fillRect({80, 65, 95, 80}, px, result.pixelFormat(1u << kGray)); // inside the box, outside the L

    Region out;
    undo.Undo(result, out);
    EXPECT_EQ(at(result, 65, 95), 10);
    EXPECT_EQ(at(result, 99, 99), 10);
    EXPECT_EQ(at(result, 85, 70), 77) << "outside the region: untouched";
    undo.Redo(result, out);
    EXPECT_EQ(at(result, 65, 95), 200);
    EXPECT_EQ(at(result, 99, 91), 200);
    EXPECT_EQ(at(result, 85, 70), 77);
    EXPECT_EQ(out.rects.size(), 2u);
}

} // namespace
