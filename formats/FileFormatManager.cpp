#include "formats/FileFormatManager.h"

#include "app/DialogHost.h"
#include "cmm/CmmHooks.h"
#include "formats/FileSaveOptions.h"
#include "formats/bmp/FileFormatBMP.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/raw/FileFormatLibRaw.h"
#include "formats/tga/FileFormatTGA.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/webp/FileFormatWebp.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Qorva::Document::FileFormat {

using Qorva::DataStorage::LevelChannelsMask;

namespace {

QString trFormat(const char* text) { return QCoreApplication::translate("FileFormat", text); }

using Factory = std::unique_ptr<FileFormatBase> (*)();

template <typename F>
std::unique_ptr<FileFormatBase> make()
{
    return std::make_unique<F>();
}

// Registry rows in trial order: PNG, BMP, JPEG, TIFF, WebP, TGA (common formats), then camera
// RAW. A row without a factory belongs to a format that this build does not hold yet.
struct Row
{
    const char* name;
    Factory factory;
};
constexpr Row kRows[] = {
    {"PNG", &make<FileFormatPNG>},   {"BMP", &make<FileFormatBMP>},   {"JPEG", &make<FileFormatJpeg>},
    {"TIFF", &make<FileFormatTiff>}, {"WebP", &make<FileFormatWebp>}, {"TGA", &make<FileFormatTGA>},
    {"RAW", &make<FileFormatLibRaw>},
};

} // namespace

QString pathExtension(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? path : path.mid(dot + 1);
}

std::vector<std::unique_ptr<FileFormatBase>> productFormats()
{
    std::vector<std::unique_ptr<FileFormatBase>> list;
    list.reserve(25);
    for (const Row& row : kRows)
        if (row.factory)
            list.push_back(row.factory());
    return list;
}

FileFormatManager::FileFormatManager(QObject* parent) : FileFormatManager(productFormats(), parent) {}

FileFormatManager::FileFormatManager(std::vector<std::unique_ptr<FileFormatBase>> list, QObject* parent)
    : QObject(parent)
{
    CMM::registerColorEngine();
    registerFormats(std::move(list));
    connect(this, &FileFormatManager::ShowWarning, this,
            [](const QString& title, const QString& msg) { Qorva::show_dialog(title, msg); });
}

FileFormatManager::~FileFormatManager() = default;

void FileFormatManager::registerFormats(std::vector<std::unique_ptr<FileFormatBase>> list)
{
    formats = std::move(list);
    formats.reserve(25);
    for (const auto& f : formats) {
        const QString text = QString::fromLatin1(f->FilterText());
        const int open = text.indexOf(QLatin1Char('('));
        const int close = open < 0 ? -1 : text.indexOf(QLatin1Char(')'), open);
        if (open < 0 || close < 0)
            continue;
        const QString inner = text.mid(open + 1, close - open - 1);
        for (int star = inner.indexOf(QLatin1String("*.")); star >= 0;
             star = inner.indexOf(QLatin1String("*."), star + 2)) {
            const int blank = inner.indexOf(QLatin1Char(' '), star + 2);
            extensions.emplace_back(inner.mid(star + 2, blank < 0 ? -1 : blank - star - 2), f.get());
        }
    }
}

std::vector<FileFormatBase*> FileFormatManager::Formats() const
{
    std::vector<FileFormatBase*> list;
    for (const auto& f : formats)
        list.push_back(f.get());
    return list;
}

FileFormatBase* FileFormatManager::FindFormat(const QString& extension, int mode, unsigned minSize, bool exact)
{
    std::vector<size_t> candidates;
    for (size_t i = 0; i < extensions.size(); ++i) {
        const FileFormatBase* f = extensions[i].second;
        if ((mode == 0 && (f->Capabilities() & CapRead))
            || (mode == 1 && (f->Capabilities() & CapWrite) && unsigned(f->MaxDimension()) >= minSize))
            candidates.push_back(i);
    }
    if (candidates.empty())
        return nullptr;
    FileFormatBase* match = nullptr;
    if (!extension.isEmpty())
        for (size_t i : candidates)
            if (extensions[i].first.compare(extension, Qt::CaseInsensitive) == 0)
                match = extensions[i].second;
    if (!match)
        return exact ? nullptr : extensions[candidates.front()].second;
    for (size_t i = 0; i < extensions.size(); ++i)
        if (extensions[i].second == match) {
            std::swap(extensions[0], extensions[i]);
            break;
        }
    for (auto& f : formats)
        if (f.get() == match) {
            std::swap(formats[0], f);
            break;
        }
    return match;
}

bool FileFormatManager::CanHandle(const QString& extension, int mode) const
{
    if (extension.isEmpty())
        return false;
    for (const auto& [ext, f] : extensions)
        if (ext.compare(extension, Qt::CaseInsensitive) == 0) {
            if (mode == 0)
                return f->Capabilities() & CapRead;
            if (mode == 1)
                return f->Capabilities() & CapWrite;
            return false;
        }
    return false;
}

QStringList FileFormatManager::GetFilterPatterns(int mode) const
{
    QStringList patterns;
    if (mode != 0 && mode != 1)
        return patterns;
    const int bit = mode == 0 ? CapRead : CapWrite;
    for (const auto& f : formats) {
        if (!(f->Capabilities() & bit))
            continue;
        const QString text = QString::fromLatin1(f->FilterText());
        const int open = text.indexOf(QLatin1Char('('));
        if (open < 0)
            continue;
        const int close = text.indexOf(QLatin1Char(')'));
        patterns << text.mid(open + 1, close < 0 ? -1 : close - open - 1);
    }
    return patterns;
}

bool FileFormatManager::Load(const QString& path, PixelPlane& image, MetaDataHandle& metaData, QImage* thumbnail,
                             ProgressData* progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        lastError = file.errorString();
        return false;
    }
    const QFileInfo info(path);
    const QDateTime created = info.birthTime();
    const QDateTime modified = info.lastModified();
    if (!FindFormat(pathExtension(path), 0, 0, false)) {
        lastError = trFormat("Bad File Format");
        return false;
    }
    const QString badFormat = trFormat("Bad File Format");
    for (const auto& f : Formats()) {
        ProfileHandle profile;
        if (f->LoadPlane(&file, image, profile, metaData, thumbnail, progress)) {
            image.setProfile(CMM::ProfilePtr(profile.get()));
            if (metaData) {
                CopyFileDates(metaData, created, modified);
                metaData.detach();
                metaData->GetOrCreateSection("/TMP/FileHints")->SetValue("OriginalFilename", path);
            }
            lastError.clear();
            lastLoadedPath = path;
            return true;
        }
        lastError = f->lastError;
        if (!lastError.contains(badFormat))
            return false;
        file.seek(0);
    }
    return false;
}

void FileFormatManager::CopyFileDates(MetaDataHandle& metaData, QDateTime created, QDateTime modified)
{
    if (!metaData)
        return;
    if (const auto& ifd0 = metaData->GetSection("/TMP/IFD0"); ifd0 && ifd0->HasValue("DateTime"))
        modified = ifd0->GetValue("DateTime").toDateTime();
    if (const auto& exif = metaData->GetSection("/EXIF"); exif && exif->HasValue("DateTimeOriginal"))
        created = exif->GetValue("DateTimeOriginal").toDateTime();
    metaData.detach();
    auto& std = metaData->GetOrCreateSection("/STD");
    if (modified.isValid())
        std->SetValue("DateTime", modified);
    if (created.isValid())
        std->SetValue("CreationDate", created);
}

SaveOptionsPtr FileFormatManager::PrepareSave(const QString& targetPath, const PixelPlane& image,
                                              const MetaDataHandle& metaData, const QString& settingsName)
{
    FileFormatBase* f = FindFormat(pathExtension(targetPath), 1, unsigned(std::max(image.width, image.height)), true);
    if (!f)
        return {};
    int present = 0;
    int lost = 0;
    const ProfileHandle profile(const_cast<CMM::cProfile*>(image.profile.get()));
    f->GetLostData(image, profile, metaData, present, lost);
    const int model = colorModelOfMask(image.channelMask(LevelChannelsMask));
    SaveOptionsPtr options = f->CreateSaveOptions(model, image.pixelType(), image.size(), present, lost, settingsName);
    if (!options)
        return {};
    options->filePath = targetPath;
    options->device = nullptr;
    f->SetSaveData(options, image, profile, metaData);
    return options;
}

bool FileFormatManager::replaceTarget(const QString& temporary, const QString& target)
{
    // rename(2) replaces the target in one step; the old file stays until the new one has its name.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        lastError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool FileFormatManager::Save(const SaveOptionsPtr& options, ProgressData* progress)
{
    if (!options)
        return false;
    FileFormatBase* f = options->format;
    const QString target = options->filePath;
    std::unique_ptr<QFile> temporary;
    if (!options->device) {
        // "<target>.tmp", or a unique name beside the target when that name is taken, so that no
        // unrelated file is truncated.
        temporary = std::make_unique<QFile>(target + QStringLiteral(".tmp"));
        if (!temporary->open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
            if (!temporary->exists()) {
                lastError = temporary->errorString();
                ReportError();
                return false;
            }
            auto unique = std::make_unique<QTemporaryFile>(target + QStringLiteral(".XXXXXX.tmp"));
            unique->setAutoRemove(false);
            if (!unique->open()) {
                lastError = unique->errorString();
                ReportError();
                return false;
            }
            temporary = std::move(unique);
        }
        options->device = temporary.get();
    }
    f->PrepareSave(options);
    const bool ok = f->Save(options, progress);
    if (temporary) {
        options->device = nullptr;
        const QString temporaryName = temporary->fileName();
        const bool flushed = ok && temporary->flush();
        temporary->close();
        if (!ok || !flushed) {
            lastError = ok ? temporary->errorString() : f->lastError;
            ReportError();
            return false;
        }
        if (!replaceTarget(temporaryName, target)) {
            ReportError();
            return false;
        }
    } else if (!ok) {
        lastError = f->lastError;
        ReportError();
        return false;
    }
    lastError.clear();
    lastSavedPath = target;
    return true;
}

void FileFormatManager::ReportError()
{
    if (silent || QThread::currentThread() != thread())
        return;
    emit ShowWarning(trFormat("Error"), lastError);
}

} // namespace Qorva::Document::FileFormat
