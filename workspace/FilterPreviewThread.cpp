#include "workspace/FilterPreviewThread.h"

#include "workspace/WorkspaceLog.h"

#include "filter/HushwrightFilter.h"


#include <QCoreApplication>
#include <QEventLoop>

#include <exception>

namespace Qorva {

using DataStorage::PixelPlane;
using Rect = Detail::RectT<int>;

FilterPreviewThread::~FilterPreviewThread()
{
    qCDebug(logWorkspace, "~FilterPreviewThread() exec");
    progress.cancel();
    wait();
}

void FilterPreviewThread::stopAndWait()
{
    while (isRunning() || pending) {
        if (isRunning()) {
            if (!progress.isCancelled())
                progress.cancel();
            wait();
        }
        const bool wasPending = pending;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Without a window handling the finish (no event loop for it), nothing else clears it.
        if (wasPending && pending && !isRunning())
            pending = false;
    }
}

void FilterPreviewThread::forgetResult()
{
    wholeView = false;
    ok = false;
    doneOptions.oldAlgorithm = false;
    doneOptions.autoMode = false;
    doneOptions.fade = 0;
    doneOptions.denoise = s_denoiseFilter::zero();
    doneOptions.sharp = s_denoiseSharp{false, 0, 0, 0};
    doneOptions.blend = 0;
    doneRect = {};
    if (engine) {
        HushwrightCache& cache = engine->previewCache;
        cache.rect = {};
        cache.lccHalftone = false;
        cache.lccBlurRadius = 0;
        cache.medianR1 = -1;
        cache.medianR2 = -1;
        cache.denoisedParams = s_denoiseFilter::zero();
    }
}

void FilterPreviewThread::run()
{
    try {
        qCDebug(logWorkspace,
                "FilterPreviewThread::run(), currMode=%d, curAImode=%d, to=[%d,%d, %d,%d], prvFltRect=[%d,%d, %d,%d]",
                options.currMode, options.curAImode, target.x1, target.y1, target.x2, target.y2, doneRect.x1,
                doneRect.y1, doneRect.x2, doneRect.y2);
        ok = false;
        computedArea = DataStorage::Region();
        options.curAImode = previewAiMode(options.curAImode);
        if (!engine || !engine->hasImage())
            return;
        if (!doneOptions.sameEffect(options)) {
            doneRect = {};
            if (doneOptions.currMode == options.currMode || doneOptions.curAImode != options.curAImode)
                engine->previewCache.clear();
        }
        if (target == doneRect) {
            qCDebug(logWorkspace, "FilterPreviewThread - cached result");
        } else {
            result = engine->source();
            if (options.currMode == 0) {
                qCDebug(logWorkspace, "FilterPreviewThread - modeAI");
                qCDebug(logWorkspace, "data_->inputImage %dx%d", engine->aiInput.width, engine->aiInput.height);
                if (!engine->runAI(options, target, result, &progress))
                    return;
            } else if (options.currMode == 1) {
                qCDebug(logWorkspace, "FilterPreviewThread - modeOld");
                if (!HushwrightFilter::FilterCore(engine->previewCache, clampedOption(options), target,
                                                  engine->source(), result, &progress)) {
                    qCDebug(logWorkspace, "FilterCore() failed");
                    return;
                }
            } else {
                qCDebug(logWorkspace, "Unexpected FltOption.currMode = %d", options.currMode);
                return;
            }
            if (wholeView)
                computedArea = DataStorage::Region(target);
        }
        shownResult = result;
        doneRect = target;
        doneOptions = options;
        ok = true;
        qCDebug(logWorkspace, "FilterPreviewThread::run() exit, ok = %s", "true");
    } catch (const std::exception& e) {
        qCWarning(logWorkspace, "Exception caught: %s", e.what());
    } catch (...) {
        qCWarning(logWorkspace, "Unknown exception caught\n");
    }
}

Rect recalcPreviewSize(int size, bool hasImage, int W, int H, const Rect& old, bool doCenter)
{
    if (!hasImage)
        return {0, 0, size, size};
    int w = size, h = size;
    if (size > 0) {
        w = std::min(size, W);
        h = std::min(size, H);
    }
    if (!doCenter && old.x1 < old.x2 && old.y1 < old.y2) {
        const int dx = (old.x1 + old.x2) / 2 - w / 2;
        const int dy = (old.y1 + old.y2) / 2 - h / 2;
        Rect r{dx, dy, dx + w, dy + h};
        if (r.x1 >= 0 && r.y1 >= 0 && r.x2 <= W && r.y2 <= H)
            return r;
        if (r.x1 < 0)
            r = r.translated(-r.x1, 0);
        if (r.y1 < 0)
            r = r.translated(0, -r.y1);
        if (r.x2 >= W)
            r = r.translated(W - r.x2, 0);
        if (r.y2 >= H)
            r = r.translated(0, H - r.y2);
        return r;
    }
    return {W / 2 - w / 2, H / 2 - h / 2, W / 2 - w / 2 + w, H / 2 - h / 2 + h};
}

} // namespace Qorva
