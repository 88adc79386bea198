// The main window's filter presets: the combo of built-in and user presets above the settings
// panel, selecting, marking as modified, saving, deleting and resetting, import and export through
// the presets dialog, and the user presets and state kept in the settings between runs.
#include "workspace/PluginUI.h"

#include "workspace/HushwrightActionSet.h"
#include "workspace/HushwrightUI.h"
#include "workspace/OptionIds.h"
#include "workspace/WorkspaceLog.h"
#include "workspace/presets/BuiltinPresets.h"
#include "workspace/presets/PresetsUI.h"

#include "gui/QorvaMessageBox.h"
#include "view/ImageWindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qorva;

int PluginUI::builtinPresetCount = 0;
int PluginUI::presetIdCounter = 0;

namespace {

constexpr int kIdRole = Qt::UserRole + 2;
constexpr const char* kBuiltinContext = "CTX:PresetsHushwright";

QString groupOf(bool oldAlgorithm)
{
    return oldAlgorithm ? QStringLiteral("Denoise/Presets") : QStringLiteral("Denoise/PresetsAI");
}

OptionSet namedSet(const QString& name, int id)
{
    OptionSet set;
    set.name = name;
    set.version = QStringLiteral("1.1");
    set.number = id;
    return set;
}

// The user presets stored in a settings group: "UserPresetCount" bounds the numbers taken, and
// only the "UserPreset%1" keys present are visited, in order. A text that does not parse is left
// out with a log line; the presets after it still load.
OptionSetList readUserPresets(QSettings& settings)
{
    const int count = settings.value(QStringLiteral("UserPresetCount"), 0).toInt();
    std::vector<int> numbers;
    const QLatin1String prefix("UserPreset");
    for (const QString& key : settings.childKeys()) {
        if (!key.startsWith(prefix))
            continue;
        bool ok = false;
        const int n = key.mid(prefix.size()).toInt(&ok, 10);
        if (ok && n >= 1 && n <= count && key == prefix + QString::number(n))
            numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    OptionSetList list;
    for (const int n : numbers) {
        OptionSet set;
        if (!set.fromString(settings.value(prefix + QString::number(n)).toString())) {
            qCWarning(logWorkspace()).noquote() << QStringLiteral("UserPreset%1 does not parse; it is left out").arg(n);
            continue;
        }
        list.append(set);
    }
    return list;
}

QToolButton* presetButton(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    return b;
}

void addPresetItem(QComboBox* combo, const QString& text, int id)
{
    combo->addItem(text);
    combo->setItemData(combo->count() - 1, id, kIdRole);
}

QString pluginText(const char* text) { return QCoreApplication::translate("PluginUI", text); }

} // namespace

void PluginUI::setupPresetBlock()
{
    presetBlock = new QGroupBox;
    presetBlock->setObjectName(QStringLiteral("presetBlock"));
    auto* block = new QVBoxLayout(presetBlock);
    block->setContentsMargins(6, 6, 6, 6);
    comboPresets = new QComboBox(presetBlock);
    comboPresets->setObjectName(QStringLiteral("comboPresets"));
    comboPresets->setInsertPolicy(QComboBox::NoInsert);
    block->addWidget(comboPresets);
    auto* buttons = new QHBoxLayout;
    savePreset = new QPushButton(presetBlock);
    savePreset->setObjectName(QStringLiteral("savePreset"));
    deletePreset = new QPushButton(presetBlock);
    deletePreset->setObjectName(QStringLiteral("deletePreset"));
    resetParam = new QPushButton(presetBlock);
    resetParam->setObjectName(QStringLiteral("resetParam"));
    for (QPushButton* b : {savePreset, deletePreset, resetParam})
        buttons->addWidget(b);
    block->addLayout(buttons);

    // The block sits above the settings panel, on its page.
    auto* page = findChild<QWidget*>(QStringLiteral("pageParams"));
    if (auto* pageLayout = page ? qobject_cast<QVBoxLayout*>(page->layout()) : nullptr)
        pageLayout->insertWidget(0, presetBlock);
    else
        presetBlock->setParent(stackedParams);
    // Import and export sit with the file commands of the top bar.
    btnLoadPresets = presetButton(serviceTopPanel, "btnLoadPresets");
    btnSavePresets = presetButton(serviceTopPanel, "btnSavePresets");
    if (auto* fileButtons = serviceTopPanel->findChild<QHBoxLayout*>(QStringLiteral("horizontalLayout_2"))) {
        fileButtons->addWidget(btnLoadPresets);
        fileButtons->addWidget(btnSavePresets);
    }
    connect(btnLoadPresets, &QToolButton::clicked, this, &PluginUI::my_btnLoadPresets_clicked);
    connect(btnSavePresets, &QToolButton::clicked, this, &PluginUI::my_btnSavePresets_clicked);
    presetBlock->setTitle(QCoreApplication::translate("PluginUIClass", "Presets"));
    savePreset->setText(QCoreApplication::translate("PluginUIClass", "Save"));
    deletePreset->setText(QCoreApplication::translate("PluginUIClass", "Delete"));
    resetParam->setText(QCoreApplication::translate("PluginUIClass", "Reset"));

    connect(comboPresets, qOverload<int>(&QComboBox::activated), this, &PluginUI::my_comboPresets_changed);
    connect(savePreset, &QPushButton::clicked, this, &PluginUI::my_savePreset_clicked);
    connect(deletePreset, &QPushButton::clicked, this, &PluginUI::my_deletePreset_clicked);
    connect(resetParam, &QPushButton::clicked, this, &PluginUI::my_resetParam_clicked);
    currentPreset = namedSet(QStringLiteral("Default"), 0);
    oldAlgorithm = QSettings().value(QStringLiteral("OldAlgorithm"), false).toBool();
}

QString PluginUI::uniquePresetName(const QString& name) const
{
    for (int i = 1; i <= 1000; ++i) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(name).arg(i);
        if (std::none_of(presets.begin(), presets.end(), [&](const OptionSet& p) { return p.name == candidate; }))
            return candidate;
    }
    return QString();
}

void PluginUI::fillPresetCombo()
{
    comboPresets->setCurrentIndex(-1);
    comboPresets->clear();
    for (int i = 0; i < presets.size(); ++i) {
        const OptionSet& p = presets.at(i);
        if (p.name.isEmpty()) {
            comboPresets->insertSeparator(builtinPresetCount);
            continue;
        }
        addPresetItem(comboPresets, i < builtinPresetCount ? p.displayName(kBuiltinContext) : p.name, p.number);
    }
}

void PluginUI::loadPresets()
{
    qCInfo(logWorkspace(), "lPr.1");
    presets.clear();
    if (oldAlgorithm) {
        OptionSet autoFiltering = namedSet(QStringLiteral("Auto Filtering"), ++presetIdCounter);
        autoFiltering.setBool(optionId("kAMo"), true);
        presets.append(autoFiltering);
    }
    {
        PresetsUI reader(1, this);
        if (!reader.loadFile(builtinPresetsPath(!oldAlgorithm)))
            return;
        for (OptionSet set : reader.dialogPresets) {
            set.number = ++presetIdCounter;
            presets.append(set);
        }
    }
    presets.append(namedSet(QString(), 0));
    builtinPresetCount = int(presets.size());

    QSettings settings;
    settings.beginGroup(groupOf(oldAlgorithm));
    for (OptionSet set : readUserPresets(settings)) {
        set.number = ++presetIdCounter;
        presets.append(set);
    }
    currentPresetIndex = settings.value(QStringLiteral("UserCurrentPreset"), 0).toInt();
    lastBuiltinPresetIndex = settings.value(QStringLiteral("UserLastdefPreset"), 0).toInt();
    presetChanged = settings.value(QStringLiteral("UserChangedPreset"), false).toBool();
    const QString screen = settings.value(QStringLiteral("UserScreenPreset")).toString();
    if (!screen.isEmpty()) {
        OptionSet read;
        if (read.fromString(screen))
            currentPreset = read;
    }
    settings.endGroup();

    if (currentPresetIndex + 1 == builtinPresetCount)
        ++currentPresetIndex;
    if (currentPresetIndex >= presets.size())
        currentPresetIndex = 0;
    qCInfo(logWorkspace(), "lPr.2");

    fillPresetCombo();
    comboPresets->setCurrentIndex(currentPresetIndex);
    if (presetChanged || currentPresetIndex < 0) {
        applyingPreset = true;
        denoisePanel->applyOptionSet(currentPreset);
        applyingPreset = false;
        my_optionValueChanged();
        comboPresets->setEditText(currentPreset.name);
    } else {
        applyPreset(currentPresetIndex, false);
    }
    qCInfo(logWorkspace(), "lPr.99");
}

void PluginUI::savePresets()
{
    qCInfo(logWorkspace(), "sPr.0");
    QSettings settings;
    settings.beginGroup(groupOf(oldAlgorithm));
    settings.remove(QString());
    const int users = std::max(0, int(presets.size()) - builtinPresetCount);
    settings.setValue(QStringLiteral("UserPresetCount"), users);
    for (int i = 0; i < users; ++i)
        settings.setValue(QStringLiteral("UserPreset%1").arg(i + 1), presets.at(builtinPresetCount + i).toString());
    settings.setValue(QStringLiteral("UserCurrentPreset"), currentPresetIndex);
    settings.setValue(QStringLiteral("UserLastdefPreset"), lastBuiltinPresetIndex);
    settings.setValue(QStringLiteral("UserChangedPreset"), presetChanged);

    OptionSet values;
    denoisePanel->writeOptionSet(values);
    currentPreset.version = QStringLiteral("1.1");
    currentPreset.options = values.options;
    if (comboPresets->isEditable() && !comboPresets->currentText().isEmpty())
        currentPreset.name = comboPresets->currentText();
    settings.setValue(QStringLiteral("UserScreenPreset"), currentPreset.toString());
    settings.endGroup();
    qCInfo(logWorkspace(), "sPr.1");
}

void PluginUI::applyPreset(int index, bool recalculate)
{
    if (index < 0 || index >= presets.size())
        return;
    comboPresets->setEditable(false);
    savePreset->setEnabled(false);
    resetParam->setEnabled(false);
    deletePreset->setEnabled(index >= builtinPresetCount);
    currentPresetIndex = index;
    presetChanged = false;
    applyingPreset = true;
    denoisePanel->applyOptionSet(presets.at(index));
    applyingPreset = false;
    resultSaved = false;
    resultReady = false;
    mainView->SetClickSwitchesTabs(false);
    if (!recalculate || !hasImage() || actions->run()->isChecked() || mainView->GetSplitMode() != 1)
        return;
    if (mainView->GetSplitTabbedIndex() != 0)
        mainView->SetSplitTabbedIndex(0, true);
    if (currentTool() == PreviewTool)
        QTimer::singleShot(0, this, &PluginUI::recalcPreview);
    else
        setToolMode(PreviewTool, true);
}

void PluginUI::my_comboPresets_changed(int index) { applyPreset(index, true); }

void PluginUI::my_resetParam_clicked()
{
    int index = comboPresets->currentIndex();
    if (index < 0) {
        index = lastBuiltinPresetIndex;
        comboPresets->setCurrentIndex(index);
    }
    applyPreset(index, true);
}

void PluginUI::markPresetModified()
{
    if (applyingPreset || !comboPresets)
        return;
    presetChanged = true;
    const int b = comboPresets->currentIndex();
    const bool builtin = b >= 0 && b < builtinPresetCount;
    if (builtin) {
        lastBuiltinPresetIndex = b;
        currentPresetIndex = -1;
        comboPresets->setCurrentIndex(-1);
    }
    if (comboPresets->isEditable())
        return;
    savePreset->setEnabled(true);
    deletePreset->setEnabled(false);
    resetParam->setEnabled(true);
    comboPresets->setEditable(true);
    if (builtin)
        comboPresets->setEditText(uniquePresetName(presets.at(b).displayName(kBuiltinContext)));
    else if (b >= 0 && b < presets.size())
        comboPresets->setEditText(presets.at(b).name);
}

void PluginUI::my_savePreset_clicked()
{
    if (!comboPresets->isEditable())
        return;
    QString name = comboPresets->currentText();
    if (name.isEmpty())
        return;
    const int current = comboPresets->currentIndex();
    int a = -1;
    if (current >= 0 && current < presets.size() && presets.at(current).name == name) {
        a = current;
    } else {
        const auto found =
            std::find_if(presets.begin(), presets.end(), [&](const OptionSet& p) { return p.name == name; });
        a = int(found - presets.begin());
    }
    if (a < builtinPresetCount) {
        name = uniquePresetName(name);
        if (name.isEmpty())
            return;
        a = int(presets.size());
    } else if (a < presets.size()) {
        if (WarningDlg::Ask(this, pluginText("Overwrite this preset?"), pluginText("Warning")) != QDialogButtonBox::Yes) {
            if (QLineEdit* edit = comboPresets->lineEdit())
                edit->selectAll();
            comboPresets->setFocus();
            return;
        }
    }
    if (a == presets.size()) {
        presets.append(namedSet(name, ++presetIdCounter));
        addPresetItem(comboPresets, name, presets.last().number);
    }
    OptionSet values;
    denoisePanel->writeOptionSet(values);
    OptionSet& target = presets[a];
    target.version = QStringLiteral("1.1");
    target.options = values.options;
    target.number = ++presetIdCounter;
    currentPresetIndex = a;
    presetChanged = false;
    if (comboPresets->currentIndex() != a)
        comboPresets->setCurrentIndex(a);
    comboPresets->setEditable(false);
    savePreset->setEnabled(false);
    resetParam->setEnabled(false);
    deletePreset->setEnabled(a >= builtinPresetCount);
    savePresets();
    comboPresets->setItemData(a, target.number, kIdRole);
}

void PluginUI::my_deletePreset_clicked()
{
    const int index = comboPresets->currentIndex();
    if (index < builtinPresetCount || index >= presets.size())
        return;
    if (WarningDlg::Ask(this, pluginText("Delete this preset?"), pluginText("Warning")) == QDialogButtonBox::No)
        return;
    presets.removeAt(index);
    comboPresets->removeItem(index);
    int b = comboPresets->currentIndex();
    if (b < 0) {
        savePreset->setEnabled(true);
        deletePreset->setEnabled(false);
        resetParam->setEnabled(true);
        comboPresets->setEditable(true);
    } else {
        if (b + 1 == builtinPresetCount) {
            --b;
            comboPresets->setCurrentIndex(b);
        }
        applyPreset(b, true);
    }
    currentPresetIndex = b;
    presetChanged = false;
}

void PluginUI::my_btnLoadPresets_clicked() { importPresets(PresetsUI::askImportPath(this)); }

void PluginUI::importPresets(const QString& path)
{
    PresetsUI dialog(1, this);
    if (!dialog.loadFile(path) || dialog.exec() != QDialog::Accepted)
        return;
    if (dialog.ui.chkDeleteAll->isChecked() && presets.size() > builtinPresetCount)
        presets.erase(presets.begin() + builtinPresetCount, presets.end());
    const bool rename = dialog.ui.btnRename->isChecked();
    const int n = int(presets.size());
    int imported = 0;
    for (int i = 0; i < dialog.dialogPresets.size() && i < dialog.ui.presetList->count(); ++i) {
        if (dialog.ui.presetList->item(i)->checkState() != Qt::Checked)
            continue;
        OptionSet set = dialog.dialogPresets.at(i);
        for (int j = 0; j < n && j < presets.size(); ++j) {
            if (presets.at(j).name != set.name)
                continue;
            if (rename || j < builtinPresetCount)
                set.name = uniquePresetName(set.name);
            else
                presets.removeAt(j);
            break;
        }
        set.number = ++presetIdCounter;
        presets.append(set);
        ++imported;
    }
    for (int i = 0; i < presets.size(); ++i) {
        const OptionSet& p = presets.at(i);
        const QString shown = i < builtinPresetCount ? p.displayName(kBuiltinContext) : p.name;
        if (i < comboPresets->count()) {
            if (comboPresets->itemData(i, kIdRole).toInt() != p.number) {
                comboPresets->setItemText(i, shown);
                comboPresets->setItemData(i, p.number, kIdRole);
            }
        } else {
            addPresetItem(comboPresets, shown, p.number);
        }
    }
    while (comboPresets->count() > presets.size())
        comboPresets->removeItem(comboPresets->count() - 1);
    const int last = int(presets.size()) - 1;
    comboPresets->setCurrentIndex(last);
    applyPreset(last, true);
    if (imported > 0)
        savePresets();
}

void PluginUI::my_btnSavePresets_clicked()
{
    PresetsUI dialog(0, this);
    for (int i = builtinPresetCount; i < presets.size(); ++i) {
        if (!presets.at(i).name.isEmpty())
            dialog.dialogPresets.append(presets.at(i));
    }
    dialog.exec();
}
