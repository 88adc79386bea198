// Two- and three-input products against their formulas, every member.

#include "SimdTestSupport.h"

namespace Qorva::DataStorage::Simd::Test {
namespace {

namespace R = Reference;
const float c8 = R::c8;
const float c16 = R::c16;

TEST(SimdMulKernel, EveryMemberEqualsTheProductFormula)
{
    const Tuples tuples = makeTuples(2, false, 1);
    forEachCombination<3>([&]<int D, int A, int B>() {
        checkMember<D, A, B>(memberName("mulKernel", D, A, B), mulKernelEntry<D, A, B>, R::mulKernel<D, A, B>, tuples);
    });
}

TEST(SimdMul3Kernel, EveryMemberEqualsTheProductFormula)
{
    const Tuples tuples = makeTuples(3, false, 2);
    forEachCombination<4>([&]<int D, int A, int B, int C>() {
        checkMember<D, A, B, C>(memberName("mul3Kernel", D, A, B, C), mul3KernelEntry<D, A, B, C>,
                                R::mul3Kernel<D, A, B, C>, tuples);
    });
}

struct MulExample {
    std::array<int, 3> types; // destination, a, b
    double a, b;
    double want;
    std::optional<double> scalar; // the scalar loop's value where it differs
};

TEST(SimdMulKernel, WorkedExamples)
{
    const MulExample examples[] = {
        { { kU8, kU8, kU8 }, 255, 255, 255, {} },
        { { kU8, kU8, kU8 }, 255, 1, 1, {} },
        { { kU8, kU8, kU8 }, 255, 128, 128, {} },
        { { kU8, kU8, kU8 }, 128, 128, 64, {} },
        { { kU8, kU8, kU8 }, 1, 1, 0, {} },
        { { kU16, kU16, kU16 }, 65535, 65535, 65535, {} },
        { { kU16, kU16, kU16 }, 32768, 32768, 16384, {} },
        { { kU16, kU16, kU16 }, 65535, 1, 1, {} },
        { { kU16, kU16, kU16 }, 1, 1, 0, {} },
        { { kU16, kU8, kU8 }, 128, 128, 16448, {} },
        { { kU16, kU8, kU8 }, 255, 255, 65535, {} },
        { { kU16, kU8, kU8 }, 128, 255, 32896, {} },
        { { kFloat, kU8, kU8 }, 255, 255, 1.0, {} },
        { { kFloat, kU8, kU8 }, 128, 255, 128 * c8, {} },
        // u8 destination from the 16-bit domain: (P + 127) / 257
        { { kU8, kU8, kU16 }, 255, 65535, 255, {} },
        { { kU8, kU8, kU16 }, 255, 128, 0, {} },
        { { kU8, kU8, kU16 }, 255, 129, 0, {} },
        { { kU8, kU8, kU16 }, 255, 130, 1, {} },
        { { kU8, kU16, kFloat }, 32768, 0.5, 64, {} },
        // float inputs, shown against a full-scale partner
        { { kU8, kU8, kFloat }, 255, 0.5, 128, 128 },
        { { kU8, kU8, kFloat }, 255, double(2.5f / 255), 2, 3 },
        { { kU8, kU8, kFloat }, 255, 1.5, 126, {} },
        { { kU8, kU8, kFloat }, 255, -0.01, 253, {} },
        { { kU8, kU8, kFloat }, 255, 200.0, 255, 56 },
        { { kU8, kU8, kFloat }, 255, -200.0, 0, {} },
        { { kU8, kU8, kFloat }, 255, kNaN, 0, {} },
        { { kU8, kU8, kFloat }, 255, kInf, 0, {} },
        { { kU8, kU8, kFloat }, 255, 1e10, 0, {} },
        { { kU16, kU16, kFloat }, 65535, 0.5, 32768, {} },
        { { kU16, kU16, kFloat }, 65535, 1.5, 32766, {} },
        { { kU16, kU16, kFloat }, 65535, -0.5, 32768, {} },
        { { kU16, kU16, kFloat }, 65535, kNaN, 0, {} },
        { { kU16, kU16, kFloat }, 65535, -kInf, 0, {} },
        { { kU16, kU16, kFloat }, 65535, 1e10, 0, {} },
        // float domain into integer destinations
        { { kU8, kFloat, kFloat }, 1.0, 1.5, 126, {} },
        { { kU16, kFloat, kFloat }, 1.0, 1.5, 32766, {} },
        { { kU8, kFloat, kFloat }, 0.5, 0.5, 64, {} },
        { { kU16, kFloat, kFloat }, 0.5, 0.5, 16384, {} },
        { { kU8, kFloat, kFloat }, kNaN, 0.5, 0, {} },
        { { kFloat, kFloat, kFloat }, kNaN, 0.5, kNaN, {} },
    };
    for (const auto& e : examples) {
        withMember<3>(e.types, [&]<int D, int A, int B>() {
            expectExample<D>(memberName("mulKernel", D, A, B) + " " + show(element<A>(e.a)) + " · " + show(element<B>(e.b)),
                             mulKernelEntry<D, A, B>, R::mulKernel<D, A, B>, e.want, e.scalar, element<A>(e.a), element<B>(e.b));
        });
    }
}

struct Mul3Example {
    std::array<int, 4> types; // destination, a, b, c
    double a, b, c;
    double want;
    std::optional<double> scalar;
};

TEST(SimdMul3Kernel, WorkedExamples)
{
    const float half255 = 2.5f / 255;
    const Mul3Example examples[] = {
        // 8-bit domain: one rounding, (a · b · c + 32258) / 65025
        { { kU8, kU8, kU8, kU8 }, 255, 255, 255, 255, {} },
        { { kU8, kU8, kU8, kU8 }, 128, 128, 128, 32, {} },
        { { kU8, kU8, kU8, kU8 }, 16, 16, 255, 1, {} },
        { { kU8, kU8, kU8, kU8 }, 1, 1, 1, 0, {} },
        { { kU8, kU8, kU8, kU8 }, 255, 255, 1, 1, {} },
        { { kU8, kU8, kU8, kU8 }, 200, 100, 50, 15, {} },
        // 16-bit domain: a · b rounded first
        { { kU16, kU16, kU16, kU16 }, 65535, 65535, 65535, 65535, {} },
        { { kU16, kU16, kU16, kU16 }, 32768, 32768, 32768, 8192, {} },
        { { kU16, kU16, kU16, kU16 }, 1, 32768, 32768, 1, {} },
        { { kU16, kU16, kU16, kU16 }, 32768, 32768, 1, 0, {} },
        { { kU8, kU8, kU8, kU16 }, 255, 255, 32768, 127, {} },
        { { kU8, kU8, kU8, kU16 }, 128, 128, 65535, 64, {} },
        { { kU8, kU16, kU16, kU16 }, 65535, 65535, 32896, 128, {} },
        { { kU8, kU16, kU16, kU16 }, 65535, 65535, 32767, 127, {} },
        { { kU16, kU8, kU8, kU8 }, 128, 128, 128, 8224, {} },
        { { kU16, kU8, kU8, kU8 }, 255, 255, 1, 257, {} },
        { { kFloat, kU8, kU8, kU8 }, 255, 255, 255, 1.0, {} },
        { { kFloat, kU8, kU8, kU8 }, 128, 128, 128, 32 * c8, {} },
        { { kFloat, kU16, kU16, kU16 }, 65535, 65535, 65535, 1.0, {} },
        // float inputs: C8 and C16 round to nearest even and wrap
        { { kU8, kU8, kU8, kFloat }, 255, 255, half255, 2, 3 },
        { { kU8, kU8, kU8, kFloat }, 255, 255, 0.5, 128, {} },
        { { kU8, kU8, kU8, kFloat }, 255, 255, 1.003, 0, {} },
        { { kU8, kU8, kU8, kFloat }, 255, 255, 1.5, 126, 127 },
        { { kU8, kU8, kU8, kFloat }, 255, 255, 200.0, 255, 56 },
        { { kU8, kU8, kU8, kFloat }, 255, 255, -0.002, 255, 0 },
        { { kU8, kU8, kU8, kFloat }, 255, 255, kNaN, 0, {} },
        { { kU16, kU16, kU16, kFloat }, 65535, 65535, double(642.5f / 65535), 642, 643 },
        { { kU16, kU16, kU16, kFloat }, 65535, 65535, 1.5, 32766, 32767 },
        { { kU16, kU16, kU16, kFloat }, 65535, 65535, 1.003, 196, {} },
        { { kU16, kU16, kU16, kFloat }, 65535, 65535, -0.002, 65405, 65406 },
        { { kFloat, kU8, kU8, kFloat }, 255, 255, 1.5, 126 * c8, 127 * c8 },
        { { kU8, kFloat, kFloat, kFloat }, 0.5, 0.5, 0.5, 32, {} },
        { { kU8, kFloat, kFloat, kFloat }, 2.0, 2.0, 2.0, 248, {} },
        { { kU16, kFloat, kFloat, kFloat }, 0.5, 0.5, 0.5, 8192, {} },
        { { kU16, kFloat, kFloat, kFloat }, -0.5, 1.0, 1.0, 32768, 32769 },
        // float domain: (a · b) · c
        { { kFloat, kFloat, kFloat, kFloat }, 0.5, 0.5, 0.5, 0.125, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 2.0, 2.0, 2.0, 8.0, {} },
        { { kFloat, kFloat, kFloat, kFloat }, -1.0, 0.0, 1.0, -0.0, 0.0 },
        { { kFloat, kFloat, kFloat, kFloat }, 1e20, 1e20, 1e20, kInf, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 1e20, 1e20, 1e-30, kInf, {} },
        { { kFloat, kFloat, kFloat, kFloat }, kNaN, 1.0, 1.0, kNaN, {} },
        // float first input, float destination
        { { kFloat, kFloat, kU8, kU8 }, 1.0, 255, 255, 1.0, {} },
        { { kFloat, kFloat, kU8, kU8 }, 1.0, 128, 128, 64 * c8, {} },
        { { kFloat, kFloat, kU8, kU8 }, 1.0, 1, 1, 0.0, {} },
        { { kFloat, kFloat, kU8, kU8 }, double(1.0f / 255), 128, 255, 0.0, {} },
        { { kFloat, kFloat, kU8, kU8 }, 1.5, 255, 255, 126 * c8, {} },
        { { kFloat, kFloat, kU8, kU8 }, kNaN, 255, 255, 0.0, {} },
        { { kFloat, kFloat, kU8, kU16 }, 0.5, 2, 127, 0.0, {} },
        { { kFloat, kFloat, kU8, kU16 }, 0.5, 255, 65535, 32768 * c16, {} },
        { { kFloat, kFloat, kFloat, kU8 }, 1.0, 1.0, 255, 1.0, {} },
        { { kFloat, kFloat, kFloat, kU8 }, 1.0, 1.0, 128, 128 * c8, {} },
    };
    for (const auto& e : examples) {
        withMember<4>(e.types, [&]<int D, int A, int B, int C>() {
            expectExample<D>(memberName("mul3Kernel", D, A, B, C) + " " + show(element<A>(e.a)) + " · " + show(element<B>(e.b))
                                 + " · " + show(element<C>(e.c)),
                             mul3KernelEntry<D, A, B, C>, R::mul3Kernel<D, A, B, C>, e.want, e.scalar, element<A>(e.a),
                             element<B>(e.b), element<C>(e.c));
        });
    }
}

} // namespace
} // namespace Qorva::DataStorage::Simd::Test
