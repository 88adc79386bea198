#include "formats/RowDecoder.h"

#include "formats/RowBand.h"

#include <cstring>
#include <optional>
#include <vector>

namespace Qorva::Document::FileFormat {

using namespace Qorva::DataStorage;

int reductionFactor(qint64 width, qint64 height, int size)
{
    for (int f : {8, 4, 2})
        if (width / f >= size || height / f >= size)
            return f;
    return 1;
}

PixelFormat byteFormat(std::initializer_list<int> ids)
{
    PixelFormat format;
    for (int id : ids)
        format.addChannel(id, -1);
    return format;
}

void decodeRows(const RowDecodeJob& job, PixelPlane& plane, int f, PixelPlane* preview, int t,
                ProgressData* progress)
{
    const PixelFormat& format = job.format;
    const int bpp = format.bytesPerPixel;
    std::vector<unsigned char> fileRow(size_t(job.fileRowBytes) + 4, 0);
    RowBand rows(plane, format, true);
    std::optional<RowBand> previewRows;
    if (preview)
        previewRows.emplace(*preview, format, true);
    const int outRows = plane.height;
    ProgressStage stage(progress, outRows);
    // Rows stored exactly as the row format are read straight into the plane's band.
    const bool direct = !job.convert && f == 1 && job.fileRowBytes == qint64(plane.width) * bpp;
    const auto read = [&](unsigned char* into, bool last) {
        if (job.readRow(into) < job.fileRowBytes && !last)
            throwFileFormatError("Read error!");
    };
    for (int k = 0; k < outRows; ++k) {
        const bool last = k == outRows - 1;
        const int y = job.topDown ? k : outRows - 1 - k;
        unsigned char* out = rows.row(y);
        read(direct ? out : fileRow.data(), last);
        if (direct) {
            // already in place
        } else if (job.convert) {
            job.convert(fileRow.data(), out, plane.width, f);
        } else if (f == 1) {
            std::memcpy(out, fileRow.data(), size_t(plane.width) * size_t(bpp));
        } else {
            for (int x = 0; x < plane.width; ++x)
                std::memcpy(out + size_t(x) * size_t(bpp), fileRow.data() + size_t(x) * size_t(f) * size_t(bpp), size_t(bpp));
        }
        if (preview && k % t == 0) {
            const int r = k / t;
            unsigned char* small = previewRows->row(job.topDown ? r : preview->height - 1 - r);
            for (int x = 0; x < preview->width; ++x)
                std::memcpy(small + size_t(x) * size_t(bpp), out + size_t(x) * size_t(t) * size_t(bpp), size_t(bpp));
        }
        if (!last)
            for (int skip = 1; skip < f; ++skip)
                read(fileRow.data(), false);
        stage.step();
    }
}

} // namespace Qorva::Document::FileFormat
