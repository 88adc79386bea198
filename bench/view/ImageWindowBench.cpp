// The image window with a 2560 x 1440 view over a 6000 x 4000 8-bit RGB pyramid, driven through the
// window's own zoom and pivot requests and the GPU widget's frame operation:
//   full redraw   a whole frame repainted with nothing changed, at 100 % and at fit (the cells resident)
//   pan latency   a 20-pixel pivot step (SetImagePivot on the window) until the repainted frame is done
// each beside its floor in the same run: QPainter::drawImage of the same area into an RGB32 image of the
// view's size (at fit, from an image already reduced to the pyramid level the view reads, scaled the
// rest of the way with smoothing).
// Targets: full redraw at 100 % and at fit within 1.5x of the floor, pan latency within 2x.
#include "cmm/CmmHooks.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/DataPyramid.h"
#include "storage/image/PixelFormat.h"
#include "view/FastViewport.h"
#include "view/GPUWidget.h"
#include "view/ImageWindow.h"
#include "view/VirtualImage.h"

#include "PainterFloor.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qorva::DataStorage;
using Qorva::DPoint;
using Qorva::DataView::ImageWindow;
using Qorva::GPU::FastViewport;
using Qorva::GPU::GPUWidget;

namespace {

constexpr int VW = 2560, VH = 1440, IW = 6000, IH = 4000;

using ViewBench::msSince;

QRgb pixelAt(int x, int y)
{
    const int b = ((x / 200 + y / 200) % 2) ? 204 : 77;
    return qRgb(x * 255 / IW, y * 255 / IH, b);
}

// A smooth gradient with a coarse checker, written in bands so that no full-size buffer is needed.
std::unique_ptr<DataPyramid> makePyramid()
{
    auto p = std::make_unique<DataPyramid>(0x1cu, int(ElementU8), QSize(IW, IH), Qorva::CMM::ProfilePtr());
    const PixelFormat f(0x1cu, int(ElementU8));
    const int band = 64;
    std::vector<std::uint8_t> buf(std::size_t(IW) * band * 3);
    for (int y0 = 0; y0 < IH; y0 += band) {
        const int rows = std::min(band, IH - y0);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < IW; ++x) {
                const QRgb c = pixelAt(x, y0 + y);
                std::uint8_t* px = buf.data() + (std::size_t(y) * IW + std::size_t(x)) * 3;
                px[0] = std::uint8_t(qRed(c));
                px[1] = std::uint8_t(qGreen(c));
                px[2] = std::uint8_t(qBlue(c));
            }
        p->setData({0, y0, IW, y0 + rows}, buf.data(), unsigned(IW * f.bytesPerPixel), f);
    }
    return p;
}

// The same picture as an RGB32 image reduced by 2^level.
QImage reducedImage(int level)
{
    const int w = IW >> level, h = IH >> level;
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = pixelAt(x << level, y << level);
    }
    return image;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The floor's median time.
double floorMedian(const QImage& source, double scale, int frames, int step, QSize view)
{
    return median(ViewBench::painterFloorTimes(source, scale, frames, step, view));
}

// Renders until every cell of the view is resident; the number of frames it took.
int settle(ImageWindow& w)
{
    GPUWidget* gpu = w.GetGPUWidget();
    auto* item = static_cast<Qorva::GPU::VirtualImage*>(w.GetMasterViewport()->GetBaseItem());
    int frames = 0;
    do {
        gpu->RenderGPU();
        ++frames;
    } while (item && item->Grid().pending > 0 && frames < 1000);
    return frames;
}

double fullRedrawMedian(ImageWindow& w, int frames)
{
    GPUWidget* gpu = w.GetGPUWidget();
    std::vector<double> t;
    for (int i = 0; i < frames; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        w.GetMasterViewport()->Repaint(1);
        gpu->forceRepaint = true;
        gpu->RenderGPU();
        t.push_back(msSince(t0));
    }
    return median(t);
}

void report(const char* what, double ours, double floor, double target)
{
    const double ratio = ours / floor;
    std::printf("  %-26s %8.2f ms   floor %8.2f ms   ratio %5.2fx   target %.1fx  %s\n", what, ours, floor, ratio, target,
                ratio <= target ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Qorva::CMM::registerColorEngine();
    ImageWindow window;
    window.resize(VW + 40, VH + 60);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window) || !window.GetGPUWidget()->IsDeviceReady()) {
        std::fprintf(stderr, "no display device\n");
        return 1;
    }
    // Size the frame so that the GPU widget gets the 2560 x 1440 view.
    const QSize gpuSize = window.GetGPUWidget()->size();
    window.resize(window.width() + VW - gpuSize.width(), window.height() + VH - gpuSize.height());
    QApplication::processEvents();
    const QSize view(window.GetMasterViewport()->GetViewportWidth(), window.GetMasterViewport()->GetViewportHeight());
    std::printf("image window: view %d x %d over a %d x %d 8-bit RGB pyramid\n", view.width(), view.height(), IW, IH);

    auto pyramid = makePyramid();
    window.GetMasterViewport()->Connect(pyramid.get());
    const QImage full = reducedImage(0);

    // 100 %.
    window.SetImagePivotZoom(DPoint{IW / 2.0, IH / 2.0}, 1.0);
    std::printf("  100%%: resident after %d frames\n", settle(window));
    const double redraw100 = fullRedrawMedian(window, 15);
    const double floor100 = floorMedian(full.copy(0, 0, view.width() + 20 * 60, view.height()), 1.0, 15, 0, view);
    report("full redraw at 100%", redraw100, floor100, 1.5);

    // Pan: 20 viewport pixels a step, each until its frame is repainted.
    std::vector<double> pan;
    int late = 0;
    auto* item = static_cast<Qorva::GPU::VirtualImage*>(window.GetMasterViewport()->GetBaseItem());
    for (int i = 0; i < 60; ++i) {
        const DPoint p = window.GetImagePivot();
        const auto t0 = std::chrono::steady_clock::now();
        window.SetImagePivot(DPoint{p.x + 20.0 / window.GetZoom(), p.y});
        window.GetGPUWidget()->RenderGPU();
        pan.push_back(msSince(t0));
        if (item && item->Grid().pending > 0)
            ++late;
    }
    const double floorPan = floorMedian(full.copy(0, 0, view.width() + 20 * 60, view.height()), 1.0, 60, 20, view);
    report("pan latency, 20 px", median(pan), floorPan, 2.0);
    std::printf("  %-26s %d of 60 steps left cells for later frames\n", "", late);

    // Fit.
    window.Fit2Viewport();
    const double zoom = window.GetZoom();
    int level = 0;
    while (level < 6 && zoom * (1 << (level + 1)) <= 1.0)
        ++level;
    std::printf("  fit: zoom %.4f, resident after %d frames\n", zoom, settle(window));
    const double redrawFit = fullRedrawMedian(window, 15);
    const double floorFit = floorMedian(reducedImage(level), zoom * (1 << level), 15, 0, view);
    report("full redraw at fit", redrawFit, floorFit, 1.5);

    window.GetMasterViewport()->Disconnect(pyramid.get());
    return 0;
}
