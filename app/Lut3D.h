#pragma once
// Colour lookup tables with trilinear and tetrahedral interpolation.
#include <vector>

namespace Qorva {

struct Lut3D
{
    int size = 0;     // grid points per axis
    int channels = 0; // values per grid point
    int strides[8] = {};

    void init(int gridSize, int axes, int channelCount);
    void reset();

    // Inputs in 0..1 (callers clamp them); the three inputs are read before out is written, so
    // in and out may be one array. values must hold channels x size^3 floats.
    void interpolate(const float* in, float* out, const float* values) const;
    void interpolateTrilinear(const float* in, float* out, const float* values) const;
};

struct Lut3DTable
{
    Lut3DTable() = default;
    Lut3DTable(int size, int axes, int channels);

    void swap(Lut3DTable& other) noexcept;

    int axes = 0;
    Lut3D grid;
    std::vector<float> values;
};

} // namespace Qorva
