#pragma once

#include "storage/image/PixelPlane.h"

namespace Qorva::Document::FileFormat {

// Turns a decoded plane upright by its EXIF orientation (tag 274, low 16 bits):
//   1 upright (nothing is done), 2 mirrored left to right, 3 rotated 180°, 4 mirrored top to
//   bottom, 5 transposed, 6 rotated 90° clockwise to view, 7 transverse, 8 rotated 90°
//   counter-clockwise to view; any other value rebuilds an identical copy.
// The plane is replaced as a whole: a new plane of the destination size with the same channels,
// element type and colour profile (no palette) is filled tile by tile and swapped in. Uniform
// channels and tiles stay uniform and cost one fill.
void applyOrientation(DataStorage::PixelPlane& plane, unsigned orientation);

// One channel: flips apply to source coordinates, then transposing exchanges columns and rows.
// The kernel of each element size (1, 2, 4 and 8 bytes) is one instance of one template.
void orientChannel(bool flipVertically, bool flipHorizontally, bool transpose, const DataStorage::DataChannel& src,
                   DataStorage::DataChannel& dst);

} // namespace Qorva::Document::FileFormat
