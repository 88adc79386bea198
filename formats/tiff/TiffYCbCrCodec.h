#pragma once

#include "formats/tiff/TiffLZWCodec.h"

#include <functional>
#include <vector>

namespace Qorva::Document::FileFormat::Codecs {

// Upsampling of subsampled YCbCr data units (subH x subV luma values, then Cb and Cr) to rows of
// 8-bit RGB, with the fixed coefficients of the conversion; the YCbCr tags are not consulted. The
// plain and the LZW codec share it and differ only in where the bytes of a block row come from.
class YCbCrRows
{
public:
    // Subsampling other than 1, 2 or 4 fails with "Damaged file!".
    YCbCrRows(const TiffCodec& codec, int subH, int subV);

    void begin();
    // Delivers rows of rowBytes bytes; fetch(buffer, n) gives the block row's bytes (fewer, or an
    // exception, end the call).
    int read(quint8* out, int count, const std::function<int(void*, int)>& fetch);

    int subH, subV;
    int maxValue = 255;
    float centre = 128.5f;
    std::vector<quint8> unitBytes;
    std::vector<quint8> rowBuffer;
    int rowStride = 0;
    int rowIndex = -1;
    int rowsDone = 0;

private:
    bool decodeBlockRow(const std::function<int(void*, int)>& fetch);

    const TiffCodec& codec;
    int units = 0;
};

// Uncompressed YCbCr (Compression 1, PhotometricInterpretation 6).
class TiffYCbCrCodec : public TiffCodec
{
public:
    explicit TiffYCbCrCodec(TiffFileStruct* tiff);

    void Begin() override;
    int ReadBytes(void* buffer, int count) override;

private:
    YCbCrRows ycc;
};

// LZW-compressed YCbCr (Compression 5, PhotometricInterpretation 6); writes LZW-encode the bytes
// unconverted.
class TiffLZWYCbCrCodec : public TiffLZWCodec
{
public:
    explicit TiffLZWYCbCrCodec(TiffFileStruct* tiff);

    void Begin() override;
    int ReadBytes(void* buffer, int count) override;

private:
    YCbCrRows ycc;
};

} // namespace Qorva::Document::FileFormat::Codecs
