// Time of the workspace's full run (CalcThread) and preview (FilterPreviewThread) beside the engine
// alone on the same work: FilterCore for the classic filter, StartTileProcess (with the colour
// conversions around it) for each AI model. The workers must add at most a tenth. Then the same
// through the main window as a user meets it: from Run to the result drawn in the after view, and
// from a slider change (or a model chosen) to the preview drawn, in a 2560 x 1440 window.
//   bench_workspace_run [photo] [window|previews]
//   (default photo: a Debian desktop background, mirrored to 6000 x 4000; default: workers and
//   window; "previews": only the window's previews)
#include "common/DenoiseBench.h"

#include "workspace/CalcThread.h"
#include "workspace/HushwrightUI.h"
#include "workspace/PluginUI.h"
#include "workspace/DenoiseEngine.h"
#include "workspace/FilterPreviewThread.h"

#include "filter/HushwrightCache.h"
#include "filter/HushwrightFilter.h"
#include "gui/QorvaParam.h"
#include "view/D3D.h"
#include "view/GPUWidget.h"
#include "view/ImageWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QStandardPaths>
#include <QFile>
#include <QTemporaryDir>
#include <QRadioButton>

#include <cstdio>
#include <functional>
#include <span>

using namespace Qorva;
using namespace DenoiseBench;
using Rect = Detail::RectT<int>;

namespace {

void report(const char* what, double worker, double alone)
{
    std::printf("%-34s worker %8.2f s   engine alone %8.2f s   ratio %.3f\n", what, worker, alone, worker / alone);
}

double engineAlone(DenoiseEngine& engine, const FltOption& options, const Rect& area)
{
    DataStorage::PixelPlane out = engine.source();
    if (options.currMode == 1) {
        HushwrightCache cache;
        return seconds([&] {
            HushwrightFilter::FilterCore(cache, options, area, engine.source(), out, nullptr);
        });
    }
    // A fresh cache, so that no tile the worker computed is reused.
    DataUtils::sCache cache(engine.aiInput.size(), aiModelId(options.curAImode));
    return seconds([&] {
        cache.StartTileProcess(engine.aiInput, area, nullptr, nullptr);
        out.convertRect(cache.result, area, {area.x1, area.y1});
    });
}

// Hands the window the benchmark's photograph for any path.
struct PlaneFiles : FileServices
{
    DataStorage::PixelPlane plane;
    bool load(const QString&, DataStorage::PixelPlane& image, MetaDataPtr&, DataStorage::ProgressData*) override
    {
        image = plane;
        return true;
    }
    bool canRead(const QString&) const override { return true; }
    QString lastLoadedPath() const override { return QStringLiteral("photo.png"); }
    QString lastError() const override { return {}; }
    QStringList askOpenFiles(QWidget*, const QString&) override { return {}; }
    std::shared_ptr<SaveJob> askSave(QWidget*, const QString&, const DataStorage::PixelPlane&,
                                     const MetaDataPtr&) override
    {
        return {};
    }
    bool save(SaveJob&, DataStorage::ProgressData*) override { return false; }
    QString runBatch(QWidget*, const BatchSetup&) override { return {}; }
};

// Draws the view once, as the screen gets it.
void drawView(PluginUI& window)
{
    window.mainView->GetGPUWidget()->RenderGPU();
}

// Lets the queued preview start, run and be installed.
void settlePreview(PluginUI& window)
{
    QCoreApplication::processEvents();
    while (window.previewThread->isRunning() || window.previewThread->pending) {
        window.previewThread->wait();
        QCoreApplication::processEvents();
    }
}

void choose(PluginUI& window, int mode, int ai)
{
    window.denoisePanel->setAIMode(mode == 0);
    FltOption options;
    options.currMode = mode;
    options.curAImode = ai;
    window.denoisePanel->setParams(options);
}

// Lets the view's settle timer and any preview it starts run out.
void settleView(PluginUI& window)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    settlePreview(window);
}

struct Mode
{
    const char* name;
    int mode, ai;
};
const Mode modes[] = {{"classic", 1, 0}, {"LowNoise_v2", 0, 0}, {"HardNoise_v2", 0, 1}, {"JpegNoise_v2", 0, 2}};

FltOption optionsOf(const Mode& m)
{
    FltOption options;
    options.currMode = m.mode;
    options.curAImode = m.ai;
    return options;
}

void benchWindow(const DataStorage::PixelPlane& photo, bool fullRuns)
{
    PlaneFiles files;
    files.plane = photo;
    setFileServices(&files);
    {
        PluginUI window;
        window.show();
        window.resize(2560, 1440);
        QCoreApplication::processEvents();
        // The services read no bytes, but the window opens only a file that exists.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        QFile(path).open(QIODevice::WriteOnly);
        window.openImage(path);
        window.loadThread->wait();
        QCoreApplication::processEvents();
        settlePreview(window);
        DenoiseEngine& engine = window.engine;
        const Rect whole = engine.workingResult.bounds();

        if (fullRuns)
            std::printf("main window, Run to the result drawn, %d x %d\n", whole.width(), whole.height());
        for (const Mode& m : fullRuns ? std::span<const Mode>(modes) : std::span<const Mode>()) {
            choose(window, m.mode, m.ai);
            // Nothing kept from an earlier run or preview.
            engine.ResetAICaches();
            engine.fullCache.clear();
            window.calcThread->resetPrevData();
            window.resultReady = false;
            const double worker = seconds([&] {
                window.runFilter();
                drawView(window);
            });
            report(m.name, worker, engineAlone(engine, optionsOf(m), whole));
        }

        // The preview in the before tab's box, then in the side-by-side views (the visible area).
        // A loaded machine disturbs single timings: the best of three of each.
        const auto best = [](const std::function<double()>& once) {
            double b = once();
            for (int i = 0; i < 2; ++i)
                b = std::min(b, once());
            return b;
        };
        for (const int split : {1, 3}) {
            window.resultReady = false;
            window.mainView->SetSplitMode(split, 0);
            if (split == 1) {
                window.setBefore();
                window.setToolMode(PluginUI::PreviewTool, true);
            }
            choose(window, 1, 0);
            settleView(window);
            std::printf("main window %d x %d, %s: change to the preview drawn\n", window.width(), window.height(),
                        split == 1 ? "preview box" : "side by side");
            std::printf("  drawing the view once: %.3f s\n", best([&] { return seconds([&] { drawView(window); }); }));
            QorvaParam* slider = window.denoisePanel->form().LmNoiseLabel;
            int step = 5;
            const double classic = best([&] {
                step = -step;
                return seconds([&] {
                    // Typed into the row, as a user does.
                    slider->spinBox()->setValue(slider->value() + step);
                    emit slider->spinBox()->editingFinished();
                    settlePreview(window);
                    drawView(window);
                });
            });
            const Rect area = window.previewThread->doneRect;
            std::printf("  area %d x %d\n", area.width(), area.height());
            report("classic, a slider moved", classic,
                   best([&] { return engineAlone(engine, optionsOf(modes[0]), area); }));
            for (int i = 1; i < 4; ++i) {
                choose(window, 0, modes[i].ai);
                const auto& form = window.denoisePanel->form();
                QRadioButton* radio = modes[i].ai == 0 ? form.rb_Low : modes[i].ai == 1 ? form.rb_Hard : form.rb_Noisy;
                QRadioButton* other = modes[i].ai == 0 ? form.rb_Hard : form.rb_Low;
                const double ai = best([&] {
                    // From another model to this one, with no tile of it kept.
                    other->click();
                    settleView(window);
                    engine.ResetAICaches();
                    return seconds([&] {
                        radio->click();
                        settlePreview(window);
                        drawView(window);
                    });
                });
                const Rect done = window.previewThread->doneRect;
                report(modes[i].name, ai, best([&] { return engineAlone(engine, optionsOf(modes[i]), done); }));
            }
        }
        window.resultSaved = true;
    }
    setFileServices(nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QORVA_ONNXRUNTIME_DIR"))
        qputenv("QORVA_ONNXRUNTIME_DIR", QORVA_ONNXRUNTIME_DIR);
    if (qEnvironmentVariableIsEmpty("QORVA_MODELS_DIR"))
        qputenv("QORVA_MODELS_DIR", QORVA_SHIPPED_MODELS_DIR);
    // The window keeps its settings: in a folder of its own, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    const std::string path = argc > 1 ? argv[1] : "/usr/share/backgrounds/Dragonfly_by_Bolly.jpg";
    const std::string part = argc > 2 ? argv[2] : "";
    const bool previewsOnly = part == "previews";
    const Image photo = load(path, "photo");
    if (photo.w == 0) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    const Image big = noisy(mirrored(photo, 6000, 4000, "24 MP"), 15.0, 1);

    if (part == "window" || previewsOnly) {
        benchWindow(toPlane(big), !previewsOnly);
        return 0;
    }
    DenoiseEngine engine;
    engine.setImage(toPlane(big));
    const Rect whole{0, 0, 6000, 4000};
    const Rect view{1720, 1280, 1720 + 2560, 1280 + 1440};

    std::printf("full run, 6000 x 4000\n");
    for (const Mode& m : modes) {
        const FltOption options = optionsOf(m);
        engine.ResetAICaches();
        CalcThread calc(&engine);
        calc.setOptions(options);
        const double worker = seconds([&] {
            calc.start();
            calc.wait();
        });
        report(m.name, worker, engineAlone(engine, options, whole));
    }
    std::printf("preview, 2560 x 1440 area\n");
    for (const Mode& m : modes) {
        const FltOption options = optionsOf(m);
        engine.ResetAICaches();
        engine.previewCache.clear();
        FilterPreviewThread preview;
        preview.engine = &engine;
        preview.options = options;
        preview.target = view;
        const double worker = seconds([&] {
            preview.start();
            preview.wait();
        });
        report(m.name, worker, engineAlone(engine, options, view));
    }
    if (part.empty())
        benchWindow(engine.source(), true);
    return 0;
}
