// The classic filter on photographs with Gaussian noise of sigma 10, 25 and 50 (fixed seed): quality
// (PSNR, SSIM) and speed beside OpenCV's coloured non-local means at its best h, and the time per
// megapixel of the non-local-means stage from 1 to 24 megapixels.
//
//   bench_filter [photo of 12 megapixels or more] [skimage data folder]

#include "common/DenoiseBench.h"
#include "filter/HushwrightFilter.h"
#include "storage/core/HardwareThreads.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace Qorva::DataStorage;
using Qorva::HushwrightFilter;
using namespace DenoiseBench;

namespace {

// Runs per speed figure; the best counts.
constexpr int SpeedRuns = 3;
// Runs per size in the time-per-megapixel table, at least.
constexpr int FlatnessRuns = 5;

// OpenCV's h with the best PSNR for a noise level, found on one image.
float bestOpenCVh(const Image& clean, double sigma)
{
    const Image in = noisy(clean, sigma, 1234);
    float best = 0.0f;
    double bestP = -1.0;
    for (double f : {0.4, 0.55, 0.7, 0.85, 1.0, 1.2}) {
        const float h = float(sigma * f);
        const double p = psnr(clean, runOpenCV(in, h).out);
        if (p > bestP) {
            bestP = p;
            best = h;
        }
    }
    return best;
}

void row(const char* name, const char* method, double sigma, double p, double s, double secs, double mp, double ratio)
{
    if (secs <= 0.0)
        std::printf("%-14s %-22s %5.0f %7.2f %7.4f %8s %8s %7s\n", name, method, sigma, p, s, "-", "-", "-");
    else
        std::printf("%-14s %-22s %5.0f %7.2f %7.4f %8.3f %8.2f %7.2f\n", name, method, sigma, p, s, secs, mp / secs,
                    ratio);
}

} // namespace

int main(int argc, char** argv)
{
    // A benchmark needs no display: run headless unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const std::string photoPath = argc > 1 ? argv[1] : "/usr/share/backgrounds/Dragonfly_by_Bolly.jpg";
    const std::string skimage = argc > 2 ? argv[2] : "/usr/lib/python3/dist-packages/skimage/data";
    const Image photo = load(photoPath, "photo");
    if (photo.w == 0) {
        std::fprintf(stderr, "cannot read %s\n", photoPath.c_str());
        return 1;
    }
    std::printf("threads: filter %u, OpenCV %d; photo %dx%d (%.1f MP)\n", Qorva::hardwareThreadCount,
                cv::getNumThreads(), photo.w, photo.h, photo.mp());

    // First figure: the classic filter at default settings on the photo with all cores. The speed
    // figures take the best of a few alternating runs, so that a burst of other work on the machine
    // does not decide them.
    const Image photo25 = noisy(photo, 25.0, 42);
    Result first, cvDefault;
    for (int run = 0; run < SpeedRuns; ++run) {
        Result r = runClassic(photo25, false);
        if (run == 0 || r.secs < first.secs)
            first = std::move(r);
        // Speed target: OpenCV at its default windows (7, 21) on the same image.
        Result c = runOpenCV(photo25, 25.0f * 0.85f);
        if (run == 0 || c.secs < cvDefault.secs)
            cvDefault = std::move(c);
    }
    std::printf("classic filter, default settings, %.1f MP photo, sigma 25: %.3f s (%.2f MP/s), best of %d\n\n",
                photo.mp(), first.secs, photo.mp() / first.secs, SpeedRuns);
    const double ratio = cvDefault.secs / first.secs;
    std::printf("OpenCV coloured NLM, windows 7/21, same image: %.3f s (%.2f MP/s), best of %d; classic is %.2fx its "
                "MP/s (target >= 2.00x: %s)\n\n",
                cvDefault.secs, photo.mp() / cvDefault.secs, SpeedRuns, ratio, ratio >= 2.0 ? "PASS" : "FAIL");

    std::vector<Image> images;
    for (const char* f : {"astronaut.png", "coffee.png", "chelsea.png"}) {
        Image im = load(skimage + "/" + f, f);
        if (im.w > 0)
            images.push_back(im);
    }
    images.push_back(photo);
    const Image& sweep = images.front();

    std::printf("%-14s %-22s %5s %7s %7s %8s %8s %7s\n", "image", "method", "sigma", "PSNR", "SSIM", "seconds", "MP/s",
                "speedx");
    for (double sigma : {10.0, 25.0, 50.0}) {
        const float h = bestOpenCVh(sweep, sigma);
        for (const Image& clean : images) {
            const Image in = clean.name == "photo" && sigma == 25.0 ? photo25 : noisy(clean, sigma, 42);
            const Result cv = runOpenCV(in, h);
            const Result autoRun = runClassic(in, true);
            const Result defRun = runClassic(in, false);
            row(clean.name.c_str(), "noisy input", sigma, psnr(clean, in), ssim(clean, in), 0.0, 0.0, 0.0);
            char label[64];
            std::snprintf(label, sizeof(label), "OpenCV h=%.1f", h);
            row(clean.name.c_str(), label, sigma, psnr(clean, cv.out), ssim(clean, cv.out), cv.secs, clean.mp(), 1.0);
            row(clean.name.c_str(), "classic, auto levels", sigma, psnr(clean, autoRun.out), ssim(clean, autoRun.out),
                autoRun.secs, clean.mp(), cv.secs / autoRun.secs);
            row(clean.name.c_str(), "classic, defaults", sigma, psnr(clean, defRun.out), ssim(clean, defRun.out),
                defRun.secs, clean.mp(), cv.secs / defRun.secs);
        }
        std::printf("\n");
    }

    // The non-local-means stage alone: time per megapixel from 1 to 24 megapixels.
    std::printf("%-10s %8s %10s %10s\n", "size", "MP", "NLM s", "s per MP");
    const Image big = mirrored(photo, 6000, 4000, "24MP");
    double fastest = 0.0, slowest = 0.0;
    for (const auto& [w, h] : {std::pair{1000, 1000}, std::pair{2000, 2000}, std::pair{4000, 3000}, std::pair{6000, 4000}}) {
        const Image part = noisy(crop(big, w, h), 25.0, 7);
        const PixelPlane src = toPlane(part);
        HushwrightCache cache;
        HushwrightFilter::convertToLcc(src.bounds(), src, cache.lcc, nullptr);
        cache.median1 = PixelPlane(cache.lcc.pixelFormat(0x7FFFFFFE), cache.lcc.size(), {});
        cache.median2 = PixelPlane(cache.lcc.pixelFormat(0x7FFFFFFE), cache.lcc.size(), {});
        HushwrightFilter::makeMedian_v10(src.bounds(), cache.lcc, 1, cache.median1, 2, cache.median2, nullptr);
        PixelPlane out(cache.lcc.pixelFormat(0x7FFFFFFE), cache.lcc.size(), {});
        // A short run is more at the mercy of thread wake-ups and other work: smaller sizes run more often.
        const int runs = std::max(FlatnessRuns, int(24e6 / (double(w) * h)));
        double s = 0.0;
        for (int run = 0; run < runs; ++run) {
            const double t = seconds(
                [&] { HushwrightFilter::makeDenoise_v10(cache, s_denoiseFilter{}, src.bounds(), cache.lcc, out, nullptr); });
            s = run == 0 ? t : std::min(s, t);
        }
        const double mp = double(w) * h / 1e6;
        std::printf("%4dx%-5d %8.1f %10.3f %10.4f\n", w, h, mp, s, s / mp);
        fastest = fastest == 0.0 ? s / mp : std::min(fastest, s / mp);
        slowest = std::max(slowest, s / mp);
    }
    const double spread = slowest / fastest - 1.0;
    std::printf("time per MP, best of %d to 24 runs per size: slowest %.0f%% above fastest (target <= 15%%: %s)\n",
                FlatnessRuns, spread * 100.0, spread <= 0.15 ? "PASS" : "FAIL");
    return 0;
}
