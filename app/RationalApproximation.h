#pragma once
#include <cstdint>

namespace Qorva {

// The best fraction num / den for x with den <= maxDenominator (continued fractions with
// semiconvergents); the numerator carries the sign of x.
void rationalApproximation(double x, std::int64_t maxDenominator, std::int64_t& numerator, std::int64_t& denominator);

} // namespace Qorva
