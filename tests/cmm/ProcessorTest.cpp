// Pixel processors: the per-format members and the generic processor against each other over every
// layout pair with real transforms, and both against worked values with a probe transform.
#include "CmmTestSupport.h"
#include "cmm/cDefCMMProcessing.h"
#include "cmm/sCurve.h"
#include "cmm/tDefCMMProcessing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <vector>

using namespace Qorva::CMM;
using namespace Qorva::DataStorage;

namespace {

// A transform whose evaluation copies the first four input working values to the output and
// remembers the last input it saw.
struct Probe {
    static inline uint16_t lastIn[16];
    static inline int calls = 0;
    static void evaluate(const cXForm&, const uint16_t* in, uint16_t* out)
    {
        std::copy(in, in + 16, lastIn);
        std::copy(in, in + 4, out);
        ++calls;
    }
};

cXForm::ptr_t probe(uint32_t in, uint32_t out)
{
    cXForm::ptr_t x(new cXForm);
    x->inputFormat = in;
    x->outputFormat = out;
    x->evaluate = Probe::evaluate;
    Probe::calls = 0;
    return x;
}

int pixelBytes(uint32_t code) { return cColorFormat(code).pixelSize(); }

// Source pixels: edge values of every element type, then seeded random ones.
std::vector<uint8_t> sourcePixels(uint32_t code, int count)
{
    const cColorFormat f(code);
    const int n = f.channels() * count;
    std::vector<uint8_t> bytes(size_t(f.pixelSize() * count));
    std::mt19937 random(code);
    for (int i = 0; i < n; ++i) {
        if (f.bytes() == 0) {
            static const float edges[] = { 0.0f, 1.0f, 0.5f, 128.0f / 255.0f, -1e-7f, 1.0000001f, 1.5f, -0.001f,
                std::numeric_limits<float>::quiet_NaN() };
            const float v = i < int(std::size(edges)) ? edges[i] : std::uniform_real_distribution<float>(-0.1f, 1.1f)(random);
            std::memcpy(&bytes[size_t(i) * 4], &v, 4);
        } else if (f.bytes() == 1) {
            bytes[size_t(i)] = i < 3 ? uint8_t(i * 127) : uint8_t(random());
        } else {
            static const uint16_t edges[] = { 0, 65535, 32896, 32768, 65280, 129, 130 };
            const uint16_t v = i < int(std::size(edges)) ? edges[i] : uint16_t(random());
            std::memcpy(&bytes[size_t(i) * 2], &v, 2);
        }
    }
    return bytes;
}

// One real transform per pair of colour spaces, built once and copied with the codes of each pair.
const cXForm& spaceTransform(int inSpace, int outSpace)
{
    static std::map<std::pair<int, int>, cXForm::ptr_t> built;
    cXForm::ptr_t& x = built[{ inSpace, outSpace }];
    if (!x) {
        static const sCIExyY d50 = xyzToxyY(kD50);
        static sCurve gamma;
        const float g = 2.2f;
        buildParametricCurve(gamma, 256, 1, &g);
        static std::map<int, cProfile::ptr_t> profiles = { { 4, createLabProfile(&d50) },
            { 5, createGrayProfile(&d50, &gamma) }, { 6, createSRGBProfile() }, { 8, createCMYKProfile() } };
        auto code = [](int space) { return (uint32_t(space) << 16) | (uint32_t(space == 5 ? 1 : space == 8 ? 4 : 3) << 3) | 2u; };
        x = new cXForm(profiles[inSpace].get(), code(inSpace), profiles[outSpace].get(), code(outSpace), 0,
            cXForm::BlackPointCompensation, nullptr, 3);
    }
    return *x;
}

cXForm::ptr_t realTransform(uint32_t in, uint32_t out)
{
    cXForm::ptr_t x(new cXForm(spaceTransform(cColorFormat(in).space(), cColorFormat(out).space())));
    x->inputFormat = in;
    x->outputFormat = out;
    return x;
}

template <uint32_t... C>
std::vector<uint32_t> codesOf(CodeList<C...>) { return { C... }; }

void expectSameAsGeneric(uint32_t S, uint32_t D, const cProcessing::ptr_t& member, const cXForm::ptr_t& x)
{
    ASSERT_TRUE(x->isValid()) << std::hex << S << " -> " << D;
    ASSERT_TRUE(member) << std::hex << S << " -> " << D;
    constexpr int count = 64;
    const std::vector<uint8_t> src = sourcePixels(S, count);
    std::vector<uint8_t> a(size_t(pixelBytes(D) * count), 0xAB), b(a);
    member->process(src.data(), a.data(), count);
    cDefCMMProcessing(x).process(src.data(), b.data(), count);
    EXPECT_EQ(a, b) << std::hex << S << " -> " << D;
}

} // namespace

TEST(PerFormatProcessors, EveryMemberMatchesTheGenericProcessorBitForBit)
{
    const auto floats = codesOf(FloatCodes {});
    const auto integers = codesOf(IntegerCodes {});
    for (uint32_t S : floats)
        for (uint32_t D : floats) {
            const cXForm::ptr_t x = realTransform(S, D);
            expectSameAsGeneric(S, D, createFloatMember(S, D, x), x);
        }
    for (uint32_t S : integers)
        for (uint32_t D : integers) {
            const cXForm::ptr_t x = realTransform(S, D);
            expectSameAsGeneric(S, D, createIntegerMember(S, D, x), x);
        }
    std::vector<uint32_t> sources = floats;
    sources.insert(sources.end(), integers.begin(), integers.end());
    for (uint32_t S : sources) {
        const uint32_t D = (S & 0x380) ? DisplayAlphaCode : DisplayCode;
        const cXForm::ptr_t x = realTransform(S, D);
        expectSameAsGeneric(S, D, createDisplayMember(S, D, x), x);
    }
    const cXForm::ptr_t x = realTransform(DisplayAlphaCode, DisplayAlphaCode);
    expectSameAsGeneric(DisplayAlphaCode, DisplayAlphaCode, createDisplayMember(DisplayAlphaCode, DisplayAlphaCode, x), x);
}

// 8-bit RGB sources through a table transform look their values up on the table's axes; the texels
// equal the generic processor's, and a transform rebuilt into another form is still followed.
TEST(PerFormatProcessors, EightBitRgbDisplayMembersUseTheTableAxes)
{
    for (uint32_t S : { 0x60019u, 0x60099u, DisplayAlphaCode }) {
        const uint32_t D = (S & 0x380) ? DisplayAlphaCode : DisplayCode;
        const cXForm::ptr_t x = realTransform(S, D);
        ASSERT_TRUE(x->evaluatesByTetrahedralTable()) << std::hex << S;
        const cProcessing::ptr_t member = createDisplayMember(S, D, x);
        expectSameAsGeneric(S, D, member, x);
        x->evaluate = Probe::evaluate;
        expectSameAsGeneric(S, D, member, x);
    }
}

TEST(PerFormatProcessors, PairsOutsideTheirGroupHaveNoMember)
{
    const cXForm::ptr_t x = probe(0x60019, 0x60018);
    EXPECT_FALSE(createIntegerMember(0x60019, 0x60018, x)) << "integer with float";
    EXPECT_FALSE(createFloatMember(0x60019, 0x60018, x));
    EXPECT_FALSE(createDisplayMember(0x60019, DisplayAlphaCode, x)) << "no extra on the source";
    EXPECT_FALSE(createDisplayMember(DisplayCode, DisplayCode, x)) << "the screen layout is never a source";
}

// Worked values through the probe transform, for both kinds of processor where the member exists.
TEST(PixelProcessors, WorkedValues)
{
    struct Case {
        uint32_t S, D;
        std::vector<uint8_t> src;
        std::vector<uint8_t> want;
        const char* why;
    };
    auto bytesOf = [](auto... v) {
        std::vector<uint8_t> b;
        (([&] {
            const auto x = v;
            const std::size_t at = b.size();
            b.resize(at + sizeof(x));
            std::memcpy(b.data() + at, &x, sizeof(x));
        }()),
            ...);
        return b;
    };
    const float labNeutral = 32768 * 1.5318628e-05f;
    const Case cases[] = {
        { 0x60019, 0x60099, bytesOf(uint8_t(10), uint8_t(20), uint8_t(30)),
            bytesOf(uint8_t(10), uint8_t(20), uint8_t(30), uint8_t(255)), "missing extra is full scale (8-bit)" },
        { 0x60019, 0x6009a, bytesOf(uint8_t(0), uint8_t(1), uint8_t(255)),
            bytesOf(uint16_t(0), uint16_t(257), uint16_t(65535), uint16_t(65535)), "missing extra is full scale (16-bit)" },
        { 0x60018, 0x60098, bytesOf(0.25f, 0.5f, 1.0f), bytesOf(0.25000381f, 0.50000763f, 1.0f, 1.0f),
            "missing extra is full scale (float)" },
        { 0x6009a, 0x50089, bytesOf(uint16_t(0), uint16_t(0), uint16_t(0), uint16_t(32896)),
            bytesOf(uint8_t(0), uint8_t(128)), "extra converted between element types" },
        { 0x6009a, 0x50009, bytesOf(uint16_t(65535), uint16_t(0), uint16_t(0), uint16_t(32896)), bytesOf(uint8_t(255)),
            "extra dropped" },
        { 0x40019, 0x4001a, bytesOf(uint8_t(255), uint8_t(128), uint8_t(128)),
            bytesOf(uint16_t(65535), uint16_t(32896), uint16_t(32896)), "Lab 8-bit to 16-bit" },
        { 0x40019, 0x40018, bytesOf(uint8_t(255), uint8_t(128), uint8_t(128)), bytesOf(1.0f, labNeutral, labNeutral),
            "Lab 8-bit to float" },
        { 0x4001a, 0x40019, bytesOf(uint16_t(65535), uint16_t(32896), uint16_t(0)),
            bytesOf(uint8_t(255), uint8_t(128), uint8_t(0)), "Lab 16-bit input" },
        { 0x40018, 0x4001a, bytesOf(1.5f, -0.001f, 1.0f), bytesOf(uint16_t(65535), uint16_t(0), uint16_t(65535)),
            "Lab float input clamps, and outputs saturate above 0xFF00" },
        { 0x60018, 0x6001a, bytesOf(1.0000001f, -1e-7f, std::numeric_limits<float>::quiet_NaN()),
            bytesOf(uint16_t(65535), uint16_t(0), uint16_t(0)), "float input clamps; NaN is 0" },
        { DisplayAlphaCode, DisplayAlphaCode, bytesOf(uint8_t(10), uint8_t(20), uint8_t(30), uint8_t(40)),
            bytesOf(uint8_t(10), uint8_t(20), uint8_t(30), uint8_t(40)), "screen layout onto itself" },
        { 0x60019, DisplayAlphaCode, bytesOf(uint8_t(10), uint8_t(20), uint8_t(30)),
            bytesOf(uint8_t(30), uint8_t(20), uint8_t(10), uint8_t(255)), "B, G, R and full-scale alpha" },
        { DisplayAlphaCode, 0x60019, bytesOf(uint8_t(30), uint8_t(20), uint8_t(10), uint8_t(99)),
            bytesOf(uint8_t(10), uint8_t(20), uint8_t(30)), "screen alpha dropped" },
        { 0x60419, 0x60019, bytesOf(uint8_t(3), uint8_t(2), uint8_t(1)), bytesOf(uint8_t(1), uint8_t(2), uint8_t(3)),
            "BGR read reversed" },
        { 0x50089, 0x60098, bytesOf(uint8_t(0), uint8_t(255)), bytesOf(0.0f, 0.0f, 0.0f, 1.0f),
            "gray with extra to float RGB with extra" },
        { 0x50889, 0x50089, bytesOf(uint8_t(77), uint8_t(200)), bytesOf(uint8_t(200), uint8_t(77)),
            "gray after its extra channel: gray and extra found by the channel order" },
    };
    for (const Case& c : cases) {
        const cXForm::ptr_t x = probe(c.S, c.D);
        std::vector<cProcessing::ptr_t> processors = { cProcessing::ptr_t(new cDefCMMProcessing(x)) };
        if (auto m = createFloatMember(c.S, c.D, x))
            processors.push_back(m);
        if (auto m = createIntegerMember(c.S, c.D, x))
            processors.push_back(m);
        if (auto m = createDisplayMember(c.S, c.D, x))
            processors.push_back(m);
        for (const auto& p : processors) {
            std::vector<uint8_t> out(c.want.size(), 0xCD);
            p->process(c.src.data(), out.data(), 1);
            EXPECT_EQ(out, c.want) << c.why << (processors.front() == p ? " (generic)" : " (member)");
        }
    }
}

TEST(PixelProcessors, WorkingValuesReachingTheTransform)
{
    struct Case {
        uint32_t code;
        std::vector<uint8_t> pixel;
        std::vector<uint16_t> want;
        const char* why;
    };
    const Case cases[] = {
        { 0x50009, { 200 }, { 51400, 51400, 51400 }, "gray replicated" },
        { 0x40019, { 255, 128, 128 }, { 65280, 32768, 32768 }, "Lab 8-bit" },
        { DisplayAlphaCode, { 10, 20, 30, 40 }, { 7710, 5140, 2570, 10280 }, "screen layout by channel" },
        { 0x50889, { 40, 10 }, { 2570, 2570, 2570, 10280 }, "gray after its extra" },
    };
    for (const Case& c : cases) {
        const cXForm::ptr_t x = probe(c.code, 0x60099);
        uint8_t out[4];
        cDefCMMProcessing(x).process(c.pixel.data(), out, 1);
        EXPECT_TRUE(std::equal(c.want.begin(), c.want.end(), Probe::lastIn)) << c.why << " (generic)";
        if (auto m = createIntegerMember(c.code, 0x60099, x)) {
            std::fill(std::begin(Probe::lastIn), std::end(Probe::lastIn), 0);
            m->process(c.pixel.data(), out, 1);
            EXPECT_TRUE(std::equal(c.want.begin(), c.want.end(), Probe::lastIn)) << c.why << " (member)";
        }
    }
}

TEST(PixelProcessors, EmptyRunsTouchNothingAndInPlaceRunsMatch)
{
    const cXForm::ptr_t x = probe(0x6009a, 0x60099);
    const std::vector<cProcessing::ptr_t> processors = { createIntegerMember(0x6009a, 0x60099, x),
        cProcessing::ptr_t(new cDefCMMProcessing(x)) };
    for (const auto& p : processors) {
        uint8_t dst[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
        const uint16_t src[4] = { 1000, 2000, 3000, 4000 };
        Probe::calls = 0;
        p->process(src, dst, 0);
        p->process(src, dst, -5);
        EXPECT_EQ(Probe::calls, 0);
        EXPECT_EQ(dst[0], 1);
        EXPECT_EQ(dst[7], 8);

        std::vector<uint8_t> buffer = sourcePixels(0x6009a, 50);
        std::vector<uint8_t> separate(size_t(4 * 50));
        p->process(buffer.data(), separate.data(), 50);
        p->process(buffer.data(), buffer.data(), 50);
        EXPECT_TRUE(std::equal(separate.begin(), separate.end(), buffer.begin())) << "destination pixel no larger than source";
    }
}

TEST(PixelProcessors, ProcessorKeepsItsTransformAlive)
{
    cXForm::ptr_t x = probe(0x60019, 0x60019);
    cProcessing::ptr_t p = createIntegerMember(0x60019, 0x60019, x);
    EXPECT_EQ(x->refCount(), 2);
    const cXForm* raw = x.get();
    x.reset();
    EXPECT_EQ(p->transform(), raw);
    EXPECT_EQ(raw->refCount(), 1);
    uint8_t px[3] = { 1, 2, 3 }, out[3] = {};
    p->process(px, out, 1);
    EXPECT_EQ(out[2], 3);
}

TEST(PixelProcessors, UnsupportedElementWidthLeavesTheGenericProcessorIdle)
{
    TestSupport::MessageLog log;
    const cXForm::ptr_t x = probe(0x60013, 0x40019 | 0x3);
    cDefCMMProcessing p(x);
    EXPECT_TRUE(log.contains("Unsupported bytes size:3"));
    EXPECT_TRUE(log.contains("Unsupported bytes size: 3")) << "the Lab form has a blank";
    uint8_t src[16] = {}, dst[16] = { 9 };
    p.process(src, dst, 1);
    EXPECT_EQ(dst[0], 9);
    EXPECT_EQ(Probe::calls, 0);
}
