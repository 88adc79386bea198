#pragma once
// The window's load and save workers: each runs the program's file services on a thread of its
// own with a progress object the window's bar shows; the window reads their results once they
// report finished().
#include "workspace/FileServices.h"

#include "storage/image/PixelPlane.h"
#include "storage/core/ProgressData.h"

#include <QSize>
#include <QThread>

#include <array>
#include <cstdint>
#include <memory>

namespace Qorva {

class FileLoadThread : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;
    ~FileLoadThread() override;

    QString loadPath;
    FileServices* manager = nullptr;
    DataStorage::PixelPlane image;
    MetaDataPtr metadata;
    DataStorage::ProgressData progress;
    QSize imageSize;
    bool ok = false;
    // The luminance histogram, then the colour histogram, of the centred sample.
    std::array<std::int32_t, 512> histograms{};

protected:
    void run() override;
};

class FileSaveThread : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;
    ~FileSaveThread() override;

    FileServices* manager = nullptr;
    std::shared_ptr<SaveJob> saveOptions;
    DataStorage::ProgressData progress;
    bool ok = false;

protected:
    void run() override;
};

// Side of the square sample, centred in the image, from which a load estimates the noise levels.
constexpr int NoiseSampleSide = 512;

} // namespace Qorva
