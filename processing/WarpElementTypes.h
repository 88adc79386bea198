#pragma once
// The element types of the resampling and morphology kernels: one list serves the explicit
// instantiations, their extern declarations and the run-time dispatch by type code.
#include "storage/core/ElementTraits.h"

#include <cstdint>

#define QORVA_WARP_ELEMENT_TYPES(X) X(std::uint8_t) X(std::uint16_t) X(float)

namespace Qorva::DataStorage {

// Calls f(ElementTag<E>{}) for the kernel element type of code; false for other codes.
template <typename F>
bool dispatchWarpElementType(int code, F&& f)
{
#define QORVA_WARP_DISPATCH(T)                                                                                       \
    if (code == ElementTraits<T>::code) {                                                                            \
        f(ElementTag<T>{});                                                                                          \
        return true;                                                                                                 \
    }
    QORVA_WARP_ELEMENT_TYPES(QORVA_WARP_DISPATCH)
#undef QORVA_WARP_DISPATCH
    return false;
}

} // namespace Qorva::DataStorage
