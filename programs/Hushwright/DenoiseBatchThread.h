#pragma once
// The batch framework's thread with the workspace's per-image denoise step.
#include "workspace/DenoiseBatchStep.h"

#include "formats/batch/BatchThread.h"

namespace Qorva {

class DenoiseBatchThread : public BatchThread
{
    Q_OBJECT

    DenoiseBatchStep step;

public:
    using BatchThread::BatchThread;
    ~DenoiseBatchThread() override;

    // The preset's parameters; an automatic estimate of the last image stays here.
    FltOption& options = step.options;

protected:
    bool processImage(DataStorage::PixelPlane& image, DataStorage::ProgressData* progress, QString* errorText) override;
};

} // namespace Qorva
