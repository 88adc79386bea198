#include "workspace/CalcThread.h"

#include "workspace/WorkspaceLog.h"

#include "filter/HushwrightFilter.h"

namespace Qorva {

CalcThread::CalcThread(DenoiseEngine* e, QObject* parent)
    : QThread(parent)
    , engine(e)
{
    // Default settings equal a default record: starting from one, the first run would take the
    // empty kept output instead of filtering.
    resetPrevData();
}

CalcThread::~CalcThread()
{
    progress.cancel();
    wait();
}

void CalcThread::resetPrevData()
{
    keptResult = DataStorage::PixelPlane();
    // A record no request can equal: the next run always filters.
    doneOptions = FltOption{};
    doneOptions.currMode = -1;
}

void CalcThread::setCancel()
{
    progress.cancel();
}

void CalcThread::run()
{
    qCDebug(logWorkspace, "thread::run(): enter");
    ok = false;
    if (!engine || !engine->hasImage())
        return;
    if (doneOptions.sameEffect(options)) {
        qCDebug(logWorkspace, "thread::run(0): use PrevData");
        engine->committedResult = keptResult;
        ok = true;
        qCDebug(logWorkspace, "thread::run(): exit");
        return;
    }
    qCDebug(logWorkspace, "thread::run(0): filter");
    // The run writes a plane of its own: a cancelled or failed run leaves the committed result as it was.
    const DataStorage::PixelPlane before = engine->committedResult;
    engine->committedResult = engine->source();
    bool done = false;
    if (options.currMode == 0) {
        done = engine->runAI(options, engine->committedResult.bounds(), engine->committedResult, &progress);
    } else if (options.currMode == 1) {
        const DataStorage::PixelPlane source = engine->source();
        done = HushwrightFilter::FilterCore(engine->fullCache, clampedOption(options), source.bounds(), source,
                                            engine->committedResult, &progress);
    }
    if (!done || progress.isCancelled()) {
        engine->committedResult = before;
        return;
    }
    doneOptions = options;
    keptResult = engine->committedResult;
    ok = true;
    qCDebug(logWorkspace, "thread::run(): exit");
}

} // namespace Qorva
