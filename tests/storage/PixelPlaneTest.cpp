#include "FakeColourEngine.h"

#include "storage/core/BufferMgr.h"
#include "storage/tiles/DataChannel.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/PixelPlane.h"

#include "ChannelTestUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <type_traits>
#include <vector>

using namespace Qorva::DataStorage;
using namespace ChannelTestUtil;
using Qorva::SharedPtr;
using R = RectT<int>;

namespace {


// A channel whose element (x, y) is (x * 7 + y * 13) in the low 8 bits.
void fillPattern(DataChannel& ch, unsigned salt = 0)
{
    std::vector<std::uint8_t> v(std::size_t(ch.width) * std::size_t(ch.height));
    for (int y = 0; y < ch.height; ++y)
        for (int x = 0; x < ch.width; ++x)
            v[std::size_t(y) * std::size_t(ch.width) + std::size_t(x)] = std::uint8_t(x * 7 + y * 13 + salt);
    setData(ch, ch.bounds(), v.data(), unsigned(ch.width));
}

PixelPlane patternPlane(unsigned mask, const QSize& size)
{
    PixelPlane p(mask, ElementU8, size, {});
    for (ChannelMaskIterator it(mask); !it.done(); ++it)
        fillPattern(*p.channelRW(*it), unsigned(*it));
    return p;
}

} // namespace

TEST(PixelPlane, CommonTypeFollowsChannels)
{
    PixelPlane p(RGBA, ElementU8, QSize(100, 70), {});
    EXPECT_EQ(p.count, 4);
    EXPECT_EQ(p.type, ElementU8);
    EXPECT_EQ(p.tilesX, 2);
    EXPECT_EQ(p.tilesY, 2);
    p.addChannel(ChannelAlpha, ElementFloat);
    EXPECT_EQ(p.count, 4);
    EXPECT_EQ(p.type, 0);
    EXPECT_EQ(p.pixelType(), ElementU8) << "colour channels still share one type";
    EXPECT_EQ(p.channelType(ChannelAlpha), ElementFloat);
    p.removeChannel(ChannelAlpha);
    EXPECT_EQ(p.type, ElementU8);
    EXPECT_EQ(p.count, 3);
    p.removeChannel(ChannelRed);
    EXPECT_EQ(p.type, ElementU8) << "a common type is kept";

    // An element type of 0 leaves the plane as it was.
    EXPECT_THROW(p.addChannel(ChannelAlpha, 0), std::runtime_error);
    EXPECT_EQ(p.count, 2);
    EXPECT_FALSE(p.hasChannel(ChannelAlpha));

    PixelPlane empty(0u, ElementU16, QSize(10, 10), {});
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.type, ElementU16);

    PixelFormat f;
    f.addChannel(ChannelGray, ElementU16);
    f.addChannel(ChannelNone, ElementU8);
    f.addChannel(ChannelAlpha, ElementU8);
    PixelPlane fromFormat(f, QSize(5, 5), {});
    EXPECT_EQ(fromFormat.channelMask(AllChannelsMask), (1u << ChannelGray) | (1u << ChannelAlpha));
    EXPECT_EQ(fromFormat.type, 0);
    EXPECT_EQ(fromFormat.pixelType(), ElementU16);
    const PixelFormat back = fromFormat.pixelFormat(AllChannelsMask);
    ASSERT_EQ(back.count, 2);
    EXPECT_EQ(back.entries[0].channelId, ChannelGray);
    EXPECT_EQ(back.entries[1].channelId, ChannelAlpha);
}

TEST(PixelPlane, WritersGetPrivateChannelsAndCopiesKeepTheirContent)
{
    PixelPlane a = patternPlane(RGB, QSize(80, 80));
    PixelPlane b(a);
    EXPECT_EQ(a.channel(ChannelRed), b.channel(ChannelRed)) << "a copy shares the channel objects";

    DataChannel* mine = a.channelRW(ChannelRed);
    EXPECT_NE(mine, b.channel(ChannelRed));
    EXPECT_EQ(mine->tileAt(0), b.channel(ChannelRed)->tileAt(0)) << "the new object still shares the tiles";
    put<std::uint8_t>(*mine, 3, 4, 250);
    EXPECT_EQ(at<std::uint8_t>(*a.channel(ChannelRed), 3, 4), 250);
    EXPECT_EQ(at<std::uint8_t>(*b.channel(ChannelRed), 3, 4), std::uint8_t(3 * 7 + 4 * 13 + ChannelRed));
    EXPECT_EQ(a.channelRW(ChannelRed), mine) << "an unshared channel is returned as it is";

    DataChannel* overwritten = a.channelWO(ChannelGreen);
    EXPECT_NE(overwritten, b.channel(ChannelGreen));
    EXPECT_EQ(at<std::uint8_t>(*overwritten, 10, 10), 0);
    EXPECT_EQ(at<std::uint8_t>(*b.channel(ChannelGreen), 10, 10), std::uint8_t(70 + 130 + ChannelGreen));
    EXPECT_EQ(a.channelRW(ChannelAlpha), nullptr);
    EXPECT_EQ(a.channelWO(ChannelAlpha), nullptr);
}

TEST(PixelPlane, WholePlaneCopySharesAndPartialMaskCopiesTiles)
{
    const PixelPlane src = patternPlane(RGB, QSize(130, 70));
    PixelPlane dst(RGB, ElementU8, QSize(130, 70), {});
    dst.copyRect(src, RGB, src.bounds(), {0, 0});
    for (int id : {ChannelRed, ChannelGreen, ChannelBlue})
        EXPECT_EQ(dst.channel(id), src.channel(id));

    PixelPlane partial(RGB, ElementU8, QSize(130, 70), {});
    partial.copyRect(src, RGB & ~(1u << ChannelBlue), src.bounds(), {0, 0});
    EXPECT_NE(partial.channel(ChannelRed), src.channel(ChannelRed));
    EXPECT_EQ(partial.channel(ChannelRed)->tileAt(0), src.channel(ChannelRed)->tileAt(0));
    EXPECT_EQ(at<std::uint8_t>(*partial.channel(ChannelBlue), 5, 5), 0) << "not in the mask";
    EXPECT_EQ(at<std::uint8_t>(*partial.channel(ChannelGreen), 129, 69),
              std::uint8_t(129 * 7 + 69 * 13 + ChannelGreen));
}

TEST(PixelPlane, CopiesClipAndAgreeAcrossCoordinateForms)
{
    const PixelPlane src = patternPlane(RGB, QSize(100, 100));
    const R rect{10, 20, 90, 60};
    const PointT<int> to{50, 5};

    PixelPlane byRect(RGB, ElementU8, QSize(100, 100), {});
    byRect.copyRect(src, RGB, rect, to);
    PixelPlane byRegion(RGB, ElementU8, QSize(100, 100), {});
    byRegion.copyRegion(Region(rect.translated(40, -15)), src, RGB, {40, -15});
    PixelPlane byRegionFrom(RGB, ElementU8, QSize(100, 100), {});
    byRegionFrom.copyRegionFrom(src, RGB, Region(rect), {40, -15});
    PixelPlane bySingle(RGB, ElementU8, QSize(100, 100), {});
    bySingle.channel(ChannelRed)->copyFrom(Region(rect.translated(40, -15)), src, ChannelRed, {40, -15});

    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= 50 && x < 100 && y >= 5 && y < 45;
            const std::uint8_t want = inside ? std::uint8_t((x - 40) * 7 + (y + 15) * 13 + ChannelRed) : 0;
            ASSERT_EQ(at<std::uint8_t>(*byRect.channel(ChannelRed), x, y), want) << x << "," << y;
            ASSERT_EQ(at<std::uint8_t>(*byRegion.channel(ChannelRed), x, y), want) << x << "," << y;
            ASSERT_EQ(at<std::uint8_t>(*byRegionFrom.channel(ChannelRed), x, y), want) << x << "," << y;
            ASSERT_EQ(at<std::uint8_t>(*bySingle.channel(ChannelRed), x, y), want) << x << "," << y;
        }
    }

    ChangedAreas areas;
    areas.add(1u << ChannelGreen, rect.translated(40, -15));
    PixelPlane byAreas(RGB, ElementU8, QSize(100, 100), {});
    byAreas.copyChangedAreas(areas, src, {40, -15});
    EXPECT_EQ(at<std::uint8_t>(*byAreas.channel(ChannelGreen), 60, 10), std::uint8_t(20 * 7 + 25 * 13 + ChannelGreen));
    EXPECT_EQ(at<std::uint8_t>(*byAreas.channel(ChannelRed), 60, 10), 0) << "only the group the areas name";
}

TEST(PixelPlane, ResizeKeepsOrDropsContent)
{
    PixelPlane p = patternPlane(RGB, QSize(70, 70));
    PixelPlane kept(p);
    kept.resize(QSize(150, 90), true);
    EXPECT_EQ(kept.size(), QSize(150, 90));
    EXPECT_EQ(kept.tilesX, 3);
    EXPECT_EQ(at<std::uint8_t>(*kept.channel(ChannelBlue), 69, 69), std::uint8_t(69 * 20 + ChannelBlue));
    EXPECT_EQ(at<std::uint8_t>(*p.channel(ChannelBlue), 69, 69), std::uint8_t(69 * 20 + ChannelBlue));
    EXPECT_EQ(p.size(), QSize(70, 70)) << "the old plane keeps its channels";

    PixelPlane dropped(p);
    dropped.resize(QSize(150, 90), false);
    EXPECT_TRUE(dropped.channel(ChannelRed)->isUniform(nullptr));
    EXPECT_EQ(at<std::uint8_t>(*dropped.channel(ChannelRed), 1, 1), 0);

    PixelPlane same(p);
    same.resize(QSize(70, 70), false);
    EXPECT_EQ(same.channel(ChannelRed), p.channel(ChannelRed));
}

TEST(PixelPlane, SwapsExchangeSlotsAndLeaveCounts)
{
    PixelPlane a(RGB, ElementU8, QSize(10, 10), {});
    PixelPlane b(1u << ChannelGray, ElementU16, QSize(20, 20), {});
    DataChannel* red = a.channel(ChannelRed);
    DataChannel* gray = b.channel(ChannelGray);
    a.swapChannel(ChannelRed, b, ChannelGray);
    EXPECT_EQ(a.channel(ChannelRed), gray);
    EXPECT_EQ(b.channel(ChannelGray), red);
    EXPECT_EQ(a.count, 3);
    EXPECT_EQ(b.count, 1);
    a.swapChannel(ChannelRed, a, ChannelAlpha);
    EXPECT_FALSE(a.hasChannel(ChannelRed));
    EXPECT_EQ(a.channel(ChannelAlpha), gray);
    a.swap(b);
    EXPECT_EQ(a.size(), QSize(20, 20));
    EXPECT_EQ(b.size(), QSize(10, 10));
    EXPECT_EQ(b.channel(ChannelAlpha), gray);
}

// Two threads swapping the same two planes from opposite ends must not lock each other out.
TEST(PixelPlane, OppositeSwapsDoNotDeadlock)
{
    PixelPlane a(RGB, ElementU8, QSize(8, 8), {});
    PixelPlane b(1u << ChannelGray, ElementU8, QSize(8, 8), {});
    constexpr int Rounds = 20000;
    std::thread t1([&] {
        for (int i = 0; i < Rounds; ++i) {
            a.swap(b);
            a.swapChannel(ChannelRed, b, ChannelGray);
        }
    });
    std::thread t2([&] {
        for (int i = 0; i < Rounds; ++i) {
            b.swap(a);
            b.swapChannel(ChannelGray, a, ChannelRed);
        }
    });
    t1.join();
    t2.join();
    EXPECT_EQ(a.count + b.count, 4);
}

TEST(PixelPlane, FillsConvertAndKeepUniformTiles)
{
    PixelPlane p(RGBA, ElementU16, QSize(130, 70), {});
    PixelFormat bgra;
    bgra.setBGRA8();
    const std::uint8_t pixel[4] = {10, 20, 30, 255};
    p.fillRect(p.bounds(), pixel, bgra);
    EXPECT_EQ(at<std::uint16_t>(*p.channel(ChannelBlue), 129, 69), 10 * 257);
    EXPECT_EQ(at<std::uint16_t>(*p.channel(ChannelRed), 0, 0), 30 * 257);
    EXPECT_EQ(p.channel(ChannelAlpha)->tileAt(0), p.channel(ChannelAlpha)->tileAt(1)) << "whole tiles share one value";

    Region region(R{-10, -10, 5, 5});
    region.add({120, 60, 200, 200});
    p.fillRegion(region, nullptr, bgra);
    EXPECT_EQ(at<std::uint16_t>(*p.channel(ChannelGreen), 4, 4), 0);
    EXPECT_EQ(at<std::uint16_t>(*p.channel(ChannelGreen), 5, 5), 20 * 257);
    EXPECT_EQ(at<std::uint16_t>(*p.channel(ChannelGreen), 125, 65), 0);

    ChangedAreas areas;
    areas.add(1u << ChannelAlpha, {50, 50, 60, 60});
    p.fillChangedAreas(areas, pixel + 0, bgra);
    EXPECT_EQ(at<std::uint16_t>(*p.channel(ChannelAlpha), 55, 55), 65535);
    EXPECT_EQ(at<std::uint16_t>(*p.channel(ChannelBlue), 55, 55), 10 * 257) << "other channels untouched";
}

TEST(PixelPlane, ProfileCompatibility)
{
    FakeColourEngine::Installed engine;
    FakeColourEngine::Profile rgb{0x52474220u}, cmyk{0x434D594Bu};
    {
        const Qorva::CMM::ProfilePtr rgbProfile = FakeColourEngine::profile(rgb);
        const Qorva::CMM::ProfilePtr cmykProfile = FakeColourEngine::profile(cmyk);
        EXPECT_TRUE(PixelPlane().isProfileCompatible(cmykProfile));
        PixelPlane p(RGB, ElementU8, QSize(4, 4), rgbProfile);
        EXPECT_TRUE(p.isProfileCompatible({}));
        EXPECT_TRUE(p.isProfileCompatible(rgbProfile));
        EXPECT_FALSE(p.isProfileCompatible(cmykProfile));
        PixelPlane mixed((1u << ChannelGray) | (1u << ChannelRed), ElementU8, QSize(4, 4), {});
        EXPECT_FALSE(mixed.isProfileCompatible(rgbProfile));
        EXPECT_EQ(rgb.refs.load(), 2);
    }
    EXPECT_EQ(rgb.refs.load(), 0) << "handles release what they retain";
}

// ---- interleaved transfer ----

namespace {

template <typename T>
struct InterleavedCase
{
    using Element = T;
};

template <typename P>
class Interleaved : public ::testing::Test
{};

using InterleavedTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(Interleaved, InterleavedTypes);

} // namespace

// Round trip through a buffer with a row pitch wider than the pixels, over a rectangle crossing tiles.
TYPED_TEST(Interleaved, RoundTripsThroughBuffers)
{
    using T = TypeParam;
    constexpr int code = ElementTraits<T>::code;
    PixelFormat bgra;
    for (int id : {ChannelBlue, ChannelGreen, ChannelRed, ChannelAlpha})
        bgra.addChannel(id, code);
    PixelPlane p(RGBA, code, QSize(150, 90), {});
    const R rect{3, 5, 140, 85};
    const unsigned rowBytes = unsigned(rect.width() * bgra.bytesPerPixel + 12);
    std::vector<unsigned char> in(rowBytes * unsigned(rect.height()));
    std::mt19937 rng(7);
    for (int y = 0; y < rect.height(); ++y)
        for (int x = 0; x < rect.width() * 4; ++x) {
            T v;
            if constexpr (std::is_floating_point_v<T>)
                v = T(rng() % 1000) / T(999);
            else
                v = T(rng());
            std::memcpy(in.data() + std::size_t(y) * rowBytes + std::size_t(x) * sizeof(T), &v, sizeof(T));
        }
    p.setData(rect, in.data(), rowBytes, bgra);
    std::vector<unsigned char> out(in.size(), 0xCD);
    p.getData(rect, out.data(), rowBytes, bgra);
    for (int y = 0; y < rect.height(); ++y)
        ASSERT_EQ(std::memcmp(in.data() + std::size_t(y) * rowBytes, out.data() + std::size_t(y) * rowBytes,
                              std::size_t(rect.width() * bgra.bytesPerPixel)),
                  0)
            << "row " << y;
    EXPECT_EQ(out[std::size_t(rect.width() * bgra.bytesPerPixel)], 0xCD) << "row padding untouched";
}

// Formats of one element type that the plane's channels hold move every element to the place
// its entry names: against reads of each channel, over uniform tiles, with a missing alpha read
// as full and ignored on writing, on a rectangle starting and ending inside tiles.
TYPED_TEST(Interleaved, PackedFormatsPlaceEachChannel)
{
    using T = TypeParam;
    constexpr int code = ElementTraits<T>::code;
    struct Case
    {
        std::vector<int> ids;
    };
    const Case cases[] = {
        {{ChannelBlue, ChannelGreen, ChannelRed}},
        {{ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha}},
        {{ChannelGreen, ChannelAlpha}},
    };
    const R rect{5, 3, 139, 71};
    for (const Case& c : cases) {
        PixelFormat format;
        for (int id : c.ids)
            format.addChannel(id, code);
        const int n = int(c.ids.size());
        PixelPlane p(RGB, code, QSize(150, 80), {});
        std::mt19937 rng(3);
        for (int id : {ChannelRed, ChannelGreen, ChannelBlue}) {
            std::vector<T> v(std::size_t(150 * 80));
            for (auto& e : v)
                e = std::is_floating_point_v<T> ? T(rng() % 1000) / T(999) : T(rng());
            setData(*p.channelRW(id), p.bounds(), v.data(), unsigned(150 * sizeof(T)));
        }
        const T uniform = T(std::is_floating_point_v<T> ? 0.25 : 77);
        p.channelRW(ChannelGreen)->fillRect({64, 64, 128, 128}, &uniform);
        const T full = convertElement<T>(std::uint8_t(255));

        std::vector<T> out(std::size_t(rect.width() * rect.height() * n));
        p.getData(rect, out.data(), 0, format);
        for (int k = 0; k < n; ++k) {
            const int id = c.ids[std::size_t(k)];
            std::vector<T> expected(std::size_t(rect.width() * rect.height()), full);
            if (id != ChannelAlpha)
                getData(*p.channel(id), rect, expected.data(), unsigned(rect.width() * int(sizeof(T))));
            for (std::size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(out[i * std::size_t(n) + std::size_t(k)], expected[i])
                    << "channel " << id << ", pixel " << i << " of " << n << " channels";
        }

        // Written back shifted by one channel: each channel now holds its neighbour's elements.
        std::vector<T> rotated(out.size());
        for (std::size_t i = 0; i < out.size(); i += std::size_t(n))
            for (int k = 0; k < n; ++k)
                rotated[i + std::size_t(k)] = out[i + std::size_t((k + 1) % n)];
        p.setData(rect, rotated.data(), 0, format);
        EXPECT_FALSE(p.hasChannel(ChannelAlpha));
        for (int k = 0; k < n; ++k) {
            const int id = c.ids[std::size_t(k)];
            if (id == ChannelAlpha)
                continue;
            std::vector<T> now(std::size_t(rect.width() * rect.height()));
            getData(*p.channel(id), rect, now.data(), unsigned(rect.width() * int(sizeof(T))));
            for (std::size_t i = 0; i < now.size(); ++i)
                ASSERT_EQ(now[i], rotated[i * std::size_t(n) + std::size_t(k)]) << "channel " << id << ", pixel " << i;
        }
    }
}

TEST(PixelPlane, InterleavedReadsConvertFillMissingAlphaAndKeepOutsideBytes)
{
    PixelPlane p(RGB, ElementFloat, QSize(70, 70), {});
    const float half = 0.5f, one = 1.0f;
    p.channelRW(ChannelRed)->fillRect(p.bounds(), &one);
    p.channelRW(ChannelGreen)->fillRect({0, 0, 64, 64}, &half);
    PixelFormat bgra;
    bgra.setBGRA8();
    // A rectangle that starts 2 pixels left of the plane, packed rows (rowBytes 0).
    const R rect{-2, 60, 8, 62};
    std::vector<std::uint8_t> out(std::size_t(rect.width() * rect.height() * 4), 7);
    p.getData(rect, out.data(), 0, bgra);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 10; ++x) {
            const std::uint8_t* px = &out[std::size_t((y * 10 + x) * 4)];
            if (x < 2) {
                EXPECT_EQ(px[0] + px[1] + px[2] + px[3], 4 * 7) << "outside the plane: untouched";
                continue;
            }
            EXPECT_EQ(px[0], 0);
            EXPECT_EQ(px[1], x - 2 < 64 ? 128 : 0);
            EXPECT_EQ(px[2], 255);
            EXPECT_EQ(px[3], 255) << "a missing alpha reads as opaque";
        }
    }

    // Formats naming a channel the plane lacks: write ignores it, read leaves its bytes.
    PixelFormat grayFirst;
    grayFirst.addChannel(ChannelGray, ElementU8);
    grayFirst.addChannel(ChannelRed, ElementU8);
    const std::uint8_t pixel[2] = {99, 17};
    p.setData({0, 0, 1, 1}, pixel, 0, grayFirst);
    EXPECT_FALSE(p.hasChannel(ChannelGray));
    std::uint8_t back[2] = {1, 1};
    p.getData({0, 0, 1, 1}, back, 0, grayFirst);
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[1], 17);
}

TEST(PixelTransfer, GatherSkipsPlaceholdersAndMixedFormats)
{
    DataChannel a(QSize(64, 64), ElementU8), b(QSize(64, 64), ElementU8);
    const std::uint8_t va = 11, vb = 22;
    a.fillRect(a.bounds(), &va);
    b.fillRect(b.bounds(), &vb);
    PixelFormat f;
    f.addChannel(ChannelRed, ElementU8);
    f.addChannel(ChannelNone, ElementU8);
    f.addChannel(ChannelBlue, ElementU8);
    const DataChannel::TileReadOnly readers[2] = {{&a, 0}, {&b, 0}};
    std::uint8_t pixels[12];
    std::memset(pixels, 0xEE, sizeof(pixels));
    gatherPixels(pixels, readers, f, 5, 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pixels[3 * i], 11);
        EXPECT_EQ(pixels[3 * i + 1], 0xEE);
        EXPECT_EQ(pixels[3 * i + 2], 22);
    }
    PixelFormat mixed;
    mixed.addChannel(ChannelRed, ElementU8);
    mixed.addChannel(ChannelBlue, ElementU16);
    std::memset(pixels, 0xEE, sizeof(pixels));
    gatherPixels(pixels, readers, mixed, 0, 2);
    EXPECT_EQ(pixels[0], 0xEE);
}

// Packed formats (no placeholder) gather and scatter every element to its entry's place, from any
// start and for any count, at each element size.
TEST(PixelTransfer, PackedGatherAndScatterPlaceEachEntry)
{
    for (int type : {int(ElementU8), int(ElementU16), int(ElementFloat)}) {
        const int es = elementSizeOf(type);
        for (int channels : {2, 3, 4}) {
            std::vector<DataChannel> tiles;
            for (int c = 0; c < channels; ++c)
                tiles.emplace_back(QSize(64, 64), type);
            std::vector<DataChannel::TileReadWrite> writers;
            for (auto& t : tiles)
                writers.emplace_back(&t, 0, false);
            PixelFormat f;
            for (int c = 0; c < channels; ++c)
                f.addChannel(ChannelRed + c, type);
            const int start = 5, n = 37;
            std::vector<unsigned char> pixels(std::size_t(n * channels * es)), back(pixels.size());
            std::mt19937 rng(unsigned(channels * 10 - type));
            for (auto& b : pixels)
                b = std::uint8_t(rng());
            scatterPixels(writers.data(), pixels.data(), f, start, n);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(std::memcmp(static_cast<unsigned char*>(writers[std::size_t(c)].data)
                                              + std::size_t(start + i) * std::size_t(es),
                                          pixels.data() + std::size_t(i * channels + c) * std::size_t(es), std::size_t(es)),
                              0)
                        << "type " << type << ", channel " << c << ", element " << i;
            writers.clear();
            std::vector<DataChannel::TileReadOnly> readers;
            for (auto& t : tiles)
                readers.emplace_back(&t, 0);
            gatherPixels(back.data(), readers.data(), f, start, n);
            EXPECT_EQ(back, pixels) << "type " << type << ", " << channels << " channels";
        }
    }
}

TEST(CmmBridge, PixelFormatsOfPackedCodes)
{
    struct Case
    {
        unsigned code;
        std::vector<int> ids;
        int type;
    };
    const Case cases[] = {
        {0x60019u, {ChannelRed, ChannelGreen, ChannelBlue}, ElementU8},
        {0x60c99u, {ChannelBlue, ChannelGreen, ChannelRed, ChannelAlpha}, ElementU8},
        {0x60419u, {ChannelBlue, ChannelGreen, ChannelRed}, ElementU8},
        {0x5008au | 0x800u, {ChannelAlpha, ChannelGray}, ElementU16},
        {0x80020u, {ChannelCyan, ChannelMagenta, ChannelYellow, ChannelBlack}, ElementFloat},
        {0x60119u, {ChannelRed, ChannelGreen, ChannelBlue}, ElementU8}, // two extra channels add nothing
        {0x70019u, {}, 0},
        {0x6001bu, {}, 0},
        {0x62019u, {}, 0}, // flavour
    };
    for (const Case& c : cases) {
        const PixelFormat f = pixelFormatFromCmmFormat(c.code);
        ASSERT_EQ(f.count, int(c.ids.size())) << std::hex << c.code;
        for (int i = 0; i < f.count; ++i) {
            EXPECT_EQ(f.entries[i].channelId, c.ids[std::size_t(i)]) << std::hex << c.code;
            EXPECT_EQ(f.entries[i].channelType, c.type);
        }
    }
    EXPECT_EQ(cmmFormatPixelBytes(0x60c99u), 4);
    EXPECT_EQ(cmmFormatPixelBytes(0x60098u), 16);
}

TEST(CmmBridge, NoEngineMeansNoProcessing)
{
    PixelFormat rgb(RGB, ElementU8), gray(1u << ChannelGray, ElementU8);
    EXPECT_FALSE(getCMMProcessing(rgb, {}, gray, {}, {}));
}

// ---- colour conversion through a processor ----

TEST(PixelPlane, ConvertRectSendsColourThroughTheProcessorAndCopiesAlpha)
{
    FakeColourEngine::Installed engine;
    FakeColourEngine::Profile a{0x52474220u}, b{0x52474220u};
    {
        const Qorva::CMM::ProfilePtr pa = FakeColourEngine::profile(a), pb = FakeColourEngine::profile(b);
        PixelPlane src = patternPlane(RGBA, QSize(100, 70));
        src.setProfile(pa);
        const std::uint8_t flat = 40;
        src.channelRW(ChannelBlue)->fillRect(src.bounds(), &flat);

        PixelPlane same(RGBA, ElementU8, QSize(100, 70), pa);
        same.convertRect(src, {0, 0, 100, 70}, {0, 0});
        EXPECT_EQ(same.channel(ChannelRed), src.channel(ChannelRed)) << "same profile: a plain (shared) copy";

        PixelPlane other(RGBA, ElementU8, QSize(100, 70), pb);
        other.convertRect(src, {10, 0, 100, 70}, {0, 5});
        EXPECT_EQ(at<std::uint8_t>(*other.channel(ChannelRed), 0, 5), std::uint8_t(255 - std::uint8_t(70 + ChannelRed)));
        EXPECT_EQ(at<std::uint8_t>(*other.channel(ChannelBlue), 80, 60), 255 - 40);
        EXPECT_EQ(at<std::uint8_t>(*other.channel(ChannelAlpha), 0, 5), std::uint8_t(70 + ChannelAlpha))
            << "alpha copied unchanged";
        EXPECT_EQ(at<std::uint8_t>(*other.channel(ChannelRed), 0, 4), 0) << "above the destination point";

        // Reading through a processor: a uniform source writes one pixel over its part.
        const Qorva::CMM::ProcessingPtr proc = planeCMMProcessing(src, other);
        ASSERT_TRUE(proc);
        PixelPlane flatPlane(RGB, ElementU8, QSize(70, 70), pa);
        const std::uint8_t pixel[3] = {1, 2, 3};
        flatPlane.fillRect(flatPlane.bounds(), pixel, PixelFormat(RGB, ElementU8));
        std::vector<std::uint8_t> buf(std::size_t(72 * 3 * 2), 9);
        flatPlane.getConverted({-2, 68, 70, 70}, buf.data(), 0, *proc);
        EXPECT_EQ(buf[0], 9) << "outside: untouched";
        EXPECT_EQ(buf[6], 254);
        EXPECT_EQ(buf[71 * 3 + 2], 252) << "last pixel of the first row";

        // Writing through it.
        std::vector<std::uint8_t> rgb(std::size_t(3 * 3), 200);
        flatPlane.setConverted({1, 1, 4, 2}, rgb.data(), 0, *proc);
        EXPECT_EQ(at<std::uint8_t>(*flatPlane.channel(ChannelGreen), 2, 1), 55);
        EXPECT_EQ(at<std::uint8_t>(*flatPlane.channel(ChannelGreen), 4, 1), 2);
    }
    EXPECT_EQ(FakeColourEngine::liveProcessors.load(), 0);
    EXPECT_EQ(a.refs.load(), 0);
}

// A growth the allocator refuses reports null and leaves the named buffer as it was.
TEST(BufferMgr, FailedGrowthKeepsTheOldBlock)
{
#if defined(QORVA_SANITIZED)
    GTEST_SKIP() << "the sanitizer's allocator aborts on impossible sizes";
#else
    struct Owner;
    tBufferMgr<Owner> mgr;
    unsigned char* block = mgr.GetBuffer("work", 16, true);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, 16);
    EXPECT_EQ(mgr.GetBuffer("work", std::size_t(1) << 62, false), nullptr);
    unsigned char* again = mgr.GetBuffer("work", 16, false);
    EXPECT_EQ(again, block);
    EXPECT_EQ(again[15], 0x5A);
#endif
}

// A processor whose layouts do not match the plane's element types moves nothing: its elements
// would not fit the tiles.
TEST(PixelPlane, ProcessorOfAnotherElementTypeLeavesThePlaneAlone)
{
    FakeColourEngine::Installed engine;
    FakeColourEngine::Profile a{0x52474220u}, b{0x52474220u};
    {
        PixelPlane src(RGB, ElementU8, QSize(64, 64), FakeColourEngine::profile(a));
        PixelPlane wide(RGB, ElementU16, QSize(64, 64), FakeColourEngine::profile(b));
        const Qorva::CMM::ProcessingPtr proc = planeCMMProcessing(src, wide);
        ASSERT_TRUE(proc);
        std::vector<std::uint8_t> pixels(64 * 64 * 3, 200);
        wide.setConverted(wide.bounds(), pixels.data(), 0, *proc);
        EXPECT_TRUE(wide.channel(ChannelRed)->isUniform(nullptr));
        wide.convertColorChannels(src, *proc, src.bounds(), {0, 0});
        EXPECT_EQ(at<std::uint16_t>(*wide.channel(ChannelGreen), 3, 3), 0);
        std::vector<std::uint8_t> out(64 * 64 * 3, 7);
        wide.getConverted(wide.bounds(), out.data(), 0, *proc);
        EXPECT_EQ(out[100], 7);
    }
}
