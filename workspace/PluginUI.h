#pragma once
// The main window of the denoise workspace: the top bar, the tools column, the image window with
// the image before and after filtering, the settings panel, the engine and its workers, and the
// open, preview, run, save, undo and close flows around them.
#include "workspace/BrushUndoRedo.h"
#include "workspace/CalcThread.h"
#include "workspace/DenoiseEngine.h"
#include "workspace/FileServices.h"
#include "workspace/FileThreads.h"
#include "workspace/FilterPreviewThread.h"
#include "workspace/PrintCropServices.h"
#include "workspace/brushes/DenoiseTool.h"
#include "workspace/brushes/HistoryTool.h"
#include "workspace/brushes/SmudgeTool.h"
#include "workspace/presets/PresetListReader.h"

#include "view/MoveTool.h"
#include "view/PreviewRectTool.h"
#include "view/ZoomTool.h"

#include <QMainWindow>
#include <QRect>
#include <QSize>
#include <QStringList>

#include <map>
#include <memory>

class HushwrightUI;
class QComboBox;
class QGroupBox;
class QFrame;
class QMenu;
class QPushButton;
class QMimeData;
class QStackedWidget;
class QTextEdit;
class QToolButton;
class THushwrightActionSet;
class QVBoxLayout;

namespace Qorva {
namespace DataView {
class ImageWindow;
class Navigator;
} // namespace DataView
namespace Document {
class EvalProgressBar;
}
namespace GUI {
class Notifications;
class NewsButton;
class PopupDialog;
class RollupBar;
class RollupBox;
class SplitPanel;
} // namespace GUI
} // namespace Qorva

class PluginUI : public QMainWindow
{
    Q_OBJECT

public:
    // The tools of the tools column by id: 1 preview rectangle, 2 smudge, 3 history and 4 denoise
    // brush, 5 crop, 6 hand, 7 zoom.
    enum ToolId { PreviewTool = 1, SmudgeTool, HistoryTool, DenoiseTool, CropTool, HandTool, ZoomTool };
    // Kind 1 the preview rectangle, 2 a brush, 3 any other tool.
    struct ToolEntry
    {
        Qorva::DataView::AbstractTool* tool = nullptr;
        QObject* brush = nullptr;
        QToolButton* button = nullptr;
        int kind = 3;
    };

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
    void updateViewTools();

    // The smallest tool id but crop whose button is checked; 0 when none is.
    int currentTool() const;
    // Makes a tool current (checked) or releases it; -1 means the current tool.
    void setToolMode(int id, bool checked);
    // The entry of a tool id; an empty entry of kind 3 when it has none.
    ToolEntry toolEntry(int id) const;
    // The preview covers the whole visible area: side by side, without the preview rectangle.
    bool isWholeViewPreview() const;
    // The tabbed view shows the image before filtering.
    bool isBeforeTabShown() const;

    Qorva::DenoiseEngine engine;
    Qorva::DataView::PreviewRectTool previewRectTool{true};
    Qorva::DataView::MoveTool moveTool;
    Qorva::DataView::ZoomTool zoomTool;
    Qorva::BrushUndoRedo brushUndoRedo;
    // The retouch brushes (tool ids 4, 3 and 2), painting into the result plane.
    Qorva::DenoiseTool denoiseTool;
    Qorva::HistoryTool historyTool;
    Qorva::SmudgeTool smudgeTool;
    std::map<int, ToolEntry> tools;
    THushwrightActionSet* actions = nullptr;
    Qorva::CalcThread* calcThread = nullptr;
    Qorva::Document::EvalProgressBar* evalProgressBar = nullptr;
    Qorva::FilterPreviewThread* previewThread = nullptr;
    Qorva::FileLoadThread* loadThread = nullptr;
    Qorva::FileSaveThread* saveThread = nullptr;
    Qorva::GUI::SplitPanel* splitPanel = nullptr;
    // The program's crop and print panels; none without its print and crop services.
    std::unique_ptr<Qorva::CropPanel> cropToolUI;
    std::unique_ptr<Qorva::PrintPanel> printFilter;
    QWidget* printPage = nullptr;
    QWidget* pageParams = nullptr;
    QWidget* pageCrop = nullptr;
    // The view as it was when the crop mode or the print panel began.
    int savedSplitMode = 0;
    int savedTabIndex = 0;
    int savedTool = 0;
    Qorva::DataStorage::PixelPlane cropSource;
    Qorva::DataStorage::PixelPlane cropResult;
    bool dpiFromCrop = false;

    Qorva::GUI::RollupBar* topRollup = nullptr;
    QWidget* serviceTopPanel = nullptr;
    QToolButton* btnTopbarMaxi = nullptr;
    QToolButton* btnTopbarMini = nullptr;
    Qorva::GUI::Notifications* notifications = nullptr;
    Qorva::GUI::NewsButton* newsButton = nullptr;
    Qorva::GUI::PopupDialog* newsPopup = nullptr;
    QFrame* toolsPanel = nullptr;
    QWidget* frameBeforeTools = nullptr;
    QWidget* frameAfterTools = nullptr;
    QFrame* line_2 = nullptr;
    QFrame* line_3 = nullptr;
    QFrame* line_4 = nullptr;
    Qorva::DataView::ImageWindow* mainView = nullptr;
    Qorva::GUI::RollupBox* boxNavigator = nullptr;
    Qorva::DataView::Navigator* mainNavigator = nullptr;
    QTextEdit* PLtextInfo = nullptr;
    QTextEdit* PLtextInfo2 = nullptr;
    QStackedWidget* stackedParams = nullptr;
    HushwrightUI* denoisePanel = nullptr;
    QToolButton* btnFileLoad = nullptr;
    QToolButton* btnFileSave = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnBatch = nullptr;
    QToolButton* btnUndo = nullptr;
    QToolButton* btnRedo = nullptr;
    QToolButton* btnRun = nullptr;
    QToolButton* btnInfo = nullptr;
    QToolButton* btnHelp = nullptr;
    QToolButton* btnMoveTool = nullptr;
    QToolButton* btnCropTool = nullptr;
    QToolButton* btnSmudgeTool = nullptr;
    QToolButton* btnHistoryTool = nullptr;
    QToolButton* btnDenoiseTool = nullptr;
    QToolButton* btnHandTool = nullptr;
    QToolButton* btnZoomTool = nullptr;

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
    // The widget shown over the image window for a long operation, or null.
    QWidget* progressWidget() const;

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
    void setBefore();
    void setAfter();
    void mainViewInit();
    void runFilter(bool force);
    void runFilter();
    void exitCancel();
    void stopFilter();
    void undo();
    void redo();
    void checkUndoRedo();
    void toolBtnClick(bool checked);
    void keyBraceLeft();
    void keyBraceRight();
    void recalcPreview();
    Qorva::IRect recalcPreviewSize(Qorva::IRect oldPreviewRect, bool do_center = false);
    void my_effectRectChanged(QRect rect);
    void previewFinishEvent();
    void zoomIn();
    void zoomOut();
    void zoomFitToView();
    void zoomScaleToOne();
    void zoomInit();
    void my_tabbedIndexChanged(int tabIndex);
    void my_splitModeChanged(int splitMode);
    void viewAreaChanged();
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
    void OnStopActionTriggered(bool);
    void my_btnPrint_clicked();
    // Batch processing: the program's batch dialog over the window's presets.
    void showBatch();
    void my_PrintDlg_called();
    void my_PrintDlg_closed();
    void downCropTool(bool ok);
    void onNotificationsPressed();

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    // Gives the brushes their planes, display updater and undo list.
    void setupBrushes();
    void stopBrushes();
    // The current brush's size by step pixels (the brace keys).
    void resizeCurrentBrush(int step);
    // A brush stroke is open: undo and redo wait for its end.
    bool brushStrokeOpen() const;
    // Builds the preset block above the settings panel and the import and export buttons.
    void setupPresetBlock();
    void fillPresetCombo();
    void markPresetModified();
    void askInterrupt();
    void enterCropMode();
    // Follows or leaves the image window's split signals (left while crop or print change the view).
    void followSplitSignals(bool follow);
    void restoreSavedView();
    // The one openable local file a drop carries, or empty (also while the full run is going).
    QString droppedFile(const QMimeData* data) const;
    void buildToolsColumn(QFrame* column);
    void registerKeys();
    // Tool tips and hint keys of the buttons, and the first hint.
    void setButtonTexts();
    // Binds the progress bar to an operation's progress and shows it over the view.
    void showProgress(Qorva::DataStorage::ProgressData* progress, int buttonMode, int delayMs);
    void hideProgress();
    void showHint(const QString& text);

    Qorva::DataStorage::ProgressData* barProgress = nullptr;
    // The preview plane shown inside the preview rectangle.
    Qorva::DataStorage::PixelPlane previewImage;
    bool viewSetUp = false;
};
