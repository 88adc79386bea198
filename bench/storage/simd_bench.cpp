// SSE2 kernels beside a plain scalar loop of the same formula (the scalar path of the test model) and
// beside memcpy of the same bytes (half of what the kernel reads and writes, copied: the same
// traffic), on one 64 x 64 tile (4096 elements, warm in cache) and on a 6000 x 4000 channel stored
// as 64 x 64 tiles. Figures are elements per nanosecond (best of several runs) and the kernel's
// speed-up over the scalar loop. The kernels' aligned path writes with non-temporal stores and ends
// with a store fence, so even a warm tile goes out to memory.
//
// Run: build/bin/bench_simd [filter]   (a filter keeps the rows whose name contains it)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "storage/functors/simd/SimdKernels.h"
#include "tests/storage/simd/SimdReference.h"

namespace {

using namespace Qorva::DataStorage::Simd;
namespace R = Qorva::DataStorage::Simd::Reference;

constexpr int kTileElements = kRowPitch * kRowPitch;
constexpr int kChannelWidth = 6000;
constexpr int kChannelHeight = 4000;
constexpr int kTilesX = (kChannelWidth + kRowPitch - 1) / kRowPitch;
constexpr int kTilesY = (kChannelHeight + kRowPitch - 1) / kRowPitch;
constexpr std::size_t kChannelElements = std::size_t(kTilesX) * kTilesY * kTileElements;

const char* g_filter = nullptr;

// Elements on a 64-byte boundary.
template <class T>
struct Plane {
    explicit Plane(std::size_t n) : storage(n * sizeof(T) + 64) {}
    T* data() { return reinterpret_cast<T*>((reinterpret_cast<std::uintptr_t>(storage.data()) + 63) & ~std::uintptr_t(63)); }
    std::vector<unsigned char> storage;
};

template <class T>
void fill(T* p, std::size_t n, unsigned seed)
{
    for (std::size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        if constexpr (std::is_same_v<T, float>)
            p[i] = float(seed >> 8) / float(1u << 24);
        else
            p[i] = T(seed >> 16);
    }
}

double bestOf(int runs, const std::function<void()>& work)
{
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// One region of the channel: tile t's piece, {64 · h, 1} for a full-width piece as the drivers pass it.
struct Piece {
    std::size_t offset;
    int width, height;
};

std::vector<Piece> channelPieces()
{
    std::vector<Piece> pieces;
    for (int ty = 0; ty < kTilesY; ++ty)
        for (int tx = 0; tx < kTilesX; ++tx)
            pieces.push_back({ std::size_t(ty * kTilesX + tx) * kTileElements, std::min(kRowPitch, kChannelWidth - tx * kRowPitch),
                               std::min(kRowPitch, kChannelHeight - ty * kRowPitch) });
    return pieces;
}

// kernel(size, dst, inputs...) and scalar(trace, inputs...) for one member with D and In element types.
template <class D, class... In, class Kernel, class Scalar>
void bench(const std::string& name, Kernel kernel, Scalar scalar)
{
    if (g_filter && name.find(g_filter) == std::string::npos)
        return;
    const std::size_t bytes = (sizeof(D) + ... + sizeof(In));
    const auto run = [&](std::size_t elements, const std::vector<Piece>& pieces, int repeats, int runs, double figures[3]) {
        Plane<D> dst(elements);
        std::tuple<Plane<In>...> in { Plane<In>(elements)... };
        unsigned seed = 1;
        std::apply([&](auto&... p) { (fill(p.data(), elements, ++seed), ...); }, in);
        Plane<unsigned char> copyFrom(elements * bytes / 2), copyTo(elements * bytes / 2);
        std::memset(copyFrom.data(), 1, elements * bytes / 2);

        const double kernelNs = bestOf(runs, [&] {
            for (int r = 0; r < repeats; ++r)
                for (const Piece& p : pieces) {
                    const int size[2] = { p.width == kRowPitch ? kRowPitch * p.height : p.width, p.width == kRowPitch ? 1 : p.height };
                    std::apply([&](auto&... s) { kernel(size, dst.data() + p.offset, (s.data() + p.offset)...); }, in);
                }
        });
        const double scalarNs = bestOf(runs, [&] {
            R::Trace trace { R::Path::Scalar, false, false, false };
            for (int r = 0; r < repeats; ++r)
                for (const Piece& p : pieces)
                    for (int y = 0; y < p.height; ++y)
                        for (int x = 0; x < p.width; ++x) {
                            const std::size_t i = p.offset + std::size_t(y) * kRowPitch + x;
                            std::apply([&](auto&... s) { dst.data()[i] = scalar(trace, s.data()[i]...); }, in);
                        }
        });
        const double copyNs = bestOf(runs, [&] {
            for (int r = 0; r < repeats; ++r)
                std::memcpy(copyTo.data(), copyFrom.data(), elements * bytes / 2);
        });
        std::size_t done = 0;
        for (const Piece& p : pieces)
            done += std::size_t(p.width) * p.height;
        done *= repeats;
        figures[0] = double(done) / kernelNs;
        figures[1] = double(done) / scalarNs;
        figures[2] = double(elements) * repeats / copyNs;
    };
    double tile[3], channel[3];
    run(kTileElements, { Piece { 0, kRowPitch, kRowPitch } }, 2000, 5, tile);
    static const std::vector<Piece> pieces = channelPieces();
    run(kChannelElements, pieces, 1, 3, channel);
    std::printf("%-34s | %7.2f %7.2f %6.1fx %7.2f | %7.2f %7.2f %6.1fx %7.2f\n", name.c_str(), tile[0], tile[1], tile[0] / tile[1],
                tile[2], channel[0], channel[1], channel[0] / channel[1], channel[2]);
}

} // namespace

int main(int argc, char** argv)
{
    g_filter = argc > 1 ? argv[1] : nullptr;
    std::printf("elements per ns; a 4096-element tile (x 2000) and a %d x %d channel in 64 x 64 tiles\n", kChannelWidth, kChannelHeight);
    std::printf("%-34s | %7s %7s %7s %7s | %7s %7s %7s %7s\n", "member", "kernel", "scalar", "speedup", "memcpy", "kernel",
                "scalar", "speedup", "memcpy");

    const float opacity = 0.5f;
    bench<u8, u8, u8>("mulKernel_u8_u8_u8", mulKernel_u8_u8_u8, R::mulKernel<kU8, kU8, kU8>);
    bench<u16, u16, u16>("mulKernel_u16_u16_u16", mulKernel_u16_u16_u16, R::mulKernel<kU16, kU16, kU16>);
    bench<float, float, float>("mulKernel_float_float_float", mulKernel_float_float_float, R::mulKernel<kFloat, kFloat, kFloat>);
    bench<u8, u8, u8, u8>("mul3Kernel_u8_u8_u8_u8", mul3Kernel_u8_u8_u8_u8, R::mul3Kernel<kU8, kU8, kU8, kU8>);
    bench<u16, u16, u16, u16>("mul3Kernel_u16_u16_u16_u16", mul3Kernel_u16_u16_u16_u16, R::mul3Kernel<kU16, kU16, kU16, kU16>);
    bench<float, float, float, float>("mul3Kernel_float_float_float_float", mul3Kernel_float_float_float_float,
                                      R::mul3Kernel<kFloat, kFloat, kFloat, kFloat>);
    bench<u8, u8, u8>("alphaUnionKernel_u8_u8_u8", alphaUnionKernel_u8_u8_u8, R::alphaUnionKernel<kU8, kU8, kU8>);
    bench<float, float, float>("alphaUnionKernel_float_float_float", alphaUnionKernel_float_float_float,
                               R::alphaUnionKernel<kFloat, kFloat, kFloat>);
    bench<u8, u8, u8>("alphaBlendKernel_u8_u8_u8",
                      [&](const int* s, u8* d, const u8* a, const u8* b) { alphaBlendKernel_u8_u8_u8(s, opacity, d, a, b); },
                      [&](R::Trace& t, u8 a, u8 b) { return R::alphaBlendKernel<kU8, kU8, kU8>(t, opacity, a, b); });
    bench<u8, u8>("scaleKernel_u8_u8", [&](const int* s, u8* d, const u8* b) { scaleKernel_u8_u8(s, opacity, d, b); },
                  [&](R::Trace& t, u8 b) { return R::scaleKernel<kU8, kU8>(t, opacity, b); });
    bench<u16, u16>("scaleKernel_u16_u16", [&](const int* s, u16* d, const u16* b) { scaleKernel_u16_u16(s, opacity, d, b); },
                    [&](R::Trace& t, u16 b) { return R::scaleKernel<kU16, kU16>(t, opacity, b); });
    bench<u8, u8>("invertKernel_u8_u8", invertKernel_u8_u8, R::invertKernel<kU8, kU8>);
    bench<float, float>("invertKernel_float_float", invertKernel_float_float, R::invertKernel<kFloat, kFloat>);
    bench<u8, u8, u8, u8>("ipolMaskKernel_u8_u8_u8_u8", ipolMaskKernel_u8_u8_u8_u8, R::ipolMaskKernel<kU8, kU8, kU8, kU8>);
    bench<u16, u16, u16, u16>("ipolMaskKernel_u16_u16_u16_u16", ipolMaskKernel_u16_u16_u16_u16,
                              R::ipolMaskKernel<kU16, kU16, kU16, kU16>);
    bench<float, float, float, float>("ipolMaskKernel_float_float_float_float", ipolMaskKernel_float_float_float_float,
                                      R::ipolMaskKernel<kFloat, kFloat, kFloat, kFloat>);
    bench<u8, u8, u8>("ipolFactorKernel_u8_u8_u8_u8",
                      [](const int* s, u8* d, const u8* a, const u8* b) { ipolFactorKernel_u8_u8_u8_u8(s, 128, d, a, b); },
                      [](R::Trace& t, u8 a, u8 b) { return R::ipolFactorKernel<kU8, kU8, kU8, kU8>(t, 128, a, b); });
    bench<u16, u16, u16>("ipolFactorKernel_u16_u16_u16_u16",
                         [](const int* s, u16* d, const u16* a, const u16* b) { ipolFactorKernel_u16_u16_u16_u16(s, 32768, d, a, b); },
                         [](R::Trace& t, u16 a, u16 b) { return R::ipolFactorKernel<kU16, kU16, kU16, kU16>(t, 32768, a, b); });
    bench<float, float, float>(
        "ipolFactorKernel_float_float_float_float",
        [&](const int* s, float* d, const float* a, const float* b) { ipolFactorKernel_float_float_float_float(s, opacity, d, a, b); },
        [&](R::Trace& t, float a, float b) { return R::ipolFactorKernel<kFloat, kFloat, kFloat, kFloat>(t, opacity, a, b); });
    bench<u8, u8, u8, u8>(
        "ipolMaskFactorKernel_u8_u8_u8_u8",
        [](const int* s, u8* d, const u8* a, const u8* b, const u8* m) { ipolMaskFactorKernel_u8_u8_u8_u8(s, 128, d, a, b, m); },
        [](R::Trace& t, u8 a, u8 b, u8 m) { return R::ipolMaskFactorKernel<kU8, kU8, kU8, kU8>(t, 128, a, b, m); });
    bench<u16, u16, u16, u16>(
        "ipolMaskFactorKernel_u16_u16_u16_u16",
        [](const int* s, u16* d, const u16* a, const u16* b, const u16* m) { ipolMaskFactorKernel_u16_u16_u16_u16(s, 32768, d, a, b, m); },
        [](R::Trace& t, u16 a, u16 b, u16 m) { return R::ipolMaskFactorKernel<kU16, kU16, kU16, kU16>(t, 32768, a, b, m); });
    bench<float, float, float, float>(
        "ipolMaskFactorKernel_float_float_float_float",
        [&](const int* s, float* d, const float* a, const float* b, const float* m) {
            ipolMaskFactorKernel_float_float_float_float(s, opacity, d, a, b, m);
        },
        [&](R::Trace& t, float a, float b, float m) { return R::ipolMaskFactorKernel<kFloat, kFloat, kFloat, kFloat>(t, opacity, a, b, m); });

    // Converters: a piece is converted as a run of rows.
    const auto converter = [](int (*convert)(int, void*, const void*)) {
        return [convert](const int* size, auto* dst, const auto* src) {
            for (int y = 0; y < size[1]; ++y)
                convert(size[0], dst + y * kRowPitch, src + y * kRowPitch);
        };
    };
    bench<u8, u16>("convertU16ToU8", converter(convertU16ToU8), [](R::Trace& t, u16 v) { return R::convert<kU8, kU16>(v, t); });
    bench<u8, float>("convertFloatToU8", converter(convertFloatToU8), [](R::Trace& t, float v) { return R::convert<kU8, kFloat>(v, t); });
    bench<u16, u8>("convertU8ToU16", converter(convertU8ToU16), [](R::Trace& t, u8 v) { return R::convert<kU16, kU8>(v, t); });
    bench<u16, float>("convertFloatToU16", converter(convertFloatToU16), [](R::Trace& t, float v) { return R::convert<kU16, kFloat>(v, t); });
    bench<float, u8>("convertU8ToFloat", converter(convertU8ToFloat), [](R::Trace& t, u8 v) { return R::convert<kFloat, kU8>(v, t); });
    bench<float, u16>("convertU16ToFloat", converter(convertU16ToFloat), [](R::Trace& t, u16 v) { return R::convert<kFloat, kU16>(v, t); });
    return 0;
}
