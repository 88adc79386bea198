#pragma once

#include <utility>
#include <vector>

namespace Qorva::HushwrightFilterDetail {

// Comparators of Batcher's odd-even merge sort for n inputs (a power of two), in order.
const std::vector<std::pair<int, int>>& oddEvenMergeNetwork(int n);

// The comparators of that network (padded a power of two, inputs n..padded-1 holding the largest value)
// that the element at n / 2 depends on, in order; comparators that move nothing are left out.
const std::vector<std::pair<int, int>>& medianSelectionNetwork(int n, int padded);

// Square medians of radius r (windows of at most 64 elements) for rows [y0, y1) and columns
// [r, w - r) of a w x h buffer, where no window needs clamping: each window is sorted by the network,
// many columns at a time. The median is the same element the running histogram finds.
template <typename I>
void medianRowsByNetwork(int r, int w, const I* in, I* out, int y0, int y1);

} // namespace Qorva::HushwrightFilterDetail
