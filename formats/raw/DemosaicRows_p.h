#pragma once
// Row rings shared by the demosaic methods: rows of width + 4 pixels (two margin pixels on each
// side), addressed by row number (negative ones included) modulo the number of slots.
#include "storage/ElementTraits.h"
#include "storage/PixelFormat.h"
#include "storage/PixelPlane.h"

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
    RowRing(int count, int width, int channels)
        : m_stride(size_t(width + 4) * size_t(channels)), m_count(count), m_data(m_stride * size_t(count), 0.0f)
    {
    }
    float* row(int r) { return m_data.data() + size_t(mod(r, m_count)) * m_stride; }
    size_t stride() const { return m_stride; }

private:
    size_t m_stride;
    int m_count;
    std::vector<float> m_data;
};

// Rows of the plane as interleaved red, green, blue floats, into and from buffer index 2.
class PlaneRows {
public:
    explicit PlaneRows(DataStorage::PixelPlane& plane)
        : m_plane(plane), m_width(plane.size().width()),
          m_format(std::vector<int>{ 2, 3, 4 }, DataStorage::ElementFloat)
    {
    }
    void read(int y, float* row) const
    {
        m_plane.getData(DataStorage::RectT<int>(0, y, m_width, y + 1), row + 6, unsigned(m_width) * 12u, m_format);
    }
    void write(int y, const float* row)
    {
        m_plane.setData(DataStorage::RectT<int>(0, y, m_width, y + 1), row + 6, unsigned(m_width) * 12u, m_format);
    }

private:
    DataStorage::PixelPlane& m_plane;
    int m_width;
    DataStorage::PixelFormat m_format;
};

} // namespace Qorva::Document::FileFormat::Demosaic
