#include "storage/functors/BaseDataProcessing.h"
#include "storage/functors/ProcessingFrame.h"

#include "storage/core/StorageLog.h"

namespace Qorva::DataStorage {

void logUnsupportedTypes(int dstType, int srcType)
{
    qCCritical(logCategoryDs(), "( %d, %d ) unsupported parameters type\n", dstType, srcType);
}

void logUnsupportedTypes(int dstType, int aType, int bType)
{
    qCCritical(logCategoryDs(), "( %d, %d, %d ) unsupported parameters type\n", dstType, aType, bType);
}

std::atomic<SimdEntryProbe>& simdEntryProbe()
{
    static std::atomic<SimdEntryProbe> probe{nullptr};
    return probe;
}

} // namespace Qorva::DataStorage
