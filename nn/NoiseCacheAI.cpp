#include "nn/NoiseCacheAI.h"

#include "app/DialogHost.h"
#include "nn/FrameworkApi.h"
#include "nn/ManagerCore.h"
#include "nn/ModelTable.h"

#include <QCoreApplication>
#include <QDebug>
#include <QStandardPaths>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace Qorva {

using Detail::RectT;

namespace {

constexpr int PixelBytes = NoiseCacheAI::Channels * static_cast<int>(sizeof(float));

std::size_t bufferFloats(int side)
{
    const auto s = static_cast<std::size_t>(std::max(side, 0));
    return s * s * NoiseCacheAI::Channels;
}

int roundUp16(int n) { return (n + 15) / 16 * 16; }

// k-th source index (k >= 0) of a mirror that runs forward and backward through n entries.
int bounce(int k, int n)
{
    const int i = k % (2 * n);
    return i < n ? i : 2 * n - 1 - i;
}

} // namespace

void mirrorFill(float* pixels, int side, int channels, const RectT<int>& core)
{
    const int w = core.width();
    const int h = core.height();
    if (w <= 0 || h <= 0)
        return;
    const auto at = [&](int x, int y) {
        return pixels + (static_cast<std::size_t>(y) * static_cast<std::size_t>(side) + static_cast<std::size_t>(x)) *
                            static_cast<std::size_t>(channels);
    };
    const std::size_t rowBytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(channels) * sizeof(float);
    const std::size_t pixelBytes = static_cast<std::size_t>(channels) * sizeof(float);
    for (int k = 0; k < core.y1; ++k)
        std::memcpy(at(core.x1, core.y1 - 1 - k), at(core.x1, core.y1 + bounce(k, h)), rowBytes);
    for (int k = 0; k < side - core.y2; ++k)
        std::memcpy(at(core.x1, core.y2 + k), at(core.x1, core.y2 - 1 - bounce(k, h)), rowBytes);
    for (int y = 0; y < side; ++y) {
        for (int k = 0; k < core.x1; ++k)
            std::memcpy(at(core.x1 - 1 - k, y), at(core.x1 + bounce(k, w), y), pixelBytes);
        for (int k = 0; k < side - core.x2; ++k)
            std::memcpy(at(core.x2 + k, y), at(core.x2 - 1 - bounce(k, w), y), pixelBytes);
    }
}

const DataStorage::PixelFormat& NoiseCacheAI::pixelFormat()
{
    static const DataStorage::PixelFormat format(
        std::vector<int>{DataStorage::ChannelBlue, DataStorage::ChannelGreen, DataStorage::ChannelRed}, -3);
    return format;
}

NoiseCacheAI::NoiseCacheAI(const QSize& imageSize, int modelId, int tileSide, int tileOverlap, int edgeAlign)
    : SmartCache(imageSize, tileSide, tileOverlap, edgeAlign),
      model(modelId),
      input(bufferFloats(tileSide + 2 * MirrorSize)),
      output(bufferFloats(tileSide + 2 * MirrorSize)),
      tileOut(bufferFloats(tileSide)),
      acc(bufferFloats(tileSide)),
      result(pixelFormat(), imageSize, {})
{
}

NoiseCacheAI::~NoiseCacheAI() { stopAndWait(); }

void NoiseCacheAI::swap(NoiseCacheAI& other)
{
    if (this == &other)
        return;
    SmartCache::swap(other);
    std::swap(model, other.model);
    input.swap(other.input);
    output.swap(other.output);
    tileOut.swap(other.tileOut);
    acc.swap(other.acc);
    result.swap(other.result);
}

void NoiseCacheAI::reportFailure(const std::string& text, QString* error) const
{
    qCCritical(NN::logCategory, "NN::ManagerCore::instance()->run() failed: %s\n", text.c_str());
    if (error) {
        *error = QStringLiteral("run_nn failed (%1)").arg(QString::fromStdString(text));
        return;
    }
    show_dialog(QCoreApplication::translate("ErrorNN", "ERROR"),
                QCoreApplication::translate(
                    "ErrorNN", "Probably, one of the third - party programs interferes with the operation of the neural network."),
                QMessageBox::Ok, QMessageBox::Critical);
}

bool NoiseCacheAI::RunNN(const DataStorage::PixelPlane& source, TileRecord& record, std::uint64_t index, QString* error)
{
    const int column = static_cast<int>(index & 0xffffffffu);
    const int row = static_cast<int>(index >> 32);
    const RectT<int>& nn = record.nn;
    const RectT<int>& set = record.set;
    qCDebug(NN::logCategory, "NoiseCacheAI::RunNN, src [%dx%d] tile %d:%d nn[%d,%d,%d,%d] set[%d,%d,%d,%d]\n", source.width,
           source.height, column, row, nn.x1, nn.y1, nn.x2, nn.y2, set.x1, set.y1, set.x2, set.y2);

    // The tile with its mirrored margin, widened to multiples of 16 and made square.
    RectT<int> mr{nn.x1 - MirrorSize, nn.y1 - MirrorSize, nn.x2 + MirrorSize, nn.y2 + MirrorSize};
    mr.x2 = mr.x1 + roundUp16(mr.width());
    mr.y2 = mr.y1 + roundUp16(mr.height());
    if (mr.width() > tile + 2 * MirrorSize || mr.height() > tile + 2 * MirrorSize) {
        qCCritical(NN::logCategory, "NoiseCacheAI::RunNN(), mr size %dx%d, TileSize = %d, MirrorSize = %d\n", mr.width(), mr.height(),
                  tile, MirrorSize);
        return false;
    }
    const int side = std::max(mr.width(), mr.height());
    mr.x2 = mr.x1 + side;
    mr.y2 = mr.y1 + side;

    const RectT<int> read = RectT<int>::intersected(mr, {0, 0, source.width, source.height});
    if (read.isEmpty()) {
        qCCritical(NN::logCategory, "NoiseCacheAI::RunNN(), tile %d:%d lies outside the %dx%d source\n", column, row, source.width,
                  source.height);
        return false;
    }
    const int left = read.x1 - mr.x1;
    const int top = read.y1 - mr.y1;
    const unsigned inputStride = static_cast<unsigned>(side * PixelBytes);
    source.getData(read, input.data() + (static_cast<std::size_t>(top) * side + left) * Channels, inputStride,
                   pixelFormat());
    static std::once_flag tempPathLogged;
    std::call_once(tempPathLogged, [] {
        qCWarning(NN::logCategory, "Temp path = %s", qPrintable(QStandardPaths::writableLocation(QStandardPaths::TempLocation)));
    });
    mirrorFill(input.data(), side, Channels, {left, top, left + read.width(), top + read.height()});

    const unsigned tileStride = static_cast<unsigned>(tile * PixelBytes);
    if (!set.isEmpty())
        result.getData(set, acc.data(), tileStride, pixelFormat());

    // The model run; any failure of it, a wrong-sized output too, fails this tile.
    const NN::TensorInfo shape{NN::DataType::Float32, {1, side, side, Channels}};
    std::string failure;
    try {
        const bool gpu = NN::hasAccelerator(*NN::framework());
        const NN::RunMode mode = gpu ? NN::RunMode::GPU : NN::RunMode::CPU;
        const NN::Tensor tensor(shape, input.data());
        NN::RunResult run = NN::ManagerCore::instance()->run(mode, NN::modelFileName(model, static_cast<int>(mode)),
                                                              std::span<const NN::Tensor>(&tensor, 1));
        if (!run.ok)
            failure = run.error;
        else if (!active.load())
            return false;
        else if (run.outputs.empty())
            failure = "the model gave no output";
        else
            run.outputs.front().copyTo(output.data(), shape);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!failure.empty()) {
        reportFailure(failure, error);
        return false;
    }

    const std::size_t used = bufferFloats(side);
    std::transform(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(used), output.begin(),
                   [](float v) { return std::clamp(v, 0.0f, 1.0f); });
    const std::size_t tileRow = static_cast<std::size_t>(tile) * Channels;
    for (int i = 0; i < tile; ++i)
        std::memcpy(tileOut.data() + static_cast<std::size_t>(i) * tileRow,
                    output.data() + (static_cast<std::size_t>(MirrorSize + i) * side + MirrorSize) * Channels,
                    tileRow * sizeof(float));
    if (!active.load())
        return false;

    crossFade(record, index);
    if (!set.isEmpty())
        result.setData(set, acc.data(), tileStride, pixelFormat());
    return true;
}

void NoiseCacheAI::crossFade(const TileRecord& record, std::uint64_t index)
{
    const int column = static_cast<int>(index & 0xffffffffu);
    const int row = static_cast<int>(index >> 32);
    const int sx1 = record.set.x1 - record.nn.x1;
    const int sx2 = record.set.x2 - record.nn.x1;
    const int sy1 = record.set.y1 - record.nn.y1;
    const int sy2 = record.set.y2 - record.nn.y1;
    const int n = static_cast<int>(weights.size());
    const auto pixel = [&](int x, int y) {
        return tileOut.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(tile) + static_cast<std::size_t>(x)) * Channels;
    };
    const auto scaleRow = [&](int y, float f) {
        if (y < sy1 || y >= sy2)
            return; // outside the set area nothing is used
        for (int x = sx1; x < sx2; ++x)
            for (int ch = 0; ch < Channels; ++ch)
                pixel(x, y)[ch] *= f;
    };
    const auto scaleColumn = [&](int x, float f) {
        if (x < sx1 || x >= sx2)
            return;
        for (int y = sy1; y < sy2; ++y)
            for (int ch = 0; ch < Channels; ++ch)
                pixel(x, y)[ch] *= f;
    };
    const auto w = [&](int j) { return weights[static_cast<std::size_t>(j)]; };
    // Rising over the overlap with the previous tile, falling over the overlap with the next one;
    // a corner band gets both factors, rows first.
    if (row > 0)
        for (int j = 0; j < n; ++j)
            scaleRow(sy1 + j, w(j));
    if (row < tilesY - 1)
        for (int j = 0; j < n; ++j)
            scaleRow(sy2 - n + j, 1.0f - w(j));
    if (column > 0)
        for (int j = 0; j < n; ++j)
            scaleColumn(sx1 + j, w(j));
    if (column < tilesX - 1)
        for (int j = 0; j < n; ++j)
            scaleColumn(sx2 - n + j, 1.0f - w(j));
    // acc = clamp(tile + acc): the tiles covering a pixel add up to its value.
    for (int y = sy1; y < sy2; ++y) {
        float* sum = acc.data() + static_cast<std::size_t>(y - sy1) * static_cast<std::size_t>(tile) * Channels;
        const float* own = pixel(sx1, y);
        const std::size_t count = static_cast<std::size_t>(sx2 - sx1) * Channels;
        for (std::size_t i = 0; i < count; ++i)
            sum[i] = std::clamp(own[i] + sum[i], 0.0f, 1.0f);
    }
}

} // namespace Qorva
