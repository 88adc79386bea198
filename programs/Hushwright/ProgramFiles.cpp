#include "ProgramFiles.h"

#include "formats/FileSaveOptions.h"

#include <QFileDialog>

using namespace Qorva;
using Qorva::Document::FileFormat::SaveOptionsPtr;

namespace {

struct RegistryJob : SaveJob
{
    SaveOptionsPtr options;
    QString targetPath() const override { return options ? options->filePath : QString(); }
};

QString filterOf(const QStringList& patterns)
{
    return QObject::tr("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
}

} // namespace

bool ProgramFiles::load(const QString& path, DataStorage::PixelPlane& image, MetaDataPtr& metadata,
                        DataStorage::ProgressData* progress)
{
    return manager.Load(path, image, metadata, nullptr, progress);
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
    return QFileDialog::getOpenFileNames(parent, QString(), start, filterOf(manager.GetFilterPatterns(0)));
}

std::shared_ptr<SaveJob> ProgramFiles::askSave(QWidget* parent, const QString& start,
                                               const DataStorage::PixelPlane& image, const MetaDataPtr& metadata)
{
    const QString target =
        QFileDialog::getSaveFileName(parent, QString(), start, filterOf(manager.GetFilterPatterns(1)));
    if (target.isEmpty())
        return {};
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
