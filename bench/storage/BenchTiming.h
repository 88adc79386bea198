#pragma once

// Timing of the storage benchmarks: the best of a few runs, and memcpy of the same bytes as the
// yardstick.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

namespace BenchTiming {

constexpr int Runs = 5;

inline double bestSeconds(const std::function<void()>& setup, const std::function<void()>& work)
{
    double best = 1e30;
    for (int i = 0; i < Runs; ++i) {
        setup();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

inline double memcpySeconds(std::size_t bytes)
{
    std::vector<unsigned char> a(bytes, 1), b(bytes, 2);
    return bestSeconds([] {}, [&] { std::memcpy(b.data(), a.data(), bytes); });
}

} // namespace BenchTiming
