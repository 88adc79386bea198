#include "nn/Framework.h"
#include "nn/ManagerCore.h"
#include "nn/ModelTable.h"
#include "nn/NoiseCacheAI.h"
#include "nn/OnnxRuntime.h"

#include "app/DialogHost.h"

#include "NNTestSupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace Qorva;
using Qorva::DataStorage::PixelPlane;
using Qorva::Detail::RectT;
using namespace std::chrono_literals;

namespace {

// Collects the messages of Qt's default logging while it lives.
class QtLogCapture
{
public:
    QtLogCapture() : previous(qInstallMessageHandler(&QtLogCapture::handler))
    {
        const std::lock_guard lock(mutex());
        lines().clear();
    }
    ~QtLogCapture() { qInstallMessageHandler(previous); }

    QStringList messages() const
    {
        const std::lock_guard lock(mutex());
        return lines();
    }
    int count(const QString& prefix) const
    {
        int n = 0;
        for (const QString& line : messages())
            n += line.startsWith(prefix);
        return n;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        const std::lock_guard lock(mutex());
        lines().append(message);
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }

    QtMessageHandler previous;
};

class RecordingDialogs final : public DialogHost
{
public:
    RecordingDialogs() { setDialogHost(this); }
    ~RecordingDialogs() override { setDialogHost(nullptr); }
    void show_dialog(const QString& title, const QString& msg, QMessageBox::StandardButtons buttons,
                     QMessageBox::Icon ico, int*) override
    {
        shown.append(title + " | " + msg);
        lastButtons = buttons;
        lastIcon = ico;
    }
    QStringList shown;
    QMessageBox::StandardButtons lastButtons;
    QMessageBox::Icon lastIcon = QMessageBox::NoIcon;
};

// A cache that records the tiles it is asked for; a tile of the fail list fails.
class RecordingCache final : public SmartCache
{
public:
    using SmartCache::SmartCache;
    ~RecordingCache() override { stopAndWait(); }

    bool ProcessTile(const PixelPlane&, TileRecord&, std::uint64_t index, QString*) override
    {
        const int c = static_cast<int>(index & 0xffffffffu), r = static_cast<int>(index >> 32);
        computed.push_back({c, r});
        if (onTile)
            onTile();
        return std::find(fail.begin(), fail.end(), std::pair{c, r}) == fail.end();
    }

    std::vector<std::pair<int, int>> computed; // column, row
    std::vector<std::pair<int, int>> fail;
    std::function<void()> onTile;
};

using Tiles = std::vector<std::pair<int, int>>;

float smoothstep(float t) { return t * t * (3.0f - 2.0f * t); }

// A pattern over [0, 1] that differs between neighbouring pixels and channels.
float pattern(int x, int y, int channel) { return static_cast<float>((x * 7 + y * 13 + channel * 29) % 251) / 250.0f; }

PixelPlane patternPlane(int width, int height)
{
    PixelPlane plane(NoiseCacheAI::pixelFormat(), QSize(width, height), {});
    std::vector<float> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int ch = 0; ch < 3; ++ch)
                pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3 +
                       static_cast<std::size_t>(ch)] = pattern(x, y, ch);
    plane.setData({0, 0, width, height}, pixels.data(), static_cast<unsigned>(width * 12), NoiseCacheAI::pixelFormat());
    return plane;
}

std::vector<float> pixelsOf(const PixelPlane& plane)
{
    std::vector<float> pixels(static_cast<std::size_t>(plane.width) * static_cast<std::size_t>(plane.height) * 3);
    plane.getData({0, 0, plane.width, plane.height}, pixels.data(), static_cast<unsigned>(plane.width * 12),
                  NoiseCacheAI::pixelFormat());
    return pixels;
}

// Pixel (x, y), channel ch of a pixel list of the given width.
float at(const std::vector<float>& pixels, int width, int x, int y, int ch)
{
    return pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3 +
                  static_cast<std::size_t>(ch)];
}

TEST(TileGrid, TheGridOfAThreeByTwoKiloPixelImage)
{
    const RecordingCache cache(QSize(3000, 2000), 1024, 32, 0);
    EXPECT_TRUE(cache.active.load());
    EXPECT_EQ(cache.step, 992);
    ASSERT_EQ(cache.tilesX, 3);
    ASSERT_EQ(cache.tilesY, 2);
    ASSERT_EQ(cache.tiles.size(), 6u);
    const auto& first = cache.tiles[0];
    EXPECT_EQ(first.nn, (RectT<int>{0, 0, 1024, 1024}));
    EXPECT_EQ(first.set, (RectT<int>{0, 0, 1024, 1024}));
    const auto& lastColumn = cache.tiles[2];
    EXPECT_EQ(lastColumn.nn, (RectT<int>{1976, 0, 3000, 1024}));
    EXPECT_EQ(lastColumn.set, (RectT<int>{1984, 0, 3000, 1024}));
    const auto& lastRow = cache.tiles[4];
    EXPECT_EQ(lastRow.nn, (RectT<int>{992, 976, 2016, 2000}));
    EXPECT_EQ(lastRow.set, (RectT<int>{992, 992, 2016, 2000}));
    for (const auto& record : cache.tiles)
        EXPECT_EQ(record.done, 0);

    ASSERT_EQ(cache.weights.size(), 32u);
    for (std::size_t j = 0; j < 32; ++j) {
        EXPECT_FLOAT_EQ(cache.weights[j], smoothstep(static_cast<float>(j + 1) / 33.0f)) << j;
        if (j) {
            EXPECT_GT(cache.weights[j], cache.weights[j - 1]);
        }
    }
    EXPECT_GT(cache.weights.front(), 0.0f);
    EXPECT_LT(cache.weights.back(), 1.0f);

    // An image smaller than a tile: one tile ending at the image's edge.
    const RecordingCache small(QSize(100, 70), 128, 32, 0);
    ASSERT_EQ(small.tiles.size(), 1u);
    EXPECT_EQ(small.tiles[0].nn, (RectT<int>{-28, -58, 100, 70}));
    EXPECT_EQ(small.tiles[0].set, (RectT<int>{0, 0, 100, 70}));
}

TEST(TileGrid, ARequestTakesTheTilesItTouches)
{
    const struct
    {
        RectT<int> rect;
        Tiles tiles;
        const char* why;
    } cases[] = {
        {{1000, 0, 1010, 10}, {{0, 0}, {1, 0}}, "1000 % 992 = 8 lies within the overlap"},
        {{1100, 0, 1110, 10}, {{1, 0}}, "1100 % 992 = 108 lies past it"},
        {{990, 0, 1000, 10}, {{0, 0}, {1, 0}}, "ends inside the next tile"},
        {{2990, 1990, 3000, 2000}, {{2, 1}}, "the bottom right corner"},
        {{0, 0, 3000, 2000}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, "the whole image, row by row"},
        {{-500, -500, 4000, 3000}, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}, "clipped to the image"},
        {{5000, 0, 5100, 10}, {}, "outside the image"},
        {{-100, -100, -50, -50}, {}, "outside, above and left"},
        {{10, 10, 10, 10}, {}, "empty"},
    };
    for (const auto& c : cases) {
        RecordingCache cache(QSize(3000, 2000), 1024, 32, 0);
        DataStorage::ProgressData progress;
        EXPECT_TRUE(cache.StartTileProcess(PixelPlane(), c.rect, &progress, nullptr)) << c.why;
        EXPECT_EQ(cache.computed, c.tiles) << c.why;
        EXPECT_EQ(progress.steps, static_cast<int>(c.tiles.size())) << c.why;
        EXPECT_FALSE(cache.busy.load());
    }
}

TEST(TileGrid, DoneTilesAreNotComputedAgain)
{
    RecordingCache cache(QSize(3000, 2000), 1024, 32, 0);
    ASSERT_TRUE(cache.StartTileProcess(PixelPlane(), {1000, 0, 1010, 10}, nullptr, nullptr));
    const QtLogCapture log;
    ASSERT_TRUE(cache.StartTileProcess(PixelPlane(), {1000, 0, 1100, 1100}, nullptr, nullptr));
    EXPECT_EQ(cache.computed, (Tiles{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    const QStringList lines = log.messages();
    EXPECT_TRUE(lines.contains("StartTileProcess [1000,0, 1100,1100] - tiles [0,0, 2,2] from 3x2, tile_step 992\n"))
        << lines.join("").toStdString();
    EXPECT_TRUE(lines.contains("tile 0:0 - cached\n"));
    EXPECT_TRUE(lines.contains("tile 1:0 - cached\n"));
    EXPECT_TRUE(lines.contains("tile 0:1 - got result\n"));
}

TEST(TileGrid, AFailedTileStopsOnlyARunWithProgress)
{
    {
        RecordingCache cache(QSize(3000, 2000), 1024, 32, 0);
        cache.fail = {{1, 0}};
        DataStorage::ProgressData progress;
        const QtLogCapture log;
        EXPECT_FALSE(cache.StartTileProcess(PixelPlane(), {0, 0, 3000, 2000}, &progress, nullptr));
        EXPECT_EQ(cache.computed, (Tiles{{0, 0}, {1, 0}}));
        EXPECT_TRUE(progress.isCancelled());
        EXPECT_TRUE(log.messages().contains("tile 1:0 - ERROR\n"));
        EXPECT_EQ(cache.tiles[1].done, 0);
    }
    // Without progress the other tiles are computed, and the request still reports the failure.
    RecordingCache cache(QSize(3000, 2000), 1024, 32, 0);
    cache.fail = {{1, 0}};
    EXPECT_FALSE(cache.StartTileProcess(PixelPlane(), {0, 0, 3000, 2000}, nullptr, nullptr));
    EXPECT_EQ(cache.computed.size(), 6u);
    EXPECT_EQ(cache.tiles[1].done, 0);
    EXPECT_EQ(cache.tiles[2].done, 1);
    // The failed tile is tried again by the next request that needs it.
    cache.fail.clear();
    cache.computed.clear();
    EXPECT_TRUE(cache.StartTileProcess(PixelPlane(), {0, 0, 3000, 2000}, nullptr, nullptr));
    EXPECT_EQ(cache.computed, (Tiles{{1, 0}}));
}

TEST(TileGrid, CancelEndsTheRunAfterTheCurrentTile)
{
    RecordingCache cache(QSize(3000, 2000), 1024, 32, 0);
    DataStorage::ProgressData progress;
    cache.onTile = [&] { progress.cancel(); };
    EXPECT_FALSE(cache.StartTileProcess(PixelPlane(), {0, 0, 3000, 2000}, &progress, nullptr));
    EXPECT_EQ(cache.computed, (Tiles{{0, 0}}));
    EXPECT_EQ(cache.tiles[0].done, 1);
    EXPECT_FALSE(cache.busy.load());
}

TEST(TileGrid, DestructionStopsARunningRequest)
{
    auto* cache = new RecordingCache(QSize(3000, 2000), 1024, 32, 0);
    std::atomic<int> started{0};
    cache->onTile = [&] {
        ++started;
        std::this_thread::sleep_for(30ms);
    };
    std::atomic<int> answer{-1};
    std::thread run([&] { answer = cache->StartTileProcess(PixelPlane(), {0, 0, 3000, 2000}, nullptr, nullptr); });
    while (started.load() == 0)
        std::this_thread::sleep_for(1ms);
    delete cache; // returns only once the run has
    EXPECT_EQ(answer.load(), 0);
    run.join();
    EXPECT_LT(started.load(), 6);
}

TEST(TileGrid, MirrorFillBouncesThroughTheCore)
{
    // A 3 x 3 core at (8, 8) in a 19 x 19 buffer of one channel; core value 10 * row + column.
    constexpr int side = 19;
    std::vector<float> pixels(side * side, -1.0f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            pixels[static_cast<std::size_t>((8 + y) * side + 8 + x)] = static_cast<float>(10 * y + x);
    mirrorFill(pixels.data(), side, 1, {8, 8, 11, 11});
    const auto value = [&](int x, int y) { return static_cast<int>(pixels[static_cast<std::size_t>(y * side + x)]); };
    const int outward[] = {0, 1, 2, 2, 1, 0, 0, 1};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(value(8, 7 - k), 10 * outward[k]) << "above " << k;
        EXPECT_EQ(value(8, 11 + k), 10 * (2 - outward[k])) << "below " << k;
        EXPECT_EQ(value(7 - k, 9), 10 + outward[k]) << "left " << k;
        EXPECT_EQ(value(11 + k, 9), 10 + 2 - outward[k]) << "right " << k;
    }
    EXPECT_EQ(value(0, 0), 11); // both mirrors: core row 1, column 1
    EXPECT_EQ(value(18, 18), 11);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), -1.0f), 0);
}

TEST(TileGrid, AnEmptyCacheHasNothingToDo)
{
    NoiseCacheAI empty;
    EXPECT_TRUE(empty.active.load());
    EXPECT_EQ(empty.tilesX, 0);
    EXPECT_TRUE(empty.tiles.empty());
    EXPECT_TRUE(empty.input.empty());
    EXPECT_EQ(empty.result.width, 0);
    EXPECT_TRUE(empty.StartTileProcess(PixelPlane(), {0, 0, 100, 100}, nullptr, nullptr));

    NoiseCacheAI made(QSize(300, 200), NN::HardNoiseModel, 128, 32, 0);
    empty.swap(made);
    EXPECT_EQ(empty.tilesX, 3);
    EXPECT_EQ(empty.model, NN::HardNoiseModel);
    EXPECT_EQ(empty.result.width, 300);
    EXPECT_EQ(empty.input.size(), 256u * 256u * 3u);
    EXPECT_EQ(made.tilesX, 0);
    EXPECT_EQ(made.result.width, 0);
}

// The runtime with the test models in a models folder: identity as "LowNoise_v2", scale-by-0.5 as
// "HardNoise_v2" and a model whose output has twice the channels as "JpegNoise_v2".
class NoiseCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(NNTest::useOnnxRuntime());
        models.place("identity.onnx", "LowNoise_v2.ox");
        models.place("scale_half.onnx", "HardNoise_v2.ox");
        models.place("two_copies.onnx", "JpegNoise_v2.ox");
    }
    void TearDown() override { NN::shutdown(); }

    NNTest::ModelsFolder models;
};

TEST_F(NoiseCache, IdentityModelGivesBackTheSourceAcrossOverlaps)
{
    const PixelPlane source = patternPlane(3000, 2000);
    NoiseCacheAI cache(source.size(), NN::LowNoiseModel, 1024, 32, 0);
    QString error;
    {
        const QtLogCapture log;
        ASSERT_TRUE(cache.StartTileProcess(source, {0, 0, 3000, 2000}, nullptr, &error)) << error.toStdString();
        EXPECT_TRUE(log.messages().contains("StartTileProcess [0,0, 3000,2000] - tiles [0,0, 3,2] from 3x2, tile_step 992\n"));
        EXPECT_EQ(log.count("NoiseCacheAI::RunNN, src [3000x2000] tile "), 6);
        EXPECT_TRUE(log.messages().contains(
            "NoiseCacheAI::RunNN, src [3000x2000] tile 2:1 nn[1976,976,3000,2000] set[1984,992,3000,2000]\n"));
    }
    const std::vector<float> want = pixelsOf(source);
    const std::vector<float> got = pixelsOf(cache.result);
    ASSERT_EQ(got.size(), want.size());
    std::size_t worst = 0;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (std::fabs(got[i] - want[i]) > std::fabs(got[worst] - want[worst]))
            worst = i;
    EXPECT_NEAR(got[worst], want[worst], 1e-6f) << "pixel " << worst / 3 % 3000 << ", " << worst / 3 / 3000;

    // A second request is served from the cache.
    const QtLogCapture log;
    EXPECT_TRUE(cache.StartTileProcess(source, {500, 500, 2500, 1500}, nullptr, &error));
    EXPECT_EQ(log.count("tile "), 6);
    EXPECT_EQ(log.count("NoiseCacheAI::RunNN"), 0);
    for (const char* line : {"tile 0:0 - cached\n", "tile 2:1 - cached\n"})
        EXPECT_TRUE(log.messages().contains(line)) << line;
}

TEST_F(NoiseCache, SmallImagesAreMirroredIntoTheTile)
{
    for (const QSize size : {QSize(100, 70), QSize(300, 200), QSize(1, 1)}) {
        const PixelPlane source = patternPlane(size.width(), size.height());
        NoiseCacheAI cache(size, NN::LowNoiseModel, 128, 32, 0);
        QString error;
        ASSERT_TRUE(cache.StartTileProcess(source, {0, 0, size.width(), size.height()}, nullptr, &error))
            << error.toStdString();
        const std::vector<float> want = pixelsOf(source);
        const std::vector<float> got = pixelsOf(cache.result);
        for (std::size_t i = 0; i < got.size(); ++i)
            ASSERT_NEAR(got[i], want[i], 1e-6f) << size.width() << "x" << size.height() << " element " << i;
    }
}

TEST_F(NoiseCache, HalvingModelShowsTheCrossFadeWeights)
{
    const PixelPlane source = patternPlane(300, 200);
    NoiseCacheAI cache(source.size(), NN::HardNoiseModel, 128, 32, 0); // step 96, 3 x 2 tiles
    QString error;
    ASSERT_TRUE(cache.StartTileProcess(source, {0, 0, 10, 10}, nullptr, &error)) << error.toStdString();
    std::vector<float> got = pixelsOf(cache.result);
    const auto fade = [](int j) { return 1.0f - smoothstep(static_cast<float>(j + 1) / 33.0f); };
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_NEAR(at(got, 300, 50, 50, ch), 0.5f * pattern(50, 50, ch), 1e-6f);
        for (int j = 0; j < 32; ++j) {
            // Only tile 0:0 is done: its fading edges show the ramp.
            EXPECT_NEAR(at(got, 300, 96 + j, 50, ch), 0.5f * pattern(96 + j, 50, ch) * fade(j), 1e-6f) << j;
            EXPECT_NEAR(at(got, 300, 50, 96 + j, ch), 0.5f * pattern(50, 96 + j, ch) * fade(j), 1e-6f) << j;
            EXPECT_NEAR(at(got, 300, 96 + j, 96 + j, ch), 0.5f * pattern(96 + j, 96 + j, ch) * fade(j) * fade(j), 1e-6f);
        }
        EXPECT_EQ(at(got, 300, 200, 50, ch), 0.0f);
    }

    // With every tile done the ramps add up to one: no pixel is darkened.
    ASSERT_TRUE(cache.StartTileProcess(source, {0, 0, 300, 200}, nullptr, &error)) << error.toStdString();
    got = pixelsOf(cache.result);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            for (int ch = 0; ch < 3; ++ch)
                ASSERT_NEAR(at(got, 300, x, y, ch), 0.5f * pattern(x, y, ch), 1e-6f) << x << ", " << y;
}

TEST_F(NoiseCache, AMissingModelFailsEveryRun)
{
    std::filesystem::remove(models.file("HardNoise_v2.ox"));
    const PixelPlane source = patternPlane(100, 70);
    NoiseCacheAI cache(source.size(), NN::HardNoiseModel, 128, 32, 0);
    QString error;
    const QtLogCapture log;
    EXPECT_FALSE(cache.StartTileProcess(source, {0, 0, 100, 70}, nullptr, &error));
    EXPECT_EQ(error.toStdString(), "run_nn failed (Error loading " + models.file("HardNoise_v2.ox").string() + ")");
    EXPECT_TRUE(log.messages().contains(QString::fromStdString(
        "NN::ManagerCore::instance()->run() failed: Error loading " + models.file("HardNoise_v2.ox").string() + "\n")));
    EXPECT_FALSE(cache.StartTileProcess(source, {0, 0, 100, 70}, nullptr, &error));
    EXPECT_EQ(error, "run_nn failed (model HardNoise_v2 for CPU is empty (error loading?))");
    EXPECT_EQ(cache.tiles[0].done, 0);
}

TEST_F(NoiseCache, AWrongSizedOutputFailsThatRun)
{
    const PixelPlane source = patternPlane(100, 70);
    NoiseCacheAI cache(source.size(), NN::JpegNoiseModel, 128, 32, 0);
    QString error;
    DataStorage::ProgressData progress;
    EXPECT_FALSE(cache.StartTileProcess(source, {0, 0, 100, 70}, &progress, &error));
    EXPECT_EQ(error, "run_nn failed (Tensor Float32 [1, 256, 256, 6], attempt to save as Float32 [1, 256, 256, 3])");
    EXPECT_TRUE(progress.isCancelled());
    EXPECT_EQ(cache.tiles[0].done, 0);
    EXPECT_FALSE(cache.busy.load());
}

TEST_F(NoiseCache, WithoutTheRuntimeTheRunShowsAnError)
{
    NN::shutdown();
    NN::frameworkSlot.api = std::make_unique<NN::NoFramework>();
    const int tile = NN::tileSizeFor(NN::LowNoiseModel, NN::RunModeInfo{0, false, 0});
    ASSERT_EQ(tile, 0);
    const PixelPlane source = patternPlane(100, 70);
    NoiseCacheAI cache(source.size(), NN::LowNoiseModel, tile, 32, 0);
    ASSERT_EQ(cache.tiles.size(), 1u);

    const RecordingDialogs dialogs;
    const QtLogCapture log;
    EXPECT_FALSE(cache.StartTileProcess(source, {0, 0, 100, 70}, nullptr, nullptr));
    EXPECT_TRUE(log.messages().contains("NN::ManagerCore::instance()->run() failed: AI module disabled\n"));
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown.front(), "ERROR | Probably, one of the third - party programs interferes with the "
                                     "operation of the neural network.");
    EXPECT_EQ(dialogs.lastIcon, QMessageBox::Critical);
    EXPECT_EQ(dialogs.lastButtons, QMessageBox::StandardButtons(QMessageBox::Ok));

    QString error;
    EXPECT_FALSE(cache.StartTileProcess(source, {0, 0, 100, 70}, nullptr, &error));
    EXPECT_EQ(error, "run_nn failed (AI module disabled)");
    EXPECT_EQ(dialogs.shown.size(), 1);
}

} // namespace
