#include "workspace/BrushUndoRedo.h"

#include <stdexcept>

namespace Qorva {

using DataStorage::PixelPlane;
using DataStorage::Region;

namespace {

PixelPlane planeLike(const PixelPlane& format, const Region& region)
{
    const auto box = region.bounds();
    return PixelPlane(format.channelMask(DataStorage::AllChannelsMask), format.pixelType(),
                      QSize(box.width(), box.height()), format.profile);
}

} // namespace

BrushUndoRedo::BrushUndoRedo(QObject* parent)
    : QObject(parent)
{
}

void BrushUndoRedo::Record(const PixelPlane& before, const Region& region)
{
    if (region.isEmpty())
        return;
    steps.erase(position, steps.end());
    if (steps.size() >= steps.max_size())
        throw std::length_error("list too long");
    BrushStep& step = steps.emplace_back();
    position = steps.end();
    step.region = region;
    step.pixels = planeLike(before, region);
    const auto box = region.bounds();
    step.pixels.copyRegionFrom(before, DataStorage::AllChannelsMask, region, {-box.x1, -box.y1});
    emit UndoRedoChanged();
}

void BrushUndoRedo::SwapStep(BrushStep& step, PixelPlane& target)
{
    const auto box = step.region.bounds();
    PixelPlane now = planeLike(step.pixels, step.region);
    now.copyRegionFrom(target, DataStorage::AllChannelsMask, step.region, {-box.x1, -box.y1});
    Region local;
    for (const auto& r : step.region.rects)
        local.rects.push_back(r.translated(-box.x1, -box.y1));
    local.dirty = true;
    target.copyRegionFrom(step.pixels, DataStorage::AllChannelsMask, local, {box.x1, box.y1});
    step.pixels.swap(now);
}

void BrushUndoRedo::Undo(PixelPlane& target, Region& changed)
{
    if (position == steps.begin())
        return;
    --position;
    SwapStep(*position, target);
    changed = position->region;
    emit UndoRedoChanged();
}

void BrushUndoRedo::Redo(PixelPlane& target, Region& changed)
{
    if (position == steps.end())
        return;
    SwapStep(*position, target);
    changed = position->region;
    ++position;
    emit UndoRedoChanged();
}

void BrushUndoRedo::Clear()
{
    if (steps.empty())
        return;
    steps.clear();
    position = steps.end();
    emit UndoRedoChanged();
}

} // namespace Qorva
