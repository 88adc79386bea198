#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Qorva::DataStorage;

namespace {
constexpr unsigned bit(int id) { return 1u << id; }
}

TEST(ElementTypes, SizesOfTypeCodes)
{
    EXPECT_EQ(elementSizeOf(-1), 1);
    EXPECT_EQ(elementSizeOf(-2), 2);
    EXPECT_EQ(elementSizeOf(-3), 4);
    EXPECT_EQ(elementSizeOf(-4), 8);
    EXPECT_EQ(elementSizeOf(12), 12);
    EXPECT_EQ(elementSizeOf(0), 0);
}

TEST(ChannelNames, NamesParseBackToTheirIds)
{
    for (int id = 0; id <= 25; ++id)
        EXPECT_EQ(channelIdFromName(channelName(id)), id) << channelName(id);
    EXPECT_STREQ(channelName(26), "(wrong channel id)");
    EXPECT_STREQ(channelName(-1), "(wrong channel id)");
    EXPECT_EQ(channelIdFromName("(wrong channel id)"), 0);
    EXPECT_EQ(channelIdFromName("Blue"), 4);
    EXPECT_EQ(channelIdFromName("Black"), 8);
    EXPECT_EQ(channelIdFromName("B"), 11);
    EXPECT_EQ(channelIdFromName("A"), 10);
    EXPECT_EQ(channelIdFromName("(UserType8)"), 0);
    EXPECT_EQ(channelIdFromName("Q"), 0);
}

// Short names end before the characters the rules look at; the parser must stop at the end.
TEST(ChannelNames, ShortNamesAreNotReadPastTheirEnd)
{
    struct Case { const char* text; int id; } cases[] = {
        {"", 0}, {"(", 0}, {"(User", 0}, {"G", 3}, {"Ga", 3}, {"M", 14}, {"Mg", 14},
        {"Bl", 4}, {"B", 11}, {"Al", 13}, {"Gra", 1}, {"Mag", 6},
    };
    for (const Case& c : cases) {
        // Copy into a buffer of exactly the text's length so that ASan sees any read beyond it.
        const size_t n = std::strlen(c.text) + 1;
        std::unique_ptr<char[]> exact(new char[n]);
        std::memcpy(exact.get(), c.text, n);
        EXPECT_EQ(channelIdFromName(exact.get()), c.id) << '"' << c.text << '"';
    }
    EXPECT_EQ(channelIdFromName(nullptr), 0);
}

TEST(ChannelNames, ColorModelNeedsAnExactSetOfColourChannels)
{
    struct Case { unsigned mask; int model; } cases[] = {
        {bit(2) | bit(3) | bit(4) | bit(13), 2}, {bit(2) | bit(3), 0}, {bit(1) | bit(12), 0},
        {bit(1), 1}, {480, 3}, {3584, 4}, {4096, 5}, {0, 0}, {bit(13), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorModelOfChannels(c.mask), c.model) << std::hex << c.mask;
}

TEST(PixelFormat, FromMaskInAscendingOrder)
{
    PixelFormat f(bit(2) | bit(3) | bit(4) | bit(13), -3);
    ASSERT_EQ(f.count, 4);
    const int ids[] = {2, 3, 4, 13};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.entries[i].channelId, ids[i]);
        EXPECT_EQ(f.offsets[i], 4 * i);
    }
    EXPECT_EQ(f.bytesPerPixel, 16);
    EXPECT_EQ(f.commonType, -3);
    EXPECT_EQ(f.index[13], 3);
    EXPECT_EQ(f.index[1], -1);

    f.addChannel(16, -1);
    EXPECT_EQ(f.commonType, 0);
    EXPECT_EQ(f.bytesPerPixel, 17);
    EXPECT_EQ(f.offsets[4], 16);
}

TEST(PixelFormat, BGRA8AndPlaceholders)
{
    PixelFormat f;
    f.setBGRA8();
    EXPECT_EQ(f.bytesPerPixel, 4);
    EXPECT_EQ(f.commonType, -1);
    EXPECT_EQ(f.index[13], 3);
    EXPECT_EQ(f.channelMask(), bit(2) | bit(3) | bit(4) | bit(13));

    const PixelFormat p = f.withPlaceholders(bit(13));
    EXPECT_EQ(p.bytesPerPixel, 4);
    EXPECT_EQ(p.entries[3].channelId, 0);
    EXPECT_EQ(p.offsets[3], 3);
    EXPECT_EQ(p.index[13], -1);
    const PixelFormat c = p.compacted();
    EXPECT_EQ(c.count, 3);
    EXPECT_EQ(c.bytesPerPixel, 3);
}

TEST(PixelFormat, EqualityIsByEntriesInOrder)
{
    PixelFormat a(std::vector<int>{2, 3, 4}, -1);
    PixelFormat b(std::vector<int>{4, 3, 2}, -1);
    EXPECT_FALSE(a == b);
    PixelFormat c;
    c.addChannel(2, -1);
    c.addChannel(3, -1);
    c.addChannel(4, -1);
    EXPECT_TRUE(a == c);
}

TEST(PixelFormat, RemoveChannel)
{
    const PixelFormat::Entry pairs[] = {{2, -2}, {13, -1}, {-1, 0}};
    PixelFormat f(pairs);
    const PixelFormat before = f;
    f.removeChannel(5);
    EXPECT_TRUE(f == before);
    f.removeChannel(2);
    ASSERT_EQ(f.count, 1);
    EXPECT_EQ(f.offsets[0], 0);
    EXPECT_EQ(f.commonType, -1);
    EXPECT_EQ(f.index[13], 0);
}

TEST(PixelFormat, RefusesASeventeenthEntryAndIdsOutsideThePlane)
{
    std::vector<int> twenty;
    for (int i = 0; i < 20; ++i)
        twenty.push_back(i % 17);
    PixelFormat f(twenty, -1);
    EXPECT_EQ(f.count, 16);
    EXPECT_FALSE(f.addChannel(1, -1));
    EXPECT_EQ(f.count, 16);
    EXPECT_EQ(f.bytesPerPixel, 16);

    PixelFormat g;
    EXPECT_FALSE(g.addChannel(31, -1));
    EXPECT_FALSE(g.addChannel(-2, -1));
    EXPECT_EQ(g.count, 0);
    EXPECT_EQ(PixelFormat(0x80000002u, -1).count, 1) << "bit 31 names no plane slot";
    const int ids[] = {1, 40, 2, -1};
    EXPECT_EQ(PixelFormat(ids, -2).count, 2);
}
