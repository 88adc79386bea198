// Feeds arbitrary bytes to the camera raw format through LibRaw: the full development, the
// metadata-only load and the preview list, under lowered limits (raw area, LibRaw's memory, a
// wall-clock bound per LibRaw call) so that one input stays within the replay's time and memory.
// Damaged input may fail with any message, never crash, hang or allocate beyond the budget.
#include "cmm/CmmHooks.h"
#include "formats/raw/FileFormatLibRaw.h"
#include "formats/raw/RawReaders.h"

#include <QBuffer>
#include <QImage>

#include <cstddef>
#include <cstdint>

using namespace Qorva::Document::FileFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    Qorva::CMM::registerColorEngine();
    RawLimits& limits = rawLimits();
    limits.maxPixels = qint64(1) << 18;
    limits.maxRawMemoryMb = 16;
    limits.timeLimitMs = 200;

    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FileFormatLibRaw format;
    PixelPlane plane;
    ProfileHandle profile;
    MetaDataHandle meta(new Qorva::Document::MetaData());
    QImage preview;
    format.LoadPlane(&buffer, plane, profile, meta, &preview, nullptr);
    MetaDataHandle info(new Qorva::Document::MetaData());
    format.LoadMetaInfo(&buffer, info, profile);
    format.GetThumbnailSizes(&buffer);
    return 0;
}
