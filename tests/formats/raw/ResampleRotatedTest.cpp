#include "formats/raw/DeMosaic.h"

#include "formats/FileFormatError.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"
#include "storage/image/PixelPlane.h"
#include "storage/core/ProgressData.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qorva;
using namespace Qorva::DataStorage;
using namespace Qorva::Document::FileFormat;

namespace {
constexpr unsigned kRGB = (1u << 2) | (1u << 3) | (1u << 4);

PixelPlane planeOf(int w, int h, const std::function<float(int, int, int)>& value)
{
    PixelPlane p(kRGB, ElementFloat, QSize(w, h), CMM::ProfilePtr());
    std::vector<float> data(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k)
                data[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(k)] = value(x, y, k);
    p.setData(p.bounds(), data.data(), unsigned(w) * 12u, PixelFormat(kRGB, ElementFloat));
    return p;
}

std::vector<float> rgbOf(const PixelPlane& p)
{
    std::vector<float> v(size_t(p.size().width()) * size_t(p.size().height()) * 3);
    p.getData(p.bounds(), v.data(), unsigned(p.size().width()) * 12u, PixelFormat(kRGB, ElementFloat));
    return v;
}
} // namespace

TEST(ResampleRotated, SizesAndUniformPlanes)
{
    struct Case {
        int w, h, wantW, wantH;
    };
    const Case cases[] = { { 100, 60, 71, 85 }, { 6, 6, 4, 8 }, { 67, 9, 47, 13 } };
    for (const Case& c : cases) {
        PixelPlane p = planeOf(c.w, c.h, [](int, int, int k) { return 0.25f * float(k + 1); });
        ResampleRotated(p, nullptr);
        EXPECT_EQ(p.size(), QSize(c.wantW, c.wantH)) << c.w << "x" << c.h;
        EXPECT_TRUE(p.hasChannel(13));
        const std::vector<float> v = rgbOf(p);
        for (size_t i = 0; i < v.size(); ++i)
            ASSERT_NEAR(v[i], 0.25f * float(i % 3 + 1), 1e-5f) << c.w << "x" << c.h << " element " << i;
    }
    for (const QSize small : { QSize(100, 5), QSize(5, 100) }) {
        PixelPlane p = planeOf(small.width(), small.height(), [](int x, int, int) { return float(x); });
        const std::vector<float> before = rgbOf(p);
        ResampleRotated(p, nullptr);
        EXPECT_EQ(p.size(), small);
        EXPECT_EQ(rgbOf(p), before);
    }
}

TEST(ResampleRotated, FirstRowLastColumnAndClamp)
{
    // Row 0 of the output is row 0 averaged with its right neighbours, resampled; its last column is
    // entry w - 2 of that mean. Columns vary, rows do not.
    const int w = 20, h = 8;
    PixelPlane p = planeOf(w, h, [](int x, int, int) { return float(x * x) / 400.0f; });
    ResampleRotated(p, nullptr);
    const int W = p.size().width();
    const std::vector<float> v = rgbOf(p);
    const float lastMean = (float(18 * 18) + float(19 * 19)) / 800.0f;
    EXPECT_NEAR(v[size_t(W - 1) * 3], lastMean, 1e-5f);
    EXPECT_NEAR(v[0], (0.0f + 1.0f / 400.0f) * 0.5f, 1e-5f); // column 0 is the mean of columns 0 and 1

    // A sharp step overshoots below zero in the cubic; such values are stored as 0.
    PixelPlane s = planeOf(40, 12, [](int x, int, int) { return x < 20 ? 0.0f : 1.0f; });
    ResampleRotated(s, nullptr);
    for (float e : rgbOf(s))
        EXPECT_GE(e, 0.0f);
}

TEST(ResampleRotated, CancelLeavesThePlane)
{
    PixelPlane p = planeOf(30, 10, [](int x, int, int) { return float(x); });
    const std::vector<float> before = rgbOf(p);
    ProgressData progress;
    progress.cancel();
    try {
        ResampleRotated(p, &progress);
        ADD_FAILURE() << "not cancelled";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.message(), "Canceled by user");
    }
    EXPECT_EQ(p.size(), QSize(30, 10));
    EXPECT_EQ(rgbOf(p), before);
}
