#pragma once

#include "storage/CmmBridge.h"
#include "storage/DataChannel.h"
#include "storage/PixelFormat.h"

// Pixel movers shared by planes and pyramid levels.
namespace Qorva::DataStorage::Transfer {

inline RectT<int> tileRect(int tx, int ty)
{
    return {tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64};
}

// In-tile element index of (x, y).
inline int inTile(int x, int y)
{
    return ((y * 64) & 4095) | (x & 63);
}

// Tile range of a rectangle, at least one tile each way.
struct Tiles
{
    int x0, y0, x1, y1;
};
inline Tiles tilesOf(const RectT<int>& r)
{
    Tiles t{r.x1 >> 6, r.y1 >> 6, (r.x2 + 63) >> 6, (r.y2 + 63) >> 6};
    if (t.x1 == t.x0)
        t.x1 = t.x0 + 1;
    if (t.y1 == t.y0)
        t.y1 = t.y0 + 1;
    return t;
}

// byId[id] is the channel of id or null. R is rect clipped to the source; buffer addresses are
// relative to the unclipped rect. A missing alpha reads as the entry type's maximum; other missing
// channels leave their bytes alone.
void readInterleaved(const DataChannel* const* byId, const RectT<int>& R, const RectT<int>& rect, void* buffer,
                     unsigned rowBytes, const PixelFormat& format, bool parallel);
// Entries whose channel is null are skipped.
void writeInterleaved(DataChannel* const* byId, const RectT<int>& R, const RectT<int>& rect, const void* buffer,
                      unsigned rowBytes, const PixelFormat& format, bool parallel);

// Colour conversion of S in the input channels (one per non-zero entry of the processor's input
// layout) into D (same size, already clipped) of the output channels (null ones are skipped).
void convertChannels(const DataChannel* const* in, DataChannel* const* out, const CMM::cProcessing& processing,
                     const RectT<int>& S, const RectT<int>& D);
// Reads R of the input channels through the processor into buffer (addressed from rect).
void readConverted(const DataChannel* const* in, const RectT<int>& R, const RectT<int>& rect, void* buffer,
                   unsigned rowBytes, const CMM::cProcessing& processing);
// Writes R of the output channels from buffer (addressed from rect) through the processor.
void writeConverted(DataChannel* const* out, const RectT<int>& R, const RectT<int>& rect, const void* buffer,
                    unsigned rowBytes, const CMM::cProcessing& processing);

} // namespace Qorva::DataStorage::Transfer
