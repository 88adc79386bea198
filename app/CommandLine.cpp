#include "app/CommandLine.h"

#include "app/Locations.h"
#include "app/Product.h"

#include <QLibraryInfo>

#include <fmt/format.h>

#include <cstdio>
#include <cstring>

namespace Qorva {

bool takeOption(int& argc, char** argv, const char* option)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) != 0)
            continue;
        char* found = argv[i];
        for (int k = i; k + 1 < argc; ++k)
            argv[k] = argv[k + 1];
        argv[argc - 1] = found;
        --argc;
        return true;
    }
    return false;
}

namespace {

void printQtPaths()
{
    struct Entry
    {
        const char* name;
        QLibraryInfo::LibraryLocation location;
    };
    static const Entry entries[] = {
        {"PrefixPath", QLibraryInfo::PrefixPath},
        {"DocumentationPath", QLibraryInfo::DocumentationPath},
        {"HeadersPath", QLibraryInfo::HeadersPath},
        {"LibrariesPath", QLibraryInfo::LibrariesPath},
        {"LibraryExecutablesPath", QLibraryInfo::LibraryExecutablesPath},
        {"BinariesPath", QLibraryInfo::BinariesPath},
        {"PluginsPath", QLibraryInfo::PluginsPath},
        {"ImportsPath", QLibraryInfo::ImportsPath},
        {"Qml2ImportsPath", QLibraryInfo::Qml2ImportsPath},
        {"ArchDataPath", QLibraryInfo::ArchDataPath},
        {"DataPath", QLibraryInfo::DataPath},
        {"TranslationsPath", QLibraryInfo::TranslationsPath},
        {"ExamplesPath", QLibraryInfo::ExamplesPath},
        {"TestsPath", QLibraryInfo::TestsPath},
        {"SettingsPath", QLibraryInfo::SettingsPath},
    };
    std::puts("QLibraryInfo paths:");
    for (const Entry& entry : entries)
        std::puts(fmt::format("{:s} => {:s}", entry.name, QLibraryInfo::location(entry.location).toStdString()).c_str());
}

} // namespace

bool parseCommandLine(int& argc, char**& argv)
{
    // A console of its own is a Windows matter: here the streams are already the terminal's.
    (void)takeOption(argc, argv, "--console");
    if (takeOption(argc, argv, "--version")) {
        std::puts(productVersionText().toStdString().c_str());
        return true;
    }
    if (takeOption(argc, argv, "--locations")) {
        for (const std::string& line : Locations::listing())
            std::puts(line.c_str());
        return true;
    }
    if (takeOption(argc, argv, "--qt")) {
        printQtPaths();
        return true;
    }
    return false;
}

} // namespace Qorva
