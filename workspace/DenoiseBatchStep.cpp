#include "workspace/DenoiseBatchStep.h"

#include "workspace/DenoiseCaches.h"
#include "workspace/FileThreads.h"

#include "filter/HushwrightCache.h"
#include "filter/HushwrightFilter.h"

namespace Qorva {

namespace {
bool cancelled(const DataStorage::ProgressData* progress)
{
    return progress && progress->isCancelled();
}
} // namespace

bool DenoiseBatchStep::processImage(DataStorage::PixelPlane& image, DataStorage::ProgressData* progress)
{
    if (options.currMode == 1)
        return processClassic(image, progress);
    if (options.currMode != 0)
        return false;

    // The image's own cache, released with it; a batch applies no blend with the source.
    const DataStorage::PixelPlane input = aiInputOf(image);
    DataUtils::sCache cache(image.size(), aiModelId(options.curAImode));
    return runModelStages(cache, input, options, image.bounds(), image, progress);
}

bool DenoiseBatchStep::processClassic(DataStorage::PixelPlane& image, DataStorage::ProgressData* progress)
{
    DataStorage::ProgressStage stage(progress);
    double filterWeight = 1.0;
    if (options.autoMode) {
        if (progress)
            progress->setStageWeight(0.1);
        s_denoiseFilter levels;
        const auto sample = HushwrightFilter::centredSampleRect(image.width, image.height, NoiseSampleSide);
        if (!HushwrightFilter::autoNoiseLevels(sample, image, nullptr, levels, progress) || cancelled(progress))
            return false;
        options.denoise.LumNoise = levels.LumNoise;
        options.denoise.LumSmooth = levels.LumSmooth;
        options.denoise.ColorNoise = levels.ColorNoise;
        options.denoise.ColorSmooth = levels.ColorSmooth;
        filterWeight = 0.9;
    }
    if (progress)
        progress->setStageWeight(filterWeight);
    HushwrightCache cache;
    const bool ok = HushwrightFilter::FilterCore(cache, clampedOption(options), image.bounds(), image, image, progress);
    return ok && !cancelled(progress);
}

} // namespace Qorva
