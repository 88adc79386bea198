#pragma once
// Runs a tile processor over a region of one channel in large tiles, each read with a border into one
// scratch buffer and written back without it.
#include "processing/MegatileWalk.h"
#include "storage/core/Region.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Qorva::DataStorage {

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
        // Each cell produces the bounds of the region's part in it.
        const auto innerOf = [&region](const RectT<int>& cell) {
            Region part(region);
            part.intersect(cell);
            return part.bounds();
        };
        struct Steps
        {
            MegatileProcessing& driver;
            std::vector<T> buffer;

            void allocate(int tileW, int tileH)
            {
                // The scratch size in 64 bits, and no larger than the channel: large borders cannot
                // overflow it.
                const DataChannel& source = driver.source;
                const std::int64_t b = std::max(0, driver.border);
                const std::int64_t bufW = std::min<std::int64_t>(tileW + 2 * b, source.width);
                const std::int64_t bufH = std::min<std::int64_t>(tileH + 2 * b, source.height);
                buffer.resize(std::size_t(bufW) * std::size_t(bufH));
            }
            bool read(const RectT<int>& bordered, const RectT<int>& inner)
            {
                if (!driver.needsProcessing(bordered, inner)) {
                    copyRect(*driver.destination, driver.source, inner, {inner.x1, inner.y1});
                    return false;
                }
                readMegatile(driver.source, bordered, buffer.data());
                return true;
            }
            bool process(const RectT<int>& bordered, const RectT<int>&, ProgressData* progress)
            {
                const int size[2] = {bordered.width(), bordered.height()};
                return driver.processTile(size, buffer.data(), progress);
            }
            void write(const RectT<int>& bordered, const RectT<int>& inner)
            {
                writeMegatile(*driver.destination, bordered, inner, buffer.data());
            }
        } steps{*this, {}};
        return walkMegatiles<TileEdge>(steps, region.bounds(), source.bounds(), border, progress, innerOf);
    }

    DataChannel* destination;
    DataChannel source;
    int border;
};

} // namespace Qorva::DataStorage
