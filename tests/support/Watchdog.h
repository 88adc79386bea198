#pragma once
// Runs work on its own thread and waits for it with a bound: a deadlock fails the test (the process
// stops, since a deadlocked thread cannot be joined) instead of hanging the run.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <future>
#include <thread>
#include <utility>

namespace Qorva::Test {

template <typename Work>
void runWithWatchdog(std::chrono::seconds bound, Work work, const char* what)
{
    std::packaged_task<void()> task(std::move(work));
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(bound) != std::future_status::ready) {
        std::fprintf(stderr, "%s did not finish within %lld s: deadlock\n", what, static_cast<long long>(bound.count()));
        std::fflush(stderr);
        std::abort();
    }
    runner.join();
    done.get(); // rethrows what the work threw
}

} // namespace Qorva::Test
