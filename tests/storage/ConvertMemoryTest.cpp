#include "storage/core/ConvertMemory.h"
#include "storage/core/CpuLevel.h"
#include "storage/core/ElementTraits.h"
#include "storage/core/StorageLog.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Qorva::DataStorage;

namespace {

template <typename D, typename S>
D convertOne(S v)
{
    D out{};
    EXPECT_TRUE(convertMemory(&out, &v, ElementTraits<D>::code, ElementTraits<S>::code, 1));
    return out;
}

// Collects critical messages of "lib.ds" while it lives.
struct CriticalLog
{
    static inline std::vector<std::string>* lines = nullptr;
    QtMessageHandler previous;
    std::vector<std::string> captured;
    CriticalLog()
    {
        lines = &captured;
        previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
            if (type == QtCriticalMsg && ctx.category && std::strcmp(ctx.category, "lib.ds") == 0)
                lines->push_back(msg.toStdString());
        });
    }
    ~CriticalLog() { qInstallMessageHandler(previous); }
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

} // namespace

TEST(ConvertMemory, IntegerRules)
{
    struct Case { std::uint8_t u8; std::uint16_t u16; } widen[] = {{0, 0}, {1, 257}, {128, 32896}, {255, 65535}};
    for (const auto& c : widen)
        EXPECT_EQ((convertOne<std::uint16_t>(c.u8)), c.u16);
    struct Narrow { std::uint16_t in; std::uint8_t out; } narrow[] = {
        {0, 0}, {129, 0}, {130, 1}, {386, 1}, {387, 2}, {32896, 128}, {65407, 254}, {65408, 255}, {65535, 255}};
    for (const auto& c : narrow)
        EXPECT_EQ((convertOne<std::uint8_t>(c.in)), c.out) << c.in;
}

TEST(ConvertMemory, IntegerToFloatUsesTheNearestReciprocal)
{
    EXPECT_EQ(std::bit_cast<std::uint32_t>(convertOne<float>(std::uint8_t(1))), 0x3B808081u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(convertOne<float>(std::uint16_t(1))), 0x37800080u);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(convertOne<double>(std::uint8_t(1))), 0x3F70101010101010ull);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(convertOne<double>(std::uint16_t(1))), 0x3EF0001000100010ull);
    EXPECT_EQ(convertOne<float>(std::uint8_t(255)), 1.0f);
    EXPECT_EQ(convertOne<double>(std::uint8_t(255)), 1.0);
    EXPECT_EQ(convertOne<float>(std::uint16_t(65535)), 1.0f);
    EXPECT_EQ(convertOne<double>(std::uint16_t(65535)), 1.0);
    EXPECT_EQ(convertOne<float>(std::uint8_t(100)), 100.0f * std::bit_cast<float>(0x3B808081u));
}

TEST(ConvertMemory, FloatToIntegerTruncatesWithoutClamping)
{
    struct Case { float in; std::uint8_t u8; std::uint16_t u16; const char* why; } cases[] = {
        {0.0f, 0, 0, "zero"},
        {1.0f, 255, 65535, "full intensity"},
        {0.5f, 128, 32768, "halves round up"},
        {2.0f, 254, 65534, "wraps modulo 256 and 65536"},
        {-1.0f, 2, 2, "truncation toward zero of -254.5"},
        {kNaN, 0, 0, "NaN"},
        {kInf, 0, 0, "+inf"},
        {-kInf, 0, 0, "-inf"},
        {1e10f, 0, 0, "outside the 32-bit range"},
        {0.5f / 255.0f, 1, 1, "a product of 0.5 rounds up"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ((convertOne<std::uint8_t>(c.in)), c.u8) << c.why;
        if (c.in == 0.5f / 255.0f)
            continue; // exact half only in single precision, and only for 8 bits
        EXPECT_EQ((convertOne<std::uint8_t>(double(c.in))), c.u8) << c.why << " (double)";
        EXPECT_EQ((convertOne<std::uint16_t>(c.in)), c.u16) << c.why;
        EXPECT_EQ((convertOne<std::uint16_t>(double(c.in))), c.u16) << c.why << " (double)";
    }
    // The float rule computes in single precision, the double rule in double precision.
    const double justBelowHalf = 0.5 / 65535.0 - 1e-12;
    EXPECT_EQ((convertOne<std::uint16_t>(justBelowHalf)), 0);
}

TEST(ConvertMemory, FloatAndDouble)
{
    const double widened = convertOne<double>(-0.0f);
    EXPECT_EQ(widened, 0.0);
    EXPECT_FALSE(std::signbit(widened)) << "-0.0 becomes +0.0";
    EXPECT_EQ(convertOne<float>(1.0 / 3.0), float(1.0 / 3.0));
    EXPECT_FALSE(std::signbit(convertOne<float>(-0.0)));
    EXPECT_TRUE(std::isnan(convertOne<double>(kNaN)));
    EXPECT_EQ(convertOne<double>(kInf), double(kInf));
}

TEST(ConvertMemory, EveryIntegerValueSurvivesTheRoundTripThroughFloat)
{
    // Long enough runs that a bulk converter, where there is one, takes most of them.
    std::vector<std::uint8_t> u8(256), back8(256);
    for (int i = 0; i < 256; ++i)
        u8[std::size_t(i)] = std::uint8_t(i);
    std::vector<float> f(65536);
    ASSERT_TRUE(convertMemory(f.data(), u8.data(), -3, -1, 256));
    ASSERT_TRUE(convertMemory(back8.data(), f.data(), -1, -3, 256));
    EXPECT_EQ(u8, back8);

    std::vector<std::uint16_t> u16(65536), back16(65536);
    for (int i = 0; i < 65536; ++i)
        u16[std::size_t(i)] = std::uint16_t(i);
    ASSERT_TRUE(convertMemory(f.data(), u16.data(), -3, -2, 65536));
    ASSERT_TRUE(convertMemory(back16.data(), f.data(), -2, -3, 65536));
    EXPECT_EQ(u16, back16);
    // And one by one, through the scalar rule alone.
    for (int i = 0; i < 65536; i += 7)
        EXPECT_EQ((convertOne<std::uint16_t>(convertOne<float>(std::uint16_t(i)))), i);
}

TEST(ConvertMemory, BulkPartAndTailFollowTheirOwnRounding)
{
    const float v = 0.5f / 255.0f;
    ASSERT_EQ(v * 255.0f, 0.5f);
    std::vector<float> in(20, v);
    std::vector<std::uint8_t> out(20, 0xAA);
    ASSERT_TRUE(convertMemory(out.data(), in.data(), -1, -3, 20));
    const bool bulk = Simd::convertKernelFor(-1, -3) && cpuLevel() >= 1;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(out[std::size_t(i)], (bulk && i < 16) ? 0 : 1) << i;
}

TEST(ConvertMemory, CountZeroAndSameTypes)
{
    const int types[] = {-1, -2, -3, -4};
    for (int d : types)
        for (int s : types)
            EXPECT_TRUE(convertMemory(nullptr, nullptr, d, s, 0)) << d << " " << s;
    const unsigned char in[6] = {1, 2, 3, 4, 5, 6};
    unsigned char out[7] = {};
    EXPECT_TRUE(convertMemory(out, in, 3, 3, 2));
    EXPECT_EQ(std::memcmp(out, in, 6), 0);
    EXPECT_EQ(out[6], 0);
}

TEST(ConvertMemory, UnsupportedPairsWriteNothingAndLog)
{
    struct Case { int dst, src; } cases[] = {{4, 3}, {-1, 1}, {1, -1}, {0, 0}, {-1, 0}, {-5, -1}};
    for (const Case& c : cases) {
        CriticalLog log;
        unsigned char out[16];
        std::memset(out, 0x5A, sizeof out);
        const unsigned char in[16] = {};
        EXPECT_FALSE(convertMemory(out, in, c.dst, c.src, 1));
        EXPECT_FALSE(convertMemoryStrided(out, in, c.dst, c.src, 1, 1, 4, 4, 4, 4));
        for (unsigned char b : out)
            EXPECT_EQ(b, 0x5A);
        ASSERT_EQ(log.captured.size(), 2u);
        const std::string want = "can't convert memory for src type: " + std::to_string(c.src)
                                 + ", dst type: " + std::to_string(c.dst) + "\n";
        EXPECT_EQ(log.captured[0], want);
    }
}

TEST(ConvertMemory, StridedIntoInterleavedPixels)
{
    // A 3 x 2 part of a u8 tile (rows 64 apart) into a 4-byte-per-pixel buffer.
    std::vector<std::uint8_t> tile(64 * 2);
    for (int i = 0; i < 128; ++i)
        tile[std::size_t(i)] = std::uint8_t(i);
    std::vector<std::uint8_t> pixels(4 * 3 * 2, 0xEE);
    ASSERT_TRUE(convertMemoryStrided(pixels.data(), tile.data(), -1, -1, 3, 2, 4, 1, 12, 64));
    const std::vector<std::uint8_t> want = {0, 0xEE, 0xEE, 0xEE, 1, 0xEE, 0xEE, 0xEE, 2, 0xEE, 0xEE, 0xEE,
                                            64, 0xEE, 0xEE, 0xEE, 65, 0xEE, 0xEE, 0xEE, 66, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(pixels, want);

    // Converting while scattering: u16 tile rows into float pixels with gaps.
    std::vector<std::uint16_t> wide(64 * 2, 65535);
    std::vector<float> floats(3 * 2 * 2, -7.0f);
    ASSERT_TRUE(convertMemoryStrided(floats.data(), wide.data(), -3, -2, 3, 2, 8, 2, 24, 128));
    for (std::size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(floats[i], i % 2 == 0 ? 1.0f : -7.0f) << i;

    // Packed rows with their own strides convert row by row.
    std::vector<std::uint8_t> src(64 * 3, 255);
    std::vector<std::uint16_t> dst(40 * 3, 1);
    ASSERT_TRUE(convertMemoryStrided(dst.data(), src.data(), -2, -1, 32, 3, 2, 1, 80, 64));
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(dst[std::size_t(r * 40 + i)], i < 32 ? 65535 : 1);

    // User types copy their bytes whatever the step.
    const unsigned char user[6] = {1, 2, 3, 4, 5, 6};
    unsigned char spread[10] = {};
    ASSERT_TRUE(convertMemoryStrided(spread, user, 3, 3, 2, 1, 5, 3, 10, 6));
    const unsigned char wantSpread[10] = {1, 2, 3, 0, 0, 4, 5, 6, 0, 0};
    EXPECT_EQ(std::memcmp(spread, wantSpread, 10), 0);
    EXPECT_TRUE(convertMemoryStrided(nullptr, nullptr, -1, -3, 0, 5, 1, 4, 0, 0));
}
