#pragma once
// The open and save dialogs of the registry: the system file dialogs with filters built from the
// registered formats; the save dialog also picks the writer from the typed extension, warns when
// that format would lose data (offering PNG), shows the format's options panel and returns the
// filled save options.
#include "formats/FileSaveOptions.h"

#include <QObject>
#include <QStringList>
#include <QWidget>

namespace Qorva::Document::FileFormat {

class FileFormatManager;

class LoadFileDialog : public QObject
{
    Q_OBJECT

public:
    LoadFileDialog(QWidget* parent, FileFormatManager* manager, const QString& path, bool single,
                   const QString& caption);
    bool Exec();

    QStringList files;
    QWidget* m_pParent;
    FileFormatManager* manager;
    QString m_FilePath;
    bool single;
    QString caption;
    QString m_FileFilters;

public slots:
    void OnFinished() {}
};

class SaveFileDialog : public QObject
{
    Q_OBJECT

public:
    SaveFileDialog(QWidget* parent, FileFormatManager* manager, FileFormatBase* format, const QString& folder,
                   const QString& name, PixelPlane* image, const MetaDataHandle& metaData,
                   const QString& settingsName, bool checkLoss);
    bool Exec();

    // The words of the lost-data bits in their fixed order, joined with ", ".
    static QString lostWords(int lost);
    // The warning's text for saving with `format`'s extension while `suggested` would keep the data.
    static QString lossMessage(const FileFormatBase* format, int lost, const FileFormatBase* suggested);

    SaveOptionsPtr options;
    QWidget* parent;
    FileFormatManager* manager;
    FileFormatBase* format;
    DocumentList* documents = nullptr;
    PixelPlane* image;
    MetaDataHandle metaData;
    QString startPath;
    QString filters;
    QString settingsName;

public slots:
    void OnFinished() {}

private:
    void analyse(int& present, int& lost);
    unsigned largerSide() const;
};

} // namespace Qorva::Document::FileFormat
