// Interpolation through a mask scaled by a factor against its formula, every member.

#include "SimdTestSupport.h"

namespace Qorva::DataStorage::Simd::Test {
namespace {

namespace R = Reference;
const float c8 = R::c8;
const float c16 = R::c16;

TEST(SimdIpolMaskFactorKernel, EveryMemberEqualsTheScaledMaskMix)
{
    const Tuples full = makeTuples(3, false, 9);
    forEachCombination<4>([&]<int D, int X1, int X2, int M>() {
        constexpr int W = combine(X1, X2, M);
        forEachUniform<W>(full, 3, 90, [&](Elem<W> factor, const Tuples& tuples) {
            checkMember<D, X1, X2, M>(memberName("ipolMaskFactorKernel", D, X1, X2, M) + " factor " + show(factor),
                [&](const int* size, auto... p) { ipolMaskFactorKernelEntry<D, X1, X2, M>(size, factor, p...); },
                [&](R::Trace& t, auto... v) { return R::ipolMaskFactorKernel<D, X1, X2, M>(t, factor, v...); }, tuples);
        });
    });
}

struct MaskFactorExample {
    std::array<int, 4> types; // destination, x1, x2, mask
    double factor, x1, x2, mask;
    double want;
    std::optional<double> scalar;
};

TEST(SimdIpolMaskFactorKernel, WorkedExamples)
{
    const double half = double(0.5f / 255);
    const double minusStep16 = double(-1.0f / 65535);
    const MaskFactorExample examples[] = {
        // u8 destinations
        { { kU8, kU8, kU8, kU8 }, 255, 37, 200, 100, 101, {} },
        { { kU8, kU8, kU8, kU8 }, 0, 37, 200, 100, 37, {} },
        { { kU8, kU8, kU8, kU8 }, 200, 37, 200, 0, 37, {} },
        { { kU8, kU8, kU8, kU8 }, 128, 0, 255, 255, 128, {} },
        { { kU8, kU8, kU8, kFloat }, 255, 0, 255, 0.5, 128, {} },
        { { kU8, kU8, kU8, kFloat }, 255, 0, 255, 1.0, 255, {} },
        { { kU8, kU8, kU8, kFloat }, 255, 0, 255, 1.2, 50, {} },
        { { kU8, kU8, kU8, kFloat }, 255, 0, 255, -0.1, 230, {} },
        { { kU8, kU8, kU8, kFloat }, 255, 0, 255, 200.0, 255, 56 },
        { { kU8, kU8, kU8, kFloat }, 255, 0, 255, -200.0, 0, {} },
        { { kU8, kU8, kU8, kFloat }, 255, 0, 255, kNaN, 0, {} },
        { { kU8, kU8, kU8, kFloat }, 255, 0, 255, -kInf, 0, {} },
        { { kU8, kU8, kU8, kU16 }, 32768, 0, 255, 65535, 127, {} },
        { { kU8, kU8, kU8, kU16 }, 65535, 0, 255, 32768, 127, {} },
        { { kU8, kU8, kU8, kU16 }, 0, 77, 255, 40000, 77, {} },
        { { kU8, kU8, kU16, kFloat }, 65535, 0, 65535, 1.0, 255, {} },
        { { kU8, kU8, kU16, kFloat }, 65535, 0, 65535, 0.5, 127, {} },
        { { kU8, kU8, kU16, kFloat }, 65535, 0, 65535, 2.0, 255, {} },
        { { kU8, kU8, kU16, kFloat }, 65535, 0, 65535, -0.25, 191, {} },
        { { kU8, kU8, kU16, kFloat }, 65535, 0, 65535, 1.5, 127, {} },
        { { kU8, kU8, kU16, kFloat }, 65535, 0, 65535, half, 0, {} },
        { { kU8, kU8, kU16, kFloat }, 65535, 0, 65535, minusStep16, 255, {} },
        { { kU8, kU8, kU16, kFloat }, 65535, 0, 65535, kNaN, 0, {} },
        { { kU8, kFloat, kFloat, kFloat }, 0.5, 0.0, 1.0, 0.5, 64, {} },
        { { kU8, kFloat, kFloat, kFloat }, 1.0, 0.0, 1.0, 0.5, 128, {} },
        { { kU8, kFloat, kFloat, kFloat }, 1.0, 0.0, 1.2, 1.0, 50, {} },
        { { kU8, kFloat, kFloat, kFloat }, 0.0, 0.0, kInf, 1.0, 0, {} },
        // u16 destinations
        { { kU16, kU8, kU8, kU8 }, 0, 10, 200, 128, 2570, {} },
        { { kU16, kU8, kU8, kU8 }, 255, 10, 200, 255, 51400, {} },
        { { kU16, kU8, kU8, kU8 }, 255, 0, 255, 128, 32896, {} },
        { { kU16, kU8, kU8, kU8 }, 128, 0, 255, 255, 32896, {} },
        { { kU16, kFloat, kFloat, kU8 }, 0, 0.5, 0.0, 10, 32896, {} },
        { { kU16, kFloat, kFloat, kU8 }, 0, double(128.5f / 255), 0.0, 10, 32896, 33153 },
        { { kU16, kFloat, kFloat, kU8 }, 0, 1.5, 0.0, 10, 32382, {} },
        { { kU16, kFloat, kFloat, kU8 }, 0, -0.1, 0.0, 10, 59110, {} },
        { { kU16, kFloat, kFloat, kU8 }, 0, 1.004, 0.0, 10, 0, {} },
        { { kU16, kFloat, kFloat, kU8 }, 0, 200.0, 0.0, 10, 65535, 56 * 257 },
        { { kU16, kFloat, kFloat, kU8 }, 0, 1e10, 0.0, 10, 0, {} },
        { { kU16, kFloat, kFloat, kU8 }, 0, kNaN, 0.0, 10, 0, {} },
        { { kU16, kU8, kU8, kFloat }, 255, 0, 255, 0.5, 32896, {} },
        { { kU16, kU8, kU8, kFloat }, 255, 0, 255, 1.5, 32382, {} },
        { { kU16, kU8, kU8, kFloat }, 255, 0, 255, -0.1, 59110, {} },
        { { kU16, kU16, kU16, kU16 }, 0, 1000, 60000, 30000, 1000, {} },
        { { kU16, kU16, kU16, kU16 }, 65535, 1000, 60000, 65535, 60000, {} },
        { { kU16, kU16, kU16, kU16 }, 65535, 0, 65535, 32768, 32768, {} },
        { { kU16, kU16, kU16, kU16 }, 32768, 0, 65535, 65535, 32768, {} },
        { { kU16, kU8, kU8, kU16 }, 0, 255, 0, 30000, 65535, {} },
        { { kU16, kU8, kU8, kU16 }, 65535, 1, 0, 0, 257, {} },
        { { kU16, kFloat, kFloat, kU16 }, 0, 0.5, 0.0, 10, 32768, {} },
        { { kU16, kFloat, kFloat, kU16 }, 0, 1.0, 0.0, 10, 65535, {} },
        { { kU16, kFloat, kFloat, kU16 }, 0, half, 0.0, 10, 128, 129 },
        { { kU16, kFloat, kFloat, kU16 }, 0, 2.0, 0.0, 10, 65534, {} },
        { { kU16, kFloat, kFloat, kU16 }, 0, 1.5, 0.0, 10, 32766, {} },
        { { kU16, kFloat, kFloat, kU16 }, 0, minusStep16, 0.0, 10, 65535, 0 },
        { { kU16, kFloat, kFloat, kU16 }, 0, kNaN, 0.0, 10, 0, {} },
        { { kU16, kU16, kFloat, kFloat }, 65535, 0, 0.25, 2.0, 16384, {} },
        { { kU16, kU16, kFloat, kFloat }, 65535, 0, 1.0, minusStep16, 65535, {} },
        { { kU16, kFloat, kFloat, kFloat }, 0.0, 0.25, 0.75, 0.5, 16384, {} },
        { { kU16, kFloat, kFloat, kFloat }, 1.0, 0.25, 0.75, 1.0, 49151, {} },
        { { kU16, kFloat, kFloat, kFloat }, 0.5, 0.0, 1.0, 1.0, 32768, {} },
        { { kU16, kFloat, kFloat, kFloat }, 1.0, 0.0, 1.5, 1.0, 32766, {} },
        { { kU16, kFloat, kFloat, kFloat }, 1.0, 0.0, minusStep16, 1.0, 65535, 0 },
        { { kU16, kFloat, kFloat, kFloat }, 0.0, 0.25, kInf, 0.5, 0, {} },
        { { kU16, kFloat, kFloat, kFloat }, 1.0, 0.25, 0.75, kNaN, 0, {} },
        // float destinations
        { { kFloat, kU8, kU8, kU8 }, 255, 0, 255, 255, 1.0, {} },
        { { kFloat, kU8, kU8, kU8 }, 255, 0, 255, 128, 128 * c8, {} },
        { { kFloat, kU8, kU8, kU8 }, 255, 0, 255, 1, c8, {} },
        { { kFloat, kU8, kU8, kU8 }, 255, 0, 255, 0, 0.0, {} },
        { { kFloat, kU8, kU8, kU8 }, 255, 255, 0, 255, 0.0, {} },
        { { kFloat, kU8, kU8, kU8 }, 255, 3, 3, 77, 3 * c8, {} },
        { { kFloat, kU8, kU8, kU8 }, 128, 0, 255, 255, 128 * c8, {} },
        { { kFloat, kU8, kU8, kU8 }, 128, 0, 255, 128, 64 * c8, {} },
        { { kFloat, kU8, kU8, kU8 }, 0, 17, 255, 128, 17 * c8, {} },
        { { kFloat, kU8, kU8, kFloat }, 255, 0, 255, 1.0, 1.0, {} },
        { { kFloat, kU8, kU8, kFloat }, 255, 0, 255, 0.5, 128 * c8, {} },
        { { kFloat, kU8, kU8, kFloat }, 255, 0, 255, 1.5, 126 * c8, {} },
        { { kFloat, kU8, kU8, kFloat }, 255, 0, 255, 100.0, 156 * c8, {} },
        { { kFloat, kU8, kU8, kFloat }, 255, 0, 255, 200.0, 1.0, 56 * c8 },
        { { kFloat, kU8, kU8, kFloat }, 255, 0, 255, -200.0, 0.0, {} },
        { { kFloat, kU8, kU8, kFloat }, 255, 0, 255, -0.002, 1.0, {} },
        { { kFloat, kU8, kU8, kFloat }, 255, 0, 255, -0.001, 0.0, {} },
        { { kFloat, kU8, kU8, kFloat }, 255, 0, 255, half, 0.0, c8 },
        { { kFloat, kU8, kU8, kFloat }, 255, 0, 255, kInf, 0.0, {} },
        { { kFloat, kFloat, kFloat, kU8 }, 255, 0.25, 0.75, 128, 128 * c8, {} },
        { { kFloat, kFloat, kFloat, kU8 }, 255, 1.2, 0.75, 0, 50 * c8, {} },
        { { kFloat, kFloat, kFloat, kU8 }, 255, -0.002, 0.75, 0, 1.0, {} },
        { { kFloat, kFloat, kFloat, kU8 }, 255, kNaN, 0.75, 0, 0.0, {} },
        { { kFloat, kU16, kU16, kU16 }, 65535, 0, 65535, 65535, 1.0, {} },
        { { kFloat, kU16, kU16, kU16 }, 65535, 0, 65535, 32768, 32768 * c16, {} },
        { { kFloat, kU16, kU16, kU16 }, 65535, 0, 65535, 1, c16, {} },
        { { kFloat, kU16, kU16, kU16 }, 32768, 0, 65535, 65535, 32768 * c16, {} },
        { { kFloat, kU16, kU8, kU8 }, 65535, 0, 255, 255, 1.0, {} },
        { { kFloat, kU16, kU8, kU8 }, 65535, 255, 0, 128, 127 * c16, {} },
        { { kFloat, kU16, kU16, kFloat }, 65535, 0, 65535, 0.5, 32768 * c16, {} },
        { { kFloat, kU16, kU16, kFloat }, 65535, 0, 65535, 1.5, 32766 * c16, {} },
        { { kFloat, kU16, kU16, kFloat }, 65535, 0, 65535, 2.0, 65534 * c16, {} },
        { { kFloat, kU16, kU16, kFloat }, 65535, 0, 65535, minusStep16, 1.0, {} },
        { { kFloat, kU16, kU16, kFloat }, 65535, 0, 65535, 40000.0, 0.0, {} },
        { { kFloat, kU16, kU16, kFloat }, 65535, 0, 65535, kNaN, 0.0, {} },
        { { kFloat, kU16, kU16, kFloat }, 65535, 0, 65535, half, 128 * c16, {} },
        { { kFloat, kFloat, kU16, kU16 }, 65535, 0.25, 0, 0, 16384 * c16, {} },
        { { kFloat, kFloat, kU16, kU16 }, 65535, 1.0, 0, 0, 1.0, {} },
        { { kFloat, kFloat, kU16, kU16 }, 65535, -0.00001, 0, 0, 1.0, {} },
        { { kFloat, kFloat, kU16, kU16 }, 65535, kInf, 0, 0, 0.0, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 1.0, 0.25, 0.75, 0.5, 0.5, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 1.0, 0.25, 0.75, 2.0, 1.25, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 1.0, 0.25, 0.75, -1.0, -0.25, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 3.0, 0.0, 1.0, 0.5, 1.5, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 0.5, 0.0, 1.0, 1.0, 0.5, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 1.0, double(0.1f), double(0.1f), double(0.1f), double(0.099999994f), {} },
        { { kFloat, kFloat, kFloat, kFloat }, 1.0, double(0.1f), double(0.1f), double(0.2f), double(0.100000009f), {} },
        { { kFloat, kFloat, kFloat, kFloat }, double(0.1f), double(0.1f), double(0.1f), 1.0, double(0.099999994f), {} },
        { { kFloat, kFloat, kFloat, kFloat }, 1.0, double(0.1f), double(0.2f), double(0.4f), double(0.140000015f), {} },
        { { kFloat, kFloat, kFloat, kFloat }, 1.0, 0.25, kInf, 0.0, kNaN, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 1.0, 0.25, kNaN, 0.0, kNaN, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 1.0, kInf, 0.25, 1.0, kNaN, {} },
        { { kFloat, kFloat, kFloat, kFloat }, kNaN, 0.25, 0.75, 0.5, kNaN, {} },
    };
    for (const auto& e : examples) {
        withMember<4>(e.types, [&]<int D, int X1, int X2, int M>() {
            const Elem<combine(X1, X2, M)> factor = element<combine(X1, X2, M)>(e.factor);
            expectExample<D>(memberName("ipolMaskFactorKernel", D, X1, X2, M) + " " + show(element<X1>(e.x1)) + ", "
                                 + show(element<X2>(e.x2)) + " by " + show(element<M>(e.mask)) + " · " + show(factor),
                             [&](const int* size, auto... p) { ipolMaskFactorKernelEntry<D, X1, X2, M>(size, factor, p...); },
                             [&](R::Trace& t, auto... v) { return R::ipolMaskFactorKernel<D, X1, X2, M>(t, factor, v...); },
                             e.want, e.scalar, element<X1>(e.x1), element<X2>(e.x2), element<M>(e.mask));
        });
    }
}

} // namespace
} // namespace Qorva::DataStorage::Simd::Test
