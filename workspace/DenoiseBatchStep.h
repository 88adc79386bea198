#pragma once
// The per-image step of a batch run: denoises one image in place with the preset's parameters,
// with a cache of its own that lives only for that image. The batch framework's thread calls it
// for every image it reads.
#include "filter/FltOption.h"

#include "storage/image/PixelPlane.h"
#include "storage/core/ProgressData.h"

namespace Qorva {

class DenoiseBatchStep
{
public:
    // The parameters of the chosen preset. An automatic estimate of one image stays here.
    FltOption options;

    bool processImage(DataStorage::PixelPlane& image, DataStorage::ProgressData* progress);
    bool processClassic(DataStorage::PixelPlane& image, DataStorage::ProgressData* progress);
};

} // namespace Qorva
