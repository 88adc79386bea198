#include "workspace/FileThreads.h"

#include "workspace/WorkspaceLog.h"

#include "filter/HushwrightFilter.h"

namespace Qorva {

FileLoadThread::~FileLoadThread()
{
    qCDebug(logWorkspace, "~FileLoadThread() exec");
    wait();
}

void FileLoadThread::run()
{
    DataStorage::ProgressStage stage(&progress);
    ok = false;
    qCDebug(logWorkspace, "load processing...");
    if (!manager)
        return;
    progress.setStageWeight(0.9);
    if (!manager->load(loadPath, image, metadata, &progress) || progress.isCancelled())
        return;
    imageSize = image.size();
    progress.setStageWeight(1.0 - 0.9);
    s_denoiseFilter levels;
    const auto sample = HushwrightFilter::centredSampleRect(imageSize.width(), imageSize.height(), NoiseSampleSide);
    ok = HushwrightFilter::autoNoiseLevels(sample, image, histograms.data(), levels, &progress)
        && !progress.isCancelled();
}

FileSaveThread::~FileSaveThread()
{
    qCDebug(logWorkspace, "~FileSaveThread() exec");
    wait();
}

void FileSaveThread::run()
{
    DataStorage::ProgressStage stage(&progress);
    ok = false;
    qCDebug(logWorkspace, "save processing...");
    if (!manager || !saveOptions)
        return;
    progress.setStageWeight(1.0);
    // A save reported as done but cancelled on the way counts as failed.
    ok = manager->save(*saveOptions, &progress) && !progress.isCancelled();
}

} // namespace Qorva
