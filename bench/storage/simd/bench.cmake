# Benchmark of the SSE2 kernels against plain scalar loops of the same formulas and memcpy.
set(QORVA_STORAGE_SIMD_BENCH
  ${CMAKE_CURRENT_SOURCE_DIR}/simd_bench.cpp
)
