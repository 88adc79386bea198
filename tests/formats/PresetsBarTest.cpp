// The presets bar and the import and export dialogs over the test family (payload: two numbers,
// defaults 0 and 0) with a stand-in panel whose validation refuses payloads with a negative
// second number. Driven offscreen as a user does; message boxes and file dialogs are answered from
// a zero-delay timer; screenshots go into the build folder.
#include "ModalAnswer.h"
#include "PresetsTestFamily.h"

#include "FormatTestUtil.h"
#include "formats/presets/PresetsDialog.h"
#include "formats/presets/PresetsUI.h"
#include "gui/QorvaMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "ScopedLook.h"

#include <gtest/gtest.h>

namespace {

using Qorva::Document::ExportPresetsDialog;
using Qorva::Document::ImportPresetsDialog;
using Qorva::Document::Presets;
using Qorva::Document::PresetsDialog;
using Qorva::Document::PresetsUI;
using namespace PresetsTest;
using namespace FormatTest;

} // namespace

// The panel side of the bar: its parameters are (a, b).
class StandInPanel : public QObject
{
    Q_OBJECT
public:
    explicit StandInPanel(Presets* presets) : store(presets) {}
    Presets* store;
    double a = 0, b = 0;
    QStringList activated;
    int refusals = 0;

public slots:
    void Preset_Activated(QString name)
    {
        activated << name;
        const auto it = store->presets.find(name);
        a = it == store->presets.end() ? 0 : aOf(it->second);
    }
    void Preset_GetParams(Presets::Preset::ptr_t& preset) { preset = pair(a, b); }
    void Preset_Validate(bool silence, const Presets::Preset* preset, bool& valid)
    {
        valid = static_cast<const Pair*>(preset)->b >= 0;
        refusals += !valid && !silence;
    }
};

namespace {

QStringList entries(const QComboBox* combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << (combo->itemText(i).isEmpty() ? QStringLiteral("---") : combo->itemText(i));
    return list;
}

void shot(QWidget& w, const char* name)
{
    QDir().mkpath(QStringLiteral(QORVA_TEST_OUTPUT_DIR));
    EXPECT_TRUE(w.grab().save(QStringLiteral(QORVA_TEST_OUTPUT_DIR "/%1.png").arg(QLatin1String(name))));
}

class PresetsBar : public ::testing::Test
{
protected:
    void SetUp() override { appStore(); }
    std::unique_ptr<PresetsUI> bar(StandInPanel& panel)
    {
        auto b = std::make_unique<PresetsUI>();
        b->Connect(&store, &panel, SLOT(Preset_Activated(QString)), SLOT(Preset_GetParams(Presets::Preset::ptr_t&)),
                   SLOT(Preset_Validate(bool, const Presets::Preset*, bool&)));
        b->resize(265, 48);
        return b;
    }
    // Opens the name editor from "Custom" (the panel's parameters changed) and types a name.
    static void typeName(PresetsUI& b, const QString& name)
    {
        b.ActivatePreset(QStringLiteral("Custom"));
        b.bnCustomAction->click();
        ASSERT_EQ(b.state(), PresetsUI::Naming);
        ASSERT_TRUE(b.cbPresets->lineEdit());
        b.cbPresets->lineEdit()->setText(name);
        // Keys reach the editor through the combo, as the focus has it.
        QTest::keyClick(b.cbPresets, Qt::Key_Return);
    }
    QTemporaryDir dir;
    TestFamily store{"Levels", dir.path()};
};

TEST_F(PresetsBar, AnEmptyFamilyShowsDefaultAndCustomOnly)
{
    StandInPanel panel(&store);
    auto b = bar(panel);
    EXPECT_EQ(entries(b->cbPresets), (QStringList{"Default", "---", "Custom"}));
    EXPECT_FALSE(b->bnExport->isEnabled());
    EXPECT_FALSE(b->bnCustomAction->isEnabled());
    EXPECT_TRUE(b->bnImport->isEnabled());
    b->ActivatePreset(QStringLiteral("Custom"));
    EXPECT_EQ(b->state(), PresetsUI::Unsaved);
    EXPECT_EQ(b->cbPresets->currentIndex(), 2);
    EXPECT_TRUE(b->bnCustomAction->isEnabled());
    EXPECT_FALSE(b->bnExport->isEnabled());
}

TEST_F(PresetsBar, SavingNamesANewUserPresetBesideTheBuiltIns)
{
    ScopedLook look;
    store.Set(QStringLiteral(".Soft"), pair(3, 3));
    StandInPanel panel(&store);
    auto b = bar(panel);
    b->show();
    panel.a = 7;
    b->ActivatePreset(QStringLiteral("Custom"));
    b->bnCustomAction->click();
    EXPECT_EQ(b->state(), PresetsUI::Naming);
    EXPECT_EQ(b->cbPresets->lineEdit()->text(), QStringLiteral("Custom_1"));
    EXPECT_FALSE(b->bnImport->isEnabled());
    EXPECT_FALSE(b->bnExport->isEnabled());
    shot(*b, "presets-bar-naming");
    b->cbPresets->lineEdit()->setText(QStringLiteral("Mine"));
    QTest::keyClick(b->cbPresets, Qt::Key_Return);
    EXPECT_EQ(b->state(), PresetsUI::Stored);
    EXPECT_FALSE(b->cbPresets->isEditable());
    ASSERT_TRUE(store.presets.count(QStringLiteral("Mine")));
    EXPECT_EQ(aOf(store.presets.at(QStringLiteral("Mine"))), 7);
    EXPECT_EQ(entries(b->cbPresets), (QStringList{"Default", "---", "Soft", "---", "Mine", "---", "Custom"}));
    EXPECT_EQ(b->cbPresets->currentText(), QStringLiteral("Mine"));
    EXPECT_TRUE(b->bnExport->isEnabled());
    EXPECT_EQ(b->bnCustomAction->toolTip(), QStringLiteral("Delete custom preset"));
    shot(*b, "presets-bar");
    // Each button draws its icon: bright strokes on the dark face.
    for (QToolButton* button : {b->bnExport, b->bnImport, b->bnCustomAction}) {
        const QImage face = button->grab().toImage();
        int bright = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x)
                bright += qGray(face.pixel(x, y)) > 170;
        EXPECT_GT(bright, 6) << qPrintable(button->objectName());
    }

    // A second editor in the same run suggests the next number, used or not.
    b->ActivatePreset(QStringLiteral("Custom"));
    b->bnCustomAction->click();
    EXPECT_EQ(b->cbPresets->lineEdit()->text(), QStringLiteral("Custom_2"));
    b->bnCustomAction->click();
    EXPECT_EQ(b->state(), PresetsUI::Unsaved);
    b->bnCustomAction->click();
    EXPECT_EQ(b->cbPresets->lineEdit()->text(), QStringLiteral("Custom_3"));
}

struct NameCase
{
    const char* typed;
    QDialogButtonBox::StandardButton answer; // NoButton: no box expected
    const char* message;                     // the box's text, or null
    const char* storedAs;                    // null: nothing stored, the editor stays open
};

TEST_F(PresetsBar, TypedNamesAreCheckedBeforeSaving)
{
    const NameCase cases[] = {
        {"Default", QDialogButtonBox::Ok, "Preset name \"Default\" reservied", nullptr},
        {"Custom", QDialogButtonBox::Ok, "Preset name \"Custom\" reservied", nullptr},
        {"custom", QDialogButtonBox::NoButton, nullptr, "custom"},
        {"Soft", QDialogButtonBox::Yes, "Preset name \"Soft\" already exist, override ?", "Soft1"},
        {"Soft", QDialogButtonBox::No, "Preset name \"Soft\" already exist, override ?", nullptr},
        {"Mine", QDialogButtonBox::Yes, "Preset name \"Mine\" already exist, override ?", "Mine"},
    };
    for (const NameCase& c : cases) {
        store.presets.clear();
        store.Set(QStringLiteral(".Soft"), pair(3, 3));
        store.Set(QStringLiteral("Mine"), pair(4, 4));
        StandInPanel panel(&store);
        panel.a = 9;
        auto b = bar(panel);
        QString message;
        if (c.answer != QDialogButtonBox::NoButton)
            answerModal<QorvaMessageBox>([&message, c](QorvaMessageBox* box) {
                message = box->textLabel->text();
                clickStandardButton(box, c.answer);
            });
        const size_t before = store.presets.size();
        typeName(*b, QLatin1String(c.typed));
        EXPECT_EQ(message, QLatin1String(c.message ? c.message : "")) << c.typed;
        if (c.storedAs) {
            EXPECT_EQ(b->state(), PresetsUI::Stored) << c.typed;
            ASSERT_TRUE(store.presets.count(QLatin1String(c.storedAs))) << c.typed;
            EXPECT_EQ(aOf(store.presets.at(QLatin1String(c.storedAs))), 9) << c.typed;
            EXPECT_EQ(b->cbPresets->currentData().toString(), QLatin1String(c.storedAs));
            EXPECT_EQ(aOf(store.presets.at(QStringLiteral(".Soft"))), 3) << "the built-in preset stays";
        } else {
            EXPECT_EQ(b->state(), PresetsUI::Naming) << c.typed;
            EXPECT_TRUE(b->cbPresets->isEditable());
            EXPECT_EQ(store.presets.size(), before) << c.typed;
        }
    }
}

TEST_F(PresetsBar, DefaultParametersStoreNothing)
{
    StandInPanel panel(&store);
    auto b = bar(panel);
    typeName(*b, QStringLiteral("Plain"));
    EXPECT_EQ(b->state(), PresetsUI::Idle);
    EXPECT_TRUE(store.presets.empty());
    EXPECT_FALSE(b->cbPresets->isEditable());
}

TEST_F(PresetsBar, EscapeWithoutModifiersCancelsNaming)
{
    StandInPanel panel(&store);
    auto b = bar(panel);
    b->show();
    b->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(b.get()));
    b->ActivatePreset(QStringLiteral("Custom"));
    b->bnCustomAction->click();
    ASSERT_TRUE(b->cbPresets->hasFocus());
    QTest::keyClick(b->cbPresets, Qt::Key_Escape, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(b->state(), PresetsUI::Naming) << "Shift+Escape leaves the editor open";
    QTest::keyClick(b->cbPresets, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(b->state(), PresetsUI::Unsaved);
    EXPECT_FALSE(b->cbPresets->isEditable());
    EXPECT_TRUE(store.presets.empty());
}

TEST_F(PresetsBar, PicksAreValidatedAndAppliedByState)
{
    store.Set(QStringLiteral(".Soft"), pair(3, 3));
    store.Set(QStringLiteral("Mine"), pair(4, 4));
    store.Set(QStringLiteral("Other"), pair(5, -1)); // refused by the panel
    StandInPanel panel(&store);
    auto b = bar(panel);
    const int other = b->cbPresets->findData(QStringLiteral("Other"));
    ASSERT_GT(other, 0);
    EXPECT_TRUE(b->cbPresets->itemData(other, Qt::ForegroundRole).isValid()) << "shown in the disabled colour";
    EXPECT_FALSE(b->cbPresets->itemData(b->cbPresets->findData(QStringLiteral("Mine")), Qt::ForegroundRole).isValid());

    struct Pick
    {
        const char* name;
        PresetsUI::State state;
        const char* shown;
        bool applied;
    };
    for (const Pick& p : {Pick{"Mine", PresetsUI::Stored, "Mine", true}, Pick{".Soft", PresetsUI::Idle, "Soft", true},
                          Pick{"Other", PresetsUI::Idle, "Custom", false},
                          Pick{"Default", PresetsUI::Idle, "Default", true}}) {
        panel.activated.clear();
        const int index = b->cbPresets->findData(QLatin1String(p.name));
        b->cbPresets->setCurrentIndex(index);
        emit b->cbPresets->activated(index);
        EXPECT_EQ(b->state(), p.state) << p.name;
        EXPECT_EQ(b->cbPresets->currentText(), QLatin1String(p.shown)) << p.name;
        EXPECT_EQ(panel.activated, p.applied ? QStringList{QLatin1String(p.name)} : QStringList{}) << p.name;
    }
    EXPECT_EQ(panel.refusals, 1);
    EXPECT_FALSE(b->bnCustomAction->isEnabled());
}

TEST_F(PresetsBar, OtherBarsOfTheFamilyFollowTheStore)
{
    store.Set(QStringLiteral("Mine"), pair(4, 4));
    StandInPanel panelA(&store), panelB(&store);
    auto a = bar(panelA);
    auto b = bar(panelB);
    a->ActivatePreset(QStringLiteral("Mine"));
    b->ActivatePreset(QStringLiteral("Mine"));
    ASSERT_EQ(a->state(), PresetsUI::Stored);
    a->bnCustomAction->click(); // delete
    EXPECT_FALSE(store.presets.count(QStringLiteral("Mine")));
    for (PresetsUI* each : {a.get(), b.get()}) {
        EXPECT_EQ(entries(each->cbPresets), (QStringList{"Default", "---", "Custom"}));
        EXPECT_EQ(each->state(), PresetsUI::Unsaved);
        EXPECT_EQ(each->cbPresets->currentText(), QStringLiteral("Custom"));
    }

    // A preset saved in one bar appears in the other, which keeps its own choice.
    panelA.a = 2;
    typeName(*a, QStringLiteral("Fresh"));
    EXPECT_EQ(entries(b->cbPresets), (QStringList{"Default", "---", "Fresh", "---", "Custom"}));
    EXPECT_EQ(b->cbPresets->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(b->state(), PresetsUI::Unsaved);

    // An import (the whole list changed) while "Custom" is shown keeps "Custom" in Unsaved.
    QByteArray exchange;
    {
        TestFamily other("Levels", dir.path());
        other.Set(QStringLiteral("Night"), pair(6, 6));
        Qorva::SettingsXML out(&exchange, false);
        other.Export(out, {QStringLiteral("Night")});
    }
    Qorva::SettingsXML in(&exchange, true);
    store.Import(in, {QStringLiteral("Night")}, false, false);
    EXPECT_EQ(entries(b->cbPresets), (QStringList{"Default", "---", "Fresh", "Night", "---", "Custom"}));
    EXPECT_EQ(b->cbPresets->currentText(), QStringLiteral("Custom"));
    EXPECT_EQ(b->state(), PresetsUI::Unsaved);
    EXPECT_EQ(a->cbPresets->currentText(), QStringLiteral("Fresh"));
    EXPECT_EQ(a->state(), PresetsUI::Stored);
}

// --- import and export dialogs --------------------------------------------------------------------------

TEST(PresetsExchangePaths, ExportPathsAreMadeWhole)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/p/Levels.", "/p/Levels.presets"},
        {"  /p/Levels.presets  ", "/p/Levels.presets"},
        {"/p/Levels.PRESETS", "/p/Levels.PRESETS"},
        {"C:\\p\\Levels", "C:/p/Levels.presets"},
        {"/p/Levels...", "/p/Levels.presets"},
    };
    for (const auto& [given, want] : cases)
        EXPECT_EQ(Qorva::Document::normalisedExportPath(QLatin1String(given), QStringLiteral(".presets")),
                  QLatin1String(want))
            << given;
}

class PresetsExchange : public ::testing::Test
{
protected:
    void SetUp() override { appStore(); }
    // Answers the file dialog with `path`, then runs `inDialog` on the presets dialog.
    static void answerFileThenDialog(const QString& path, std::function<void(PresetsDialog*)> inDialog)
    {
        answerModal<QFileDialog>([path, inDialog](QFileDialog* chooser) {
            if (inDialog)
                answerModal<PresetsDialog>(inDialog);
            chooser->selectFile(path);
            static_cast<QDialog*>(chooser)->accept();
        });
    }
    QTemporaryDir dir;
    TestFamily store{"Levels", dir.path()};
};

TEST_F(PresetsExchange, ExportThenImportRenamesOrReplaces)
{
    ScopedLook look;
    store.Set(QStringLiteral(".Built"), pair(9, 9));
    store.Set(QStringLiteral("Soft"), pair(1, 1));
    store.Set(QStringLiteral("Hard"), pair(2, 2));
    const QString file = dir.filePath(QStringLiteral("out/Levels_exported.presets"));
    QDir().mkpath(dir.filePath(QStringLiteral("out")));
    {
        ExportPresetsDialog exporter(&store, nullptr);
        QStringList offered;
        answerModal<PresetsDialog>([&offered, file](PresetsDialog* d) {
            for (int i = 0; i < d->lsPresets->count(); ++i)
                offered << d->lsPresets->item(i)->text();
            shot(*d, "presets-export");
            answerModal<QFileDialog>([file](QFileDialog* chooser) {
                chooser->selectFile(file);
                static_cast<QDialog*>(chooser)->accept();
            });
            d->btnOk->click();
        });
        EXPECT_EQ(exporter.exec(), QDialog::Accepted);
        EXPECT_EQ(offered, (QStringList{"Hard", "Soft"})) << "user presets only, in map order";
    }
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(PresetsDialog::LastPresetsDir(), QFileInfo(file).absolutePath());

    struct ImportCase
    {
        bool replace;
        bool deleteAll;
        std::vector<const char*> want;
    };
    for (const ImportCase& c : {ImportCase{false, false, {".Built", "Hard", "Hard1", "Soft", "Soft1"}},
                                ImportCase{true, false, {".Built", "Hard", "Soft"}},
                                ImportCase{false, true, {".Built", "Hard", "Soft"}}}) {
        store.presets.clear();
        store.Set(QStringLiteral(".Built"), pair(9, 9));
        store.Set(QStringLiteral("Soft"), pair(5, 5));
        store.Set(QStringLiteral("Hard"), pair(6, 6));
        if (c.deleteAll)
            store.Set(QStringLiteral("Extra"), pair(7, 7));
        ImportPresetsDialog importer(&store, nullptr);
        answerFileThenDialog(file, [c](PresetsDialog* d) {
            EXPECT_EQ(d->lsPresets->count(), 2);
            if (c.replace)
                d->btnReplace->click();
            if (c.deleteAll) {
                d->chkDeleteAll->click();
                EXPECT_FALSE(d->grpAction->isEnabled());
            }
            shot(*d, "presets-import");
            d->btnOk->click();
        });
        EXPECT_EQ(importer.exec(), QDialog::Accepted);
        QStringList names, want;
        for (const auto& entry : store.presets)
            names << entry.first;
        for (const char* w : c.want)
            want << QLatin1String(w);
        EXPECT_EQ(names, want) << c.replace << c.deleteAll;
        if (c.replace) {
            EXPECT_EQ(aOf(store.presets.at(QStringLiteral("Soft"))), 1) << "replaced in place";
        }
    }
}

TEST_F(PresetsExchange, AnotherFamilysFileGivesTheMessageAndCloses)
{
    TestFamily curves("Curves", dir.path());
    curves.Set(QStringLiteral("Soft"), pair(1, 1));
    const QString file = dir.filePath(QStringLiteral("Curves_exported.presets"));
    {
        Qorva::SettingsXML out(file, false);
        curves.Export(out, {QStringLiteral("Soft")});
    }
    QString message;
    answerFileThenDialog(file, nullptr);
    answerModal<QorvaMessageBox>([&message](QorvaMessageBox* box) {
        message = box->textLabel->text();
        clickStandardButton(box, QDialogButtonBox::Ok);
    });
    ImportPresetsDialog importer(&store, nullptr);
    EXPECT_EQ(importer.exec(), QDialog::Rejected);
    EXPECT_EQ(message, QStringLiteral("The presets file is designed for another effect"));
    EXPECT_TRUE(store.presets.empty());
}

TEST_F(PresetsExchange, SelectAllFollowsTheTicks)
{
    store.Set(QStringLiteral("A"), pair(1, 1));
    store.Set(QStringLiteral("B"), pair(2, 2));
    ExportPresetsDialog exporter(&store, nullptr);
    exporter.show();
    ASSERT_EQ(exporter.lsPresets->count(), 2);
    EXPECT_EQ(exporter.ckGlobal->checkState(), Qt::Checked);
    exporter.lsPresets->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(exporter.ckGlobal->checkState(), Qt::PartiallyChecked);
    EXPECT_TRUE(exporter.btnOk->isEnabled());
    exporter.ckGlobal->click();
    EXPECT_EQ(exporter.ckGlobal->checkState(), Qt::Checked);
    EXPECT_EQ(exporter.lsPresets->item(0)->checkState(), Qt::Checked);
    exporter.ckGlobal->click();
    EXPECT_EQ(exporter.lsPresets->item(1)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(exporter.btnOk->isEnabled());
    EXPECT_TRUE(exporter.chkDeleteAll->isHidden()) << "import options only in the import form";
}

} // namespace

#include "PresetsBarTest.moc"
