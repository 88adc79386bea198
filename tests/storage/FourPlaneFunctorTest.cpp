#include "storage/functors/ApplyProcessing.h"
#include "storage/functors/DataProcessing4.h"

#include "FunctorTestSupport.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qorva::DataStorage;
using namespace FunctorTest;

namespace {

enum class Mask { Varying, Uniform };

struct MixCase
{
    int d, x1t, x2t, mt;
    float opacity;
    double x1, x2, m;
    Mask mask;
    double want;
    const char* why;
};

const MixCase kMixCases[] = {
    {-1, -1, -1, -1, 1.0f, 0, 255, 128, Mask::Varying, 128, "mask case"},
    {-1, -1, -1, -1, 0.5f, 0, 255, 128, Mask::Varying, 64, "weight (128 * 128 + 127) / 255 = 64"},
    {-2, -2, -2, -2, 1.0f, 0, 65535, 32768, Mask::Varying, 32768, "16-bit mask case"},
    {-1, -3, -3, -3, 1.0f, 0.0, 1.0, 0.5, Mask::Varying, 128, "float 0.5 stored as 128"},
    {-1, -1, -1, -2, 1.0f, 0, 255, 32768, Mask::Varying, 127, "u16 mask reduced to the 8-bit weight 127"},
    {-1, -1, -1, -2, 35314.0f / 65535.0f, 21, 154, 4064, Mask::Varying, 25, "general case mixes in 16 bits"},
    {-1, -1, -1, -2, 35314.0f / 65535.0f, 21, 154, 4064, Mask::Uniform, 26, "uniform mask mixes in 8 bits"},
    {-1, -1, -1, -1, 0.5f, 0, 255, 128, Mask::Uniform, 64, "one weight for the piece"},
};

class MixCases : public ::testing::TestWithParam<MixCase>
{};

} // namespace

// The case is chosen the way the driver does it: analyse3 with the mask's uniform value (or null).
TEST_P(MixCases, WorkedValues)
{
    const MixCase& c = GetParam();
    DataProcessingPtr f = createIpol3(c.d, c.x1t, c.x2t, c.mt);
    f->setOpacity(c.opacity);
    Elements e;
    storeValue(c.mt, e.src[2], c.m);
    EXPECT_EQ(f->analyse3(nullptr, nullptr, c.mask == Mask::Uniform ? e.src[2] : nullptr), 0);
    EXPECT_EQ(processOne(*f, {c.x1, c.x2, c.m}), c.want) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Examples, MixCases, ::testing::ValuesIn(kMixCases),
                         [](const ::testing::TestParamInfo<MixCase>& i) {
                             return Qorva::TestSupport::typeCaseName(i.param.d, {i.param.x1t, i.param.x2t, i.param.mt}, i.index);
                         });

TEST(Ipol3, OpacityQuantisedToTheFactorType)
{
    DataProcessingPtr f = createIpol3(-1, -1, -1, -2);
    EXPECT_TRUE(f->isTrivial()) << "a new mix has opacity 1";
    f->setOpacity(35314.0f / 65535.0f);
    EXPECT_EQ((dynamic_cast<DataProcessing_ipol3<-1, -1, -1, -2>&>(*f).factorOpacity), 35314);
    EXPECT_FALSE(f->isTrivial());
}

TEST(Ipol3, AnalysisAndItsCases)
{
    DataProcessingPtr f = createIpol3(-1, -1, -1, -1);
    auto& mix = dynamic_cast<DataProcessing_ipol3<-1, -1, -1, -1>&>(*f);
    const unsigned char zero = 0, full = 255, half = 128, x = 7;
    f->setOpacity(0.0f);
    EXPECT_EQ(f->analyse3(nullptr, nullptr, nullptr), 1) << "opacity 0 is x1 even without uniform tiles";
    f->setOpacity(1.0f);
    EXPECT_EQ(f->analyse3(nullptr, nullptr, &zero), 1);
    EXPECT_EQ(f->analyse3(nullptr, nullptr, &full), 2);
    EXPECT_EQ(f->analyse3(&x, &x, nullptr), 0);
    EXPECT_EQ(mix.subMode, 1) << "varying mask at full opacity";
    f->setOpacity(0.5f);
    EXPECT_EQ(f->analyse3(&x, &x, &full), -1);
    EXPECT_EQ(mix.subMode, 2);
    EXPECT_EQ(f->analyse3(nullptr, &x, &half), 0);
    EXPECT_EQ(mix.subMode, 2);
    processOne(*f, {0, 255, 128});
    EXPECT_EQ(mix.subMode, 0) << "process clears the case";
    EXPECT_EQ(f->analyse3(nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(mix.subMode, 0);
}

// Full scale through every member: a full mask at full opacity gives x2, a zero mask x1.
TEST(Ipol3, EveryMemberMixesAtFullScale)
{
    for (int d : {-1, -2, -3})
        for (int a : {-1, -2, -3})
            for (int b : {-1, -2, -3})
                for (int m : {-1, -2, -3}) {
                    DataProcessingPtr f = createIpol3(d, a, b, m);
                    EXPECT_EQ(processOne(*f, {0, unit(b), unit(m)}), unit(d)) << d << a << b << m;
                    f->setOpacity(0.5f);
                    EXPECT_EQ(processOne(*f, {unit(a), 0, 0}), unit(d)) << d << a << b << m;
                }
}

TEST(Ipol3, DriverMixesThroughABrushMask)
{
    const DataChannel x1 = uniformChannel(-1, 100, 70, 0);
    const DataChannel x2 = uniformChannel(-1, 100, 70, 255);
    const DataChannel mask = channelOf(-1, 100, 70, [](int x, int) { return x < 64 ? 0 : 128; });
    DataChannel dst = uniformChannel(-1, 100, 70, 9);
    DataProcessingPtr f = createIpol3(-1, -1, -1, -1);
    ProcessingTarget t;
    t.channel = &dst;
    t.region = Region(RectT<int>{0, 0, 100, 70});
    applyProcessing4(*f, t, {&x1, {0, 0}}, {&x2, {0, 0}}, {&mask, {0, 0}}, nullptr);
    EXPECT_EQ(valueAt(dst, 10, 10), 0) << "zero mask tile: a copy of x1";
    EXPECT_EQ(dst.tileAt(0), x1.tileAt(0));
    EXPECT_EQ(valueAt(dst, 80, 69), 128);
}

struct ProductCase
{
    int d, a, b, c;
    double x, y, z, want;
    const char* why;
};

class ProductCases : public ::testing::TestWithParam<ProductCase>
{};

const ProductCase kProductCases[] = {
    {-1, -1, -1, -1, 255, 255, 255, 255, "full scale"},
    {-1, -1, -1, -1, 128, 128, 128, 32, "(128^3 + 32258) / 65025"},
    {-1, -1, -1, -1, 255, 1, 128, 0, "0.502 stays below the rounding threshold"},
    {-1, -1, -1, -1, 255, 0, 255, 0, "a zero source"},
    {-2, -2, -2, -2, 65535, 65535, 65535, 65535, "16-bit full scale"},
    {-2, -2, -2, -2, 65535, 65535, 1, 1, "16-bit smallest"},
    {-1, -2, -2, -2, 65535, 65535, 65535, 255, "u16 working type into u8"},
    {-1, -2, -2, -2, 129, 65535, 65535, 0, "(129 + 127) / 257"},
    {-1, -2, -2, -2, 130, 65535, 65535, 1, "(130 + 127) / 257"},
    {-1, -1, -2, -1, 255, 65535, 255, 255, "mixed sources work in 16 bits"},
    {-1, -3, -1, -1, 0.5, 255, 255, 128, "float 0.5 in the 8-bit working type"},
    {-1, -3, -1, -1, 1.0, 255, 255, 255, "float 1.0"},
    {-1, -3, -1, -1, 1.5, 255, 255, 127, "float 1.5 wraps to 383 & 255"},
    {-1, -3, -1, -1, -0.001, 255, 255, 0, "small negative float"},
    {-3, -1, -1, -1, 255, 255, 255, 1.0, "8-bit working type into float"},
    {-3, -1, -1, -1, 0, 255, 255, 0.0, "zero into float"},
    {-3, -3, -3, -3, 0.5, 0.5, 0.5, 0.125, "float product"},
};

TEST_P(ProductCases, WorkedValues)
{
    const ProductCase& c = GetParam();
    DataProcessingPtr f = createMul3(c.d, c.a, c.b, c.c);
    EXPECT_EQ(processOne(*f, {c.x, c.y, c.z}), c.want) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Examples, ProductCases, ::testing::ValuesIn(kProductCases),
                         [](const ::testing::TestParamInfo<ProductCase>& i) {
                             return Qorva::TestSupport::typeCaseName(i.param.d, {i.param.a, i.param.b, i.param.c}, i.index);
                         });

TEST(Mul3, EveryMemberKeepsFullScale)
{
    for (int d : {-1, -2, -3})
        for (int a : {-1, -2, -3})
            for (int b : {-1, -2, -3})
                for (int c : {-1, -2, -3}) {
                    DataProcessingPtr f = createMul3(d, a, b, c);
                    EXPECT_EQ(processOne(*f, {unit(a), unit(b), unit(c)}), unit(d)) << d << a << b << c;
                    EXPECT_EQ(processOne(*f, {unit(a), unit(b), 0}), 0) << d << a << b << c;
                }
}

TEST(Mul3, AnalysisFindsTheFirstZeroSource)
{
    DataProcessingPtr f = createMul3(-1, -1, -1, -1);
    const unsigned char zero = 0, some = 9;
    EXPECT_EQ(f->analyse3(&zero, nullptr, &zero), 1);
    EXPECT_EQ(f->analyse3(nullptr, nullptr, &zero), 3);
    EXPECT_EQ(f->analyse3(&some, &some, &some), -1);
    EXPECT_EQ(f->analyse3(&some, nullptr, nullptr), 0);
    DataProcessingPtr g = createMul3(-3, -3, -3, -3);
    const float negZero = -0.0f, nan = std::numeric_limits<float>::quiet_NaN(), one = 1.0f;
    EXPECT_EQ(g->analyse3(&negZero, &one, &one), 1) << "-0.0 is zero";
    EXPECT_EQ(g->analyse3(&nan, &one, &one), -1) << "NaN is not zero";
    EXPECT_FALSE(g->isTrivial());
}
