// Interpolation through a mask against its formula, every member.

#include "SimdTestSupport.h"

namespace Qorva::DataStorage::Simd::Test {
namespace {

namespace R = Reference;
const float c8 = R::c8;
const float c16 = R::c16;

TEST(SimdIpolMaskKernel, EveryMemberEqualsTheMaskMix)
{
    const Tuples tuples = makeTuples(3, false, 7);
    forEachCombination<4>([&]<int D, int X1, int X2, int M>() {
        checkMember<D, X1, X2, M>(memberName("ipolMaskKernel", D, X1, X2, M), ipolMaskKernelEntry<D, X1, X2, M>,
                                  R::ipolMaskKernel<D, X1, X2, M>, tuples);
    });
}

struct MaskExample {
    std::array<int, 4> types; // destination, x1, x2, mask
    double x1, x2, mask;
    double want;
    std::optional<double> scalar;
};

TEST(SimdIpolMaskKernel, WorkedExamples)
{
    const double half = double(0.5f / 255);
    const double minusStep16 = double(-1.0f / 65535);
    const MaskExample examples[] = {
        // u8 destinations
        { { kU8, kU8, kU8, kU8 }, 10, 200, 0, 10, {} },
        { { kU8, kU8, kU8, kU8 }, 10, 200, 255, 200, {} },
        { { kU8, kU8, kU8, kU8 }, 77, 77, 100, 77, {} },
        { { kU8, kU8, kU8, kU8 }, 0, 255, 128, 128, {} },
        { { kU8, kU8, kU8, kU8 }, 255, 0, 128, 127, {} },
        { { kU8, kFloat, kFloat, kU8 }, 0.0, 1.0, 128, 128, {} },
        { { kU8, kFloat, kFloat, kU8 }, 1.0, 0.0, 128, 127, {} },
        { { kU8, kU8, kU16, kU8 }, 255, 0, 128, 127, {} },
        { { kU8, kU8, kU8, kU16 }, 0, 255, 32768, 127, {} },
        { { kU8, kU8, kU8, kU16 }, 0, 255, 65535, 255, {} },
        { { kU8, kU8, kU8, kU16 }, 0, 255, 129, 0, {} },
        { { kU8, kU8, kU8, kU16 }, 0, 255, 386, 1, {} },
        { { kU8, kU8, kU8, kFloat }, 0, 255, 0.5, 128, {} },
        { { kU8, kU8, kU8, kFloat }, 0, 255, double(2.5f / 255), 2, 3 },
        { { kU8, kU8, kU8, kFloat }, 0, 255, double(-1.5f / 255), 254, {} },
        { { kU8, kU8, kU8, kFloat }, 0, 255, 1.5, 126, {} },
        { { kU8, kU8, kU8, kFloat }, 0, 255, -0.1, 230, {} },
        { { kU8, kU8, kU8, kFloat }, 0, 255, double(256.0f / 255), 0, {} },
        { { kU8, kU8, kU8, kFloat }, 0, 255, 128.0, 128, {} },
        { { kU8, kU8, kU8, kFloat }, 0, 255, 200.0, 255, 56 },
        { { kU8, kU8, kU8, kFloat }, 0, 255, -200.0, 0, {} },
        { { kU8, kU8, kU8, kFloat }, 0, 255, 1e30, 0, {} },
        { { kU8, kU8, kU8, kFloat }, 0, 255, kInf, 0, {} },
        { { kU8, kU8, kU8, kFloat }, 100, 200, kNaN, 100, {} },
        { { kU8, kU8, kU16, kFloat }, 0, 65535, 1.0, 255, {} },
        { { kU8, kU8, kU16, kFloat }, 0, 65535, 1.00001, 0, {} },
        { { kU8, kU8, kU16, kFloat }, 0, 65535, -0.00001, 255, {} },
        { { kU8, kU8, kFloat, kFloat }, 0, 1.5, 1.0, 126, {} },
        { { kU8, kU8, kFloat, kFloat }, 0, -0.1, 1.0, 230, {} },
        { { kU8, kU8, kFloat, kFloat }, 0, kInf, 1.0, 0, {} },
        { { kU8, kFloat, kFloat, kFloat }, 0.2, 0.6, 1.5, 204, {} },
        { { kU8, kFloat, kFloat, kFloat }, 0.0, 1.2, 1.0, 50, {} },
        { { kU8, kFloat, kFloat, kFloat }, 0.5, 1.0, 0.5, 191, {} },
        { { kU8, kFloat, kFloat, kFloat }, 0.0, 1.0, 0.5, 128, {} },
        { { kU8, kFloat, kFloat, kFloat }, 1.0, 0.0, 0.5, 128, {} },
        { { kU8, kFloat, kFloat, kFloat }, 0.0, 1.0, kNaN, 0, {} },
        { { kU8, kFloat, kFloat, kFloat }, half, 0.7, 0.0, 0, 1 },
        { { kU8, kFloat, kFloat, kU16 }, 0.0, 1.0, 32768, 128, {} },
        { { kU8, kU8, kU16, kU16 }, 0, 65535, 32768, 127, {} },
        { { kU8, kU8, kU16, kU8 }, 0, 65535, 128, 128, {} },
        { { kU8, kU16, kU8, kU8 }, 65535, 0, 255, 0, {} },
        { { kU8, kU16, kU16, kU16 }, 0, 65535, 32767, 127, {} },
        // u16 destinations
        { { kU16, kU8, kU8, kU8 }, 0, 255, 128, 32896, {} },
        { { kU16, kU8, kU8, kU8 }, 255, 0, 128, 32639, {} },
        { { kU16, kU8, kU8, kU16 }, 0, 255, 32768, 32639, {} },
        { { kU16, kU16, kU16, kU16 }, 0, 65535, 32768, 32768, {} },
        { { kU16, kU16, kU16, kU16 }, 0, 1, 32767, 0, {} },
        { { kU16, kU16, kU16, kU16 }, 0, 1, 32768, 1, {} },
        { { kU16, kU8, kU16, kU8 }, 255, 0, 128, 32639, {} },
        { { kU16, kU8, kFloat, kU8 }, 0, 1.5, 255, 32382, {} },
        { { kU16, kU8, kU8, kFloat }, 10, 255, kNaN, 2570, {} },
        { { kU16, kU16, kU16, kFloat }, 1000, 2000, kNaN, 1000, {} },
        { { kU16, kU16, kU16, kFloat }, 0, 65535, 1.0001, 6, {} },
        { { kU16, kU16, kU16, kFloat }, 0, 65535, -0.0001, 65529, {} },
        { { kU16, kU16, kU16, kFloat }, 0, 65535, 40000.0, 0, {} },
        { { kU16, kFloat, kFloat, kFloat }, 0.25, 0.75, 0.5, 32768, {} },
        { { kU16, kFloat, kFloat, kFloat }, 0.0, 2.0, 0.5, 65535, {} },
        { { kU16, kFloat, kFloat, kFloat }, 0.0, 2.0, 1.0, 65534, {} },
        { { kU16, kFloat, kFloat, kFloat }, 0.0, 1.00001, 1.0, 0, {} },
        { { kU16, kFloat, kFloat, kFloat }, kInf, 0.25, 1.0, 0, {} },
        { { kU16, kFloat, kFloat, kFloat }, 0.0, 1.0, kNaN, 0, {} },
        { { kU16, kFloat, kFloat, kU8 }, 0.0, 1.0, 128, 32896, {} },
        { { kU16, kFloat, kFloat, kFloat }, 0.0, minusStep16, 1.0, 65535, 0 },
        // float destinations
        { { kFloat, kU8, kU8, kU8 }, 0, 255, 255, 1.0, {} },
        { { kFloat, kU8, kU8, kU8 }, 0, 255, 128, 128 * c8, {} },
        { { kFloat, kU8, kU8, kU8 }, 0, 255, 1, c8, {} },
        { { kFloat, kU8, kU8, kU16 }, 0, 255, 32768, 127 * c8, {} },
        { { kFloat, kU16, kU16, kU16 }, 0, 65535, 32768, 32768 * c16, {} },
        { { kFloat, kU16, kU16, kU16 }, 0, 65535, 65535, 1.0, {} },
        { { kFloat, kU16, kU16, kU16 }, 0, 1, 32768, c16, {} },
        { { kFloat, kU8, kU16, kU8 }, 255, 0, 128, 32639 * c16, {} },
        { { kFloat, kU8, kFloat, kU8 }, 0, 1.5, 255, 126 * c8, {} },
        { { kFloat, kU8, kFloat, kU8 }, 0, kNaN, 255, 0.0, {} },
        { { kFloat, kU16, kFloat, kU16 }, 0, 1.0001, 65535, 6 * c16, {} },
        { { kFloat, kFloat, kFloat, kU8 }, 0.0, 1.5, 255, 1.5, {} },
        { { kFloat, kFloat, kFloat, kU8 }, 0.0, 1.0, 128, 128 * c8, {} },
        { { kFloat, kFloat, kFloat, kU16 }, 0.0, 1.0, 65535, 1.0, {} },
        { { kFloat, kFloat, kFloat, kU16 }, 0.0, 1.0, 32768, 32768 * c16, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 0.25, 0.75, 0.5, 0.5, {} },
        { { kFloat, kFloat, kFloat, kFloat }, -1.0, 3.0, 0.5, 1.0, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 0.0, 1.0, 2.0, 2.0, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 1.0, 0.0, -1.0, 2.0, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 0.0, 2.0, 1.0, 2.0, {} },
        { { kFloat, kFloat, kFloat, kFloat }, kInf, 0.25, 1.0, kNaN, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 0.25, kInf, 0.0, kNaN, {} },
        { { kFloat, kFloat, kFloat, kFloat }, 0.25, 0.75, kNaN, kNaN, {} },
    };
    for (const auto& e : examples) {
        withMember<4>(e.types, [&]<int D, int X1, int X2, int M>() {
            expectExample<D>(memberName("ipolMaskKernel", D, X1, X2, M) + " " + show(element<X1>(e.x1)) + ", "
                                 + show(element<X2>(e.x2)) + " by " + show(element<M>(e.mask)),
                             ipolMaskKernelEntry<D, X1, X2, M>, R::ipolMaskKernel<D, X1, X2, M>, e.want, e.scalar,
                             element<X1>(e.x1), element<X2>(e.x2), element<M>(e.mask));
        });
    }
}

} // namespace
} // namespace Qorva::DataStorage::Simd::Test
