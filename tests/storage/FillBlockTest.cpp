#include "storage/core/BufferMgr.h"
#include "storage/core/FillBlock.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

using namespace Qorva::DataStorage;

TEST(FillBlock, OddElementSizeKeepsTheGapBetweenRows)
{
    std::array<unsigned char, 20> buf;
    buf.fill(0xEE);
    const unsigned char v[3] = {1, 2, 3};
    fillBlock(buf.data(), v, 3, 2, 2, 10);
    const std::array<unsigned char, 20> want = {1, 2, 3, 1, 2, 3, 0xEE, 0xEE, 0xEE, 0xEE,
                                                1, 2, 3, 1, 2, 3, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(buf, want);
}

TEST(FillBlock, WordSizesContiguousAndStrided)
{
    for (int size : {1, 2, 4, 8}) {
        std::vector<unsigned char> value(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i)
            value[std::size_t(i)] = std::uint8_t(0x10 + i);
        // Unaligned destination, contiguous rows: one run of 15 elements.
        std::vector<unsigned char> a(1 + 15 * std::size_t(size) + 4, 0);
        fillBlock(a.data() + 1, value.data(), size, 5, 3, 5 * size);
        for (int e = 0; e < 15; ++e)
            EXPECT_EQ(std::memcmp(a.data() + 1 + e * size, value.data(), std::size_t(size)), 0) << size;
        EXPECT_EQ(a[0], 0);
        EXPECT_EQ(a.back(), 0);

        // Strided: only every element's own bytes are written.
        const int step = size + 2;
        std::vector<unsigned char> b(std::size_t(step) * 4 * 2, 0);
        fillBlockStrided(b.data(), value.data(), size, 4, 2, step, step * 4);
        for (std::size_t i = 0; i < b.size(); ++i) {
            const int inElement = int(i % std::size_t(step));
            if (inElement < size)
                EXPECT_EQ(b[i], value[std::size_t(inElement)]) << size << " byte " << i;
            else
                EXPECT_EQ(b[i], 0) << size << " byte " << i;
        }

        // A step equal to the element size behaves as fillBlock.
        std::vector<unsigned char> c(a.size(), 0), d(a.size(), 0);
        fillBlock(c.data(), value.data(), size, 3, 2, 4 * size);
        fillBlockStrided(d.data(), value.data(), size, 3, 2, size, 4 * size);
        EXPECT_EQ(c, d);
    }
}

TEST(FillBlock, NothingForEmptyBlocks)
{
    unsigned char buf[8] = {};
    const unsigned char v = 9;
    fillBlock(buf, &v, 1, 0, 4, 2);
    fillBlock(buf, &v, 1, 4, 0, 4);
    fillElements(buf, &v, 1, 0);
    fillElements(nullptr, &v, 4, 0);
    for (unsigned char b : buf)
        EXPECT_EQ(b, 0);
    const unsigned char v5[5] = {1, 2, 3, 4, 5};
    unsigned char five[11] = {};
    fillElements(five, v5, 5, 2);
    EXPECT_EQ(five[9], 5);
    EXPECT_EQ(five[10], 0);
}

TEST(ScratchBuffers, GrowNeverShrinkAndArePerThread)
{
    void* small = threadScratchBuffer(1000, false);
    ASSERT_NE(small, nullptr);
    void* big = threadScratchBuffer(100000, true);
    EXPECT_EQ(static_cast<unsigned char*>(big)[99999], 0);
    EXPECT_EQ(threadScratchBuffer(1000, false), big) << "a buffer never shrinks";
    EXPECT_NE(threadInputScratchBuffer(10, false), big) << "the two buffers are separate";

    void* other = nullptr;
    std::thread t([&] { other = threadScratchBuffer(10, false); });
    t.join();
    EXPECT_NE(other, big);
}

TEST(BufferMgr, NamedBuffersGrowKeepingTheirContents)
{
    struct Owner {};
    tBufferMgr<Owner> mgr;
    EXPECT_EQ(mgr.GetBuffer("work", 10, false), nullptr);
    EXPECT_FALSE(mgr.contains("work"));
    unsigned char* a = mgr.GetBuffer("work", 10, true);
    ASSERT_NE(a, nullptr);
    std::memcpy(a, "abcdefghij", 10);
    unsigned char* b = mgr.GetBuffer("work", 5000, true);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::memcmp(b, "abcdefghij", 10), 0);
    EXPECT_EQ(mgr.GetBuffer("work", 3, false), b);
    float* f = mgr.GetBuffer<float>("work", 1250, false);
    EXPECT_EQ(static_cast<void*>(f), static_cast<void*>(b)) << "1250 floats fit in 5000 bytes";
    EXPECT_EQ(mgr.GetBuffer<float>("work", SIZE_MAX / 2, false), nullptr) << "a byte count that overflows";
}
