// Channel fill, copy and conversion over a 6000 x 4000 channel, each beside a plain memcpy of the
// same number of bytes. Prints the best of a few runs and the ratio to memcpy.
#include "storage/tiles/DataChannel.h"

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

using BenchTiming::bestSeconds;
using BenchTiming::memcpySeconds;

void report(const char* what, double seconds, std::size_t bytes)
{
    const double reference = memcpySeconds(bytes);
    std::printf("%-34s %10.3f ms   memcpy of %6.1f MB %8.3f ms   ratio %8.3f\n", what, seconds * 1e3,
                double(bytes) / 1e6, reference * 1e3, seconds / reference);
}

DataChannel randomChannel(int type)
{
    DataChannel ch(QSize(Width, Height), type);
    std::vector<unsigned char> data(std::size_t(Width) * Height * std::size_t(ch.elementSize));
    std::mt19937 rng(1);
    for (auto& b : data)
        b = static_cast<unsigned char>(rng());
    setData(ch, {0, 0, Width, Height}, data.data(), unsigned(Width * ch.elementSize));
    return ch;
}

} // namespace

int main()
{
    const RectT<int> all{0, 0, Width, Height};
    const std::size_t u16Bytes = std::size_t(Width) * Height * 2;
    const std::size_t floatBytes = std::size_t(Width) * Height * 4;

    // Fill: whole tiles become the shared tile of the value; an unaligned rectangle writes its edges.
    {
        std::unique_ptr<DataChannel> ch;
        const std::uint16_t v = 1234;
        const double whole = bestSeconds([&] { ch = std::make_unique<DataChannel>(randomChannel(-2)); },
                                         [&] { ch->fillRect(all, &v); });
        report("fill u16, whole channel", whole, u16Bytes);
        const double inner = bestSeconds([&] { ch = std::make_unique<DataChannel>(randomChannel(-2)); },
                                         [&] { ch->fillRect({1, 1, Width - 1, Height - 1}, &v); });
        report("fill u16, rect inset by 1", inner, u16Bytes);
    }

    // Copy: aligned whole tiles are shared; a one-element shift copies every element.
    {
        const DataChannel src = randomChannel(-2);
        std::unique_ptr<DataChannel> dst;
        const double shared = bestSeconds([&] { dst = std::make_unique<DataChannel>(QSize(Width, Height), -2); },
                                          [&] { copyRect(*dst, src, all, {0, 0}); });
        report("copy u16, aligned (shared)", shared, u16Bytes);
        const double forced = bestSeconds([&] { dst = std::make_unique<DataChannel>(QSize(Width + 1, Height), -2); },
                                          [&] { copyRect(*dst, src, all, {1, 0}); });
        report("copy u16, shifted by 1 (forced)", forced, u16Bytes);
    }

    // Conversion of every tile from u16 to float (compared with memcpy of the float bytes written).
    {
        const DataChannel src = randomChannel(-2);
        std::unique_ptr<DataChannel> out;
        const double convert = bestSeconds([&] { out.reset(); }, [&] { out = std::make_unique<DataChannel>(src, -3); });
        report("convert u16 -> float", convert, floatBytes);
    }
    return 0;
}
