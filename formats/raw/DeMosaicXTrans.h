#pragma once
// Two-hypothesis colour-difference demosaic of a 6 x 6 (X-Trans) sensor, in place, streaming the
// plane through windows of rows.
#include <QByteArray>

namespace Qorva::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Qorva::DataStorage

namespace Qorva::Document::FileFormat {

// The plane holds white-balanced linear RGB floats, each pixel only its own colour of the 6 x 6
// pattern (0 red, 1 green, 2 blue). Planes of fewer than 8 rows or 6 columns, and patterns without
// the X-Trans properties, are left unchanged. Throws "Canceled by user" when cancelled.
void DeMosaicXTrans(DataStorage::PixelPlane& plane, const QByteArray& pattern, DataStorage::ProgressData* progress);

} // namespace Qorva::Document::FileFormat
