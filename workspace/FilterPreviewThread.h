#pragma once
// The preview worker: runs the classic filter or the chosen AI model over the preview rectangle
// (or the visible area of a side-by-side view), or keeps the last result when nothing that
// matters changed. The window restarts it on every change and installs its result when it reports
// finished().
#include "workspace/DenoiseEngine.h"

#include "filter/FltOption.h"

#include "storage/image/PixelPlane.h"
#include "storage/core/ProgressData.h"
#include "storage/core/Region.h"

#include <QThread>

namespace Qorva {

class FilterPreviewThread : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;
    ~FilterPreviewThread() override;

    // Cancels a running preview and waits until it stopped and its finish was handled.
    void stopAndWait();
    // Forgets the last run, so that the next request computes everything again.
    void forgetResult();

    DataStorage::PixelPlane result;
    DenoiseEngine* engine = nullptr;
    DataStorage::ProgressData progress;
    DataStorage::PixelPlane shownResult;
    bool wholeView = false;
    bool ok = false;
    FltOption options;
    Detail::RectT<int> target;
    FltOption doneOptions;
    Detail::RectT<int> doneRect;
    bool pending = false;
    // A side-by-side run's computed area, for the window to install into the result on screen.
    DataStorage::Region computedArea;

protected:
    void run() override;
};

// The preview rectangle after the image or the preview size changed: size x size (at most the
// image), centred on the old rectangle and moved inside the image, or centred in the image.
Detail::RectT<int> recalcPreviewSize(int previewSize, bool hasImage, int width, int height,
                                     const Detail::RectT<int>& oldPreviewRect, bool doCenter);

} // namespace Qorva
