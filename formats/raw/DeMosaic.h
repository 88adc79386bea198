#pragma once
// The demosaic methods of raw development. Each works in place on a plane of linear floats in which
// every pixel holds only its own colour of the pattern (for RGB sensors 0 red, 1 green, 2 blue),
// streams the plane through windows of rows, takes one progress step per written row and
// throws "Canceled by user" when cancelled.
#include <QByteArray>

namespace Qorva::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Qorva::DataStorage

namespace Qorva::Document::FileFormat {

// Direction-decided, gradient-weighted colour differences over the 8 x 2 pattern. Planes of fewer
// than 8 rows or 2 columns, and patterns that are not a two-row Bayer layout, stay unchanged.
void DeMosaicBayer(DataStorage::PixelPlane& plane, const QByteArray& pattern, DataStorage::ProgressData* progress);

// Two colour-difference hypotheses (along rows, along columns) over the 6 x 6 pattern, the one
// with the smaller gradients chosen per pixel. Planes of fewer than 8 rows or 6 columns, and
// patterns without the X-Trans properties, stay unchanged.
void DeMosaicXTrans(DataStorage::PixelPlane& plane, const QByteArray& pattern, DataStorage::ProgressData* progress);

// Green, magenta, cyan, yellow over the 8 x 2 pattern (colour numbers 0 to 3, entries of the
// green, cyan, magenta and yellow channels in that order): along the rows, then luminance and
// smoothed chroma. Planes narrower than 2 columns, without those four channels, or whose pattern
// rows do not each hold two colours and the next row the other two, stay unchanged.
void DeMosaicGMCY(DataStorage::PixelPlane& plane, const QByteArray& pattern, DataStorage::ProgressData* progress);

// Two hypotheses along the axes of a sensor grid turned by 45 degrees, in its stored layout over
// the 4 x 4 pattern (green on every second column, rows shifted by two columns); the smoother kept
// per pixel. Planes of fewer than 6 rows or columns, and other patterns, stay unchanged.
void DeMosaicRotated(DataStorage::PixelPlane& plane, const QByteArray& pattern, DataStorage::ProgressData* progress);

// A demosaicked plane of a sensor on a grid turned by 45 degrees into square pixels: width x
// 0.5 sqrt(2), height x sqrt(2); red, green, blue and alpha (alpha as created) in float, no
// profile. Planes of fewer than 6 rows or columns stay unchanged; a cancelled call leaves the plane
// as it was.
void ResampleRotated(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

} // namespace Qorva::Document::FileFormat
