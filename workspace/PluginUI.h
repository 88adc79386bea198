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
class QFrame;
class QMenu;
class QMimeData;
class QStackedWidget;
class QTextEdit;
class QToolButton;
class THushwrightActionSet;

namespace Qorva {
class SplitWindowAdapter;
class ViewProgress;
namespace DataView {
class ImageWindow;
}
namespace Document {
class EvalProgressBar;
}
namespace GUI {
class SplitPanel;
}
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
    std::map<int, ToolEntry> tools;
    THushwrightActionSet* actions = nullptr;
    Qorva::CalcThread* calcThread = nullptr;
    Qorva::Document::EvalProgressBar* evalProgressBar = nullptr;
    Qorva::FilterPreviewThread* previewThread = nullptr;
    Qorva::FileLoadThread* loadThread = nullptr;
    Qorva::FileSaveThread* saveThread = nullptr;
    Qorva::GUI::SplitPanel* splitPanel = nullptr;

    QWidget* serviceTopPanel = nullptr;
    QFrame* toolsPanel = nullptr;
    QWidget* frameBeforeTools = nullptr;
    QWidget* frameAfterTools = nullptr;
    QFrame* line_2 = nullptr;
    QFrame* line_3 = nullptr;
    QFrame* line_4 = nullptr;
    Qorva::DataView::ImageWindow* mainView = nullptr;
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
    void OnStopActionTriggered(bool);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void askInterrupt();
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

    std::unique_ptr<Qorva::SplitWindowAdapter> splitAdapter;
    Qorva::ViewProgress* viewProgress = nullptr;
    Qorva::DataStorage::ProgressData* barProgress = nullptr;
    // The preview plane shown inside the preview rectangle.
    Qorva::DataStorage::PixelPlane previewImage;
    bool viewSetUp = false;
};
