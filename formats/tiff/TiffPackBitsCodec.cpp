#include "formats/tiff/TiffPackBitsCodec.h"

#include "formats/BaseReadWrite.h"
#include "formats/codecs/PackBits.h"

namespace Qorva::Document::FileFormat::Codecs {

int TiffPackBitsCodec::ReadBytes(void* buffer, int count)
{
    if (count <= 0)
        return 0;
    InputScope scope(*this);
    unpackBits(static_cast<quint8*>(buffer), count, [this] { return nextByte(); });
    return count;
}

int TiffPackBitsCodec::WriteBytes(const void* data, int count)
{
    packed.clear();
    if (count > 0)
        packBits(static_cast<const quint8*>(data), count, packed);
    return int(stream->RawWriteBytes(packed.data(), qint64(packed.size())));
}

} // namespace Qorva::Document::FileFormat::Codecs
