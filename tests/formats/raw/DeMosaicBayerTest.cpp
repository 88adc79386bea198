#include "formats/raw/DeMosaic.h"

#include "formats/FileFormatError.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"
#include "storage/image/PixelPlane.h"
#include "storage/core/ProgressData.h"

#include "formats/raw/MosaicTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qorva;
using namespace Qorva::DataStorage;
using namespace Qorva::Document::FileFormat;
using namespace MosaicTest;

namespace {

// The 8 x 2 pattern of a 2 x 2 Bayer cell given as its four colours (row 0, then row 1).
QByteArray pattern(int a, int b, int c, int d)
{
    QByteArray p;
    for (int r = 0; r < 4; ++r)
        p.append(char(a)).append(char(b)).append(char(c)).append(char(d));
    return p;
}


struct Layout {
    const char* name;
    QByteArray pattern;
};
const Layout kLayouts[] = { { "RGGB", pattern(0, 1, 1, 2) },
                            { "BGGR", pattern(2, 1, 1, 0) },
                            { "GRBG", pattern(1, 0, 2, 1) },
                            { "GBRG", pattern(1, 2, 0, 1) } };
} // namespace

TEST(DeMosaicBayer, UniformColourIsReproducedEverywhere)
{
    // A patch of one colour has constant colour differences, so every interpolation gives it back
    // exactly, edges and the rows below the image included; values above 1 pass through.
    struct Patch {
        float rgb[3];
    };
    const Patch patches[] = { { { 0.5f, 0.5f, 0.5f } }, { { 0.2f, 0.6f, 0.9f } }, { { 1.5f, 1.2f, 0.1f } } };
    for (const Layout& layout : kLayouts)
        for (const Patch& patch : patches)
            for (const QSize size : { QSize(2, 8), QSize(9, 8), QSize(67, 13) }) {
                PixelPlane p = mosaic(size.width(), size.height(), layout.pattern,
                                      [&](int, int) { return patch.rgb; });
                DeMosaicBayer(p, layout.pattern, nullptr);
                const std::vector<float> v = pixels(p);
                for (size_t i = 0; i < v.size(); ++i)
                    ASSERT_NEAR(v[i], patch.rgb[i % 3], 1e-5f)
                        << layout.name << " " << size.width() << "x" << size.height() << " element " << i;
            }
}

TEST(DeMosaicBayer, TooSmallOrForeignPatternsStayUnchanged)
{
    const float grey[3] = { 0.4f, 0.4f, 0.4f };
    struct Case {
        const char* why;
        QSize size;
        QByteArray pattern;
    };
    QByteArray withFourth = pattern(0, 1, 1, 3);
    QByteArray notTwoRows = pattern(0, 1, 1, 2);
    notTwoRows[4] = 2; // row 2 differs from row 0
    const Case cases[] = {
        { "7 rows", QSize(16, 7), pattern(0, 1, 1, 2) },
        { "one column", QSize(1, 16), pattern(0, 1, 1, 2) },
        { "a fourth colour", QSize(16, 16), withFourth },
        { "not a two-row layout", QSize(16, 16), notTwoRows },
        { "short pattern", QSize(16, 16), QByteArray(4, '\0') },
    };
    for (const Case& c : cases) {
        PixelPlane p = mosaic(c.size.width(), c.size.height(), pattern(0, 1, 1, 2), [&](int, int) { return grey; });
        const std::vector<float> before = pixels(p);
        DeMosaicBayer(p, c.pattern, nullptr);
        EXPECT_EQ(pixels(p), before) << c.why;
    }
}

TEST(DeMosaicBayer, SmoothImageAndEdgesFollowTheDirection)
{
    // A smooth colour ramp is interpolated closely; a vertical edge is not smeared across.
    PixelPlane p = mosaic(40, 30, kLayouts[0].pattern, ramp);
    DeMosaicBayer(p, kLayouts[0].pattern, nullptr);
    expectRamp(p, 3, 0.01f);

    auto edge = [](int x, int) {
        static thread_local float c[3];
        const float g = x < 20 ? 0.1f : 0.9f;
        c[0] = c[1] = c[2] = g;
        return c;
    };
    PixelPlane e = mosaic(40, 16, kLayouts[0].pattern, edge);
    DeMosaicBayer(e, kLayouts[0].pattern, nullptr);
    const std::vector<float> v = pixels(e);
    for (int y = 0; y < 16; ++y)
        for (int x : { 10, 17, 22, 30 })
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(v[(size_t(y) * 40 + size_t(x)) * 3 + size_t(k)], edge(x, y)[k], 1e-4f) << x << "," << y;
}

TEST(DeMosaicBayer, CancelStopsWithTheError)
{
    const float grey[3] = { 0.4f, 0.4f, 0.4f };
    PixelPlane p = mosaic(16, 16, kLayouts[0].pattern, [&](int, int) { return grey; });
    ProgressData progress;
    progress.cancel();
    try {
        DeMosaicBayer(p, kLayouts[0].pattern, &progress);
        ADD_FAILURE() << "not cancelled";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.message(), "Canceled by user");
    }
}
