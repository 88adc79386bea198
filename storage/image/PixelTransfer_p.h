#pragma once

#include "storage/core/CmmBridge.h"
#include "storage/tiles/DataChannel.h"
#include "storage/image/PixelFormat.h"

#include <cstring>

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

// Element (x, y) of a tile's memory, read and written without alignment needs.
template <typename E>
E elementAt(const void* tile, int x, int y)
{
    E v;
    std::memcpy(&v, static_cast<const unsigned char*>(tile) + std::size_t(inTile(x, y)) * sizeof(E), sizeof(E));
    return v;
}

template <typename E>
void storeAt(void* tile, int x, int y, E v)
{
    std::memcpy(static_cast<unsigned char*>(tile) + std::size_t(inTile(x, y)) * sizeof(E), &v, sizeof(E));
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

// Calls f(tx, ty, part) for every tile that R touches, rows outer, with the tile's part of R.
template <typename F>
void forEachTilePart(const RectT<int>& R, F f)
{
    const Tiles t = tilesOf(R);
    for (int ty = t.y0; ty < t.y1; ++ty)
        for (int tx = t.x0; tx < t.x1; ++tx) {
            const RectT<int> part = RectT<int>::intersected(tileRect(tx, ty), R);
            if (!part.isEmpty())
                f(tx, ty, part);
        }
}

// The channel of each non-placeholder entry of the layout of a packed colour-format code, in entry
// order, found by lookup(id) (null for a channel that is missing).
template <typename Channel, typename Lookup>
void channelsOfCode(unsigned code, Lookup lookup, Channel* (&out)[PixelFormat::MaxEntries])
{
    const PixelFormat f = pixelFormatFromCmmFormat(code);
    int k = 0;
    for (int i = 0; i < f.count; ++i)
        if (f.entries[i].channelId != ChannelNone)
            out[k++] = lookup(f.entries[i].channelId);
}

// srcRect moved so that its top-left lands on dstPos: S in the source, D in the destination, clipped
// together; both empty when nothing lands.
inline void clipPair(RectT<int>& S, RectT<int>& D, const RectT<int>& srcBounds, const RectT<int>& dstBounds,
                     const RectT<int>& srcRect, const PointT<int>& dstPos)
{
    const int dx = dstPos.x - srcRect.x1, dy = dstPos.y - srcRect.y1;
    S = RectT<int>::intersected(srcRect, srcBounds);
    D = S.isEmpty() ? RectT<int>{} : RectT<int>::intersected(S.translated(dx, dy), dstBounds);
    S = D.isEmpty() ? RectT<int>{} : D.translated(-dx, -dy);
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
