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

// The rows a demosaic works on: `count` rows of `source` from row `first`, numbered from 0; the
// results of rows [keepFirst, keepLast) go to the same rows of `target`, the others nowhere. The
// whole plane in place is the common case.
struct Band
{
    explicit Band(DataStorage::PixelPlane& plane)
        : source(&plane), target(&plane), count(plane.size().height()), keepLast(count)
    {
    }
    Band(const DataStorage::PixelPlane& from, DataStorage::PixelPlane& to, int first, int count, int keepFirst,
         int keepLast)
        : source(&from), target(&to), first(first), count(count), keepFirst(keepFirst), keepLast(keepLast)
    {
    }
    const DataStorage::PixelPlane* source;
    DataStorage::PixelPlane* target;
    int first = 0;
    int count = 0;
    int keepFirst = 0;
    int keepLast = 0;
};

// Rows of a band as interleaved floats of the given channels, into and from the buffer pixel
// `leading` (the margin before image column 0). The source is read and the target written a tile
// row (64 rows) at a time: a read of a row outside the block at hand writes the pending rows first
// and fetches its block; a written row also replaces the copy in the read block, so that in place
// every read sees what was written before it. The rows still pending are written when the object
// ends.
class PlaneRows {
public:
    static constexpr int kBlock = 64;

    PlaneRows(const Band& band, const std::vector<int>& ids, int leading)
        : m_band(band), m_width(band.source->size().width()), m_format(ids, DataStorage::ElementFloat),
          m_offset(size_t(leading) * ids.size()), m_rowFloats(size_t(m_width) * ids.size()),
          m_rowBytes(unsigned(m_rowFloats * 4u)), m_in(m_rowFloats * kBlock), m_out(m_rowFloats * kBlock)
    {
    }
    PlaneRows(DataStorage::PixelPlane& plane, const std::vector<int>& ids, int leading)
        : PlaneRows(Band(plane), ids, leading)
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
            const int last = std::min(m_band.count, m_inFirst + kBlock);
            m_band.source->getData(
                DataStorage::RectT<int>{ 0, m_band.first + m_inFirst, m_width, m_band.first + last }, m_in.data(),
                m_rowBytes, m_format);
        }
        const float* from = m_in.data() + size_t(y - m_inFirst) * m_rowFloats;
        std::copy(from, from + m_rowFloats, row + m_offset);
    }
    void write(int y, const float* row)
    {
        const float* from = row + m_offset;
        if (m_band.source == m_band.target && y >= m_inFirst && y < m_inFirst + kBlock)
            std::copy(from, from + m_rowFloats, m_in.data() + size_t(y - m_inFirst) * m_rowFloats);
        if (y < m_band.keepFirst || y >= m_band.keepLast)
            return;
        if (m_outCount > 0 && (y != m_outFirst + m_outCount || m_outCount == kBlock))
            flush();
        if (m_outCount == 0)
            m_outFirst = y;
        std::copy(from, from + m_rowFloats, m_out.data() + size_t(m_outCount) * m_rowFloats);
        ++m_outCount;
    }

private:
    // Writes the pending rows (consecutive, from m_outFirst).
    void flush()
    {
        if (m_outCount == 0)
            return;
        const int top = m_band.first + m_outFirst;
        m_band.target->setData(DataStorage::RectT<int>{ 0, top, m_width, top + m_outCount }, m_out.data(), m_rowBytes,
                               m_format);
        m_outCount = 0;
    }

    Band m_band;
    int m_width;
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

// Runs method(band, progress) over bands of about bandRows() rows in parallel, from the plane into
// a new one that then replaces it: each band is demosaicked with `margin` rows more above and
// below, of which only its own rows are kept. Band starts are whole multiples of `unit` (a
// multiple of 64, so that bands write disjoint tiles, and of the pattern's row period) and the
// margin is a multiple of the period, so every band starts on the pattern's first row. A method
// whose rows depend on fewer than `margin` rows around them gives the result of one run over the
// plane. A plane of fewer than three bands is demosaicked in one run, in place. The progress
// advances by each band's rows; a cancel stops the bands not yet begun and ends with "Canceled by
// user", the plane unchanged.
template <class Method>
void inBands(DataStorage::PixelPlane& plane, int unit, int margin, DataStorage::ProgressData* progress,
             Method method)
{
    const int h = plane.size().height();
    const int band = std::max((bandRows() + unit - 1) / unit, 1) * unit;
    const int count = (h + band - 1) / band;
    if (count < 3) {
        method(Band(plane), progress);
        return;
    }
    ProgressStage stage(progress, h);
    const unsigned mask = plane.channelMask(0x7FFFFFFEu);
    DataStorage::PixelPlane out(mask, plane.pixelType(), plane.size(), plane.profile);
    for (int id = 1; id < DataStorage::ChannelSlots; ++id)
        if (mask & (1u << id))
            out.channelRW(id);
    DataStorage::JobsPool::parallelFor(0, unsigned(count), [&](unsigned first, unsigned last) {
        for (unsigned b = first; b < last; ++b) {
            if (progress && progress->isCancelled())
                return;
            const int y0 = int(b) * band, y1 = std::min(h, y0 + band);
            const int top = std::max(0, y0 - margin), bottom = std::min(h, y1 + margin);
            method(Band(plane, out, top, bottom - top, y0 - top, y1 - top), nullptr);
            if (progress)
                progress->add(y1 - y0);
        }
    }, 1, 0);
    stage.throwIfCanceled();
    // Channels the method does not write keep their values.
    const unsigned others = mask & ~((1u << 2) | (1u << 3) | (1u << 4));
    if (others)
        out.copyRect(plane, others, plane.bounds(), { 0, 0 });
    plane.swap(out);
}

} // namespace Qorva::Document::FileFormat::Demosaic
