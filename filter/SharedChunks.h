#pragma once

#include "storage/core/HardwareThreads.h"
#include "storage/core/JobsPool.h"

#include <algorithm>
#include <atomic>

namespace Qorva::HushwrightFilterDetail {

// Runs fn(a, b) over [begin, end) in chunks of chunk elements on up to hardwareThreadCount threads of
// the pool; each thread takes the next chunk when it has finished one, so that a thread slowed by
// other work on the machine holds up no more than its current chunk.
template <class Fn>
void forSharedChunks(int begin, int end, int chunk, Fn&& fn)
{
    if (end <= begin)
        return;
    chunk = std::max(chunk, 1);
    const int count = (end - begin + chunk - 1) / chunk;
    const unsigned threads = std::min<unsigned>(unsigned(count), std::max(1u, Qorva::hardwareThreadCount));
    std::atomic<int> next{0};
    Qorva::DataStorage::JobsPool::parallelFor(
        0, threads,
        [&](unsigned, unsigned) {
            for (int i = next++; i < count; i = next++) {
                const int a = begin + i * chunk;
                fn(a, std::min(end, a + chunk));
            }
        },
        1, threads);
}

} // namespace Qorva::HushwrightFilterDetail
