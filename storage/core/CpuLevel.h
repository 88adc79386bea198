#pragma once

namespace Qorva::DataStorage {

// SIMD level of the processor: 0 scalar paths only, 1 SSE2 kernels allowed. A view of cpuFeatures(),
// taken once per process; cpuLevelRef() lets tests force a lower level.
int cpuLevel();
int& cpuLevelRef();
int detectCpuLevel();

} // namespace Qorva::DataStorage
