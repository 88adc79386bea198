// The shipped denoise models, run through the AI tile cache on a crop of a real photograph: each must
// bring the degraded crop measurably closer to the clean one. A broken export (channels swapped,
// values scaled to 0..255, a wrong key, an identity network) falls below the floors.
#include "nn/Framework.h"
#include "nn/ModelTable.h"
#include "nn/NoiseCacheAI.h"

#include "NNTestSupport.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

using namespace Qorva;
using Qorva::DataStorage::PixelPlane;

namespace {

// Noise rounded and clipped to 8 bits, noise left unclipped in floats (16-bit, float and developed RAW
// images), or JPEG.
enum class Degradation { Noise, UnclippedNoise, Jpeg };

struct ShippedModel
{
    int model;
    Degradation degradation;
    int strength;   // noise sigma on the 8-bit scale, or JPEG quality
    double minGain; // dB the output must gain over the degraded input
};

void PrintTo(const ShippedModel& row, std::ostream* out)
{
    *out << NN::modelFileName(row.model, static_cast<int>(NN::RunMode::CPU))
         << (row.degradation == Degradation::Noise            ? ", noise sigma "
             : row.degradation == Degradation::UnclippedNoise ? ", unclipped noise sigma "
                                                              : ", JPEG quality ")
         << row.strength;
}

// An RGB image as interleaved blue, green, red floats of 0..1.
std::vector<float> bgrPixels(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    std::vector<float> pixels;
    pixels.reserve(static_cast<std::size_t>(rgb.width()) * static_cast<std::size_t>(rgb.height()) * 3);
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* row = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            for (int ch = 2; ch >= 0; --ch)
                pixels.push_back(static_cast<float>(row[x * 3 + ch]) / 255.0f);
    }
    return pixels;
}

// Gaussian noise of the given 8-bit sigma, rounded and clipped to 8 bits as a camera file would be, or
// left as it falls, beyond 0..1 too.
std::vector<float> withNoise(const std::vector<float>& clean, int sigma, bool clipped = true)
{
    std::mt19937 random(20261217u);
    std::normal_distribution<double> normal(0.0, sigma);
    std::vector<float> noisy(clean.size());
    std::transform(clean.begin(), clean.end(), noisy.begin(), [&](float value) {
        const double v = value * 255.0 + normal(random);
        return static_cast<float>((clipped ? std::clamp(std::round(v), 0.0, 255.0) : v) / 255.0);
    });
    return noisy;
}

std::vector<float> throughJpeg(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", quality))
        throw std::runtime_error("cannot write JPEG");
    return bgrPixels(QImage::fromData(bytes, "JPG"));
}

double psnr(const std::vector<float>& a, const std::vector<float>& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += (static_cast<double>(a[i]) - b[i]) * (static_cast<double>(a[i]) - b[i]);
    return 10.0 * std::log10(1.0 / std::max(sum / static_cast<double>(a.size()), 1e-12));
}

class ShippedModels : public ::testing::TestWithParam<ShippedModel>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(NNTest::useOnnxRuntime());
        qputenv("QORVA_MODELS_DIR", QORVA_SHIPPED_MODELS_DIR);
    }
    void TearDown() override
    {
        NN::shutdown();
        qunsetenv("QORVA_MODELS_DIR");
    }
};

TEST_P(ShippedModels, BeatTheDegradedInputByTheirFloor)
{
    const ShippedModel& row = GetParam();
    const QImage photo((std::filesystem::path(QORVA_TEST_DATA_DIR) / "nn" / "photo-crop.png").c_str());
    ASSERT_FALSE(photo.isNull());
    const int width = photo.width(), height = photo.height();
    const std::vector<float> clean = bgrPixels(photo);
    const std::vector<float> degraded = row.degradation == Degradation::Jpeg
                                            ? throughJpeg(photo, row.strength)
                                            : withNoise(clean, row.strength, row.degradation == Degradation::Noise);
    ASSERT_EQ(degraded.size(), clean.size());
    if (row.degradation == Degradation::UnclippedNoise) { // the values beyond 0..1 are there to be met
        ASSERT_LT(*std::min_element(degraded.begin(), degraded.end()), 0.0f);
    }

    PixelPlane source(NoiseCacheAI::pixelFormat(), QSize(width, height), {});
    source.setData({0, 0, width, height}, degraded.data(), static_cast<unsigned>(width * 12), NoiseCacheAI::pixelFormat());
    // Tiles smaller than the crop, so that the result is cross-faded over overlaps as on a photograph.
    NoiseCacheAI cache(source.size(), row.model, 128, 32, 0);
    QString error;
    ASSERT_TRUE(cache.StartTileProcess(source, {0, 0, width, height}, nullptr, &error)) << error.toStdString();

    std::vector<float> denoised(clean.size());
    cache.result.getData({0, 0, width, height}, denoised.data(), static_cast<unsigned>(width * 12),
                         NoiseCacheAI::pixelFormat());
    const auto [lowest, highest] = std::minmax_element(denoised.begin(), denoised.end());
    EXPECT_GE(*lowest, 0.0f);
    EXPECT_LE(*highest, 1.0f);

    // The input is scored as the 8-bit file it would make (unclipped noise only scores worse unclipped).
    std::vector<float> input(degraded);
    for (float& v : input)
        v = static_cast<float>(std::clamp(std::round(v * 255.0), 0.0, 255.0) / 255.0);
    const double before = psnr(input, clean), after = psnr(denoised, clean);
    std::printf("%s: input %.2f dB, output %.2f dB, gain %.2f dB\n",
                std::string(NN::modelFileName(row.model, static_cast<int>(NN::RunMode::CPU))).c_str(), before, after, after - before);
    EXPECT_GE(after - before, row.minGain) << "input " << before << " dB, output " << after << " dB";
}

// The floors are about half of what the models gained when they were set (6.0, 9.6 and 1.0 dB; HardNoise
// on unclipped noise 10.8 dB).
INSTANTIATE_TEST_SUITE_P(Photo, ShippedModels,
                         ::testing::Values(ShippedModel{NN::LowNoiseModel, Degradation::Noise, 15, 3.0},
                                           ShippedModel{NN::HardNoiseModel, Degradation::Noise, 35, 4.5},
                                           ShippedModel{NN::HardNoiseModel, Degradation::UnclippedNoise, 35, 5.0},
                                           ShippedModel{NN::JpegNoiseModel, Degradation::Jpeg, 20, 0.5}),
                         [](const ::testing::TestParamInfo<ShippedModel>& info) {
                             return std::string(NN::modelFileName(info.param.model, static_cast<int>(NN::RunMode::CPU))) +
                                    (info.param.degradation == Degradation::UnclippedNoise ? "_unclipped" : "");
                         });

} // namespace
