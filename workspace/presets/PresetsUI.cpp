#include "workspace/presets/PresetsUI.h"

#include "app/Locations.h"
#include "gui/QorvaMessageBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char* const kPathKey = "presetsFilePath";

QString uiText(const char* text) { return QCoreApplication::translate("PresetsUIClass", text); }
QString dialogText(const char* text) { return QCoreApplication::translate("PresetsUI", text); }

QString fileFilter() { return dialogText("Hushwright preset") + QStringLiteral(" (*.denoise)"); }

QString startLocation()
{
    const QString stored = QSettings().value(QLatin1String(kPathKey)).toString();
    return stored.isEmpty() ? Locations::writable(Locations::UserData) : stored;
}

} // namespace

void Ui_PresetsUIClass::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("PresetsUIClass"));
    dialog->setMinimumWidth(300);
    auto* layout = new QVBoxLayout(dialog);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    presetList = new QListWidget(dialog);
    presetList->setObjectName(QStringLiteral("presetList"));
    presetList->setFrameShape(QFrame::Box);
    presetList->setFrameShadow(QFrame::Plain);
    QPalette palette = presetList->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, QColor(112, 112, 112));
    presetList->setPalette(palette);
    layout->addWidget(presetList);
    ckGlobal = new QCheckBox(dialog);
    ckGlobal->setObjectName(QStringLiteral("ckGlobal"));
    layout->addWidget(ckGlobal);
    line_2 = new QFrame(dialog);
    line_2->setObjectName(QStringLiteral("line_2"));
    line_2->setFrameShape(QFrame::HLine);
    line_2->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line_2);
    chkDeleteAll = new QCheckBox(dialog);
    chkDeleteAll->setObjectName(QStringLiteral("chkDeleteAll"));
    layout->addWidget(chkDeleteAll);
    grpAction = new QGroupBox(dialog);
    grpAction->setObjectName(QStringLiteral("grpAction"));
    auto* group = new QVBoxLayout(grpAction);
    btnRename = new QRadioButton(grpAction);
    btnRename->setObjectName(QStringLiteral("btnRename"));
    btnRename->setChecked(true);
    group->addWidget(btnRename);
    btnReplace = new QRadioButton(grpAction);
    btnReplace->setObjectName(QStringLiteral("btnReplace"));
    group->addWidget(btnReplace);
    layout->addWidget(grpAction);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = new QPushButton(dialog);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    buttons->addWidget(btnOk);
    btnCancel = new QPushButton(dialog);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setDefault(true);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    QObject::connect(chkDeleteAll, &QCheckBox::toggled, grpAction, &QWidget::setDisabled);
    QObject::connect(btnCancel, &QPushButton::clicked, dialog, &QDialog::reject);
    retranslateUi(dialog);
}

void Ui_PresetsUIClass::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(uiText("Presets"));
    ckGlobal->setText(uiText("Select all"));
    chkDeleteAll->setText(uiText("Delete all before import"));
    grpAction->setTitle(uiText("If preset name already used, then"));
    btnRename->setText(uiText("Rename And Add"));
    btnReplace->setText(uiText("Replace"));
    btnCancel->setText(uiText("Cancel"));
}

PresetsUI::PresetsUI(int mode, QWidget* parent)
    : FileOptionsDialog(parent, 29)
    , importMode(mode == 1)
{
    ui.setupUi(this);
    if (parent)
        move(parent->frameGeometry().center() - rect().center());
    Qorva::GUI::AddTitleBarMargin(layout(), flags());
    if (!importMode) {
        ui.grpAction->hide();
        ui.line_2->hide();
        ui.chkDeleteAll->hide();
    }
    setWindowTitle(QCoreApplication::translate("PluginUIClass", "User presets"));
    ui.btnOk->setText(importMode ? uiText("Import") : uiText("Export"));
    ui.btnOk->setEnabled(false);
    connect(ui.btnOk, &QPushButton::clicked, this, &PresetsUI::on_btnOk_clicked);
    connect(ui.presetList, &QListWidget::itemChanged, this, &PresetsUI::on_presetList_itemChanged);
    connect(ui.ckGlobal, &QCheckBox::clicked, this, &PresetsUI::on_ckGlobal_clicked);
}

PresetsUI::~PresetsUI() = default;

void PresetsUI::showError(const QString& text)
{
    QorvaMessageBox::critical(this, QStringLiteral("Hushwright"), text);
}

bool PresetsUI::loadFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        showError(dialogText("Cannot read file %1:\n%2.").arg(path, file.errorString()));
        return false;
    }
    Qorva::OptionSetList list;
    Qorva::PresetListReader reader;
    if (!reader.read(&file, list)) {
        showError(dialogText("Parse error in file %1 at line %2, column %3:\n%4")
                      .arg(path)
                      .arg(reader.lineNumber())
                      .arg(reader.columnNumber())
                      .arg(reader.errorString()));
        return false;
    }
    dialogPresets = list;
    fillPresetList();
    return true;
}

bool PresetsUI::saveFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        showError(dialogText("Error opening %1:\n%2").arg(path, file.errorString()));
        return false;
    }
    Qorva::OptionSetList checked;
    for (int i = 0; i < ui.presetList->count() && i < dialogPresets.size(); ++i) {
        if (ui.presetList->item(i)->checkState() == Qt::Checked)
            checked.append(dialogPresets.at(i));
    }
    if (!Qorva::PresetListWriter().write(&file, checked, 0)) {
        showError(dialogText("Error writing %1").arg(path));
        return false;
    }
    return true;
}

QString PresetsUI::askImportPath(QWidget* parent)
{
    QString path = QFileDialog::getOpenFileName(parent, dialogText("Import presets"), startLocation(), fileFilter());
    if (path.isEmpty())
        return path;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QSettings().setValue(QLatin1String(kPathKey), path);
    return path;
}

QString PresetsUI::normalisedExportPath(const QString& chosen)
{
    QString path = chosen.trimmed();
    while (path.endsWith(QLatin1Char('.')))
        path.chop(1);
    if (!path.toLower().endsWith(QLatin1String(".denoise")))
        path += QStringLiteral(".denoise");
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString PresetsUI::askExportPath()
{
    const QString chosen = QFileDialog::getSaveFileName(this, dialogText("Export presets"), startLocation(), fileFilter());
    if (chosen.isEmpty())
        return chosen;
    const QString path = normalisedExportPath(chosen);
    QSettings().setValue(QLatin1String(kPathKey), path);
    return path;
}

void PresetsUI::fillPresetList()
{
    ui.presetList->clear();
    for (const Qorva::OptionSet& preset : dialogPresets) {
        auto* item = new QListWidgetItem(preset.name);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(Qt::Checked);
        ui.presetList->addItem(item);
    }
    syncCheckBox();
}

void PresetsUI::syncCheckBox()
{
    const int count = ui.presetList->count();
    int checked = 0;
    for (int i = 0; i < count; ++i)
        checked += ui.presetList->item(i)->checkState() == Qt::Checked;
    if (count == 0 || checked == 0 || checked == count) {
        ui.ckGlobal->setTristate(false);
        ui.ckGlobal->setCheckState(count > 0 && checked == count ? Qt::Checked : Qt::Unchecked);
    } else {
        ui.ckGlobal->setTristate(true);
        ui.ckGlobal->setCheckState(Qt::PartiallyChecked);
    }
    ui.btnOk->setEnabled(checked > 0);
}

void PresetsUI::on_ckGlobal_clicked()
{
    Qt::CheckState state = ui.ckGlobal->checkState();
    ui.btnOk->setEnabled(state != Qt::Unchecked);
    // A click shows all or nothing; only the items' own states bring the third state back.
    if (state == Qt::PartiallyChecked)
        state = Qt::Checked;
    ui.ckGlobal->setTristate(false);
    ui.ckGlobal->setCheckState(state);
    const bool blocked = ui.presetList->blockSignals(true);
    for (int i = 0; i < ui.presetList->count(); ++i)
        ui.presetList->item(i)->setCheckState(state);
    ui.presetList->blockSignals(blocked);
}

void PresetsUI::on_presetList_itemChanged(QListWidgetItem*) { syncCheckBox(); }

void PresetsUI::on_btnOk_clicked()
{
    if (!importMode && !saveFile(askExportPath()))
        return;
    accept();
}

void PresetsUI::showEvent(QShowEvent* event)
{
    FileOptionsDialog::showEvent(event);
    if (!shown && !importMode)
        QTimer::singleShot(0, this, &PresetsUI::fillPresetList);
    shown = true;
}
