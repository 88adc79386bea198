#pragma once
// Row rings shared by the demosaic methods: rows of pixels with margins on each side, addressed by
// row number (negative ones included) modulo the number of slots; and the plane's rows as
// interleaved floats.
#include "formats/FileFormatBase.h"

#include "storage/core/ElementTraits.h"
#include "storage/core/JobsPool.h"
#include "storage/image/PixelFormat.h"
#include "storage/image/PixelPlane.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace Qorva::Document::FileFormat::Demosaic {

// Non-negative remainder.
inline int mod(int a, int n)
{
    const int m = a % n;
    return m < 0 ? m + n : m;
}

// A result that is not above 0 (NaN included) becomes 0.
inline float clampLow(float v)
{
    return v > 0.0f ? v : 0.0f;
}

inline void copyPixel(float* to, const float* from)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

class RowRing {
public:
    // (The count is not called "slots": Qt defines that word away.)
    // Rows of `pixels` pixels (margins included) of `channels` floats, zero-filled.
    RowRing(int count, int pixels, int channels)
        : m_stride(size_t(pixels) * size_t(channels)), m_count(count), m_data(m_stride * size_t(count), 0.0f)
    {
    }
    float* row(int r) { return m_data.data() + size_t(mod(r, m_count)) * m_stride; }
    size_t stride() const { return m_stride; }

private:
    size_t m_stride;
    int m_count;
    std::vector<float> m_data;
};

// Rows of the plane as interleaved floats of the given channels, into and from the buffer pixel
// `leading` (the margin before image column 0). The plane is read and written a tile row (64
// rows) at a time: a read of a row outside the block at hand writes the pending rows first and
// fetches its block; a written row also replaces the copy in the read block, so every read sees
// what was written before it. The rows still pending are written when the object ends.
class PlaneRows {
public:
    static constexpr int kBlock = 64;

    PlaneRows(DataStorage::PixelPlane& plane, const std::vector<int>& ids, int leading)
        : m_plane(plane), m_width(plane.size().width()), m_height(plane.size().height()),
          m_format(ids, DataStorage::ElementFloat), m_offset(size_t(leading) * ids.size()),
          m_rowFloats(size_t(m_width) * ids.size()), m_rowBytes(unsigned(m_rowFloats * 4u)),
          m_in(m_rowFloats * kBlock), m_out(m_rowFloats * kBlock)
    {
    }
    ~PlaneRows()
    {
        try {
            flush();
        } catch (...) {
        }
    }
    PlaneRows(const PlaneRows&) = delete;
    PlaneRows& operator=(const PlaneRows&) = delete;

    void read(int y, float* row)
    {
        if (y < m_inFirst || y >= m_inFirst + kBlock) {
            flush();
            m_inFirst = y - y % kBlock;
            const int last = std::min(m_height, m_inFirst + kBlock);
            m_plane.getData(DataStorage::RectT<int>{ 0, m_inFirst, m_width, last }, m_in.data(), m_rowBytes, m_format);
        }
        const float* from = m_in.data() + size_t(y - m_inFirst) * m_rowFloats;
        std::copy(from, from + m_rowFloats, row + m_offset);
    }
    void write(int y, const float* row)
    {
        if (m_outCount > 0 && (y != m_outFirst + m_outCount || m_outCount == kBlock))
            flush();
        if (m_outCount == 0)
            m_outFirst = y;
        const float* from = row + m_offset;
        std::copy(from, from + m_rowFloats, m_out.data() + size_t(m_outCount) * m_rowFloats);
        ++m_outCount;
        if (y >= m_inFirst && y < m_inFirst + kBlock)
            std::copy(from, from + m_rowFloats, m_in.data() + size_t(y - m_inFirst) * m_rowFloats);
    }

private:
    // Writes the pending rows (consecutive, from m_outFirst).
    void flush()
    {
        if (m_outCount == 0)
            return;
        m_plane.setData(DataStorage::RectT<int>{ 0, m_outFirst, m_width, m_outFirst + m_outCount }, m_out.data(),
                        m_rowBytes, m_format);
        m_outCount = 0;
    }

    DataStorage::PixelPlane& m_plane;
    int m_width, m_height;
    DataStorage::PixelFormat m_format;
    size_t m_offset;
    size_t m_rowFloats;
    unsigned m_rowBytes;
    std::vector<float> m_in, m_out;
    int m_inFirst = -kBlock - 1; // no block yet
    int m_outFirst = 0, m_outCount = 0;
};

// The height of the bands a tall plane is demosaicked in (the tests raise it to compare a banded
// result with a whole one).
inline int& bandRows()
{
    static int rows = 256;
    return rows;
}

// Runs method(part, progress) over bands of about bandRows() rows in parallel: each band is taken
// with `margin` rows more above and below, demosaicked on its own and its middle put back. Band
// starts and margins are whole multiples of `unit`, a multiple of 64 (the copies share tiles) and
// of the pattern's row period (every part starts on the pattern's first row). A method whose rows
// depend on fewer than `margin` rows around them gives the result of one run over the plane. A
// plane of fewer than three bands is demosaicked in one run. The progress advances by each band's
// rows; a cancel stops the bands not yet begun and ends with "Canceled by user".
template <class Method>
void inBands(DataStorage::PixelPlane& plane, int unit, int margin, DataStorage::ProgressData* progress,
             Method method)
{
    const int w = plane.size().width(), h = plane.size().height();
    const int band = std::max((bandRows() + unit - 1) / unit, 1) * unit;
    const int count = (h + band - 1) / band;
    if (count < 3) {
        method(plane, progress);
        return;
    }
    ProgressStage stage(progress, h);
    const unsigned mask = plane.channelMask(0x7FFFFFFEu);
    std::vector<DataStorage::PixelPlane> parts;
    parts.resize(size_t(count));
    for (int b = 0; b < count; ++b) {
        const int top = std::max(0, b * band - margin), bottom = std::min(h, (b + 1) * band + margin);
        parts[size_t(b)] = DataStorage::PixelPlane(mask, plane.pixelType(), QSize(w, bottom - top), plane.profile);
        parts[size_t(b)].copyRect(plane, mask, DataStorage::RectT<int>{ 0, top, w, bottom }, { 0, 0 });
    }
    DataStorage::JobsPool::parallelFor(0, unsigned(count), [&](unsigned first, unsigned last) {
        for (unsigned b = first; b < last; ++b) {
            if (progress && progress->isCancelled())
                return;
            method(parts[b], nullptr);
            if (progress)
                progress->add(std::min(h, int(b + 1) * band) - int(b) * band);
        }
    }, 1, 0);
    stage.throwIfCanceled();
    for (int b = 0; b < count; ++b) {
        const int y0 = b * band, y1 = std::min(h, y0 + band), top = std::max(0, y0 - margin);
        plane.copyRect(parts[size_t(b)], mask, DataStorage::RectT<int>{ 0, y0 - top, w, y1 - top }, { 0, y0 });
        parts[size_t(b)] = DataStorage::PixelPlane();
    }
}

} // namespace Qorva::Document::FileFormat::Demosaic
