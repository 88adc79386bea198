#include "storage/core/CpuFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace Qorva::DataStorage {

namespace {

constexpr bool bit(unsigned value, int n) { return (value >> n) & 1u; }

#if defined(__x86_64__) || defined(__i386__)
// The register state the system saves on a context switch (XCR0).
unsigned long long savedRegisterState()
{
    unsigned lo = 0, hi = 0;
    __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    return (static_cast<unsigned long long>(hi) << 32) | lo;
}
#endif

} // namespace

CpuFeatures detectCpuFeatures()
{
    CpuFeatures f;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid_count(0, 0, eax, ebx, ecx, edx);
    const unsigned maxLeaf = eax;
    if (maxLeaf == 0)
        return f;
    __cpuid_count(1, 0, eax, ebx, ecx, edx);
    f.sse2Set = bit(edx, 0) && bit(edx, 15) && bit(edx, 23) && bit(edx, 24) && bit(edx, 25) && bit(edx, 26);
    if (!f.sse2Set)
        return f;
    f.sse3 = bit(ecx, 0);
    f.ssse3 = bit(ecx, 9);
    f.sse41 = bit(ecx, 19);
    f.sse42 = bit(ecx, 20);
    const bool fmaBit = bit(ecx, 12);
    const bool osSaves = bit(ecx, 27); // OSXSAVE: xgetbv may be used
    const bool avxBit = bit(ecx, 28);
    const unsigned long long xcr0 = osSaves ? savedRegisterState() : 0;
    const bool ymmSaved = (xcr0 & 0x6) == 0x6;    // SSE and AVX state
    const bool zmmSaved = (xcr0 & 0xE6) == 0xE6;  // and the opmask and upper ZMM state
    f.avx = avxBit && ymmSaved;
    f.fma = fmaBit && f.avx;
    if (maxLeaf >= 7) {
        __cpuid_count(7, 0, eax, ebx, ecx, edx);
        f.avx2 = f.avx && bit(ebx, 5);
        f.avx512f = f.avx && zmmSaved && bit(ebx, 16);
        f.avx512dq = f.avx512f && bit(ebx, 17);
        f.avx512bw = f.avx512f && bit(ebx, 30);
        f.avx512vl = f.avx512f && bit(ebx, 31);
    }
#endif
    return f;
}

const CpuFeatures& cpuFeatures()
{
    static const CpuFeatures features = detectCpuFeatures();
    return features;
}

const char* CpuFeatures::widestSetName() const
{
    if (avx2)
        return "AVX2";
    if (avx)
        return "AVX";
    if (sse42)
        return "SSE4.2";
    if (sse41)
        return "SSE4.1";
    if (sse3)
        return "SSE3";
    return "SSE2";
}

} // namespace Qorva::DataStorage
