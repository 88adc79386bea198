#pragma once
// The walk every megatile driver shares: an area of a channel is cut into large tiles of near-equal
// size, visited row by row from the top and each row from the left; each tile is read with a border
// of neighbours into flat row-major buffers (row stride = bordered width) and written back without it.
#include "storage/tiles/DataChannel.h"
#include "storage/core/ProgressData.h"
#include "storage/core/Rect.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Qorva::DataStorage {

using Qorva::Detail::RectT;

// Splits a length into tiles of about edge elements: count = max(1, round(length / edge)) with halves
// upward, size = ceil(length / count); the last tile takes what remains.
struct MegatileSplit
{
    int count;
    int size;
};
constexpr MegatileSplit megatileSplit(int length, int edge)
{
    const int count = std::max(1, int((std::int64_t(length) + edge / 2) / edge));
    return {count, int((std::int64_t(length) + count - 1) / count)};
}

// The inner rectangle of a cell when the whole cell is to be produced.
struct WholeMegatile
{
    RectT<int> operator()(const RectT<int>& cell) const { return cell; }
};

// Runs a driver's steps over area clipped to channel, in tiles of about Edge x Edge elements:
//   void allocate(int tileW, int tileH)  once, before the first tile: sizes the scratch buffers;
//   bool read(bordered, inner)           reads the inputs over bordered; false when the step has
//                                        produced inner itself (the tile is then done, with no cancel check);
//   bool process(bordered, inner, progress)  false stops the run, inner is not written;
//   void write(bordered, inner)          writes inner back.
// innerOf(cell) gives the part of each cell to produce; an empty one passes the cell over unreported.
// bordered is inner grown by border on every side and clipped to channel. Each tile takes its share
// of one progress stage by area; the cancel flag is checked after each read and each write.
// True when every tile was handled, also when there was nothing to do (then no stage is opened).
template <int Edge, class Steps, class InnerOf = WholeMegatile>
bool walkMegatiles(Steps& steps, RectT<int> area, const RectT<int>& channel, int border, ProgressData* progress,
                   InnerOf innerOf = {})
{
    area.intersect(channel);
    if (area.isEmpty())
        return true;
    const MegatileSplit sx = megatileSplit(area.width(), Edge);
    const MegatileSplit sy = megatileSplit(area.height(), Edge);
    ProgressStage stage(progress);
    steps.allocate(sx.size, sy.size);
    const double total = double(area.width()) * double(area.height());
    for (int ty = area.y1; ty < area.y2; ty += sy.size) {
        for (int tx = area.x1; tx < area.x2; tx += sx.size) {
            const RectT<int> inner = innerOf(RectT<int>::intersected({tx, ty, tx + sx.size, ty + sy.size}, area));
            if (inner.isEmpty())
                continue;
            RectT<int> bordered{inner.x1 - border, inner.y1 - border, inner.x2 + border, inner.y2 + border};
            bordered.intersect(channel);
            if (progress)
                progress->setStageWeight(double(inner.width()) * double(inner.height()) / total);
            if (!steps.read(bordered, inner))
                continue;
            if (progress && progress->isCancelled())
                return false;
            if (!steps.process(bordered, inner, progress))
                return false;
            steps.write(bordered, inner);
            if (progress && progress->isCancelled())
                return false;
        }
    }
    return true;
}

// Reads bordered from a channel into buffer, row-major with a stride of bordered's width.
template <typename T>
void readMegatile(const DataChannel& channel, const RectT<int>& bordered, T* buffer)
{
    getData(channel, bordered, buffer, unsigned(std::size_t(bordered.width()) * sizeof(T)));
}

// Writes inner into a channel from a buffer that holds bordered as readMegatile left it.
template <typename T>
void writeMegatile(DataChannel& channel, const RectT<int>& bordered, const RectT<int>& inner, const T* buffer)
{
    const std::size_t first =
        std::size_t(inner.y1 - bordered.y1) * std::size_t(bordered.width()) + std::size_t(inner.x1 - bordered.x1);
    setData(channel, inner, buffer + first, unsigned(std::size_t(bordered.width()) * sizeof(T)));
}

} // namespace Qorva::DataStorage
