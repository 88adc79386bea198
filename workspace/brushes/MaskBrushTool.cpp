#include "workspace/brushes/MaskBrushTool.h"

#include "storage/functors/ApplyProcessing.h"
#include "storage/functors/DataProcessing4.h"

#include <cmath>

namespace Qorva {

using DataStorage::PixelPlane;
using Detail::RectT;

MaskBrushTool::MaskBrushTool(int viewportIndex, QObject* parent, float defaultStrength)
    : BrushTool(viewportIndex, parent)
{
    strengthValue = savedStrength = defaultStrength;
}

void MaskBrushTool::setAspect(int n) { SetAspectY(strengthFromSlot(n)); }

void MaskBrushTool::BeginStroke()
{
    BrushTool::BeginStroke();
    strokeMask.reset(beforePlane.size());
}

void MaskBrushTool::StrokePoint(const BrushEvent& e)
{
    if (e.kind != BrushEvent::Press)
        return;
    strokeMask.carry = 0;
    tip.Stamp(strokeMask, pendingRegion, e.x, e.y);
}

void MaskBrushTool::StrokeSegment(const BrushEvent& previous, const BrushEvent& e)
{
    tip.StampSegment(strokeMask, pendingRegion, previous.x, previous.y, e.x, e.y, brush, [this] { return IsEnabled(); });
}

void MaskBrushTool::Detach()
{
    BrushTool::Detach();
    strokeMask.release();
}

RectT<int> MaskBrushTool::applyBox() const
{
    return tileAligned(strokeMask.applyRegion.bounds(), beforePlane.size());
}

void MaskBrushTool::mixColours(const PixelPlane& other, const RectT<int>& box)
{
    const DataStorage::DataChannel* coverage = strokeMask.channel();
    if (!coverage || box.isEmpty())
        return;
    for (int id = DataStorage::ChannelGray; id <= DataStorage::ChannelIndexed; ++id) {
        const DataStorage::DataChannel* a = beforePlane.channel(id);
        const DataStorage::DataChannel* s = other.channel(id);
        if (!a || !s || !workPlane.hasChannel(id))
            continue;
        DataStorage::DataChannel* b = workPlane.channelRW(id);
        auto fn = DataStorage::createIpol3(b->type, a->type, s->type, coverage->type);
        if (!fn)
            continue;
        fn->setOpacity(strengthValue);
        DataStorage::applyProcessing4(*fn, {b, DataStorage::Region(box)}, {a, {}}, {s, {}}, {coverage, {}}, nullptr);
    }
}

} // namespace Qorva
