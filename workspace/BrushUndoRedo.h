#pragma once
// The undo list of the retouch brushes, shared by the three brushes of one window. Each finished
// stroke leaves one step with the pixels it overwrote (the bounding box of its region, in the result
// plane's own channels and element type); undo and redo exchange those pixels with the result plane.
#include "storage/image/PixelPlane.h"
#include "storage/core/Region.h"

#include <QObject>

#include <list>

namespace Qorva {

struct BrushStep
{
    DataStorage::Region region;
    // The region's bounding box; at (x - x1, y - y1) the pixels of the region not in the result now.
    DataStorage::PixelPlane pixels;
};

class BrushUndoRedo : public QObject
{
    Q_OBJECT

public:
    explicit BrushUndoRedo(QObject* parent = nullptr);

    // Called when a stroke ends, with the plane as it was before the stroke and the stroke's area.
    void Record(const DataStorage::PixelPlane& before, const DataStorage::Region& region);
    void Undo(DataStorage::PixelPlane& target, DataStorage::Region& changed);
    void Redo(DataStorage::PixelPlane& target, DataStorage::Region& changed);
    void Clear();

    bool canUndo() const { return position != steps.begin(); }
    bool canRedo() const { return position != steps.end(); }
    // Any step at all: brush work that replacing the result plane would throw away.
    bool isEmpty() const { return steps.empty(); }

signals:
    void UndoRedoChanged();

private:
    static void SwapStep(BrushStep& step, DataStorage::PixelPlane& target);

    std::list<BrushStep> steps;
    std::list<BrushStep>::iterator position = steps.end();
};

} // namespace Qorva
