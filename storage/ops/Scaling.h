#pragma once

#include "storage/tiles/DataChannel.h"
#include "storage/core/ProgressData.h"

#include <cstdint>
#include <vector>

namespace Qorva::DataStorage {

// Channel scalers. Destination and source are distinct channels of the same element type; each
// returns false for an unsupported element type, a broken halving contract or cancellation.

// Halves srcRect into dstRect (dst = src / 2, rounding up): each element the rounded mean of its 2 x 2 block.
bool reduceByAveraging(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect, const RectT<int>& srcRect,
                       ProgressData* progress);
// Halves srcRect into dstRect, each element one element of its 2 x 2 block.
bool reduceBySelection(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect, const RectT<int>& srcRect,
                       ProgressData* progress);
// Maps srcRect onto dstRect by nearest-neighbour sampling.
bool scaleNearest(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect, const RectT<int>& srcRect,
                  ProgressData* progress);
// Maps srcRect onto dstRect by separable cubic convolution.
bool scaleBicubic(DataChannel& dst, const DataChannel& src, const RectT<int>& dstRect, const RectT<int>& srcRect,
                  ProgressData* progress);

// Weights of one destination position of the cubic scaler, for source positions p - 1 ... p + 2.
struct CubicWeights
{
    float w[4];
    int p;
    std::uint8_t edge;
};

void cubicResizeWeights(std::vector<CubicWeights>& out, int srcSize, int dstSize);

// Half away from zero, in single precision.
inline int roundHalfAway(float v)
{
    return v < 0.0f ? int(v - 0.5f) : int(v + 0.5f);
}

} // namespace Qorva::DataStorage
