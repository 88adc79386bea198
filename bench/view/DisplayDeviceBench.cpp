// The display device on a 2560 x 1440 view beside Qt doing the same work on the same pixels:
//   upload      the view's 128 x 128 cells into textures   | the pixels made into an RGB32 QImage
//   draw 100 %  every cell in image mode 0, point sampled    | QPainter::drawImage into an RGB32 image
//   draw 0.75   every cell in image mode 0, linear filtering | the same with a 0.75 scale, smooth
//   convert     the cells from 8-bit RGB in a wide-gamut     | lcms2 cmsDoTransform, same profiles,
//               matrix-shaper profile into the monitor's     | RGB_8 into BGRA_8
// Prints the best of five runs of each and the ratios.
#include "cmm/CmmHooks.h"
#include "cmm/cManagerCMM_Profile.h"
#include "cmm/sCurve.h"
#include "storage/core/ElementTraits.h"
#include "view/D3D.h"
#include "view/GPUWidget.h"
#include "view/cTextureGrid.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <lcms2.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace Qorva::GPU;
using namespace Qorva::DataStorage;

namespace {

constexpr int W = 2560, H = 1440;

double bestMs(const std::function<void()>& setup, const std::function<void()>& work, int runs = 5)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        setup();
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return best;
}

void report(const char* what, double ours, double peer, const char* peerName)
{
    std::printf("%-34s %9.2f ms   %-30s %9.2f ms   ratio %.2fx\n", what, ours, peerName, peer, ours / peer);
}

D3DMATRIX pixelProjection(int w, int h)
{
    D3DMATRIX m = identityMatrix();
    m.m[0][0] = 2.0f / float(w);
    m.m[1][1] = -2.0f / float(h);
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    return m;
}

const cmsCIExyY kD65 = {0.3127, 0.3290, 1.0};
const cmsCIExyYTRIPLE kWide = {{0.7347, 0.2653, 1}, {0.1596, 0.8404, 1}, {0.0366, 0.0001, 1}};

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

// A photograph-like test image: smooth gradients with fine noise, 8-bit RGB.
std::vector<std::uint8_t> testPixels()
{
    std::vector<std::uint8_t> px(std::size_t(W) * H * 3);
    std::uint32_t seed = 12345;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int n = int(seed >> 28) - 8;
            std::uint8_t* p = &px[(std::size_t(y) * W + x) * 3];
            p[0] = std::uint8_t(std::clamp(x * 255 / W + n, 0, 255));
            p[1] = std::uint8_t(std::clamp(y * 255 / H + n, 0, 255));
            p[2] = std::uint8_t(std::clamp(((x + y) / 8) % 256 + n, 0, 255));
        }
    return px;
}

std::unique_ptr<DataPyramid> pyramidFrom(const std::vector<std::uint8_t>& px, const Qorva::CMM::cProfile::ptr_t& prof)
{
    auto p = std::make_unique<DataPyramid>(0x1cu, int(ElementU8), QSize(W, H), Qorva::CMM::ProfilePtr(prof.get()));
    p->setData({0, 0, W, H}, px.data(), unsigned(W * 3), PixelFormat(0x1cu, int(ElementU8)));
    return p;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Qorva::CMM::registerColorEngine();
    cManagerCMM_Profile* registry = cManagerCMM_Profile::instance();
    const Qorva::CMM::cProfile::ptr_t srgb = registry->getProfile(QStringLiteral("*sRGB"));

    GPUWidget widget;
    widget.resize(W, H);
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget) || !widget.BeginGPU()) {
        std::fprintf(stderr, "no display device\n");
        return 1;
    }
    D3D* context = widget.Context();
    widget.InitDeviceState(false);
    context->resourceState = 0;
    context->SetViewport({0, 0, DWORD(W), DWORD(H), 0.0f, 1.0f}, pixelProjection(W, H));

    const std::vector<std::uint8_t> pixels = testPixels();
    auto pyramid = pyramidFrom(pixels, srgb);
    const RectT<int> range{0, 0, (W + 127) / 128, (H + 127) / 128};
    const double scale[2] = {1.0, 1.0};

    // ---- upload ----
    std::unique_ptr<cTextureGrid> grid;
    const double upload = bestMs(
        [&] {
            grid = std::make_unique<cTextureGrid>();
            grid->SetSource(pyramid.get(), 0x1c, srgb);
            cTextureGrid::setClock([] { return std::int64_t(0); });
        },
        [&] { grid->Update(range, 0, scale, Qorva::DAffineTransform(), 0, 0, false); });
    QImage peerImage;
    const double uploadPeer = bestMs([] {}, [&] {
        peerImage = QImage(pixels.data(), W, H, W * 3, QImage::Format_RGB888).convertToFormat(QImage::Format_RGB32);
    });
    report("upload 2560x1440 cells", upload, uploadPeer, "RGB888 -> RGB32 QImage");

    // ---- draws ----
    cTexture pattern;
    pattern.Init(16, 16, FormatX8R8G8B8, 0, false, 0, 0);
    {
        sTextureLock lock;
        pattern.Lock(lock, false);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const std::uint32_t v = ((x / 8 + y / 8) % 2) ? 0xFFFFFFFFu : 0xFFCCCCCCu;
                std::memcpy(lock.data + y * lock.pitch + 4 * x, &v, 4);
            }
        pattern.Unlock(lock);
    }
    auto drawView = [&](double s, int filter) {
        context->BeginScene();
        widget.BeginOverPattern(&pattern);
        for (int r = 0; r < grid->Rows(); ++r)
            for (int c = 0; c < grid->Columns(); ++c) {
                cTextureGrid::sNodeInfo& n = grid->Node(c, r);
                n.texture->SetMinFilter(filter);
                n.texture->SetMagFilter(filter);
                const float x1 = float(c * 128 * s), y1 = float(r * 128 * s);
                const float x2 = float((c * 128 + n.size[0]) * s), y2 = float((r * 128 + n.size[1]) * s);
                const GPUWidget::Cell cell{{x1, y1, x2, y1, x2, y2, x1, y2}, {0, 0}, n.size[0], n.size[1],
                                           n.texture.get()};
                widget.DrawOverPatternCell(cell);
            }
        widget.EndOverPattern();
        context->EndScene(false);
    };
    QImage target(W, H, QImage::Format_RGB32);
    auto peerDraw = [&](double s, bool smooth) {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        painter.scale(s, s);
        painter.drawImage(0, 0, peerImage);
    };
    const double draw100 = bestMs([] {}, [&] { drawView(1.0, 0); });
    const double draw100Peer = bestMs([] {}, [&] { peerDraw(1.0, false); });
    report("draw mode 0 at 100 %", draw100, draw100Peer, "QPainter::drawImage");
    const double draw75 = bestMs([] {}, [&] { drawView(0.75, 1); });
    const double draw75Peer = bestMs([] {}, [&] { peerDraw(0.75, true); });
    report("draw mode 0 at 0.75, linear", draw75, draw75Peer, "QPainter::drawImage smooth");

    // ---- colour conversion from a wide-gamut matrix-shaper profile ----
    const Qorva::CMM::cProfile::ptr_t wide = wideProfile();
    auto widePyramid = pyramidFrom(pixels, wide);
    std::vector<std::uint8_t> texels(std::size_t(128) * 128 * 4);
    std::unique_ptr<cTextureGrid> wideGrid;
    const double convert = bestMs(
        [&] {
            wideGrid = std::make_unique<cTextureGrid>();
            wideGrid->SetSource(widePyramid.get(), 0x1c, srgb);
        },
        [&] {
            for (int r = range.y1; r < range.y2; ++r)
                for (int c = range.x1; c < range.x2; ++c) {
                    const RectT<int> cell{c * 128, r * 128, std::min(W, c * 128 + 128), std::min(H, r * 128 + 128)};
                    wideGrid->entry->ReadLevel(0, cell, texels.data(), 128 * 4);
                }
        });
    cmsToneCurve* g22 = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {g22, g22, g22};
    cmsHPROFILE lcWide = cmsCreateRGBProfile(&kD65, &kWide, curves);
    cmsHPROFILE lcSrgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM t = cmsCreateTransform(lcWide, TYPE_RGB_8, lcSrgb, TYPE_BGRA_8, INTENT_PERCEPTUAL, 0);
    std::vector<std::uint8_t> out(std::size_t(W) * H * 4);
    const double convertPeer = bestMs([] {}, [&] { cmsDoTransform(t, pixels.data(), out.data(), W * H); });
    report("convert cells, wide gamut -> sRGB", convert, convertPeer, "lcms2 cmsDoTransform");
    // The pixel processor alone, on the whole image in one run.
    std::vector<std::uint8_t> bgr(std::size_t(W) * H * 3);
    const double processor =
        bestMs([] {}, [&] { wideGrid->entry->processing->process(pixels.data(), bgr.data(), W * H); });
    report("  of which the pixel processor", processor, convertPeer, "lcms2 cmsDoTransform");
    cmsDeleteTransform(t);
    cmsCloseProfile(lcWide);
    cmsCloseProfile(lcSrgb);
    cmsFreeToneCurve(g22);

    widget.EndGPU();
    return 0;
}
