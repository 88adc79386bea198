#include "workspace/DenoiseCaches.h"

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

} // namespace Qorva
