// Feeds arbitrary bytes to the WebP reader (see image_reader_fuzz.h), and the same bytes to the
// EXIF block parser and, read as text, to the XMP property walk.
#include "image_reader_fuzz.h"

#include "formats/webp/FileFormatWebp.h"
#include "formats/webp/WebpMetadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Qorva::Document::FileFormat;
    if (size > (1u << 20))
        return 0;
    ParseExifBlock(data, qint64(size));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    ReadXmpProperties(CutXmpPacket(text), ContainerNode::Create("STD"));
    return FuzzSupport::fuzzImageReader<FileFormatWebp>(data, size);
}
