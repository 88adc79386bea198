#pragma once
// What the denoise benchmarks share: 8-bit RGB images read from files, mirrored, cropped, with added
// Gaussian noise; PSNR and SSIM against the clean image; the classic filter and OpenCV's coloured
// non-local means as timed runs.
#include "storage/image/PixelPlane.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace DenoiseBench {

struct Image
{
    std::string name;
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb; // packed rows, red, green, blue
    double mp() const { return double(w) * h / 1e6; }
};

// Empty (w == 0) when the file cannot be read.
Image load(const std::string& path, const std::string& name);
// The image repeated by mirroring to w x h.
Image mirrored(const Image& src, int w, int h, const std::string& name);
// The top-left w x h of the image.
Image crop(const Image& src, int w, int h);
// Gaussian noise of the given sigma (8-bit scale, fixed seed), rounded and clipped to 8 bits.
Image noisy(const Image& clean, double sigma, unsigned seed);

// Over all channels, in dB; 99 for equal images.
double psnr(const Image& a, const Image& b);
// SSIM as scikit-image's structural_similarity(a, b, channel_axis=-1, data_range=255) takes it: per
// channel, 7 x 7 uniform windows with sample covariances, K1 0.01, K2 0.03, the mean over the windows
// that lie inside the image; then the mean over the channels.
double ssim(const Image& a, const Image& b);

double seconds(const std::function<void()>& work);

// A plane of the given format holding the image; by default 8-bit red, green, blue.
Qorva::DataStorage::PixelPlane toPlane(const Image& im);
Qorva::DataStorage::PixelPlane toPlane(const Image& im, const Qorva::DataStorage::PixelFormat& planeFormat);
// The plane's pixels as 8-bit red, green, blue (floats rounded).
Image fromPlane(const Qorva::DataStorage::PixelPlane& p, const std::string& name);

// OpenCV's 8-bit blue, green, red.
cv::Mat toBgr(const Image& im);
Image fromBgr(const cv::Mat& bgr, const std::string& name);

struct Result
{
    Image out;
    double secs = 0.0;
};

// The classic filter over the whole image, with the automatic noise levels or the default settings.
Result runClassic(const Image& in, bool automatic);
// OpenCV's fastNlMeansDenoisingColored with h for both luminance and colour.
Result runOpenCV(const Image& in, float h, int templateWindow = 7, int searchWindow = 21);

} // namespace DenoiseBench
