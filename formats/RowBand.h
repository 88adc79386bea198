#pragma once
// Rows moved between an interleaved buffer and a plane a band of whole tile rows at a time: a
// reader or writer that goes row by row, upwards or downwards, touches each tile once per band
// instead of once per row. The transfer of one band runs on another thread while the caller
// works on the next (writing) or the band after it is fetched ahead (reading), so file I/O and
// the plane's transfer overlap.
#include "formats/FileFormatBase.h"

#include <future>
#include <vector>

namespace Qorva::Document::FileFormat {

class RowBand
{
public:
    // write: rows handed out are written into the plane when their band is left or on flush;
    // otherwise rows are read from the plane a band at a time. The plane is touched only through
    // this object until it is flushed or destroyed.
    RowBand(PixelPlane& plane, const Qorva::DataStorage::PixelFormat& format, bool write);
    ~RowBand();
    RowBand(const RowBand&) = delete;
    RowBand& operator=(const RowBand&) = delete;

    // The interleaved buffer of plane row y (width x bytes per pixel).
    unsigned char* row(int y);
    // Writes the current band and waits until every transfer has finished.
    void flush();

private:
    struct Buffer
    {
        int band = -1;
        std::vector<unsigned char> bytes;
        std::future<void> transfer;
    };
    void wait(Buffer& b);
    void start(Buffer& b, int band);
    Qorva::DataStorage::RectT<int> rowsOf(int band) const;

    PixelPlane& plane;
    Qorva::DataStorage::PixelFormat format;
    bool write;
    size_t rowBytes;
    int rowsPerBand;
    int bands;
    Buffer buffers[2];
    int current = 0; // index of the buffer the caller works in
    int direction = 0;
};

} // namespace Qorva::Document::FileFormat
