#include "formats/RowBand.h"

#include <algorithm>

namespace Qorva::Document::FileFormat {

using Qorva::DataStorage::DataChannel;

namespace {
// Whole tile rows, as many as fit in about 8 MiB (at least one): several tile rows per call let the
// plane spread the transfer over its worker threads.
int bandRows(size_t rowBytes)
{
    const size_t tileRowBytes = rowBytes * size_t(DataChannel::TileSize);
    const size_t tiles = tileRowBytes ? std::clamp<size_t>((size_t(8) << 20) / tileRowBytes, 1, 16) : 1;
    return int(tiles) * DataChannel::TileSize;
}
} // namespace

RowBand::RowBand(PixelPlane& plane_, const Qorva::DataStorage::PixelFormat& format_, bool write_)
    : plane(plane_), format(format_), write(write_), rowBytes(size_t(plane_.width) * size_t(format_.bytesPerPixel)),
      rowsPerBand(bandRows(rowBytes)), bands((std::max(plane_.height, 0) + rowsPerBand - 1) / rowsPerBand)
{
    const size_t bytes = rowBytes * size_t(std::min(rowsPerBand, std::max(plane_.height, 0)));
    for (Buffer& b : buffers)
        b.bytes.resize(bytes);
}

RowBand::~RowBand()
{
    // Nothing leaves a destructor: a transfer that fails here (only a thread that cannot start)
    // leaves the band as it was.
    try {
        flush();
    } catch (const std::exception& e) {
        qCWarning(lcFileFormat(), "row band transfer failed: %s", e.what());
    } catch (...) {
        qCWarning(lcFileFormat(), "row band transfer failed");
    }
}

Qorva::DataStorage::RectT<int> RowBand::rowsOf(int band) const
{
    const int y0 = band * rowsPerBand;
    return {0, y0, plane.width, std::min(plane.height, y0 + rowsPerBand)};
}

void RowBand::wait(Buffer& b)
{
    if (b.transfer.valid())
        b.transfer.get();
}

// Starts the transfer of buffer b: writing its band into the plane, or reading the given band.
void RowBand::start(Buffer& b, int band)
{
    wait(b);
    if (!write)
        b.band = band;
    if (b.band < 0 || b.band >= bands)
        return;
    const auto rect = rowsOf(b.band);
    unsigned char* data = b.bytes.data();
    if (write)
        b.transfer = std::async(std::launch::async, [this, rect, data] {
            plane.setData(rect, data, unsigned(rowBytes), format);
        });
    else
        b.transfer = std::async(std::launch::async, [this, rect, data] {
            plane.getData(rect, data, unsigned(rowBytes), format);
        });
}

unsigned char* RowBand::row(int y)
{
    const int band = y / rowsPerBand;
    Buffer* b = &buffers[current];
    if (b->band != band) {
        const int step = b->band < 0 ? 0 : (band > b->band ? 1 : -1);
        if (write) {
            // The full band goes to the plane in the background; the other buffer takes the new one.
            start(*b, 0);
            current ^= 1;
            b = &buffers[current];
            wait(*b);
            b->band = band;
        } else {
            Buffer& other = buffers[current ^ 1];
            if (other.band == band) {
                current ^= 1;
                b = &other;
            } else {
                start(*b, band);
            }
            wait(*b);
            // Fetch the band the caller reaches next: the same direction it has been going, else
            // towards the far end of the plane.
            direction = step ? step : (band == 0 ? 1 : band == bands - 1 ? -1 : 1);
            start(buffers[current ^ 1], band + direction);
        }
    }
    return b->bytes.data() + size_t(y - band * rowsPerBand) * rowBytes;
}

void RowBand::flush()
{
    if (write) {
        start(buffers[current], 0);
        buffers[current].band = -1;
    }
    for (Buffer& b : buffers) {
        wait(b);
        if (!write)
            b.band = -1;
    }
    if (write)
        for (Buffer& b : buffers)
            b.band = -1;
}

} // namespace Qorva::Document::FileFormat
