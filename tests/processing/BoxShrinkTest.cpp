#include "processing/BoxShrink.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qorva::DataStorage;

TEST(BoxShrink, EdgeBlocksCountTheirOwnElements)
{
    std::vector<std::uint8_t> d = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::vector<std::uint64_t> sums;
    boxShrink(2, 2, 5, 3, d.data(), sums, 1);
    // Full blocks / 4, last column / 2, last row / 2, corner / 1; truncated; rows keep 5 pixels.
    EXPECT_EQ(d, (std::vector<std::uint8_t>{4, 6, 7, 4, 5, 11, 13, 15, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_EQ(sums.size(), 6u);

    std::vector<std::uint8_t> narrow = {10, 20, 30, 40, 50, 60};
    boxShrink(4, 2, 2, 3, narrow.data(), sums, 1); // width < blockW: one block column
    EXPECT_EQ(narrow, (std::vector<std::uint8_t>{25, 20, 55, 40, 50, 60}));

    std::vector<float> same = {0.5f, 0.25f, 1.0f};
    std::vector<float> fsums;
    boxShrink(1, 1, 3, 1, same.data(), fsums, 1);
    EXPECT_EQ(same, (std::vector<float>{0.5f, 0.25f, 1.0f}));
}

TEST(BoxShrink, PlainTruncatesWeightedRounds)
{
    std::vector<std::uint8_t> a = {1, 2, 2, 2}, b = a;
    const std::vector<std::uint8_t> opaque(4, 255), clear(4, 0);
    std::vector<std::uint64_t> sums;
    std::vector<float> cs, ws;
    boxShrink(2, 2, 2, 2, a.data(), sums, 1);
    EXPECT_EQ(a[0], 1); // 7 / 4 truncated
    boxShrinkWeighted(2, 2, 2, 2, b.data(), cs, opaque.data(), ws, 1);
    EXPECT_EQ(b[0], 2); // 1.75 rounded
    std::vector<std::uint8_t> c = {9, 9, 9, 9};
    boxShrinkWeighted(2, 2, 2, 2, c.data(), cs, clear.data(), ws, 1);
    EXPECT_EQ(c[0], 0) << "no weight: the zero colour sum undivided";

    // A float alpha sum below 1e-5 leaves the colour sum undivided.
    std::vector<float> f = {0.5f, 0.5f};
    const std::vector<float> tiny = {1e-6f, 1e-6f};
    boxShrinkWeighted(2, 1, 2, 1, f.data(), cs, tiny.data(), ws, 1);
    EXPECT_FLOAT_EQ(f[0], 1e-6f);
}

TEST(BoxShrink, InterleavedChannelsAndLargeBlocks)
{
    // Three channels land in their own positions; the alpha buffer is only read.
    std::vector<std::uint16_t> d = {100, 1000, 10000, 300, 3000, 30000};
    const std::vector<std::uint16_t> alpha = {65535, 65535};
    std::vector<float> cs, ws;
    boxShrinkWeighted(2, 1, 2, 1, d.data(), cs, alpha.data(), ws, 3);
    EXPECT_EQ((std::vector<std::uint16_t>(d.begin(), d.begin() + 3)), (std::vector<std::uint16_t>{200, 2000, 20000}));
    EXPECT_EQ(alpha, (std::vector<std::uint16_t>{65535, 65535}));

    // A 300 x 300 block of full 16-bit values sums past 2^32: the mean stays full.
    std::vector<std::uint16_t> big(300 * 300, 65535);
    std::vector<std::uint64_t> sums;
    boxShrink(300, 300, 300, 300, big.data(), sums, 1);
    EXPECT_EQ(big[0], 65535);
}
