#include "storage/core/JobsPool.h"
#include "storage/core/MemoryRelease.h"

#include "storage/core/CrashReporter.h"
#include "storage/core/HardwareThreads.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace Qorva::DataStorage {

namespace {

// The pool singleton: one pointer guarded by a spin lock, torn down at program exit.
struct PoolSingleton
{
    std::atomic<bool> busy{false};
    JobsPool* pool = nullptr;

    void lock()
    {
        while (busy.exchange(true, std::memory_order_acquire))
            while (busy.load(std::memory_order_relaxed))
                std::this_thread::yield();
    }
    void unlock() { busy.store(false, std::memory_order_release); }

    ~PoolSingleton()
    {
        lock();
        JobsPool* p = pool;
        pool = nullptr;
        if (p) {
            p->shutdown();
            delete p;
        }
        unlock();
    }
};

PoolSingleton& singleton()
{
    static PoolSingleton s;
    return s;
}

std::uint64_t ceilDiv(std::uint64_t a, std::uint64_t b)
{
    return (a - 1 + b) / b;
}

unsigned effectiveHardwareThreads()
{
    return std::max(1u, Qorva::hardwareThreadCount);
}

} // namespace

JobsPool* JobsPool::instance()
{
    PoolSingleton& s = singleton();
    s.lock();
    try {
        if (!s.pool)
            s.pool = new JobsPool(0);
    } catch (...) {
        s.unlock();
        throw;
    }
    JobsPool* p = s.pool;
    s.unlock();
    return p;
}

JobsPool::JobsPool(int maxThreads) : tasks(new Task[RingSize]), groups(new Group[RingSize])
{
    const int hardware = int(effectiveHardwareThreads());
    threadCount_ = (maxThreads > 0 && maxThreads <= hardware) ? maxThreads : hardware;

    if (const char* text = std::getenv("QORVA_OVERRIDE_THREADS")) {
        try {
            const int value = std::stoi(text);
            if (value > 0)
                threadCount_ = std::min(hardware, value);
        } catch (const std::exception&) {
            // no number, or out of the int range: ignored
        }
    }
    threadCount_ = std::min(threadCount_, int(MaxThreads));
    keepLargeBlocksOutOfThreadPools();

    int started = 0;
    try {
        for (int i = 0; i < threadCount_; ++i) {
            threads[i] = std::thread([this, i] { workerLoop(i); });
            ++started;
            const std::string name = fmt::format("JobsPool #{:02d}", i);
            pthread_setname_np(threads[i].native_handle(), name.substr(0, 15).c_str());
        }
    } catch (...) {
        threadCount_ = started;
        shutdown();
        throw;
    }
}

JobsPool::~JobsPool()
{
    if (!joined) {
        try {
            shutdown();
        } catch (...) {
        }
    }
}

void JobsPool::workerLoop(int)
{
    // Below-normal priority for this thread only.
    const pid_t tid = gettid();
    const int current = getpriority(PRIO_PROCESS, id_t(tid));
    setpriority(PRIO_PROCESS, id_t(tid), std::min(current + 1, 19));

    CrashReporter reporter;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stop)
                break;
        }
        run_one_task(0);
    }
}

void JobsPool::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
    }
    taskAvailable.notify_all();
    spaceAvailable.notify_all();
    groupDone.notify_all();
    for (int i = 0; i < threadCount_; ++i)
        if (threads[i].joinable())
            threads[i].join();
    joined = true;
}

JobsPool::Chunks JobsPool::computeChunks(unsigned begin, unsigned end, unsigned minChunk, unsigned maxChunkSize,
                                         unsigned maxThreads)
{
    const unsigned hardware = effectiveHardwareThreads();
    if (maxThreads == 0 || maxThreads > hardware)
        maxThreads = hardware;
    if (minChunk == 0)
        minChunk = 1;
    if (maxChunkSize == 0)
        maxChunkSize = 0xFFFFFFFFu;
    const std::uint64_t n = unsigned(end - begin);
    if (n <= minChunk)
        return {unsigned(n), 1, 1};

    std::uint64_t t = minChunk > 1 ? n / minChunk : n;
    std::uint64_t threads = t;
    std::uint64_t k = std::min<std::uint64_t>(maxThreads, t);
    std::uint64_t chunkSize = std::max<std::uint64_t>(ceilDiv(n, k), 1);
    if (maxChunkSize < chunkSize) {
        chunkSize = maxChunkSize;
        t = std::max<std::uint64_t>(ceilDiv(n, maxChunkSize), 1);
        threads = t;
        k = std::min<std::uint64_t>(maxThreads, t);
        chunkSize = std::max<std::uint64_t>(ceilDiv(n, k), 1);
    }
    return {unsigned(chunkSize), unsigned(threads), unsigned(ceilDiv(n, chunkSize))};
}

void JobsPool::parallelFor(unsigned begin, unsigned end, std::function<void(unsigned, unsigned)> fn,
                           unsigned minChunk, unsigned maxThreads)
{
    const Chunks c = computeChunks(begin, end, minChunk, 0xFFFFFFFFu, maxThreads);
    if (c.count <= 1) {
        fn(begin, end);
        return;
    }
    JobsPool* pool = instance();
    const unsigned last = begin + (c.count - 1) * c.chunkSize;
    const int g = pool->submitRange([fn](std::uint64_t a, std::uint64_t b) { fn(unsigned(a), unsigned(b)); }, begin,
                                    last, c.chunkSize);
    try {
        fn(last, end);
    } catch (...) {
        pool->storeError(g);
    }
    pool->waitGroup(g);
}

int JobsPool::submitRange(std::function<void(std::uint64_t, std::uint64_t)> fn64, std::uint64_t begin,
                          std::uint64_t end, std::uint64_t chunkSize)
{
    if (chunkSize == 0)
        chunkSize = 1;
    const std::uint64_t taskCount = end > begin ? ceilDiv(end - begin, chunkSize) : 0;
    int g = -1;
    for (;;) {
        int expected = nextGroup.load();
        if (!nextGroup.compare_exchange_weak(expected, (expected + 1) % RingSize))
            continue;
        std::lock_guard<std::mutex> lock(mutex);
        if (!groups[expected].inUse) {
            g = expected;
            groups[g].error = nullptr;
            groups[g].inUse = true;
            groups[g].pending = int(taskCount);
            break;
        }
    }
    for (std::uint64_t a = begin; a < end; a += chunkSize) {
        const std::uint64_t b = std::min(a + chunkSize, end);
        pushTask([fn64, a, b] { fn64(a, b); }, g);
    }
    return g;
}

void JobsPool::pushTask(std::function<void()> job, int group)
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        if (count <= RingSize - 2) {
            Task& t = tasks[(head + count) % RingSize];
            t.job = std::move(job);
            t.idx = group;
            ++count;
            lock.unlock();
            taskAvailable.notify_one();
            return;
        }
        spaceAvailable.wait(lock, [this] { return count <= RingSize - 2 || stop; });
        if (stop)
            return;
    }
}

void JobsPool::run_one_task(int mode)
{
    Task task;
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (count == 0) {
            if (mode == 1 || stop)
                return;
            taskAvailable.wait(lock);
        }
        if (stop)
            return;
        Task& slot = tasks[head];
        task.job = std::move(slot.job);
        task.idx = slot.idx;
        slot.job = nullptr;
        slot.idx = -1;
        --count;
        head = (head + 1) % RingSize;
    }
    spaceAvailable.notify_one();
    if (task.idx == -1)
        return;
    try {
        task.job();
    } catch (...) {
        storeError(task.idx);
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (groups[task.idx].pending > 0)
            --groups[task.idx].pending;
    }
    groupDone.notify_all();
}

void JobsPool::storeError(int group)
{
    std::exception_ptr e = std::current_exception();
    std::lock_guard<std::mutex> lock(mutex);
    if (!groups[group].error)
        groups[group].error = e;
}

void JobsPool::waitGroup(int group)
{
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex);
        if (groups[group].pending == 0)
            break;
        if (count == 0) {
            groupDone.wait(lock, [&] { return groups[group].pending == 0 || count != 0 || stop; });
            if (stop)
                break;
            continue;
        }
        lock.unlock();
        run_one_task(1);
        lock.lock();
        if (stop)
            break;
    }
    std::exception_ptr error;
    {
        std::lock_guard<std::mutex> lock(mutex);
        error = groups[group].error;
        groups[group].error = nullptr;
        groups[group].inUse = false;
        groups[group].pending = 0;
    }
    if (error)
        std::rethrow_exception(error);
}

} // namespace Qorva::DataStorage
