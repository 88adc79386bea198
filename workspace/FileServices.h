#pragma once
// Opening, saving and batch conversion of image files, lent to the workspace by the program.
// The workspace also builds into the plug-in worker, which carries no file formats; so it never
// links them, and the standalone program fills this hook at start-up (see setFileServices).
#include "document/base/MetaData.h"
#include "storage/image/PixelPlane.h"
#include "storage/core/ProgressData.h"

#include "filter/FltOption.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace Qorva {

using MetaDataPtr = Document::MetaData::Ptr;

// What the save dialog chose: target and format options, kept by the save thread until it ran.
class SaveJob
{
public:
    virtual ~SaveJob() = default;
    virtual QString targetPath() const = 0;
};

// A folder batch as the window sets it up for the program's batch dialogs.
struct BatchSetup
{
    // The presets offered, in the window's order; an empty name stands for a separator.
    QStringList presetNames;
    // The preset chosen when the dialog opens.
    int presetIndex = 0;
    // The filter parameters of the preset at an index of presetNames.
    std::function<FltOption(int)> optionsOf;
    // The progress window's title for the preset at an index.
    std::function<QString(int)> progressTitle;
};

class FileServices
{
public:
    virtual ~FileServices() = default;

    // Reads a file flattened into image, its metadata into metadata (created empty by the caller).
    virtual bool load(const QString& path, DataStorage::PixelPlane& image, MetaDataPtr& metadata,
                      DataStorage::ProgressData* progress) = 0;
    // Whether a registered format reads files with the extension of path.
    virtual bool canRead(const QString& path) const = 0;
    // The path the last load actually opened.
    virtual QString lastLoadedPath() const = 0;
    // The text of the last failure, for the error box.
    virtual QString lastError() const = 0;

    // The open dialog: the chosen files (empty when cancelled).
    virtual QStringList askOpenFiles(QWidget* parent, const QString& start) = 0;
    // The save dialog for image: null when cancelled.
    virtual std::shared_ptr<SaveJob> askSave(QWidget* parent, const QString& start,
                                             const DataStorage::PixelPlane& image, const MetaDataPtr& metadata) = 0;
    // Writes the job (to a temporary file first, then over the target).
    virtual bool save(SaveJob& job, DataStorage::ProgressData* progress) = 0;

    // The batch dialog and, when it is accepted, the batch run in its modal progress window.
    // Returns the error text the run collected (empty when there was none or nothing ran).
    virtual QString runBatch(QWidget* parent, const BatchSetup& setup) = 0;
};

// The program's services, or null (no file formats: open and save stay disabled).
FileServices* fileServices();
void setFileServices(FileServices* services);

// The image resolution kept in the metadata's "/STD" section, or fallback when it has none usable.
struct Dpi
{
    double x = 72.0;
    double y = 72.0;
};
Dpi readImageDpi(const MetaDataPtr& metadata, Dpi fallback);
void setImageDpi(MetaDataPtr& metadata, Dpi dpi);

// The recent files after opening path: stored (newest first, no duplicates, at most 60) and shown
// (the stored list without entries that are no longer files).
struct RecentFiles
{
    QStringList stored;
    QStringList shown;
};
RecentFiles addRecentFile(const QStringList& stored, const QString& path);
constexpr int MaxRecentFiles = 60;

} // namespace Qorva
