// Plane operations on a 6000 x 4000 8-bit RGB plane: bicubic scaling to half size, building every
// level of a display pyramid and a Gaussian blur at sigma 2 and 20. Prints the best of a few runs in
// megapixels (of the source plane) per second.
#include "storage/image/DataPyramid.h"
#include "storage/core/ElementTraits.h"
#include "storage/ops/GaussianBlur.h"
#include "storage/image/PixelPlane.h"
#include "storage/ops/Scaling.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

using namespace Qorva::DataStorage;

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr int Runs = 3;
constexpr unsigned RGB = (1u << ChannelRed) | (1u << ChannelGreen) | (1u << ChannelBlue);
constexpr double Megapixels = double(Width) * Height / 1e6;

double bestSeconds(const std::function<void()>& work)
{
    double best = 1e30;
    for (int i = 0; i < Runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

void report(const char* what, double seconds)
{
    std::printf("%-40s %9.1f ms   %8.1f MP/s\n", what, seconds * 1e3, Megapixels / seconds);
}

// Smooth gradients with noise, so that few tiles come out uniform.
PixelPlane photoLikePlane()
{
    PixelPlane plane(RGB, ElementU8, QSize(Width, Height), {});
    std::vector<std::uint8_t> row(std::size_t(Width) * 3);
    std::mt19937 rng(1);
    PixelFormat rgb(RGB, ElementU8);
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const unsigned n = rng() & 15u;
            row[std::size_t(x) * 3] = std::uint8_t((x * 255 / Width + n) & 255);
            row[std::size_t(x) * 3 + 1] = std::uint8_t((y * 255 / Height + n) & 255);
            row[std::size_t(x) * 3 + 2] = std::uint8_t(((x + y) / 40 + n) & 255);
        }
        plane.setData({0, y, Width, y + 1}, row.data(), 0, rgb);
    }
    return plane;
}

} // namespace

int main()
{
    const PixelPlane plane = photoLikePlane();

    const double bicubic = bestSeconds([&] {
        PixelPlane half(RGB, ElementU8, QSize(Width / 2, Height / 2), {});
        for (int id : {ChannelRed, ChannelGreen, ChannelBlue})
            scaleBicubic(*half.channelRW(id), *plane.channel(id), half.bounds(), plane.bounds(), nullptr);
    });
    report("bicubic scale to half size", bicubic);

    const double pyramid = bestSeconds([&] {
        DataPyramid p(plane);
        for (std::size_t k = 1; k < p.levels.size(); ++k)
            for (int id : {ChannelRed, ChannelGreen, ChannelBlue})
                p.levels[k].channel(p.levels[k].rect(), id);
    });
    report("all pyramid levels (averaging)", pyramid);

    double blur[2] = {};
    const float sigmas[2] = {2.0f, 20.0f};
    for (int i = 0; i < 2; ++i) {
        blur[i] = bestSeconds([&] {
            PixelPlane out(plane);
            const float sigma[2] = {sigmas[i], sigmas[i]};
            gaussianBlur<std::uint8_t>(plane, out, sigma, out.bounds(), RGB, out.bounds(), nullptr, true, false);
        });
    }
    report("gaussian blur, sigma 2", blur[0]);
    report("gaussian blur, sigma 20", blur[1]);
    std::printf("%-40s %9.1f ms : %.1f ms (sigma 20 / sigma 2 = %.2f)\n", "gaussian blur, sigma 2 : sigma 20",
                blur[0] * 1e3, blur[1] * 1e3, blur[1] / blur[0]);
    return 0;
}
