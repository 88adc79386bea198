// What every family shares: the walk over rows 64 elements apart, the untouched remainder of a
// row, empty regions, the path choice by alignment, and the width contract of the entries.

#include "SimdTestSupport.h"

namespace Qorva::DataStorage::Simd::Test {
namespace {

namespace R = Reference;

// A member with three element sizes in one call, so that every pointer advances by its own pitch.
constexpr auto kMixed = ipolMaskKernelEntry<kU16, kU8, kFloat, kU16>;

struct Tile {
    Buffer<u16> dst;
    Buffer<u8> x1;
    Buffer<float> x2;
    Buffer<u16> mask;

    explicit Tile(std::size_t offsetDst = 0, std::size_t offsetX1 = 0, std::size_t offsetX2 = 0, std::size_t offsetMask = 0)
        : dst(kTile, offsetDst), x1(kTile, offsetX1), x2(kTile, offsetX2), mask(kTile, offsetMask)
    {
        Random random(21);
        for (std::size_t i = 0; i < kTile; ++i) {
            x1[i] = u8(random.next());
            x2[i] = random.unit();
            mask[i] = u16(random.next());
        }
    }

    void run(int width, int height) { kMixed(std::array<int, 2> { width, height }.data(), dst.data(), x1.data(), x2.data(), mask.data()); }

    u16 want(std::size_t i) const
    {
        R::Trace t;
        return R::ipolMaskKernel<kU16, kU8, kFloat, kU16>(t, x1[i], x2[i], mask[i]);
    }
};

constexpr u16 kSentinel = 0xA5A5;

TEST(SimdKernelFrame, WritesExactlyTheRegionRowsApartByTheirPitch)
{
    for (const int width : { 16, 32, 48, 64 }) {
        for (const int height : { 1, 2, 63, 64 }) {
            Tile tile;
            tile.run(width, height);
            for (std::size_t i = 0; i < kTile; ++i) {
                const bool inside = int(i % kRowPitch) < width && int(i / kRowPitch) < height;
                ASSERT_EQ(tile.dst[i], inside ? tile.want(i) : kSentinel)
                    << width << " x " << height << ", element " << i % kRowPitch << " of row " << i / kRowPitch;
            }
        }
    }
}

TEST(SimdKernelFrame, WholeRowsAsOneRunEqualTheTile)
{
    Tile tile, run;
    tile.run(64, 64);
    run.run(64 * 64, 1);
    for (std::size_t i = 0; i < kTile; ++i)
        ASSERT_EQ(run.dst[i], tile.dst[i]) << i;
}

TEST(SimdKernelFrame, EmptyHeightWritesNothing)
{
    for (const int height : { 0, -1, -64 }) {
        Tile tile;
        tile.run(64, height);
        for (std::size_t i = 0; i < kTile; ++i)
            ASSERT_EQ(tile.dst[i], kSentinel) << "height " << height;
    }
}

// One misaligned pointer is enough to take the unaligned path; the values do not change.
TEST(SimdKernelFrame, AnyMisalignedPointerGivesTheSameValues)
{
    Tile aligned;
    aligned.run(64, 64);
    for (int which = 0; which < 4; ++which) {
        Tile shifted(which == 0, which == 1, which == 2, which == 3);
        shifted.run(64, 64);
        for (std::size_t i = 0; i < kTile; ++i)
            ASSERT_EQ(shifted.dst[i], aligned.dst[i]) << "pointer " << which << " misaligned, element " << i;
    }
}

#if !defined(NDEBUG) || defined(QORVA_SANITIZED)
// Debug and sanitizer builds stop at a width that the guards would have kept on the scalar loop.
TEST(SimdKernelFrameDeathTest, EntriesRefuseWidthsOutsideTheContract)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int width : { 0, 1, 8, 24, -16 }) {
        Tile tile;
        EXPECT_DEATH(tile.run(width, 1), "width") << width;
        u8 a[16] = {}, b[16] = {}, d[16] = {};
        const int size[2] = { width, 1 };
        EXPECT_DEATH(mulKernel_u8_u8_u8(size, d, a, b), "mulKernel_u8_u8_u8") << width;
    }
}
#else
// Release builds do not check; a width of 0 or less still writes nothing.
TEST(SimdKernelFrame, EmptyWidthWritesNothing)
{
    for (const int width : { 0, -16 }) {
        Tile tile;
        tile.run(width, 64);
        for (std::size_t i = 0; i < kTile; ++i)
            ASSERT_EQ(tile.dst[i], kSentinel) << "width " << width;
    }
}
#endif

} // namespace
} // namespace Qorva::DataStorage::Simd::Test
