#pragma once
// The row loop shared by the readers of uncompressed-style row formats (BMP, TGA): one file row at
// a time through the stream's codec, converted into plane pixels, either into a plane reduced by
// an integer factor or into the full plane together with a reduced preview from the same pass.
#include "formats/StreamFormat.h"

#include <functional>

namespace Qorva::Document::FileFormat {

struct RowDecodeJob
{
    qint64 width = 0;  // image width in the file
    qint64 height = 0; // image height in the file
    bool topDown = false;
    qint64 fileRowBytes = 0; // bytes of one file row as the codec delivers them
    // Reads one file row into the buffer; the bytes delivered.
    std::function<qint64(unsigned char*)> readRow;
    // Converts count output pixels, output pixel x taking file pixel x * step, into interleaved
    // 8-bit pixels of the row format; null when the file's pixels are already in that format.
    std::function<void(const unsigned char* fileRow, unsigned char* out, qint64 count, qint64 step)> convert;
    // The channels of a row in their order (blue, green, red for the usual file order), 8-bit.
    Qorva::DataStorage::PixelFormat format;
};

// The row format of the given channel ids in this order, 8-bit elements.
Qorva::DataStorage::PixelFormat byteFormat(std::initializer_list<int> ids);

// Decodes into plane (already of the reduced size for f); with a preview, plane is the full image
// (f = 1) and preview the plane reduced by t. A short row read throws "Read error!" except on the
// last output row.
void decodeRows(const RowDecodeJob& job, PixelPlane& plane, int f, PixelPlane* preview, int t,
                ProgressData* progress);

// Size of a plane reduced by f.
inline int reducedSize(qint64 size, int f) { return int((size + f - 1) / f); }

} // namespace Qorva::Document::FileFormat
