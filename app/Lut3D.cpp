#include "app/Lut3D.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace Qorva {

void Lut3D::init(int gridSize, int axes, int channelCount)
{
    reset();
    size = gridSize;
    channels = channelCount;
    axes = std::clamp(axes, 1, 8);
    strides[0] = channelCount;
    for (int k = 1; k < axes; ++k)
        strides[k] = strides[k - 1] * gridSize;
}

void Lut3D::reset()
{
    size = 0;
    channels = 0;
    std::fill(std::begin(strides), std::end(strides), 0);
}

namespace {

struct Axis
{
    int lo;   // offset of the lower grid index, in floats
    int hi;   // offset of the next grid index along the axis
    float f;  // fraction between them
};

Axis axisOf(float c, int size, int stride)
{
    const int m = size < 1 ? 0 : size - 1;
    const float s = static_cast<float>(m) * c;
    const int i = static_cast<int>(s);
    const int index = std::min(i, m);
    const int next = i < m ? index + 1 : index;
    return {index * stride, next * stride, s - static_cast<float>(i)};
}

} // namespace

void Lut3D::interpolate(const float* in, float* out, const float* values) const
{
    // The first component runs along the axis of stride 2, the third along stride 0.
    const Axis x = axisOf(in[0], size, strides[2]);
    const Axis y = axisOf(in[1], size, strides[1]);
    const Axis z = axisOf(in[2], size, strides[0]);
    const float fx = x.f, fy = y.f, fz = z.f;
    auto at = [&](bool X, bool Y, bool Z, int ch) {
        return values[static_cast<std::ptrdiff_t>(X ? x.hi : x.lo) + (Y ? y.hi : y.lo) + (Z ? z.hi : z.lo) + ch];
    };
    for (int ch = 0; ch < channels; ++ch) {
        const float c000 = at(false, false, false, ch);
        const float c111 = at(true, true, true, ch);
        float r;
        if (fx >= fy && fz <= fy) {
            const float c100 = at(true, false, false, ch), c110 = at(true, true, false, ch);
            r = c000 + (c100 - c000) * fx + (c110 - c100) * fy + (c111 - c110) * fz;
        } else if (fz <= fx && fz >= fy) {
            const float c100 = at(true, false, false, ch), c101 = at(true, false, true, ch);
            r = c000 + (c100 - c000) * fx + (c111 - c101) * fy + (c101 - c100) * fz;
        } else if (fz >= fx && fx >= fy) {
            const float c001 = at(false, false, true, ch), c101 = at(true, false, true, ch);
            r = c000 + (c101 - c001) * fx + (c111 - c101) * fy + (c001 - c000) * fz;
        } else if (fx <= fy && fz <= fx) {
            const float c010 = at(false, true, false, ch), c110 = at(true, true, false, ch);
            r = c000 + (c110 - c010) * fx + (c010 - c000) * fy + (c111 - c110) * fz;
        } else if (fz <= fy && fz >= fx) {
            const float c010 = at(false, true, false, ch), c011 = at(false, true, true, ch);
            r = c000 + (c111 - c011) * fx + (c010 - c000) * fy + (c011 - c010) * fz;
        } else {
            const float c001 = at(false, false, true, ch), c011 = at(false, true, true, ch);
            r = c000 + (c111 - c011) * fx + (c011 - c001) * fy + (c001 - c000) * fz;
        }
        out[ch] = r;
    }
}

void Lut3D::interpolateTrilinear(const float* in, float* out, const float* values) const
{
    const Axis x = axisOf(in[0], size, strides[2]);
    const Axis y = axisOf(in[1], size, strides[1]);
    const Axis z = axisOf(in[2], size, strides[0]);
    auto at = [&](int xo, int yo, int zo, int ch) { return values[static_cast<std::ptrdiff_t>(xo) + yo + zo + ch]; };
    auto lerp = [](float a, float b, float f) { return a + (b - a) * f; };
    for (int ch = 0; ch < channels; ++ch) {
        const float c00 = lerp(at(x.lo, y.lo, z.lo, ch), at(x.hi, y.lo, z.lo, ch), x.f);
        const float c10 = lerp(at(x.lo, y.hi, z.lo, ch), at(x.hi, y.hi, z.lo, ch), x.f);
        const float c01 = lerp(at(x.lo, y.lo, z.hi, ch), at(x.hi, y.lo, z.hi, ch), x.f);
        const float c11 = lerp(at(x.lo, y.hi, z.hi, ch), at(x.hi, y.hi, z.hi, ch), x.f);
        const float c0 = lerp(c00, c10, y.f);
        const float c1 = lerp(c01, c11, y.f);
        out[ch] = lerp(c0, c1, z.f);
    }
}

Lut3DTable::Lut3DTable(int size, int tableAxes, int channels) : axes(tableAxes)
{
    grid.init(size, tableAxes, channels);
    std::size_t count = static_cast<std::size_t>(std::max(channels, 0));
    for (int k = 0; k < tableAxes; ++k)
        count *= static_cast<std::size_t>(std::max(size, 0));
    values.assign(count, 0.0f);
}

void Lut3DTable::swap(Lut3DTable& other) noexcept
{
    std::swap(axes, other.axes);
    std::swap(grid, other.grid);
    values.swap(other.values);
}

} // namespace Qorva
