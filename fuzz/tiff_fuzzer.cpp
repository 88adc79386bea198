// Feeds arbitrary bytes to the TIFF reader: the full load with and without its preview, the
// transparency mask and the thumbnail sizes. An image above the pixel limit is skipped after its
// header (its decode is bounded by its declared size, not by the input). Damaged input may fail
// with any message, never crash, hang or allocate beyond the reader's budget.
#include "image_reader_fuzz.h"
#include "formats/tiff/FileFormatTiff.h"
#include "storage/tiles/DataChannel.h"

#include <QBuffer>
#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Qorva::Document::FileFormat;
    if (size > (1u << 20))
        return 0;
    Qorva::CMM::registerColorEngine();
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FileFormatTiff format;
    ImageInfo info;
    if (!format.GetImageInfo(&buffer, info) ||
        qint64(info.width) * qint64(info.height) > FuzzSupport::kMaxFuzzPixels)
        return 0;
    {
        PixelPlane plane;
        ProfileHandle profile;
        MetaDataHandle meta(new Qorva::Document::MetaData());
        QImage preview;
        format.LoadPlane(&buffer, plane, profile, meta, &preview, nullptr);
    }
    {
        PixelPlane plane;
        ProfileHandle profile;
        MetaDataHandle meta;
        if (format.LoadPlane(&buffer, plane, profile, meta, nullptr, nullptr)) {
            Qorva::DataStorage::DataChannel mask(QSize(plane.width, plane.height), -1);
            format.LoadLayerMask(&buffer, mask);
        }
    }
    format.GetThumbnailSizes(&buffer);
    return 0;
}
