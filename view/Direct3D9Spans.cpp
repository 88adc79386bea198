#include "view/Direct3D9Spans_p.h"
#include "storage/core/CpuLevel.h"

namespace SoftSpans {

void mixRowsPlain(std::uint32_t* out, const std::uint32_t* r0, const std::uint32_t* r1, unsigned f, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = lerpTexel(r0[i], r1[i], f);
}

void linearRowPlain(std::uint32_t* row, const std::uint32_t* m, std::int64_t pos, std::int64_t step, int n)
{
    for (int i = 0; i < n; ++i, pos += step) {
        const std::int64_t p = pos >> 16;
        const unsigned fx = unsigned(((pos & 0xFFFF) + 128) >> 8);
        row[i] = lerpTexel(m[p], m[p + 1], fx) | 0xFF000000u;
    }
}

void SpanTable::build(std::int64_t pos, std::int64_t stride, int count)
{
    if (pos == start && stride == step && count == n)
        return;
    start = pos;
    step = stride;
    n = count;
    left.resize(std::size_t(count));
    weights.resize(std::size_t(count));
    for (int i = 0; i < count; ++i, pos += stride) {
        left[std::size_t(i)] = std::int32_t(pos >> 16);
        const auto f = std::uint16_t(((pos & 0xFFFF) + 128) >> 8);
        const auto g = std::uint16_t(256 - f);
        weights[std::size_t(i)] = {{g, g, g, g, f, f, f, f}};
    }
}

void tableRowPlain(std::uint32_t* row, const std::uint32_t* m, const SpanTable& table)
{
    for (int i = 0; i < table.n; ++i) {
        const std::int32_t p = table.left[std::size_t(i)];
        row[i] = lerpTexel(m[p], m[p + 1], table.weights[std::size_t(i)].w[4]) | 0xFF000000u;
    }
}

const Kernels& kernels()
{
    static const Kernels chosen = Qorva::DataStorage::cpuLevel() >= 1
        ? Kernels{mixRowsSse2, linearRowSse2, tableRowSse2}
        : Kernels{mixRowsPlain, linearRowPlain, tableRowPlain};
    return chosen;
}

} // namespace SoftSpans
