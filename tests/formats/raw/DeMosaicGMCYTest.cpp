#include "formats/raw/DeMosaic.h"

#include "formats/FileFormatError.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"
#include "storage/image/PixelPlane.h"
#include "storage/core/ProgressData.h"

#include <gtest/gtest.h>

using namespace Qorva;
using namespace Qorva::DataStorage;
using namespace Qorva::Document::FileFormat;

namespace {
constexpr unsigned kGMCY = (1u << 3) | (1u << 5) | (1u << 6) | (1u << 7);

// Rows alternate green/magenta and cyan/yellow (colour numbers 0 green, 1 magenta, 2 cyan, 3 yellow).
const QByteArray kPattern = QByteArray::fromHex("00010203000102030001020300010203");

// Each pixel carries only the entry of its own colour; the others hold junk.
PixelPlane mosaic(int w, int h, const float (&colour)[4])
{
    PixelPlane p(kGMCY, ElementFloat, QSize(w, h), CMM::ProfilePtr());
    std::vector<float> data(size_t(w) * size_t(h) * 4, 9.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = kPattern[(y % 8) * 2 + (x % 2)];
            data[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] = colour[c];
        }
    p.setData(p.bounds(), data.data(), unsigned(w) * 16u, PixelFormat(std::vector<int>{ 3, 5, 6, 7 }, ElementFloat));
    return p;
}

std::vector<float> pixels(const PixelPlane& p)
{
    std::vector<float> v(size_t(p.size().width()) * size_t(p.size().height()) * 4);
    p.getData(p.bounds(), v.data(), unsigned(p.size().width()) * 16u,
              PixelFormat(std::vector<int>{ 3, 5, 6, 7 }, ElementFloat));
    return v;
}
} // namespace

TEST(DeMosaicGMCY, UniformValueFillsAllFourEntries)
{
    const float grey[4] = { 0.3f, 0.3f, 0.3f, 0.3f };
    for (const QSize size : { QSize(2, 2), QSize(2, 3), QSize(9, 8), QSize(66, 13) }) {
        PixelPlane p = mosaic(size.width(), size.height(), grey);
        DeMosaicGMCY(p, kPattern, nullptr);
        const std::vector<float> v = pixels(p);
        for (size_t i = 0; i < v.size(); ++i)
            ASSERT_NEAR(v[i], 0.3f, 1e-6f) << size.width() << "x" << size.height() << " element " << i;
    }
}

TEST(DeMosaicGMCY, ConsistentColourIsKeptAndNegativesClamped)
{
    // Luminance and two chroma signals span the colours with e0 + e2 = e1 + e3: such a colour
    // comes back exactly, edges included.
    const float colour[4] = { 0.2f, 0.5f, 0.6f, 0.3f };
    PixelPlane p = mosaic(20, 12, colour);
    DeMosaicGMCY(p, kPattern, nullptr);
    const std::vector<float> v = pixels(p);
    for (size_t i = 0; i < v.size(); ++i)
        ASSERT_NEAR(v[i], colour[i % 4], 1e-5f) << "element " << i;

    // A colour far outside the transform's reach comes back with its negative entries at 0.
    const float wild[4] = { 0.0f, 1.0f, 0.0f, 0.0f };
    PixelPlane q = mosaic(10, 10, wild);
    DeMosaicGMCY(q, kPattern, nullptr);
    for (float e : pixels(q))
        EXPECT_GE(e, 0.0f);
}

TEST(DeMosaicGMCY, RefusedInputsAndCancel)
{
    const float grey[4] = { 0.3f, 0.3f, 0.3f, 0.3f };
    QByteArray sameRows = kPattern;
    sameRows[2] = 0;
    sameRows[3] = 1; // row 1 repeats row 0's colours
    struct Case {
        const char* why;
        QSize size;
        QByteArray pattern;
    };
    const Case cases[] = {
        { "one column", QSize(1, 8), kPattern },
        { "rows without the other two colours", QSize(8, 8), sameRows },
        { "short pattern", QSize(8, 8), kPattern.left(8) },
    };
    for (const Case& c : cases) {
        PixelPlane p = mosaic(c.size.width(), c.size.height(), grey);
        const std::vector<float> before = pixels(p);
        DeMosaicGMCY(p, c.pattern, nullptr);
        EXPECT_EQ(pixels(p), before) << c.why;
    }
    PixelPlane rgb((1u << 2) | (1u << 3) | (1u << 4), ElementFloat, QSize(8, 8), CMM::ProfilePtr());
    DeMosaicGMCY(rgb, kPattern, nullptr); // no four-colour channels: nothing to do

    PixelPlane p = mosaic(8, 8, grey);
    ProgressData progress;
    progress.cancel();
    try {
        DeMosaicGMCY(p, kPattern, &progress);
        ADD_FAILURE() << "not cancelled";
    } catch (const FileFormatError& e) {
        EXPECT_EQ(e.message(), "Canceled by user");
    }
}
