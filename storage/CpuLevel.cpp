#include "storage/CpuLevel.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace Qorva::DataStorage {

int detectCpuLevel()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid_count(0, 0, eax, ebx, ecx, edx);
    if (eax == 0)
        return 0;
    __cpuid_count(1, 0, eax, ebx, ecx, edx);
    // x87 FPU, CMOV, MMX, FXSAVE/FXRSTOR, SSE, SSE2
    constexpr unsigned required = (1u << 0) | (1u << 15) | (1u << 23) | (1u << 24) | (1u << 25) | (1u << 26);
    return (edx & required) == required ? 1 : 0;
#else
    return 0;
#endif
}

int& cpuLevelRef()
{
    static int level = detectCpuLevel();
    return level;
}

int cpuLevel()
{
    return cpuLevelRef();
}

} // namespace Qorva::DataStorage
