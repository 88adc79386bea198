#include "app/Locations.h"

#include "app/ISettings.h"
#include "app/Product.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

namespace Locations {

namespace {

constexpr std::string_view kindNames[] = {
    "InstalledData", "UserData",  "CommonData", "CommonDoc",    "Log",          "",          "Binaries",     "Help",
    "Config",        "NN",        "Cache",      "Textures",     "Presets",      "UserPresets", "QorvaPresets", "FramePacks",
    "QorvaActions",  "UserActions", "Plugins",  "ColorProfiles", "UserDesktop", "UserDocuments", "UserDownloads",
};

const QString maker = QStringLiteral("QORVA");

QString executableDir()
{
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    const QString target = exe.canonicalFilePath();
    return target.isEmpty() ? QString() : QFileInfo(target).absolutePath();
}

QString installPrefix()
{
    const QString exeDir = executableDir();
    return exeDir.isEmpty() ? QString() : QDir::cleanPath(exeDir + QStringLiteral("/.."));
}

QString prefixed(const QString& prefix, const QString& sub)
{
    return prefix.isEmpty() ? QString() : join(prefix, sub);
}

void collect(const QString& folder, const QStringList& components, int depth, std::vector<QString>& out)
{
    const QString& component = components.at(depth);
    if (depth == components.size() - 1) {
        QDirIterator it(folder, {component}, QDir::Files | QDir::NoDotAndDotDot);
        while (it.hasNext())
            out.push_back(it.next());
        return;
    }
    if (component == QLatin1String("**")) {
        collect(folder, components, depth + 1, out);
        QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            collect(it.next(), components, depth + 1, out);
        return;
    }
    QDirIterator it(folder, {component}, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext())
        collect(it.next(), components, depth + 1, out);
}

} // namespace

QString join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return folder + QDir::separator() + name;
}

QString knownFolder(int csidl)
{
    switch (csidl) {
    case CSIDL_LOCAL_APPDATA:
    case CSIDL_COMMON_DOCUMENTS:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case CSIDL_APPDATA:
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    case CSIDL_COMMON_APPDATA:
        return prefixed(installPrefix(), QStringLiteral("share"));
    case CSIDL_PROGRAM_FILES:
    case CSIDL_PROGRAM_FILESX86:
    case CSIDL_PROGRAM_FILES_COMMON:
        return installPrefix();
    default:
        return {};
    }
}

QString makerFolder(int csidl)
{
    const QString folder = knownFolder(csidl);
    return folder.isEmpty() ? QString() : join(folder, maker);
}

QString productFolder(int csidl)
{
    const QString folder = knownFolder(csidl);
    return folder.isEmpty() ? QString() : join(join(folder, maker), Qorva::productName());
}

QString installFolder()
{
    const QVariant value = Qorva::machineValue(QStringLiteral("Folder"));
    if (value.userType() != QMetaType::QString)
        return {};
    const QString folder = value.toString();
    return folder.size() <= 260 ? folder : QString();
}

QString appDir()
{
    static const QString folder = [] {
        QString found = installFolder();
        if (!found.isEmpty())
            return found;
        for (int csidl : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86}) {
            const QString candidate = makerFolder(csidl).isEmpty() ? QString()
                                                                   : join(makerFolder(csidl), Qorva::productName());
            if (!candidate.isEmpty() && QFileInfo::exists(candidate))
                return candidate;
        }
        return executableDir();
    }();
    return folder;
}

std::string_view kindName(int kind)
{
    if (kind < 0 || kind > lastKind)
        return {};
    return kindNames[kind];
}

std::vector<QString> dirs(int kind)
{
    auto PF = productFolder;
    auto MF = makerFolder;
    switch (kind) {
    case InstalledData:
    case Textures:
        return {PF(CSIDL_PROGRAM_FILES_COMMON), MF(CSIDL_PROGRAM_FILES_COMMON), appDir()};
    case UserData:
        return {PF(CSIDL_LOCAL_APPDATA), PF(CSIDL_APPDATA)};
    case CommonData:
        return {PF(CSIDL_COMMON_APPDATA), MF(CSIDL_COMMON_APPDATA), appDir()};
    case CommonDoc:
    case Log:
        return {MF(CSIDL_COMMON_DOCUMENTS)};
    case Binaries:
        return {appDir()};
    case Help:
        return {join(appDir(), QStringLiteral("Help"))};
    case Config:
        return {};
    case NN: {
        // QORVA_MODELS_DIR names another models folder (tests, a models set kept elsewhere).
        const QString chosen = qEnvironmentVariable("QORVA_MODELS_DIR");
        if (!chosen.isEmpty())
            return {chosen};
        return {join(join(MF(CSIDL_PROGRAM_FILES_COMMON), QStringLiteral("ONNX")), QStringLiteral("models"))};
    }
    case Cache:
        return {PF(CSIDL_LOCAL_APPDATA) + QStringLiteral(".x64")};
    case Presets: {
        std::vector<QString> all = dirs(UserPresets);
        for (QString& folder : dirs(QorvaPresets))
            all.push_back(std::move(folder));
        return all;
    }
    case UserPresets:
        return {PF(CSIDL_LOCAL_APPDATA), PF(CSIDL_APPDATA)};
    case QorvaPresets:
        return {join(appDir(), QStringLiteral("Presets"))};
    case FramePacks:
        return {MF(CSIDL_COMMON_DOCUMENTS), MF(CSIDL_PROGRAM_FILES_COMMON), MF(CSIDL_COMMON_APPDATA), appDir()};
    case QorvaActions:
        return {join(appDir(), QStringLiteral("Presets/Actions"))};
    case UserActions:
        return {join(PF(CSIDL_LOCAL_APPDATA), QStringLiteral("Actions")), join(PF(CSIDL_APPDATA), QStringLiteral("Actions"))};
    case Plugins:
        return {join(appDir(), QStringLiteral("plugins"))};
    case ColorProfiles:
        return {QStringLiteral("/usr/share/color/icc")};
    case UserDesktop:
        return {QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)};
    case UserDocuments:
        return {QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)};
    case UserDownloads:
        return {QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)};
    default:
        break;
    }
    throw std::runtime_error("Unexpected Location::dirs() parameter: ");
}

QString findIn(const std::vector<QString>& folders, const QString& name)
{
    for (const QString& folder : folders) {
        const QString candidate = join(folder, name);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

QString find(int kind, const QString& name) { return findIn(dirs(kind), name); }

QString filePath(int kind, const QString& name)
{
    const std::vector<QString> folders = dirs(kind);
    const QString found = findIn(folders, name);
    if (!found.isEmpty())
        return found;
    return join(folders.empty() ? QString() : folders.front(), name);
}

QString writable(int kind)
{
    if (kind == InstalledData || kind == Binaries)
        throw std::logic_error("Locations::writable(" + std::string(kindName(kind)) + ") called; it's RO");
    const std::vector<QString> folders = dirs(kind);
    if (folders.empty())
        return {};
    const QString& folder = folders.front();
    if (!folder.isEmpty() && !QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return folder;
}

void applyDuplicates(std::vector<QString>& paths, Duplicates policy)
{
    std::vector<QString> unique;
    unique.reserve(paths.size());
    for (QString& path : paths) {
        if (std::find(unique.begin(), unique.end(), path) == unique.end())
            unique.push_back(std::move(path));
    }
    paths.swap(unique);
    switch (policy) {
    case Duplicates::KeepAll:
        return;
    case Duplicates::KeepNewer:
        throw std::runtime_error("Duplicates::KeepNewer -- not implemented yet");
    case Duplicates::KeepFirst: {
        std::vector<QString> kept;
        QStringList names;
        for (QString& path : paths) {
            const QString name = QFileInfo(path).fileName();
            if (!names.contains(name, Qt::CaseSensitive)) {
                names.append(name);
                kept.push_back(std::move(path));
            }
        }
        paths.swap(kept);
        return;
    }
    }
    throw std::runtime_error("Unexpected Locations::Duplicates value");
}

std::vector<QString> listIn(const QString& folder, const QString& patterns, Duplicates policy)
{
    std::vector<QString> result;
    const QStringList pieces = patterns.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        const QStringList components = piece.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (!components.isEmpty() && !folder.isEmpty())
            collect(folder, components, 0, result);
    }
    applyDuplicates(result, policy);
    return result;
}

std::vector<QString> list(int kind, std::wstring_view patterns, Duplicates policy)
{
    const QString text = QString::fromWCharArray(patterns.data(), static_cast<int>(patterns.size()));
    return listDirs(dirs(kind), text, policy);
}

std::vector<QString> listDirs(const std::vector<QString>& folders, const QString& text, Duplicates policy)
{
    std::vector<QString> result;
    for (const QString& folder : folders) {
        for (QString& path : listIn(folder, text, policy))
            result.push_back(std::move(path));
    }
    applyDuplicates(result, policy);
    return result;
}

std::vector<std::string> listing()
{
    std::vector<std::string> lines;
    for (int kind = 0; kind <= lastKind; ++kind) {
        if (kindName(kind).empty())
            continue;
        const std::vector<QString> folders = dirs(kind);
        if (folders.size() == 1) {
            lines.push_back(fmt::format("Dir::{:s} = {:s}", kindName(kind), folders.front().toStdString()));
            continue;
        }
        lines.push_back(fmt::format("Dir::{:s} = [", kindName(kind)));
        for (const QString& folder : folders)
            lines.push_back(fmt::format("  {:s}", folder.toStdString()));
        lines.push_back("]");
    }
    return lines;
}

} // namespace Locations
