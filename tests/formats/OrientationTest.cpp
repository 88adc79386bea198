// Orientation: every value on every element type against the mapping it stands for, across tile
// edges, with the worked examples and the uniform shortcuts.
#include "formats/Orientation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Qorva::DataStorage;
using Qorva::Document::FileFormat::applyOrientation;

namespace {

// Where (x, y) of a W x H plane lands, and the size it lands in.
struct Mapping
{
    int w, h;
    int x, y;
};

Mapping destination(unsigned orientation, int W, int H, int x, int y)
{
    switch (orientation) {
    case 2: return {W, H, W - 1 - x, y};
    case 3: return {W, H, W - 1 - x, H - 1 - y};
    case 4: return {W, H, x, H - 1 - y};
    case 5: return {H, W, y, x};
    case 6: return {H, W, H - 1 - y, x};
    case 7: return {H, W, H - 1 - y, W - 1 - x};
    case 8: return {H, W, y, W - 1 - x};
    default: return {W, H, x, y};
    }
}

template <typename E>
E valueAt(int x, int y, int channel)
{
    return E(x + 101 * y + 7 * channel);
}

template <typename E>
PixelPlane makePlane(int typeCode, int W, int H, unsigned mask)
{
    PixelPlane plane(mask, typeCode, QSize(W, H), {});
    for (int id = 1; id <= 30; ++id) {
        if (!(mask & (1u << id)))
            continue;
        std::vector<E> pixels(std::size_t(W) * std::size_t(H));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                pixels[std::size_t(y) * std::size_t(W) + std::size_t(x)] = valueAt<E>(x, y, id);
        setData(*plane.channelWO(id), {0, 0, W, H}, pixels.data(), unsigned(W * sizeof(E)));
    }
    return plane;
}

template <typename E>
std::vector<E> pixelsOf(const PixelPlane& plane, int id)
{
    std::vector<E> pixels(std::size_t(plane.width) * std::size_t(plane.height));
    getData(*plane.channel(id), plane.bounds(), pixels.data(), unsigned(plane.width * sizeof(E)));
    return pixels;
}

template <typename E>
void checkAllOrientations(int typeCode)
{
    const int W = 100, H = 70; // crosses a tile edge both ways
    const unsigned mask = (1u << 2) | (1u << 3) | (1u << 13);
    for (unsigned orientation = 0; orientation <= 9; ++orientation) {
        PixelPlane plane = makePlane<E>(typeCode, W, H, mask);
        applyOrientation(plane, orientation | 0x30000); // only the low 16 bits count
        const Mapping size = destination(orientation, W, H, 0, 0);
        ASSERT_EQ(plane.width, size.w) << orientation;
        ASSERT_EQ(plane.height, size.h) << orientation;
        EXPECT_EQ(plane.channelMask(0xFFFFFFFFu), mask);
        EXPECT_EQ(plane.channelType(0), typeCode);
        for (int id : {2, 3, 13}) {
            const std::vector<E> got = pixelsOf<E>(plane, id);
            int wrong = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const Mapping d = destination(orientation, W, H, x, y);
                    wrong += got[std::size_t(d.y) * std::size_t(d.w) + std::size_t(d.x)] != valueAt<E>(x, y, id);
                }
            EXPECT_EQ(wrong, 0) << "orientation " << orientation << " channel " << id;
        }
    }
}

} // namespace

TEST(Orientation, EveryValueOnEveryElementType)
{
    checkAllOrientations<std::uint8_t>(-1);
    checkAllOrientations<std::uint16_t>(-2);
    checkAllOrientations<float>(-3);
    checkAllOrientations<double>(-4);
}

TEST(Orientation, WorkedExamples)
{
    // Rows (a b c), (d e f).
    const std::uint8_t abc[] = {'a', 'b', 'c', 'd', 'e', 'f'};
    struct Case { unsigned orientation; int w, h; const char* rows; };
    const Case cases[] = {{6, 2, 3, "daebfc"}, {8, 2, 3, "cfbead"}, {3, 3, 2, "fedcba"}, {5, 2, 3, "adbecf"}};
    for (const Case& c : cases) {
        PixelPlane plane(1u << 1, -1, QSize(3, 2), {});
        setData(*plane.channelWO(1), {0, 0, 3, 2}, abc, 3);
        applyOrientation(plane, c.orientation);
        ASSERT_EQ(plane.size(), QSize(c.w, c.h));
        const std::vector<std::uint8_t> got = pixelsOf<std::uint8_t>(plane, 1);
        EXPECT_EQ(std::string(got.begin(), got.end()), c.rows) << c.orientation;
    }
}

TEST(Orientation, EdgeTileOfAHalfTurnLandsInTheCorner)
{
    // The source tile at columns 64..99, rows 64..69 of a 100 x 70 plane lands at 0..35, 0..5.
    PixelPlane plane(1u << 1, -1, QSize(100, 70), {});
    std::vector<std::uint8_t> pixels(100 * 70, 0);
    for (int y = 64; y < 70; ++y)
        for (int x = 64; x < 100; ++x)
            pixels[std::size_t(y * 100 + x)] = 200;
    setData(*plane.channelWO(1), {0, 0, 100, 70}, pixels.data(), 100);
    applyOrientation(plane, 3);
    const std::vector<std::uint8_t> got = pixelsOf<std::uint8_t>(plane, 1);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(got[std::size_t(y * 100 + x)], (x < 36 && y < 6) ? 200 : 0) << x << "," << y;
}

TEST(Orientation, UprightLeavesThePlaneAlone)
{
    PixelPlane plane = makePlane<std::uint8_t>(-1, 5, 4, 1u << 1);
    const DataChannel* before = plane.channel(1);
    applyOrientation(plane, 1);
    applyOrientation(plane, 0x10001);
    EXPECT_EQ(plane.channel(1), before);
    EXPECT_EQ(plane.size(), QSize(5, 4));
}

TEST(Orientation, UniformChannelsAndTilesStayUniform)
{
    PixelPlane plane(1u << 1 | 1u << 2, -2, QSize(130, 70), {});
    const std::uint16_t grey = 1234;
    plane.channelWO(1)->fillRect({0, 0, 130, 70}, &grey);
    // Channel 2: one busy pixel, everything else one value.
    plane.channelWO(2)->fillRect({0, 0, 130, 70}, &grey);
    const std::uint16_t dot = 7;
    setData(*plane.channelWO(2), {0, 0, 1, 1}, &dot, 2);
    for (unsigned orientation : {3u, 6u, 9u}) {
        PixelPlane copy = plane;
        applyOrientation(copy, orientation);
        std::uint16_t value = 0;
        EXPECT_TRUE(copy.channel(1)->isUniform(&value)) << orientation;
        EXPECT_EQ(value, grey);
        const DataChannel& busy = *copy.channel(2);
        int uniformTiles = 0;
        for (int t = 0; t < busy.tileCount(); ++t)
            uniformTiles += busy.isTileUniform(t);
        EXPECT_EQ(uniformTiles, busy.tileCount() - 1) << orientation;
    }
}
