#include "filter/FilterPasses.h"
#include "storage/core/ElementTraits.h"
#include "storage/core/HardwareThreads.h"
#include "storage/core/JobsPool.h"

#include <cmath>

namespace Qorva::HushwrightFilterDetail {

using namespace Qorva::DataStorage;

std::vector<int> channelIds(const PixelPlane& plane, unsigned mask)
{
    std::vector<int> ids;
    const unsigned present = plane.channelMask(mask);
    for (int id = 0; id < 31; ++id)
        if (present & (1u << id))
            ids.push_back(id);
    return ids;
}

int roundHalfAway(float v) { return truncateToInt32(v >= 0.0f ? v + 0.5f : v - 0.5f); }

Rect grownArea(const Rect& rect, float g, const Rect& bounds)
{
    if (rect == bounds)
        return rect;
    const int e = roundHalfAway(g);
    Rect r{rect.x1 - e, rect.y1 - e, rect.x2 + e, rect.y2 + e};
    return r.intersect(bounds);
}

bool isCancelled(const ProgressData* progress) { return progress && progress->isCancelled(); }

void applyPerChannelImpl(DataProcessingPtr (*make)(const void*), const void* ctx, const std::vector<int>& ids,
                         PixelPlane& d, const PixelPlane& a, const PixelPlane& b, const Rect& rect, bool parallel,
                         ProgressData* progress)
{
    // Channels are taken on this thread: the plane's slots are not touched by the jobs.
    std::vector<DataChannel*> out;
    for (int id : ids)
        out.push_back(d.channelRW(id));
    auto one = [&](unsigned i) {
        if (isCancelled(progress))
            return;
        const DataChannel* ca = a.channel(ids[i]);
        const DataChannel* cb = b.channel(ids[i]);
        if (!out[i] || !ca || !cb)
            return;
        DataProcessingPtr fn = make(ctx);
        if (!fn)
            return;
        ProcessingTarget target;
        target.channel = out[i];
        target.region = Region(rect);
        ProcessingSource sa, sb;
        sa.channel = ca;
        sb.channel = cb;
        applyProcessing3(*fn, target, sa, sb, progress);
    };
    if (parallel) {
        JobsPool::parallelFor(
            0, unsigned(ids.size()),
            [&](unsigned s, unsigned e) {
                for (unsigned i = s; i < e; ++i)
                    one(i);
            },
            1, Qorva::hardwareThreadCount);
    } else {
        for (unsigned i = 0; i < ids.size(); ++i)
            one(i);
    }
}

} // namespace Qorva::HushwrightFilterDetail
