// The window's filter presets driven as a user does: selecting, changing a value, saving under a
// name, overwriting, deleting, importing with the presets dialog, and what the settings bring back
// at the next start, including stored user presets that are broken or miscounted.
#include "workspace/HushwrightUI.h"
#include "workspace/OptionIds.h"
#include "workspace/PluginUI.h"
#include "workspace/presets/PresetsUI.h"

#include "gui/QorvaParam.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Qorva::optionId;

// Runs a step on the next modal dialog, keeping its title and label texts.
class OnModal : public QObject
{
public:
    explicit OnModal(std::function<void(QWidget*)> step) : step(std::move(step))
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            timer.stop();
            asked = modal->windowTitle();
            for (const QLabel* label : modal->findChildren<QLabel*>())
                asked += QLatin1Char('|') + label->text();
            ++count;
            this->step(modal);
        });
        timer.start(0);
    }
    static std::function<void(QWidget*)> click(const QString& text)
    {
        return [text](QWidget* modal) {
            for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
                if (b->isVisible() && b->text().remove(QLatin1Char('&')) == text) {
                    b->click();
                    return;
                }
            }
        };
    }

    QString asked;
    int count = 0;

private:
    std::function<void(QWidget*)> step;
    QTimer timer;
};

void typeInto(QorvaParam* row, int value)
{
    row->spinBox()->setValue(value);
    emit row->spinBox()->editingFinished();
}

class Presets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QORVA_ONNXRUNTIME_DIR", QORVA_ONNXRUNTIME_DIR);
        qputenv("QORVA_MODELS_DIR", QORVA_SHIPPED_MODELS_DIR);
        QSettings().clear();
        QSettings().setValue(QStringLiteral("OldAlgorithm"), true);
    }
    void start()
    {
        window = std::make_unique<PluginUI>();
        window->denoisePanel->setAIMode(false);
    }
    QComboBox* combo() const { return window->comboPresets; }
    QorvaParam* fade() const { return window->denoisePanel->form().LmAmountLabel; }
    // Selects a preset as the combo's activation does.
    void choose(int index)
    {
        combo()->setCurrentIndex(index);
        window->my_comboPresets_changed(index);
    }
    void saveAs(const QString& name)
    {
        combo()->setEditText(name);
        window->my_savePreset_clicked();
    }
    int intense() const { return 4; } // after "Auto Filtering" and three presets of the list

    std::unique_ptr<PluginUI> window;
};

TEST_F(Presets, FirstClassicStartSelectsAutoFiltering)
{
    start();
    EXPECT_EQ(combo()->currentIndex(), 0);
    EXPECT_EQ(combo()->currentText(), QStringLiteral("Auto Filtering"));
    EXPECT_EQ(PluginUI::builtinPresetCount, 15);
    EXPECT_TRUE(window->denoisePanel->form().chkAutoMode->isChecked());
    EXPECT_FALSE(combo()->isEditable());
    EXPECT_FALSE(window->presetChanged);
    EXPECT_FALSE(window->deletePreset->isEnabled());
    EXPECT_FALSE(window->resultReady);
    EXPECT_EQ(combo()->itemData(14, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));
}

TEST_F(Presets, ChangeUnderABuiltInOffersANumberedName)
{
    start();
    choose(intense());
    ASSERT_EQ(combo()->currentText(), QStringLiteral("Intense"));
    EXPECT_EQ(fade()->value(), 100);
    typeInto(fade(), 61);
    EXPECT_TRUE(combo()->isEditable());
    EXPECT_EQ(combo()->currentText(), QStringLiteral("Intense (1)"));
    EXPECT_TRUE(window->savePreset->isEnabled());
    EXPECT_TRUE(window->resetParam->isEnabled());
    EXPECT_FALSE(window->deletePreset->isEnabled());
    EXPECT_EQ(window->currentPresetIndex, -1);
    EXPECT_EQ(window->lastBuiltinPresetIndex, intense());

    window->my_savePreset_clicked();
    ASSERT_EQ(window->presets.size(), 16);
    EXPECT_EQ(window->presets.last().name, QStringLiteral("Intense (1)"));
    EXPECT_EQ(window->presets.last().text(optionId("kALA")), QStringLiteral("61"));
    EXPECT_EQ(combo()->currentIndex(), 15);
    EXPECT_FALSE(combo()->isEditable());
    EXPECT_TRUE(window->deletePreset->isEnabled());
    EXPECT_EQ(combo()->itemData(15, Qt::UserRole + 2).toInt(), window->presets.last().number);

    // The name of a built-in preset typed in gives the next free number; Reset goes back.
    typeInto(fade(), 62);
    saveAs(QStringLiteral("Intense"));
    EXPECT_EQ(window->presets.last().name, QStringLiteral("Intense (2)"));
    typeInto(fade(), 20);
    window->my_resetParam_clicked();
    EXPECT_EQ(fade()->value(), 62);
}

TEST_F(Presets, SavingOverAUserPresetAsks)
{
    start();
    typeInto(fade(), 40);
    saveAs(QStringLiteral("Mine"));
    typeInto(fade(), 41);
    saveAs(QStringLiteral("Other"));
    ASSERT_EQ(window->presets.size(), 17);

    typeInto(fade(), 77);
    {
        OnModal no(OnModal::click(QStringLiteral("No")));
        saveAs(QStringLiteral("Mine"));
        EXPECT_EQ(no.count, 1);
        EXPECT_TRUE(no.asked.contains(QStringLiteral("Overwrite this preset?")));
    }
    EXPECT_EQ(window->presets.at(15).text(optionId("kALA")), QStringLiteral("40"));
    EXPECT_TRUE(combo()->isEditable());
    {
        OnModal yes(OnModal::click(QStringLiteral("Yes")));
        saveAs(QStringLiteral("Mine"));
        EXPECT_EQ(yes.count, 1);
    }
    ASSERT_EQ(window->presets.size(), 17);
    EXPECT_EQ(window->presets.at(15).name, QStringLiteral("Mine"));
    EXPECT_EQ(window->presets.at(15).text(optionId("kALA")), QStringLiteral("77"));
    EXPECT_EQ(combo()->currentIndex(), 15);
}

TEST_F(Presets, DeletingTheOnlyUserPresetSelectsTheLastBuiltIn)
{
    start();
    typeInto(fade(), 40);
    saveAs(QStringLiteral("Mine"));
    ASSERT_EQ(combo()->currentIndex(), 15);
    OnModal yes(OnModal::click(QStringLiteral("Yes")));
    window->my_deletePreset_clicked();
    EXPECT_EQ(yes.count, 1);
    EXPECT_TRUE(yes.asked.contains(QStringLiteral("Delete this preset?")));
    EXPECT_EQ(window->presets.size(), 15);
    EXPECT_EQ(combo()->currentIndex(), 13);
    EXPECT_EQ(combo()->currentText(), QStringLiteral("Soft Blur*"));
    EXPECT_EQ(window->currentPresetIndex, 13);
    EXPECT_EQ(fade()->value(), 70) << "the last built-in was applied";

    // Built-in entries cannot be deleted.
    window->my_deletePreset_clicked();
    EXPECT_EQ(window->presets.size(), 15);
}

TEST_F(Presets, StoredIndexOnTheSeparatorMovesOn)
{
    QSettings().setValue(QStringLiteral("Denoise/Presets/UserCurrentPreset"), 14);
    start();
    EXPECT_EQ(combo()->currentIndex(), 0) << "the entry after the separator is past the list";
    window.reset();
    QSettings().setValue(QStringLiteral("Denoise/Presets/UserCurrentPreset"), 99);
    start();
    EXPECT_EQ(combo()->currentIndex(), 0);
}

TEST_F(Presets, ImportRenamesBuiltInNamesAndReplacesUserOnes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("import.denoise"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<?xml version=\"1.0\"?><preset_list version=\"1.0\" useStyle=\"aSVA\">"
                "<preset name=\"Satin\"><hushwright_option id=\"1\"><option id=\"kALA\" value=\"11\"/></hushwright_option></preset>"
                "<preset name=\"Mine\"><hushwright_option id=\"1\"><option id=\"kALA\" value=\"12\"/></hushwright_option></preset>"
                "</preset_list>");
    }
    start();
    typeInto(fade(), 40);
    saveAs(QStringLiteral("Mine"));
    typeInto(fade(), 41);
    saveAs(QStringLiteral("Keep"));
    OnModal replace([](QWidget* modal) {
        modal->findChild<QRadioButton*>(QStringLiteral("btnReplace"))->setChecked(true);
        modal->findChild<QPushButton*>(QStringLiteral("btnOk"))->click();
    });
    window->importPresets(path);
    ASSERT_EQ(replace.count, 1);
    QStringList names;
    for (int i = 15; i < window->presets.size(); ++i)
        names << window->presets.at(i).name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("Keep"), QStringLiteral("Satin (1)"), QStringLiteral("Mine")}));
    EXPECT_EQ(window->presets.last().text(optionId("kALA")), QStringLiteral("12"));
    EXPECT_EQ(combo()->count(), 18);
    EXPECT_EQ(combo()->itemText(16), QStringLiteral("Satin (1)"));
    EXPECT_EQ(combo()->currentIndex(), 17);
    EXPECT_EQ(fade()->value(), 12);
    EXPECT_EQ(QSettings().value(QStringLiteral("Denoise/Presets/UserPresetCount")).toInt(), 3);

    // A file that is no preset list shows the reader's message and opens no dialog.
    const QString bad = dir.filePath(QStringLiteral("bad.denoise"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html/>");
    f.close();
    OnModal box(OnModal::click(QStringLiteral("OK")));
    window->importPresets(bad);
    EXPECT_EQ(box.count, 1);
    EXPECT_TRUE(box.asked.contains(QStringLiteral("Parse error in file %1 at line 1, column 7:\n"
                                                  "The file is not an 'preset_list' version 1.0 file.")
                                       .arg(bad)))
        << box.asked.toStdString();
    EXPECT_EQ(window->presets.size(), 18);
}

TEST_F(Presets, StateAndModifiedValuesComeBack)
{
    start();
    typeInto(fade(), 40);
    saveAs(QStringLiteral("Mine"));
    choose(intense());
    typeInto(fade(), 33);
    window.reset();

    start();
    EXPECT_EQ(window->presets.size(), 16);
    EXPECT_TRUE(combo()->isEditable());
    EXPECT_EQ(combo()->currentText(), QStringLiteral("Intense (1)"));
    EXPECT_EQ(fade()->value(), 33);
    EXPECT_TRUE(window->presetChanged);
    EXPECT_EQ(window->lastBuiltinPresetIndex, intense());
    window->my_resetParam_clicked();
    EXPECT_EQ(fade()->value(), 100);
    EXPECT_EQ(combo()->currentText(), QStringLiteral("Intense"));

    // Each engine keeps its own list.
    window.reset();
    QSettings().setValue(QStringLiteral("OldAlgorithm"), false);
    start();
    EXPECT_EQ(PluginUI::builtinPresetCount, 5);
    EXPECT_EQ(window->presets.size(), 5);
    EXPECT_EQ(combo()->itemText(0), QStringLiteral("Default"));
}

TEST_F(Presets, ExportOffersOnlyNamedUserPresets)
{
    QSettings s;
    s.setValue(QStringLiteral("Denoise/Presets/UserPresetCount"), 2);
    s.setValue(QStringLiteral("Denoise/Presets/UserPreset1"), QStringLiteral("name{=}{;}version{=}1.1"));
    s.setValue(QStringLiteral("Denoise/Presets/UserPreset2"), QStringLiteral("name{=}Mine{;}version{=}1.1"));
    s.sync();
    start();
    QStringList offered;
    OnModal look([&offered](QWidget* modal) {
        auto* dialog = static_cast<PresetsUI*>(modal);
        for (const auto& p : dialog->dialogPresets)
            offered << p.name;
        dialog->ui.btnCancel->click();
    });
    window->my_btnSavePresets_clicked();
    EXPECT_EQ(look.count, 1);
    EXPECT_EQ(offered, QStringList{QStringLiteral("Mine")});
}

TEST_F(Presets, BrokenOrMiscountedStoredPresetsAreSkipped)
{
    QSettings s;
    s.beginGroup(QStringLiteral("Denoise/Presets"));
    s.setValue(QStringLiteral("UserPresetCount"), 3);
    s.setValue(QStringLiteral("UserPreset1"), QStringLiteral("name{=}First{;}version{=}1.1{;}1799441473{=}21"));
    s.setValue(QStringLiteral("UserPreset2"), QStringLiteral("not an option set"));
    s.setValue(QStringLiteral("UserPreset3"), QStringLiteral("name{=}Third{;}version{=}1.1{;}1799441473{=}23"));
    s.setValue(QStringLiteral("UserPreset4"), QStringLiteral("name{=}Beyond{;}version{=}1.1"));
    s.endGroup();
    s.sync();
    start();
    ASSERT_EQ(window->presets.size(), 17);
    EXPECT_EQ(window->presets.at(15).name, QStringLiteral("First"));
    EXPECT_EQ(window->presets.at(16).name, QStringLiteral("Third")) << "loaded past the broken one";
    window->savePresets();
    QSettings after;
    EXPECT_EQ(after.value(QStringLiteral("Denoise/Presets/UserPresetCount")).toInt(), 2);
    EXPECT_TRUE(after.value(QStringLiteral("Denoise/Presets/UserPreset2")).toString().contains(QStringLiteral("Third")));
    window.reset();

    // A huge count drives nothing past the keys present.
    QSettings().setValue(QStringLiteral("Denoise/Presets/UserPresetCount"), 2000000000);
    start();
    EXPECT_EQ(window->presets.size(), 17);
}

} // namespace
