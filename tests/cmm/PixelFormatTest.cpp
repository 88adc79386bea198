#include "CmmTestSupport.h"
#include "cmm/ColorFormat.h"
#include "cmm/ElementKernels.h"
#include "storage/core/ElementTraits.h"
#include "storage/core/CmmBridge.h"
#include "storage/image/PixelFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Qorva::CMM;
using Qorva::DataStorage::PixelFormat;
using Qorva::DataStorage::pixelFormatFromCmmFormat;
namespace Element {
constexpr int U8 = Qorva::DataStorage::ElementU8, U16 = Qorva::DataStorage::ElementU16, Float = Qorva::DataStorage::ElementFloat;
}

namespace {
enum Id { Gray = 1, Red, Green, Blue, Cyan, Magenta, Yellow, Black, L, A, B, Indexed, Alpha, Mask };
}

TEST(ColorFormatCode, FromPixelFormats)
{
    struct Case { PixelFormat format; uint32_t want; const char* why; };
    const Case cases[] = {
        { PixelFormat({ Blue, Green, Red, Alpha }, Element::U8), 0x60c99, "BGRA display layout" },
        { PixelFormat({ Red, Green, Blue }, Element::U8), 0x60019, "plain RGB" },
        { PixelFormat({ Green, Red, Blue }, Element::U8), 0, "colours out of order" },
        { PixelFormat({ Alpha, Gray }, Element::U16), 0x5000a | 0x80 | 0x800, "alpha before gray" },
        { PixelFormat({ Black, Yellow, Magenta, Cyan, Alpha }, Element::U16), 0x80022 | 0x80 | 0xc00, "reversed CMYK, alpha" },
        { PixelFormat({ Red, Green, Blue, Mask }, Element::Float), 0x60098, "any extra channel counts" },
        { PixelFormat({ Red, Green, Alpha, Blue }, Element::U8), 0, "extra between colours" },
        { PixelFormat({ Red, Green, Blue }, 8), 0, "8-byte elements" },
        { PixelFormat({ Indexed }, Element::U8), 0, "indexed" },
        { PixelFormat({ Alpha }, Element::U8), 0, "alpha alone" },
        { PixelFormat({ L, A, B }, Element::Float), 0x40018, "Lab float" },
    };
    for (const Case& c : cases) {
        TestSupport::MessageLog log;
        EXPECT_EQ(c.format.cmmFormat(), c.want) << c.why;
        EXPECT_TRUE(log.messages.isEmpty()) << c.why;
    }
    const PixelFormat::Entry mixed[] = { { Red, Element::U8 }, { Green, Element::U16 }, { Blue, Element::U8 }, { -1, 0 } };
    TestSupport::MessageLog log;
    EXPECT_EQ(PixelFormat(mixed).cmmFormat(), 0u);
    EXPECT_TRUE(log.contains("Not identical pixel type in Qorva pixel format not supported"));
}

TEST(ColorFormatCode, BackToPixelFormats)
{
    const uint32_t codes[] = { 0x40018, 0x40019, 0x4001a, 0x40098, 0x40099, 0x4009a, 0x50008, 0x50009, 0x5000a, 0x50088,
        0x50089, 0x5008a, 0x60018, 0x60019, 0x6001a, 0x60098, 0x60099, 0x6009a, 0x80020, 0x80021, 0x80022, 0x800a0,
        0x800a1, 0x800a2, 0x60419, 0x60c99, 0x5000a | 0x80 | 0x800, 0x80022 | 0x80 | 0xc00 };
    for (uint32_t code : codes)
        EXPECT_EQ(pixelFormatFromCmmFormat(code).cmmFormat(), code) << std::hex << code;
    const PixelFormat grayAlpha = pixelFormatFromCmmFormat(0x5000a | 0x80 | 0x800);
    ASSERT_EQ(grayAlpha.count, 2);
    EXPECT_EQ(grayAlpha.entries[0].channelId, Alpha);
    EXPECT_EQ(grayAlpha.entries[1].channelId, Gray);
    EXPECT_EQ(pixelFormatFromCmmFormat(0x60019 | (2 << 7)).count, 3) << "two extras: colours only";
    EXPECT_EQ(pixelFormatFromCmmFormat(0x70019).count, 0);
    TestSupport::MessageLog log;
    EXPECT_EQ(pixelFormatFromCmmFormat(0x60013).count, 0);
    EXPECT_TRUE(log.messages.isEmpty());
    EXPECT_EQ(pixelFormatFromCmmFormat(0x62019).count, 0);
    EXPECT_TRUE(log.contains("CMM Flavor in color format not supported"));
    EXPECT_EQ(colorModelFromSignature(iccSig("CMYK")), ColorSpace_CMYK);
    EXPECT_EQ(colorModelFromSignature(iccSig("XYZ ")), ColorSpace_Unknown);
}

TEST(ElementKernels, RoundTripsAndEdges)
{
    // Every 8-bit value survives input then output, plain and Lab.
    for (uint32_t code : { 0x60019u, 0x40019u }) {
        const InputKernel in = frontInputKernel(code);
        const OutputKernel out = frontOutputKernel(code);
        for (int v = 0; v < 256; ++v) {
            const uint8_t px[3] = { uint8_t(v), uint8_t(255 - v), uint8_t(v / 2) };
            uint16_t w[16];
            EXPECT_EQ(in(px, w, 3), px + 3);
            uint8_t back[3];
            EXPECT_EQ(out(w, back, 3), back + 3);
            EXPECT_EQ(std::memcmp(px, back, 3), 0) << std::hex << code << " " << v;
        }
    }
    uint8_t b8[3];
    const OutputKernel out8 = frontOutputKernel(0x60019);
    struct W8 { uint16_t w; uint8_t want; };
    for (const W8 c : { W8 { 129, 0 }, { 130, 1 }, { 65535, 255 } }) {
        const uint16_t w[3] = { c.w, c.w, c.w };
        out8(w, b8, 3);
        EXPECT_EQ(b8[0], c.want) << c.w;
    }
    const uint16_t over[3] = { 65535, 65400, 65281 };
    frontOutputKernel(0x40019)(over, b8, 3);
    EXPECT_EQ(b8[0], 255);
    EXPECT_EQ(b8[2], 255);

    uint16_t w[16];
    const uint16_t lab16[3] = { 65535, 32896, 32896 };
    frontInputKernel(0x4001a)(reinterpret_cast<const uint8_t*>(lab16), w, 3);
    EXPECT_EQ(w[0], 65280);
    EXPECT_EQ(w[1], 32768);
    uint16_t o16[3];
    const uint16_t labWork[3] = { 65280, 32768, 32768 };
    frontOutputKernel(0x4001a)(labWork, reinterpret_cast<uint8_t*>(o16), 3);
    EXPECT_EQ(o16[0], 65535);
    EXPECT_EQ(o16[1], 32896);

    float f[3];
    const uint16_t full[3] = { 65535, 65280, 65535 };
    frontOutputKernel(0x60018)(full, reinterpret_cast<uint8_t*>(f), 3);
    EXPECT_EQ(f[0], 1.0f);
    frontOutputKernel(0x40018)(full, reinterpret_cast<uint8_t*>(f), 3);
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[2], 1.0f);
    const float fin[3] = { 0.5f, -3.0f, std::numeric_limits<float>::quiet_NaN() };
    frontInputKernel(0x60018)(reinterpret_cast<const uint8_t*>(fin), w, 3);
    EXPECT_EQ(w[0], 32768);
    EXPECT_EQ(w[1], 0);
    EXPECT_EQ(w[2], 0);
    const float big[3] = { 1.0f, 7.0f, 128.0f / 255.0f };
    frontInputKernel(0x40018)(reinterpret_cast<const uint8_t*>(big), w, 3);
    EXPECT_EQ(w[2], 32768);
    const float half[3] = { 0.5f, 0.5f, 0.5f };
    frontInputKernel(0x40018)(reinterpret_cast<const uint8_t*>(half), w, 3);
    EXPECT_EQ(w[0], 32640);
}

TEST(ElementKernels, ChannelOrders)
{
    // Gray with alpha reversed in memory (A, G) replicates the gray value.
    const uint8_t ag[2] = { 200, 10 };
    uint16_t w[16] = {};
    frontInputKernel(0x50089 | 0x400)(ag, w, 2);
    EXPECT_EQ(w[0], 10 * 257);
    EXPECT_EQ(w[2], 10 * 257);
    EXPECT_EQ(w[3], 200 * 257);
    const uint8_t g[1] = { 7 };
    frontInputKernel(0x50009)(g, w, 1);
    EXPECT_EQ(w[1], 7 * 257);
    // RGBA working values placed by each order.
    const uint16_t rgba[4] = { 1 * 257, 2 * 257, 3 * 257, 4 * 257 };
    struct Case { uint32_t order; uint8_t want[4]; };
    for (const Case c : { Case { 0xC00, { 3, 2, 1, 4 } }, { 0x800, { 4, 1, 2, 3 } }, { 0x400, { 4, 3, 2, 1 } }, { 0, { 1, 2, 3, 4 } } }) {
        uint8_t px[4];
        EXPECT_EQ(frontOutputKernel(0x60099 | c.order)(rgba, px, 4), px + 4);
        EXPECT_EQ(std::memcmp(px, c.want, 4), 0) << std::hex << c.order;
        uint16_t back[16] = {};
        frontInputKernel(0x60099 | c.order)(px, back, 4);
        EXPECT_EQ(std::memcmp(back, rgba, 8), 0) << std::hex << c.order;
    }
}

TEST(ElementKernels, EngineKernels)
{
    float lab[3];
    const uint16_t work[3] = { 65280, 32768, 32768 };
    engineOutputKernel(0x40018)(work, reinterpret_cast<uint8_t*>(lab), 3);
    EXPECT_EQ(lab[0], 100.0f);
    EXPECT_EQ(lab[1], 0.0f);
    EXPECT_EQ(lab[2], 0.0f);
    uint16_t w[16];
    engineInputKernel(0x40018)(reinterpret_cast<const uint8_t*>(lab), w, 3);
    EXPECT_EQ(w[0], 65280);
    EXPECT_EQ(w[1], 32768);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float notNumbers[3] = { nan, nan, nan };
    engineInputKernel(0x40018)(reinterpret_cast<const uint8_t*>(notNumbers), w, 3);
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(w[1], 0);
    const float extreme[3] = { 150.0f, 200.0f, -300.0f };
    engineInputKernel(0x40018)(reinterpret_cast<const uint8_t*>(extreme), w, 3);
    EXPECT_EQ(w[0], 65280);
    EXPECT_EQ(w[1], 65535);
    EXPECT_EQ(w[2], 0);
    uint8_t gray[1];
    for (const auto& [in, want] : { std::pair<uint16_t, uint8_t> { 65535, 255 }, { 128, 0 }, { 130, 1 } }) {
        const uint16_t v[3] = { in, 0, 0 };
        engineOutputKernel(0x50009)(v, gray, 1);
        EXPECT_EQ(gray[0], want) << in;
    }
    TestSupport::MessageLog log;
    EXPECT_EQ(engineInputKernel(0x60013), nullptr);
    EXPECT_TRUE(log.contains("Unsupported bytes size:3"));
}
