#pragma once
// The registry of file formats: one object per enabled format in trial order, the extension
// table, loading with a fall-back over every format, and saving through a temporary file that
// replaces the target only once it is complete.
#include "formats/FileFormatBase.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

class QWidget;

#include <memory>
#include <utility>
#include <vector>

namespace Qorva::Document::FileFormat {

class FileFormatManager : public QObject
{
    Q_OBJECT

public:
    explicit FileFormatManager(QObject* parent = nullptr);
    // A registry over the given formats in this order (stand-ins, other products).
    FileFormatManager(std::vector<std::unique_ptr<FileFormatBase>> formats, QObject* parent = nullptr);
    ~FileFormatManager() override;

    // mode 0: readable formats; mode 1: writable formats holding an image whose larger side is
    // minSize. A match moves its format to the front of the trial order.
    FileFormatBase* FindFormat(const QString& extension, int mode, unsigned minSize, bool exact);
    bool CanHandle(const QString& extension, int mode) const;
    QStringList GetFilterPatterns(int mode) const;

    bool Load(const QString& path, PixelPlane& image, MetaDataHandle& metaData, QImage* thumbnail,
              ProgressData* progress);
    // The open and save dialogs (formats/FileDialogs.h): the chosen absolute paths, or the filled
    // save options (null when cancelled, with "Canceled by user" or "Bad File Format" as last error).
    QStringList GetOpenFileName(QWidget* parent, const QString& path, bool single, const QString& caption);
    SaveOptionsPtr GetSaveFileName(QWidget* parent, const QString& path, const PixelPlane& image,
                                   const MetaDataHandle& metaData, const QString& settingsName, bool checkLoss);
    SaveOptionsPtr PrepareSave(const QString& targetPath, const PixelPlane& image, const MetaDataHandle& metaData,
                               const QString& settingsName);
    bool Save(const SaveOptionsPtr& options, ProgressData* progress);
    static void CopyFileDates(MetaDataHandle& metaData, QDateTime created, QDateTime modified);
    void ReportError();
    void SetSilent(bool on) { silent = on; }

    const QString& LastError() const { return lastError; }
    const QString& LastLoadedPath() const { return lastLoadedPath; }
    const QString& LastSavedPath() const { return lastSavedPath; }
    // The formats in trial order.
    std::vector<FileFormatBase*> Formats() const;

signals:
    void ShowWarning(const QString& title, const QString& msg);

private:
    friend class SaveFileDialog;
    void registerFormats(std::vector<std::unique_ptr<FileFormatBase>> list);
    bool replaceTarget(const QString& temporary, const QString& target);

    bool silent = false;
    std::vector<std::unique_ptr<FileFormatBase>> formats;
    std::vector<std::pair<QString, FileFormatBase*>> extensions;
    QString lastLoadedPath;
    QString lastSavedPath;
    QString lastError;
};

// The formats this product enables, in registry order (a format not built yet has no row).
std::vector<std::unique_ptr<FileFormatBase>> productFormats();

// The extension of a path: the text after its last "." (the whole path without one).
QString pathExtension(const QString& path);

} // namespace Qorva::Document::FileFormat
