#pragma once

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"
#include "storage/image/PixelPlane.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace FilterTest {

using Qorva::DataStorage::PixelFormat;
using Qorva::DataStorage::PixelPlane;
using Rect = Qorva::Detail::RectT<int>;

// A plane of the given channel ids and element type filled from interleaved values.
template <typename T>
PixelPlane makePlane(const std::vector<int>& ids, int type, int w, int h, const std::vector<T>& pixels)
{
    const PixelFormat format(ids, type);
    PixelPlane p(format, QSize(w, h), {});
    p.setData(p.bounds(), pixels.data(), unsigned(w * ids.size() * sizeof(T)), format);
    return p;
}

template <typename T>
std::vector<T> readPlane(const PixelPlane& p, const std::vector<int>& ids, int type, const Rect& r)
{
    std::vector<T> out(std::size_t(r.width()) * r.height() * ids.size());
    p.getData(r, out.data(), unsigned(r.width() * ids.size() * sizeof(T)), PixelFormat(ids, type));
    return out;
}

// Smooth gradients with seeded noise, in 0..1.
inline std::vector<float> noisyImage(int w, int h, int channels, unsigned seed, float sigma = 0.08f)
{
    std::mt19937 rng(seed);
    std::normal_distribution<float> noise(0.0f, sigma);
    std::vector<float> v(std::size_t(w) * h * channels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < channels; ++c) {
                const float base = 0.25f + 0.5f * float((x * (c + 1) + y * 2) % 37) / 37.0f;
                v[(std::size_t(y) * w + x) * channels + c] = std::clamp(base + noise(rng), 0.0f, 1.0f);
            }
    return v;
}

template <typename T>
std::vector<T> toElements(const std::vector<float>& v)
{
    std::vector<T> out(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        if constexpr (std::is_same_v<T, float>)
            out[i] = v[i];
        else
            out[i] = T(v[i] * float(std::numeric_limits<T>::max()) + 0.5f);
    }
    return out;
}

} // namespace FilterTest
