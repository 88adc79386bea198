#include "filter/HushwrightCache.h"

#include "filter/FilterLog.h"
#include "storage/core/MemoryRelease.h"

HushwrightCache::~HushwrightCache()
{
    qCDebug(Qorva::HushwrightFilterDetail::logCategoryFilter, "HushwrightCache() exec\n");
    clear();
    Qorva::DataStorage::giveBackFreeMemory();
}

void HushwrightCache::clear()
{
    rect = Qorva::Detail::RectT<int>{};
    lccHalftone = false;
    lccBlurRadius = 0;
    medianOld = false;
    medianR1 = -1;
    medianR2 = -1;
    denoisedParams = s_denoiseFilter::zero();
    lcc = Qorva::DataStorage::PixelPlane();
    median1 = Qorva::DataStorage::PixelPlane();
    median2 = Qorva::DataStorage::PixelPlane();
    denoised = Qorva::DataStorage::PixelPlane();
}
