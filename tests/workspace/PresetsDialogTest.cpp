// The presets dialog: the export name rules, the "Select all" summary and what clicking it does,
// the import-only controls, and the files it reads and writes.
#include "workspace/presets/PresetsUI.h"
#include "workspace/OptionIds.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

Qorva::OptionSet preset(const char* name, int fade)
{
    Qorva::OptionSet set;
    set.name = QLatin1String(name);
    set.setInt(Qorva::optionId("kALA"), fade);
    return set;
}

TEST(PresetsDialog, ExportNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/a.", "/tmp/a.denoise"},         {"/tmp/b.DENOISE", "/tmp/b.DENOISE"},
        {"/tmp/c", "/tmp/c.denoise"},          {"  /tmp/d..  ", "/tmp/d.denoise"},
        {"C:\\presets\\e", "C:/presets/e.denoise"}, {"/tmp/f.denoise", "/tmp/f.denoise"},
    };
    for (const auto& [chosen, stored] : cases)
        EXPECT_EQ(PresetsUI::normalisedExportPath(QLatin1String(chosen)), QLatin1String(stored)) << chosen;
}

TEST(PresetsDialog, SelectAllSummarisesTheItems)
{
    PresetsUI dialog(1);
    dialog.dialogPresets = {preset("a", 1), preset("b", 2), preset("c", 3)};
    dialog.fillPresetList();
    auto& ui = dialog.ui;
    EXPECT_EQ(ui.ckGlobal->checkState(), Qt::Checked);
    EXPECT_TRUE(ui.btnOk->isEnabled());
    for (int i = 0; i < 3; ++i)
        ui.presetList->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(ui.ckGlobal->checkState(), Qt::Unchecked);
    EXPECT_FALSE(ui.btnOk->isEnabled());
    ui.presetList->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(ui.ckGlobal->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(ui.btnOk->isEnabled());
    ui.ckGlobal->click();
    EXPECT_EQ(ui.ckGlobal->checkState(), Qt::Checked);
    EXPECT_FALSE(ui.ckGlobal->isTristate());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ui.presetList->item(i)->checkState(), Qt::Checked);
    ui.ckGlobal->click();
    EXPECT_FALSE(ui.btnOk->isEnabled());
    EXPECT_EQ(ui.presetList->item(0)->checkState(), Qt::Unchecked);
}

TEST(PresetsDialog, ImportOnlyControls)
{
    PresetsUI import(1);
    import.show();
    EXPECT_EQ(import.ui.btnOk->text(), QStringLiteral("Import"));
    EXPECT_FALSE(import.ui.btnOk->isEnabled());
    EXPECT_TRUE(import.ui.grpAction->isVisible());
    EXPECT_TRUE(import.ui.btnRename->isChecked());
    import.ui.chkDeleteAll->setChecked(true);
    EXPECT_FALSE(import.ui.grpAction->isEnabled());
    EXPECT_EQ(import.windowTitle(), QStringLiteral("User presets"));

    PresetsUI exportDialog(0);
    exportDialog.show();
    EXPECT_EQ(exportDialog.ui.btnOk->text(), QStringLiteral("Export"));
    EXPECT_FALSE(exportDialog.ui.grpAction->isVisible());
    EXPECT_FALSE(exportDialog.ui.chkDeleteAll->isVisible());
    EXPECT_FALSE(exportDialog.ui.line_2->isVisible());
}

TEST(PresetsDialog, WritesTheCheckedPresetsAndReadsThemBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.denoise"));
    PresetsUI exportDialog(0);
    exportDialog.dialogPresets = {preset("a", 1), preset("b", 2), preset("c", 3)};
    exportDialog.fillPresetList();
    exportDialog.ui.presetList->item(1)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(exportDialog.saveFile(path));
    EXPECT_FALSE(exportDialog.saveFile(QString()));

    PresetsUI import(1);
    ASSERT_TRUE(import.loadFile(path));
    ASSERT_EQ(import.dialogPresets.size(), 2);
    EXPECT_EQ(import.dialogPresets[1].name, QStringLiteral("c"));
    EXPECT_EQ(import.ui.presetList->count(), 2);
    EXPECT_EQ(import.ui.ckGlobal->checkState(), Qt::Checked);
    EXPECT_FALSE(import.loadFile(QString()));
}

} // namespace
