#pragma once
// Rows moved between an interleaved buffer and a plane a band of whole tile rows at a time: a
// reader or writer that goes row by row, upwards or downwards, touches each tile once per band
// instead of once per row.
#include "formats/FileFormatBase.h"

#include <vector>

namespace Qorva::Document::FileFormat {

class RowBand
{
public:
    // write: rows handed out are written into the plane when their band is left or on flush;
    // otherwise rows are read from the plane a band at a time.
    RowBand(PixelPlane& plane, const Qorva::DataStorage::PixelFormat& format, bool write);
    ~RowBand();
    RowBand(const RowBand&) = delete;
    RowBand& operator=(const RowBand&) = delete;

    // The interleaved buffer of plane row y (width x bytes per pixel).
    unsigned char* row(int y);
    void flush();

private:
    void load(int band);

    PixelPlane& plane;
    Qorva::DataStorage::PixelFormat format;
    bool write;
    size_t rowBytes;
    int rowsPerBand;
    int band = -1;
    std::vector<unsigned char> buffer;
};

} // namespace Qorva::Document::FileFormat
