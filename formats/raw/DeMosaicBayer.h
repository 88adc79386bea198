#pragma once
// Direction-decided, gradient-weighted colour-difference demosaic of a Bayer sensor, in place,
// streaming the plane through a window of rows.
#include <QByteArray>

namespace Qorva::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Qorva::DataStorage

namespace Qorva::Document::FileFormat {

// The plane holds white-balanced linear RGB floats, each pixel only its own colour of the 8 x 2
// pattern (0 red, 1 green, 2 blue). Planes of fewer than 8 rows or 2 columns, and patterns that are
// not a two-row Bayer layout, are left unchanged. Throws "Canceled by user" when cancelled.
void DeMosaicBayer(DataStorage::PixelPlane& plane, const QByteArray& pattern, DataStorage::ProgressData* progress);

} // namespace Qorva::Document::FileFormat
