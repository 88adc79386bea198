#pragma once

// Slots of the SSE2 kernel entries that the functors call through their SIMD guard, one per family
// member, looked up by type codes.

#include "storage/functors/ProcessingFrame.h"

#include "storage/functors/simd/SimdKernels.h"
#define QORVA_KERNEL_SLOT(...) ::Qorva::DataStorage::Simd::__VA_ARGS__

namespace Qorva::DataStorage::KernelSlots {

template <int D, int A, int B>
inline constexpr void (*mul)(const int*, ElementOf<D>*, const ElementOf<A>*, const ElementOf<B>*) =
    QORVA_KERNEL_SLOT(mulKernelEntry<D, A, B>);

template <int D, int A, int B, int C>
inline constexpr void (*mul3)(const int*, ElementOf<D>*, const ElementOf<A>*, const ElementOf<B>*,
                              const ElementOf<C>*) = QORVA_KERNEL_SLOT(mul3KernelEntry<D, A, B, C>);

template <int D, int A, int B>
inline constexpr void (*alphaUnion)(const int*, ElementOf<D>*, const ElementOf<A>*, const ElementOf<B>*) =
    QORVA_KERNEL_SLOT(alphaUnionKernelEntry<D, A, B>);

template <int D, int A, int B>
inline constexpr void (*alphaBlend)(const int*, float, ElementOf<D>*, const ElementOf<A>*, const ElementOf<B>*) =
    QORVA_KERNEL_SLOT(alphaBlendKernelEntry<D, A, B>);

template <int D, int S>
inline constexpr void (*scale)(const int*, float, ElementOf<D>*, const ElementOf<S>*) =
    QORVA_KERNEL_SLOT(scaleKernelEntry<D, S>);

template <int D, int S>
inline constexpr void (*invert)(const int*, ElementOf<D>*, const ElementOf<S>*) =
    QORVA_KERNEL_SLOT(invertKernelEntry<D, S>);

template <int D, int X1, int X2, int M>
inline constexpr void (*ipolMask)(const int*, ElementOf<D>*, const ElementOf<X1>*, const ElementOf<X2>*,
                                  const ElementOf<M>*) = QORVA_KERNEL_SLOT(ipolMaskKernelEntry<D, X1, X2, M>);

// F is the factor's type code.
template <int F, int D, int X1, int X2>
inline constexpr void (*ipolFactor)(const int*, ElementOf<F>, ElementOf<D>*, const ElementOf<X1>*,
                                    const ElementOf<X2>*) = QORVA_KERNEL_SLOT(ipolFactorKernelEntry<F, D, X1, X2>);

template <int D, int X1, int X2, int M>
inline constexpr void (*ipolMaskFactor)(const int*, ElementOf<combineTypes(X1, X2, M)>, ElementOf<D>*,
                                        const ElementOf<X1>*, const ElementOf<X2>*, const ElementOf<M>*) =
    QORVA_KERNEL_SLOT(ipolMaskFactorKernelEntry<D, X1, X2, M>);

} // namespace Qorva::DataStorage::KernelSlots
