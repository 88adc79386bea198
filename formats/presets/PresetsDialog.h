#pragma once
// The dialog that lists preset names with check boxes, in two forms: export (the store's user
// presets, written to a ".presets" file the user names) and import (the names found in a file
// the user picks, merged into the store, renaming or replacing presets of the same name).
#include "formats/presets/Presets.h"
#include "gui/FileOptionsDialog.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

namespace Qorva::Document {

class PresetsDialog : public Qorva::GUI::FileOptionsDialog
{
    Q_OBJECT

public:
    PresetsDialog(Presets* presets, bool importForm, QWidget* parent);

    QListWidget* lsPresets;
    QCheckBox* ckGlobal;
    QFrame* line_2;
    QCheckBox* chkDeleteAll;
    QGroupBox* grpAction;
    QRadioButton* btnRename;
    QRadioButton* btnReplace;
    QFrame* line;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // The file filter of both directions: "presets (*.presets)".
    static QString fileFilter();
    // The folder of the last exchange file, else the user's data folder.
    static QString LastPresetsDir();

public slots:
    void on_btnOk_clicked();
    void on_ckGlobal_clicked();
    void on_lsPresets_itemChanged(QListWidgetItem* item);

protected:
    void showEvent(QShowEvent* event) override;
    virtual QStringList GetNames() = 0;
    virtual void Apply(const QStringList& names, bool replace, bool deleteAll) = 0;

    QString AskImportFile(const QString& filter);
    QString AskExportFile(const QString& defaultName, const QString& filter, const QString& extension);

    Presets* store;

private:
    void UpdateSelectAll();
};

class ExportPresetsDialog : public PresetsDialog
{
    Q_OBJECT
public:
    ExportPresetsDialog(Presets* presets, QWidget* parent) : PresetsDialog(presets, false, parent) {}

protected:
    QStringList GetNames() override;
    void Apply(const QStringList& names, bool replace, bool deleteAll) override;
};

class ImportPresetsDialog : public PresetsDialog
{
    Q_OBJECT
public:
    ImportPresetsDialog(Presets* presets, QWidget* parent) : PresetsDialog(presets, true, parent) {}

protected:
    QStringList GetNames() override;
    void Apply(const QStringList& names, bool replace, bool deleteAll) override;

private:
    QString path;
};

// The exchange-file path the save dialog answered, made whole: no surrounding spaces or trailing
// dots, the extension added when missing (in any case), "/" as separator.
QString normalisedExportPath(QString path, const QString& extension);

} // namespace Qorva::Document
