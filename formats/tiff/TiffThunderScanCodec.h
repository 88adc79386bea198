#pragma once

#include "formats/tiff/TiffCodec.h"

namespace Qorva::Document::FileFormat::Codecs {

// ThunderScan (Compression 32809): 4-bit pixels, two a byte, high nibble first, coded per row as
// runs, 2- and 3-bit deltas and raw values. Decodes only; writes pass through uncompressed.
class TiffThunderScanCodec : public TiffCodec
{
public:
    using TiffCodec::TiffCodec;

    int ReadBytes(void* buffer, int count) override;

private:
    void decodeRow(quint8* row);
};

} // namespace Qorva::Document::FileFormat::Codecs
