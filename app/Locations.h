#pragma once
// The folders in which the program finds and keeps its files, by location kind.
//
// On Linux the folders of the table are:
//   user local data   (LOCAL_APPDATA)        -> the XDG data home (~/.local/share)
//   user roaming data (APPDATA)              -> the XDG config home (~/.config)
//   shared documents  (COMMON_DOCUMENTS)     -> the XDG data home; the maker folder below it is per user
//   machine data      (COMMON_APPDATA)       -> <prefix>/share
//   program files     (PROGRAM_FILES, _X86, PROGRAM_FILES_COMMON) -> <prefix>
//   colour profiles                           -> /usr/share/color/icc
// where <prefix> is the folder above the running program's folder (the install prefix, or the
// build folder when the program runs from build/bin). The models folder (NN) is
// <prefix>/QORVA/ONNX/models unless the environment variable QORVA_MODELS_DIR names another.
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace Locations {

enum Kind : int {
    InstalledData = 0,
    UserData = 1,
    CommonData = 2,
    CommonDoc = 3,
    Log = 4,
    Binaries = 6,
    Help = 7,
    Config = 8,
    NN = 9,
    Cache = 10,
    Textures = 11,
    Presets = 12,
    UserPresets = 13,
    QorvaPresets = 14,
    FramePacks = 15,
    QorvaActions = 16,
    UserActions = 17,
    Plugins = 18,
    ColorProfiles = 19,
    UserDesktop = 20,
    UserDocuments = 21,
    UserDownloads = 22,
};
inline constexpr int lastKind = 22;

enum class Duplicates : int { KeepAll = 0, KeepNewer = 1, KeepFirst = 2 };

// Known-folder numbers of the table.
enum Csidl : int {
    CSIDL_APPDATA = 26,
    CSIDL_LOCAL_APPDATA = 28,
    CSIDL_COMMON_APPDATA = 35,
    CSIDL_SYSTEM = 37,
    CSIDL_PROGRAM_FILES = 38,
    CSIDL_PROGRAM_FILESX86 = 42,
    CSIDL_PROGRAM_FILES_COMMON = 43,
    CSIDL_COMMON_DOCUMENTS = 46,
};

QString join(const QString& folder, const QString& name);
QString knownFolder(int csidl);
QString makerFolder(int csidl);
QString productFolder(int csidl);

// The product's folder as the machine's configuration names it ("Folder"), or empty.
QString installFolder();
QString appDir();

std::vector<QString> dirs(int kind);
std::string_view kindName(int kind);

QString findIn(const std::vector<QString>& folders, const QString& name);
QString find(int kind, const QString& name);
QString filePath(int kind, const QString& name);
QString writable(int kind);

std::vector<QString> list(int kind, std::wstring_view patterns, Duplicates policy);
std::vector<QString> listDirs(const std::vector<QString>& folders, const QString& patterns, Duplicates policy);
std::vector<QString> listIn(const QString& folder, const QString& patterns, Duplicates policy);
void applyDuplicates(std::vector<QString>& paths, Duplicates policy);

// Every kind with its folders, one text line each, as the command line prints them.
std::vector<std::string> listing();

} // namespace Locations
