#include "storage/core/CpuFeatures.h"
#include "storage/core/CpuLevel.h"
#include "storage/core/CrashReporter.h"
#include "storage/core/HardwareThreads.h"
#include "storage/core/JobsPool.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Qorva::DataStorage;

namespace {

// Sets the hardware thread count for one test and puts the real one back.
struct HardwareThreads
{
    unsigned saved = Qorva::hardwareThreadCount;
    explicit HardwareThreads(unsigned n) { Qorva::hardwareThreadCount = n; }
    ~HardwareThreads() { Qorva::hardwareThreadCount = saved; }
};

struct OverrideThreads
{
    explicit OverrideThreads(const char* value) { setenv("QORVA_OVERRIDE_THREADS", value, 1); }
    ~OverrideThreads() { unsetenv("QORVA_OVERRIDE_THREADS"); }
};

} // namespace

TEST(JobsPool, ComputeChunks)
{
    struct Case { unsigned hw, begin, end, minChunk, maxChunk, maxThreads, chunkSize, threads, count; };
    const Case cases[] = {
        {8, 0, 10, 1, 0xFFFFFFFF, 3, 4, 10, 3},
        {16, 0, 100, 10, 0xFFFFFFFF, 0, 10, 10, 10},
        {8, 5, 5, 1, 0xFFFFFFFF, 3, 0, 1, 1},
        {8, 0, 1, 1, 0xFFFFFFFF, 3, 1, 1, 1},
        {8, 0, 100, 1, 10, 2, 50, 10, 2},
        {0, 0, 10, 1, 0xFFFFFFFF, 0, 10, 10, 1},   // the platform could not tell: one thread
        {4, 0, 0xFFFFFFFF, 0, 0, 64, 0x40000000, 0xFFFFFFFF, 4},
    };
    for (const Case& c : cases) {
        HardwareThreads hw(c.hw);
        const JobsPool::Chunks r = JobsPool::computeChunks(c.begin, c.end, c.minChunk, c.maxChunk, c.maxThreads);
        EXPECT_EQ(r.chunkSize, c.chunkSize) << c.begin << ".." << c.end;
        EXPECT_EQ(r.threads, c.threads) << c.begin << ".." << c.end;
        EXPECT_EQ(r.count, c.count) << c.begin << ".." << c.end;
    }
}

TEST(JobsPool, SingleChunkRunsOnTheCaller)
{
    const auto caller = std::this_thread::get_id();
    std::vector<std::pair<unsigned, unsigned>> calls;
    JobsPool::parallelFor(0, 1, [&](unsigned a, unsigned b) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        calls.emplace_back(a, b);
    }, 1, 3);
    JobsPool::parallelFor(7, 7, [&](unsigned a, unsigned b) { calls.emplace_back(a, b); }, 1, 3);
    EXPECT_EQ(calls, (std::vector<std::pair<unsigned, unsigned>>{{0, 1}, {7, 7}}));
}

TEST(JobsPool, ChunksCoverTheRangeOnceAndRunInParallel)
{
    HardwareThreads hw(8);
    std::mutex m;
    std::vector<std::pair<unsigned, unsigned>> chunks;
    std::set<std::thread::id> threadIds;
    std::atomic<int> running{0}, overlap{0};
    JobsPool::parallelFor(0, 10, [&](unsigned a, unsigned b) {
        const int now = running.fetch_add(1) + 1;
        if (now > 1)
            overlap.fetch_add(1);
        // Wait a little for a sibling chunk so that the chunks are seen running at once.
        for (int i = 0; i < 2000 && running.load() < 2; ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        {
            std::lock_guard<std::mutex> lock(m);
            chunks.emplace_back(a, b);
            threadIds.insert(std::this_thread::get_id());
        }
        running.fetch_sub(1);
    }, 1, 3);
    std::sort(chunks.begin(), chunks.end());
    EXPECT_EQ(chunks, (std::vector<std::pair<unsigned, unsigned>>{{0, 4}, {4, 8}, {8, 10}}));
    EXPECT_GT(threadIds.size(), 1u);
    EXPECT_GT(overlap.load(), 0);
}

TEST(JobsPool, TaskExceptionIsRethrownAfterAllChunksEnd)
{
    std::atomic<int> finished{0};
    auto run = [&] {
        JobsPool::parallelFor(0, 8, [&](unsigned a, unsigned) {
            if (a == 0)
                throw std::runtime_error("chunk 0 failed");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished.fetch_add(1);
        }, 1, 8);
    };
    try {
        run();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "chunk 0 failed");
    }
    const JobsPool::Chunks c = JobsPool::computeChunks(0, 8, 1, 0xFFFFFFFF, 8);
    EXPECT_EQ(finished.load(), int(c.count) - 1);

    // The caller's own chunk failing is rethrown too, and the pool goes on working.
    EXPECT_THROW(JobsPool::parallelFor(0, 8, [](unsigned, unsigned b) {
        if (b == 8)
            throw std::logic_error("last");
    }, 1, 8), std::logic_error);
    std::atomic<unsigned> sum{0};
    JobsPool::parallelFor(0, 1000, [&](unsigned a, unsigned b) {
        for (unsigned i = a; i < b; ++i)
            sum += i;
    }, 1, 0);
    EXPECT_EQ(sum.load(), 999u * 1000u / 2u);
}

TEST(JobsPool, WorkerCountAndOverride)
{
    HardwareThreads hw(8);
    struct Case { const char* env; int maxThreads; int want; } cases[] = {
        {nullptr, 0, 8}, {nullptr, 3, 3}, {nullptr, 20, 8}, {"3", 0, 3}, {"64", 0, 8}, {" +5xyz", 0, 5},
        {"abc", 0, 8}, {"0", 0, 8}, {"-4", 0, 8}, {"99999999999", 0, 8},
    };
    for (const Case& c : cases) {
        std::unique_ptr<OverrideThreads> env;
        if (c.env)
            env = std::make_unique<OverrideThreads>(c.env);
        JobsPool pool(c.maxThreads);
        EXPECT_EQ(pool.threadCount(), c.want) << (c.env ? c.env : "(unset)") << " " << c.maxThreads;
    }
}

TEST(JobsPool, WorkersAreNamedAndHoldACrashReporter)
{
    HardwareThreads hw(2);
    const int before = Qorva::CrashReporter::instanceCount();
    int installs = 0;
    Qorva::CrashReporter::setInstallHook([&] { ++installs; });
    {
        JobsPool pool(2);
        for (int i = 0; i < 200 && Qorva::CrashReporter::instanceCount() < before + 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(Qorva::CrashReporter::instanceCount(), before + 2);
        QStringList names;
        for (const QString& t : QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile f("/proc/self/task/" + t + "/comm");
            if (f.open(QIODevice::ReadOnly))
                names << QString::fromUtf8(f.readAll()).trimmed();
        }
        EXPECT_TRUE(names.contains("JobsPool #00")) << names.join(",").toStdString();
        EXPECT_TRUE(names.contains("JobsPool #01"));
    }
    EXPECT_EQ(Qorva::CrashReporter::instanceCount(), before);
    EXPECT_LE(installs, 1);
    if (before == 0) {
        EXPECT_EQ(installs, 1);
    }
    Qorva::CrashReporter::setInstallHook({});
}

TEST(CpuLevel, X86_64AlwaysHasSSE2)
{
    EXPECT_EQ(detectCpuLevel(), 1);
    std::vector<std::thread> threads;
    std::atomic<int> sum{0};
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] { sum += cpuLevel(); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(sum.load(), 4);
    EXPECT_EQ(&cpuLevelRef(), &cpuLevelRef());
}

// One features object answers every question about the processor: the level of the kernels is its
// view, a second reading gives the same answers, and what builds on a set implies the set.
TEST(CpuFeatures, OneObjectBehindEveryAnswer)
{
    const CpuFeatures& f = cpuFeatures();
    EXPECT_EQ(&f, &cpuFeatures());
    EXPECT_EQ(detectCpuLevel(), f.sse2Set ? 1 : 0);
    const CpuFeatures again = detectCpuFeatures();
    EXPECT_EQ(again.sse2Set, f.sse2Set);
    EXPECT_EQ(again.avx2, f.avx2);
    EXPECT_EQ(again.avx512f, f.avx512f);
#if defined(__x86_64__)
    EXPECT_TRUE(f.sse2Set) << "every x86-64 processor has SSE2";
#endif
    EXPECT_TRUE(!f.avx2 || f.avx);
    EXPECT_TRUE(!f.fma || f.avx);
    EXPECT_TRUE(!f.avx512f || f.avx);
    EXPECT_TRUE(!f.hasAvx512() || f.hasAvx2Fma());
    EXPECT_TRUE(!f.sse42 || f.sse2Set);
    const std::string widest = f.widestSetName();
    EXPECT_EQ(widest, f.avx2 ? "AVX2" : f.avx ? "AVX" : f.sse42 ? "SSE4.2" : f.sse41 ? "SSE4.1" : f.sse3 ? "SSE3" : "SSE2");
}
