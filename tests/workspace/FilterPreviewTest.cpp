// The preview worker over a real engine: which tiles and stages it computes, what it keeps, and
// where the preview rectangle goes.
#include "workspace/CalcThread.h"
#include "workspace/DenoiseBatchStep.h"
#include "workspace/DenoiseEngine.h"
#include "workspace/FilterPreviewThread.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace Qorva;
using DataStorage::PixelPlane;
using Rect = Detail::RectT<int>;

constexpr unsigned kRgb = (1u << DataStorage::ChannelRed) | (1u << DataStorage::ChannelGreen)
    | (1u << DataStorage::ChannelBlue);

PixelPlane noisyPlane(int w, int h)
{
    PixelPlane p(kRgb, DataStorage::ElementU8, QSize(w, h), {});
    std::mt19937 noise(11);
    std::vector<std::uint8_t> px(std::size_t(w) * std::size_t(h) * 3);
    for (std::size_t i = 0; i < px.size(); ++i)
        px[i] = std::uint8_t(90 + int(noise() % 60));
    p.setData(p.bounds(), px.data(), unsigned(w * 3), p.pixelFormat(kRgb));
    return p;
}

int doneTiles(const DataUtils::sCache& cache)
{
    int n = 0;
    for (const auto& t : cache.tiles)
        n += t.done != 0;
    return n;
}

TEST(FltOption, SameEffect)
{
    struct Case
    {
        const char* change;
        int mode;
        void (*edit)(FltOption&);
        bool same;
    };
    const Case cases[] = {
        {"nothing", 0, [](FltOption&) {}, true},
        {"mode", 0, [](FltOption& o) { o.currMode = 1; }, false},
        {"AI model", 0, [](FltOption& o) { o.curAImode = 2; }, false},
        {"post flag", 0, [](FltOption& o) { o.usePost = true; }, false},
        {"post sharpness", 0, [](FltOption& o) { o.postSharpen = 7; }, false},
        {"post edges", 0, [](FltOption& o) { o.postEdges = 7; }, false},
        {"blend in AI mode", 0, [](FltOption& o) { o.blend = 50; }, false},
        {"classic level in AI mode", 0, [](FltOption& o) { o.denoise.LumNoise = 3; }, true},
        {"fade in AI mode", 0, [](FltOption& o) { o.fade = 3; }, true},
        {"blend in classic mode", 1, [](FltOption& o) { o.blend = 50; }, true},
        {"AI model in classic mode", 1, [](FltOption& o) { o.curAImode = 1; }, true},
        {"classic level", 1, [](FltOption& o) { o.denoise.ColorSmooth = 3; }, false},
        {"fade", 1, [](FltOption& o) { o.fade = 3; }, false},
        {"auto flag", 1, [](FltOption& o) { o.autoMode = true; }, false},
        {"old algorithm", 1, [](FltOption& o) { o.oldAlgorithm = true; }, false},
        {"sharpening radius", 1, [](FltOption& o) { o.sharp.Radius = 3; }, false},
        {"edges", 1, [](FltOption& o) { o.sharp.Edges = 3; }, false},
    };
    for (const Case& c : cases) {
        FltOption a;
        a.currMode = c.mode;
        FltOption b = a;
        c.edit(b);
        EXPECT_EQ(a.sameEffect(b), c.same) << c.change;
        EXPECT_EQ(b.sameEffect(a), c.same) << c.change;
    }
}

TEST(PreviewRect, RecalcPreviewSize)
{
    struct Case
    {
        int size;
        bool image;
        int w, h;
        Rect old;
        bool centre;
        Rect want;
        const char* why;
    };
    const Case cases[] = {
        {600, false, 0, 0, {}, false, {0, 0, 600, 600}, "no image"},
        {600, true, 300, 200, {}, true, {0, 0, 300, 200}, "image smaller than the preview"},
        {600, true, 2000, 1000, {}, true, {700, 200, 1300, 800}, "centred in the image"},
        {600, true, 2000, 1000, {1700, 100, 1990, 400}, false, {1400, 0, 2000, 600}, "at the right edge: shifted"},
        {600, true, 2000, 1000, {-50, 900, 10, 990}, false, {0, 400, 600, 1000}, "past the left and bottom"},
        {600, true, 2000, 1000, {500, 300, 700, 500}, false, {300, 100, 900, 700}, "centred on the old one"},
        {600, true, 2000, 1000, {500, 300, 500, 500}, false, {700, 200, 1300, 800}, "empty old: centred"},
    };
    for (const Case& c : cases) {
        const Rect got = recalcPreviewSize(c.size, c.image, c.w, c.h, c.old, c.centre);
        EXPECT_TRUE(got == c.want) << c.why << ": " << got.x1 << "," << got.y1 << "," << got.x2 << "," << got.y2;
    }
}

// An engine on the fetched runtime and the shipped models.
class EnginePreview : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QORVA_ONNXRUNTIME_DIR", QORVA_ONNXRUNTIME_DIR);
        qputenv("QORVA_MODELS_DIR", QORVA_SHIPPED_MODELS_DIR);
        engine = std::make_unique<DenoiseEngine>();
        thread.engine = engine.get();
    }

    bool preview(const FltOption& options, const Rect& rect)
    {
        thread.stopAndWait();
        thread.progress.reset();
        thread.options = options;
        thread.target = rect;
        thread.start();
        thread.wait();
        return thread.ok;
    }

    std::unique_ptr<DenoiseEngine> engine;
    FilterPreviewThread thread;
};

TEST_F(EnginePreview, AiTilesComputedOnceAndModelFiveIsLowNoise)
{
    engine->setImage(noisyPlane(1100, 96));
    FltOption options;
    options.currMode = 0;
    options.curAImode = 5;
    const Rect left{0, 0, 64, 64}, right{1036, 0, 1100, 64};
    ASSERT_TRUE(preview(options, left));
    EXPECT_EQ(doneTiles(engine->aiCaches[0]), 1) << "number 5 runs model number 0";
    EXPECT_EQ(doneTiles(engine->aiCaches[1]) + doneTiles(engine->aiCaches[2]), 0);
    ASSERT_TRUE(preview(options, right));
    const int afterBoth = doneTiles(engine->aiCaches[0]);
    EXPECT_GE(afterBoth, 2);
    ASSERT_TRUE(preview(options, left));
    EXPECT_EQ(doneTiles(engine->aiCaches[0]), afterBoth) << "moving back computes no tile";
    EXPECT_EQ(thread.progress.steps, 0);

    // The preview differs from the source inside the rectangle only.
    std::uint8_t in[3], out[3], outside[3], src[3];
    const auto format = thread.shownResult.pixelFormat(kRgb);
    engine->source().getData({10, 10, 11, 11}, in, 3, format);
    thread.shownResult.getData({10, 10, 11, 11}, out, 3, format);
    thread.shownResult.getData({500, 10, 501, 11}, outside, 3, format);
    engine->source().getData({500, 10, 501, 11}, src, 3, format);
    EXPECT_NE(std::vector<int>(in, in + 3), std::vector<int>(out, out + 3));
    EXPECT_EQ(std::vector<int>(src, src + 3), std::vector<int>(outside, outside + 3));
}

TEST_F(EnginePreview, BlendMixesTheSharpenedResultWithTheSource)
{
    engine->setImage(noisyPlane(200, 120));
    FltOption options;
    options.currMode = 0;
    options.usePost = true;
    options.postSharpen = 60;
    const Rect area{20, 20, 120, 100};
    ASSERT_TRUE(preview(options, area));
    const PixelPlane plain = thread.shownResult;
    options.blend = 50;
    ASSERT_TRUE(preview(options, area)) << "a blend change reruns the AI preview";
    const PixelPlane mixed = thread.shownResult;
    const auto format = plain.pixelFormat(kRgb);
    int checked = 0;
    for (int y = 30; y < 90; y += 7)
        for (int x = 30; x < 110; x += 9) {
            std::uint8_t a[3], b[3], s[3];
            plain.getData({x, y, x + 1, y + 1}, a, 3, format);
            mixed.getData({x, y, x + 1, y + 1}, b, 3, format);
            engine->source().getData({x, y, x + 1, y + 1}, s, 3, format);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(b[c], (a[c] + s[c]) / 2.0, 1.0) << x << "," << y;
            ++checked;
        }
    EXPECT_GT(checked, 50);
}

TEST_F(EnginePreview, ClassicReusesItsResultWhileNothingThatMattersChanged)
{
    engine->setImage(noisyPlane(160, 120));
    FltOption options;
    options.currMode = 1;
    const Rect area{10, 10, 110, 90};
    ASSERT_TRUE(preview(options, area));
    ASSERT_FALSE(engine->previewCache.denoised.size().isEmpty());
    const PixelPlane first = thread.shownResult;

    // The blend does not count in classic mode: the same rectangle is not computed again.
    options.blend = 40;
    engine->previewCache.denoised = PixelPlane();
    ASSERT_TRUE(preview(options, area));
    EXPECT_TRUE(engine->previewCache.denoised.size().isEmpty()) << "nothing was computed";

    // A classic level does count.
    options.denoise.LumNoise = 70;
    ASSERT_TRUE(preview(options, area));
    EXPECT_FALSE(engine->previewCache.denoised.size().isEmpty());

    thread.forgetResult();
    EXPECT_FALSE(thread.ok);
    EXPECT_EQ(engine->previewCache.medianR1, -1);
}

TEST_F(EnginePreview, NoImageNoRun)
{
    FltOption options;
    EXPECT_FALSE(preview(options, {0, 0, 10, 10}));
}

} // namespace

namespace {

class EngineRun : public EnginePreview
{
protected:
    bool run(const FltOption& options)
    {
        calc.setOptions(options);
        calc.progress.reset();
        calc.start();
        calc.wait();
        return calc.ok;
    }

    std::vector<std::uint8_t> committed() const
    {
        const PixelPlane& p = engine->committedResult;
        std::vector<std::uint8_t> v(std::size_t(p.width) * std::size_t(p.height) * 3);
        p.getData(p.bounds(), v.data(), unsigned(p.width * 3), p.pixelFormat(kRgb));
        return v;
    }

    CalcThread calc{nullptr};
};

TEST_F(EngineRun, FirstRunFiltersSecondReusesUnlessForgotten)
{
    calc.engine = engine.get();
    engine->setImage(noisyPlane(150, 100));
    const std::vector<std::uint8_t> source = [&] {
        std::vector<std::uint8_t> v(150 * 100 * 3);
        engine->source().getData({0, 0, 150, 100}, v.data(), 450, engine->source().pixelFormat(kRgb));
        return v;
    }();
    FltOption options;
    options.currMode = 1;
    ASSERT_TRUE(run(options)) << "default settings filter on the first run";
    const std::vector<std::uint8_t> first = committed();
    EXPECT_NE(first, source);

    engine->fullCache.denoised = PixelPlane();
    options.blend = 30; // no effect in classic mode
    ASSERT_TRUE(run(options));
    EXPECT_TRUE(engine->fullCache.denoised.size().isEmpty()) << "use PrevData: nothing filtered";
    EXPECT_EQ(committed(), first);

    calc.resetPrevData();
    ASSERT_TRUE(run(options));
    EXPECT_FALSE(engine->fullCache.denoised.size().isEmpty()) << "forgotten: filtered again";
}

TEST_F(EngineRun, CancelledRunKeepsThePreviousResultAndTheNextFilters)
{
    calc.engine = engine.get();
    engine->setImage(noisyPlane(150, 100));
    FltOption options;
    options.currMode = 1;
    ASSERT_TRUE(run(options));
    const std::vector<std::uint8_t> first = committed();

    options.denoise.LumNoise = 90;
    calc.setOptions(options);
    calc.progress.reset();
    calc.progress.cancel();
    calc.start();
    calc.wait();
    EXPECT_FALSE(calc.ok);
    EXPECT_EQ(committed(), first) << "a cancelled run is not installed";

    ASSERT_TRUE(run(options)) << "the next run filters";
    EXPECT_NE(committed(), first);
}

TEST_F(EngineRun, AiRunUsesPreviewTilesAndIgnoresClassicChanges)
{
    calc.engine = engine.get();
    engine->setImage(noisyPlane(300, 200));
    FltOption options;
    options.currMode = 0;
    options.curAImode = 4;
    ASSERT_TRUE(preview(options, {0, 0, 300, 200}));
    ASSERT_EQ(doneTiles(engine->aiCaches[0]), 1);
    ASSERT_TRUE(run(options));
    EXPECT_EQ(calc.progress.steps, 0) << "the preview's tile serves the run";
    std::uint8_t a[3], b[3];
    engine->committedResult.getData({40, 40, 41, 41}, a, 3, engine->committedResult.pixelFormat(kRgb));
    thread.shownResult.getData({40, 40, 41, 41}, b, 3, thread.shownResult.pixelFormat(kRgb));
    EXPECT_EQ(std::vector<int>(a, a + 3), std::vector<int>(b, b + 3)) << "run and preview agree";

    options.denoise.ColorNoise = 5;
    const PixelPlane before = engine->committedResult;
    ASSERT_TRUE(run(options));
    EXPECT_EQ(engine->committedResult.channel(DataStorage::ChannelRed), before.channel(DataStorage::ChannelRed))
        << "the kept output is shared, not recomputed";
}

} // namespace

namespace {

TEST_F(EnginePreview, BatchAiBlendOfThePresetChangesNothing)
{
    std::vector<std::uint8_t> outputs[2];
    const int blends[2] = {0, 50};
    const PixelPlane original = noisyPlane(96, 64);
    for (int i = 0; i < 2; ++i) {
        DenoiseBatchStep step;
        step.options.currMode = 0;
        step.options.curAImode = 1;
        step.options.blend = blends[i];
        PixelPlane image = original;
        ASSERT_TRUE(step.processImage(image, nullptr));
        outputs[i].resize(96 * 64 * 3);
        image.getData(image.bounds(), outputs[i].data(), 96 * 3, image.pixelFormat(kRgb));
    }
    EXPECT_EQ(outputs[0], outputs[1]);
    std::vector<std::uint8_t> source(96 * 64 * 3);
    original.getData(original.bounds(), source.data(), 96 * 3, original.pixelFormat(kRgb));
    EXPECT_NE(outputs[0], source) << "the model ran";
}

} // namespace
