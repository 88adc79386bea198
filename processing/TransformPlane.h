#pragma once
// Cubic resampling of a plane through a projective transform, with an integer pre-shrink for strong
// reductions, alpha-weighted colour and antialiased borders.
#include "app/DAffineTransform.h"
#include "processing/WarpElementTypes.h"
#include "storage/image/PixelPlane.h"
#include "storage/core/ProgressData.h"

#include <cstdint>

namespace Qorva::DataStorage {

// Writes dstRect of dst from src, sampling src at toSource(x + 0.5, y + 0.5). Colour and extra
// channels (ids 1 to 30 except alpha) are resampled; a destination alpha receives coverage times
// source alpha, otherwise the result is composited over background (n values in channel order;
// null means full intensity). Every channel of the set must be of type T in both planes. False when
// cancelled through progress.
template <typename T>
bool transformPlane(const PixelPlane& src, PixelPlane& dst, const RectT<int>& dstRect,
                    const Qorva::DAffineTransform& toSource, ProgressData* progress, const T* background);

#define QORVA_TRANSFORM_PLANE(T)                                                                                     \
    extern template bool transformPlane<T>(const PixelPlane&, PixelPlane&, const RectT<int>&,                      \
                                           const Qorva::DAffineTransform&, ProgressData*, const T*);
QORVA_WARP_ELEMENT_TYPES(QORVA_TRANSFORM_PLANE)
#undef QORVA_TRANSFORM_PLANE

} // namespace Qorva::DataStorage
