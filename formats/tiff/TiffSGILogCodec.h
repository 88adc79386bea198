#pragma once

#include "formats/tiff/TiffCodec.h"

#include <vector>

namespace Qorva::Document::FileFormat::Codecs {

// High-dynamic-range luminance and colour in the LogL and LogLuv encodings, decoded to unsigned
// 16-bit gamma-2 display values (sqrt of the linear value, saturating above 1). Read only.
//
// A row is samplesPerPixel x width samples of the caller's buffer; a row never reads more pixels
// than the image is wide nor writes past its own end, whatever the sample count says.
class TiffSGILogCodec : public TiffCodec
{
public:
    using TiffCodec::TiffCodec;

    int ReadU16s(quint16* buffer, int count) override;

    // The display value of a linear one.
    static quint16 outputValue(double v);
    static double logLToY(quint32 p);

protected:
    // Decodes one row of rowSamples samples into row; throws at the end of the data.
    virtual void decodeRow(quint16* row, int rowSamples);
    // n byte planes of run-length coded values, most significant plane first.
    void readPlanes(quint32* values, int planes);
    // The pixels whose three channels fit the row, and never more than the width.
    int colourPixels(int rowSamples) const;
};

// LogLuv in 32 bits per pixel (Compression 34676 but for LogL): three 16-bit RGB samples a pixel.
class TiffSGILog32Codec : public TiffSGILogCodec
{
public:
    using TiffSGILogCodec::TiffSGILogCodec;

    void Begin() override;

protected:
    void decodeRow(quint16* row, int rowSamples) override;

private:
    std::vector<quint32> logRow;
};

// LogLuv in 24 bits per pixel (Compression 34677), no run-length coding. Its luminance is decoded
// in full; its chroma cells are shown with the neutral chromaticity (4/19, 9/19), as the cell table
// of the 24-bit encoding is not part of this build.
class TiffSGILog24Codec : public TiffSGILogCodec
{
public:
    using TiffSGILogCodec::TiffSGILogCodec;

protected:
    void decodeRow(quint16* row, int rowSamples) override;
};

} // namespace Qorva::Document::FileFormat::Codecs
