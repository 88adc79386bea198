#pragma once

#include "filter/FltOption.h"
#include "storage/image/PixelPlane.h"
#include "storage/core/Rect.h"

// The intermediate planes of the last classic run, each with the parameters it was made from, so
// that a change of a late parameter reruns only the late stages.
struct HushwrightCache
{
    HushwrightCache() = default;
    HushwrightCache(const HushwrightCache&) = delete;
    HushwrightCache& operator=(const HushwrightCache&) = delete;
    ~HushwrightCache();

    void clear();

    Qorva::Detail::RectT<int> rect;
    Qorva::DataStorage::PixelPlane lcc;
    bool lccHalftone = false;
    std::int32_t lccBlurRadius = 0;
    Qorva::DataStorage::PixelPlane median1;
    Qorva::DataStorage::PixelPlane median2;
    bool medianOld = false;
    std::int32_t medianR1 = -1;
    std::int32_t medianR2 = -1;
    Qorva::DataStorage::PixelPlane denoised;
    s_denoiseFilter denoisedParams = s_denoiseFilter::zero();
};
