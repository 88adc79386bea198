#pragma once
// Grey-scale dilation and erosion of a channel with a disc.
#include "storage/tiles/DataChannel.h"
#include "storage/core/ProgressData.h"
#include "storage/core/Region.h"

namespace Qorva::DataStorage {

// Every element of region becomes the maximum (dilation) or minimum (erosion) of src over a polygon
// of 8 to 24 sides that stands in for the disc of the radius. src and dst may be one channel; a
// radius of 0 or less copies region (nothing in place); element types other than u8, u16 and float
// leave dst untouched.
void dilateCircle(int radius, const DataChannel& src, DataChannel& dst, const Region& region, ProgressData* progress);
void erodeCircle(int radius, const DataChannel& src, DataChannel& dst, const Region& region, ProgressData* progress);

// The polygon of a radius: its number of sides and the segment lengths of rows and columns (l1),
// diagonals (l2), the 2:1 slopes (l3) and the 4:1 slopes (l4).
struct DiscPolygon
{
    int kind;
    int l1;
    int l2;
    int l3;
    int l4;
};
DiscPolygon discPolygon(int radius);

} // namespace Qorva::DataStorage
