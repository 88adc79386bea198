# SSE2 kernels of the channel arithmetic and interpolation, one unit per family.
set(QORVA_STORAGE_SIMD_SOURCES
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/SimdTypes.h
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/SimdConstants.h
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/SimdKernels.h
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/SimdFrame_sse2.h
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/Convert_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/MulKernel_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/Mul3Kernel_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/AlphaUnionKernel_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/AlphaBlendKernel_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/ScaleKernel_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/InvertKernel_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/IpolMaskKernel_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/IpolFactorKernel_sse2.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/IpolMaskFactorKernel_sse2.cpp
)
