#pragma once
// The full-image run: filters the whole opened image into the engine's committed result, or
// reuses the output of the last run when the settings have the same effect.
#include "workspace/DenoiseEngine.h"

#include "filter/FltOption.h"

#include "storage/image/PixelPlane.h"
#include "storage/core/ProgressData.h"

#include <QThread>

namespace Qorva {

class CalcThread : public QThread
{
    Q_OBJECT

public:
    explicit CalcThread(DenoiseEngine* engine, QObject* parent = nullptr);
    ~CalcThread() override;

    void setOptions(const FltOption& o) { options = o; }
    // Forgets the kept output, so that the next run filters again.
    void resetPrevData();

    DenoiseEngine* engine = nullptr;
    DataStorage::PixelPlane keptResult;
    FltOption options;
    FltOption doneOptions;
    DataStorage::ProgressData progress;
    // The last run left a whole result in committedResult. A run that failed without being
    // cancelled (a stage or a tile failing) leaves it false, so that the window does not install
    // a partly written result.
    bool ok = false;

public slots:
    void setCancel();

protected:
    void run() override;
};

} // namespace Qorva
