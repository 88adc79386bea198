#include "formats/presets/PresetsDialog.h"

#include "app/AppSettings.h"
#include "app/Locations.h"
#include "app/Product.h"
#include "gui/QorvaMessageBox.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace Qorva::Document {

namespace {

QString trUi(const char* text) { return QCoreApplication::translate("PresetsDialogUIClass", text); }
QString trDialog(const char* text) { return QCoreApplication::translate("PresetsDialog", text); }

const QString kLastPathGroup = QStringLiteral("Filters");
const QString kLastPathKey = QStringLiteral("LastPresetsPath");

void rememberPath(const QString& path)
{
    Qorva::applicationSettingsGroup(kLastPathGroup).setValue(kLastPathKey, path);
}

QFrame* plainLine(QWidget* parent, const char* name)
{
    auto* l = new QFrame(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(QFrame::HLine);
    l->setFrameShadow(QFrame::Plain);
    l->setFixedHeight(1);
    return l;
}

} // namespace

PresetsDialog::PresetsDialog(Presets* presets, bool importForm, QWidget* parent)
    : FileOptionsDialog(parent, 29), store(presets)
{
    setObjectName(QStringLiteral("PresetsDialog"));
    resize(320, 240);
    setMinimumSize(320, 240);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* top = new QVBoxLayout;
    top->setSpacing(6);
    top->setContentsMargins(7, 0, 7, 3);
    lsPresets = new QListWidget(this);
    lsPresets->setObjectName(QStringLiteral("lsPresets"));
    ckGlobal = new QCheckBox(trDialog("Select all"), this);
    ckGlobal->setObjectName(QStringLiteral("ckGlobal"));
    top->addWidget(lsPresets);
    top->addWidget(ckGlobal);
    outer->addLayout(top);

    line_2 = plainLine(this, "line_2");
    outer->addWidget(line_2);
    auto* options = new QVBoxLayout;
    options->setSpacing(6);
    options->setContentsMargins(7, 3, 7, 3);
    chkDeleteAll = new QCheckBox(trDialog("Delete all before import"), this);
    chkDeleteAll->setObjectName(QStringLiteral("chkDeleteAll"));
    grpAction = new QGroupBox(trDialog("If preset name already used, then"), this);
    grpAction->setObjectName(QStringLiteral("grpAction"));
    auto* actions = new QHBoxLayout(grpAction);
    btnRename = new QRadioButton(trDialog("Rename And Add"), grpAction);
    btnRename->setObjectName(QStringLiteral("btnRename"));
    btnRename->setChecked(true);
    btnReplace = new QRadioButton(trDialog("Replace"), grpAction);
    btnReplace->setObjectName(QStringLiteral("btnReplace"));
    actions->addWidget(btnRename);
    actions->addWidget(btnReplace);
    options->addWidget(chkDeleteAll);
    options->addWidget(grpAction);
    outer->addLayout(options);

    line = plainLine(this, "line");
    outer->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->setContentsMargins(7, 6, 7, 6);
    buttons->addStretch(1);
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setEnabled(false);
    btnCancel = new QPushButton(trDialog("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setDefault(true);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    outer->addLayout(buttons);

    connect(chkDeleteAll, &QCheckBox::toggled, grpAction, &QGroupBox::setDisabled);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    QMetaObject::connectSlotsByName(this);
    Qorva::GUI::AddTitleBarMargin(outer, 32);

    line_2->setVisible(importForm);
    chkDeleteAll->setVisible(importForm);
    grpAction->setVisible(importForm);
    setWindowTitle(trUi("User presets"));
    btnOk->setText(importForm ? trUi("Import") : trUi("Export"));
}

QString PresetsDialog::fileFilter()
{
    return QCoreApplication::translate("Presets", "presets") + QStringLiteral(" (*.presets)");
}

QString PresetsDialog::LastPresetsDir()
{
    const QString last = Qorva::applicationSettingsGroup(kLastPathGroup).value(kLastPathKey, QString()).toString();
    if (!last.isEmpty())
        return QFileInfo(last).absolutePath();
    return Locations::writable(Locations::UserPresets);
}

void PresetsDialog::showEvent(QShowEvent* event)
{
    lsPresets->clear();
    const QStringList names = GetNames();
    {
        const QSignalBlocker blocker(lsPresets);
        for (const QString& name : names) {
            auto* item = new QListWidgetItem(name, lsPresets);
            item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            item->setCheckState(Qt::Checked);
        }
    }
    UpdateSelectAll();
    FileOptionsDialog::showEvent(event);
    // Nothing to choose from (no file picked, or none of the family's presets in it): close.
    if (lsPresets->count() == 0)
        QTimer::singleShot(0, this, &QDialog::reject);
}

void PresetsDialog::UpdateSelectAll()
{
    int ticked = 0;
    const int n = lsPresets->count();
    for (int i = 0; i < n; ++i)
        ticked += lsPresets->item(i)->checkState() == Qt::Checked;
    if (n == 0 || ticked == 0 || ticked == n) {
        ckGlobal->setTristate(false);
        ckGlobal->setCheckState(n > 0 && ticked == n ? Qt::Checked : Qt::Unchecked);
    } else {
        ckGlobal->setTristate(true);
        ckGlobal->setCheckState(Qt::PartiallyChecked);
    }
    btnOk->setEnabled(ticked > 0);
}

void PresetsDialog::on_lsPresets_itemChanged(QListWidgetItem*) { UpdateSelectAll(); }

void PresetsDialog::on_ckGlobal_clicked()
{
    Qt::CheckState state = ckGlobal->checkState();
    btnOk->setEnabled(state != Qt::Unchecked);
    if (state == Qt::PartiallyChecked) {
        ckGlobal->setTristate(false);
        ckGlobal->setCheckState(Qt::Checked);
        state = Qt::Checked;
    }
    const QSignalBlocker blocker(lsPresets);
    for (int i = 0; i < lsPresets->count(); ++i)
        lsPresets->item(i)->setCheckState(state);
}

void PresetsDialog::on_btnOk_clicked()
{
    QStringList names;
    for (int i = 0; i < lsPresets->count(); ++i)
        if (lsPresets->item(i)->checkState() == Qt::Checked)
            names << lsPresets->item(i)->text();
    Apply(names, btnReplace->isChecked(), chkDeleteAll->isChecked());
    accept();
}

QString normalisedExportPath(QString path, const QString& extension)
{
    path = path.trimmed();
    while (path.endsWith(QLatin1Char('.')))
        path.chop(1);
    if (!path.toLower().endsWith(extension.toLower()))
        path += extension;
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

QString PresetsDialog::AskExportFile(const QString& defaultName, const QString& filter, const QString& extension)
{
    QString start = LastPresetsDir();
    if (!start.endsWith(QLatin1Char('\\')) && !start.endsWith(QLatin1Char('/')))
        start += QLatin1Char('/');
    start += defaultName;
    QString path = QFileDialog::getSaveFileName(this, trUi("Export presets"), start, filter);
    if (path.isEmpty())
        return path;
    path = normalisedExportPath(path, extension);
    rememberPath(path);
    return path;
}

QString PresetsDialog::AskImportFile(const QString& filter)
{
    QString path = QFileDialog::getOpenFileName(this, trUi("Import presets"), LastPresetsDir(), filter);
    if (path.isEmpty())
        return path;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    rememberPath(path);
    return path;
}

QStringList ExportPresetsDialog::GetNames()
{
    QStringList names;
    for (const auto& entry : store->presets)
        if (!entry.first.startsWith(QLatin1Char('.')))
            names << entry.first;
    return names;
}

void ExportPresetsDialog::Apply(const QStringList& names, bool, bool)
{
    const QString path =
        AskExportFile(QStringLiteral("%1_exported").arg(store->familyName), fileFilter(), QStringLiteral(".presets"));
    if (path.isEmpty())
        return;
    Qorva::SettingsXML file(path, false);
    store->Export(file, names);
}

QStringList ImportPresetsDialog::GetNames()
{
    path = AskImportFile(fileFilter());
    if (path.isEmpty())
        return {};
    QStringList names;
    Qorva::SettingsXML file(path, true);
    if (!store->ReadNames(file, names)) {
        QorvaMessageBox::critical(this, Qorva::productDisplayName(),
                                  QCoreApplication::translate("DocumentFilters",
                                                              "The presets file is designed for another effect"),
                                  QDialogButtonBox::Ok);
        return {};
    }
    return names;
}

void ImportPresetsDialog::Apply(const QStringList& names, bool replace, bool deleteAll)
{
    Qorva::SettingsXML file(path, true);
    store->Import(file, names, replace, deleteAll);
}

} // namespace Qorva::Document
