#include "storage/core/CpuLevel.h"

#include "storage/core/CpuFeatures.h"

namespace Qorva::DataStorage {

int detectCpuLevel() { return detectCpuFeatures().sse2Set ? 1 : 0; }

int& cpuLevelRef()
{
    // Starts as the processor's level; tests lower it to force the scalar paths.
    static int level = cpuFeatures().sse2Set ? 1 : 0;
    return level;
}

int cpuLevel() { return cpuLevelRef(); }

} // namespace Qorva::DataStorage
