#include "DenoiseBatchThread.h"

#include <QLoggingCategory>

namespace Qorva {

DenoiseBatchThread::~DenoiseBatchThread()
{
    qDebug("~DenoiseBatchThread() exec");
    wait();
}

bool DenoiseBatchThread::processImage(DataStorage::PixelPlane& image, DataStorage::ProgressData* progress,
                                      QString*)
{
    // A failing image is counted by the framework; the step has no text of its own to add.
    return step.processImage(image, progress);
}

} // namespace Qorva
