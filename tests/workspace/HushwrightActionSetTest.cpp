// The window's command set: which commands each build has, their keys, and where help goes.
#include "workspace/HushwrightActionSet.h"

#include "app/Locations.h"
#include "app/Product.h"

#include <QDir>
#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

TEST(HushwrightActionSet, BuildsAndKeys)
{
    QObject window;
    THushwrightActionSet standalone(&window);
    EXPECT_NE(standalone.open(), nullptr);
    EXPECT_NE(standalone.batch(), nullptr);
    EXPECT_EQ(standalone.apply(), nullptr);
    EXPECT_EQ(standalone.save()->shortcut(), QKeySequence(QKeySequence::Save));
    EXPECT_EQ(standalone.run()->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_EQ(standalone.about()->menuRole(), QAction::AboutRole);
    EXPECT_FALSE(standalone.run()->isIconVisibleInMenu());

    THushwrightActionSet plugIn(&window, THushwrightActionSet::Build::PlugIn);
    EXPECT_EQ(plugIn.open(), nullptr);
    EXPECT_EQ(plugIn.save(), nullptr);
    EXPECT_EQ(plugIn.print(), nullptr);
    EXPECT_EQ(plugIn.batch(), nullptr);
    ASSERT_NE(plugIn.apply(), nullptr);
    EXPECT_EQ(plugIn.apply()->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    EXPECT_NE(plugIn.run(), nullptr);
}

TEST(HushwrightActionSet, HelpFileOrOnlinePage)
{
    const QUrl online = THushwrightActionSet::helpAddress(QStringLiteral("xx"));
    if (online.isLocalFile())
        GTEST_SKIP() << "a help file is installed on this machine";
    EXPECT_TRUE(online.path().endsWith(QStringLiteral("/xx/%1-tutorial/howwork/index.php")
                                           .arg(Qorva::productNameLower())))
        << online.toString().toStdString();

    const std::vector<QString> folders = Locations::dirs(7);
    if (folders.empty() || !QDir().mkpath(folders.front()))
        GTEST_SKIP() << "no help folder to write into";
    const QString general = QDir(folders.front()).filePath(QStringLiteral("index.html"));
    const QString french = QDir(folders.front()).filePath(QStringLiteral("index_xx.html"));
    QFile(general).open(QIODevice::WriteOnly);
    EXPECT_EQ(THushwrightActionSet::helpAddress(QStringLiteral("xx")).toLocalFile(), general);
    QFile(french).open(QIODevice::WriteOnly);
    EXPECT_EQ(THushwrightActionSet::helpAddress(QStringLiteral("xx")).toLocalFile(), french);
    QFile::remove(general);
    QFile::remove(french);
}

} // namespace
