#include "filter/FilterPasses.h"
#include "filter/HushwrightFilter.h"
#include "filter/SharpenFunctors.h"
#include "storage/ops/GaussianBlur.h"

namespace Qorva {

using namespace DataStorage;
using namespace HushwrightFilterDetail;
using Plane = PixelPlane;

bool HushwrightFilter::RestoreHalftone(float radius, const Rect& rect, const Plane& src, Plane& dst,
                                       Progress* progress)
{
    ProgressStage stage(progress);
    // The panel gives 0.5 to 5 pixels; anything else would only widen the reads.
    const float r = radius > 0.0f ? std::min(radius, 5.0f) : 0.0f;
    const Rect work = grownArea(rect, (r + 1.0f) * 3.0f, src.bounds());
    const unsigned mask = src.channelMask(FilterChannels);
    Plane T(mask, ElementFloat, src.size(), src.profile);
    T.copyRect(src, mask, work, {work.x1, work.y1});

    const float blur[2] = {r, r};
    if (progress)
        progress->setStageWeight(0.45);
    gaussianBlur<float>(T, T, blur, work, mask, T.bounds(), progress, true, true);
    if (isCancelled(progress))
        return false;
    dst = T;
    const float one[2] = {1.0f, 1.0f};
    if (progress)
        progress->setStageWeight(0.45);
    gaussianBlur<float>(T, dst, one, rect, mask, dst.bounds(), progress, true, true);
    if (isCancelled(progress))
        return false;

    // out = T + (T - G(1) T) x 2, clamped to [0, 1].
    const std::vector<int> ids = channelIds(T, mask);
    if (progress && !ids.empty())
        progress->setStageWeight(0.1 / double(ids.size()));
    applyPerChannel([] { return DataProcessingPtr(new UnsharpMask_DP(200)); }, ids, dst, T, dst, rect, true,
                    progress);
    return !isCancelled(progress);
}

} // namespace Qorva
