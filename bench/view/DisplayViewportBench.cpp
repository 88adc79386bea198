// The fast viewport on a 2560 x 1440 view over a 6000 x 4000 pyramid, every frame driven through the
// widget's own frame operation, beside the QPainter floor: drawImage of the same visible pixels into
// an RGB32 image of the view's size.
//   first / steady   the first frame after connecting (and the frames until every cell is resident),
//                    then a frame with nothing changed, at 100 % and at fit
//   pan              16 pixels a frame for 120 frames at 100 %: median, 95th percentile, worst, the
//                    frames whose uploads went past the grid's measured budget, and the frame rate
// for an 8-bit sRGB pyramid and for a 16-bit pyramid in a wide-gamut profile (converted per cell).
// Target: pan frames within 1.5x of the floor at the median and 2x at the 95th percentile.
#include "cmm/CmmHooks.h"
#include "cmm/cManagerCMM_Profile.h"
#include "cmm/sCurve.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"
#include "view/D3D.h"
#include "view/FastViewport.h"
#include "view/GPUWidget.h"
#include "view/VirtualImage.h"

#include "PainterFloor.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Qorva::GPU;
using namespace Qorva::DataStorage;

namespace {

constexpr int VW = 2560, VH = 1440, IW = 6000, IH = 4000;

using ViewBench::msSince;

Qorva::CMM::cProfile::ptr_t wideProfile()
{
    const Qorva::CMM::sCIExyY d65 = {0.3127f, 0.3290f, 1.0f};
    const Qorva::CMM::sCIExyY primaries[3] = {{0.7347f, 0.2653f, 1}, {0.1596f, 0.8404f, 1}, {0.0366f, 0.0001f, 1}};
    Qorva::CMM::sCurve gamma[3];
    const float g = 2.2f;
    for (auto& c : gamma)
        Qorva::CMM::buildParametricCurve(c, 256, 1, &g);
    return Qorva::CMM::createRGBProfile(&d65, primaries, gamma);
}

// A smooth gradient with a coarse pattern, written in bands so that no full-size buffer is needed.
std::unique_ptr<DataPyramid> makePyramid(int type, const Qorva::CMM::cProfile::ptr_t& profile)
{
    auto p = std::make_unique<DataPyramid>(0x1cu, type, QSize(IW, IH), Qorva::CMM::ProfilePtr(profile.get()));
    const PixelFormat f(0x1cu, type);
    const int band = 64;
    std::vector<std::uint8_t> buf(std::size_t(IW) * band * std::size_t(f.bytesPerPixel));
    for (int y0 = 0; y0 < IH; y0 += band) {
        const int rows = std::min(band, IH - y0);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < IW; ++x) {
                const int yy = y0 + y;
                const double v[3] = {double(x) / IW, double(yy) / IH, ((x / 200 + yy / 200) % 2) ? 0.8 : 0.3};
                std::uint8_t* px = buf.data() + (std::size_t(y) * IW + std::size_t(x)) * std::size_t(f.bytesPerPixel);
                for (int c = 0; c < 3; ++c) {
                    if (type == int(ElementU8))
                        px[c] = std::uint8_t(v[c] * 255);
                    else
                        reinterpret_cast<std::uint16_t*>(px)[c] = std::uint16_t(v[c] * 65535);
                }
            }
        p->setData({0, y0, IW, y0 + rows}, buf.data(), unsigned(IW * f.bytesPerPixel), f);
    }
    return p;
}

struct Stats
{
    double median, p95, worst;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, std::size_t(double(v.size()) * 0.95))], v.back()};
}

// The floor: the visible pixels drawn into an RGB32 image of the view's size (at a scale for fit).
Stats floorFrames(const QImage& source, double scale, int frames, int step)
{
    return stats(ViewBench::painterFloorTimes(source, scale, frames, step, QSize(VW, VH)));
}

void run(const char* name, DataPyramid& pyramid, GPUWidget& widget, const QImage& floorSource)
{
    std::printf("\n%s\n", name);
    for (const bool fit : {false, true}) {
        FastViewport v;
        v.SetGPUWidget(&widget);
        v.SetViewportRect({0, 0, VW, VH});
        v.show();
        auto t0 = std::chrono::steady_clock::now();
        v.Connect(&pyramid);
        if (fit)
            v.FitImage(true);
        else
            v.SetPivotScale({VW / 2.0, IH / 2.0}, {1, 1}, false);
        widget.RenderGPU();
        const double first = msSince(t0);
        int frames = 1;
        auto* item = static_cast<VirtualImage*>(v.GetBaseItem());
        while (item->Grid().pending > 0 && frames < 500) {
            widget.RenderGPU();
            ++frames;
        }
        const double resident = msSince(t0);
        std::vector<double> steady;
        for (int i = 0; i < 10; ++i) {
            const auto s0 = std::chrono::steady_clock::now();
            v.Repaint(1);
            widget.forceRepaint = true;
            widget.RenderGPU();
            steady.push_back(msSince(s0));
        }
        const Stats s = stats(steady);
        const Stats f = floorFrames(floorSource, fit ? v.GetZoom() : 1.0, 10, 0);
        std::printf("  %-5s zoom %.3f  first %8.2f ms, resident after %3d frames %8.2f ms, steady median %7.2f ms"
                    "  | floor %7.2f ms  ratio %.2fx\n",
                    fit ? "fit" : "100%", v.GetZoom(), first, frames, resident, s.median, f.median, s.median / f.median);
        if (!fit) {
            std::vector<double> pan;
            int overBudget = 0;
            for (int i = 0; i < 120; ++i) {
                const auto p0 = std::chrono::steady_clock::now();
                v.SetPivot({v.GetPivot().x + 16.0 / v.GetZoom(), v.GetPivot().y}, false);
                widget.RenderGPU();
                pan.push_back(msSince(p0));
                if (item->Grid().pending > 0)
                    ++overBudget;
            }
            const Stats p = stats(pan);
            const Stats fp = floorFrames(floorSource, 1.0, 120, 16);
            std::printf("  pan   16 px/frame x 120: median %6.2f ms  p95 %6.2f ms  worst %6.2f ms  (%.1f frames/s)"
                        "  frames with cells left %d\n",
                        p.median, p.p95, p.worst, 1000.0 / p.median, overBudget);
            std::printf("        floor:            median %6.2f ms  p95 %6.2f ms  worst %6.2f ms   ratio median %.2fx"
                        "  p95 %.2fx\n",
                        fp.median, fp.p95, fp.worst, p.median / fp.median, p.p95 / fp.p95);
        }
        v.DisconnectAll();
        v.SetGPUWidget(nullptr);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Qorva::CMM::registerColorEngine();
    GPUWidget widget;
    widget.resize(VW, VH);
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget) || !widget.IsDeviceReady()) {
        std::fprintf(stderr, "no display device\n");
        return 1;
    }
    // The floor draws the visible part of the image, already in the screen's RGB32 form.
    QImage floorSource(VW + 16 * 120, VH, QImage::Format_RGB32);
    floorSource.fill(qRgb(90, 120, 160));
    {
        auto p8 = makePyramid(int(ElementU8), cManagerCMM_Profile::instance()->getProfile(
                                                  QStringLiteral("*SCREEN0")));
        run("8-bit sRGB", *p8, widget, floorSource);
    }
    {
        auto p16 = makePyramid(int(ElementU16), wideProfile());
        run("16-bit, wide-gamut profile", *p16, widget, floorSource);
    }
    return 0;
}
