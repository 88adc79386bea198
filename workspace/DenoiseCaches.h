#pragma once
// The AI tile cache of one image and one model, with the tile size the AI layer picks for that
// model and an overlap of 32 pixels; and the mapping of the panel's AI model numbers to models.
#include "nn/NoiseCacheAI.h"

#include "filter/FltOption.h"

#include "storage/core/ProgressData.h"

namespace Qorva {

// The model id of an AI model number: 0 "LowNoise_v2", 1 "HardNoise_v2", 2 "JpegNoise_v2"; any
// other number gives model id 0.
int aiModelId(int aiMode);
// The preview and the full run read a number of 3 or more as 0.
inline int previewAiMode(int aiMode)
{
    return aiMode >= 3 ? 0 : aiMode;
}

namespace DataUtils {

class sCache : public NoiseCacheAI
{
public:
    static constexpr int Overlap = 32;

    sCache() = default;
    sCache(const QSize& imageSize, int modelId);
};

} // namespace DataUtils

// A float copy of image's colour in the layout the models read (blue, green, red), colours
// converted to RGB where the image is gray, CMYK or Lab.
DataStorage::PixelPlane aiInputOf(const DataStorage::PixelPlane& image);

// The model and the optional sharpening after it, over area into dst at the same place: the
// cache's tiles over input, converted back into dst's colours, then sharpened when options ask.
// The model takes 0.8 of the progress when sharpening follows.
bool runModelStages(DataUtils::sCache& cache, const DataStorage::PixelPlane& input, const FltOption& options,
                    const Detail::RectT<int>& area, DataStorage::PixelPlane& dst,
                    DataStorage::ProgressData* progress);

} // namespace Qorva
