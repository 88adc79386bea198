# SSE2 kernels of the channel arithmetic and interpolation, one unit per family.
set(QORVA_STORAGE_SIMD_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/functors/simd/SimdTypes.h
  ${CMAKE_CURRENT_SOURCE_DIR}/functors/simd/SimdConstants.h
  ${CMAKE_CURRENT_SOURCE_DIR}/functors/simd/SimdKernels.h
  ${CMAKE_CURRENT_SOURCE_DIR}/functors/simd/SimdFrame_sse2.h
  ${CMAKE_CURRENT_SOURCE_DIR}/functors/simd/Convert_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/functors/simd/MulKernel_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/functors/simd/Mul3Kernel_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/functors/simd/AlphaUnionKernel_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/functors/simd/AlphaBlendKernel_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/functors/simd/ScaleKernel_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/functors/simd/InvertKernel_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/functors/simd/IpolMaskKernel_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/functors/simd/IpolFactorKernel_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/functors/simd/IpolMaskFactorKernel_sse2.cpp
)
