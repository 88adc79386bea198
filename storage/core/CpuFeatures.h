#pragma once
// What the processor can do, asked once per process: the one place that reads cpuid. The SIMD level
// of the storage kernels (cpuLevel), the filter's run-time code paths and the log header all read
// this object.
#include <string>

namespace Qorva::DataStorage {

struct CpuFeatures
{
    // x87 FPU, CMOV, MMX, FXSAVE/FXRSTOR, SSE and SSE2 together: what the SSE2 kernels need.
    bool sse2Set = false;
    bool sse3 = false;
    bool ssse3 = false;
    bool sse41 = false;
    bool sse42 = false;
    // AVX and what builds on it count only when the system saves the wider registers.
    bool avx = false;
    bool avx2 = false;
    bool fma = false;
    bool avx512f = false;
    bool avx512dq = false;
    bool avx512bw = false;
    bool avx512vl = false;

    bool hasAvx2Fma() const { return avx2 && fma; }
    bool hasAvx512() const { return avx512f && avx512dq && avx512bw && avx512vl && hasAvx2Fma(); }
    // The widest instruction set the processor has, as the log header names it ("AVX2" ... "SSE2").
    const char* widestSetName() const;
};

// Detected once (thread-safe) and cached.
const CpuFeatures& cpuFeatures();
// Reads the processor now; cpuFeatures() keeps the first answer.
CpuFeatures detectCpuFeatures();

} // namespace Qorva::DataStorage
