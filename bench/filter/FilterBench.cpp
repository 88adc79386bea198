// The classic filter on photographs with Gaussian noise of sigma 10, 25 and 50 (fixed seed): quality
// (PSNR, SSIM) and speed beside OpenCV's coloured non-local means at its best h, and the time per
// megapixel of the non-local-means stage from 1 to 24 megapixels.
//
//   bench_filter [photo of 12 megapixels or more] [skimage data folder]

#include "filter/HushwrightFilter.h"
#include "storage/ElementTraits.h"
#include "storage/HardwareThreads.h"

#include <QGuiApplication>
#include <QImage>

#include <opencv2/core.hpp>
#include <opencv2/photo.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace Qorva::DataStorage;
using Qorva::HushwrightFilter;
using Rect = Qorva::Detail::RectT<int>;

namespace {

const std::vector<int> kRGB{2, 3, 4};

struct Image
{
    std::string name;
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb; // packed rows
    double mp() const { return double(w) * h / 1e6; }
};

Image load(const std::string& path, const std::string& name)
{
    QImage q(QString::fromStdString(path));
    Image im;
    im.name = name;
    if (q.isNull())
        return im;
    q = q.convertToFormat(QImage::Format_RGB888);
    im.w = q.width();
    im.h = q.height();
    im.rgb.resize(std::size_t(im.w) * im.h * 3);
    for (int y = 0; y < im.h; ++y)
        std::copy(q.constScanLine(y), q.constScanLine(y) + im.w * 3, im.rgb.begin() + std::ptrdiff_t(y) * im.w * 3);
    return im;
}

// The image repeated by mirroring to w x h.
Image mirrored(const Image& src, int w, int h, const std::string& name)
{
    Image im{name, w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 3)};
    for (int y = 0; y < h; ++y) {
        const int sy = (y / src.h) % 2 ? src.h - 1 - y % src.h : y % src.h;
        for (int x = 0; x < w; ++x) {
            const int sx = (x / src.w) % 2 ? src.w - 1 - x % src.w : x % src.w;
            std::copy_n(&src.rgb[(std::size_t(sy) * src.w + sx) * 3], 3, &im.rgb[(std::size_t(y) * w + x) * 3]);
        }
    }
    return im;
}

Image crop(const Image& src, int w, int h)
{
    Image im{src.name, w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 3)};
    for (int y = 0; y < h; ++y)
        std::copy_n(&src.rgb[std::size_t(y) * src.w * 3], w * 3, &im.rgb[std::size_t(y) * w * 3]);
    return im;
}

Image noisy(const Image& clean, double sigma, unsigned seed)
{
    Image im = clean;
    std::mt19937 rng(seed);
    std::normal_distribution<double> n(0.0, sigma);
    for (auto& v : im.rgb)
        v = std::uint8_t(std::clamp(std::lround(v + n(rng)), 0L, 255L));
    return im;
}

PixelPlane toPlane(const Image& im)
{
    const PixelFormat f(kRGB, ElementU8);
    PixelPlane p(f, QSize(im.w, im.h), {});
    p.setData(p.bounds(), im.rgb.data(), unsigned(im.w * 3), f);
    return p;
}

Image fromPlane(const PixelPlane& p, const std::string& name)
{
    Image im{name, p.width, p.height, std::vector<std::uint8_t>(std::size_t(p.width) * p.height * 3)};
    p.getData(p.bounds(), im.rgb.data(), unsigned(im.w * 3), PixelFormat(kRGB, ElementU8));
    return im;
}

double psnr(const Image& a, const Image& b)
{
    double se = 0.0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) {
        const double d = double(a.rgb[i]) - double(b.rgb[i]);
        se += d * d;
    }
    const double mse = se / double(a.rgb.size());
    return mse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : 99.0;
}

// SSIM of the luminance with an 11 x 11 Gaussian window of sigma 1.5 (K1 0.01, K2 0.03).
double ssim(const Image& a, const Image& b)
{
    const int w = a.w, h = a.h;
    const std::size_t n = std::size_t(w) * h;
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = 0.299 * a.rgb[3 * i] + 0.587 * a.rgb[3 * i + 1] + 0.114 * a.rgb[3 * i + 2];
        y[i] = 0.299 * b.rgb[3 * i] + 0.587 * b.rgb[3 * i + 1] + 0.114 * b.rgb[3 * i + 2];
    }
    double g[11], gs = 0.0;
    for (int i = 0; i < 11; ++i)
        gs += g[i] = std::exp(-(i - 5) * (i - 5) / (2 * 1.5 * 1.5));
    for (double& v : g)
        v /= gs;
    auto blur = [&](const std::vector<double>& in) {
        std::vector<double> t(n), o(n);
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                double s = 0.0;
                for (int k = -5; k <= 5; ++k)
                    s += g[k + 5] * in[std::size_t(r) * w + std::clamp(c + k, 0, w - 1)];
                t[std::size_t(r) * w + c] = s;
            }
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                double s = 0.0;
                for (int k = -5; k <= 5; ++k)
                    s += g[k + 5] * t[std::size_t(std::clamp(r + k, 0, h - 1)) * w + c];
                o[std::size_t(r) * w + c] = s;
            }
        return o;
    };
    std::vector<double> xx(n), yy(n), xy(n);
    for (std::size_t i = 0; i < n; ++i) {
        xx[i] = x[i] * x[i];
        yy[i] = y[i] * y[i];
        xy[i] = x[i] * y[i];
    }
    const auto mx = blur(x), my = blur(y), sxx = blur(xx), syy = blur(yy), sxy = blur(xy);
    const double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double vx = sxx[i] - mx[i] * mx[i], vy = syy[i] - my[i] * my[i], cxy = sxy[i] - mx[i] * my[i];
        sum += ((2 * mx[i] * my[i] + c1) * (2 * cxy + c2)) / ((mx[i] * mx[i] + my[i] * my[i] + c1) * (vx + vy + c2));
    }
    return sum / double(n);
}

double seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

FltOption classicOptions(const PixelPlane* autoFrom)
{
    FltOption o;
    o.currMode = 1;
    if (autoFrom) {
        o.autoMode = true;
        s_denoiseFilter est;
        HushwrightFilter::autoNoiseLevels(HushwrightFilter::centredSampleRect(autoFrom->width, autoFrom->height, 512),
                                          *autoFrom, nullptr, est, nullptr);
        o.denoise.LumNoise = est.LumNoise;
        o.denoise.LumSmooth = est.LumSmooth;
        o.denoise.ColorNoise = est.ColorNoise;
        o.denoise.ColorSmooth = est.ColorSmooth;
    }
    return o;
}

struct Result
{
    Image out;
    double secs = 0.0;
};

Result runClassic(const Image& in, bool automatic)
{
    const PixelPlane src = toPlane(in);
    PixelPlane dst(src.pixelFormat(0x7FFFFFFE), src.size(), {});
    Result r;
    r.secs = seconds([&] {
        const FltOption o = classicOptions(automatic ? &src : nullptr);
        HushwrightCache cache;
        HushwrightFilter::FilterCore(cache, o, src.bounds(), src, dst, nullptr);
    });
    r.out = fromPlane(dst, in.name);
    return r;
}

Result runOpenCV(const Image& in, float h, int templateWindow = 7, int searchWindow = 21)
{
    // OpenCV's colour functions expect BGR; the channel order does not change the result's quality.
    cv::Mat src(in.h, in.w, CV_8UC3, const_cast<std::uint8_t*>(in.rgb.data()));
    cv::Mat dst;
    Result r;
    r.secs = seconds([&] { cv::fastNlMeansDenoisingColored(src, dst, h, h, templateWindow, searchWindow); });
    r.out = in;
    for (int y = 0; y < in.h; ++y)
        std::copy_n(dst.ptr<std::uint8_t>(y), in.w * 3, r.out.rgb.begin() + std::ptrdiff_t(y) * in.w * 3);
    return r;
}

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

    // First figure: the classic filter at default settings on the photo with all cores.
    const Image photo25 = noisy(photo, 25.0, 42);
    const Result first = runClassic(photo25, false);
    std::printf("classic filter, default settings, %.1f MP photo, sigma 25: %.3f s (%.2f MP/s)\n\n", photo.mp(),
                first.secs, photo.mp() / first.secs);

    // Speed target: OpenCV at its default windows (7, 21) on the same image.
    const Result cvDefault = runOpenCV(photo25, 25.0f * 0.85f);
    std::printf("OpenCV coloured NLM, windows 7/21, same image: %.3f s (%.2f MP/s); classic is %.2fx its MP/s\n\n",
                cvDefault.secs, photo.mp() / cvDefault.secs, cvDefault.secs / first.secs);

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
    for (const auto& [w, h] : {std::pair{1000, 1000}, std::pair{2000, 2000}, std::pair{4000, 3000}, std::pair{6000, 4000}}) {
        const Image part = noisy(crop(big, w, h), 25.0, 7);
        const PixelPlane src = toPlane(part);
        HushwrightCache cache;
        HushwrightFilter::convertToLcc(src.bounds(), src, cache.lcc, nullptr);
        cache.median1 = PixelPlane(cache.lcc.pixelFormat(0x7FFFFFFE), cache.lcc.size(), {});
        cache.median2 = PixelPlane(cache.lcc.pixelFormat(0x7FFFFFFE), cache.lcc.size(), {});
        HushwrightFilter::makeMedian_v10(src.bounds(), cache.lcc, 1, cache.median1, 2, cache.median2, nullptr);
        PixelPlane out(cache.lcc.pixelFormat(0x7FFFFFFE), cache.lcc.size(), {});
        const double s = seconds(
            [&] { HushwrightFilter::makeDenoise_v10(cache, s_denoiseFilter{}, src.bounds(), cache.lcc, out, nullptr); });
        const double mp = double(w) * h / 1e6;
        std::printf("%4dx%-5d %8.1f %10.3f %10.4f\n", w, h, mp, s, s / mp);
    }
    return 0;
}
