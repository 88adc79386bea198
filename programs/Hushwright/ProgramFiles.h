#pragma once
// The workspace's file services over the format registry.
#include "workspace/FileServices.h"

#include "formats/FileFormatManager.h"

class ProgramFiles : public Qorva::FileServices
{
public:
    bool load(const QString& path, Qorva::DataStorage::PixelPlane& image, Qorva::MetaDataPtr& metadata,
              Qorva::DataStorage::ProgressData* progress) override;
    bool canRead(const QString& path) const override;
    QString lastLoadedPath() const override;
    QString lastError() const override;
    QStringList askOpenFiles(QWidget* parent, const QString& start) override;
    std::shared_ptr<Qorva::SaveJob> askSave(QWidget* parent, const QString& start,
                                            const Qorva::DataStorage::PixelPlane& image,
                                            const Qorva::MetaDataPtr& metadata) override;
    bool save(Qorva::SaveJob& job, Qorva::DataStorage::ProgressData* progress) override;
    QString runBatch(QWidget* parent, const Qorva::BatchSetup& setup) override;

    // The save job for a chosen target: the format its extension names, with that format's options.
    std::shared_ptr<Qorva::SaveJob> prepare(const QString& target, const Qorva::DataStorage::PixelPlane& image,
                                            const Qorva::MetaDataPtr& metadata);

private:
    Qorva::Document::FileFormat::FileFormatManager manager;
};
