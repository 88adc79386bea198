#include "nn/SmartCache.h"
#include "nn/FrameworkApi.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace Qorva {

namespace {

// Columns (or rows) of the grid over one side of the image.
int gridCount(int size, int step, int overlap)
{
    if (step <= 0)
        return 1;
    int count = (size + step - overlap - 1) / step;
    if (size - (count - 1) * step <= overlap)
        --count;
    return std::max(count, 1);
}

// Clears busy on every way out of a run.
struct BusyScope
{
    std::atomic<bool>& busy;
    explicit BusyScope(std::atomic<bool>& flag) : busy(flag) { busy.exchange(true); }
    ~BusyScope() { busy.exchange(false); }
};

} // namespace

std::vector<float> crossFadeWeights(int overlap)
{
    std::vector<float> ramp(static_cast<std::size_t>(std::max(overlap, 0)));
    const float r = 1.0f / static_cast<float>(overlap + 1);
    for (std::size_t j = 0; j < ramp.size(); ++j) {
        const float t = static_cast<float>(j + 1) * r;
        ramp[j] = t * t * (3.0f - 2.0f * t);
    }
    return ramp;
}

SmartCache::SmartCache(const QSize& imageSize, int tileSide, int tileOverlap, int edgeAlign)
    : tile(tileSide),
      overlap(tileOverlap),
      step(tileSide - tileOverlap),
      weights(crossFadeWeights(tileOverlap)),
      image{0, 0, imageSize.width(), imageSize.height()},
      noEdgeAlign(edgeAlign)
{
    const int width = imageSize.width();
    const int height = imageSize.height();
    tilesX = gridCount(width, step, overlap);
    tilesY = gridCount(height, step, overlap);
    tiles.resize(static_cast<std::size_t>(tilesX) * static_cast<std::size_t>(tilesY));
    for (int r = 0; r < tilesY; ++r) {
        for (int c = 0; c < tilesX; ++c) {
            TileRecord& record = tiles[static_cast<std::size_t>(r) * static_cast<std::size_t>(tilesX) +
                                       static_cast<std::size_t>(c)];
            record.nn = {c * step, r * step, c * step + tile, r * step + tile};
            if (!record.nn.isEmpty())
                record.set = Detail::RectT<int>::intersected(record.nn, image);
            if (noEdgeAlign == 0) {
                if (c == tilesX - 1) {
                    record.nn.x1 = width - tile;
                    record.nn.x2 = width;
                }
                if (r == tilesY - 1) {
                    record.nn.y1 = height - tile;
                    record.nn.y2 = height;
                }
            }
        }
    }
}

SmartCache::~SmartCache() { stopAndWait(); }

void SmartCache::stopAndWait()
{
    active = false;
    while (busy.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

SmartCache::TileRange SmartCache::tilesFor(const Detail::RectT<int>& rect) const
{
    if (rect.isEmpty() || tiles.empty())
        return {};
    if (step <= 0) // a tile no larger than the overlap: the grid is one tile
        return {0, 0, tilesX, tilesY};
    const auto axis = [this](int low, int high, int count, int& first, int& end) {
        const int q = low / step;
        const int m = low % step;
        first = std::max(m > overlap ? q : q - 1, 0);
        end = std::min(high / step + 1, count);
    };
    TileRange range;
    axis(rect.x1, rect.x2, tilesX, range.c0, range.c1);
    axis(rect.y1, rect.y2, tilesY, range.r0, range.r1);
    return range;
}

bool SmartCache::StartTileProcess(const DataStorage::PixelPlane& source, const Detail::RectT<int>& rect,
                                  DataStorage::BaseProgressData* progress, QString* error)
{
    const BusyScope running(busy);
    Detail::RectT<int> clipped = rect;
    clipped.intersect(image);
    const TileRange range = tilesFor(clipped);
    qCDebug(NN::logCategory, "StartTileProcess [%d,%d, %d,%d] - tiles [%d,%d, %d,%d] from %dx%d, tile_step %d\n", rect.x1, rect.y1,
           rect.x2, rect.y2, range.c0, range.r0, range.c1, range.r1, tilesX, tilesY, step);
    const int columns = range.c1 - range.c0;
    const int rows = range.r1 - range.r0;
    if (progress)
        progress->setSteps(columns > 0 && rows > 0 ? columns * rows : 0);

    bool allDone = true;
    for (int r = range.r0; r < range.r1; ++r) {
        for (int c = range.c0; c < range.c1; ++c) {
            if (!active.load())
                return false;
            TileRecord& record =
                tiles[static_cast<std::size_t>(r) * static_cast<std::size_t>(tilesX) + static_cast<std::size_t>(c)];
            if (record.done) {
                qCDebug(NN::logCategory, "tile %d:%d - cached\n", c, r);
                if (progress)
                    progress->step();
                continue;
            }
            const std::uint64_t index = (static_cast<std::uint64_t>(r) << 32) | static_cast<std::uint32_t>(c);
            if (ProcessTile(source, record, index, error)) {
                record.done = 1;
                qCDebug(NN::logCategory, "tile %d:%d - got result\n", c, r);
                if (progress) {
                    if (progress->isCancelled())
                        return false;
                    progress->step();
                }
                continue;
            }
            qCDebug(NN::logCategory, "tile %d:%d - ERROR\n", c, r);
            allDone = false;
            if (progress) {
                progress->cancel();
                return false;
            }
        }
    }
    return allDone;
}

void SmartCache::swap(SmartCache& other)
{
    if (this == &other)
        return;
    active = other.active.exchange(active.load());
    std::swap(tile, other.tile);
    std::swap(overlap, other.overlap);
    std::swap(step, other.step);
    std::swap(tilesX, other.tilesX);
    std::swap(tilesY, other.tilesY);
    weights.swap(other.weights);
    busy = other.busy.exchange(busy.load());
    std::swap(image, other.image);
    std::swap(noEdgeAlign, other.noEdgeAlign);
    tiles.swap(other.tiles);
}

} // namespace Qorva
