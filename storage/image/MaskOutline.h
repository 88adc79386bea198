#pragma once

#include "storage/tiles/DataChannel.h"

#include <cstdint>
#include <vector>

namespace Qorva::DataStorage {

// A boundary segment on the lines between pixels. Flags: bit 0 right or bottom side of the inside
// area, bit 1 horizontal (or a vertical of length 0), bit 30 used by the linking.
struct OutlineSegment
{
    int x0, y0, x1, y1;
    std::uint32_t flags;
};

// A contour is a header {-777, index of the next header, 0x80000000} followed by its points.
struct OutlinePoint
{
    int x, y;
    std::uint32_t flags;
};

// Replaces segments with the boundary of the elements of an 8-bit mask above threshold, within rect.
void outlineSegments(const DataChannel& mask, const RectT<int>& rect, unsigned char threshold,
                     std::vector<OutlineSegment>& segments);
// Replaces points with the closed contours of the segments; returns their number.
int linkOutlineSegments(std::vector<OutlineSegment>& segments, std::vector<OutlinePoint>& points);
// Appends the simplified contours of in to out; count 0 or less counts the contours of in.
int simplifyOutline(std::vector<OutlinePoint>& out, const std::vector<OutlinePoint>& in, int count);

} // namespace Qorva::DataStorage
