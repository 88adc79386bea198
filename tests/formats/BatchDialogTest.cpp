// The batch dialog, driven offscreen as a user does: the name pattern it shows and stores, the
// folder buttons, the preset row, the format lists and the save-options button, and the folder
// checks of Start; message boxes and file dialogs are answered from a zero-delay timer.
#include "FormatTestUtil.h"
#include "ModalAnswer.h"

#include "app/AppSettings.h"
#include "formats/SaveOptionsPanels.h"
#include "formats/batch/BatchUI.h"
#include "gui/Param.h"
#include "gui/QorvaMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "ScopedLook.h"

#include <gtest/gtest.h>

namespace {

using namespace FormatTest;

class BatchDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        appStore();
        auto group = Qorva::applicationSettingsGroup(QStringLiteral("Batching"));
        group.remove(QString());
        src = dir.filePath(QStringLiteral("src"));
        dst = dir.filePath(QStringLiteral("dst"));
        QDir().mkpath(src);
        QDir().mkpath(dst);
        store(QStringLiteral("batchSourceDir"), src);
        store(QStringLiteral("batchTargetDir"), dst);
    }
    static void store(const QString& key, const QVariant& value)
    {
        Qorva::applicationSettingsGroup(QStringLiteral("Batching")).setValue(key, value);
    }
    static QVariant stored(const QString& key)
    {
        return Qorva::applicationSettingsGroup(QStringLiteral("Batching")).value(key, QVariant());
    }
    QTemporaryDir dir;
    QString src, dst;
};

struct PatternCase
{
    const char* stored;
    int mode;
    const char* shownText;
    bool textShown;
    const char* typed; // null: Start without changes
    const char* want;
};

TEST_F(BatchDialog, NamePatternsShowAndStoreAsTheirMode)
{
    const PatternCase cases[] = {
        {"[N]_final", 1, "final", true, nullptr, "[N]_final"},
        {"shot_[#]", 2, "shot", true, "", "[#]"},
        {"", 0, "", false, nullptr, "[N]"},
        {"[N]", 0, "", false, nullptr, "[N]"},
        {"holiday", 0, "", false, nullptr, "[N]"},
        {"[N]_x", 1, "x", true, "", "[N]"},
    };
    for (const PatternCase& c : cases) {
        store(QStringLiteral("batchTargetName"), QString::fromLatin1(c.stored));
        {
            BatchUI dialog;
            EXPECT_EQ(dialog.cbTrgName->currentIndex(), c.mode) << c.stored;
            EXPECT_EQ(dialog.editTrgName->text(), QLatin1String(c.shownText)) << c.stored;
            EXPECT_EQ(!dialog.editTrgName->isHidden(), c.textShown) << c.stored;
            if (c.typed)
                dialog.editTrgName->setText(QLatin1String(c.typed));
            dialog.btnOk->click();
            EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.stored;
            EXPECT_EQ(dialog.params.targetName, QLatin1String(c.want)) << c.stored;
        }
        EXPECT_EQ(stored(QStringLiteral("batchTargetName")).toString(), QLatin1String(c.want)) << c.stored;
    }
}

TEST_F(BatchDialog, FormatListsHoldTheWritableFormatsAndFallBackForUnknownModes)
{
    {
        BatchUI dialog;
        QStringList saveAs, raws;
        for (int i = 0; i < dialog.comboSaveAs->count(); ++i)
            saveAs << dialog.comboSaveAs->itemText(i);
        for (int i = 0; i < dialog.comboSaveRaw->count(); ++i)
            raws << dialog.comboSaveRaw->itemText(i);
        EXPECT_EQ(saveAs, (QStringList{"Original Format", "TIFF", "JPEG", "PNG", "BMP", "WEBP"}));
        EXPECT_EQ(raws, (QStringList{"TIFF", "JPEG", "PNG", "BMP", "WEBP"}));
        EXPECT_EQ(dialog.params.saveMode, 0);
        EXPECT_EQ(dialog.params.saveRaws, 2) << "nothing stored: the first writable format";
        EXPECT_FALSE(dialog.comboSaveRaw->isHidden());
        dialog.comboSaveAs->setCurrentIndex(dialog.comboSaveAs->findData(3));
        EXPECT_EQ(dialog.params.saveMode, 3);
        EXPECT_TRUE(dialog.comboSaveRaw->isHidden()) << "a concrete format hides the RAW choice";
        EXPECT_TRUE(dialog.labelForRaw->isHidden());
        dialog.btnCancel->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(stored(QStringLiteral("batchSaveMode")).toInt(), 3) << "a cancelled dialog keeps the format choice";

    store(QStringLiteral("batchSaveMode"), 6); // psd: no writer here
    store(QStringLiteral("batchSaveRaws"), 42);
    BatchUI dialog;
    EXPECT_EQ(dialog.params.saveMode, 0);
    EXPECT_EQ(dialog.params.saveRaws, 4);
    EXPECT_EQ(dialog.comboSaveRaw->currentData().toInt(), 4);
}

TEST_F(BatchDialog, StartChecksTheFolders)
{
    QString message;
    const auto answer = [&message](QorvaMessageBox* box) {
        message = box->textLabel->text();
        clickStandardButton(box, QDialogButtonBox::Ok);
    };
    {
        BatchUI dialog;
        dialog.editSource->setText(dir.filePath(QStringLiteral("missing")));
        answerModal<QorvaMessageBox>(answer);
        dialog.btnOk->click();
        EXPECT_EQ(message, QStringLiteral("Invalid source folder name"));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    QFile file(dir.filePath(QStringLiteral("plain-file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    {
        BatchUI dialog;
        EXPECT_EQ(dialog.editSource->text(), dir.filePath(QStringLiteral("missing"))) << "Start keeps typed folders";
        dialog.editSource->setText(src);
        dialog.editTarget->setText(file.fileName() + QStringLiteral("/below"));
        message.clear();
        answerModal<QorvaMessageBox>(answer);
        dialog.btnOk->click();
        EXPECT_EQ(message, QStringLiteral("Invalid target folder name"));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
    BatchUI dialog;
    const QString fresh = dir.filePath(QStringLiteral("new/results"));
    dialog.editTarget->setText(fresh);
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo(fresh).isDir()) << "Start creates the target folder";
    EXPECT_EQ(dialog.params.targetDir, fresh);
}

TEST_F(BatchDialog, ChoosingTheSourceFillsAnEmptyTarget)
{
    BatchUI dialog;
    dialog.editTarget->clear();
    const QString chosen = QDir(src).absolutePath();
    answerModal<QFileDialog>([chosen](QFileDialog* chooser) {
        chooser->setDirectory(chosen);
        static_cast<QDialog*>(chooser)->accept();
    });
    dialog.btnSource->click();
    EXPECT_EQ(dialog.editSource->text(), chosen);
    EXPECT_EQ(dialog.params.targetDir, chosen);
    EXPECT_EQ(dialog.editTarget->text(), chosen);
}

TEST_F(BatchDialog, PresetRowAndGallery)
{
    ScopedLook look;
    {
        BatchUI dialog;
        dialog.show();
        EXPECT_TRUE(dialog.comboPreset->isHidden());
        EXPECT_TRUE(dialog.labelPreset->isHidden());
    }
    BatchUI dialog;
    dialog.presetNames = QStringList{"Portrait", "", "Night"};
    dialog.presetIndex = 2;
    dialog.show();
    EXPECT_FALSE(dialog.comboPreset->isHidden());
    EXPECT_EQ(dialog.comboPreset->count(), 3);
    EXPECT_TRUE(dialog.comboPreset->itemText(1).isEmpty()) << "an empty name is a separator";
    EXPECT_EQ(dialog.comboPreset->currentText(), QStringLiteral("Night"));
    dialog.comboPreset->setCurrentIndex(0);
    EXPECT_EQ(dialog.presetIndex, 0);
    QDir().mkpath(QStringLiteral(QORVA_TEST_OUTPUT_DIR));
    EXPECT_TRUE(dialog.grab().save(QStringLiteral(QORVA_TEST_OUTPUT_DIR "/batch-dialog.png")));
}

TEST_F(BatchDialog, SaveOptionsButtonOpensTheChosenFormatsPanel)
{
    ScopedLook look;
    BatchUI dialog;
    dialog.comboSaveAs->setCurrentIndex(dialog.comboSaveAs->findData(3));
    bool sawPanel = false;
    answerModal<QDialog>([&sawPanel](QDialog* options) {
        auto* panel = options->findChild<Qorva::Document::FileFormat::SaveOptionsJpeg*>();
        sawPanel = panel != nullptr;
        if (panel) {
            panel->Quality->setValue(55);
            QDir().mkpath(QStringLiteral(QORVA_TEST_OUTPUT_DIR));
            options->grab().save(QStringLiteral(QORVA_TEST_OUTPUT_DIR "/batch-save-options.png"));
        }
        clickStandardButton(options, QDialogButtonBox::Cancel);
    });
    dialog.btSaveOption->click();
    EXPECT_TRUE(sawPanel);
    // Either button keeps the choice for the run.
    Qorva::Document::FileFormat::FileSaveOptionsJpeg record(nullptr, 2, -1, 0, 0,
                                                            QStringLiteral("Batching/FileOptions"), false);
    EXPECT_EQ(record.quality, 55);
}

} // namespace
