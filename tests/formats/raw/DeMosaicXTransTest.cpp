#include "formats/raw/DeMosaic.h"

#include "formats/FileFormatError.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"
#include "storage/image/PixelPlane.h"
#include "storage/core/ProgressData.h"

#include "formats/raw/MosaicTestUtil.h"

#include <gtest/gtest.h>

using namespace Qorva;
using namespace Qorva::DataStorage;
using namespace Qorva::Document::FileFormat;
using namespace MosaicTest;

namespace {

// The 6 x 6 layout: green in 2 x 2 blocks and as single sites.
const QByteArray kXTrans = QByteArray::fromHex("010100010102"
                                               "010102010100"
                                               "020001000201"
                                               "010102010100"
                                               "010100010102"
                                               "000201020001");

} // namespace

TEST(DeMosaicXTrans, UniformColourIsReproducedInEveryRow)
{
    const float patches[][3] = { { 0.5f, 0.5f, 0.5f }, { 0.2f, 0.6f, 0.9f }, { 1.4f, 0.3f, 0.05f } };
    for (const auto& patch : patches)
        for (const QSize size : { QSize(6, 8), QSize(7, 12), QSize(37, 13), QSize(70, 20) }) {
            PixelPlane p = mosaic(size.width(), size.height(), kXTrans, [&](int, int) { return patch; });
            DeMosaicXTrans(p, kXTrans, nullptr);
            const std::vector<float> v = pixels(p);
            for (size_t i = 0; i < v.size(); ++i)
                ASSERT_NEAR(v[i], patch[i % 3], 1e-5f) << size.width() << "x" << size.height() << " element " << i;
        }
}

TEST(DeMosaicXTrans, TooSmallOrForeignPatternsStayUnchanged)
{
    const float grey[3] = { 0.4f, 0.4f, 0.4f };
    QByteArray noGreen = kXTrans;
    noGreen.fill('\0');
    QByteArray fourth = kXTrans;
    fourth[2] = 3;
    struct Case {
        const char* why;
        QSize size;
        QByteArray pattern;
    };
    const Case cases[] = {
        { "7 rows", QSize(18, 7), kXTrans },
        { "5 columns (margins six columns inward)", QSize(5, 18), kXTrans },
        { "no green", QSize(18, 18), noGreen },
        { "a fourth colour", QSize(18, 18), fourth },
        { "short pattern", QSize(18, 18), kXTrans.left(16) },
    };
    for (const Case& c : cases) {
        PixelPlane p = mosaic(c.size.width(), c.size.height(), kXTrans, [&](int, int) { return grey; });
        const std::vector<float> before = pixels(p);
        DeMosaicXTrans(p, c.pattern, nullptr);
        EXPECT_EQ(pixels(p), before) << c.why;
    }
}

TEST(DeMosaicXTrans, SmoothRampAndCancel)
{
    PixelPlane p = mosaic(40, 30, kXTrans, ramp);
    DeMosaicXTrans(p, kXTrans, nullptr);
    expectRamp(p, 3, 0.01f);

    ProgressData progress;
    progress.cancel();
    PixelPlane q = mosaic(12, 12, kXTrans, ramp);
    try {
        DeMosaicXTrans(q, kXTrans, &progress);
        ADD_FAILURE() << "not cancelled";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.message(), "Canceled by user");
    }
}
