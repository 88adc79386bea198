// Time of the workspace's full run (CalcThread) and preview (FilterPreviewThread) beside the engine
// alone on the same work: FilterCore for the classic filter, StartTileProcess (with the colour
// conversions around it) for each AI model. The workers must add at most a tenth.
//   bench_workspace_run [photo]   (default: a Debian desktop background, mirrored to 6000 x 4000)
#include "common/DenoiseBench.h"

#include "workspace/CalcThread.h"
#include "workspace/DenoiseEngine.h"
#include "workspace/FilterPreviewThread.h"

#include "filter/HushwrightCache.h"
#include "filter/HushwrightFilter.h"

#include <QApplication>

#include <cstdio>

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

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QORVA_ONNXRUNTIME_DIR"))
        qputenv("QORVA_ONNXRUNTIME_DIR", QORVA_ONNXRUNTIME_DIR);
    if (qEnvironmentVariableIsEmpty("QORVA_MODELS_DIR"))
        qputenv("QORVA_MODELS_DIR", QORVA_SHIPPED_MODELS_DIR);
    QApplication app(argc, argv);
    const std::string path = argc > 1 ? argv[1] : "/usr/share/backgrounds/Dragonfly_by_Bolly.jpg";
    const Image photo = load(path, "photo");
    if (photo.w == 0) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    const Image big = noisy(mirrored(photo, 6000, 4000, "24 MP"), 15.0, 1);

    DenoiseEngine engine;
    engine.setImage(toPlane(big));
    const Rect whole{0, 0, 6000, 4000};
    const Rect view{1720, 1280, 1720 + 2560, 1280 + 1440};

    struct Mode
    {
        const char* name;
        int mode, ai;
    };
    const Mode modes[] = {{"classic", 1, 0}, {"LowNoise_v2", 0, 0}, {"HardNoise_v2", 0, 1}, {"JpegNoise_v2", 0, 2}};
    auto optionsOf = [](const Mode& m) {
        FltOption options;
        options.currMode = m.mode;
        options.curAImode = m.ai;
        return options;
    };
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
    return 0;
}
