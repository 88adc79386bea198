#include "ProgramFiles.h"
#include "DenoiseBatchThread.h"

#include "formats/FileSaveOptions.h"
#include "formats/batch/BatchProgressUI.h"
#include "formats/batch/BatchUI.h"

using namespace Qorva;
using Qorva::Document::FileFormat::SaveOptionsPtr;

namespace {

struct RegistryJob : SaveJob
{
    SaveOptionsPtr options;
    QString targetPath() const override { return options ? options->filePath : QString(); }
};

} // namespace

bool ProgramFiles::load(const QString& path, DataStorage::PixelPlane& image, MetaDataPtr& metadata,
                        DataStorage::ProgressData* progress)
{
    return manager.Load(path, image, metadata, nullptr, progress);
}

bool ProgramFiles::canRead(const QString& path) const
{
    return manager.CanHandle(Qorva::Document::FileFormat::pathExtension(path), 0);
}

QString ProgramFiles::lastLoadedPath() const
{
    return manager.LastLoadedPath();
}

QString ProgramFiles::lastError() const
{
    return manager.LastError();
}

QStringList ProgramFiles::askOpenFiles(QWidget* parent, const QString& start)
{
    return manager.GetOpenFileName(parent, start, true, QString());
}

std::shared_ptr<SaveJob> ProgramFiles::askSave(QWidget* parent, const QString& start,
                                               const DataStorage::PixelPlane& image, const MetaDataPtr& metadata)
{
    auto job = std::make_shared<RegistryJob>();
    job->options = manager.GetSaveFileName(parent, start, image, metadata, QStringLiteral("Save"), true);
    if (!job->options)
        return {};
    return job;
}

std::shared_ptr<SaveJob> ProgramFiles::prepare(const QString& target, const DataStorage::PixelPlane& image,
                                               const MetaDataPtr& metadata)
{
    auto job = std::make_shared<RegistryJob>();
    job->options = manager.PrepareSave(target, image, metadata, QStringLiteral("Save"));
    if (!job->options)
        return {};
    return job;
}

bool ProgramFiles::save(SaveJob& job, DataStorage::ProgressData* progress)
{
    return manager.Save(static_cast<RegistryJob&>(job).options, progress);
}

QString ProgramFiles::runBatch(QWidget* parent, const BatchSetup& setup)
{
    BatchUI dialog(parent);
    dialog.presetNames = setup.presetNames;
    dialog.presetIndex = setup.presetIndex;
    if (dialog.exec() != QDialog::Accepted)
        return QString();

    DenoiseBatchThread thread;
    thread.params = dialog.params;
    thread.options = setup.optionsOf(dialog.presetIndex);

    BatchProgressUI progress(parent);
    progress.setWindowTitle(setup.progressTitle(dialog.presetIndex));
    progress.setProgressData(&thread.progress);
    const QMetaObject::Connection links[] = {
        QObject::connect(&progress, &BatchProgressUI::processStarted, &thread, [&thread] { thread.start(); }),
        QObject::connect(&thread, &QThread::finished, &progress, &BatchProgressUI::processFinished),
        QObject::connect(&thread, &BatchThread::setLabelText, &progress, &BatchProgressUI::setLabelText),
    };
    progress.exec();
    for (const QMetaObject::Connection& link : links)
        QObject::disconnect(link);
    // The window closes only after the thread's finished(); the thread's destructor waits anyway.
    thread.wait();
    return thread.errorText;
}
