#include "filter/MedianNetwork.h"

#include "storage/core/CpuFeatures.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>

// Built with -O3: the comparator loops run over columns and vectorise (unsigned min and max).

namespace Qorva::HushwrightFilterDetail {

const std::vector<std::pair<int, int>>& oddEvenMergeNetwork(int n)
{
    static std::mutex mutex;
    static std::map<int, std::vector<std::pair<int, int>>> networks;
    std::lock_guard<std::mutex> lock(mutex);
    auto& net = networks[n];
    if (net.empty()) {
        for (int p = 1; p < n; p <<= 1)
            for (int k = p; k >= 1; k >>= 1)
                for (int j = k % p; j + k < n; j += 2 * k)
                    for (int i = 0; i < std::min(k, n - j - k); ++i)
                        if ((i + j) / (2 * p) == (i + j + k) / (2 * p))
                            net.emplace_back(i + j, i + j + k);
    }
    return net;
}

const std::vector<std::pair<int, int>>& medianSelectionNetwork(int n, int padded)
{
    static std::mutex mutex;
    static std::map<int, std::vector<std::pair<int, int>>> networks;
    const auto& full = oddEvenMergeNetwork(padded);
    std::lock_guard<std::mutex> lock(mutex);
    auto& net = networks[n];
    if (!net.empty() || n <= 1)
        return net;
    // Forward: a comparator whose larger side holds padding already leaves both inputs in place.
    std::vector<char> padding(std::size_t(padded), 0);
    for (int i = n; i < padded; ++i)
        padding[std::size_t(i)] = 1;
    std::vector<std::pair<int, int>> acting;
    for (const auto& [a, b] : full) {
        if (padding[std::size_t(b)])
            continue;
        if (padding[std::size_t(a)]) { // the padding moves up to b
            padding[std::size_t(a)] = 0;
            padding[std::size_t(b)] = 1;
        }
        acting.emplace_back(a, b);
    }
    // Backward: keep the comparators the median's position depends on.
    std::vector<char> needed(std::size_t(padded), 0);
    needed[std::size_t(n / 2)] = 1;
    for (auto it = acting.rbegin(); it != acting.rend(); ++it)
        if (needed[std::size_t(it->first)] || needed[std::size_t(it->second)]) {
            needed[std::size_t(it->first)] = needed[std::size_t(it->second)] = 1;
            net.push_back(*it);
        }
    std::reverse(net.begin(), net.end());
    return net;
}

namespace {

template <typename I>
[[gnu::always_inline]] inline void compareExchange(I* __restrict a, I* __restrict b, int n)
{
    for (int x = 0; x < n; ++x) {
        const I lo = std::min(a[x], b[x]);
        const I hi = std::max(a[x], b[x]);
        a[x] = lo;
        b[x] = hi;
    }
}

template <typename I>
[[gnu::always_inline]] inline void networkRows(int r, int w, const I* in, I* out, int y0, int y1)
{
    constexpr int Columns = 128;
    const int side = 2 * r + 1;
    const int n = side * side;
    int padded = 1;
    while (padded < n)
        padded <<= 1;
    const auto& net = medianSelectionNetwork(n, padded);
    std::vector<I> lanes(std::size_t(padded) * Columns);
    for (int y = y0; y < y1; ++y) {
        for (int x0 = r; x0 < w - r; x0 += Columns) {
            const int len = std::min(Columns, w - r - x0);
            for (int s = 0; s < padded; ++s) {
                I* lane = lanes.data() + std::size_t(s) * Columns;
                if (s < n) {
                    const I* src = in + std::size_t(y + s / side - r) * w + (x0 + s % side - r);
                    std::copy(src, src + len, lane);
                } else {
                    std::fill(lane, lane + len, std::numeric_limits<I>::max());
                }
            }
            for (const auto& [a, b] : net)
                compareExchange(lanes.data() + std::size_t(a) * Columns, lanes.data() + std::size_t(b) * Columns, len);
            const I* median = lanes.data() + std::size_t(n / 2) * Columns;
            std::copy(median, median + len, out + std::size_t(y) * w + x0);
        }
    }
}

} // namespace

namespace {

template <typename I>
void networkRowsBaseline(int r, int w, const I* in, I* out, int y0, int y1)
{
    networkRows<I>(r, w, in, out, y0, y1);
}

#if defined(__x86_64__)
template <typename I>
__attribute__((target("avx2"))) void networkRowsAvx2(int r, int w, const I* in, I* out, int y0, int y1)
{
    networkRows<I>(r, w, in, out, y0, y1);
}
#endif

} // namespace

// The AVX2 build of the same loops where the processor has it, chosen once from the processor's
// features (a plain function pointer, so that nothing runs before main).
template <typename I>
void medianRowsByNetwork(int r, int w, const I* in, I* out, int y0, int y1)
{
    using Rows = void (*)(int, int, const I*, I*, int, int);
    static const Rows rows = [] {
#if defined(__x86_64__)
        if (Qorva::DataStorage::cpuFeatures().avx2)
            return Rows(&networkRowsAvx2<I>);
#endif
        return Rows(&networkRowsBaseline<I>);
    }();
    rows(r, w, in, out, y0, y1);
}

template void medianRowsByNetwork<std::uint8_t>(int, int, const std::uint8_t*, std::uint8_t*, int, int);
template void medianRowsByNetwork<std::uint16_t>(int, int, const std::uint16_t*, std::uint16_t*, int, int);

} // namespace Qorva::HushwrightFilterDetail
