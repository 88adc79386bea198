#include "formats/tiff/TiffZipCodec.h"

namespace Qorva::Document::FileFormat::Codecs {

void TiffZipCodec::Begin()
{
    zip.reset();
}

int TiffZipCodec::ReadBytes(void* buffer, int count)
{
    return zip.read(stream, buffer, count);
}

int TiffZipCodec::WriteBytes(const void* data, int count)
{
    return zip.write(stream, data, count);
}

int TiffZipCodec::Finish()
{
    return zip.finish(stream);
}

} // namespace Qorva::Document::FileFormat::Codecs
