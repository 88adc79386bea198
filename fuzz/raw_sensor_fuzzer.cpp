// Gives the raw development's own sensor code (no LibRaw) fuzzed sizes, margins, patterns, levels
// and values: the pattern shift and lookups, the histogram estimates, linearisation, white balance,
// the Bayer, X-Trans, turned-grid and complementary-colour demosaics, the square-pixel resampling
// and the output stages.
//   byte 0      width: 1 + v % 80
//   byte 1      height: 1 + v % 40
//   bytes 2-3   top and left margins (signed)
//   byte 4      flags: 1 the 6 x 6 layout (shift and demosaic), 2 a random white level, 4 run the colour
//               chain, 8 also a four-colour plane through the complementary-colour demosaic,
//               16 the turned grid's demosaic (4 x 4 pattern) and square-pixel resampling
//   bytes 5-6   white level when flag 2 (0 stays 0 and takes the depth's full scale)
//   bytes 7-22  the 8 x 2 colour pattern (colour numbers as given, 3 and beyond included)
//   bytes 23-30 four black levels (16-bit)
//   the rest    16-bit raw values, repeated over the plane
// Nothing may crash, hang or touch memory outside its buffers.
#include "formats/FileFormatError.h"
#include "formats/raw/CameraSensor.h"
#include "formats/raw/DeMosaic.h"
#include "formats/raw/RawStages.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using namespace Qorva;
using namespace Qorva::DataStorage;
using namespace Qorva::Document::FileFormat;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 31)
        return 0;
    const int w = 1 + data[0] % 80;
    const int h = 1 + data[1] % 40;
    CameraSensor s;
    s.topMargin = int8_t(data[2]);
    s.leftMargin = int8_t(data[3]);
    s.isXTrans = data[4] & 1;
    s.whiteLevel = (data[4] & 2) ? uint32_t(data[5] | (data[6] << 8)) : 4095u;
    if (s.whiteLevel == 0)
        s.whiteLevel = 65535;
    s.colorPattern = QByteArray(reinterpret_cast<const char*>(data + 7), 16);
    if (s.isXTrans) // the 6 x 6 layout: the given bytes, then the rest of the usual layout
        s.colorPattern.append(QByteArray::fromHex("0201010102010100010100010102000201020001"));
    for (int k = 0; k < 4; ++k)
        s.blackLevels.push_back(uint16_t(data[23 + 2 * k] | (data[24 + 2 * k] << 8)));
    const QByteArray original = s.colorPattern; // 16 or 36 bytes
    ShiftColorPattern(s);
    const ColorPatternView view(s.colorPattern);
    unsigned sum = 0;
    for (unsigned y = 0; y < 9; ++y)
        for (unsigned x = 0; x < 9; ++x)
            sum += view.at4x4(x, y) + view.at6x6(x, y) + view.at8x2(x, y);

    // Raw values into the plane, each pixel its own colour; histograms per colour.
    const uint8_t* values = data + 31;
    const size_t count = (size - 31) / 2;
    std::vector<uint16_t> rgb(size_t(w) * size_t(h) * 3, 0);
    s.histograms.assign(3, std::vector<int>(65536, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            const uint16_t v = count ? uint16_t(values[2 * (i % count)] | (values[2 * (i % count) + 1] << 8)) : 0;
            const int c = uint8_t(s.isXTrans ? original[(y % 6) * 6 + (x % 6)] : original[(y % 8) * 2 + (x % 2)]) % 3;
            rgb[i * 3 + size_t(c)] = v;
            ++s.histograms[size_t(c)][v];
        }
    const int black = EstimateBlackLevel(s.histograms[0], int64_t(w) * h / 2 + 1);
    const Vector neutral = EstimateAutoNeutral(s.histograms, s.blackLevels);

    const unsigned mask = (1u << 2) | (1u << 3) | (1u << 4);
    PixelPlane plane(mask, ElementU16, QSize(w, h), CMM::ProfilePtr());
    plane.setData(plane.bounds(), rgb.data(), unsigned(w) * 6u, PixelFormat(mask, ElementU16));
    BuildLinearizationTable(s);
    Linearize(s, plane, nullptr);
    const float multipliers[4] = { 2.0f, 1.0f, 1.5f, 1.0f };
    ApplyWhiteBalance(plane, multipliers, nullptr);
    if (s.isXTrans)
        DeMosaicXTrans(plane, original, nullptr);
    else
        DeMosaicBayer(plane, original, nullptr);
    RemoveWhiteBalance(plane, multipliers, nullptr);
    if ((data[4] & 8) && !s.isXTrans) {
        const unsigned four = (1u << 3) | (1u << 5) | (1u << 6) | (1u << 7);
        PixelPlane gmcy(four, ElementU16, QSize(w, h), CMM::ProfilePtr());
        std::vector<uint16_t> quad(size_t(w) * size_t(h) * 4, 0);
        for (size_t i = 0; i < quad.size(); ++i)
            quad[i] = rgb[i % rgb.size()];
        gmcy.setData(gmcy.bounds(), quad.data(), unsigned(w) * 8u, PixelFormat(four, ElementU16));
        Linearize(s, gmcy, nullptr);
        DeMosaicGMCY(gmcy, original, nullptr);
    }
    if ((data[4] & 16) && !s.isXTrans) {
        DeMosaicRotated(plane, original, nullptr);
        ResampleRotated(plane, nullptr);
    }
    if (data[4] & 4) {
        BuildToneTable(s);
        CameraToProPhoto(plane, ColorSpace_ProPhoto::Get().toPCS, nullptr);
        SetToneCurve(plane, s.toneTable, nullptr);
        FromProPhoto(plane, nullptr);
        SetGamma(plane, ColorSpace_sRGB::Get().EncodingFunction(), nullptr);
    }
    // The results only have to exist; the sanitizers watch how they were made.
    volatile unsigned sink = sum + unsigned(black) + unsigned(neutral.size());
    (void)sink;
    return 0;
}
