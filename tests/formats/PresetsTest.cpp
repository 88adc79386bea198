// The presets store over a test family whose payload is two numbers (defaults 0 and 0): loading the
// built-in and user files, saving, names, and the exchange files of import and export.
#include "PresetsTestFamily.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Qorva::Document::Presets;

using namespace PresetsTest;

// A stored file: elements of (name, a, b), the payload in "PresetData" or in the element itself.
QByteArray presetsFile(const char* family, const std::vector<std::tuple<const char*, double, double>>& elements,
                       bool inData = true, int size = -1)
{
    QByteArray text = "<?xml version=\"1.0\"?><Qorva><group name=\"" + QByteArray(family) + "Preset\"><group name=\"presets\">";
    int i = 0;
    for (const auto& [name, a, b] : elements) {
        text += "<group name=\"" + QByteArray::number(++i) + "\"><item Name=\"" + QByteArray(name) + "\"/>";
        const QByteArray values = "<item A=\"" + QByteArray::number(a) + "\"/><item B=\"" + QByteArray::number(b) + "\"/>";
        text += inData ? "<group name=\"PresetData\">" + values + "</group>" : values;
        text += "</group>";
    }
    text += "<item size=\"" + QByteArray::number(size < 0 ? i : size) + "\"/></group></group></Qorva>";
    return text;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class PresetsStore : public ::testing::Test
{
protected:
    QTemporaryDir dir;
};

TEST_F(PresetsStore, LoadsFirstOfRepeatedNamesSkipsDefaultsAndKeepsBuiltInsApart)
{
    TestFamily store("Levels", dir.path());
    writeFile(store.builtInPath(), presetsFile("Levels", {{"Soft", 5, 5}}));
    writeFile(store.userPath(), presetsFile("Levels", {{"Soft", 1, 2}, {"Soft", 3, 4}, {"Plain", 0, 0}}));
    store.Load(true);
    store.Load(false);
    ASSERT_EQ(store.presets.size(), 2u);
    EXPECT_EQ(aOf(store.presets.at(".Soft")), 5);
    EXPECT_EQ(aOf(store.presets.at("Soft")), 1);
    EXPECT_FALSE(store.isModified());

    store.Set(QStringLiteral("Zed"), pair(7, 7));
    EXPECT_TRUE(store.Save());
    TestFamily again("Levels", dir.path());
    again.Load(false);
    ASSERT_EQ(again.presets.size(), 2u) << "only user presets are written";
    EXPECT_TRUE(again.presets.count("Soft") && again.presets.count("Zed"));
}

TEST_F(PresetsStore, SizeDrivesNoLoopPastThePresentElements)
{
    TestFamily store("Levels", dir.path());
    writeFile(store.userPath(), presetsFile("Levels", {{"One", 1, 1}}, true, 2000000000));
    store.Load(false);
    EXPECT_EQ(store.presets.size(), 1u);
}

TEST_F(PresetsStore, NamesAndSignals)
{
    TestFamily store("Levels", dir.path());
    store.Set(QStringLiteral(".Same"), pair(1, 1));
    store.Set(QStringLiteral("Same"), pair(1, 1));
    EXPECT_EQ(store.FindName(pair(1, 1)), QStringLiteral(".Same")) << "the name that sorts first wins";
    EXPECT_EQ(store.FindName(pair(2, 2)), QStringLiteral("Custom"));
    store.Set(QStringLiteral("Zero"), pair(0, 1));
    EXPECT_EQ(store.FindName(pair(0, 0)), QStringLiteral("Default"));

    store.Set(QStringLiteral("Custom_1"), pair(3, 3));
    EXPECT_EQ(store.NewCustomName(), QStringLiteral("Custom_2"));
    EXPECT_EQ(store.NewCustomName(), QStringLiteral("Custom_3")) << "the counter only grows";

    EXPECT_TRUE(store.Save());
    QSignalSpy spy(&store, &Presets::changed);
    store.Erase(QStringLiteral("Missing"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(store.isModified());
    store.Erase(QStringLiteral("Same"));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 2);
    EXPECT_TRUE(store.isModified());
}

TEST_F(PresetsStore, FailedWriteKeepsTheStoreModified)
{
    TestFamily store("Levels", dir.path());
    // The user folder's place is taken by a file: the write cannot succeed.
    writeFile(dir.filePath(QStringLiteral("user")), "not a folder");
    store.Set(QStringLiteral("Soft"), pair(1, 1));
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(store.isModified()) << "Flush and the exit try again";
    QFile::remove(dir.filePath(QStringLiteral("user")));
    store.Flush();
    EXPECT_FALSE(store.isModified());
    EXPECT_TRUE(QFile::exists(store.userPath()));
}

TEST_F(PresetsStore, ExportAndImportExchangeFiles)
{
    TestFamily store("Levels", dir.path());
    store.Set(QStringLiteral(".Built"), pair(9, 9));
    store.Set(QStringLiteral("Soft"), pair(1, 1));
    store.Set(QStringLiteral("Hard"), pair(2, 2));
    QByteArray exchange;
    {
        Qorva::SettingsXML out(&exchange, false);
        store.Export(out, {QStringLiteral("Soft"), QStringLiteral("Hard"), QStringLiteral("Gone")});
    }
    ASSERT_FALSE(exchange.contains("PresetData")) << "exchange files hold the payload in the element";

    QStringList names;
    Qorva::SettingsXML in(&exchange, true);
    ASSERT_TRUE(store.ReadNames(in, names));
    EXPECT_EQ(names, (QStringList{"Soft", "Hard"}));

    QSignalSpy spy(&store, &Presets::changed);
    store.Import(in, {QStringLiteral("Soft")}, false, false);
    EXPECT_EQ(aOf(store.presets.at("Soft1")), 1) << "Rename And Add";
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toString().isEmpty());
    store.Import(in, {QStringLiteral("Soft")}, false, false);
    EXPECT_TRUE(store.presets.count("Soft2"));

    store.Set(QStringLiteral("Hard"), pair(5, 5));
    store.Import(in, {QStringLiteral("Hard")}, true, false);
    EXPECT_EQ(aOf(store.presets.at("Hard")), 2) << "Replace reads into the stored payload";

    store.Import(in, {QStringLiteral("Soft")}, false, true);
    EXPECT_EQ(store.presets.size(), 2u) << "delete all keeps the built-in presets";
    EXPECT_TRUE(store.presets.count(".Built") && store.presets.count("Soft"));
    EXPECT_TRUE(store.isModified());
}

TEST_F(PresetsStore, AnotherFamilysFileHasNoNames)
{
    TestFamily curves("Curves", dir.path());
    curves.Set(QStringLiteral("Soft"), pair(1, 1));
    QByteArray exchange;
    {
        Qorva::SettingsXML out(&exchange, false);
        curves.Export(out, {QStringLiteral("Soft")});
    }
    TestFamily levels("Levels", dir.path());
    Qorva::SettingsXML in(&exchange, true);
    QStringList names;
    EXPECT_FALSE(levels.ReadNames(in, names));
    EXPECT_TRUE(names.isEmpty());
}

} // namespace
