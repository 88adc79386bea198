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
      rowsPerBand(bandRows(rowBytes)), buffer(rowBytes * size_t(std::min(rowsPerBand, std::max(plane_.height, 0))))
{
}

RowBand::~RowBand() { flush(); }

void RowBand::load(int next)
{
    flush();
    band = next;
    if (!write && band >= 0) {
        const int y0 = band * rowsPerBand;
        const int y1 = std::min(plane.height, y0 + rowsPerBand);
        plane.getData({0, y0, plane.width, y1}, buffer.data(), unsigned(rowBytes), format);
    }
}

unsigned char* RowBand::row(int y)
{
    if (y / rowsPerBand != band)
        load(y / rowsPerBand);
    return buffer.data() + size_t(y - band * rowsPerBand) * rowBytes;
}

void RowBand::flush()
{
    if (write && band >= 0) {
        const int y0 = band * rowsPerBand;
        const int y1 = std::min(plane.height, y0 + rowsPerBand);
        plane.setData({0, y0, plane.width, y1}, buffer.data(), unsigned(rowBytes), format);
    }
    band = -1;
}

} // namespace Qorva::Document::FileFormat
