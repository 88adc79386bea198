#pragma once
// Runs a tile processor over a region of one channel in large tiles, each read with a border into one
// scratch buffer and written back without it.
#include "storage/DataChannel.h"
#include "storage/ProgressData.h"
#include "storage/Region.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Qorva::DataStorage {

// Splits a length into tiles of about edge elements: count = max(1, round(length / edge)) with halves
// upward, size = ceil(length / count); the last tile takes what remains.
struct MegatileSplit
{
    int count;
    int size;
};
inline MegatileSplit megatileSplit(int length, int edge)
{
    const int count = std::max(1, int((std::int64_t(length) + edge / 2) / edge));
    return {count, int((std::int64_t(length) + count - 1) / count)};
}

template <typename T, int TileEdge>
class MegatileProcessing
{
public:
    MegatileProcessing(DataChannel* destination, const DataChannel& source, int border)
        : destination(destination), source(source), border(border)
    {}
    MegatileProcessing(const MegatileProcessing&) = delete;
    MegatileProcessing& operator=(const MegatileProcessing&) = delete;
    virtual ~MegatileProcessing() = default;

    // False leaves the inner rectangle to be copied from the source unchanged.
    virtual bool needsProcessing(const RectT<int>& bordered, const RectT<int>& inner)
    {
        (void)bordered;
        (void)inner;
        return true;
    }
    // Processes a bordered tile of size[0] x size[1] elements in place; false stops the run.
    virtual bool processTile(const int size[2], T* buffer, ProgressData* progress) = 0;

    // Processes the part of region inside the source; false when cancelled or a tile failed.
    bool run(const Region& region, ProgressData* progress)
    {
        RectT<int> bounds = region.bounds();
        if (bounds.isEmpty())
            return true;
        bounds.intersect(source.bounds());
        if (bounds.isEmpty())
            return true;
        // Areas and the scratch size in 64 bits: large borders or channels cannot overflow them.
        const std::int64_t W = bounds.width();
        const std::int64_t H = bounds.height();
        const MegatileSplit sx = megatileSplit(int(W), TileEdge);
        const MegatileSplit sy = megatileSplit(int(H), TileEdge);
        ProgressStage stage(progress);
        const std::int64_t b = std::max(0, border);
        const std::int64_t bufW = std::min<std::int64_t>(sx.size + 2 * b, source.width);
        const std::int64_t bufH = std::min<std::int64_t>(sy.size + 2 * b, source.height);
        std::vector<T> buffer(std::size_t(bufW) * std::size_t(bufH));
        const std::size_t elementBytes = sizeof(T);
        for (int ty = bounds.y1; ty < bounds.y2; ty += sy.size) {
            for (int tx = bounds.x1; tx < bounds.x2; tx += sx.size) {
                RectT<int> cell{tx, ty, std::min(tx + sx.size, bounds.x2), std::min(ty + sy.size, bounds.y2)};
                Region part(region);
                part.intersect(cell);
                const RectT<int> inner = part.bounds();
                if (inner.isEmpty())
                    continue;
                RectT<int> bordered{inner.x1 - border, inner.y1 - border, inner.x2 + border, inner.y2 + border};
                bordered.intersect(source.bounds());
                if (progress)
                    progress->setStageWeight(double(std::int64_t(inner.width()) * inner.height()) / double(W * H));
                if (!needsProcessing(bordered, inner)) {
                    copyRect(*destination, source, inner, {inner.x1, inner.y1});
                    continue;
                }
                const unsigned rowBytes = unsigned(std::size_t(bordered.width()) * elementBytes);
                getData(source, bordered, buffer.data(), rowBytes);
                if (progress && progress->isCancelled())
                    return false;
                const int size[2] = {bordered.width(), bordered.height()};
                if (!processTile(size, buffer.data(), progress))
                    return false;
                const std::size_t first =
                    std::size_t(inner.y1 - bordered.y1) * std::size_t(bordered.width()) + std::size_t(inner.x1 - bordered.x1);
                setData(*destination, inner, buffer.data() + first, rowBytes);
                if (progress && progress->isCancelled())
                    return false;
            }
        }
        return true;
    }

    DataChannel* destination;
    DataChannel source;
    int border;
};

} // namespace Qorva::DataStorage
