#pragma once

#include "storage/tiles/ChannelTileReader.h"
#include "storage/tiles/DataChannel.h"
#include "storage/core/ProgressData.h"

namespace Qorva::DataStorage {

class PixelPlane;

// Scales srcRect of src into dstRect of dst channel by channel (nearest neighbour); with
// alphaWeighted the colour is multiplied by alpha, scaled and divided by the scaled alpha. True when
// there was nothing to do or every channel was done; false on a refused call (overlapping rects of
// one plane, different colour formats, no common channel, a weighted call on planes without one
// standard element type), a failed channel or cancellation.
bool scalePlane(PixelPlane& dst, const RectT<int>& dstRect, const PixelPlane& src, const RectT<int>& srcRect,
                bool alphaWeighted, ProgressData* progress);

// The cursors of one colour pass.
struct AlphaPassCursors
{
    AlphaPassCursors(ProgressData* p, DataChannel* colour, DataChannel* alpha, DataChannel* output)
        : progress(p), colour(colour), alpha(alpha), output(output)
    {}

    int tile[2] = {0, 0};
    ProgressData* progress;
    ChannelTileReader colour;
    ChannelTileReader alpha;
    ChannelTileWriter output;
};

// colour (elementType) x alpha (float) -> output (float), over rect.
void multiplyByAlpha(int elementType, const RectT<int>& rect, ProgressData* progress, const DataChannel& colour,
                     const DataChannel& alpha, DataChannel& output);
// premultiplied (float) / alpha (float) -> output (elementType), over rect; elements whose alpha is
// at most 1e-6 in magnitude are left as they were.
void divideByAlpha(int elementType, const RectT<int>& rect, ProgressData* progress, const DataChannel& premultiplied,
                   const DataChannel& alpha, DataChannel& output);

} // namespace Qorva::DataStorage
