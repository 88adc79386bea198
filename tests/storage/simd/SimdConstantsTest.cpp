// The shared constant vectors: full scale maps to exactly 1.0, and the division recipes are exact.

#include <gtest/gtest.h>

#include <bit>

#include "storage/functors/simd/SimdConstants.h"

namespace Qorva::DataStorage::Simd {
namespace {

float lane(const LaneConstant& c)
{
    return std::bit_cast<float>(c.lanes[0]);
}

std::uint32_t word(const LaneConstant& c)
{
    return c.lanes[0] & 0xFFFF;
}

TEST(SimdConstants, FullScaleTimesItsReciprocalIsExactlyOne)
{
    EXPECT_EQ(255.0f * lane(kInv255Ps), 1.0f);
    EXPECT_EQ(65535.0f * lane(kInv65535Ps), 1.0f);
    EXPECT_EQ(lane(k255Ps), 255.0f);
    EXPECT_EQ(lane(k65535Ps), 65535.0f);
    EXPECT_EQ(lane(kOnePs), 1.0f);
    EXPECT_EQ(lane(kTwoPs), 2.0f);
}

// high16(x * 0x8081) >> 7 and high16(x * 0xFF01) >> 8 over the whole 16-bit range.
TEST(SimdConstants, DivisionRecipesAreExactOverSixteenBits)
{
    for (std::uint32_t x = 0; x < 65536; ++x) {
        ASSERT_EQ((x * word(kDiv255Epi16)) >> 16 >> 7, x / 255) << x;
        ASSERT_EQ((x * word(kDiv257Epi16)) >> 16 >> 8, x / 257) << x;
        const std::uint32_t s = std::min<std::uint32_t>(x + word(k127Epi16), 65535);
        ASSERT_EQ((s * word(kDiv257Epi16)) >> 24, (x + 127) / 257) << x;
    }
}

} // namespace
} // namespace Qorva::DataStorage::Simd
