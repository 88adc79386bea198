#pragma once
// One folder batch on a worker thread: scan the source folder (optionally its tree), then load each
// readable file through a private silent registry, hand it to the per-image operation and save the
// result under the target name pattern, publishing texts and byte-weighted progress.
//
// A result never replaces a source file of the run or an earlier result: a taken name gets "_2",
// "_3" ... before its extension. Every folder is visited once (by its canonical path), so links
// that lead back into the tree cannot make the scan endless.
#include "formats/FileFormatBase.h"

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QThread>

#include <vector>

struct BatchParams
{
    QString sourceDir;
    QString targetDir;
    QString targetName;
    bool subdirScan = false;
    int saveMode = 0;
    int saveRaws = 3;
};

namespace Qorva {

class BatchThread : public QThread
{
    Q_OBJECT

public:
    explicit BatchThread(QObject* parent = nullptr);
    ~BatchThread() override;

    // The format word of a save mode (1 "qorva" ... 7 "webp"); empty for any other mode.
    static QString saveFormatName(int mode);
    // The sort key of a file name: digit runs padded to 9 digits and followed by their dash count.
    static QString naturalSortKey(const QString& name);
    QString makeTargetName(const QString& base, int number) const;
    static QString remainingTimeText(double milliseconds);

    BatchParams params;
    Qorva::Document::MetaData::Ptr metaData;
    bool lastInFolder = false;
    Qorva::DataStorage::ProgressData progress;
    QString errorText;
    bool result = false;

public slots:
    void setCancel();

signals:
    void setLabelText(int num, const QString& text);

protected:
    void run() override;
    virtual bool processImage(Qorva::DataStorage::PixelPlane& image, Qorva::DataStorage::ProgressData* progress,
                              QString* errorText) = 0;

private:
    struct FolderEntry
    {
        QDir dir;
        QFileInfoList files;
    };
    bool scan(const QStringList& filters, const QString& targetAbs, bool targetInside,
              std::vector<FolderEntry>& folders, qint64& totalFiles, qint64& totalBytes);
};

} // namespace Qorva
