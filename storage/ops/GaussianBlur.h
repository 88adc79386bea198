#pragma once

#include "storage/tiles/DataChannel.h"
#include "storage/core/ProgressData.h"

#include <cstdint>

namespace Qorva::DataStorage {

class PixelPlane;

// One axis of the box approximation of a Gaussian: `passes` passes of an extended box whose
// variance together is sigma^2 exactly. A pass has the taps wInner at -(radius - 1) ... radius - 1
// and wOuter at -radius and +radius.
struct BoxParams
{
    int radius = 1;
    int passes = 3;
    float wDelta = 1.0f;
    float wOuter = 0.0f;
    float wInner = 1.0f;
    int reach1 = 1;
    int reachN = 1;
    bool zeroSigma = true;
};

void boxesForGauss(float sigma, int passes, BoxParams& out);
void gaussBoxParams(BoxParams out[2], float sigmaX, float sigmaY, int passes);
bool cpuHasSSE();

// One box pass down the rows of tile `tile` of a strip (rows 64 floats apart in src), with the
// running sums of every column; the last pass writes transposed (column c of row j to c * dstStride + j).
void boxBlurRows(const float* src, float* dst, float* runningSums, const BoxParams& params, int tile, int rows,
                 int cols, int srcStride, int dstStride, bool lastPass);
// The same sums in the same order, four columns per step.
void boxBlurRowsSSE(const float* src, float* dst, float* runningSums, const BoxParams& params, int tile, int rows,
                    int cols, int srcStride, int dstStride, bool lastPass);
void transposeRows(const float* src, float* dst, int tile, int rows, int cols, int srcStride, int dstStride);

// Blurs rect of src into dst, reading no further than limit, whose top-left corner must be (0, 0)
// (other limits are refused) and which is kept inside both channels. Edge pixels of the limit are
// replicated outwards; nothing outside rect changes. T is the element type of both channels.
template <typename T>
void gaussianBlurChannel(const DataChannel& src, DataChannel& dst, const float sigma[2], const RectT<int>& rect,
                         const RectT<int>& limit, ProgressData* progress, bool clamp);

// The channels of mask, optionally weighting colour by alpha (premultiply).
template <typename T>
void gaussianBlur(const PixelPlane& src, PixelPlane& dst, const float sigma[2], const RectT<int>& rect, unsigned mask,
                  const RectT<int>& limit, ProgressData* progress, bool clamp, bool premultiply);
void gaussianBlur(const PixelPlane& src, PixelPlane& dst, float sigma, const RectT<int>& rect, unsigned mask,
                  ProgressData* progress, bool clamp, bool premultiply);

extern template void gaussianBlurChannel<std::uint8_t>(const DataChannel&, DataChannel&, const float[2],
                                                       const RectT<int>&, const RectT<int>&, ProgressData*, bool);
extern template void gaussianBlurChannel<std::uint16_t>(const DataChannel&, DataChannel&, const float[2],
                                                        const RectT<int>&, const RectT<int>&, ProgressData*, bool);
extern template void gaussianBlurChannel<float>(const DataChannel&, DataChannel&, const float[2], const RectT<int>&,
                                                const RectT<int>&, ProgressData*, bool);
extern template void gaussianBlur<std::uint8_t>(const PixelPlane&, PixelPlane&, const float[2], const RectT<int>&,
                                                unsigned, const RectT<int>&, ProgressData*, bool, bool);
extern template void gaussianBlur<std::uint16_t>(const PixelPlane&, PixelPlane&, const float[2], const RectT<int>&,
                                                 unsigned, const RectT<int>&, ProgressData*, bool, bool);
extern template void gaussianBlur<float>(const PixelPlane&, PixelPlane&, const float[2], const RectT<int>&, unsigned,
                                         const RectT<int>&, ProgressData*, bool, bool);

} // namespace Qorva::DataStorage

namespace Qorva::DataStorage {
// Gaussian blur of an 8-bit single-channel buffer in place (rows stride bytes apart).
void gaussianBlurBytes(std::uint8_t* buffer, int width, int height, int stride, float sigmaX, float sigmaY);
} // namespace Qorva::DataStorage
