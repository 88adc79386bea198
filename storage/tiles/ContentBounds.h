#pragma once

#include "storage/tiles/DataChannel.h"

namespace Qorva::DataStorage {

// The smallest rectangle holding every element of rect (clipped to the channel) that differs from 0;
// an inverted rectangle {x2, y2, x1, y1} when there is none, {0, 0, 0, 0} for an empty rect or a
// user element type. For float and double, NaN is content and -0.0 is not.
RectT<int> contentBounds(const DataChannel& channel, const RectT<int>& rect);

// The worker of one element type; a null background means 0.
template <typename T>
RectT<int> tContentBounds(const DataChannel& channel, const RectT<int>& rect, const T* background);

} // namespace Qorva::DataStorage
