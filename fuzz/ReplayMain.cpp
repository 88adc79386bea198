// Replays fuzz inputs through LLVMFuzzerTestOneInput without libFuzzer: every file of the
// folders named on the command line (for a reproducer folder, only the files whose names start
// with $QORVA_FUZZ_PREFIX) is read and passed once.
//
//   fuzz_<name> [--time-limit=<seconds>] [--memory-limit=<megabytes>] <folder or file>...
//
// Each input must finish within the time limit (5 s of processor time unless given) and may grow
// the peak resident memory of the process by no more than the memory limit (512 MB unless given;
// ctest gives both tighter; 0 turns a limit off); the first input over a limit ends the run with
// its name. A run that finds nothing to replay fails too, so that a moved
// corpus cannot pass unnoticed.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <time.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// A memory figure of the process in kilobytes from /proc/self/status ("VmHWM:" the peak resident
// set, "VmRSS:" the present one); -1 where the system does not say.
long statusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, n, field) == 0)
            return std::strtol(line.c_str() + n, nullptr, 10);
    }
    return -1;
}

// Starts a new peak: the kernel sets the high-water mark back to the present resident set.
bool resetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return bool(clear);
}

// Process CPU time so far, in seconds.
double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Ends the process when one input runs past the time limit; the input's name is printed first.
// The limit counts the processor time the process spends, so that a busy machine (a parallel
// ctest beside other builds) does not fail an input that does little work; an input that sleeps
// or waits instead of working is caught by a wall-clock limit ten times as long.
class Watchdog
{
public:
    explicit Watchdog(double seconds) : m_seconds(seconds)
    {
        if (m_seconds > 0)
            m_thread = std::thread([this] { run(); });
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    void start(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_name = name;
        m_cpuStart = processCpuSeconds();
        m_wallStart = std::chrono::steady_clock::now();
        m_armed = true;
        m_wake.notify_all();
    }
    void stop()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = false;
    }

private:
    void run()
    {
        constexpr double kWallFactor = 10;
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (!m_armed) {
                m_wake.wait(lock);
                continue;
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(20));
            if (!m_armed || m_stop)
                continue;
            const double cpu = processCpuSeconds() - m_cpuStart;
            const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wallStart).count();
            if (cpu > m_seconds || wall > m_seconds * kWallFactor) {
                std::fprintf(stderr, "input over the time limit of %g s (%.2f s of processor time, %.2f s in all): %s\n",
                             m_seconds, cpu, wall, m_name.c_str());
                std::fflush(stderr);
                _exit(1);
            }
        }
    }

    double m_seconds;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    double m_cpuStart = 0;
    std::chrono::steady_clock::time_point m_wallStart;
    std::string m_name;
    bool m_armed = false;
    bool m_stop = false;
};

} // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const char* prefixEnv = std::getenv("QORVA_FUZZ_PREFIX");
    const std::string prefix = prefixEnv ? prefixEnv : "";
    double timeLimit = 5;
    long memoryLimitMb = 512;
    std::vector<fs::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--time-limit=", 0) == 0)
            timeLimit = std::strtod(arg.c_str() + 13, nullptr);
        else if (arg.rfind("--memory-limit=", 0) == 0)
            memoryLimitMb = std::strtol(arg.c_str() + 15, nullptr, 10);
        else
            inputs.emplace_back(arg);
    }

    // A folder is replayed in name order, so that a report names the same input on every run.
    std::vector<fs::path> files;
    for (const fs::path& input : inputs) {
        if (fs::is_regular_file(input)) {
            files.push_back(input);
            continue;
        }
        if (!fs::is_directory(input))
            continue;
        const bool reproducers = input.filename() == "repro";
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(input)) {
            if (!entry.is_regular_file())
                continue;
            if (reproducers && entry.path().filename().string().rfind(prefix, 0) != 0)
                continue;
            found.push_back(entry.path());
        }
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    if (files.empty()) {
        std::fprintf(stderr, "no input to replay\n");
        return 1;
    }

    const bool measureMemory = memoryLimitMb > 0 && resetPeakResident() && statusKb("VmHWM:") >= 0;
    Watchdog watchdog(timeLimit);
    int replayed = 0;
    long worstKb = 0;
    std::string worstName;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        long before = 0;
        if (measureMemory) {
            resetPeakResident();
            before = statusKb("VmRSS:");
        }
        watchdog.start(file.string());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        watchdog.stop();
        ++replayed;
        if (measureMemory) {
            const long grownKb = statusKb("VmHWM:") - before;
            if (grownKb > worstKb) {
                worstKb = grownKb;
                worstName = file.filename().string();
            }
            if (grownKb > memoryLimitMb * 1024) {
                std::fprintf(stderr, "input over the memory limit of %ld MB (%ld KB): %s\n", memoryLimitMb, grownKb,
                             file.string().c_str());
                return 1;
            }
        }
    }
    std::printf("replayed %d inputs", replayed);
    if (measureMemory)
        std::printf("; largest peak growth %ld KB (%s)", worstKb, worstName.c_str());
    std::printf("\n");
    return 0;
}
