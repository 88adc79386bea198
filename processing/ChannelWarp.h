#pragma once
// Resampling of one tiled channel through a projective transform: cubic with an integer pre-shrink
// and a fill value blended in at the source's border, or nearest neighbour keeping source values.
#include "app/DAffineTransform.h"
#include "processing/WarpElementTypes.h"
#include "storage/tiles/DataChannel.h"
#include "storage/core/ProgressData.h"

namespace Qorva::DataStorage {

// Cubic warp of dstRect of dst from src, sampled at toSource(x + 0.5, y + 0.5); pixels without a
// source keep fill, pixels at the border blend with it by their coverage. clip only serves
// projective bounds (mapRectBounds). clampToUnit clamps float results to [0, 1]. False when cancelled.
template <typename T>
bool transformPlaneDirect(const DataChannel& src, DataChannel& dst, const RectT<int>& clip, const RectT<int>& dstRect,
                          const Qorva::DAffineTransform& toSource, ProgressData* progress, T fill, bool clampToUnit);

// Nearest-neighbour warp: each element takes the source element whose centre is nearest to its
// mapped centre (ties away from zero), or fill when that element does not exist. False when cancelled.
template <typename T>
bool transformPlaneSimple(const DataChannel& src, DataChannel& dst, const RectT<int>& clip, const RectT<int>& dstRect,
                          const Qorva::DAffineTransform& toSource, ProgressData* progress, T fill);

#define QORVA_CHANNEL_WARPS(T)                                                                                       \
    extern template bool transformPlaneDirect<T>(const DataChannel&, DataChannel&, const RectT<int>&,              \
                                                 const RectT<int>&, const Qorva::DAffineTransform&, ProgressData*, \
                                                 T, bool);                                                           \
    extern template bool transformPlaneSimple<T>(const DataChannel&, DataChannel&, const RectT<int>&,              \
                                                 const RectT<int>&, const Qorva::DAffineTransform&, ProgressData*, \
                                                 T);
QORVA_WARP_ELEMENT_TYPES(QORVA_CHANNEL_WARPS)
#undef QORVA_CHANNEL_WARPS

} // namespace Qorva::DataStorage
