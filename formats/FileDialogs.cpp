#include "formats/FileDialogs.h"

#include "app/Product.h"
#include "formats/FileFormatManager.h"
#include "formats/FileSaveOptions.h"
#include "formats/SaveOptionsPanels.h"
#include "gui/QorvaMessageBox.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace Qorva::Document::FileFormat {

namespace {

QString trFormat(const char* text, const char* disambiguation = nullptr)
{
    return QCoreApplication::translate("FileFormat", text, disambiguation);
}

QString documentsFolder() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

} // namespace

// --- open ---------------------------------------------------------------------------------------------

LoadFileDialog::LoadFileDialog(QWidget* parentWidget, FileFormatManager* m, const QString& path, bool one,
                               const QString& title)
    : m_pParent(parentWidget), manager(m), single(one), caption(title)
{
    if (path.isEmpty())
        m_FilePath = documentsFolder();
    else if (!QFileInfo(path).absoluteDir().exists())
        m_FilePath = documentsFolder();
    else
        m_FilePath = QFileInfo(path).absoluteFilePath();
    QString list;
    QStringList patterns;
    const auto formats = manager->Formats();
    for (FileFormatBase* f : formats) {
        const QString text = QString::fromLatin1(f->FilterText());
        const int open = text.indexOf(QLatin1Char('('));
        const int close = open < 0 ? -1 : text.indexOf(QLatin1Char(')'), open);
        if (!(f->Capabilities() & CapRead) || close < 0)
            continue;
        list += text + QStringLiteral(";;");
        patterns << text.mid(open + 1, close - open - 1);
    }
    if (formats.size() > 1)
        m_FileFilters = trFormat("Image types") + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                        QStringLiteral(");;");
    m_FileFilters += list + QStringLiteral("All files (*)");
}

bool LoadFileDialog::Exec()
{
    qWarning("LFD:exec(sys)\n");
    if (single) {
        const QString title = caption.isEmpty() ? trFormat("Select file to open") : caption;
        const QString path = QFileDialog::getOpenFileName(m_pParent, title, m_FilePath, m_FileFilters);
        files.clear();
        if (path.isEmpty())
            return false;
        files << path;
    } else {
        files = QFileDialog::getOpenFileNames(m_pParent, trFormat("Select one or more files to open"), m_FilePath,
                                              m_FileFilters);
        if (files.isEmpty())
            return false;
    }
    for (QString& f : files)
        f = QFileInfo(f).absoluteFilePath();
    qWarning("LFD:exec.=\n");
    return true;
}

QStringList FileFormatManager::GetOpenFileName(QWidget* parent, const QString& path, bool single,
                                               const QString& caption)
{
    qWarning("FFM::gofn.1\n");
    LoadFileDialog dialog(parent, this, path, single, caption);
    qWarning("FFM::gofn.2\n");
    QStringList files;
    if (dialog.Exec()) {
        qWarning("FFM::gofn.3\n");
        files = dialog.files;
    }
    qWarning("FFM::gofn.=\n");
    return files;
}

// --- save ---------------------------------------------------------------------------------------------

QString SaveFileDialog::lostWords(int lost)
{
    static const std::pair<int, const char*> kWords[] = {
        {0x2, "Transparency"}, {0x4, "Profile"},          {0x8, "EXIF/IPTC"},    {0x40, "Layers"},
        {0x80, "Not Raster Layers"}, {0x100, "Smart Objects"}, {0x200, "Paths"}, {0x400, "Selections"},
        {0x800, "Color Space"}, {0x1000, "Bit Depth"},     {0x10, "Qorva Info"},
    };
    QStringList words;
    for (const auto& [bit, word] : kWords)
        if (lost & bit)
            words << trFormat(word, "Attention");
    return words.join(QStringLiteral(", "));
}

QString SaveFileDialog::lossMessage(const FileFormatBase* current, int lost, const FileFormatBase* suggested)
{
    return trFormat("Writing to a file with the extension '%1' will lose the: %2,\nChange the format to '%3'",
                    "Attention")
        .arg(QString::fromLatin1(current->DefaultExtension()), lostWords(lost),
             QString::fromLatin1(suggested->DefaultExtension()));
}

unsigned SaveFileDialog::largerSide() const { return unsigned(std::max(image->width, image->height)); }

void SaveFileDialog::analyse(int& present, int& lost)
{
    present = lost = 0;
    if (documents)
        format->GetDocumentLostData(*documents, *image, present, lost);
    else
        format->GetLostData(*image, ProfileHandle(const_cast<CMM::cProfile*>(image->profile.get())), metaData,
                            present, lost);
}

SaveFileDialog::SaveFileDialog(QWidget* parentWidget, FileFormatManager* m, FileFormatBase* f, const QString& folder,
                               const QString& name, PixelPlane* img, const MetaDataHandle& meta,
                               const QString& settings, bool checkLoss)
    : parent(parentWidget), manager(m), format(f), image(img), metaData(meta), settingsName(settings)
{
    if (checkLoss && format) {
        int present = 0;
        int lost = 0;
        analyse(present, lost);
        FileFormatBase* suggested = nullptr;
        if (lost && !lostWords(lost).isEmpty()) {
            suggested = manager->FindFormat(QStringLiteral("qorva"), 1, largerSide(), true);
            if (!suggested)
                suggested = manager->FindFormat(QStringLiteral("png"), 1, largerSide(), true);
        }
        if (suggested) {
            const int answer = QorvaMessageBox::warning(parent, trFormat("Lost data", "Attention"),
                                                        lossMessage(format, lost, suggested),
                                                        QDialogButtonBox::Yes | QDialogButtonBox::No);
            if (answer == QDialogButtonBox::Yes)
                format = suggested;
            else
                format = manager->FindFormat(QString::fromLatin1(format->DefaultExtension()), 1, largerSide(), true);
        }
    }
    QStringList texts;
    for (FileFormatBase* candidate : manager->Formats())
        if ((candidate->Capabilities() & CapWrite) && unsigned(candidate->MaxDimension()) >= largerSide())
            texts << QString::fromLatin1(candidate->FilterText());
    filters = texts.join(QStringLiteral(";;"));
    if (!name.isEmpty() && format)
        startPath = QFileInfo(QDir(folder),
                              QFileInfo(name).completeBaseName() + QLatin1Char('.') +
                                  QString::fromLatin1(format->DefaultExtension()))
                        .absoluteFilePath();
}

bool SaveFileDialog::Exec()
{
    QString path = QFileDialog::getSaveFileName(parent, trFormat("Save as"), startPath, filters);
    if (path.isEmpty()) {
        manager->lastError = trFormat("Canceled by user");
        options.reset();
        return false;
    }
    path = QFileInfo(path).absoluteFilePath();
    FileFormatBase* found = manager->FindFormat(QFileInfo(path).suffix(), 1, largerSide(), false);
    if (!found) {
        manager->lastError = trFormat("Bad File Format");
        options.reset();
        return false;
    }
    format = found;
    int present = 0;
    int lost = 0;
    analyse(present, lost);
    if (!options || options->format != format)
        options = format->CreateSaveOptionsWithPanel(colorModelOfMask(image->channelMask(Qorva::DataStorage::LevelChannelsMask)),
                                                     image->pixelType(), image->size(), present, lost, settingsName);
    if (!options)
        return false;
    // Records made by formats that leave the panel to this layer get theirs here.
    if (!options->panel)
        options->panel = createSavePanel(options.get());
    if (image->profile && !image->profile.get()->description().isEmpty())
        if (auto* p = dynamic_cast<SaveOptionsBaseWidget*>(options->panel.data()))
            p->SetProfileName(image->profile.get()->description());
    if (!execSavePanel(parent, options->panel))
        return false;
    if (documents)
        format->SetSaveDocument(options, *documents, *image);
    else
        format->SetSaveData(options, *image, ProfileHandle(const_cast<CMM::cProfile*>(image->profile.get())),
                            metaData);
    options->filePath = path;
    options->device = nullptr;
    return true;
}

SaveOptionsPtr FileFormatManager::GetSaveFileName(QWidget* parent, const QString& path, const PixelPlane& image,
                                                  const MetaDataHandle& metaData, const QString& settingsName,
                                                  bool checkLoss)
{
    const QFileInfo info(path);
    QString folder = path.isEmpty() ? QString() : info.absolutePath();
    if (folder.isEmpty())
        folder = documentsFolder();
    QString extension = info.suffix();
    if (extension.isEmpty() && metaData && metaData->HasSection("/TMP/FileHints"))
        extension = metaData->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString();
    PixelPlane copy = image;
    FileFormatBase* f = FindFormat(extension, 1, unsigned(std::max(image.width, image.height)), false);
    SaveFileDialog dialog(parent, this, f, folder, info.fileName(), &copy, metaData, settingsName, checkLoss);
    if (!dialog.Exec())
        return {};
    lastError.clear();
    return dialog.options;
}

} // namespace Qorva::Document::FileFormat
