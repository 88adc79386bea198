#include "app/CommandLine.h"
#include "app/Locations.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// argv as the process gets it, with the texts kept alive beside it.
struct Args
{
    explicit Args(std::vector<std::string> list) : texts(std::move(list))
    {
        for (std::string& t : texts)
            pointers.push_back(t.data());
        pointers.push_back(nullptr);
        argc = int(texts.size());
        argv = pointers.data();
    }
    std::vector<std::string> visible() const { return {argv, argv + argc}; }
    std::vector<std::string> all() const { return {argv, argv + texts.size()}; }

    std::vector<std::string> texts;
    std::vector<char*> pointers;
    int argc;
    char** argv;
};

TEST(CommandLine, TakeOptionRotatesTheMatchToTheEnd)
{
    struct Case
    {
        std::vector<std::string> in;
        const char* option;
        bool found;
        std::vector<std::string> after;
        const char* why;
    };
    const Case cases[] = {
        {{"prog", "a", "--x", "b", "c"}, "--x", true, {"prog", "a", "b", "c", "--x"}, "the rest keep their order"},
        {{"prog", "--x", "a", "--x"}, "--x", true, {"prog", "a", "--x", "--x"}, "only the first match moves"},
        {{"prog", "a", "--x"}, "--x", true, {"prog", "a", "--x"}, "already last"},
        {{"--x", "a"}, "--x", false, {"--x", "a"}, "the program name is never an option"},
        {{"prog"}, "--x", false, {"prog"}, "nothing but the program"},
        {{"prog", "--X", "-x", "--x "}, "--x", false, {"prog", "--X", "-x", "--x "}, "exact bytes only"},
    };
    for (const Case& c : cases) {
        Args args(c.in);
        EXPECT_EQ(Qorva::takeOption(args.argc, args.argv, c.option), c.found) << c.why;
        EXPECT_EQ(args.argc, int(c.in.size()) - (c.found ? 1 : 0)) << c.why;
        EXPECT_EQ(args.all(), c.after) << c.why;
    }
}

std::string runParse(Args& args, bool& ends)
{
    testing::internal::CaptureStdout();
    ends = Qorva::parseCommandLine(args.argc, args.argv);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(CommandLine, VersionWinsOverQtAndIsTheOnlyLine)
{
    for (const auto& list : {std::vector<std::string>{"prog", "--version"},
                             std::vector<std::string>{"prog", "--qt", "file.png", "--version"},
                             std::vector<std::string>{"prog", "--console", "--version", "--locations"}}) {
        Args args(list);
        bool ends = false;
        EXPECT_EQ(runParse(args, ends), "13.2.3334.30558 app (64bit)\n");
        EXPECT_TRUE(ends);
    }
}

TEST(CommandLine, ConsoleAloneGoesOnAndIsRemoved)
{
    Args args({"prog", "--console", "photo.png", "--Version"});
    bool ends = true;
    EXPECT_EQ(runParse(args, ends), "");
    EXPECT_FALSE(ends);
    EXPECT_EQ(args.visible(), (std::vector<std::string>{"prog", "photo.png", "--Version"}));
}

TEST(CommandLine, QtPathsInTheirOrder)
{
    Args args({"prog", "--console", "--qt"});
    bool ends = false;
    const std::string out = runParse(args, ends);
    EXPECT_TRUE(ends);
    ASSERT_EQ(out.rfind("QLibraryInfo paths:\nPrefixPath => ", 0), 0u) << out;
    size_t at = 0;
    for (const char* name : {"PrefixPath", "DocumentationPath", "HeadersPath", "LibrariesPath", "LibraryExecutablesPath",
                             "BinariesPath", "PluginsPath", "ImportsPath", "Qml2ImportsPath", "ArchDataPath",
                             "DataPath", "TranslationsPath", "ExamplesPath", "TestsPath", "SettingsPath"}) {
        const size_t next = out.find(std::string("\n") + name + " => ", at);
        ASSERT_NE(next, std::string::npos) << name;
        at = next + 1;
    }
}

TEST(CommandLine, LocationsListEveryKindAndBracketEmptyOnes)
{
    Args args({"prog", "--locations"});
    bool ends = false;
    const std::string out = runParse(args, ends);
    EXPECT_TRUE(ends);
    EXPECT_NE(out.find("Dir::Config = [\n]\n"), std::string::npos) << out;
    // Every kind by name; a kind with no folder or several gets brackets, one with none closes at once.
    for (int kind = 0; kind <= Locations::lastKind; ++kind) {
        const std::string name(Locations::kindName(kind));
        if (name.empty())
            continue;
        const std::vector<QString> dirs = Locations::dirs(kind);
        const std::string head = "Dir::" + name + " = ";
        if (dirs.size() == 1)
            EXPECT_NE(out.find(head + dirs.front().toStdString() + "\n"), std::string::npos) << name;
        else if (dirs.empty())
            EXPECT_NE(out.find(head + "[\n]\n"), std::string::npos) << name;
        else
            EXPECT_NE(out.find(head + "[\n  " + dirs.front().toStdString() + "\n"), std::string::npos) << name;
    }
}

} // namespace
