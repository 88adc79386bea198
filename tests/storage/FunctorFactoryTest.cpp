#include "storage/functors/DataProcessing2.h"
#include "storage/functors/DataProcessing3.h"
#include "storage/functors/DataProcessing4.h"
#include "storage/functors/DataProcessing_ipol5.h"

#include "FunctorTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

using namespace Qorva::DataStorage;
using namespace FunctorTest;

namespace {

struct Family
{
    const char* name;
    int codes; // type codes the factory takes
    std::function<DataProcessingPtr(const std::array<int, 4>&)> make;
    // The argument codes a member answers for its factory codes (ipol5 repeats each pair's code).
    std::function<std::vector<int>(const std::array<int, 4>&)> args;
};

std::vector<int> first(const std::array<int, 4>& c, int n)
{
    return {c.begin(), c.begin() + n};
}

const std::vector<Family>& families()
{
    static const std::vector<Family> all = {
        {"mul", 3, [](auto& c) { return makeMul(c[0], c[1], c[2]); }, [](auto& c) { return first(c, 3); }},
        {"ipol", 3, [](auto& c) { return makeIpol(c[0], c[1], c[2]); }, [](auto& c) { return first(c, 3); }},
        {"alpha_blend", 3, [](auto& c) { return makeAlphaBlend(c[0], c[1], c[2]); },
         [](auto& c) { return first(c, 3); }},
        {"copy_not_zero", 3, [](auto& c) { return makeCopyNotZero(c[0], c[1], c[2]); },
         [](auto& c) { return first(c, 3); }},
        {"ipol3", 4, [](auto& c) { return createIpol3(c[0], c[1], c[2], c[3]); }, [](auto& c) { return first(c, 4); }},
        {"mul3", 4, [](auto& c) { return createMul3(c[0], c[1], c[2], c[3]); }, [](auto& c) { return first(c, 4); }},
        {"ipol5", 4, [](auto& c) { return createIpol5(c[0], c[1], c[2], c[3]); },
         [](auto& c) { return std::vector<int>{c[0], c[1], c[1], c[2], c[2], c[3]}; }},
        {"invert", 2, [](auto& c) { return createInvert(c[0], c[1]); }, [](auto& c) { return first(c, 2); }},
        {"alpha_dissolve", 2, [](auto& c) { return createAlphaDissolve(c[0], c[1], 0); },
         [](auto& c) { return first(c, 2); }},
    };
    return all;
}

// Every combination of -1, -2 and -3 over n codes, the first code most significant.
std::vector<std::array<int, 4>> combinations(int n)
{
    std::vector<std::array<int, 4>> out;
    int total = 1;
    for (int i = 0; i < n; ++i)
        total *= 3;
    for (int k = 0; k < total; ++k) {
        std::array<int, 4> c{-1, -1, -1, -1};
        int rest = k;
        for (int i = n - 1; i >= 0; --i) {
            c[std::size_t(i)] = -1 - rest % 3;
            rest /= 3;
        }
        out.push_back(c);
    }
    return out;
}

class Families : public ::testing::TestWithParam<Family>
{};

std::string familyName(const ::testing::TestParamInfo<Family>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(Families, EveryCombinationExistsWithItsArgumentTypes)
{
    const Family& fam = GetParam();
    for (const auto& c : combinations(fam.codes)) {
        DataProcessingPtr f = fam.make(c);
        ASSERT_TRUE(f) << fam.name << " " << c[0] << c[1] << c[2] << c[3];
        EXPECT_EQ(f->refCount(), 1);
        const std::vector<int> want = fam.args(c);
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(f->argType(int(i)), want[i]) << fam.name << " argument " << i;
        EXPECT_EQ(f->argType(int(want.size())), 0);
        EXPECT_EQ(f->argType(int(want.size()) + 7), 0);
        EXPECT_EQ(f->argType(-1), 0);
        EXPECT_FALSE(f->subtractive);
    }
}

TEST_P(Families, UnsupportedCodesInAnyPositionGiveAnEmptyHandleAndTheMessage)
{
    const Family& fam = GetParam();
    for (int bad : {-4, 0, 2, 8}) {
        for (int pos = 0; pos < fam.codes; ++pos) {
            std::array<int, 4> c{-1, -1, -1, -1};
            c[std::size_t(pos)] = bad;
            MessageCapture capture;
            EXPECT_FALSE(fam.make(c)) << fam.name << " code " << bad << " at " << pos;
            const QString want = fam.codes == 2 ? QString("lib.ds: ( %1, %2 ) unsupported parameters type\n").arg(c[0]).arg(c[1])
                                                : QString("lib.ds: ( %1, %2, %3 ) unsupported parameters type\n")
                                                      .arg(c[0])
                                                      .arg(c[1])
                                                      .arg(c[2]);
            ASSERT_EQ(capture.messages.size(), 1);
            EXPECT_EQ(capture.messages.front(), want);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, Families, ::testing::ValuesIn(families()), familyName);

TEST(FunctorOpacity, QuantisingBodiesClampAndRound)
{
    DataProcessingPtr u8 = createIpol(-1, -1, -1);
    auto& i8 = dynamic_cast<DataProcessing_ipol<-1, -1, -1>&>(*u8);
    struct Case { float o; int want; bool trivial; };
    for (Case c : {Case{0.5f, 128, false}, Case{1.7f, 255, true}, Case{-0.2f, 0, true}}) {
        i8.setOpacity(c.o);
        EXPECT_EQ(i8.opacity, c.o);
        EXPECT_EQ(i8.factorOpacity, c.want) << c.o;
        EXPECT_EQ(i8.isTrivial(), c.trivial) << c.o;
    }

    DataProcessingPtr u16 = createIpol(-2, -2, -2);
    auto& i16 = dynamic_cast<DataProcessing_ipol<-2, -2, -2>&>(*u16);
    i16.setOpacity(1.0f);
    EXPECT_EQ(i16.factorOpacity, 65535);
    EXPECT_TRUE(i16.isTrivial());
    i16.setOpacity(0.999f);
    EXPECT_EQ(i16.factorOpacity, 65469);
    EXPECT_FALSE(i16.isTrivial());

    DataProcessingPtr fl = createIpol(-3, -3, -3);
    auto& iF = dynamic_cast<DataProcessing_ipol<-3, -3, -3>&>(*fl);
    iF.setOpacity(-0.0f);
    EXPECT_EQ(iF.factorOpacity, 0.0f);
    EXPECT_FALSE(std::signbit(iF.factorOpacity)) << "-0.0 is stored as +0.0";
    EXPECT_TRUE(iF.isTrivial());
    iF.setOpacity(std::nanf(""));
    EXPECT_FALSE(iF.isTrivial()) << "a NaN opacity is neither 0 nor 1";
}

TEST(FunctorOpacity, NewMixStartsAtHalfAndIsNotTrivial)
{
    DataProcessingPtr a = createIpol(-1, -1, -1);
    DataProcessingPtr b = createIpol(-2, -2, -3);
    DataProcessingPtr c = createIpol(-1, -3, -3);
    EXPECT_EQ((dynamic_cast<DataProcessing_ipol<-1, -1, -1>&>(*a).factorOpacity), 128);
    EXPECT_EQ((dynamic_cast<DataProcessing_ipol<-2, -2, -3>&>(*b).factorOpacity), 32768);
    EXPECT_EQ((dynamic_cast<DataProcessing_ipol<-1, -3, -3>&>(*c).factorOpacity), 0.5f);
    for (auto* f : {a.get(), b.get(), c.get()}) {
        EXPECT_FALSE(f->isTrivial());
        EXPECT_EQ(f->opacity, 0.5f);
    }
}

TEST(FunctorInterface, DefaultAnalysisComputesOnceWhenEveryInputIsUniform)
{
    DataProcessingPtr f = createInvert(-1, -1); // keeps the default analysis
    const unsigned char v = 3;
    EXPECT_EQ(f->analyse1(&v), -1);
    EXPECT_EQ(f->analyse1(nullptr), 0);
    EXPECT_EQ(f->analyse2(&v, &v), -1);
    EXPECT_EQ(f->analyse2(&v, nullptr), 0);
    EXPECT_EQ(f->analyse2(nullptr, &v), 0);
    EXPECT_EQ(f->analyse5(&v, &v, &v, &v, &v), -1);
    EXPECT_EQ(f->analyse5(&v, &v, &v, &v, nullptr), 0);
}

namespace {
struct Probe : BaseDataProcessing
{
    explicit Probe(bool& destroyed) : destroyed(destroyed) {}
    ~Probe() override { destroyed = true; }
    int argType(int) const override { return 0; }
    bool& destroyed;
};
} // namespace

TEST(FunctorInterface, LastHandleDestroysTheFunctor)
{
    bool destroyed = false;
    DataProcessingPtr a(new Probe(destroyed));
    {
        DataProcessingPtr b = a;
        EXPECT_EQ(a->refCount(), 2);
    }
    EXPECT_FALSE(destroyed);
    DataProcessingPtr c = a;
    a.reset();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(c->argType(0), 0) << "the copy stays usable";
    c.reset();
    EXPECT_TRUE(destroyed);
}
