#include "formats/RowDecoder.h"

#include <cstring>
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

void decodeRows(const RowDecodeJob& job, PixelPlane& plane, int f, PixelPlane* preview, int t,
                ProgressData* progress)
{
    const PixelFormat format = plane.pixelFormat(job.rowMask);
    const int bpp = format.bytesPerPixel;
    std::vector<unsigned char> fileRow(size_t(job.fileRowBytes) + 4, 0);
    std::vector<unsigned char> out(size_t(plane.width) * size_t(bpp));
    std::vector<unsigned char> previewOut(preview ? size_t(preview->width) * size_t(bpp) : 0);
    const int outRows = plane.height;
    ProgressStage stage(progress, outRows);
    const auto read = [&](bool last) {
        if (job.readRow(fileRow.data()) < job.fileRowBytes && !last)
            throwFileFormatError("Read error!");
    };
    for (int k = 0; k < outRows; ++k) {
        const bool last = k == outRows - 1;
        read(last);
        job.convert(fileRow.data(), out.data(), plane.width, f);
        const int y = job.topDown ? k : outRows - 1 - k;
        plane.setData(planeRow(plane.width, y), out.data(), unsigned(out.size()), format);
        if (preview && k % t == 0) {
            for (int x = 0; x < preview->width; ++x)
                std::memcpy(previewOut.data() + size_t(x) * size_t(bpp), out.data() + size_t(x) * size_t(t) * size_t(bpp),
                            size_t(bpp));
            const int r = k / t;
            preview->setData(planeRow(preview->width, job.topDown ? r : preview->height - 1 - r), previewOut.data(),
                             unsigned(previewOut.size()), format);
        }
        if (!last)
            for (int skip = 1; skip < f; ++skip)
                read(false);
        stage.step();
    }
}

} // namespace Qorva::Document::FileFormat
