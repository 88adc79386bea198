#pragma once
// The preferences dialog: interface language, scale and theme, initial zoom, recent-file count,
// preview size, placement of the hints panel, locking of the top panel, and the choice of the
// classic ("old") or the AI engine. Changes take effect only through OK, which writes them.
#include "gui/FileOptionsDialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QorvaParam;

struct Ui_OptionsUIClass
{
    QLabel* langLabel = nullptr;
    QComboBox* langCombo = nullptr;
    QLabel* scaleLabel = nullptr;
    QComboBox* scaleCombo = nullptr;
    QLabel* themeLabel = nullptr;
    QComboBox* styleCombo = nullptr;
    QLabel* labelZoom = nullptr;
    QRadioButton* btnZoomFit = nullptr;
    QRadioButton* btnZoom100 = nullptr;
    QWidget* widgetRecent = nullptr;
    QorvaParam* recentParam = nullptr;
    QorvaParam* previewSize = nullptr;
    QLabel* label = nullptr;
    QComboBox* hintsCombo = nullptr;
    QCheckBox* chkLockTopPanel = nullptr;
    QCheckBox* chUseOldAlgorithm = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

class OptionsUI : public Qorva::GUI::FileOptionsDialog
{
    Q_OBJECT

public:
    explicit OptionsUI(QWidget* parent = nullptr);
    ~OptionsUI() override;

    Ui_OptionsUIClass ui;
    QString openedStyle;
    double openedScale = 0;

public slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();
    void on_btnReset_clicked();
};
