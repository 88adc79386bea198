#pragma once
// A cache of tile results over an image: the image is cut into a grid of overlapping square tiles;
// a request for a rectangle computes exactly the tiles that touch it and are not done yet.
#include "storage/image/PixelPlane.h"
#include "storage/core/ProgressData.h"
#include "storage/core/Rect.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

namespace Qorva {

class SmartCache
{
public:
    struct TileRecord
    {
        std::int32_t done = 0;
        Detail::RectT<int> nn;  // the area the tile is computed over (may reach outside the image)
        Detail::RectT<int> set; // the area whose result the tile gives
    };

    SmartCache() = default;
    SmartCache(const QSize& imageSize, int tile, int overlap, int noEdgeAlign);
    SmartCache(const SmartCache&) = delete;
    SmartCache& operator=(const SmartCache&) = delete;
    // Stops a run on another thread and waits until it has returned.
    virtual ~SmartCache();

    // Computes every tile the rectangle needs. True when they are all done; false when the run was
    // stopped (cache destroyed, progress cancelled) or a tile failed. A failed tile cancels the
    // progress, when one is given; without one the other tiles are still computed.
    virtual bool StartTileProcess(const DataStorage::PixelPlane& source, const Detail::RectT<int>& rect,
                                  DataStorage::BaseProgressData* progress, QString* error);
    // Computes one tile and stores its result; index = row << 32 | column.
    virtual bool ProcessTile(const DataStorage::PixelPlane& source, TileRecord& tile, std::uint64_t index,
                             QString* error) = 0;

    // Not while either cache runs tiles.
    void swap(SmartCache& other);

    struct TileRange
    {
        int c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    };
    // The tiles a rectangle inside the image needs; an edge within the overlap of the previous tile
    // takes that tile too.
    TileRange tilesFor(const Detail::RectT<int>& rect) const;

    std::atomic<bool> active{true};
    int tile = 0;
    int overlap = 0;
    int step = 0;
    int tilesX = 0;
    int tilesY = 0;
    std::vector<float> weights; // the cross-fade ramp, rising over the overlap
    std::atomic<bool> busy{false};
    Detail::RectT<int> image;
    int noEdgeAlign = 0;
    std::vector<TileRecord> tiles; // row-major

protected:
    // Clears active and waits while a run is busy. Every destructor calls it before its own members go.
    void stopAndWait();
};

// weights[j] = s((j + 1) / (n + 1)) with s(t) = t * t * (3 - 2t).
std::vector<float> crossFadeWeights(int overlap);

} // namespace Qorva
