// Alpha union, alpha blend with an opacity and opacity scaling against their formulas, every member.

#include "SimdTestSupport.h"

namespace Qorva::DataStorage::Simd::Test {
namespace {

namespace R = Reference;
const float c8 = R::c8;

TEST(SimdAlphaUnionKernel, EveryMemberEqualsTheUnionFormula)
{
    const Tuples tuples = makeTuples(2, false, 3);
    forEachCombination<3>([&]<int D, int A, int B>() {
        checkMember<D, A, B>(memberName("alphaUnionKernel", D, A, B), alphaUnionKernelEntry<D, A, B>,
                             R::alphaUnionKernel<D, A, B>, tuples);
    });
}

TEST(SimdAlphaBlendKernel, EveryMemberEqualsTheUnionWithOpacity)
{
    const Tuples full = makeTuples(2, false, 4);
    forEachCombination<3>([&]<int D, int A, int B>() {
        forEachUniform<kFloat>(full, 2, 40, [&](float opacity, const Tuples& tuples) {
            checkMember<D, A, B>(memberName("alphaBlendKernel", D, A, B) + " opacity " + show(opacity),
                [&](const int* size, auto... p) { alphaBlendKernelEntry<D, A, B>(size, opacity, p...); },
                [&](R::Trace& t, auto... v) { return R::alphaBlendKernel<D, A, B>(t, opacity, v...); }, tuples);
        });
    });
}

TEST(SimdScaleKernel, EveryMemberEqualsTheScaledSource)
{
    const Tuples full = makeTuples(1, false, 5);
    forEachCombination<2>([&]<int D, int S>() {
        forEachUniform<kFloat>(full, 1, 50, [&](float opacity, const Tuples& tuples) {
            checkMember<D, S>(memberName("scaleKernel", D, S) + " opacity " + show(opacity),
                [&](const int* size, auto... p) { scaleKernelEntry<D, S>(size, opacity, p...); },
                [&](R::Trace& t, auto... v) { return R::scaleKernel<D, S>(t, opacity, v...); }, tuples);
        });
    });
}

struct UnionExample {
    std::array<int, 3> types; // destination, a, b
    double a, b;
    double want;
    std::optional<double> scalar;
};

TEST(SimdAlphaUnionKernel, WorkedExamples)
{
    const UnionExample examples[] = {
        { { kU8, kU8, kU8 }, 0, 77, 77, {} },
        { { kU8, kU8, kU8 }, 255, 77, 255, {} },
        { { kU8, kU8, kU8 }, 128, 128, 192, 192 },
        { { kU16, kU16, kU16 }, 65535, 12345, 65535, {} },
        { { kU16, kU16, kU16 }, 0, 12345, 12345, {} },
        { { kU16, kU16, kU16 }, 3580, 34772, 36452, 36453 },
        { { kU16, kU8, kU8 }, 0, 100, 25700, {} },
        { { kU16, kU8, kU8 }, 13, 103, 28462, 28463 },
        { { kU8, kFloat, kFloat }, 1.5, 0, 126, 127 },
        { { kU8, kFloat, kFloat }, -0.5, 0, 128, {} },
        { { kU8, kFloat, kFloat }, 200.0, 0, 255, {} },
        { { kU8, kFloat, kFloat }, kNaN, 0, 0, {} },
        { { kU16, kFloat, kFloat }, 1.5, 0, 32766, {} },
        { { kU16, kFloat, kFloat }, -0.5, 0, 32768, {} },
        { { kFloat, kFloat, kFloat }, 0.5, 0.5, 0.75, {} },
        { { kFloat, kFloat, kFloat }, 1.0, 1.0, 1.0, {} },
        { { kFloat, kFloat, kFloat }, 2.0, 2.0, 0.0, {} },
        { { kFloat, kFloat, kFloat }, 1.5, 0.0, 1.5, {} },
        { { kFloat, kFloat, kFloat }, -0.0, -0.0, -0.0, 0.0 },
    };
    for (const auto& e : examples) {
        withMember<3>(e.types, [&]<int D, int A, int B>() {
            expectExample<D>(memberName("alphaUnionKernel", D, A, B) + " " + show(element<A>(e.a)) + " ∪ " + show(element<B>(e.b)),
                             alphaUnionKernelEntry<D, A, B>, R::alphaUnionKernel<D, A, B>, e.want, e.scalar,
                             element<A>(e.a), element<B>(e.b));
        });
    }
}

// For 8-bit coverages the union is exactly the nearest integer to a + b - a · b / 255, on both paths.
TEST(SimdAlphaUnionKernel, EightBitUnionIsTheNearestInteger)
{
    Buffer<u8> a(65536), b(65536), dst(65536);
    for (int i = 0; i < 65536; ++i) {
        a[i] = u8(i & 255);
        b[i] = u8(i >> 8);
    }
    const int size[2] = { 65536, 1 };
    alphaUnionKernel_u8_u8_u8(size, dst.data(), a.data(), b.data());
    for (int i = 0; i < 65536; ++i) {
        const int x = a[i], y = b[i];
        const int nearest = (2 * (255 * (x + y) - x * y) + 255) / 510;
        ASSERT_EQ(dst[i], nearest) << x << " ∪ " << y;
    }
}

struct BlendExample {
    std::array<int, 3> types; // destination, a, b
    double a, b;
    float opacity;
    double want;
};

TEST(SimdAlphaBlendKernel, WorkedExamples)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const BlendExample examples[] = {
        { { kU8, kU8, kU8 }, 128, 128, 0.5f, 160 },
        { { kU8, kU8, kU8 }, 128, 128, 1.0f, 192 },
        { { kU8, kU8, kU8 }, 77, 200, 0.0f, 77 },
        { { kU8, kU8, kU8 }, 255, 200, 0.3f, 255 },
        { { kU16, kU16, kU16 }, 32768, 32768, 0.5f, 40960 },
        { { kU16, kU8, kU8 }, 128, 128, 0.5f, 41088 },
        { { kFloat, kFloat, kFloat }, 1.0, 1.0, 0.3f, double(std::nextafter(1.0f, 0.0f)) },
        { { kFloat, kU8, kU8 }, 255, 77, 1.0f, 1.0 },
        { { kU8, kFloat, kU8 }, 2.0, 0, 1.0f, 254 },
        { { kU8, kFloat, kU8 }, -0.5, 0, 1.0f, 128 },
        { { kU16, kFloat, kU8 }, 1.5, 0, 1.0f, 32766 },
        { { kU8, kU8, kU8 }, 0, 200, 1.5f, 44 },
        { { kU8, kU8, kU8 }, 100, 200, 1.5f, 26 },
        { { kU8, kU8, kU8 }, 100, 200, nan, 0 },
        { { kFloat, kU8, kU8 }, 100, 200, nan, kNaN },
    };
    for (const auto& e : examples) {
        withMember<3>(e.types, [&]<int D, int A, int B>() {
            expectExample<D>(memberName("alphaBlendKernel", D, A, B) + " " + show(element<A>(e.a)) + " ∪ " + show(element<B>(e.b))
                                 + " at " + show(e.opacity),
                             [&](const int* size, auto... p) { alphaBlendKernelEntry<D, A, B>(size, e.opacity, p...); },
                             [&](R::Trace& t, auto... v) { return R::alphaBlendKernel<D, A, B>(t, e.opacity, v...); },
                             e.want, {}, element<A>(e.a), element<B>(e.b));
        });
    }
}

struct ScaleExample {
    std::array<int, 2> types; // destination, source
    double s;
    float opacity;
    double want;
    std::optional<double> scalar;
};

TEST(SimdScaleKernel, WorkedExamples)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const ScaleExample examples[] = {
        { { kU8, kU8 }, 200, 1.0f, 200, {} },
        { { kU8, kU16 }, 65535, 1.0f, 255, {} },
        { { kU8, kU16 }, 32768, 1.0f, 127, {} },
        { { kU16, kU8 }, 255, 1.0f, 65535, {} },
        { { kU16, kU8 }, 3, 1.0f, 771, {} },
        { { kU16, kU16 }, 1234, 1.0f, 1234, {} },
        { { kFloat, kFloat }, 0.3, 1.0f, double(0.3f), {} },
        { { kU8, kU8 }, 200, 0.0f, 0, {} },
        { { kU16, kU16 }, 1234, 0.0f, 0, {} },
        { { kFloat, kFloat }, 0.3, 0.0f, 0.0, {} },
        { { kFloat, kFloat }, kInf, 0.0f, kNaN, {} },
        { { kU8, kU8 }, 255, 0.5f, 128, {} },
        { { kU16, kU16 }, 65535, 0.5f, 32768, {} },
        { { kU16, kU8 }, 255, 0.5f, 32896, {} },
        { { kFloat, kU8 }, 255, 0.5f, 128 * c8, {} },
        { { kU8, kU8 }, 255, 0.7f, 178, 179 },
        { { kU16, kU16 }, 65535, 0.7f, 45874, 45875 },
        { { kU8, kU8 }, 255, nan, 0, {} },
        { { kFloat, kU8 }, 255, nan, 0.0, {} },
        { { kU8, kFloat }, 0.5, nan, 0, {} },
        { { kFloat, kFloat }, 0.5, nan, kNaN, {} },
        { { kU8, kU8 }, 200, 1.5f, 99, {} },
        { { kU8, kFloat }, 0.5, 1.5f, 191, {} },
    };
    for (const auto& e : examples) {
        withMember<2>(e.types, [&]<int D, int S>() {
            expectExample<D>(memberName("scaleKernel", D, S) + " " + show(element<S>(e.s)) + " at " + show(e.opacity),
                             [&](const int* size, auto... p) { scaleKernelEntry<D, S>(size, e.opacity, p...); },
                             [&](R::Trace& t, auto... v) { return R::scaleKernel<D, S>(t, e.opacity, v...); },
                             e.want, e.scalar, element<S>(e.s));
        });
    }
}

} // namespace
} // namespace Qorva::DataStorage::Simd::Test
