#pragma once
// The body shared by the image-reader fuzz targets: the header is read first and an image above
// the pixel limit is skipped (its decode would be bounded by its declared size, not the input),
// then the full load with its preview, a reduced thumbnail and the information calls run. Damaged
// input may fail with any message, never crash, hang or allocate beyond the reader's budget.
#include "cmm/CmmHooks.h"
#include "formats/FileFormatBase.h"

#include <QBuffer>
#include <QImage>

#include <cstddef>
#include <cstdint>

namespace FuzzSupport {

constexpr qint64 kMaxFuzzPixels = qint64(1) << 22;

template <typename Format>
int fuzzImageReader(const uint8_t* data, size_t size)
{
    using namespace Qorva::Document::FileFormat;
    if (size > (1u << 20))
        return 0;
    Qorva::CMM::registerColorEngine();
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Format format;
    ImageInfo info;
    if (!format.GetImageInfo(&buffer, info) || qint64(info.width) * qint64(info.height) > kMaxFuzzPixels)
        return 0;
    PixelPlane plane;
    ProfileHandle profile;
    MetaDataHandle meta(new Qorva::Document::MetaData());
    QImage preview;
    format.LoadPlane(&buffer, plane, profile, meta, &preview, nullptr);
    QImage thumbnail;
    format.LoadThumbnail(&buffer, &thumbnail, 64, nullptr);
    format.GetThumbnailSizes(&buffer);
    return 0;
}

} // namespace FuzzSupport
