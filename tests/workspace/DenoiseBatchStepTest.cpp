// The per-image batch step on small made-up images: the classic branch, its automatic estimate,
// and what the preset's blend does (nothing).
#include "workspace/DenoiseBatchStep.h"
#include "workspace/DenoiseCaches.h"

#include "filter/HushwrightFilter.h"

#include "cmm/CmmHooks.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace Qorva;
using DataStorage::PixelPlane;

constexpr unsigned kRgb = (1u << DataStorage::ChannelRed) | (1u << DataStorage::ChannelGreen)
    | (1u << DataStorage::ChannelBlue);

PixelPlane noisyPlane(int w, int h, unsigned seed)
{
    PixelPlane p(kRgb, DataStorage::ElementU8, QSize(w, h), {});
    std::mt19937 noise(seed);
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 3);
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = std::uint8_t(std::clamp(int((i / 3) % std::size_t(w)) / 2 + 60 + int(noise() % 50) - 25, 0, 255));
    p.setData(p.bounds(), px.data(), unsigned(w * 3), p.pixelFormat(kRgb));
    return p;
}

std::vector<std::uint8_t> pixels(const PixelPlane& p)
{
    std::vector<std::uint8_t> v(std::size_t(p.width) * std::size_t(p.height) * 3);
    p.getData(p.bounds(), v.data(), unsigned(p.width * 3), p.pixelFormat(kRgb));
    return v;
}

TEST(DenoiseBatchStep, ClassicAutoModeEstimatesOverTheWholeSmallImage)
{
    const PixelPlane original = noisyPlane(300, 300, 3);
    s_denoiseFilter whole;
    ASSERT_TRUE(HushwrightFilter::autoNoiseLevels(original.bounds(), original, nullptr, whole, nullptr));

    DenoiseBatchStep step;
    step.options.currMode = 1;
    step.options.autoMode = true;
    PixelPlane image = original;
    ASSERT_TRUE(step.processImage(image, nullptr));
    EXPECT_EQ(step.options.denoise.LumNoise, whole.LumNoise);
    EXPECT_EQ(step.options.denoise.LumSmooth, whole.LumSmooth);
    EXPECT_EQ(step.options.denoise.ColorNoise, whole.ColorNoise);
    EXPECT_EQ(step.options.denoise.ColorSmooth, whole.ColorSmooth);
    EXPECT_NE(pixels(image), pixels(original)) << "the image is filtered in place";
}

TEST(DenoiseBatchStep, BlendOfThePresetChangesNothing)
{
    std::vector<std::uint8_t> outputs[2];
    const int blends[2] = {0, 50};
    for (int i = 0; i < 2; ++i) {
        DenoiseBatchStep step;
        step.options.currMode = 1;
        step.options.blend = blends[i];
        PixelPlane image = noisyPlane(96, 80, 5);
        ASSERT_TRUE(step.processImage(image, nullptr));
        outputs[i] = pixels(image);
    }
    EXPECT_EQ(outputs[0], outputs[1]);
}

TEST(DenoiseBatchStep, UnknownModeAndCancelFail)
{
    DenoiseBatchStep step;
    step.options.currMode = 2;
    PixelPlane image = noisyPlane(16, 16, 1);
    EXPECT_FALSE(step.processImage(image, nullptr));

    step.options.currMode = 1;
    step.options.autoMode = true;
    DataStorage::ProgressData progress;
    progress.cancel();
    EXPECT_FALSE(step.processImage(image, &progress));
}

TEST(DenoiseCaches, ModelNumbers)
{
    struct Case
    {
        int aiMode, modelId, previewMode;
    };
    const Case cases[] = {{0, 14, 0}, {1, 5, 1}, {2, 11, 2}, {3, 0, 0}, {5, 0, 0}, {-1, 0, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(aiModelId(c.aiMode), c.modelId) << c.aiMode;
        EXPECT_EQ(previewAiMode(c.aiMode), c.previewMode) << c.aiMode;
    }
    EXPECT_EQ(aiModelId(previewAiMode(5)), 14) << "model number 5 runs LowNoise_v2 in the preview and the run";
}

TEST(DenoiseCaches, GrayImageGetsThreeChannelInput)
{
    CMM::registerColorEngine();
    const unsigned gray = 1u << DataStorage::ChannelGray;
    PixelPlane image(gray, DataStorage::ElementU8, QSize(8, 8), {});
    const std::uint8_t g[1] = {200};
    image.fillRect(image.bounds(), g, image.pixelFormat(gray));
    const PixelPlane input = aiInputOf(image);
    EXPECT_EQ(input.size(), QSize(8, 8));
    EXPECT_EQ(input.channelMask(DataStorage::ColourChannelsMask), kRgb);
    EXPECT_EQ(input.pixelType(), DataStorage::ElementFloat);
    float bgr[3] = {};
    input.getData({2, 2, 3, 3}, bgr, 12, NoiseCacheAI::pixelFormat());
    EXPECT_GT(bgr[0], 0.5f);
    EXPECT_NEAR(bgr[0], bgr[1], 1e-3) << "a gray stays neutral";
    EXPECT_NEAR(bgr[1], bgr[2], 1e-3);
}

} // namespace
