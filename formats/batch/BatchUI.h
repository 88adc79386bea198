#pragma once
// The dialog that sets up a folder batch: source and target folders, recursive scanning, the
// preset to apply, the format of the results with its save options and the naming of the
// results. It edits one BatchParams record and keeps it in the "Batching" settings group from one
// batch to the next (written when the dialog is destroyed, whatever its result).
#include "formats/batch/BatchThread.h"
#include "gui/FileOptionsDialog.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class BatchUI : public Qorva::GUI::FileOptionsDialog
{
    Q_OBJECT

public:
    explicit BatchUI(QWidget* parent = nullptr);
    ~BatchUI() override;

    // Runs the save-options panel of a save mode's format (batch settings); nothing for a mode
    // without a writer or a panel without controls.
    static void openSaveOptions(int mode, QWidget* parent);

    BatchParams params;
    QStringList presetNames;
    int presetIndex = -1;

    QLabel *labelSource, *labelTarget, *labelPreset, *labelSaveAs, *labelForRaw, *labelFilename;
    QLineEdit *editSource, *editTarget, *editTrgName;
    QToolButton *btnSource, *btnTarget, *btSaveOption;
    QCheckBox* checkScan;
    QComboBox *comboPreset, *comboSaveAs, *comboSaveRaw, *cbTrgName;
    QPushButton *btnOk, *btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_btnSource_clicked();
    void on_btnTarget_clicked();
    void on_checkScan_clicked(bool checked);
    void on_comboPreset_currentIndexChanged(int index);
    void on_comboSaveAs_currentIndexChanged(int index);
    void on_comboSaveRaw_currentIndexChanged(int index);
    void on_btSaveOption_clicked();
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_cbTrgName_currentIndexChanged(int index);

private:
    void buildForm();
    void fillFormats();
    void readSettings();
    // The system folder chooser; empty when the user cancelled.
    QString chooseFolder(const QString& caption, const QString& start);
    // The pattern the name mode and its text stand for.
    QString namePattern() const;

    bool shown = false;
};
