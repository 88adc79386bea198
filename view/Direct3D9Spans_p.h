#pragma once
// The software device's span kernels for texture copies with linear filtering: a plain C baseline
// and SSE2 versions in the same slots, chosen once by the processor level.
#include <cstdint>
#include <vector>

namespace SoftSpans {

// a + (b - a) f / 256 on each byte of two 32-bit texels, f in 0..256, rounded to nearest:
// (a (256 - f) + b f + 128) >> 8.
inline std::uint32_t lerpTexel(std::uint32_t a, std::uint32_t b, unsigned f)
{
    const unsigned g = 256 - f;
    const std::uint32_t rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f + 0x00800080u) >> 8) & 0x00FF00FFu;
    const std::uint32_t ag = ((((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f + 0x00800080u)) & 0xFF00FF00u;
    return rb | ag;
}

// out[i] = lerpTexel(r0[i], r1[i], f) for n texels.
using MixRows = void (*)(std::uint32_t* out, const std::uint32_t* r0, const std::uint32_t* r1, unsigned f, int n);
// row[i] = lerpTexel(m[p], m[p + 1], fx) | 0xFF000000, with p.fx the 16.16 position pos + i step
// (fx rounded to 8 bits).
using LinearRow = void (*)(std::uint32_t* row, const std::uint32_t* m, std::int64_t pos, std::int64_t step, int n);

// The positions of one span, worked out once for every row that shares them: the left texel of
// each pixel and its weights (256 - f four times, then f four times).
struct SpanTable
{
    struct alignas(16) Weights
    {
        std::uint16_t w[8];
    };
    std::int64_t start = 0, step = 0;
    int n = -1;
    std::vector<std::int32_t> left;
    std::vector<Weights> weights;
    void build(std::int64_t pos, std::int64_t stride, int count);
};
// row[i] = lerpTexel(m[left[i]], m[left[i] + 1], f[i]) | 0xFF000000 with the table's positions.
using TableRow = void (*)(std::uint32_t* row, const std::uint32_t* m, const SpanTable& table);

struct Kernels
{
    MixRows mixRows;
    LinearRow linearRow;
    TableRow tableRow;
};

const Kernels& kernels();
// The SSE2 versions (Direct3D9Spans_sse2.cpp).
void mixRowsSse2(std::uint32_t* out, const std::uint32_t* r0, const std::uint32_t* r1, unsigned f, int n);
void linearRowSse2(std::uint32_t* row, const std::uint32_t* m, std::int64_t pos, std::int64_t step, int n);
void tableRowSse2(std::uint32_t* row, const std::uint32_t* m, const SpanTable& table);
// The plain versions.
void tableRowPlain(std::uint32_t* row, const std::uint32_t* m, const SpanTable& table);
void mixRowsPlain(std::uint32_t* out, const std::uint32_t* r0, const std::uint32_t* r1, unsigned f, int n);
void linearRowPlain(std::uint32_t* row, const std::uint32_t* m, std::int64_t pos, std::int64_t step, int n);

} // namespace SoftSpans
