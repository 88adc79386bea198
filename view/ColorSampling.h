#pragma once
// The colour under a picking tool: the square sampled around an image point and the
// alpha-weighted average of float pixels in which transparent spots give no colour.
#include "view/ViewGeometry.h"

#include <cstddef>

namespace Qorva::DataView {

// The n × n square around p (the point sits at (n - 1) / 2 from the top-left), clipped to the image.
IRect sampleArea(const IPoint& p, int n, const ISize& image);

// The pixels below this alpha are skipped, and an average below it is no colour.
inline constexpr float minimumAlpha = 10.0f / 255.0f;

// Averages `count` pixels of `channels` floats each into out[channels]. With singleChannel the one
// channel at alphaPos is averaged and always gives a colour. Otherwise the channels before alphaPos
// are weighted by alpha, transparent pixels are skipped, and the result is false (no colour) when the
// mean alpha is below minimumAlpha; a colour keeps alpha 1.0.
bool averageColour(const float* pixels, std::size_t count, int channels, int alphaPos, bool singleChannel,
                   float* out);

} // namespace Qorva::DataView
