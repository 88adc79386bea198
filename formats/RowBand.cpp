#include "formats/RowBand.h"

namespace Qorva::Document::FileFormat {

using Qorva::DataStorage::DataChannel;

namespace {
constexpr int Band = DataChannel::TileSize;
}

RowBand::RowBand(PixelPlane& plane_, const Qorva::DataStorage::PixelFormat& format_, bool write_)
    : plane(plane_), format(format_), write(write_), rowBytes(size_t(plane_.width) * size_t(format_.bytesPerPixel)),
      buffer(rowBytes * size_t(std::min(Band, std::max(plane_.height, 0))))
{
}

RowBand::~RowBand() { flush(); }

void RowBand::load(int next)
{
    flush();
    band = next;
    if (!write && band >= 0) {
        const int y0 = band * Band;
        const int y1 = std::min(plane.height, y0 + Band);
        plane.getData({0, y0, plane.width, y1}, buffer.data(), unsigned(rowBytes), format);
    }
}

unsigned char* RowBand::row(int y)
{
    if (y / Band != band)
        load(y / Band);
    return buffer.data() + size_t(y - band * Band) * rowBytes;
}

void RowBand::flush()
{
    if (write && band >= 0) {
        const int y0 = band * Band;
        const int y1 = std::min(plane.height, y0 + Band);
        plane.setData({0, y0, plane.width, y1}, buffer.data(), unsigned(rowBytes), format);
    }
    band = -1;
}

} // namespace Qorva::Document::FileFormat
