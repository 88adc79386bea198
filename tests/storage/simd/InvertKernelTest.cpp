// Channel inversion against its formula, every member.

#include "SimdTestSupport.h"

namespace Qorva::DataStorage::Simd::Test {
namespace {

namespace R = Reference;

TEST(SimdInvertKernel, EveryMemberEqualsTheComplement)
{
    const Tuples tuples = makeTuples(1, false, 6);
    forEachCombination<2>([&]<int D, int S>() {
        checkMember<D, S>(memberName("invertKernel", D, S), invertKernelEntry<D, S>, R::invertKernel<D, S>, tuples);
    });
}

struct InvertExample {
    std::array<int, 2> types; // destination, source
    double s;
    double want;
    std::optional<double> scalar;
};

TEST(SimdInvertKernel, WorkedExamples)
{
    const InvertExample examples[] = {
        { { kU8, kU8 }, 0, 255, {} },
        { { kU8, kU8 }, 255, 0, {} },
        { { kU8, kU8 }, 100, 155, {} },
        { { kU16, kU8 }, 0, 65535, {} },
        { { kU16, kU8 }, 255, 0, {} },
        { { kU16, kU8 }, 1, 65278, {} },
        { { kU16, kU16 }, 0, 65535, {} },
        { { kU16, kU16 }, 65535, 0, {} },
        { { kU8, kU16 }, 0, 255, {} },
        { { kU8, kU16 }, 127, 255, {} },
        { { kU8, kU16 }, 128, 254, {} },
        { { kU8, kU16 }, 32768, 127, {} },
        { { kU8, kU16 }, 65535, 0, {} },
        { { kU8, kFloat }, 0.0, 255, {} },
        { { kU8, kFloat }, 1.0, 0, {} },
        { { kU8, kFloat }, 0.5, 128, 128 },
        { { kU8, kFloat }, 2.0, 1, 2 },
        { { kU8, kFloat }, -200.0, 255, 55 },
        { { kU8, kFloat }, -0.004, 0, {} },
        { { kU16, kFloat }, 0.5, 32768, {} },
        { { kU16, kFloat }, -1.0, 65534, {} },
        { { kU16, kFloat }, kNaN, 0, {} },
        { { kFloat, kU8 }, 0, 1.0, {} },
        { { kFloat, kU8 }, 255, 0.0, {} },
        { { kFloat, kU16 }, 0, 1.0, {} },
        { { kFloat, kU16 }, 65535, 0.0, {} },
        { { kFloat, kFloat }, 0.25, 0.75, {} },
        { { kFloat, kFloat }, 1.5, -0.5, {} },
        { { kFloat, kFloat }, kNaN, kNaN, {} },
    };
    for (const auto& e : examples) {
        withMember<2>(e.types, [&]<int D, int S>() {
            expectExample<D>(memberName("invertKernel", D, S) + " " + show(element<S>(e.s)), invertKernelEntry<D, S>,
                             R::invertKernel<D, S>, e.want, e.scalar, element<S>(e.s));
        });
    }
}

} // namespace
} // namespace Qorva::DataStorage::Simd::Test
