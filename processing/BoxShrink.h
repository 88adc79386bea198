#pragma once
// In-place whole-number box reduction of an interleaved buffer: the mean of each blockW x blockH
// block of channel c lands at pixel (bx, by), channel c, of the same buffer (rows keep their stride
// of width pixels). Edge blocks are narrower when the size is not a multiple of the block size.
#include "storage/core/ElementTraits.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Qorva::DataStorage {

// Sums of the plain mean: 64-bit integers for integer elements (no block can overflow them),
// floats for float elements.
template <typename T>
using BoxShrinkSum = std::conditional_t<ElementTraits<T>::isInteger, std::uint64_t, float>;

namespace BoxShrinkDetail {

struct Grid
{
    int blocksX, blocksY, fullX, fullY, remX, remY;
    Grid(int blockW, int blockH, int width, int height)
        : blocksX((width + blockW - 1) / blockW), blocksY((height + blockH - 1) / blockH), fullX(width / blockW),
          fullY(height / blockH), remX(width % blockW), remY(height % blockH)
    {}
    std::size_t cells() const { return std::size_t(blocksX) * std::size_t(blocksY); }
};

// Adds every pixel's contribution of channel c to the sum of its block.
template <typename F>
void accumulate(int blockW, int blockH, int width, int height, int blocksX, F&& add)
{
    for (int y = 0; y < height; ++y) {
        const std::size_t row = std::size_t(y / blockH) * std::size_t(blocksX);
        for (int x = 0; x < width; ++x)
            add(row + std::size_t(x / blockW), std::size_t(y) * std::size_t(width) + std::size_t(x));
    }
}

} // namespace BoxShrinkDetail

// Plain mean: integers divide with truncation, floats divide by the count as float.
template <typename T>
void boxShrink(int blockW, int blockH, int width, int height, T* data, std::vector<BoxShrinkSum<T>>& sums,
               int channels)
{
    const BoxShrinkDetail::Grid g(blockW, blockH, width, height);
    sums.resize(g.cells());
    if (width <= 0 || height <= 0)
        return;
    const std::size_t step = std::size_t(channels > 0 ? channels : 0);
    for (int c = 0; c < channels; ++c) {
        std::fill(sums.begin(), sums.end(), BoxShrinkSum<T>(0));
        BoxShrinkDetail::accumulate(blockW, blockH, width, height, g.blocksX, [&](std::size_t cell, std::size_t px) {
            sums[cell] += BoxShrinkSum<T>(data[px * step + std::size_t(c)]);
        });
        auto write = [&](int bx, int by, std::uint64_t count) {
            const std::size_t cell = std::size_t(by) * std::size_t(g.blocksX) + std::size_t(bx);
            T& out = data[(std::size_t(by) * std::size_t(width) + std::size_t(bx)) * step + std::size_t(c)];
            if constexpr (ElementTraits<T>::isInteger)
                out = T(sums[cell] / count);
            else
                out = T(sums[cell] / float(count));
        };
        const std::uint64_t bw = std::uint64_t(blockW), bh = std::uint64_t(blockH);
        for (int by = 0; by < g.fullY; ++by)
            for (int bx = 0; bx < g.fullX; ++bx)
                write(bx, by, bw * bh);
        if (g.remX > 0)
            for (int by = 0; by < g.fullY; ++by)
                write(g.blocksX - 1, by, bh * std::uint64_t(g.remX));
        if (g.remY > 0)
            for (int bx = 0; bx < g.fullX; ++bx)
                write(bx, g.blocksY - 1, bw * std::uint64_t(g.remY));
        if (g.remX > 0 && g.remY > 0)
            write(g.blocksX - 1, g.blocksY - 1, std::uint64_t(g.remX) * std::uint64_t(g.remY));
    }
}

// Mean weighted by alpha (alpha / 255, alpha / 65535, or the float alpha itself); a weight sum below
// 1e-5 leaves the colour sum undivided. Integers round half away from zero and keep the low bits.
template <typename T>
void boxShrinkWeighted(int blockW, int blockH, int width, int height, T* data, std::vector<float>& colourSums,
                       const T* alpha, std::vector<float>& weightSums, int channels)
{
    const BoxShrinkDetail::Grid g(blockW, blockH, width, height);
    colourSums.resize(g.cells());
    weightSums.resize(g.cells());
    if (width <= 0 || height <= 0)
        return;
    const std::size_t step = std::size_t(channels > 0 ? channels : 0);
    for (int c = 0; c < channels; ++c) {
        std::fill(colourSums.begin(), colourSums.end(), 0.0f);
        std::fill(weightSums.begin(), weightSums.end(), 0.0f);
        BoxShrinkDetail::accumulate(blockW, blockH, width, height, g.blocksX, [&](std::size_t cell, std::size_t px) {
            float w;
            if constexpr (ElementTraits<T>::isInteger)
                w = float(alpha[px]) / float(ElementTraits<T>::unit);
            else
                w = alpha[px];
            colourSums[cell] += float(data[px * step + std::size_t(c)]) * w;
            weightSums[cell] += w;
        });
        for (int by = 0; by < g.blocksY; ++by)
            for (int bx = 0; bx < g.blocksX; ++bx) {
                const std::size_t cell = std::size_t(by) * std::size_t(g.blocksX) + std::size_t(bx);
                const float d = weightSums[cell] >= 0.00001f ? weightSums[cell] : 1.0f;
                const float mean = colourSums[cell] / d;
                T& out = data[(std::size_t(by) * std::size_t(width) + std::size_t(bx)) * step + std::size_t(c)];
                if constexpr (ElementTraits<T>::isInteger)
                    out = T(std::uint32_t(truncateToInt32(mean < 0.0f ? mean - 0.5f : mean + 0.5f)));
                else
                    out = mean;
            }
    }
}

} // namespace Qorva::DataStorage
