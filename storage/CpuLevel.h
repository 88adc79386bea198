#pragma once

namespace Qorva::DataStorage {

// SIMD level of the processor: 0 scalar paths only, 1 SSE2 kernels allowed. Detected once per process.
int cpuLevel();
int& cpuLevelRef();
int detectCpuLevel();

} // namespace Qorva::DataStorage
