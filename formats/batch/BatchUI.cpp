#include "formats/batch/BatchUI.h"

#include "app/AppSettings.h"
#include "formats/FileFormatManager.h"
#include "formats/FileSaveOptions.h"
#include "formats/SaveOptionsPanels.h"
#include "gui/QorvaMessageBox.h"
#include "gui/StyleIcons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Qorva::BatchThread;
using Qorva::Document::FileFormat::FileFormatManager;

QString trUi(const char* text) { return QCoreApplication::translate("BatchUIClass", text); }

const QString kGroup = QStringLiteral("Batching");
const QString kOptionsName = QStringLiteral("Batching/FileOptions");

// The entry of a combo box whose item data is `value`, or -1.
int indexOfData(const QComboBox* combo, int value) { return combo->findData(value); }

} // namespace

BatchUI::BatchUI(QWidget* parent) : FileOptionsDialog(parent, 29)
{
    buildForm();
    if (parent) {
        const QRect p = parent->frameGeometry();
        const QRect own = frameGeometry();
        move((p.left() + p.right()) / 2 - (own.right() - own.left()) / 2,
             (p.top() + p.bottom()) / 2 - (own.bottom() - own.top()) / 2);
    }
    fillFormats();
    readSettings();
    editSource->setText(params.sourceDir);
    editTarget->setText(params.targetDir);
    checkScan->setChecked(params.subdirScan);
    if (indexOfData(comboSaveAs, params.saveMode) < 0)
        params.saveMode = 0;
    comboSaveAs->setCurrentIndex(indexOfData(comboSaveAs, params.saveMode));
    if (indexOfData(comboSaveRaw, params.saveRaws) < 0)
        params.saveRaws = 4;
    comboSaveRaw->setCurrentIndex(indexOfData(comboSaveRaw, params.saveRaws));
    labelForRaw->setVisible(params.saveMode == 0);
    comboSaveRaw->setVisible(params.saveMode == 0);
    editTrgName->show();

    const QString& pattern = params.targetName;
    if (pattern == QLatin1String("[N]")) {
        cbTrgName->setCurrentIndex(0);
        editTrgName->clear();
        editTrgName->hide();
    } else if (pattern.endsWith(QLatin1String("[#]"))) {
        cbTrgName->setCurrentIndex(2);
        editTrgName->setText(pattern.left(std::max(0, int(pattern.size()) - 4)));
    } else if (pattern.startsWith(QLatin1String("[N]"))) {
        cbTrgName->setCurrentIndex(1);
        editTrgName->setText(QString(pattern).remove(QLatin1String("[N]_")));
    } else {
        cbTrgName->setCurrentIndex(0);
        editTrgName->clear();
        editTrgName->hide();
    }
}

BatchUI::~BatchUI()
{
    auto group = Qorva::applicationSettingsGroup(kGroup);
    group.setValue(QStringLiteral("batchSourceDir"), params.sourceDir);
    group.setValue(QStringLiteral("batchTargetDir"), params.targetDir);
    group.setValue(QStringLiteral("batchTargetName"), params.targetName);
    group.setValue(QStringLiteral("batchSubdirScan"), params.subdirScan);
    group.setValue(QStringLiteral("batchSaveMode"), params.saveMode);
    group.setValue(QStringLiteral("batchSaveRaws"), params.saveRaws);
}

void BatchUI::buildForm()
{
    setObjectName(QStringLiteral("BatchUIClass"));
    setWindowTitle(trUi("Batch processing"));
    resize(460, 202);
    setMinimumWidth(460);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    const auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(trUi(text), this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    const auto tool = [this](const char* name, const char* text) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(QLatin1String(text));
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    const auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        return c;
    };

    labelSource = label("labelSource", "Source Folder");
    editSource = edit("editSource");
    btnSource = tool("btnSource", "...");
    grid->addWidget(labelSource, 0, 0);
    grid->addWidget(editSource, 0, 1, 1, 2);
    grid->addWidget(btnSource, 0, 3);
    labelTarget = label("labelTarget", "Target Folder");
    editTarget = edit("editTarget");
    btnTarget = tool("btnTarget", "...");
    grid->addWidget(labelTarget, 1, 0);
    grid->addWidget(editTarget, 1, 1, 1, 2);
    grid->addWidget(btnTarget, 1, 3);
    checkScan = new QCheckBox(trUi("Recursive scanning of folders"), this);
    checkScan->setObjectName(QStringLiteral("checkScan"));
    grid->addWidget(checkScan, 2, 0, 1, 3);
    labelPreset = label("labelPreset", "Preset");
    comboPreset = combo("comboPreset");
    grid->addWidget(labelPreset, 3, 0);
    grid->addWidget(comboPreset, 3, 1, 1, 2);
    labelSaveAs = label("labelSaveAs", "Save As");
    comboSaveAs = combo("comboSaveAs");
    labelForRaw = label("labelForRaw", "For RAW");
    comboSaveRaw = combo("comboSaveRaw");
    auto* formatRow = new QHBoxLayout;
    formatRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    formatRow->addWidget(comboSaveAs);
    formatRow->addWidget(labelForRaw);
    formatRow->addWidget(comboSaveRaw);
    btSaveOption = tool("btSaveOption", "");
    btSaveOption->setToolTip(trUi("SaveAsOptions_HINT"));
    Qorva::Style::setIcon(btSaveOption, "std/settings", "None");
    grid->addWidget(labelSaveAs, 4, 0);
    grid->addLayout(formatRow, 4, 1, 1, 2);
    grid->addWidget(btSaveOption, 4, 3, Qt::AlignRight);
    labelFilename = label("labelFilename", "Target Filename");
    cbTrgName = combo("cbTrgName");
    cbTrgName->addItems({trUi("Original filename"), trUi("Add suffix"), trUi("New name (with numbering)")});
    editTrgName = edit("editTrgName");
    grid->addWidget(labelFilename, 5, 0);
    grid->addWidget(cbTrgName, 5, 1);
    grid->addWidget(editTrgName, 5, 2, 1, 2);
    outer->addLayout(grid);
    outer->addStretch(1);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addStretch(1);
    btnOk = new QPushButton(trUi("Start"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(trUi("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);
    QWidget* order[] = {editSource, btnSource, editTarget, btnTarget, checkScan, comboPreset, comboSaveAs,
                        comboSaveRaw, btSaveOption, cbTrgName, editTrgName, btnOk, btnCancel};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    Qorva::GUI::AddTitleBarMargin(outer, 32);
    QMetaObject::connectSlotsByName(this);
}

void BatchUI::fillFormats()
{
    FileFormatManager registry;
    comboSaveAs->clear();
    comboSaveRaw->clear();
    comboSaveAs->addItem(trUi("Original Format"), 0);
    for (int mode = 1; mode <= 7; ++mode) {
        const QString word = BatchThread::saveFormatName(mode);
        const bool canSave = registry.CanHandle(word, 1);
        qCDebug(Qorva::Document::FileFormat::lcFileFormat)
            << "#" << mode << "ext:" << word << "can save:" << (canSave ? "true" : "false");
        if (!canSave)
            continue;
        comboSaveAs->addItem(word.toUpper(), mode);
        comboSaveRaw->addItem(word.toUpper(), mode);
    }
}

void BatchUI::readSettings()
{
    const auto group = Qorva::applicationSettingsGroup(kGroup);
    params.sourceDir = group.value(QStringLiteral("batchSourceDir"), QString()).toString();
    params.targetDir = group.value(QStringLiteral("batchTargetDir"), QString()).toString();
    params.targetName = group.value(QStringLiteral("batchTargetName"), QString()).toString();
    params.subdirScan = group.value(QStringLiteral("batchSubdirScan"), false).toBool();
    params.saveMode = group.value(QStringLiteral("batchSaveMode"), params.saveMode).toInt();
    params.saveRaws = group.value(QStringLiteral("batchSaveRaws"), params.saveRaws).toInt();
}

QString BatchUI::namePattern() const
{
    const QString text = editTrgName->text();
    switch (cbTrgName->currentIndex()) {
    case 1: return text.isEmpty() ? QStringLiteral("[N]") : QStringLiteral("[N]_") + text;
    case 2: return text.isEmpty() ? QStringLiteral("[#]") : text + QStringLiteral("_[#]");
    default: return QStringLiteral("[N]");
    }
}

void BatchUI::showEvent(QShowEvent* event)
{
    if (!shown) {
        shown = true;
        if (presetNames.isEmpty()) {
            labelPreset->hide();
            comboPreset->hide();
        } else {
            const QSignalBlocker blocker(comboPreset);
            for (const QString& name : presetNames) {
                if (name.isEmpty())
                    comboPreset->insertSeparator(comboPreset->count());
                else
                    comboPreset->addItem(name);
            }
            comboPreset->setCurrentIndex(presetIndex);
        }
    }
    FileOptionsDialog::showEvent(event);
}

void BatchUI::on_btnSource_clicked()
{
    params.sourceDir = editSource->text();
    const QString folder = chooseFolder(labelSource->text(), params.sourceDir);
    if (folder.isEmpty())
        return;
    params.sourceDir = folder;
    editSource->setText(folder);
    if (editTarget->text().isEmpty()) {
        params.targetDir = folder;
        editTarget->setText(folder);
    }
}

void BatchUI::on_btnTarget_clicked()
{
    params.targetDir = editTarget->text();
    if (const QString folder = chooseFolder(labelTarget->text(), params.targetDir); !folder.isEmpty()) {
        params.targetDir = folder;
        editTarget->setText(folder);
    }
}

QString BatchUI::chooseFolder(const QString& caption, const QString& start)
{
    return QFileDialog::getExistingDirectory(this, caption, start,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

void BatchUI::on_checkScan_clicked(bool checked) { params.subdirScan = checked; }

void BatchUI::on_comboPreset_currentIndexChanged(int index) { presetIndex = index; }

void BatchUI::on_comboSaveAs_currentIndexChanged(int index)
{
    params.saveMode = comboSaveAs->itemData(index).toInt();
    labelForRaw->setVisible(params.saveMode == 0);
    comboSaveRaw->setVisible(params.saveMode == 0);
}

void BatchUI::on_comboSaveRaw_currentIndexChanged(int index) { params.saveRaws = comboSaveRaw->itemData(index).toInt(); }

void BatchUI::on_cbTrgName_currentIndexChanged(int index) { editTrgName->setVisible(index != 0); }

void BatchUI::on_btSaveOption_clicked() { openSaveOptions(params.saveMode != 0 ? params.saveMode : params.saveRaws, btSaveOption); }

void BatchUI::openSaveOptions(int mode, QWidget* parent)
{
    using namespace Qorva::Document::FileFormat;
    const QString word = BatchThread::saveFormatName(mode);
    if (word.isEmpty())
        return;
    FileFormatManager registry;
    FileFormatBase* format = registry.FindFormat(word, 1, 1, true);
    if (!format)
        return;
    // Every kind of data present and nothing lost: the choices are those the run reads later.
    SaveOptionsPtr record = format->CreateSaveOptionsWithPanel(2, -1, QSize(1, 1), 0x7fffffff, 0, kOptionsName);
    if (!record)
        return;
    if (!record->panel)
        record->panel = createSavePanel(record.get());
    // Both buttons keep the choices: the record stores them when it is released.
    execSavePanel(parent, record->panel);
}

void BatchUI::on_btnOk_clicked()
{
    params.sourceDir = editSource->text();
    params.targetDir = editTarget->text();
    const auto warn = [this](const char* text) {
        QorvaMessageBox::information(this, QCoreApplication::translate("BatchUIClass", "Warning"),
                                     QCoreApplication::translate("Batching", text), QDialogButtonBox::Ok);
    };
    if (params.sourceDir.isEmpty() || !QFileInfo(params.sourceDir).isDir()) {
        warn("Invalid source folder name");
        return;
    }
    const bool targetReady = (!params.targetDir.isEmpty() && QFileInfo(params.targetDir).isDir()) ||
                             (!params.targetDir.isEmpty() && QDir().mkpath(params.targetDir));
    if (!targetReady) {
        warn("Invalid target folder name");
        return;
    }
    params.targetName = namePattern();
    accept();
}

void BatchUI::on_btnCancel_clicked() { reject(); }
