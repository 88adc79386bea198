#pragma once
// The dialog through which the user imports filter presets from a preset file and exports user
// presets into one: the presets of a list as check-box items, a tri-state "Select all", and in
// import mode the choice of how name clashes are resolved. The main window merges an import
// itself; a dialog in import mode that is never shown reads the built-in lists.
#include "workspace/presets/PresetListReader.h"

#include "gui/FileOptionsDialog.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

struct Ui_PresetsUIClass
{
    QListWidget* presetList = nullptr;
    QCheckBox* ckGlobal = nullptr;
    QFrame* line_2 = nullptr;
    QCheckBox* chkDeleteAll = nullptr;
    QGroupBox* grpAction = nullptr;
    QRadioButton* btnRename = nullptr;
    QRadioButton* btnReplace = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

class PresetsUI : public Qorva::GUI::FileOptionsDialog
{
    Q_OBJECT

public:
    // mode 1 import, 0 export.
    explicit PresetsUI(int mode, QWidget* parent = nullptr);
    ~PresetsUI() override;

    bool loadFile(const QString& path);
    bool saveFile(const QString& path);
    static QString askImportPath(QWidget* parent);
    QString askExportPath();
    // The path a save-file dialog chose, as it is stored: trimmed, trailing dots dropped, the
    // ".denoise" extension appended unless present in any case, slashes for backslashes.
    static QString normalisedExportPath(const QString& chosen);

    bool importMode = true;
    bool shown = false;
    Qorva::OptionSetList dialogPresets;
    Ui_PresetsUIClass ui;

public slots:
    void fillPresetList();
    void syncCheckBox();
    void on_btnOk_clicked();
    void on_presetList_itemChanged(QListWidgetItem* item);
    void on_ckGlobal_clicked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showError(const QString& text);
};
