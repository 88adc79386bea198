// Resident memory over repeated runs of the classic filter in one process: 20 runs on one noisy
// image, resident memory after each. The figures should level off after the first runs instead of
// growing with every run.
//
//   bench_filter_memory [megapixels, default 12] [photo]

#include "common/DenoiseBench.h"
#include "filter/HushwrightFilter.h"
#include "storage/core/HardwareThreads.h"

#include <QGuiApplication>

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using namespace DenoiseBench;

namespace {

constexpr int Runs = 20;

// VmRSS of this process in megabytes.
double residentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
        status.ignore(1 << 16, '\n');
    }
    return -1.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const double megapixels = argc > 1 ? std::atof(argv[1]) : 12.0;
    const std::string photoPath = argc > 2 ? argv[2] : "/usr/share/backgrounds/Dragonfly_by_Bolly.jpg";
    const Image photo = load(photoPath, "photo");
    if (photo.w == 0 || megapixels <= 0.0) {
        std::fprintf(stderr, "cannot read %s\n", photoPath.c_str());
        return 1;
    }
    const double scale = std::sqrt(megapixels * 1e6 / (double(photo.w) * photo.h));
    const Image big = mirrored(photo, int(photo.w * scale), int(photo.h * scale), "photo");
    const Image in = noisy(big, 25.0, 42);
    std::printf("threads %u, image %dx%d (%.1f MP), resident before the runs %.0f MB\n", Qorva::hardwareThreadCount,
                in.w, in.h, in.mp(), residentMegabytes());
    std::printf("%4s %9s %12s %10s %10s %10s\n", "run", "seconds", "resident MB", "heap used", "heap free",
                "mapped");
    for (int run = 1; run <= Runs; ++run) {
        const Result r = runClassic(in, false);
        // The allocator's own view: bytes in use and free in its pools, and in blocks of their own.
        const struct mallinfo2 m = mallinfo2();
        std::printf("%4d %9.2f %12.0f %10.0f %10.0f %10.0f\n", run, r.secs, residentMegabytes(), m.uordblks / 1048576.0,
                    m.fordblks / 1048576.0, m.hblkhd / 1048576.0);
        std::fflush(stdout);
    }
    return 0;
}
