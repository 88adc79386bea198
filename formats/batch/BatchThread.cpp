#include "formats/batch/BatchThread.h"

#include "app/Product.h"
#include "formats/FileFormatManager.h"
#include "formats/FileSaveOptions.h"
#include "storage/core/CrashReporter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace Qorva {

using Qorva::DataStorage::PixelPlane;

namespace {

QString trBatch(const char* text) { return QCoreApplication::translate("Batching", text); }

} // namespace

BatchThread::BatchThread(QObject* parent) : QThread(parent) {}

BatchThread::~BatchThread() { qDebug("~BatchThread() exec\n"); }

void BatchThread::setCancel() { progress.cancelled.exchange(true); }

QString BatchThread::saveFormatName(int mode)
{
    static const char* const kWords[] = {"qorva", "tiff", "jpeg", "png", "bmp", "psd", "webp"};
    return mode >= 1 && mode <= 7 ? QString::fromLatin1(kWords[mode - 1]) : QString();
}

QString BatchThread::naturalSortKey(const QString& name)
{
    QString key;
    QString digits;
    int dashes = 0;
    const auto flush = [&] {
        if (!digits.isEmpty()) {
            key += digits.rightJustified(9, QLatin1Char('0'));
            key += QString::number(dashes);
            digits.clear();
        } else {
            key += QString(dashes, QLatin1Char('-'));
        }
        dashes = 0;
    };
    for (int i = 0; i < name.size(); ++i) {
        QChar c = name[i].toUpper();
        if (c == QLatin1Char('_') && i == 0)
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('-')) {
            ++dashes;
            continue;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
            continue;
        }
        flush();
        key += c;
    }
    flush();
    return key;
}

QString BatchThread::makeTargetName(const QString& base, int number) const
{
    if (params.targetName.isEmpty())
        return base;
    QString name = params.targetName;
    name.replace(QLatin1String("[N]"), base);
    name.replace(QLatin1String("[#]"), QString::number(number).rightJustified(4, QLatin1Char('0')));
    return name;
}

QString BatchThread::remainingTimeText(double ms)
{
    const qint64 secs = qint64(std::round(ms / 1000.0));
    const QString head = trBatch("Time remain");
    if (secs < 60)
        return head + QStringLiteral(": %1 %2").arg(secs).arg(trBatch("sec"));
    if (secs < 3600)
        return head + QStringLiteral(": %1 %2 %3 %4").arg(secs / 60).arg(trBatch("min")).arg(secs % 60).arg(trBatch("sec"));
    if (secs < 86400) {
        const qint64 m = qint64(std::round(float(secs) / 60.0f));
        return head + QStringLiteral(": %1 %2 %3 %4").arg(m / 60).arg(trBatch("hour(s)")).arg(m % 60).arg(trBatch("min"));
    }
    const qint64 h = qint64(std::round(float(secs) / 3600.0f));
    return head + QStringLiteral(": %1 %2 %3 %4").arg(h / 24).arg(trBatch("day(s)")).arg(h % 24).arg(trBatch("hour(s)"));
}

bool BatchThread::scan(const QStringList& filters, const QString& targetAbs, bool targetInside,
                       std::vector<FolderEntry>& folders, qint64& totalFiles, qint64& totalBytes)
{
    std::vector<QDir> stack{QDir(params.sourceDir)};
    std::set<QString> visited;
    while (!stack.empty()) {
        const QDir dir = stack.back();
        stack.pop_back();
        const QString canonical = dir.canonicalPath();
        if (!visited.insert(canonical.isEmpty() ? dir.absolutePath() : canonical).second)
            continue;
        if (targetInside && dir.absolutePath() == targetAbs)
            continue;
        FolderEntry entry{dir, dir.entryInfoList(filters, QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort)};
        for (const QFileInfo& file : entry.files)
            totalBytes += file.size();
        totalFiles += entry.files.size();
        folders.push_back(entry);
        if (!params.subdirScan)
            break;
        const QStringList subfolders =
            dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QString& sub : subfolders)
            stack.emplace_back(dir.path() + QLatin1Char('/') + sub);
    }
    return totalFiles > 0;
}

void BatchThread::run()
{
    using Qorva::Document::FileFormat::FileFormatManager;
    using Qorva::Document::FileFormat::SaveOptionsPtr;
    errorText.clear();
    result = false;
    CrashReporter crashReporter;
    FileFormatManager registry;
    registry.SetSilent(true);

    QStringList filters;
    static const QRegularExpression separators(QStringLiteral("[; ]"));
    for (const QString& pattern : registry.GetFilterPatterns(0))
        filters += pattern.split(separators, Qt::SkipEmptyParts);

    if (params.sourceDir.isEmpty() || !QFileInfo(params.sourceDir).isDir()) {
        errorText = trBatch("Invalid source folder name");
        return;
    }
    if (params.targetDir.isEmpty() || !QFileInfo(params.targetDir).isDir()) {
        errorText = trBatch("Invalid target folder name");
        return;
    }
    const QString srcAbs = QDir(params.sourceDir).absolutePath();
    const QString dstAbs = QDir(params.targetDir).absolutePath();
    const bool sameFolder = srcAbs == dstAbs;
    const bool targetInside = !sameFolder && dstAbs.startsWith(srcAbs);

    emit setLabelText(1, trBatch("Scanning of folders"));
    std::vector<FolderEntry> folders;
    qint64 totalFiles = 0;
    qint64 totalBytes = 0;
    if (!scan(filters, dstAbs, targetInside, folders, totalFiles, totalBytes)) {
        errorText = trBatch("There are no files of supported types");
        return;
    }
    // Every source of the run and every result so far: names a result must not take.
    std::set<QString> taken;
    for (const FolderEntry& entry : folders)
        for (const QFileInfo& file : entry.files)
            taken.insert(file.absoluteFilePath());

    Qorva::DataStorage::ProgressStage runStage(&progress);
    QElapsedTimer timer;
    timer.start();
    qint64 processedBytes = 0;
    qint64 globalIndex = 0;
    double weights[3] = {0.2, 0.6, 0.2};
    const auto cancelled = [&] { return progress.isCancelled(); };

    for (FolderEntry& entry : folders) {
        const QString curAbs = entry.dir.absolutePath();
        QString outDir = sameFolder ? curAbs : dstAbs;
        if (params.subdirScan && !sameFolder && curAbs != srcAbs) {
            const QString rel = curAbs.mid(srcAbs.length());
            if (!outDir.endsWith(QLatin1Char('/')) && !rel.startsWith(QLatin1Char('/')))
                outDir += QLatin1Char('/');
            outDir += rel;
            if (!QDir(outDir).exists()) {
                result = QDir().mkpath(outDir);
                if (!result) {
                    errorText = trBatch("Cannot create folder") + QStringLiteral(" '%1'").arg(outDir);
                    return;
                }
            }
        }
        std::stable_sort(entry.files.begin(), entry.files.end(), [](const QFileInfo& a, const QFileInfo& b) {
            return naturalSortKey(a.fileName()).compare(naturalSortKey(b.fileName()), Qt::CaseInsensitive) < 0;
        });
        const int n = int(entry.files.size());
        for (int i = 0; i < n; ++i) {
            const QFileInfo& file = entry.files[i];
            emit setLabelText(1, trBatch("Processing %1 of %2").arg(globalIndex + 1).arg(totalFiles));
            emit setLabelText(3, file.absoluteFilePath());
            // Without bytes measured yet there is no estimate to show.
            if (globalIndex > 0 && processedBytes > 0) {
                const double elapsed = double(timer.elapsed());
                emit setLabelText(2, remainingTimeText(elapsed / double(processedBytes) * double(totalBytes) - elapsed));
            }
            processedBytes += file.size();
            std::optional<Qorva::DataStorage::ProgressStage> fileStage;
            if (!progress.plain) {
                progress.setStageWeight(totalBytes > 0 ? double(file.size()) / double(totalBytes) : 0.0);
                fileStage.emplace(&progress);
            }
            QElapsedTimer step;
            step.start();
            metaData = Qorva::Document::MetaData::Ptr(new Qorva::Document::MetaData());
            PixelPlane image;
            progress.setStageWeight(weights[0]);
            result = registry.Load(file.absoluteFilePath(), image, metaData, nullptr, &progress);
            if (cancelled())
                return;
            if (!result) {
                errorText = registry.LastError().isEmpty() ? trBatch("Error loading from file") : registry.LastError();
                errorText += QLatin1Char('\n') + file.absoluteFilePath();
                return;
            }
            const qint64 tLoad = step.restart();
            lastInFolder = i == n - 1;
            progress.setStageWeight(weights[1]);
            result = processImage(image, &progress, &errorText);
            if (cancelled())
                return;
            if (!result) {
                if (errorText.isEmpty())
                    errorText = trBatch("Error applying a filter");
                errorText += QLatin1Char('\n') + file.absoluteFilePath();
                return;
            }
            // A stop request left by the operation skips this file: nothing is written for it.
            if (progress.takeStopRequest()) {
                ++globalIndex;
                continue;
            }
            const qint64 tProcess = step.restart();
            const QString fileName = file.fileName();
            const int dot = fileName.lastIndexOf(QLatin1Char('.'));
            const QString base = dot < 0 ? fileName : fileName.left(dot);
            const QString ext = dot < 0 ? QString() : fileName.mid(dot + 1);
            QString namePath = outDir + QLatin1Char('/') + makeTargetName(base, i + 1);
            if (sameFolder && (params.targetName.isEmpty() || params.targetName == QLatin1String("[N]")))
                namePath += QStringLiteral("_%1").arg(Qorva::productName().remove(QLatin1Char(' ')));
            QString word = saveFormatName(params.saveMode);
            if (word.isEmpty())
                word = registry.CanHandle(ext, 1) ? ext : saveFormatName(params.saveRaws);
            QString targetPath = namePath + QLatin1Char('.') + word;
            for (int k = 2; taken.count(QFileInfo(targetPath).absoluteFilePath()) != 0; ++k)
                targetPath = namePath + QStringLiteral("_%1.").arg(k) + word;
            taken.insert(QFileInfo(targetPath).absoluteFilePath());
            progress.setStageWeight(weights[2]);
            {
                SaveOptionsPtr options =
                    registry.PrepareSave(targetPath, image, metaData, QStringLiteral("Batching/FileOptions"));
                result = options && registry.Save(options, &progress);
            }
            if (cancelled())
                return;
            if (!result) {
                errorText = registry.LastError().isEmpty() ? trBatch("Error saving to file") : registry.LastError();
                errorText += QLatin1Char('\n') + targetPath;
                return;
            }
            const qint64 tSave = step.elapsed();
            const qint64 total = tLoad + tProcess + tSave;
            // Steps measured at 0 ms together keep their weights.
            if (total > 0) {
                const qint64 times[3] = {tLoad, tProcess, tSave};
                double sum = 0;
                for (int k = 0; k < 3; ++k) {
                    weights[k] = 0.5 * double(times[k]) / double(total) + 0.5 * weights[k];
                    sum += weights[k];
                }
                for (double& w : weights)
                    w /= sum;
            }
            ++globalIndex;
        }
    }
    if (result && (cancelled() || !errorText.isEmpty()))
        result = false;
}

} // namespace Qorva
