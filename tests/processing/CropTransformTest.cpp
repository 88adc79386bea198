#include "processing/CropTransform.h"

#include "ProcessingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace Qorva;
using namespace Qorva::DataStorage;
using namespace ProcessingTest;

namespace {

struct CropFixture
{
    PixelPlane work;
    DataPyramid pyramid;
    sCropTarget target;

    explicit CropFixture(const PixelPlane& image)
    {
        target.image = image;
        target.planes.push_back(&work);
        target.pyramids.push_back(&pyramid);
    }
};

sCropParams frame(double cx, double cy, double w, double h, double angle = 0)
{
    sCropParams c;
    c.centerX = cx;
    c.centerY = cy;
    c.width = w;
    c.height = h;
    c.angle = angle;
    return c;
}

} // namespace

TEST(CropTransform, DefaultFrameRestoresAndPlainCropsCopy)
{
    const int w = 100, h = 80;
    const auto red = randomValues<std::uint8_t>(size_t(w * h), 1);
    const PixelPlane image = makePlane<std::uint8_t>(w, h, {2, 13}, {red, std::vector<std::uint8_t>(size_t(w * h), 255)});
    CropFixture f(image);

    // The left half, then past the right edge: transparent where the frame leaves the image.
    ASSERT_TRUE(applyCropTransform(f.target, frame(0.25, 0.5, 0.5, 1), nullptr));
    EXPECT_EQ(f.work.width, 50);
    EXPECT_EQ(readPlaneChannel<std::uint8_t>(f.work, 2), readPlaneChannel<std::uint8_t>(image, 2, {0, 0, 50, 80}));
    EXPECT_EQ(f.pyramid.pixelFormat(AllChannelsMask).channelMask(), (1u << 2) | (1u << 13));
    ASSERT_TRUE(applyCropTransform(f.target, frame(0.95, 0.5, 0.2, 0.5), nullptr));
    EXPECT_EQ(f.work.width, 20);
    EXPECT_EQ(f.target.applied.centerX, 0.95);
    EXPECT_EQ(readPlaneChannel<std::uint8_t>(f.work, 13, {0, 0, 15, 40}), std::vector<std::uint8_t>(600, 255));
    EXPECT_EQ(readPlaneChannel<std::uint8_t>(f.work, 13, {15, 0, 20, 40}), std::vector<std::uint8_t>(200, 0));

    // A frame that misses the image changes nothing.
    EXPECT_FALSE(applyCropTransform(f.target, frame(3, 3, 0.1, 0.1), nullptr));
    EXPECT_EQ(f.target.applied.centerX, 0.95);

    // The default frame, and a fixed size equal to the image, restore the image without resampling.
    ASSERT_TRUE(applyCropTransform(f.target, sCropParams(), nullptr));
    EXPECT_EQ(f.work.channel(2), image.channel(2)) << "the same shared channel";
    sCropParams same;
    same.isFixSize = true;
    same.newWidth = w;
    same.newHeight = h;
    ASSERT_TRUE(applyCropTransform(f.target, frame(0.25, 0.5, 0.5, 1), nullptr));
    ASSERT_TRUE(applyCropTransform(f.target, same, nullptr));
    EXPECT_EQ(f.work.width, w);
    EXPECT_EQ(f.work.channel(2), image.channel(2));
}

TEST(CropTransform, BackgroundsTypesWarpsAndLimits)
{
    // 16-bit without alpha: the plain crop's background is full in every channel.
    const PixelPlane deep = makePlane<std::uint16_t>(40, 30, {1}, {std::vector<std::uint16_t>(1200, 5)});
    CropFixture f(deep);
    ASSERT_TRUE(applyCropTransform(f.target, frame(0, 0, 0.5, 0.5), nullptr));
    EXPECT_EQ(readPlaneChannel<std::uint16_t>(f.work, 1, {0, 0, 10, 8}), std::vector<std::uint16_t>(80, 65535));
    EXPECT_EQ(readPlaneChannel<std::uint16_t>(f.work, 1, {10, 8, 20, 15}), std::vector<std::uint16_t>(70, 5));

    // A full turn still resamples, and reproduces the image; a fixed size resizes through the warp.
    const auto grey = randomValues<std::uint8_t>(64 * 48, 2);
    CropFixture g(makePlane<std::uint8_t>(64, 48, {1}, {grey}));
    ASSERT_TRUE(applyCropTransform(g.target, frame(0.5, 0.5, 1, 1, 360), nullptr));
    EXPECT_NE(g.work.channel(1), g.target.image.channel(1));
    EXPECT_EQ(readPlaneChannel<std::uint8_t>(g.work, 1), grey);
    sCropParams half;
    half.isFixSize = true;
    half.newWidth = 32;
    half.newHeight = 24;
    ASSERT_TRUE(applyCropTransform(g.target, half, nullptr));
    EXPECT_EQ(g.work.width, 32);
    EXPECT_EQ(g.work.height, 24);
    // A zero size on one side counts as no fixed size: the plain crop at the frame's size.
    half.newHeight = 0;
    ASSERT_TRUE(applyCropTransform(g.target, frame(0.5, 0.5, 0.5, 0.5), nullptr));
    EXPECT_EQ(g.work.width, 32);

    // Mixed element types: the plain crop works with alpha and fails without; warps fail.
    PixelPlane mixed = makePlane<std::uint8_t>(20, 20, {2, 13}, {std::vector<std::uint8_t>(400, 1),
                                                                  std::vector<std::uint8_t>(400, 255)});
    mixed.addChannel(3, ElementU16);
    CropFixture m(mixed);
    m.target.pyramids.clear(); // display pyramids hold one element type
    EXPECT_TRUE(applyCropTransform(m.target, frame(0.5, 0.5, 0.5, 0.5), nullptr));
    EXPECT_FALSE(applyCropTransform(m.target, frame(0.5, 0.5, 0.5, 0.5, 10), nullptr));
    PixelPlane mixedOpaque = makePlane<std::uint8_t>(20, 20, {2}, {std::vector<std::uint8_t>(400, 1)});
    mixedOpaque.addChannel(3, ElementU16);
    CropFixture n(mixedOpaque);
    n.target.pyramids.clear();
    EXPECT_FALSE(applyCropTransform(n.target, frame(0.5, 0.5, 0.5, 0.5), nullptr));

    // Output sizes beyond the limit, or not numbers, are refused before anything is allocated.
    sCropParams huge;
    huge.isFixSize = true;
    huge.newWidth = 2000000000;
    huge.newHeight = 2000000000;
    huge.angle = 1;
    EXPECT_FALSE(applyCropTransform(g.target, huge, nullptr));
    EXPECT_FALSE(applyCropTransform(g.target, frame(0.5, 0.5, 1e12, 1), nullptr));
    EXPECT_FALSE(applyCropTransform(g.target, frame(0.5, 0.5, std::numeric_limits<double>::quiet_NaN(), 1), nullptr));
    EXPECT_EQ(g.work.width, 32) << "unchanged by refused frames";

    // Cancelled warps fail and change nothing.
    ProgressData cancelled;
    cancelled.cancel();
    EXPECT_FALSE(applyCropTransform(g.target, frame(0.5, 0.5, 1, 1, 45), &cancelled));
    EXPECT_EQ(g.work.width, 32);
}

TEST(CropTransform, OverlapTest)
{
    const PixelPlane image = makePlane<std::uint8_t>(100, 50, {1}, {std::vector<std::uint8_t>(5000, 0)});
    struct Case
    {
        sCropParams c;
        bool want;
        const char* why;
    };
    const Case cases[] = {
        {sCropParams(), true, "default"},
        {frame(0.5, 0.5, 0, 0), false, "no size"},
        {frame(0.5, 0.5, 0, 0.5), false, "zero width, unrotated"},
        {frame(0.5, 0.5, 0.2, 0.2), true, "inside"},
        {frame(-1, -1, 0.2, 0.2), false, "outside"},
        {frame(5, 5, 0.2, 0.2, 30), false, "rotated, outside"},
        {frame(0.5, 0.5, 3, 3, 30), true, "rotated, covering"},
        {frame(1.05, 0.5, 0.2, 0.2, 45), true, "rotated, partly"},
        {frame(0.5, 0.5, 1e300, 1, 30), false, "corners beyond the integer range"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cropAreaOverlapsImage(image, c.c), c.want) << c.why;
}
