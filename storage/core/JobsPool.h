#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Qorva::DataStorage {

// The process-wide pool of worker threads for per-tile work. parallelFor cuts a range into chunks,
// queues all but the last, runs the last on the calling thread, helps with queued chunks while it
// waits and rethrows the first exception of any chunk once all of them have ended.
class JobsPool
{
public:
    static constexpr int RingSize = 16384;
    static constexpr int MaxThreads = 16;

    struct Chunks
    {
        unsigned chunkSize;
        unsigned threads;
        unsigned count;
    };

    static JobsPool* instance();

    // maxThreads 0 (or above hardwareThreadCount) means hardwareThreadCount; QORVA_OVERRIDE_THREADS
    // can lower it.
    explicit JobsPool(int maxThreads);
    ~JobsPool();
    JobsPool(const JobsPool&) = delete;
    JobsPool& operator=(const JobsPool&) = delete;

    void shutdown();

    static Chunks computeChunks(unsigned begin, unsigned end, unsigned minChunk, unsigned maxChunkSize,
                                unsigned maxThreads);
    static void parallelFor(unsigned begin, unsigned end, std::function<void(unsigned, unsigned)> fn,
                            unsigned minChunk, unsigned maxThreads);

    int submitRange(std::function<void(std::uint64_t, std::uint64_t)> fn64, std::uint64_t begin, std::uint64_t end,
                    std::uint64_t chunkSize);
    void pushTask(std::function<void()> job, int group);
    void run_one_task(int mode);
    void storeError(int group);
    void waitGroup(int group);

    int threadCount() const { return threadCount_; }

private:
    struct Task
    {
        std::function<void()> job;
        int idx = -1;
    };
    struct Group
    {
        int pending = 0;
        std::exception_ptr error;
        bool inUse = false;
    };

    void workerLoop(int index);

    std::unique_ptr<Task[]> tasks;
    std::unique_ptr<Group[]> groups;
    std::atomic<int> nextGroup{0};
    int head = 0;
    int count = 0;
    bool stop = false;
    std::mutex mutex;
    std::condition_variable taskAvailable;
    std::condition_variable groupDone;
    std::condition_variable spaceAvailable;
    std::thread threads[MaxThreads];
    int threadCount_ = 0;
    bool joined = false;
};

} // namespace Qorva::DataStorage
