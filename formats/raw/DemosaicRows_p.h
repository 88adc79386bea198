#pragma once
// Row rings shared by the demosaic methods: rows of pixels with margins on each side, addressed by
// row number (negative ones included) modulo the number of slots; and the plane's rows as
// interleaved floats.
#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"
#include "storage/image/PixelPlane.h"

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
// `leading` (the margin before image column 0).
class PlaneRows {
public:
    PlaneRows(DataStorage::PixelPlane& plane, const std::vector<int>& ids, int leading)
        : m_plane(plane), m_width(plane.size().width()), m_format(ids, DataStorage::ElementFloat),
          m_offset(size_t(leading) * ids.size()), m_rowBytes(unsigned(m_width) * unsigned(ids.size()) * 4u)
    {
    }
    void read(int y, float* row) const
    {
        m_plane.getData(DataStorage::RectT<int>{0, y, m_width, y + 1}, row + m_offset, m_rowBytes, m_format);
    }
    void write(int y, const float* row)
    {
        m_plane.setData(DataStorage::RectT<int>{0, y, m_width, y + 1}, row + m_offset, m_rowBytes, m_format);
    }

private:
    DataStorage::PixelPlane& m_plane;
    int m_width;
    DataStorage::PixelFormat m_format;
    size_t m_offset;
    unsigned m_rowBytes;
};

} // namespace Qorva::Document::FileFormat::Demosaic
