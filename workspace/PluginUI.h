#pragma once
// The main window of the denoise workspace, so far without its image views (the image window,
// navigator and view tools come later): the top bar, the tools column, the settings panel, the
// engine and its workers, and the open, run, save, undo and close flows around them.
#include "workspace/BrushUndoRedo.h"
#include "workspace/CalcThread.h"
#include "workspace/DenoiseEngine.h"
#include "workspace/FileServices.h"
#include "workspace/FileThreads.h"
#include "workspace/FilterPreviewThread.h"
#include "workspace/brushes/DenoiseTool.h"
#include "workspace/brushes/HistoryTool.h"
#include "workspace/brushes/SmudgeTool.h"
#include "workspace/presets/PresetListReader.h"

#include <QMainWindow>
#include <QSize>
#include <QStringList>

class HushwrightUI;
class QComboBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QMimeData;
class QStackedWidget;
class QToolButton;
class THushwrightActionSet;

class PluginUI : public QMainWindow
{
    Q_OBJECT

public:
    explicit PluginUI(QWidget* parent = nullptr);
    ~PluginUI() override;

    bool hasImage() const { return engine.hasImage(); }
    void openImage(const QString& path);
    void addRecentFile(const QString& path);
    void saveImage();
    // Saves and waits; true only when the result was written.
    bool saveImageAndWait();
    void updateTitle();
    void enableInterface(bool enable, bool all);

    Qorva::DenoiseEngine engine;
    Qorva::BrushUndoRedo brushUndoRedo;
    // The retouch brushes (tool ids 4, 3 and 2), painting into the result plane.
    Qorva::DenoiseTool denoiseTool;
    Qorva::HistoryTool historyTool;
    Qorva::SmudgeTool smudgeTool;
    THushwrightActionSet* actions = nullptr;
    Qorva::CalcThread* calcThread = nullptr;
    Qorva::FilterPreviewThread* previewThread = nullptr;
    Qorva::FileLoadThread* loadThread = nullptr;
    Qorva::FileSaveThread* saveThread = nullptr;

    QWidget* serviceTopPanel = nullptr;
    QWidget* toolsPanel = nullptr;
    QWidget* mainView = nullptr;
    QStackedWidget* stackedParams = nullptr;
    HushwrightUI* denoisePanel = nullptr;
    QToolButton* btnFileLoad = nullptr;
    QToolButton* btnFileSave = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnBatch = nullptr;
    QToolButton* btnUndo = nullptr;
    QToolButton* btnRedo = nullptr;
    QToolButton* btnRun = nullptr;

    QString filePath;
    QString fileName;
    QSize imageSize;
    Qorva::MetaDataPtr metaInfo;
    bool resultReady = false;
    bool resultSaved = false;
    double dpiX = 72.0;
    double dpiY = 72.0;
    QStringList recentFiles;
    bool recentMenuValid = false;
    int recentMenuCount = 0;
    QMenu* recentMenu = nullptr;

    // The recent-files menu, rebuilt when the list or the count ("recentCount") changed; enabled
    // only when it holds files.
    QMenu* recentFilesMenu();

    // A run is being started or waited for.
    static bool runFilterBusy;

    // Filter presets (PluginUIPresets.cpp): the combo's entries in order (built-in ones, one
    // separator, the user's), the selection state and the panel's values as last stored.
    Qorva::OptionSetList presets;
    static int builtinPresetCount;
    static int presetIdCounter;
    int currentPresetIndex = 0;
    int lastBuiltinPresetIndex = 0;
    bool presetChanged = false;
    bool applyingPreset = false;
    Qorva::OptionSet currentPreset;
    bool oldAlgorithm = false;
    QGroupBox* presetBlock = nullptr;
    QComboBox* comboPresets = nullptr;
    QPushButton* savePreset = nullptr;
    QPushButton* deletePreset = nullptr;
    QPushButton* resetParam = nullptr;
    QToolButton* btnLoadPresets = nullptr;
    QToolButton* btnSavePresets = nullptr;

    void loadPresets();
    void savePresets();
    void applyPreset(int index, bool recalculate);
    // "name (n)" for the first n from 1 to 1000 that no preset is called; empty when all are taken.
    QString uniquePresetName(const QString& name) const;
    // Reads a preset file, runs the import dialog and merges what it accepted.
    void importPresets(const QString& path);
    // The colours and metrics that depend on the style, and the hints panel where "showHints" says.
    void applyStyleColours();
    void applyHintsPlacement();

public slots:
    void runFilter(bool force);
    void runFilter();
    void exitCancel();
    void stopFilter();
    void undo();
    void redo();
    void checkUndoRedo();
    void my_optionValueChanged();
    void my_blendValueChanged();
    void my_btnFileLoad_clicked();
    void my_btnFileSave_clicked();
    void loadFinishEvent();
    void saveFinishEvent();
    void OnOpenRecentTriggered();
    void my_comboPresets_changed(int index);
    void my_savePreset_clicked();
    void my_deletePreset_clicked();
    void my_resetParam_clicked();
    void my_btnLoadPresets_clicked();
    void my_btnSavePresets_clicked();
    void setLang(const QString& lang);
    void showOption();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // Gives the brushes their planes, display updater and undo list.
    void setupBrushes();
    // A brush stroke is open: undo and redo wait for its end.
    bool brushStrokeOpen() const;
    // Builds the preset block above the settings panel and the import and export buttons.
    void setupPresetBlock();
    void fillPresetCombo();
    void markPresetModified();
    void askInterrupt();
    // The one openable local file a drop carries, or empty (also while the full run is going).
    QString droppedFile(const QMimeData* data) const;
};
