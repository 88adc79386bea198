#include "formats/tiff/TiffSGILogCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qorva::Document::FileFormat::Codecs {

quint16 TiffSGILogCodec::outputValue(double v)
{
    if (!(v > 0))
        return 0;
    return quint16(std::clamp(std::trunc(std::sqrt(v) * 65535.0), 0.0, 65535.0));
}

double TiffSGILogCodec::logLToY(quint32 p)
{
    const int L = int(p & 0x7FFF);
    if (L == 0)
        return 0;
    const double y = std::exp2((L + 0.5) / 256.0 - 64.0);
    return (p & 0x8000) ? -y : y;
}

void TiffSGILogCodec::readPlanes(quint32* values, int planes)
{
    std::fill(values, values + width, 0u);
    for (int plane = 0; plane < planes; ++plane) {
        for (int i = 0; i < width;) {
            const int c = nextByte();
            if (c >= 128) {
                const quint32 b = nextByte();
                for (int n = c - 126; n > 0 && i < width; --n, ++i)
                    values[i] = (values[i] << 8) | b;
            } else {
                for (int n = c; n > 0 && i < width; --n, ++i)
                    values[i] = (values[i] << 8) | nextByte();
            }
        }
    }
}

int TiffSGILogCodec::colourPixels(int rowSamples) const
{
    return std::min(width, rowSamples / 3);
}

// Chromaticity (u', v') and luminance to the display RGB of one pixel.
static void uvToRGB(quint16* out, double u, double v, double Y)
{
    const double d = 6 * u - 16 * v + 12;
    const double x = 9 * u / d, y = 4 * v / d;
    const double X = x / y * Y, Z = (1 - x - y) / y * Y;
    out[0] = TiffSGILogCodec::outputValue(2.690 * X - 1.276 * Y - 0.414 * Z);
    out[1] = TiffSGILogCodec::outputValue(-1.022 * X + 1.978 * Y + 0.044 * Z);
    out[2] = TiffSGILogCodec::outputValue(0.061 * X - 0.224 * Y + 1.163 * Z);
}

void TiffSGILogCodec::decodeRow(quint16* row, int rowSamples)
{
    std::vector<quint32> values(size_t(checkedSize(qint64(width) * 4) / 4));
    readPlanes(values.data(), 2);
    const int n = std::min(width, rowSamples);
    for (int i = 0; i < n; ++i)
        row[i] = outputValue(logLToY(values[size_t(i)]));
}

int TiffSGILogCodec::ReadU16s(quint16* buffer, int count)
{
    const qint64 rowSamples64 = qint64(samplesPerPixel) * width;
    if (count <= 0 || rowSamples64 <= 0)
        return 0;
    const int rowSamples = int(checkedSize(rowSamples64 * 2) / 2);
    InputScope scope(*this);
    std::vector<quint16> partial;
    int done = 0;
    try {
        while (done < count) {
            const int n = std::min(rowSamples, count - done);
            quint16* row = buffer + done;
            if (n < rowSamples) {
                partial.assign(size_t(rowSamples), 0);
                row = partial.data();
            } else {
                std::fill(row, row + rowSamples, quint16(0));
            }
            decodeRow(row, rowSamples);
            if (n < rowSamples)
                std::memcpy(buffer + done, row, size_t(n) * sizeof(quint16));
            done += n;
        }
    } catch (const FileFormatError&) {
        // The rows completed in this call.
    }
    return done;
}

void TiffSGILog32Codec::Begin()
{
    logRow.assign(size_t(checkedSize(qint64(width) * 4) / 4), 0);
}

void TiffSGILog32Codec::decodeRow(quint16* row, int rowSamples)
{
    if (logRow.size() != size_t(width))
        logRow.assign(size_t(checkedSize(qint64(width) * 4) / 4), 0);
    readPlanes(logRow.data(), 4);
    const int pixels = colourPixels(rowSamples);
    for (int i = 0; i < pixels; ++i) {
        const quint32 p = logRow[size_t(i)];
        const double Y = logLToY(p >> 16);
        if ((p & 0x7FFF0000) == 0 || !(Y > 0)) {
            std::fill(row + 3 * i, row + 3 * i + 3, quint16(0));
            continue;
        }
        const double u = (((p >> 8) & 0xFF) + 0.5) / 410.0;
        const double v = ((p & 0xFF) + 0.5) / 410.0;
        uvToRGB(row + 3 * i, u, v, Y);
    }
}

void TiffSGILog24Codec::decodeRow(quint16* row, int rowSamples)
{
    const int pixels = colourPixels(rowSamples);
    for (int i = 0; i < pixels; ++i) {
        const quint32 b0 = nextByte(), b1 = nextByte(), b2 = nextByte();
        const quint32 p = (b0 << 16) | (b1 << 8) | b2;
        if (p < 0x4000) {
            std::fill(row + 3 * i, row + 3 * i + 3, quint16(0));
            continue;
        }
        const double Y = std::exp2(((p >> 14) + 0.5) / 64.0 - 12.0);
        // The chroma cell (p & 0x3FFF) is shown neutral: see the class comment.
        uvToRGB(row + 3 * i, 4.0 / 19.0, 9.0 / 19.0, Y);
    }
}

} // namespace Qorva::Document::FileFormat::Codecs
