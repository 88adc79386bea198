#include "app/Locations.h"
#include "app/Product.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "IsolatedSettings.h"
#include "QtPrinters.h"

#include <algorithm>

namespace {

QString prefix() { return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/.."); }

TEST(Locations, EveryKindResolves)
{
    for (int kind = 0; kind <= Locations::lastKind; ++kind) {
        if (kind == 5) {
            EXPECT_THROW(Locations::dirs(kind), std::runtime_error);
            continue;
        }
        EXPECT_FALSE(Locations::kindName(kind).empty()) << kind;
        const std::vector<QString> folders = Locations::dirs(kind);
        if (kind == Locations::Config) {
            EXPECT_TRUE(folders.empty());
            continue;
        }
        ASSERT_FALSE(folders.empty()) << kind;
        for (const QString& folder : folders)
            EXPECT_TRUE(QDir::isAbsolutePath(folder)) << Locations::kindName(kind) << ": " << folder.toStdString();
    }
    EXPECT_THROW(Locations::dirs(23), std::runtime_error);
    EXPECT_THROW(Locations::dirs(-1), std::runtime_error);
    EXPECT_TRUE(Locations::kindName(23).empty());
    EXPECT_EQ(Locations::kindName(6), "Binaries");
}

TEST(Locations, LinuxTable)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString product = Qorva::productName();
    using V = std::vector<QString>;
    EXPECT_EQ(Locations::dirs(Locations::Log), V{data + "/QORVA"});
    EXPECT_EQ(Locations::dirs(Locations::CommonDoc), V{data + "/QORVA"});
    EXPECT_EQ(Locations::dirs(Locations::UserPresets), (V{data + "/QORVA/" + product, config + "/QORVA/" + product}));
    EXPECT_EQ(Locations::dirs(Locations::Cache), V{data + "/QORVA/" + product + ".x64"});
    EXPECT_EQ(Locations::dirs(Locations::NN), V{prefix() + "/QORVA/ONNX/models"});
    qputenv("QORVA_MODELS_DIR", "/elsewhere/models");
    EXPECT_EQ(Locations::dirs(Locations::NN), V{"/elsewhere/models"});
    qunsetenv("QORVA_MODELS_DIR");
    EXPECT_EQ(Locations::dirs(Locations::ColorProfiles), V{"/usr/share/color/icc"});
    EXPECT_EQ(Locations::dirs(Locations::Binaries), V{QCoreApplication::applicationDirPath()});
    EXPECT_EQ(Locations::dirs(Locations::Help), V{QCoreApplication::applicationDirPath() + "/Help"});
    EXPECT_EQ(Locations::dirs(Locations::CommonData).front(), prefix() + "/share/QORVA/" + product);

    V presets = Locations::dirs(Locations::UserPresets);
    presets.push_back(QCoreApplication::applicationDirPath() + "/Presets");
    EXPECT_EQ(Locations::dirs(Locations::Presets), presets);
}

TEST(Locations, JoinFindAndFilePath)
{
    EXPECT_EQ(Locations::join("", "a"), "a");
    EXPECT_EQ(Locations::join("/x/", "a"), "/x/a");
    EXPECT_EQ(Locations::join("C:\\x\\", "a"), "C:\\x\\a");
    EXPECT_EQ(Locations::join("/x", "Presets/Actions"), "/x/Presets/Actions");

    QTemporaryDir first, second;
    QFile(second.filePath("p.xml")).open(QIODevice::WriteOnly);
    const std::vector<QString> folders{first.path(), second.path()};
    EXPECT_EQ(Locations::findIn(folders, "p.xml"), second.filePath("p.xml"));
    EXPECT_EQ(Locations::findIn(folders, "none.xml"), "");
    EXPECT_EQ(Locations::findIn({}, "p.xml"), "");
    EXPECT_EQ(Locations::find(Locations::Help, "index_en.html"), "");
    EXPECT_EQ(Locations::filePath(Locations::UserPresets, "x.preset"),
              Locations::dirs(Locations::UserPresets).front() + "/x.preset");
    EXPECT_EQ(Locations::filePath(Locations::Config, "x"), "x");
}

TEST(Locations, Writable)
{
    try {
        Locations::writable(Locations::Binaries);
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Locations::writable(Binaries) called; it's RO");
    }
    EXPECT_THROW(Locations::writable(Locations::InstalledData), std::logic_error);
    const QString log = Locations::writable(Locations::Log);
    EXPECT_TRUE(QFileInfo(log).isDir()) << log.toStdString();
}

TEST(Locations, InstallFolderFromTheMachineConfiguration)
{
    isolatedSettingsRoot();
    EXPECT_EQ(Locations::installFolder(), "");
    qputenv("Folder", "/opt/qorva");
    EXPECT_EQ(Locations::installFolder(), "/opt/qorva");
    qputenv("Folder", QByteArray(300, 'x'));
    EXPECT_EQ(Locations::installFolder(), "") << "longer than the value may be";
    qunsetenv("Folder");
    EXPECT_EQ(Locations::appDir(), QCoreApplication::applicationDirPath());
}

class Listing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* path : {"a/a.icc", "a/B.ICC", "a/.hidden.icc", "a/sub/deep/c.icc", "a/sub/d.icm", "b/a.icc",
                                 "c/a.icc", "a/Profiles/p.icc", "a/dir.icc/x.txt"}) {
            const QString file = root.filePath(path);
            QDir().mkpath(QFileInfo(file).absolutePath());
            QFile(file).open(QIODevice::WriteOnly);
        }
    }
    QString at(const char* path) const { return root.filePath(path); }
    QTemporaryDir root;
};

std::vector<QString> sorted(std::vector<QString> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(Listing, PatternsAndDuplicates)
{
    using V = std::vector<QString>;
    using Locations::Duplicates;
    EXPECT_EQ(sorted(Locations::listIn(at("a"), "*.icc;*.ICC", Duplicates::KeepAll)), sorted(V{at("a/B.ICC"), at("a/a.icc")}))
        << "each file once, hidden files and folders left out";
    EXPECT_EQ(sorted(Locations::listIn(at("a"), "**/*.icc", Duplicates::KeepAll)),
              sorted(V{at("a/B.ICC"), at("a/a.icc"), at("a/sub/deep/c.icc"), at("a/Profiles/p.icc")}));
    EXPECT_EQ(Locations::listIn(at("a"), "/Profiles/*.icc", Duplicates::KeepAll), V{at("a/Profiles/p.icc")});
    EXPECT_EQ(Locations::listIn(at("a"), "s*/*.icm,", Duplicates::KeepAll), V{at("a/sub/d.icm")});

    const V three{at("a"), at("b"), at("c")};
    EXPECT_EQ(Locations::listDirs({at("a"), at("b")}, "a.icc", Duplicates::KeepAll), (V{at("a/a.icc"), at("b/a.icc")}));
    EXPECT_EQ(Locations::listDirs(three, "a.icc", Duplicates::KeepFirst), V{at("a/a.icc")});
    EXPECT_EQ(Locations::listDirs({at("a"), at("a")}, "a.icc", Duplicates::KeepAll), V{at("a/a.icc")});
    EXPECT_THROW(Locations::listDirs(three, "a.icc", Duplicates::KeepNewer), std::runtime_error);
    EXPECT_THROW(Locations::listDirs(three, "a.icc", static_cast<Duplicates>(7)), std::runtime_error);
    EXPECT_TRUE(Locations::list(Locations::Config, L"*.icc", Duplicates::KeepAll).empty());
}

TEST(Locations, PrintableListing)
{
    const std::vector<std::string> lines = Locations::listing();
    auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has("Dir::ColorProfiles = /usr/share/color/icc"));
    const auto config = std::find(lines.begin(), lines.end(), "Dir::Config = [");
    ASSERT_NE(config, lines.end());
    EXPECT_EQ(*(config + 1), "]");
    const auto user = std::find(lines.begin(), lines.end(), "Dir::UserData = [");
    ASSERT_NE(user, lines.end());
    EXPECT_EQ((user + 1)->rfind("  /", 0), 0u);
    EXPECT_EQ(lines.front().rfind("Dir::InstalledData = [", 0), 0u);
}

} // namespace
