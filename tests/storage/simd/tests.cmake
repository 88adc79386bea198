# Tests of the SSE2 kernels: every member of every family against a scalar model of its formula.
set(QORVA_STORAGE_SIMD_TESTS
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/SimdReference.h
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/SimdTestSupport.h
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/SimdTestSupport.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/SimdConstantsTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/SimdFrameTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/ConvertTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/MulKernelTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/AlphaKernelTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/InvertKernelTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/IpolMaskKernelTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/IpolFactorKernelTest.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/simd/IpolMaskFactorKernelTest.cpp
)
