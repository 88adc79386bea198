#include "common/DenoiseBench.h"

#include "filter/HushwrightFilter.h"
#include "storage/core/ElementTraits.h"

#include <QImage>

#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace DenoiseBench {

using namespace Qorva::DataStorage;
using Qorva::HushwrightFilter;

namespace {

const PixelFormat& rgb8()
{
    static const PixelFormat format(std::vector<int>{ChannelRed, ChannelGreen, ChannelBlue}, ElementU8);
    return format;
}

// Sums over a window: of x, of y, of their squares and of their product.
struct Moments
{
    double x = 0, y = 0, xx = 0, yy = 0, xy = 0;
    Moments& operator+=(const Moments& o)
    {
        x += o.x, y += o.y, xx += o.xx, yy += o.yy, xy += o.xy;
        return *this;
    }
    Moments& operator-=(const Moments& o)
    {
        x -= o.x, y -= o.y, xx -= o.xx, yy -= o.yy, xy -= o.xy;
        return *this;
    }
};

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

} // namespace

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

double ssim(const Image& a, const Image& b)
{
    constexpr int Win = 7, Half = Win / 2;
    const int w = a.w, h = a.h;
    if (w < Win || h < Win)
        return 0.0;
    const int cw = w - 2 * Half; // window centres per row
    const double n = Win * Win, covNorm = n / (n - 1.0);
    const double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    double total = 0.0;
    for (int ch = 0; ch < 3; ++ch) {
        // Row sums of the last Win rows in a ring, and their column sums. The values are whole numbers,
        // so adding and taking away rows is exact.
        std::vector<Moments> ring(std::size_t(Win) * cw), window(static_cast<std::size_t>(cw));
        double sum = 0.0;
        for (int y = 0; y < h; ++y) {
            Moments* row = &ring[std::size_t(y % Win) * cw];
            const std::uint8_t* pa = &a.rgb[std::size_t(y) * w * 3 + ch];
            const std::uint8_t* pb = &b.rgb[std::size_t(y) * w * 3 + ch];
            for (int c = 0; c < cw; ++c) {
                if (y >= Win)
                    window[c] -= row[c];
                Moments s;
                for (int k = 0; k < Win; ++k) {
                    const double x = pa[(c + k) * 3], v = pb[(c + k) * 3];
                    s += Moments{x, v, x * x, v * v, x * v};
                }
                row[c] = s;
                window[c] += s;
            }
            if (y < Win - 1)
                continue;
            for (const Moments& m : window) {
                const double ux = m.x / n, uy = m.y / n;
                const double vx = covNorm * (m.xx / n - ux * ux), vy = covNorm * (m.yy / n - uy * uy);
                const double vxy = covNorm * (m.xy / n - ux * uy);
                sum += ((2 * ux * uy + c1) * (2 * vxy + c2)) / ((ux * ux + uy * uy + c1) * (vx + vy + c2));
            }
        }
        total += sum / (double(cw) * (h - 2 * Half));
    }
    return total / 3.0;
}

double seconds(const std::function<void()>& work)
{
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

PixelPlane toPlane(const Image& im) { return toPlane(im, rgb8()); }

PixelPlane toPlane(const Image& im, const PixelFormat& planeFormat)
{
    PixelPlane p(planeFormat, QSize(im.w, im.h), {});
    p.setData(p.bounds(), im.rgb.data(), unsigned(im.w * 3), rgb8());
    return p;
}

Image fromPlane(const PixelPlane& p, const std::string& name)
{
    Image im{name, p.width, p.height, std::vector<std::uint8_t>(std::size_t(p.width) * p.height * 3)};
    p.getData(p.bounds(), im.rgb.data(), unsigned(im.w * 3), rgb8());
    return im;
}

cv::Mat toBgr(const Image& im)
{
    cv::Mat bgr;
    cv::cvtColor(cv::Mat(im.h, im.w, CV_8UC3, const_cast<std::uint8_t*>(im.rgb.data())), bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

Image fromBgr(const cv::Mat& bgr, const std::string& name)
{
    Image im{name, bgr.cols, bgr.rows, std::vector<std::uint8_t>(std::size_t(bgr.cols) * bgr.rows * 3)};
    cv::Mat rgb(im.h, im.w, CV_8UC3, im.rgb.data());
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    return im;
}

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

Result runOpenCV(const Image& in, float h, int templateWindow, int searchWindow)
{
    // OpenCV's colour functions take blue, green, red: the coloured non-local means works in CIELAB.
    const cv::Mat src = toBgr(in);
    cv::Mat dst;
    Result r;
    r.secs = seconds([&] { cv::fastNlMeansDenoisingColored(src, dst, h, h, templateWindow, searchWindow); });
    r.out = fromBgr(dst, in.name);
    return r;
}

} // namespace DenoiseBench
