#pragma once

#include <algorithm>

namespace Qorva::DataStorage {

// Rows that enter and leave the running sum of a box pass at row j: the outer pair (j + r in, j - r - 1
// out) and the inner pair (j + r - 1 in, j - r out). Near the strip's ends they are clamped to it, so
// that its first and last rows are replicated.
struct BoxTaps
{
    int outerIn, outerOut, innerIn, innerOut;
};

inline BoxTaps boxTaps(int j, int r, int rows)
{
    BoxTaps t{j + r, j - r - 1, j + r - 1, j - r};
    if (j < r + 1 || j >= rows - r) {
        t.outerIn = std::clamp(t.outerIn, 0, rows - 1);
        t.outerOut = std::clamp(t.outerOut, 0, rows - 1);
        t.innerIn = std::clamp(t.innerIn, 0, rows - 1);
        t.innerOut = std::clamp(t.innerOut, 0, rows - 1);
    }
    return t;
}

} // namespace Qorva::DataStorage
