#include "storage/functors/ApplyProcessing.h"
#include "storage/functors/DataProcessing3.h"

#include "FunctorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Qorva::DataStorage;
using namespace FunctorTest;

namespace {

using Factory = DataProcessingPtr (*)(int, int, int);

struct ElementCase
{
    const char* family;
    Factory make;
    int d, a, b;
    float opacity; // < 0: keep the factory's
    double x, y, before, want;
    const char* why;
};

const ElementCase kElementCases[] = {
    {"mul", makeMul, -1, -1, -1, -1, 255, 128, 0, 128, "255 * 128"},
    {"mul", makeMul, -1, -1, -1, -1, 128, 128, 0, 64, "128 * 128"},
    {"mul", makeMul, -2, -1, -1, -1, 128, 128, 0, 16448, "u8 product widened: 64 * 257"},
    {"mul", makeMul, -1, -2, -3, -1, 32768, 0.5, 0, 64, "computed in u16: 16384, then (16384 + 127) / 257"},
    {"mul", makeMul, -3, -3, -3, -1, 0.5, 0.25, 0, 0.125, "float product"},
    {"ipol", makeIpol, -1, -1, -1, 0.5f, 0, 255, 0, 128, "(255 * 128 + 127) / 255"},
    {"ipol", makeIpol, -1, -1, -1, -1, 0, 255, 0, 128, "new functors mix at one half"},
    {"ipol", makeIpol, -2, -2, -2, 0.25f, 0, 65535, 0, 16384, "16-bit factor 16384"},
    {"ipol", makeIpol, -3, -3, -3, 0.25f, 1.0, 0.0, 0, 0.75, "x (1 - f) + y f"},
    {"copy_not_zero", makeCopyNotZero, -1, -2, -3, -1, 65535, 0.0, 9, 9, "mask 0.0 keeps the destination"},
    {"copy_not_zero", makeCopyNotZero, -1, -2, -3, -1, 65535, 0.25, 9, 255, "mask 0.25 copies A as u8"},
    {"copy_not_zero", makeCopyNotZero, -1, -1, -3, -1, 40, -0.0, 9, 9, "-0.0 counts as zero"},
    {"alpha_blend", makeAlphaBlend, -1, -1, -1, 1.0f, 128, 128, 0, 192, "union 0.7519569 stored as 192"},
    {"alpha_blend", makeAlphaBlend, -1, -1, -1, 0.5f, 0, 255, 0, 128, "B scaled by the opacity"},
};

class ElementCases : public ::testing::TestWithParam<ElementCase>
{};

std::string elementCaseName(const ::testing::TestParamInfo<ElementCase>& info)
{
    return std::string(info.param.family) + "_" + std::to_string(info.index);
}

} // namespace

TEST_P(ElementCases, ScalarLoopGivesTheWorkedValue)
{
    const ElementCase& c = GetParam();
    DataProcessingPtr f = c.make(c.d, c.a, c.b);
    ASSERT_TRUE(f);
    if (c.opacity >= 0)
        f->setOpacity(c.opacity);
    EXPECT_EQ(processOne(*f, {c.x, c.y}, c.before), double(float(c.want))) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Examples, ElementCases, ::testing::ValuesIn(kElementCases), elementCaseName);

// Full-scale identities through every member of every family: a wrong conversion or a swapped
// argument in any of the 27 members shows here.
TEST(ThreePlaneFunctors, EveryMemberKeepsFullScaleAndZero)
{
    for (int d : {-1, -2, -3})
        for (int a : {-1, -2, -3})
            for (int b : {-1, -2, -3}) {
                const std::string what = std::string(typeName(d)) + "," + typeName(a) + "," + typeName(b);
                DataProcessingPtr mul = makeMul(d, a, b);
                EXPECT_EQ(processOne(*mul, {unit(a), unit(b)}), unit(d)) << "mul " << what;
                EXPECT_EQ(processOne(*mul, {unit(a), 0}), 0) << "mul " << what;
                DataProcessingPtr ipol = makeIpol(d, a, b);
                ipol->setOpacity(1.0f);
                EXPECT_EQ(processOne(*ipol, {0, unit(b)}), unit(d)) << "ipol " << what;
                ipol->setOpacity(0.0f);
                EXPECT_EQ(processOne(*ipol, {unit(a), unit(b)}), unit(d)) << "ipol " << what;
                DataProcessingPtr blend = makeAlphaBlend(d, a, b);
                EXPECT_EQ(processOne(*blend, {0, unit(b)}), unit(d)) << "alpha_blend " << what;
                EXPECT_EQ(processOne(*blend, {0, 0}), 0) << "alpha_blend " << what;
                DataProcessingPtr copy = makeCopyNotZero(d, a, b);
                EXPECT_EQ(processOne(*copy, {unit(a), unit(b)}), unit(d)) << "copy_not_zero " << what;
            }
}

TEST(ThreePlaneFunctors, AnalysisOfProductMixAndMaskedCopy)
{
    const unsigned char zero = 0, some = 9;
    DataProcessingPtr mul = makeMul(-1, -1, -1);
    EXPECT_EQ(mul->analyse2(&zero, &zero), 1);
    EXPECT_EQ(mul->analyse2(&some, &zero), 2);
    EXPECT_EQ(mul->analyse2(nullptr, &zero), 2);
    EXPECT_EQ(mul->analyse2(&some, &some), -1);
    EXPECT_EQ(mul->analyse2(&some, nullptr), 0);

    DataProcessingPtr ipol = makeIpol(-1, -1, -1);
    ipol->setOpacity(0.0f);
    EXPECT_EQ(ipol->analyse2(nullptr, nullptr), 1) << "opacity 0 is A whatever the tiles";
    ipol->setOpacity(1.0f);
    EXPECT_EQ(ipol->analyse2(nullptr, nullptr), 2);
    ipol->setOpacity(0.3f);
    EXPECT_EQ(ipol->analyse2(&some, &some), -1);
    EXPECT_EQ(ipol->analyse2(&some, nullptr), 0);

    DataProcessingPtr copy = makeCopyNotZero(-1, -1, -1);
    EXPECT_EQ(copy->analyse2(nullptr, &some), 1);
    EXPECT_EQ(copy->analyse2(&some, &zero), -2) << "a zero mask leaves the destination";
    EXPECT_EQ(copy->analyse2(&some, nullptr), 0);
}

namespace {

struct BlendRun
{
    float opacity;
    bool aUniform;
    double a;
    double b; // the B channel is b + x % 2 when bVaries
    bool bVaries;
};

// Runs the u8 alpha blend over one 64 x 64 tile and answers the element at (x, 0).
double blendAt(const BlendRun& r, int x, DataProcessing_alpha_blend<-1, -1, -1>** seen = nullptr)
{
    const DataChannel a = r.aUniform ? uniformChannel(-1, 64, 64, r.a)
                                     : channelOf(-1, 64, 64, [&](int i, int) { return i == 63 ? r.a + 1 : r.a; });
    const DataChannel b = r.bVaries ? channelOf(-1, 64, 64, [&](int i, int) { return r.b + i % 2; })
                                    : uniformChannel(-1, 64, 64, r.b);
    DataChannel dst(QSize(64, 64), -1);
    static DataProcessingPtr f;
    f = makeAlphaBlend(-1, -1, -1);
    f->setOpacity(r.opacity);
    ProcessingTarget t;
    t.channel = &dst;
    t.region = Region(RectT<int>{0, 0, 64, 64});
    applyProcessing3(*f, t, {&a, {0, 0}}, {&b, {0, 0}}, nullptr);
    if (seen)
        *seen = &dynamic_cast<DataProcessing_alpha_blend<-1, -1, -1>&>(*f);
    return valueAt(dst, x, 0);
}

} // namespace

TEST(AlphaBlend, CasesChosenByTheAnalysis)
{
    DataProcessing_alpha_blend<-1, -1, -1>* f = nullptr;
    EXPECT_EQ(blendAt({1.0f, false, 128, 128, true}, 0, &f), 192) << "opacity 1, B varies: plain union";
    EXPECT_EQ(f->subMode, 0);
    // A uniform 0, B varying, opacity 0.5: (128 b + 127) / 255
    EXPECT_EQ(blendAt({0.5f, true, 0, 200, true}, 0), (128 * 200 + 127) / 255);
    EXPECT_EQ(blendAt({0.5f, true, 0, 200, true}, 1), (128 * 201 + 127) / 255);
    EXPECT_EQ(blendAt({0.5f, true, 255, 200, true}, 0), 255) << "A full: a copy of A";
    EXPECT_EQ(blendAt({0.5f, false, 100, 0, false}, 0), 100) << "B uniform 0: a copy of A";
    // B uniform 200 at 0.5: s = u((128 * 200 + 127) / 255) = u(100), union with u(a) = u(100)
    const float s = 100 * (1.0f / 255.0f);
    const float want = (s + s) - s * s;
    EXPECT_EQ(blendAt({0.5f, false, 100, 200, false}, 0, &f), std::uint8_t(int(want * 255.0f + 0.5f)));
    EXPECT_EQ(f->subMode, 0) << "every process call clears its case";
}
