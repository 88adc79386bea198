#include "workspace/DenoiseCaches.h"

#include "workspace/WorkspaceLog.h"

#include "filter/HushwrightFilter.h"
#include "nn/ModelTable.h"

namespace Qorva {

int aiModelId(int aiMode)
{
    switch (aiMode) {
    case 0:
        return NN::LowNoiseModel;
    case 1:
        return NN::HardNoiseModel;
    case 2:
        return NN::JpegNoiseModel;
    default:
        return 0;
    }
}

namespace DataUtils {

sCache::sCache(const QSize& imageSize, int modelId)
    : NoiseCacheAI(imageSize, modelId, NN::tileSizeFor(modelId), Overlap, 0)
{
}

} // namespace DataUtils

DataStorage::PixelPlane aiInputOf(const DataStorage::PixelPlane& image)
{
    DataStorage::PixelPlane input(NoiseCacheAI::pixelFormat(), image.size(), {});
    input.convertRect(image, image.bounds(), {0, 0});
    return input;
}

bool runModelStages(DataUtils::sCache& cache, const DataStorage::PixelPlane& input, const FltOption& options,
                    const Detail::RectT<int>& area, DataStorage::PixelPlane& dst,
                    DataStorage::ProgressData* progress)
{
    DataStorage::ProgressStage stage(progress);
    const double modelWeight = options.usePost ? 0.8 : 1.0;
    if (progress)
        progress->setStageWeight(modelWeight);
    if (!cache.StartTileProcess(input, area, progress, nullptr)) {
        qCDebug(logWorkspace, "cache.StartTileProcess() FAILED!");
        return false;
    }
    dst.convertRect(cache.result, area, {area.x1, area.y1});
    if (!options.usePost)
        return true;
    qCDebug(logWorkspace, "post AI");
    if (progress)
        progress->setStageWeight(1.0 - modelWeight);
    const s_denoiseSharp sharp{true, options.postSharpen, 20, options.postEdges};
    if (!HushwrightFilter::OnlySharp(clampedSharp(sharp), area, dst, dst, progress)) {
        qCDebug(logWorkspace, "OnlySharp() failed");
        return false;
    }
    return true;
}

} // namespace Qorva
