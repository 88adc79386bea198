#include "app/RationalApproximation.h"

#include <cmath>
#include <limits>

namespace Qorva {

void rationalApproximation(double x, std::int64_t maxDenominator, std::int64_t& numerator, std::int64_t& denominator)
{
    constexpr double int64Limit = 9223372036854775807.0;
    if (maxDenominator <= 1 || !std::isfinite(x)) {
        const double whole = std::isfinite(x) ? std::trunc(x) : 0.0;
        numerator = std::fabs(whole) < int64Limit ? static_cast<std::int64_t>(whole) : 0;
        denominator = 1;
        return;
    }
    const bool negative = x < 0;
    double h = std::fabs(x);
    std::int64_t d = 1;
    // |x| = h / d exactly, as long as the numbers fit.
    while (h != std::floor(h) && d < (std::int64_t(1) << 52) && h * 2 < int64Limit) {
        h *= 2;
        d *= 2;
    }
    if (h >= int64Limit) {
        numerator = 0;
        denominator = 1;
        return;
    }
    std::int64_t n = static_cast<std::int64_t>(h);

    std::int64_t p = 1, q = 0, pPrev = 0, qPrev = 1;
    for (int i = 0; i < 64 && d != 0; ++i) {
        const std::int64_t a = n / d;
        if (i > 0 && a == 0)
            break;
        const std::int64_t rest = n % d;
        n = d;
        d = rest;
        // The next denominator; a term that would pass the limit ends the expansion.
        const bool overflow = q != 0 && a > (std::numeric_limits<std::int64_t>::max() - qPrev) / q;
        const std::int64_t nextQ = overflow ? std::numeric_limits<std::int64_t>::max() : a * q + qPrev;
        if (nextQ >= maxDenominator) {
            const std::int64_t r = q != 0 ? (maxDenominator - qPrev) / q : 0;
            if (2 * r >= a || q >= maxDenominator) {
                p = r * p + pPrev;
                q = r * q + qPrev;
            }
            break;
        }
        const std::int64_t nextP = a * p + pPrev;
        pPrev = p;
        qPrev = q;
        p = nextP;
        q = nextQ;
    }
    numerator = negative ? -p : p;
    denominator = q;
}

} // namespace Qorva
