#pragma once

#include "filter/HushwrightFilter.h"
#include "filter/MegatileProcessing.h"
#include "storage/core/ElementTraits.h"

#include <cstddef>

namespace Qorva::HushwrightFilterDetail {

// The guide of the denoise stages, the Microdetail mix of the two median buffers, formed in place:
// m = (100 - Microdetail) / 100; m = 0 gives the first, m = 1 the second, otherwise
// first = first + float(m * (second - first)). Returns the guide; other receives the buffer left free.
float* formGuide(int microdetail, float* first, float* second, std::size_t n, float*& other);

// Runs Processor over every filter channel of lcc into out, guided by the cache's median planes.
// False when cancelled or when a median or output channel is missing or of another size.
template <class Processor, class Setup>
bool runDenoiseChannels(HushwrightCache& cache, const s_denoiseFilter& params, const Rect& rect,
                        const Qorva::DataStorage::PixelPlane& lcc, Qorva::DataStorage::PixelPlane& out,
                        Qorva::DataStorage::ProgressData* progress, Setup&& setup)
{
    Qorva::DataStorage::ProgressStage stage(progress);
    const unsigned mask = lcc.channelMask(Qorva::HushwrightFilter::FilterChannels);
    int count = 0;
    for (int id = 0; id < 31; ++id) {
        if (!(mask & (1u << id)))
            continue;
        ++count;
        const Qorva::DataStorage::PixelPlane* planes[] = {&cache.median1, &cache.median2, &out};
        for (const auto* plane : planes) {
            const auto* ch = plane->channel(id);
            if (!ch || ch->type != Qorva::DataStorage::ElementFloat || ch->width != lcc.width || ch->height != lcc.height)
                return false;
        }
    }
    if (lcc.channelType(0) != Qorva::DataStorage::ElementFloat)
        return count == 0;
    for (int id = 0; id < 31; ++id) {
        if (!(mask & (1u << id)))
            continue;
        if (progress)
            progress->setStageWeight(1.0 / count);
        Processor p;
        p.luminance = Qorva::HushwrightFilter::isLuminanceChannel(id);
        p.params = params;
        p.src = lcc.channel(id);
        p.median1 = cache.median1.channel(id);
        p.median2 = cache.median2.channel(id);
        p.dst = out.channelWO(id);
        setup(p);
        p.run(rect, progress);
        if (progress && progress->isCancelled())
            return false;
    }
    return true;
}

} // namespace Qorva::HushwrightFilterDetail
