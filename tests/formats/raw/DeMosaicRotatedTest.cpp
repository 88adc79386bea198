#include "formats/raw/DeMosaic.h"

#include "formats/FileFormatError.h"
#include "formats/raw/MosaicTestUtil.h"

#include "storage/core/ProgressData.h"

#include <gtest/gtest.h>

using namespace Qorva;
using namespace Qorva::DataStorage;
using namespace Qorva::Document::FileFormat;
using namespace MosaicTest;

namespace {
// Rows of the turned grid as the readers store them: green on every second column, red and blue
// alternating between, each row the one above shifted by two columns.
QByteArray rotated(bool greenEven)
{
    const QByteArray even = QByteArray::fromHex("01000102" "01020100" "01000102" "01020100");
    const QByteArray odd = QByteArray::fromHex("00010201" "02010001" "00010201" "02010001");
    return greenEven ? even : odd;
}

// A mosaic over the 4 x 4 pattern: each pixel only its own colour.
PixelPlane rotatedMosaic(int w, int h, const QByteArray& pat, const float (&rgb)[3])
{
    return mosaicOf(w, h, [&](int x, int y) { return int(pat[(y % 4) * 4 + (x % 4)]); },
                    [&](int, int) { return rgb; });
}
} // namespace

TEST(DeMosaicRotated, UniformColourInEveryPixel)
{
    const float patches[][3] = { { 0.5f, 0.5f, 0.5f }, { 0.2f, 0.6f, 0.9f }, { 1.3f, 0.4f, 0.1f } };
    for (bool greenEven : { true, false })
        for (const auto& patch : patches)
            for (const QSize size : { QSize(6, 6), QSize(8, 9), QSize(66, 13) }) {
                PixelPlane p = rotatedMosaic(size.width(), size.height(), rotated(greenEven), patch);
                DeMosaicRotated(p, rotated(greenEven), nullptr);
                const std::vector<float> v = pixels(p);
                for (size_t i = 0; i < v.size(); ++i)
                    ASSERT_NEAR(v[i], patch[i % 3], 1e-5f) << (greenEven ? "even " : "odd ") << size.width() << "x"
                                                           << size.height() << " element " << i;
            }
}

TEST(DeMosaicRotated, RefusedInputsAndCancel)
{
    const float grey[3] = { 0.4f, 0.4f, 0.4f };
    struct Case {
        const char* why;
        QSize size;
        QByteArray pattern;
    };
    const Case cases[] = {
        { "5 rows", QSize(16, 5), rotated(true) },
        { "5 columns", QSize(5, 16), rotated(true) },
        { "a Bayer pattern", QSize(16, 16), QByteArray::fromHex("00010001010201020001000101020102") },
        { "short pattern", QSize(16, 16), rotated(true).left(8) },
    };
    for (const Case& c : cases) {
        PixelPlane p = rotatedMosaic(c.size.width(), c.size.height(), rotated(true), grey);
        const std::vector<float> before = pixels(p);
        DeMosaicRotated(p, c.pattern, nullptr);
        EXPECT_EQ(pixels(p), before) << c.why;
    }
    PixelPlane p = rotatedMosaic(12, 12, rotated(false), grey);
    ProgressData progress;
    progress.cancel();
    try {
        DeMosaicRotated(p, rotated(false), &progress);
        ADD_FAILURE() << "not cancelled";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.message(), "Canceled by user");
    }
}
