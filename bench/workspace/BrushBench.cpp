// Speed of the retouch brushes' own work: building tips of several sizes, stamping a long stroke
// into the mask, and a whole denoise-brush stroke over a photograph-sized plane from the press to
// the recorded undo step (the bilateral filter of every tile the stroke touches, the mix and the
// copies into the result plane).
//   bench_workspace_brushes
#include "workspace/BrushUndoRedo.h"
#include "workspace/brushes/BrushTip.h"
#include "workspace/brushes/DenoiseTool.h"
#include "workspace/brushes/SmudgeTool.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <random>

using namespace Qorva;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

DataStorage::PixelPlane noisyPlane(int w, int h)
{
    const unsigned rgb = (1u << 2) | (1u << 3) | (1u << 4);
    DataStorage::PixelPlane p(rgb, DataStorage::ElementU8, QSize(w, h), {});
    std::mt19937 noise(9);
    std::vector<std::uint8_t> row(std::size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
        for (auto& v : row)
            v = std::uint8_t(90 + noise() % 60);
        p.setData({0, y, w, y + 1}, row.data(), unsigned(row.size()), p.pixelFormat(rgb));
    }
    return p;
}

template <typename Brush>
double stroke(DataStorage::PixelPlane& plane, int size)
{
    BrushUndoRedo undo;
    Brush brush;
    brush.target = &plane;
    brush.undoList = &undo;
    brush.setBrushSize(size);
    brush.setStrength(100);
    brush.startWorker();
    const auto start = Clock::now();
    brush.pressAt({300, 300}, 0);
    for (int i = 1; i <= 100; ++i)
        brush.moveTo({300.0 + i * 30, 300.0 + i * 20}, 0);
    brush.releaseAt({3300, 2300}, 0);
    brush.WaitIdle(QEventLoop::AllEvents);
    return seconds(start);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    for (const int size : {20, 100, 500, 1000}) {
        BrushShape shape;
        shape.size = size;
        const auto start = Clock::now();
        BrushTip tip;
        tip.Build(shape);
        std::printf("tip build, size %4d, hardness 50     %8.4f s\n", size, seconds(start));
    }

    BrushShape shape;
    shape.size = 200;
    BrushTip tip;
    tip.Build(shape);
    StrokeMask mask;
    mask.reset(QSize(6000, 4000));
    DataStorage::Region pending;
    auto start = Clock::now();
    tip.Stamp(mask, pending, 100, 100);
    tip.StampSegment(mask, pending, 100, 100, 5900, 3900, shape, nullptr);
    std::printf("mask stamps, size 200, 7000 px long   %8.4f s\n", seconds(start));

    DataStorage::PixelPlane plane = noisyPlane(6000, 4000);
    std::printf("denoise stroke, size 200, 100 moves   %8.4f s\n", stroke<DenoiseTool>(plane, 200));
    std::printf("smudge stroke, size 100, 100 moves    %8.4f s\n", stroke<SmudgeTool>(plane, 100));

    DataStorage::PixelPlane filtered(plane);
    start = Clock::now();
    bilateralFilter(plane, filtered, {0, 0, 2048, 2048});
    const double t = seconds(start);
    std::printf("bilateral filter, 2048 x 2048 RGB8    %8.4f s (%.1f Mpx/s)\n", t, 4.194304 / t);
    return 0;
}
