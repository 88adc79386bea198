#pragma once

#include "formats/codecs/DeflateStream.h"
#include "formats/tiff/TiffCodec.h"

namespace Qorva::Document::FileFormat::Codecs {

// TIFF Deflate (Compression 8 and 32946): one zlib stream per strip or tile. Reading stops at the
// end of the stream and leaves the device right after it.
class TiffZipCodec : public TiffCodec
{
public:
    using TiffCodec::TiffCodec;

    void Begin() override;
    int ReadBytes(void* buffer, int count) override;
    int WriteBytes(const void* data, int count) override;
    int Finish() override;

    DeflateStream::State state() const { return zip.state(); }

private:
    DeflateStream zip;
};

} // namespace Qorva::Document::FileFormat::Codecs
