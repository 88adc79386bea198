#pragma once
// Gaussian blur of interleaved 8-bit pixels in plain memory, by three extended box passes along
// each axis; an optional alpha channel weights the colour channels.
#include "storage/core/ProgressData.h"
#include "storage/core/Rect.h"

#include <QSize>

#include <cstdint>
#include <vector>

namespace Qorva::DataStorage {

// Work buffers of the blurs for images up to a size: two strips of 64 rows of max(w, h) floats
// (rounded up to a multiple of 4) and the running sums of one strip.
class GaussWorkspace
{
public:
    explicit GaussWorkspace(const QSize& size);

    int rowLength() const { return rowLength_; }
    float* A() { return a.data(); }
    float* B() { return b.data(); }
    float* sums() { return sums_.data(); }

private:
    int rowLength_;
    std::vector<float> a, b, sums_;
};

struct BlurSigma
{
    float x;
    float y;
};

// Blurs the flagged channels of rect (clipped to size) from src into dst with the deviations sigma;
// unflagged channels are copied whole when the buffers differ. Strides are in pixels. alphaIndex
// names the alpha channel, or -1. scratch holds size.width() x size.height() floats, or is null.
// 8-bit results are rounded and clamped to 0..255; clampFloat is handed to float stores.
void gaussianBlurBuffer(const std::uint8_t* src, int srcStride, std::uint8_t* dst, int dstStride, int channels,
                        const char* channelFlags, float* scratch, GaussWorkspace& workspace, BlurSigma sigma,
                        const Qorva::Detail::RectT<int>& rect, const QSize& size, ProgressData* progress, bool clampFloat,
                        int alphaIndex);

} // namespace Qorva::DataStorage
