// Alpha blend and interpolation over a 6000 x 4000 channel set of u8 and of float elements, through
// the three-plane tile driver, in megapixels per second, beside a plain memcpy of the destination's
// bytes. Prints the best of a few runs. Whether the SSE2 kernels take the whole tiles depends on
// the build (kernel slots) and the processor.
#include "storage/functors/ApplyProcessing.h"
#include "storage/core/CpuLevel.h"
#include "storage/tiles/DataChannel.h"
#include "storage/functors/DataProcessing3.h"

#include "BenchTiming.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace Qorva::DataStorage;

namespace {

constexpr int Width = 6000;
constexpr int Height = 4000;
constexpr double Megapixels = double(Width) * Height / 1e6;

using BenchTiming::bestSeconds;
using BenchTiming::memcpySeconds;

// Random elements in [0, 1] of the type (no uniform tiles, so every tile is computed).
DataChannel randomChannel(int type, unsigned seed)
{
    DataChannel ch(QSize(Width, Height), type);
    std::mt19937 rng(seed);
    std::vector<unsigned char> data(std::size_t(Width) * Height * std::size_t(ch.elementSize));
    if (type == -3) {
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (std::size_t i = 0; i < data.size(); i += 4) {
            const float v = unit(rng);
            std::memcpy(&data[i], &v, 4);
        }
    } else {
        for (auto& b : data)
            b = static_cast<unsigned char>(rng());
    }
    setData(ch, {0, 0, Width, Height}, data.data(), unsigned(Width * ch.elementSize));
    return ch;
}

void run(const char* what, int type, DataProcessingPtr (*make)(int, int, int), float opacity)
{
    const DataChannel a = randomChannel(type, 1);
    const DataChannel b = randomChannel(type, 2);
    DataProcessingPtr fn = make(type, type, type);
    fn->setOpacity(opacity);
    std::unique_ptr<DataChannel> dst;
    ProcessingTarget target;
    target.region = Region(RectT<int>{0, 0, Width, Height});
    const double seconds = bestSeconds(
        [&] {
            dst = std::make_unique<DataChannel>(QSize(Width, Height), type);
            target.channel = dst.get();
        },
        [&] { applyProcessing3(*fn, target, {&a, {0, 0}}, {&b, {0, 0}}, nullptr); });
    const std::size_t bytes = std::size_t(Width) * Height * std::size_t(dst->elementSize);
    const double reference = memcpySeconds(bytes);
    std::printf("%-26s %9.1f MP/s  %8.2f ms   memcpy of %6.1f MB %8.2f ms (%9.1f MP/s)   ratio %6.2f\n", what,
                Megapixels / seconds, seconds * 1e3, double(bytes) / 1e6, reference * 1e3, Megapixels / reference,
                seconds / reference);
}

} // namespace

int main()
{
    std::printf("%d x %d, cpuLevel %d\n", Width, Height, cpuLevel());
    run("alpha blend u8, 0.7", -1, makeAlphaBlend, 0.7f);
    run("alpha blend float, 0.7", -3, makeAlphaBlend, 0.7f);
    run("interpolation u8, 0.4", -1, makeIpol, 0.4f);
    run("interpolation float, 0.4", -3, makeIpol, 0.4f);
    return 0;
}
