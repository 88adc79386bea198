#pragma once
// The bar picture of channel histograms: one image column per bin after resampling the counts to
// the image width, bars growing up from the bottom row.
#include "storage/functors/HistogramData.h"

#include <QColor>
#include <QImage>

#include <vector>

namespace Qorva::GUI {

// Pseudo channel id that draws every colour channel over each other.
constexpr int HistogramAllChannels = 18;

// Fills the image with background, then draws the histogram of `channel` (the first one of that id)
// in foreground, or in the channel's own colour when channelColours is set and the id is 2 to 8.
// With HistogramAllChannels every pixel takes the colour of the combination of red, green and blue
// bars that cover it, then that of cyan, magenta, yellow and black over it.
void drawHistogram(QImage& image, const std::vector<DataStorage::HistogramData::Bins>& histograms, int channel,
                   bool channelColours, const QColor& background, const QColor& foreground);

// Height in pixels of the bar of a count against a display maximum: ceil(height · min(v, m) / m).
// Computed in 64 bits: height times a count overflows int for large photographs.
int histogramBarHeight(std::int64_t count, std::int64_t maximum, int height);

} // namespace Qorva::GUI
