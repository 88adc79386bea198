// The AI tile run over a 12-megapixel plane (4000 x 3000) through an identity model, tiles of 1024
// with an overlap of 32: the cost of the run around the model (mirrored reads, tensors, tiling,
// cross-fade, plane writes), in megapixels per second. Prints the best of a few runs.
#include "nn/ManagerCore.h"
#include "nn/ModelTable.h"
#include "nn/NoiseCacheAI.h"
#include "nn/OnnxRuntime.h"

#include "nn/NNTestSupport.h" // tests/nn

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>

using namespace Qorva;

namespace {

constexpr int Width = 4000;
constexpr int Height = 3000;
constexpr int Runs = 3;

void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtWarningMsg)
        std::fprintf(stderr, "%s", qPrintable(message));
}

void quietNN(int level, const std::string& message)
{
    if (level >= 4)
        std::fprintf(stderr, "%s", message.c_str());
}

DataStorage::PixelPlane sourcePlane()
{
    DataStorage::PixelPlane plane(NoiseCacheAI::pixelFormat(), QSize(Width, Height), {});
    std::vector<float> pixels(std::size_t(Width) * Height * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = float(i % 251) / 250.0f;
    plane.setData({0, 0, Width, Height}, pixels.data(), unsigned(Width * 12), NoiseCacheAI::pixelFormat());
    return plane;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietQt);
    NN::logSink = quietNN;

    const NNTest::ModelsFolder models;
    models.place("identity.onnx", "LowNoise_v2.ox");
    NN::frameworkSlot.api = NN::Onnxruntime::API::create(NNTest::runtimeDir() / NN::onnxRuntimeFileName, "");
    if (!NN::frameworkSlot.api) {
        std::fprintf(stderr, "ONNX Runtime not found in %s\n", NNTest::runtimeDir().c_str());
        return 1;
    }

    const DataStorage::PixelPlane source = sourcePlane();
    QString error;
    {
        // The model's creation is not part of the figure.
        NoiseCacheAI warm(QSize(64, 64), NN::LowNoiseModel, 1024, 32, 0);
        if (!warm.StartTileProcess(source, {0, 0, 64, 64}, nullptr, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }

    double best = 1e30;
    int tiles = 0;
    for (int run = 0; run < Runs; ++run) {
        NoiseCacheAI cache(source.size(), NN::LowNoiseModel, 1024, 32, 0);
        tiles = cache.tilesX * cache.tilesY;
        const auto start = std::chrono::steady_clock::now();
        if (!cache.StartTileProcess(source, {0, 0, Width, Height}, nullptr, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double megapixels = double(Width) * Height / 1e6;
    std::printf("AI tile run, identity model, %dx%d (%.1f MP), %d tiles of 1024 + 2 x 64 mirror: %8.1f ms  %7.2f MP/s\n",
                Width, Height, megapixels, tiles, best * 1e3, megapixels / best);
    NN::shutdown();
    return 0;
}
