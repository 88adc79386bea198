#include "storage/functors/ApplyProcessing.h"
#include "storage/functors/DataProcessing_ipol5.h"

#include "FunctorTestSupport.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qorva::DataStorage;
using namespace FunctorTest;

namespace {

struct PairCase
{
    int d, p, q, m;
    float opacity;
    double x1, a1, x2, a2, mask, want;
    const char* why;
};

const PairCase kPairCases[] = {
    {-1, -1, -1, -1, 1.0f, 200, 255, 100, 128, 128, 166, "Pm 32049, Am 49087, R 42787"},
    {-1, -1, -1, -1, 1.0f, 200, 100, 100, 200, 128, 133, "both alphas partial"},
    {-1, -1, -1, -1, 0.5f, 200, 255, 100, 128, 255, 166, "full mask at half opacity"},
    {-1, -1, -1, -1, 1.0f, 200, 255, 100, 0, 255, 100, "full mask at full opacity is x2 whatever a2"},
    {-1, -1, -1, -1, 1.0f, 200, 0, 100, 128, 0, 200, "zero mask is x1 whatever a1"},
    {-1, -1, -1, -1, 0.9999924f, 200, 255, 100, 128, 255, 100, "o16 is still 65535"},
    {-1, -1, -1, -1, 1.00001f, 200, 255, 100, 128, 128, 200, "o16 wraps to 0: m16 0"},
    {-2, -2, -2, -2, 1.0f, 50000, 65535, 10000, 32768, 32768, 36666, "16-bit pairs"},
    {-3, -3, -3, -3, 1.0f, 0.8, 1.0, 0.4, 0.5, 0.5, double(0.6666514f), "float pairs mixed through 16 bits"},
    {-1, -1, -3, -1, 1.0f, 200, 255, 0.4, 0.5, 128, 167, "alphas mixed in 8 bits"},
    {-3, -1, -1, -1, 1.0f, 255, 255, 0, 0, 0, 1.0, "zero mask into float"},
    {-3, -1, -1, -1, 1.0f, 100, 255, 0, 0, 0, double(0.3921569f), "x1 times the float nearest 1/255"},
    // Float alphas whose mixed alpha is 0 must not be divided by: the element takes x1.
    {-1, -3, -3, -3, 1.0f, 0.8, 1e-7, 0.4, 1e-7, 0.5, 204, "tiny alphas"},
    {-1, -3, -3, -3, 1.0f, 0.8, std::numeric_limits<double>::quiet_NaN(), 0.4, 1.0, 0.5, 204, "NaN first alpha"},
    {-1, -3, -3, -3, 1.0f, 0.8, std::numeric_limits<double>::infinity(), 0.4,
     std::numeric_limits<double>::infinity(), 0.5, 204, "infinite alphas"},
    {-2, -1, -1, -3, 1.0f, 200, 255, 100, 128, std::numeric_limits<double>::quiet_NaN(), 51400,
     "NaN mask counts as set with m16 0"},
};

class PairCases : public ::testing::TestWithParam<PairCase>
{};

} // namespace

TEST_P(PairCases, WorkedValues)
{
    const PairCase& c = GetParam();
    DataProcessingPtr f = createIpol5(c.d, c.p, c.q, c.m);
    f->setOpacity(c.opacity);
    EXPECT_EQ(processOne(*f, {c.x1, c.a1, c.x2, c.a2, c.mask}), c.want) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Examples, PairCases, ::testing::ValuesIn(kPairCases),
                         [](const ::testing::TestParamInfo<PairCase>& i) {
                             return Qorva::TestSupport::typeCaseName(i.param.d, {i.param.p, i.param.q, i.param.m}, i.index);
                         });

TEST(Ipol5, EveryMemberTakesX1UnderAZeroMaskAndX2UnderAFullOne)
{
    for (int d : {-1, -2, -3})
        for (int p : {-1, -2, -3})
            for (int q : {-1, -2, -3})
                for (int m : {-1, -2, -3}) {
                    DataProcessingPtr f = createIpol5(d, p, q, m);
                    EXPECT_EQ(processOne(*f, {unit(p), unit(p), 0, unit(q), 0}), unit(d)) << d << p << q << m;
                    EXPECT_EQ(processOne(*f, {0, unit(p), unit(q), unit(q), unit(m)}), unit(d)) << d << p << q << m;
                    EXPECT_FALSE(f->isTrivial());
                }
}

TEST(Ipol5, AnalysisShortcuts)
{
    DataProcessingPtr f = createIpol5(-1, -2, -1, -1);
    const unsigned short x1 = 25700, a16 = 65535, zero16 = 0;
    const unsigned char x2 = 100, a8 = 255, zero8 = 0, full = 255, mid = 100, other = 99;
    EXPECT_EQ(f->analyse5(&x1, nullptr, &x2, nullptr, nullptr), 1) << "(25700 + 127) / 257 = 100";
    EXPECT_EQ(f->analyse5(nullptr, nullptr, nullptr, nullptr, &zero8), 1);
    EXPECT_EQ(f->analyse5(nullptr, nullptr, nullptr, nullptr, &full), 3);
    EXPECT_EQ(f->analyse5(nullptr, nullptr, nullptr, &zero8, nullptr), 1);
    EXPECT_EQ(f->analyse5(nullptr, &zero16, nullptr, nullptr, nullptr), 3);
    EXPECT_EQ(f->analyse5(&x1, &a16, &other, &a8, &mid), -1);
    EXPECT_EQ(f->analyse5(nullptr, &a16, &other, &a8, &mid), 0);
    f->setOpacity(0.9999924f);
    EXPECT_EQ(f->analyse5(nullptr, nullptr, nullptr, nullptr, &full), 0) << "rule 2 needs opacity exactly 1";
}

TEST(Ipol5, EmptySizesWriteNothingAndTheDriverMixesInPlace)
{
    DataProcessingPtr f = createIpol5(-1, -1, -1, -1);
    Elements e;
    e.dst[0] = 42;
    for (auto& s : e.src)
        s[0] = 200;
    for (auto size : {std::array<int, 2>{0, 3}, std::array<int, 2>{3, 0}}) {
        f->process6(e.dst, e.src[0], e.src[1], e.src[2], e.src[3], e.src[4], size.data(), 0);
        EXPECT_EQ(e.dst[0], 42);
    }

    DataChannel colour = channelOf(-1, 70, 70, [](int x, int) { return 200 + x % 2; });
    const DataChannel alpha = uniformChannel(-1, 70, 70, 255);
    const DataChannel other = uniformChannel(-1, 70, 70, 100);
    const DataChannel mask = channelOf(-1, 70, 70, [](int x, int) { return x < 35 ? 0 : 255; });
    ProcessingTarget t;
    t.channel = &colour;
    t.region = Region(RectT<int>{0, 0, 70, 70});
    applyProcessing6(*f, t, {&colour, {0, 0}}, {&alpha, {0, 0}}, {&other, {0, 0}}, {&alpha, {0, 0}},
                     {&mask, {0, 0}}, nullptr);
    EXPECT_EQ(valueAt(colour, 0, 5), 200);
    EXPECT_EQ(valueAt(colour, 1, 5), 201);
    EXPECT_EQ(valueAt(colour, 40, 5), 100);
    EXPECT_EQ(valueAt(colour, 69, 69), 100);
}
