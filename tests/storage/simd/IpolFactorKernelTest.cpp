// Interpolation by one factor against its formula, every member.

#include "SimdTestSupport.h"

namespace Qorva::DataStorage::Simd::Test {
namespace {

namespace R = Reference;
const float c8 = R::c8;
const float c16 = R::c16;

TEST(SimdIpolFactorKernel, EveryMemberEqualsTheFactorMix)
{
    const Tuples full = makeTuples(2, false, 8);
    int members = 0;
    forEachCombination<4>([&]<int F, int D, int X1, int X2>() {
        if constexpr (isIpolFactorMember<F, D, X1, X2>) {
            ++members;
            forEachUniform<F>(full, 2, 80, [&](Elem<F> factor, const Tuples& tuples) {
                checkMember<D, X1, X2>(memberName("ipolFactorKernel", F, D, X1, X2) + " factor " + show(factor),
                    [&](const int* size, auto... p) { ipolFactorKernelEntry<F, D, X1, X2>(size, factor, p...); },
                    [&](R::Trace& t, auto... v) { return R::ipolFactorKernel<F, D, X1, X2>(t, factor, v...); }, tuples);
            });
        }
    });
    EXPECT_EQ(members, 42);
}

struct FactorExample {
    std::array<int, 4> types; // factor, destination, x1, x2
    double factor, x1, x2;
    double want;
    std::optional<double> scalar;
};

TEST(SimdIpolFactorKernel, WorkedExamples)
{
    const double minusStep16 = double(-1.0f / 65535);
    const FactorExample examples[] = {
        { { kU8, kU8, kU8, kU8 }, 0, 37, 200, 37, {} },
        { { kU8, kU8, kU8, kU8 }, 255, 37, 200, 200, {} },
        { { kU8, kU8, kU8, kU8 }, 128, 0, 255, 128, {} },
        { { kU8, kU8, kU8, kU8 }, 127, 0, 255, 127, {} },
        { { kU8, kU8, kU8, kU8 }, 128, 255, 0, 127, {} },
        { { kU8, kU8, kU8, kU8 }, 128, 0, 1, 1, {} },
        { { kU8, kU8, kU8, kU8 }, 127, 0, 1, 0, {} },
        { { kU16, kU8, kU8, kU8 }, 129, 0, 255, 0, {} },
        { { kU16, kU8, kU8, kU8 }, 130, 0, 255, 1, {} },
        { { kU16, kU8, kU8, kU8 }, 32768, 0, 255, 127, {} },
        { { kU16, kU8, kU8, kU8 }, 32896, 0, 255, 128, {} },
        { { kU16, kU8, kU8, kU8 }, 65407, 0, 255, 254, {} },
        { { kU16, kU8, kU8, kU8 }, 65408, 0, 255, 255, {} },
        { { kU8, kU16, kU8, kU8 }, 128, 0, 255, 32896, {} },
        { { kU8, kFloat, kU8, kU8 }, 128, 0, 255, 128 * c8, {} },
        { { kU8, kFloat, kU8, kU8 }, 255, 0, 255, 1.0, {} },
        { { kU8, kFloat, kU8, kU8 }, 1, 0, 255, c8, {} },
        { { kU16, kU16, kU16, kU16 }, 32768, 0, 65535, 32768, {} },
        { { kU16, kU16, kU16, kU16 }, 1, 0, 65535, 1, {} },
        { { kU16, kU16, kU16, kU16 }, 65534, 0, 65535, 65534, {} },
        { { kU16, kU8, kU16, kU16 }, 32768, 0, 65535, 127, {} },
        { { kU16, kFloat, kU16, kU16 }, 32768, 0, 65535, 32768 * c16, {} },
        { { kU16, kFloat, kU16, kU16 }, 65535, 0, 65535, 1.0, {} },
        { { kU16, kFloat, kU16, kU16 }, 1, 0, 65535, c16, {} },
        { { kU16, kU16, kU8, kU16 }, 0, 1, 0, 257, {} },
        { { kU16, kU16, kU8, kU16 }, 0, 255, 0, 65535, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 0.5, 0.25, 0.75, 0.5, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 1.5, 0.0, 1.0, 1.5, {} },
        { { kFloat, kFloat, kFloat, kFloat }, double(0.1f), double(0.2f), double(0.2f), double(std::nextafter(0.2f, 0.0f)), {} },
        { { kFloat, kFloat, kFloat, kFloat }, 0.0, 0.25, kInf, kNaN, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 1.0, kInf, 0.25, kNaN, {} },
        { { kU8, kFloat, kFloat, kFloat }, 255, 0.3, 0.7, double(0.7f), {} },
        { { kU8, kFloat, kFloat, kFloat }, 0, 0.3, 0.7, double(0.3f), {} },
        { { kU16, kFloat, kFloat, kFloat }, 65535, 0.3, 0.7, double(0.7f), {} },
        { { kU16, kFloat, kFloat, kFloat }, 0, 0.3, 0.7, double(0.3f), {} },
        { { kU8, kFloat, kFloat, kFloat }, 128, 0.0, 1.0, 128 * c8, {} },
        { { kU16, kFloat, kFloat, kFloat }, 32768, 0.0, 1.0, 32768 * c16, {} },
        { { kFloat, kU8, kFloat, kFloat }, 0.5, 0.0, 1.0, 128, 128 },
        { { kFloat, kU16, kFloat, kFloat }, 0.5, 0.0, 1.0, 32768, 32768 },
        { { kFloat, kU8, kFloat, kFloat }, 1.0, 0.0, 1.5, 126, {} },
        { { kFloat, kU16, kFloat, kFloat }, 1.0, 0.0, 1.5, 32766, {} },
        { { kFloat, kU8, kFloat, kFloat }, 1.0, 0.0, -0.003, 255, {} },
        { { kFloat, kU16, kFloat, kFloat }, 1.0, 0.0, 2.0, 65534, {} },
        { { kFloat, kU16, kFloat, kFloat }, 1.0, 0.0, minusStep16, 65535, 0 },
        { { kFloat, kU8, kFloat, kFloat }, 1.0, 0.0, kNaN, 0, {} },
        { { kFloat, kU16, kFloat, kFloat }, 1.0, 0.0, kNaN, 0, {} },
        // a float input in the 8-bit and 16-bit domains
        { { kU8, kU8, kU8, kFloat }, 255, 0, 0.5, 128, {} },
        { { kU8, kU8, kU8, kFloat }, 255, 0, 1.5, 126, {} },
        { { kU8, kU8, kU8, kFloat }, 255, 0, -0.1, 230, {} },
        { { kU8, kU8, kU8, kFloat }, 255, 0, 1.004, 0, {} },
        { { kU8, kU8, kU8, kFloat }, 255, 0, 200.0, 255, 56 },
        { { kU8, kU8, kU8, kFloat }, 255, 0, kNaN, 0, {} },
        { { kU16, kU8, kU8, kFloat }, 65535, 0, 0.5, 128, {} },
        { { kU16, kU16, kU16, kFloat }, 65535, 0, 0.5, 32768, {} },
        { { kU16, kU16, kU16, kFloat }, 65535, 0, 2.0, 65534, {} },
        { { kU16, kU16, kU16, kFloat }, 65535, 0, 1.5, 32766, {} },
        { { kU16, kU16, kU16, kFloat }, 65535, 0, minusStep16, 65535, 0 },
        { { kU16, kU16, kU16, kFloat }, 65535, 0, kNaN, 0, {} },
        { { kU16, kU16, kU16, kFloat }, 65535, 0, 1e10, 0, {} },
    };
    for (const auto& e : examples) {
        withMember<4>(e.types, [&]<int F, int D, int X1, int X2>() {
            if constexpr (isIpolFactorMember<F, D, X1, X2>) {
                const Elem<F> factor = element<F>(e.factor);
                expectExample<D>(memberName("ipolFactorKernel", F, D, X1, X2) + " " + show(element<X1>(e.x1)) + ", "
                                     + show(element<X2>(e.x2)) + " by " + show(factor),
                                 [&](const int* size, auto... p) { ipolFactorKernelEntry<F, D, X1, X2>(size, factor, p...); },
                                 [&](R::Trace& t, auto... v) { return R::ipolFactorKernel<F, D, X1, X2>(t, factor, v...); },
                                 e.want, e.scalar, element<X1>(e.x1), element<X2>(e.x2));
            } else {
                ADD_FAILURE() << "no member " << memberName("ipolFactorKernel", F, D, X1, X2);
            }
        });
    }
}

} // namespace
} // namespace Qorva::DataStorage::Simd::Test
