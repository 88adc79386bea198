#include "workspace/PluginUI.h"

#include "workspace/HushwrightActionSet.h"
#include "workspace/HushwrightUI.h"
#include "workspace/ProgramStart.h"
#include "workspace/ShortcutRegistry.h"
#include "workspace/WorkspaceLog.h"

#include "app/EvalProgressBar.h"
#include "app/ISettings.h"
#include "app/Product.h"
#include "app/QorvaApplication.h"
#include "app/Zoom.h"
#include "gui/CommonText.h"
#include "gui/NewsButton.h"
#include "gui/NewsWidgetsContainer.h"
#include "gui/Notifications.h"
#include "gui/PopupDialog.h"
#include "gui/RollupBar.h"
#include "gui/StyleScale.h"
#include "gui/QorvaMessageBox.h"
#include "gui/SplitPanel.h"
#include "gui/StyleIcons.h"
#include "nn/Framework.h"
#include "view/ImageWindow.h"
#include "view/MultiViewport.h"
#include "view/Navigator.h"

#include "storage/image/PixelFormat.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qorva;

bool PluginUI::runFilterBusy = false;

namespace {

constexpr unsigned allChannels = 0x7ffffffe;

QToolButton* topButton(QWidget* parent, QLayout* layout, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    layout->addWidget(b);
    return b;
}

QFrame* line(QWidget* parent, const char* name, QFrame::Shape shape)
{
    auto* l = new QFrame(parent);
    l->setObjectName(QLatin1String(name));
    l->setFrameShape(shape);
    Style::setPlainFrame(l, true);
    return l;
}

// Binds an action to a button: the button keeps its look, the action takes its icon and texts.
void bind(QToolButton* button, QAction* action)
{
    if (!action)
        return;
    if (!button->icon().isNull())
        action->setIcon(button->icon());
    if (!button->toolTip().isEmpty())
        action->setToolTip(button->toolTip());
    if (!button->statusTip().isEmpty())
        action->setStatusTip(button->statusTip());
    button->setDefaultAction(action);
}

QString hwText(const char* text)
{
    return QCoreApplication::translate("Hushwright", text);
}

// Waits for a worker, keeping the window's events flowing but not the user's.
void waitFor(QThread* thread)
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Up to 50 ms between passes, but no longer once the worker has finished.
    while (!thread->wait(50))
        QCoreApplication::processEvents();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

const char* colourModelName(unsigned mask)
{
    switch (DataStorage::ColorModelOfChannels(mask)) {
    case DataStorage::ColorModelGray:
        return "Gray";
    case DataStorage::ColorModelRGB:
        return "RGB";
    case DataStorage::ColorModelCMYK:
        return "CMYK";
    case DataStorage::ColorModelLab:
        return "Lab";
    default:
        return "Unknown";
    }
}

const char* bitsName(int type)
{
    switch (type) {
    case -1:
        return "8";
    case -2:
        return "16";
    case -3:
        return "32";
    default:
        return "Unknown";
    }
}

// The full run's stage cache takes the preview's stages (planes shared, not copied).
void copyCacheState(HushwrightCache& to, const HushwrightCache& from)
{
    to.rect = from.rect;
    to.lcc = from.lcc;
    to.lccHalftone = from.lccHalftone;
    to.lccBlurRadius = from.lccBlurRadius;
    to.median1 = from.median1;
    to.median2 = from.median2;
    to.medianOld = from.medianOld;
    to.medianR1 = from.medianR1;
    to.medianR2 = from.medianR2;
    to.denoised = from.denoised;
    to.denoisedParams = from.denoisedParams;
}

} // namespace

PluginUI::PluginUI(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("PluginUIClass"));
    initWorkspaceResources();
    actions = new THushwrightActionSet(this);
    qCInfo(logWorkspace, "PU.1+");
    QSettings settings;

    resize(750, 600);
    setMinimumSize(750, 600);
    setWindowTitle(QStringLiteral("Hushwright"));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralwidget"));
    auto* column = new QVBoxLayout(central);
    column->setObjectName(QStringLiteral("vboxLayout"));
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The top bar, in a bar that can roll it up: file commands, undo and redo, Run and the help
    // buttons.
    topRollup = new GUI::RollupBar(central);
    topRollup->setObjectName(QStringLiteral("topRollup"));
    topRollup->setMinimumHeight(16);
    column->addWidget(topRollup);
    auto* topPanel = new QFrame(central);
    serviceTopPanel = topPanel;
    topPanel->setObjectName(QStringLiteral("serviceTopPanel"));
    auto* top = new QHBoxLayout(topPanel);
    top->setObjectName(QStringLiteral("hboxLayout"));
    top->setContentsMargins(6, 0, 6, 0);
    top->setSpacing(0);
    auto* fileButtons = new QHBoxLayout;
    fileButtons->setObjectName(QStringLiteral("horizontalLayout_2"));
    fileButtons->setSpacing(6);
    fileButtons->setContentsMargins(6, 0, 10, 0);
    btnFileLoad = topButton(topPanel, fileButtons, "btnFileLoad");
    btnFileSave = topButton(topPanel, fileButtons, "btnFileSave");
    btnPrint = topButton(topPanel, fileButtons, "btnPrint");
    fileButtons->addSpacerItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    btnBatch = topButton(topPanel, fileButtons, "btnBatch");
    top->addLayout(fileButtons);
    auto* undoRedo = new QWidget(topPanel);
    undoRedo->setObjectName(QStringLiteral("undoRedoButtons"));
    auto* undoRedoLayout = new QHBoxLayout(undoRedo);
    undoRedoLayout->setObjectName(QStringLiteral("hboxLayout1"));
    undoRedoLayout->setContentsMargins(0, 0, 0, 0);
    btnUndo = topButton(undoRedo, undoRedoLayout, "btnUndo");
    btnRedo = topButton(undoRedo, undoRedoLayout, "btnRedo");
    top->addWidget(undoRedo);
    auto* rollButtons = new QVBoxLayout;
    rollButtons->setObjectName(QStringLiteral("verticalLayout_10"));
    rollButtons->setSpacing(0);
    btnTopbarMaxi = topButton(topPanel, rollButtons, "btnTopbarMaxi");
    auto* spacerWidget = new QWidget(topPanel);
    spacerWidget->setObjectName(QStringLiteral("spacerWidget"));
    rollButtons->addWidget(spacerWidget);
    btnTopbarMini = topButton(topPanel, rollButtons, "btnTopbarMini");
    top->addLayout(rollButtons);
    top->addStretch(1);
    auto* rightTop = new QFrame(topPanel);
    rightTop->setObjectName(QStringLiteral("rightTopPanelFrame"));
    rightTop->setMaximumWidth(285);
    auto* rightButtons = new QHBoxLayout(rightTop);
    rightButtons->setObjectName(QStringLiteral("rightButtonsLayout"));
    rightButtons->setSpacing(4);
    rightButtons->setContentsMargins(0, 0, 0, 0);
    btnRun = topButton(rightTop, rightButtons, "btnRun");
    rightButtons->addStretch(1);
    btnInfo = topButton(rightTop, rightButtons, "btnInfo");
    btnHelp = topButton(rightTop, rightButtons, "btnHelp");
    top->addWidget(rightTop);
    column->addWidget(line(central, "topLine", QFrame::HLine));

    auto* body = new QWidget(central);
    body->setObjectName(QStringLiteral("mainWindowWidget"));
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setObjectName(QStringLiteral("hboxLayout2"));
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);

    // The tools column beside the image window.
    toolsPanel = new QFrame(body);
    toolsPanel->setObjectName(QStringLiteral("toolsPanel"));
    toolsPanel->setFixedWidth(33);
    buildToolsColumn(toolsPanel);
    bodyLayout->addWidget(toolsPanel);
    bodyLayout->addWidget(line(body, "maskLine", QFrame::VLine));

    // The image window with its hint pane underneath.
    auto* viewColumn = new QVBoxLayout;
    viewColumn->setObjectName(QStringLiteral("mainViewLayout"));
    viewColumn->setSpacing(0);
    mainView = new DataView::ImageWindow(body);
    mainView->setObjectName(QStringLiteral("mainView"));
    mainView->setFocusPolicy(Qt::StrongFocus);
    viewColumn->addWidget(mainView, 1);
    viewColumn->addWidget(line(body, "line_left_bottom", QFrame::HLine));
    PLtextInfo2 = new QTextEdit(body);
    PLtextInfo2->setObjectName(QStringLiteral("PLtextInfo2"));
    PLtextInfo2->setReadOnly(true);
    PLtextInfo2->setFrameShape(QFrame::NoFrame);
    PLtextInfo2->setMinimumWidth(75);
    PLtextInfo2->setMaximumHeight(75);
    PLtextInfo2->hide(); // the hint pane stays on the right unless the preferences move it here
    viewColumn->addWidget(PLtextInfo2);
    bodyLayout->addLayout(viewColumn, 1);
    bodyLayout->addWidget(line(body, "line", QFrame::VLine));

    // The right column: the settings panel and the hint pane.
    auto* frameRight = new QWidget(body);
    frameRight->setObjectName(QStringLiteral("frameRight"));
    frameRight->setFixedWidth(290);
    auto* rightGrid = new QVBoxLayout(frameRight);
    rightGrid->setObjectName(QStringLiteral("gridLayout"));
    rightGrid->setContentsMargins(0, 0, 0, 0);
    rightGrid->setSpacing(0);
    boxNavigator = new GUI::RollupBox(frameRight);
    boxNavigator->setObjectName(QStringLiteral("boxNavigator"));
    boxNavigator->setMinimumHeight(18);
    mainNavigator = new DataView::Navigator(boxNavigator);
    mainNavigator->setObjectName(QStringLiteral("mainNavigator"));
    mainNavigator->setMinimumSize(200, 180); // the box takes it as its content
    rightGrid->addWidget(boxNavigator);
    auto* underNavigator = line(frameRight, "line_under_nav", QFrame::HLine);
    underNavigator->setFixedHeight(2);
    rightGrid->addWidget(underNavigator);
    auto* scrollArea = new QScrollArea(frameRight);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto* contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    contentsLayout->setSpacing(0);
    stackedParams = new QStackedWidget(contents);
    stackedParams->setObjectName(QStringLiteral("stackedParams"));
    stackedParams->setMinimumWidth(270);
    stackedParams->setMaximumWidth(290);
    pageParams = new QWidget;
    pageParams->setObjectName(QStringLiteral("pageParams"));
    auto* pageLayout = new QVBoxLayout(pageParams);
    pageLayout->setObjectName(QStringLiteral("verticalLayout_23"));
    pageLayout->setContentsMargins(2, 2, 2, 2);
    denoisePanel = new HushwrightUI(pageParams);
    denoisePanel->setObjectName(QStringLiteral("denoisePanel"));
    // No minimum height of its own: a fixed one would let the scroll area squeeze the panel's
    // rows into each other instead of scrolling it.
    pageLayout->addWidget(denoisePanel);
    stackedParams->addWidget(pageParams);
    pageCrop = new QWidget;
    pageCrop->setObjectName(QStringLiteral("pageCrop"));
    auto* cropLayout = new QVBoxLayout(pageCrop);
    cropLayout->setObjectName(QStringLiteral("cropToolLayout"));
    cropLayout->setContentsMargins(0, 0, 0, 0);
    cropLayout->addStretch(1);
    stackedParams->addWidget(pageCrop);
    contentsLayout->addWidget(stackedParams, 1);
    contentsLayout->addWidget(line(contents, "line_bottom", QFrame::HLine));
    auto* frameHints = new QFrame(contents);
    frameHints->setObjectName(QStringLiteral("frameHints"));
    frameHints->setMinimumHeight(40);
    auto* hintsLayout = new QVBoxLayout(frameHints);
    hintsLayout->setContentsMargins(0, 0, 0, 0);
    PLtextInfo = new QTextEdit(frameHints);
    PLtextInfo->setObjectName(QStringLiteral("PLtextInfo"));
    PLtextInfo->setReadOnly(true);
    PLtextInfo->setFrameShape(QFrame::NoFrame);
    PLtextInfo->setMaximumHeight(110);
    hintsLayout->addWidget(PLtextInfo);
    contentsLayout->addWidget(frameHints);
    scrollArea->setWidget(contents);
    rightGrid->addWidget(scrollArea);
    bodyLayout->addWidget(frameRight);
    column->addWidget(body, 1);
    setCentralWidget(central);
    setAcceptDrops(true);
    qCInfo(logWorkspace, "PU.2");

    if (settings.contains(QStringLiteral("geometry")))
        restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());

    // A locked top bar stays rolled out.
    Style::setShape(serviceTopPanel, "TopBar");
    const bool lockPanel = settings.value(QStringLiteral("Topbar/LockPanel"), true).toBool();
    const bool topExpanded = settings.value(QStringLiteral("Topbar/isExpanded"), true).toBool();
    topRollup->setDockSide(4);
    topRollup->setButtons(btnTopbarMini, btnTopbarMaxi);
    topRollup->setWidget(serviceTopPanel);
    topRollup->setLocked(!lockPanel);
    topRollup->setExpanded(lockPanel || topExpanded);

    mainNavigator->SetCaptionVisible(false);
    if (QWidget* navigatorBody = boxNavigator->body())
        navigatorBody->setContentsMargins(1, 5, 3, 3);
    boxNavigator->setText(QCoreApplication::translate("Qorva::DataView::Navigator", "Navigator"));
    boxNavigator->setStatusTip(QCoreApplication::translate("Qorva::DataView::Navigator", "NAVIGATOR_HINT"));
    boxNavigator->setExpanded(settings.value(QStringLiteral("boxNavgExpanded"), true).toBool(), false);
    qCInfo(logWorkspace, "PU.3");

    Style::setIcon(btnFileLoad, "topbar/open", "None");
    Style::setIcon(btnFileSave, "topbar/save", "None");
    Style::setIcon(btnPrint, "topbar/print", "None");
    Style::setIcon(btnBatch, "topbar/batch", "None");
    Style::setIcon(btnUndo, "topbar/undo", "None");
    Style::setIcon(btnRedo, "topbar/redo", "None");
    Style::setIcon(btnRun, "topbar/run", "None");
    Style::setIcon(btnInfo, "topbar/info", "None");
    Style::setIcon(btnHelp, "topbar/help", "None");
    const struct
    {
        QToolButton* button;
        const char* icon;
    } toolIcons[] = {{btnMoveTool, "tools/ns_preview"},     {btnSmudgeTool, "tools/smudge"},
                     {btnHistoryTool, "tools/history_brush"}, {btnDenoiseTool, "tools/magic_blur"},
                     {btnCropTool, "tools/crop"},            {btnHandTool, "tools/hand"},
                     {btnZoomTool, "tools/zoom"}};
    for (const auto& t : toolIcons)
        Style::setIcon(t.button, t.icon, "ToolType");
    setButtonTexts();
    qCInfo(logWorkspace, "PU.4");

    bind(btnFileLoad, actions->open());
    bind(btnFileSave, actions->save());
    bind(btnPrint, actions->print());
    bind(btnBatch, actions->batch());
    bind(btnRun, actions->run());
    bind(btnInfo, actions->about());
    bind(btnHelp, actions->help());
    connect(actions->open(), &QAction::triggered, this, &PluginUI::my_btnFileLoad_clicked);
    connect(actions->save(), &QAction::triggered, this, &PluginUI::my_btnFileSave_clicked);
    connect(actions->run(), &QAction::triggered, this, qOverload<>(&PluginUI::runFilter));
    connect(actions->print(), &QAction::triggered, this, &PluginUI::my_btnPrint_clicked);
    connect(actions->batch(), &QAction::triggered, this, &PluginUI::showBatch);
    actions->run()->setCheckable(true);
    actions->open()->setEnabled(fileServices() != nullptr);
    actions->save()->setEnabled(false);
    // Printing comes with the program's print panel; without one it stays off.
    actions->print()->setEnabled(false);
    actions->run()->setEnabled(false);
    actions->batch()->setEnabled(fileServices() != nullptr);

    calcThread = new CalcThread(&engine, this);
    evalProgressBar = new Document::EvalProgressBar(nullptr, mainView);
    connect(evalProgressBar, &Document::EvalProgressBar::Canceled, this, &PluginUI::exitCancel);
    connect(actions->cancel(), &QAction::triggered, this, &PluginUI::exitCancel);
    connect(evalProgressBar, &Document::EvalProgressBar::Commited, this, &PluginUI::stopFilter);
    previewThread = new FilterPreviewThread(this);
    previewThread->engine = &engine;
    connect(previewThread, &QThread::finished, this, &PluginUI::previewFinishEvent, Qt::QueuedConnection);
    loadThread = new FileLoadThread(this);
    saveThread = new FileSaveThread(this);
    connect(loadThread, &QThread::finished, this, &PluginUI::loadFinishEvent, Qt::QueuedConnection);
    connect(saveThread, &QThread::finished, this, &PluginUI::saveFinishEvent, Qt::QueuedConnection);

    if (PrintCropServices* services = printCropServices()) {
        cropToolUI = services->createCropPanel(pageCrop);
        QWidget* panel = cropToolUI->widget();
        panel->setObjectName(QStringLiteral("cropToolPanel"));
        panel->setMinimumSize(0, 50);
        cropLayout->insertWidget(0, panel);
    }

    registerKeys();

    denoisePanel->setUseOldAlgorithm(settings.value(QStringLiteral("UseOldAlg"), false).toBool());
    denoisePanel->setAIMode(!settings.value(QStringLiteral("OldAlgorithm"), false).toBool());
    // The filter's defaults stand in for the first preset until the presets are loaded here.
    denoisePanel->setParams(FltOption{});
    connect(denoisePanel, &HushwrightUI::valueChanged, this, &PluginUI::my_optionValueChanged);
    connect(denoisePanel, &HushwrightUI::blendChanged, this, &PluginUI::my_blendValueChanged);
    stackedParams->setCurrentIndex(0);
    qCInfo(logWorkspace, "PU.7");
    setupBrushes();
    setupPresetBlock();
    loadPresets();
    connect(actions->preferences(), &QAction::triggered, this, &PluginUI::showOption);
    applyStyleColours();
    applyHintsPlacement();
    setLang(QorvaApplication::language());
    if (QorvaApplication* app = QorvaApplication::instance())
        connect(app, &QorvaApplication::languageChanged, this, &PluginUI::setLang);

    tools[PreviewTool] = {&previewRectTool, nullptr, btnMoveTool, 1};
    tools[HandTool] = {&moveTool, nullptr, btnHandTool, 3};
    tools[ZoomTool] = {&zoomTool, nullptr, btnZoomTool, 3};
    // The crop panel puts its own tool on the view when the crop mode begins.
    if (cropToolUI)
        tools[CropTool] = {nullptr, nullptr, btnCropTool, 3};
    for (QToolButton* b :
         {btnMoveTool, btnSmudgeTool, btnHistoryTool, btnDenoiseTool, btnCropTool, btnHandTool, btnZoomTool})
        connect(b, &QToolButton::clicked, this, &PluginUI::toolBtnClick);
    // The brushes and the crop tool join the column once they exist.
    for (int id : {SmudgeTool, HistoryTool, DenoiseTool})
        toolEntry(id).button->setVisible(tools.count(id) != 0);
    btnCropTool->setEnabled(cropToolUI != nullptr);
    connect(&brushUndoRedo, &BrushUndoRedo::UndoRedoChanged, this, &PluginUI::checkUndoRedo, Qt::QueuedConnection);
    connect(btnUndo, &QToolButton::clicked, this, &PluginUI::undo);
    connect(btnRedo, &QToolButton::clicked, this, &PluginUI::redo);
    qCInfo(logWorkspace, "PU.8");

    if (cropToolUI) {
        cropToolUI->setTargets(&engine.sourcePyramid, &engine.resultPyramid, &engine.committedResult,
                               &engine.workingResult);
        connect(cropToolUI->widget(), SIGNAL(downTool(bool)), this, SLOT(downCropTool(bool)));
    }
    connect(&previewRectTool, &DataView::PreviewRectTool::effectRectChanged, this, &PluginUI::my_effectRectChanged);

    splitPanel = new GUI::SplitPanel(this);
    splitPanel->setup(toolsPanel, mainView->GetSplitViewWindow(), QString());
    followSplitSignals(true);
    // The whole-view preview follows what the master viewport shows, once the view has settled.
    connect(mainView, &DataView::ImageWindow::DefferedUpdate, this, &PluginUI::viewAreaChanged);
    qCInfo(logWorkspace, "PU.17");

    notifications = new GUI::Notifications();
    notifications->setParent(this);
    newsButton = new GUI::NewsButton(rightTop);
    newsButton->setFocusPolicy(Qt::NoFocus);
    newsPopup = new GUI::PopupDialog(this);
    auto* newsLayout = new QVBoxLayout(newsPopup);
    newsLayout->setContentsMargins(1, 1, 5, 5);
    newsLayout->addWidget(notifications->newsWidgets(newsPopup));
    connect(newsButton, &QToolButton::pressed, this, &PluginUI::onNotificationsPressed);
    connect(notifications, &GUI::Notifications::stateChanged, newsButton, &GUI::NewsButton::setState);
    rightButtons->addWidget(newsButton);

    checkUndoRedo();
    qApp->installEventFilter(this);
    recentFiles = Qorva::addRecentFile(settings.value(QStringLiteral("recentFiles")).toStringList(), QString()).shown;
    updateTitle();
    qCInfo(logWorkspace, "PU.18-");
}

void PluginUI::buildToolsColumn(QFrame* column)
{
    auto* layout = new QVBoxLayout(column);
    layout->setObjectName(QStringLiteral("toolsPanelLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(1, 0, 0, 0);
    const auto frame = [column](const char* name, const char* layoutName) {
        auto* f = new QWidget(column);
        f->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(f);
        l->setObjectName(QLatin1String(layoutName));
        l->setSpacing(1);
        l->setContentsMargins(1, 0, 1, 0);
        return f;
    };
    const auto toolButton = [](QWidget* frame, const char* name) {
        auto* b = new QToolButton(frame);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        b->setCheckable(true);
        b->setMinimumSize(29, 29);
        frame->layout()->addWidget(b);
        return b;
    };
    line_3 = line(column, "line_3", QFrame::HLine);
    layout->addWidget(line_3);
    frameBeforeTools = frame("frameBeforeTools", "verticalLayout_2");
    btnMoveTool = toolButton(frameBeforeTools, "btnMoveTool");
    btnCropTool = toolButton(frameBeforeTools, "btnCropTool");
    layout->addWidget(frameBeforeTools);
    line_2 = line(column, "line_2", QFrame::HLine);
    layout->addWidget(line_2);
    frameAfterTools = frame("frameAfterTools", "verticalLayout_3");
    btnSmudgeTool = toolButton(frameAfterTools, "btnSmudgeTool");
    btnHistoryTool = toolButton(frameAfterTools, "btnHistoryTool");
    btnDenoiseTool = toolButton(frameAfterTools, "btnDenoiseTool");
    btnHandTool = toolButton(frameAfterTools, "btnHandTool");
    btnZoomTool = toolButton(frameAfterTools, "btnZoomTool");
    layout->addWidget(frameAfterTools);
    line_4 = line(column, "line_4", QFrame::HLine);
    layout->addWidget(line_4);
    layout->addStretch(1);
}

void PluginUI::setButtonTexts()
{
    const struct
    {
        QToolButton* button;
        int kind;
    } topBar[] = {{btnFileLoad, 1}, {btnFileSave, 2}, {btnPrint, 3}, {btnBatch, 13}, {btnUndo, 10},
                  {btnRedo, 11},    {btnRun, 8},      {btnInfo, 5},   {btnHelp, 4}};
    for (const auto& b : topBar)
        GUI::SetCommonText(b.button, b.kind);
    const struct
    {
        QToolButton* button;
        const char* tipContext;
        const char* tip;
        const char* hintContext;
        const char* hint;
    } toolTexts[] = {
        {btnMoveTool, "DenoiseTools", "Preview Box", "DenoiseTools", "btnPreviewBox_HINT"},
        {btnDenoiseTool, "DenoiseTools", "Vuvoz Aroz", "DenoiseTools", "MagicBlur_HINT"},
        {btnHistoryTool, "DenoiseTools", "History Brush", "DenoiseTools", "HistoryBrush_HINT"},
        {btnSmudgeTool, "UndoRedo", "Smudge Tool", "DocumentTools", "SmudgeTool_HINT"},
        {btnCropTool, "UndoRedo", "Crop Tool", "DocumentTools", "CropTool_HINT"},
        {btnHandTool, "UndoRedo", "Hand Tool", "DocumentTools", "HandTool_HINT"},
        {btnZoomTool, "UndoRedo", "Zoom Tool", "DocumentTools", "ZoomTool_HINT"},
    };
    for (const auto& t : toolTexts) {
        t.button->setToolTip(QCoreApplication::translate(t.tipContext, t.tip));
        t.button->setStatusTip(QCoreApplication::translate(t.hintContext, t.hint));
    }
    mainView->setStatusTip(QCoreApplication::translate("PluginUIClass", "MAINVIEW_HINT"));
    showHint(QCoreApplication::translate("PluginUI", "startTEXT"));
}

void PluginUI::registerKeys()
{
    ShortcutRegistry& keys = ShortcutRegistry::instance();
    const auto seqs = [](std::initializer_list<const char*> list) {
        QList<QKeySequence> out;
        for (const char* k : list)
            out << QKeySequence(QLatin1String(k));
        return out;
    };
    const auto withAction = [&](const char* name, QAction* action, QToolButton* target) {
        ShortcutEntry e;
        e.name = name;
        e.action = action;
        e.target = target;
        e.keys = action ? action->shortcuts() : QList<QKeySequence>();
        keys.add(e);
    };
    const auto withSlot = [&](const char* name, QToolButton* target, QList<QKeySequence> k, const char* slot) {
        ShortcutEntry e;
        e.name = name;
        e.target = target;
        e.keys = std::move(k);
        if (slot) {
            e.receiver = this;
            e.slot = slot;
        }
        keys.add(e);
    };
    withAction("Help", actions->help(), btnHelp);
    withAction("About", actions->about(), btnInfo);
    withAction("Open Image", actions->open(), btnFileLoad);
    withAction("Save Image", actions->save(), btnFileSave);
    withAction("Print Image", actions->print(), btnPrint);
    withAction("Run", actions->run(), btnRun);
    withSlot("Zoom In", nullptr, seqs({"+", "Ctrl++", "=", "Ctrl+="}), SLOT(zoomIn()));
    withSlot("Zoom Out", nullptr, seqs({"-", "Ctrl+-", "_", "Ctrl+_"}), SLOT(zoomOut()));
    withSlot("Size down", nullptr, seqs({"[", "{"}), SLOT(keyBraceLeft()));
    withSlot("Size up", nullptr, seqs({"]", "}"}), SLOT(keyBraceRight()));
    withSlot("Undo", btnUndo, seqs({"Ctrl+Z"}), nullptr);
    withSlot("Redo", btnRedo, seqs({"Ctrl+Y"}), nullptr);
    withSlot("Hand", btnHandTool, seqs({"H"}), nullptr);
    withSlot("Zoom", btnZoomTool, seqs({"Z"}), nullptr);
    keys.apply(this);
    keys.retranslateTips();
}

PluginUI::~PluginUI()
{
    savePresets();
    // The brushes' workers stop while the window is whole: stopping handles pending events.
    stopBrushes();
    qApp->removeEventFilter(this);
    for (QThread* t : std::initializer_list<QThread*>{previewThread, calcThread, loadThread, saveThread}) {
        if (t == previewThread)
            previewThread->progress.cancel();
        else if (t == calcThread)
            calcThread->progress.cancel();
        else if (t == loadThread)
            loadThread->progress.cancel();
        t->wait();
    }
    if (printFilter && stackedParams->currentWidget() == printPage)
        printFilter->DisconnectView();
    QSettings settings;
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("Topbar/isExpanded"), topRollup->isExpanded());
    settings.setValue(QStringLiteral("boxNavgExpanded"), boxNavigator->isExpanded());
    splitPanel->saveSettings();
    // The view goes before the tools and pyramids it shows.
    mainView->SetTool(nullptr);
    for (int i : {0, 1})
        if (GPU::FastViewport* v = mainView->GetViewport(i))
            v->DisconnectAll();
    mainNavigator->viewport.DisconnectAll();
    mainView->SetNavigator(nullptr);
    delete mainView;
    mainView = nullptr;
}

void PluginUI::onNotificationsPressed()
{
    if (newsPopup->isClosed() && newsPopup->isVisible())
        return;
    const int top = serviceTopPanel->mapTo(this, QPoint(0, serviceTopPanel->height())).y();
    const int width = std::min(this->width(), int(300 * Style::scale()));
    newsPopup->resize(width, height() - top);
    newsPopup->showAt(mapToGlobal(QPoint(this->width() - width, top)));
}

void PluginUI::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (viewSetUp)
        return;
    viewSetUp = true;
    mainView->SetSplitMode(1, mainView->GetSplitDirection());
    mainView->SetSplitTabbedIndex(0, false);
    mainView->SetClickSwitchesTabs(false);
    QTimer::singleShot(0, this, &PluginUI::mainViewInit);
}

void PluginUI::mainViewInit()
{
    if (!mainView)
        return;
    GPU::FastViewport* before = mainView->GetSlaveViewport();
    GPU::FastViewport* after = mainView->GetMasterViewport();
    if (before && !before->IsConnected(&engine.sourcePyramid))
        before->Connect(&engine.sourcePyramid);
    if (after && !after->IsConnected(&engine.resultPyramid))
        after->Connect(&engine.resultPyramid);
    for (DataStorage::DataPyramid* p : {&engine.sourcePyramid, &engine.resultPyramid})
        if (!mainNavigator->viewport.IsConnected(p))
            mainNavigator->viewport.Connect(p);
    mainView->SetNavigator(mainNavigator);
    splitPanel->loadSettings();
}

void PluginUI::updateTitle()
{
    QString title = QStringLiteral("%1 %2 v.%3")
                        .arg(organizationName(), productDisplayName(), productVersion().section(QLatin1Char('.'), 0, 1));
    if (hasImage()) {
        const DataStorage::PixelPlane image = engine.source();
        title += QStringLiteral(" - %1 (%2/%3, %4)")
                     .arg(fileName, QLatin1String(colourModelName(image.channelMask(DataStorage::ColourChannelsMask))),
                          QLatin1String(bitsName(image.pixelType())),
                          QStringLiteral("%1x%2").arg(imageSize.width()).arg(imageSize.height()));
    }
    title += QStringLiteral(" (%1)").arg(QString::fromStdString(NN::accelName()));
    setWindowTitle(title);
}

void PluginUI::enableInterface(bool enable, bool all)
{
    if (!enable) {
        previewThread->stopAndWait();
        setCursor(Qt::WaitCursor);
    } else {
        unsetCursor();
    }
    if (!all) {
        setEnabled(enable);
        return;
    }
    serviceTopPanel->setEnabled(enable);
    toolsPanel->setEnabled(enable);
    stackedParams->setEnabled(enable);
    for (QWidget* view : {static_cast<QWidget*>(mainView), static_cast<QWidget*>(mainNavigator)}) {
        if (enable)
            view->unsetCursor();
        else
            view->setCursor(Qt::ArrowCursor);
    }
}

// ---- progress over the view ----

void PluginUI::showProgress(DataStorage::ProgressData* progress, int buttonMode, int delayMs)
{
    barProgress = progress;
    evalProgressBar->setProgressData(progress);
    evalProgressBar->setButtonMode(buttonMode);
    mainView->SetProgressWidget(evalProgressBar, delayMs);
}

void PluginUI::hideProgress()
{
    mainView->SetProgressWidget(nullptr, 1000);
}

QWidget* PluginUI::progressWidget() const
{
    return mainView->GetProgressWidget();
}

// ---- the full-image run ----

void PluginUI::runFilter()
{
    runFilter(true);
}

void PluginUI::runFilter(bool force)
{
    if (runFilterBusy || !hasImage())
        return;
    qCInfo(logWorkspace, "PUI.R");
    runFilterBusy = true;
    if (force && resultReady) {
        if (!brushUndoRedo.isEmpty()
            && WarningDlg::Ask(this, hwText("Change the result by brushes will be lost, continue?"), hwText("Warning"))
                != QDialogButtonBox::Yes) {
            actions->run()->setChecked(false);
            runFilterBusy = false;
            return;
        }
        calcThread->resetPrevData();
    }
    actions->run()->setChecked(true);
    qCInfo(logWorkspace, "PUI.R.1");
    enableInterface(false, true);
    qCInfo(logWorkspace, "PUI.R.2");
    FltOption options;
    denoisePanel->getParams(options);
    calcThread->setOptions(options);
    qCInfo(logWorkspace, "PUI.R.loop+");
    calcThread->progress.reset();
    showProgress(&calcThread->progress, 1, 0);
    mainView->SetTool(nullptr);
    calcThread->start(QThread::InheritPriority);
    waitFor(calcThread);
    hideProgress();
    qCInfo(logWorkspace, "PUI.R.loop-");

    // A run that failed without being cancelled ends like a cancelled one: nothing is installed.
    const bool cancelled = calcThread->progress.isCancelled() || !calcThread->ok;
    if (!cancelled) {
        qCInfo(logWorkspace, "PUI.R.3");
        engine.workingResult = engine.committedResult;
        resultReady = true;
        resultSaved = false;
        mainView->SetClickSwitchesTabs(true);
        brushUndoRedo.Clear();
        engine.postFilter.updateRect(engine.workingResult.bounds());
    } else if (!calcThread->progress.isCancelled()) {
        qCWarning(logWorkspace, "PUI.R: the run failed");
    }
    enableInterface(true, true);
    qCInfo(logWorkspace, "PUI.R.11");
    actions->run()->setChecked(false);

    if (mainView->GetSplitMode() == 1) {
        if (!cancelled) {
            setToolMode(-1, false);
            if (isBeforeTabShown())
                setAfter();
        } else if (isBeforeTabShown()) {
            updateViewTools();
        } else {
            setBefore();
        }
    } else {
        if (!cancelled)
            for (int id : {SmudgeTool, HistoryTool, DenoiseTool})
                toolEntry(id).button->setEnabled(true);
        updateViewTools();
    }
    checkUndoRedo();
    qCInfo(logWorkspace, "PUI.R.12");
    runFilterBusy = false;
}

void PluginUI::askInterrupt()
{
    if (calcThread->progress.isCancelled())
        return;
    if (WarningDlg::Ask(this, hwText("Interrupt image processing?"), hwText("Warning")) == QDialogButtonBox::Yes)
        calcThread->setCancel();
}

void PluginUI::exitCancel()
{
    if (progressWidget() && barProgress && barProgress != &calcThread->progress) {
        barProgress->cancel();
        return;
    }
    if (calcThread->isRunning())
        askInterrupt();
}

void PluginUI::stopFilter()
{
    // Pausing is not offered by the filters here; the button stops the run.
    if (calcThread->isRunning())
        calcThread->setCancel();
}

void PluginUI::OnStopActionTriggered(bool)
{
    if (progressWidget() == evalProgressBar)
        evalProgressBar->buttonClick();
}

void PluginUI::updateViewTools()
{
    const bool tabbed = mainView->GetSplitMode() == 1;
    const bool beforeShown = isBeforeTabShown();
    frameBeforeTools->setVisible(!tabbed || beforeShown);
    frameAfterTools->setVisible(!tabbed || !beforeShown);
    for (QFrame* l : {line_2, line_3, line_4})
        l->setVisible(!tabbed);
    if (hasImage() && !actions->run()->isChecked()) {
        const ToolEntry e = toolEntry(currentTool());
        DataView::AbstractTool* use = nullptr;
        if (e.kind == 3)
            use = e.tool;
        else if (beforeShown && (e.kind & 1))
            use = e.tool;
        else if (!beforeShown && (e.kind & 2) && resultReady)
            use = e.tool;
        if (mainView->GetTool() != use)
            mainView->SetTool(use);
    }
    checkUndoRedo();
}

void PluginUI::undo()
{
    if (brushStrokeOpen())
        return;
    DataStorage::Region changed;
    brushUndoRedo.Undo(engine.workingResult, changed);
    engine.postFilter.updateRegion(changed);
}

void PluginUI::redo()
{
    if (brushStrokeOpen())
        return;
    DataStorage::Region changed;
    brushUndoRedo.Redo(engine.workingResult, changed);
    engine.postFilter.updateRegion(changed);
}

void PluginUI::checkUndoRedo()
{
    const bool beforeShown = isBeforeTabShown();
    btnUndo->setEnabled(!beforeShown && brushUndoRedo.canUndo());
    btnRedo->setEnabled(!beforeShown && brushUndoRedo.canRedo());
}

// ---- tools, split views and zoom ----

PluginUI::ToolEntry PluginUI::toolEntry(int id) const
{
    const auto it = tools.find(id);
    if (it != tools.end())
        return it->second;
    ToolEntry e;
    // Buttons without a tool behind them still answer, so that callers need not ask.
    switch (id) {
    case SmudgeTool:
        e.button = btnSmudgeTool;
        break;
    case HistoryTool:
        e.button = btnHistoryTool;
        break;
    case DenoiseTool:
        e.button = btnDenoiseTool;
        break;
    case CropTool:
        e.button = btnCropTool;
        break;
    default:
        break;
    }
    return e;
}

int PluginUI::currentTool() const
{
    for (const auto& [id, e] : tools)
        if (id != CropTool && e.button && e.button->isChecked())
            return id;
    return 0;
}

void PluginUI::setToolMode(int id, bool checked)
{
    qCInfo(logWorkspace, "sTMo - %d, %s", id, checked ? "checked" : "unchecked");
    if (id == -1)
        id = currentTool();
    if (!tools.count(id))
        checked = false;
    for (const auto& [tid, e] : tools)
        if (e.button)
            e.button->setChecked(checked && tid == id);
    if (checked) {
        qCInfo(logWorkspace, "sTMo.1 - tool %d", id);
        if (id == PreviewTool)
            QTimer::singleShot(0, this, &PluginUI::recalcPreview);
        mainView->SetTool(hasImage() ? tools[id].tool : nullptr);
    } else {
        mainView->SetTool(nullptr);
        qCInfo(logWorkspace, "sTMo.0 - hide");
    }
}

void PluginUI::toolBtnClick(bool checked)
{
    const QObject* button = sender();
    for (const auto& [id, e] : tools) {
        if (e.button != button)
            continue;
        if (id != CropTool) {
            setToolMode(id, checked);
            return;
        }
        if (!brushUndoRedo.isEmpty()
            && WarningDlg::Ask(this, hwText("Change the result by brushes will be lost, continue?"), hwText("Warning"))
                != QDialogButtonBox::Yes) {
            btnCropTool->setChecked(false);
            return;
        }
        enterCropMode();
        return;
    }
}

void PluginUI::setBefore()
{
    mainView->SetSplitTabbedIndex(1, true);
}

void PluginUI::setAfter()
{
    mainView->SetSplitTabbedIndex(0, true);
}

bool PluginUI::isWholeViewPreview() const
{
    const int mode = mainView->GetSplitMode();
    return mainView->GetTool() != &previewRectTool && mode != 0 && mode != 1;
}

bool PluginUI::isBeforeTabShown() const
{
    return mainView->GetSplitMode() == 1 && mainView->GetSplitTabbedIndex() == 1;
}

void PluginUI::my_splitModeChanged(int splitMode)
{
    updateViewTools();
    btnMoveTool->setEnabled(splitMode == 1);
    for (int id : {SmudgeTool, HistoryTool, DenoiseTool})
        toolEntry(id).button->setEnabled(splitMode == 1 || resultReady);
    if (resultReady || !hasImage() || actions->run()->isChecked())
        return;
    if (splitMode == 1) {
        if (mainView->GetSplitTabbedIndex() != 1)
            setBefore();
        if (!btnMoveTool->isChecked())
            setToolMode(PreviewTool, true);
    } else {
        if (btnMoveTool->isChecked())
            setToolMode(HandTool, true);
        QTimer::singleShot(0, this, &PluginUI::viewAreaChanged);
    }
}

void PluginUI::my_tabbedIndexChanged(int tabIndex)
{
    updateViewTools();
    if (resultReady || !hasImage() || actions->run()->isChecked())
        return;
    if (mainView->GetSplitMode() == 1 && tabIndex == 0) {
        qCInfo(logWorkspace, "PUI.B2");
        runFilter(false);
    }
}

void PluginUI::keyBraceLeft()
{
    resizeCurrentBrush(-4);
}

void PluginUI::keyBraceRight()
{
    resizeCurrentBrush(4);
}

void PluginUI::zoomIn()
{
    if (mainView->HasImage())
        mainView->SetImageZoom(Zoom::nextZoomIn(mainView->GetZoom()), true);
}

void PluginUI::zoomOut()
{
    if (mainView->HasImage())
        mainView->SetImageZoom(Zoom::nextZoomOut(mainView->GetZoom()), true);
}

void PluginUI::zoomFitToView()
{
    if (mainView->HasImage() && mainView->IsImageLargerThanViewport())
        mainView->Fit2Viewport(false);
    else
        mainView->Reset();
}

void PluginUI::zoomScaleToOne()
{
    mainView->Reset();
}

void PluginUI::zoomInit()
{
    if (QSettings().value(QStringLiteral("InitZoom"), true).toBool())
        mainView->Reset();
    else
        zoomFitToView();
}

// ---- the preview ----

void PluginUI::recalcPreview()
{
    const IRect& r = previewRectTool.Rect();
    my_effectRectChanged(QRect(QPoint(r.x1, r.y1), QPoint(r.x2 - 1, r.y2 - 1)));
}

IRect PluginUI::recalcPreviewSize(IRect oldPreviewRect, bool do_center)
{
    const int size = QSettings().value(QStringLiteral("Denoise/Option/PreviewSize"), 600).toInt();
    const QSize s = engine.hasImage() ? engine.source().size() : QSize();
    return Qorva::recalcPreviewSize(size, engine.hasImage(), s.width(), s.height(), oldPreviewRect, do_center);
}

void PluginUI::my_effectRectChanged(QRect rect)
{
    qCDebug(logWorkspace, "my_effectRectChanged() exec");
    if (!hasImage())
        return;
    const bool rectMode = mainView->GetTool() == &previewRectTool && mainView->GetSplitMode() == 1;
    const bool viewMode = isWholeViewPreview() && !resultReady;
    if (!rectMode && !viewMode)
        return;
    if (calcThread->isRunning())
        return;
    if (rect.left() > rect.right() || rect.top() > rect.bottom())
        return;
    FltOption options;
    denoisePanel->getParams(options);
    const IRect target{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    if (previewThread->ok && previewThread->wholeView == viewMode && previewThread->doneRect == target
        && previewThread->doneOptions.sameEffect(options))
        qCDebug(logWorkspace, "my_effectRectChanged(): already maked");
    previewThread->stopAndWait();
    previewThread->pending = true;
    previewThread->progress.reset();
    showProgress(&previewThread->progress, 0, 1000);
    previewThread->wholeView = viewMode;
    previewThread->target = target;
    previewThread->options = options;
    qCDebug(logWorkspace, "my_effectRectChanged(): previewThr_->start( %d,%d,%d,%d )", target.x1, target.y1,
            target.x2, target.y2);
    previewThread->start(QThread::InheritPriority);
}

void PluginUI::viewAreaChanged()
{
    qCDebug(logWorkspace, "viewAreaChanged() enter");
    if (!hasImage() || !isWholeViewPreview() || resultReady)
        return;
    const DRect visible = mainView->GetMasterViewport()->GetVisibleImageRect(nullptr, true);
    const int x1 = int(visible.x1), y1 = int(visible.y1), x2 = int(visible.x2), y2 = int(visible.y2);
    if (x1 < x2 && y1 < y2) {
        qCDebug(logWorkspace, "viewAreaChanged(): runArea() started");
        my_effectRectChanged(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)));
    }
}

void PluginUI::previewFinishEvent()
{
    qCDebug(logWorkspace, "previewFinishEvent() exec");
    FilterPreviewThread& thread = *previewThread;
    if (progressWidget() && barProgress == &thread.progress)
        hideProgress();
    if (thread.pending && thread.ok && !thread.progress.isCancelled()) {
        qCDebug(logWorkspace, "previewFinishEvent(): ok = true");
        if (thread.wholeView) {
            brushUndoRedo.Clear();
            // The computed area goes into the result on screen; a preview of the whole image is
            // the whole-image result.
            if (!thread.computedArea.rects.empty()) {
                const DataStorage::Region area = thread.computedArea;
                thread.computedArea = DataStorage::Region();
                engine.workingResult.copyRegion(area, thread.result, allChannels, {0, 0});
                engine.postFilter.updateRegion(area);
                const IRect whole = engine.workingResult.bounds();
                if (!resultReady && area.rects.size() == 1 && area.rects.front() == whole) {
                    engine.committedResult = engine.workingResult;
                    copyCacheState(engine.fullCache, engine.previewCache);
                    engine.fullCache.rect = whole;
                    resultReady = true;
                    resultSaved = false;
                    mainView->SetClickSwitchesTabs(true);
                    for (int id : {SmudgeTool, HistoryTool, DenoiseTool})
                        toolEntry(id).button->setEnabled(true);
                    thread.pending = false;
                    return;
                }
            }
            if (!resultReady) {
                if (toolEntry(currentTool()).kind == 2)
                    setToolMode(HandTool, true);
                for (int id : {SmudgeTool, HistoryTool, DenoiseTool})
                    toolEntry(id).button->setEnabled(false);
            }
        } else {
            qCDebug(logWorkspace, "previewFinishEvent(): movetool.setEffectImage()");
            const IRect& t = thread.target;
            const DataStorage::PixelPlane& shown = thread.shownResult;
            previewImage = DataStorage::PixelPlane(shown.pixelFormat(shown.channelMask(allChannels)),
                                                   QSize(t.width(), t.height()), shown.profile);
            previewImage.copyRect(shown, allChannels, t, {0, 0});
            previewRectTool.SetImage(&previewImage);
            // The box's picture changed inside its old outline: draw the view again.
            mainView->GetMultiViewport()->Repaint(0);
        }
    }
    thread.pending = false;
}

// ---- crop mode and the print panel ----

namespace {
const QStringList keysKeptInModes{QStringLiteral("Help"), QStringLiteral("About"), QStringLiteral("Zoom In"),
                                  QStringLiteral("Zoom Out")};
} // namespace

void PluginUI::followSplitSignals(bool follow)
{
    if (follow) {
        connect(mainView, &DataView::ImageWindow::SplitModeChanged, this, &PluginUI::my_splitModeChanged,
                Qt::UniqueConnection);
        connect(mainView, &DataView::ImageWindow::SplitTabbedIndexChanged, this, &PluginUI::my_tabbedIndexChanged,
                Qt::UniqueConnection);
    } else {
        disconnect(mainView, &DataView::ImageWindow::SplitModeChanged, this, &PluginUI::my_splitModeChanged);
        disconnect(mainView, &DataView::ImageWindow::SplitTabbedIndexChanged, this,
                   &PluginUI::my_tabbedIndexChanged);
    }
}

void PluginUI::enterCropMode()
{
    setAcceptDrops(false);
    previewThread->stopAndWait();
    followSplitSignals(false);
    savedSplitMode = mainView->GetSplitMode();
    savedTabIndex = mainView->GetSplitTabbedIndex();
    savedTool = currentTool();
    cropSource.assignFromPyramid(engine.sourcePyramid);
    cropResult.assignFromPyramid(engine.resultPyramid);
    mainView->SetTool(nullptr);
    mainView->SetSplitMode(0, mainView->GetSplitDirection());
    if (tools.count(savedTool) && savedTool != CropTool)
        tools[savedTool].button->setChecked(false);
    serviceTopPanel->setEnabled(false);
    toolsPanel->setEnabled(false);
    ShortcutRegistry::instance().setEnabledExcept(false, keysKeptInModes);
    stackedParams->setCurrentWidget(pageCrop);
    if (hasImage()) {
        const DataStorage::PixelPlane preview = cropToolUI->previewPlane();
        engine.sourcePyramid.setPlane(preview);
        engine.resultPyramid.setPlane(preview);
        QTimer::singleShot(0, this, &PluginUI::zoomFitToView);
    }
    cropToolUI->beginCrop(mainView, true);
}

void PluginUI::keyReleaseEvent(QKeyEvent* e)
{
    const int key = e->key();
    const bool endKey = key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter;
    if (stackedParams->currentWidget() == pageCrop && endKey && !e->isAutoRepeat()
        && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Keys typed into a field of the crop panel stay there.
        const QWidget* focus = QApplication::focusWidget();
        if (!qobject_cast<const QAbstractSpinBox*>(focus) && !qobject_cast<const QComboBox*>(focus)
            && !qobject_cast<const QLineEdit*>(focus)) {
            downCropTool(key != Qt::Key_Escape);
            return;
        }
    }
    QMainWindow::keyReleaseEvent(e);
}

void PluginUI::restoreSavedView()
{
    mainView->SetSplitMode(savedSplitMode, mainView->GetSplitDirection());
    mainView->SetSplitTabbedIndex(savedTabIndex, false);
    followSplitSignals(true);
}

void PluginUI::downCropTool(bool ok)
{
    if (!cropToolUI)
        return;
    bool apply = false;
    CropParams params;
    if (!cropToolUI->endCrop(apply, params))
        return;
    btnCropTool->setChecked(false);
    mainView->SetTool(nullptr);
    bool cropped = false;
    if (hasImage() && ok) {
        if (params.fixedSize.width() > 0 && params.fixedSize.height() > 0) {
            dpiFromCrop = true;
            dpiX = dpiY = cropToolUI->resolution();
        } else {
            dpiFromCrop = false;
        }
        setImageDpi(metaInfo, {dpiX, dpiY});
        const double zoom = mainView->GetZoom();
        if (apply) {
            cropToolUI->widget()->setEnabled(false);
            QApplication::setOverrideCursor(Qt::WaitCursor);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            cropped = cropToolUI->applyCropTransform(params, nullptr);
            QApplication::restoreOverrideCursor();
            cropToolUI->widget()->setEnabled(true);
        }
        if (cropped) {
            imageSize = engine.source().size();
            mainView->SetImagePivotZoom({imageSize.width() / 2.0, imageSize.height() / 2.0}, zoom, true);
            updateTitle();
            brushUndoRedo.Clear();
            calcThread->resetPrevData();
            engine.fullCache.clear();
            engine.previewCache.clear();
            engine.ResetAICaches();
            resultReady = false;
            resultSaved = false;
            mainView->SetClickSwitchesTabs(false);
        }
    }
    if (hasImage() && !cropped) {
        engine.sourcePyramid.setPlane(cropSource);
        engine.resultPyramid.setPlane(cropResult);
    }
    cropSource = DataStorage::PixelPlane();
    cropResult = DataStorage::PixelPlane();
    ShortcutRegistry::instance().setEnabledExcept(true, {});
    serviceTopPanel->setEnabled(true);
    toolsPanel->setEnabled(true);
    stackedParams->setCurrentWidget(pageParams);
    restoreSavedView();
    if (cropped) {
        previewRectTool.SetImage(nullptr);
        previewRectTool.SetPreviewRect(recalcPreviewSize(previewRectTool.Rect(), true), false);
        previewThread->forgetResult();
    }
    if (cropped && savedSplitMode == 1) {
        if (savedTabIndex != 0)
            mainView->SetSplitTabbedIndex(1, false);
        if (currentTool() != PreviewTool)
            setToolMode(PreviewTool, true);
    } else if (currentTool() != savedTool) {
        setToolMode(savedTool, true);
    }
    setAcceptDrops(true);
}

void PluginUI::my_btnPrint_clicked()
{
    if (!hasImage() || calcThread->isRunning() || !printCropServices())
        return;
    if (!resultReady)
        runFilter(false);
    if (!resultReady)
        return;
    QTimer::singleShot(0, this, &PluginUI::my_PrintDlg_called);
}

void PluginUI::showBatch()
{
    FileServices* files = fileServices();
    if (!files)
        return;
    BatchSetup setup;
    for (int i = 0; i < presets.size(); ++i)
        setup.presetNames.append(presets.at(i).displayName("CTX:PresetsHushwright"));
    setup.presetIndex = currentPresetIndex >= 0 && currentPresetIndex < presets.size() ? currentPresetIndex : 0;
    // An index the dialog leaves invalid (nothing chosen, the separator) stands for the first preset.
    const OptionSetList offered = presets;
    const QStringList names = setup.presetNames;
    const auto valid = [names](int index) {
        return index >= 0 && index < names.size() && !names.at(index).isEmpty() ? index : 0;
    };
    setup.optionsOf = [this, offered, valid](int index) {
        FltOption options;
        if (!offered.isEmpty())
            denoisePanel->readOptionSet(offered.at(valid(index)), options);
        return options;
    };
    setup.progressTitle = [names, valid](int index) {
        return QStringLiteral("%1 %2 v.%3 - [%4]")
            .arg(organizationName(), productDisplayName(), productVersion().section(QLatin1Char('.'), 0, 1),
                 names.value(valid(index)));
    };
    const QString error = files->runBatch(this, setup);
    if (!error.isEmpty())
        QorvaMessageBox::information(this, QCoreApplication::translate("PluginUIClass", "Warning"), error,
                                     QDialogButtonBox::Ok);
}

void PluginUI::my_PrintDlg_called()
{
    PrintCropServices* services = printCropServices();
    if (!services)
        return;
    setAcceptDrops(false);
    followSplitSignals(false);
    savedSplitMode = mainView->GetSplitMode();
    savedTabIndex = mainView->GetSplitTabbedIndex();
    savedTool = currentTool();
    mainView->SetTool(nullptr);
    mainView->SetSplitMode(0, mainView->GetSplitDirection());
    serviceTopPanel->setEnabled(false);
    toolsPanel->hide();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ShortcutRegistry::instance().setEnabledExcept(false, keysKeptInModes);
    if (!printFilter) {
        printFilter = services->createPrintPanel(this);
        printPage = printFilter->CreateWidget(false, true);
        printPage->setFixedHeight(printPage->sizeHint().height());
        connect(printFilter->signalSource(), SIGNAL(CloseClicked()), this, SLOT(my_PrintDlg_closed()));
    }
    printFilter->ConnectView(&engine.resultPyramid, mainView, nullptr);
    printFilter->UpdateUi();
    stackedParams->addWidget(printPage);
    stackedParams->setCurrentWidget(printPage);
    QTimer::singleShot(0, this, &PluginUI::zoomFitToView);
}

void PluginUI::my_PrintDlg_closed()
{
    if (!printFilter)
        return;
    printFilter->DisconnectView();
    stackedParams->setCurrentWidget(pageParams);
    stackedParams->removeWidget(printPage);
    ShortcutRegistry::instance().setEnabledExcept(true, {});
    serviceTopPanel->setEnabled(true);
    toolsPanel->show();
    mainView->SetSplitMode(savedSplitMode, mainView->GetSplitDirection());
    mainView->SetSplitTabbedIndex(savedTabIndex, false);
    if (savedTool != 0)
        setToolMode(savedTool, true);
    followSplitSignals(true);
    setAcceptDrops(true);
}

// ---- options ----

void PluginUI::my_optionValueChanged()
{
    // Only a change made in the panel recalculates; presets writing the panel call this directly.
    QObject* from = sender();
    const auto* fromWidget = qobject_cast<QWidget*>(from);
    const bool fromPanel = from == denoisePanel || (fromWidget && denoisePanel->isAncestorOf(fromWidget));
    if (!applyingPreset && hasImage() && !actions->run()->isChecked() && fromPanel) {
        resultReady = false;
        mainView->SetClickSwitchesTabs(false);
        if (mainView->GetSplitMode() == 1) {
            // The preview box lives on the before tab; the after tab would start a full run.
            if (!isBeforeTabShown())
                setBefore();
            if (mainView->GetTool() == &previewRectTool)
                QTimer::singleShot(0, this, &PluginUI::recalcPreview);
            else
                setToolMode(PreviewTool, true);
        } else if (isWholeViewPreview()) {
            QTimer::singleShot(0, this, &PluginUI::viewAreaChanged);
        }
    }
    // With or without an image, the preset shown is now modified.
    markPresetModified();
}

void PluginUI::my_blendValueChanged()
{
    my_optionValueChanged();
}

void PluginUI::my_btnFileLoad_clicked()
{
    openImage(QString());
}

void PluginUI::my_btnFileSave_clicked()
{
    saveImage();
}

// ---- open and save ----

void PluginUI::addRecentFile(const QString& path)
{
    QSettings settings;
    const RecentFiles r = Qorva::addRecentFile(settings.value(QStringLiteral("recentFiles")).toStringList(), path);
    if (!path.isEmpty())
        settings.setValue(QStringLiteral("recentFiles"), r.stored);
    recentFiles = r.shown;
    recentMenuValid = false;
}

void PluginUI::openImage(const QString& pathIn)
{
    FileServices* files = fileServices();
    if (!files)
        return;
    if (topRollup->isPopupVisible() && !topRollup->isExpanded()) {
        topRollup->hidePopup();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    qCInfo(logWorkspace, "PUI.load.0");
    if (resultReady && !resultSaved) {
        const int answer = GUI::ShowQuitDialog(this, fileName);
        if (answer == QMessageBox::Save) {
            if (!saveImageAndWait())
                return;
        } else if (answer == QMessageBox::Cancel) {
            return;
        }
    }
    qCInfo(logWorkspace, "PUI.load.1");
    QSettings settings;
    QString path = pathIn;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        qCInfo(logWorkspace, "PUI.load.2");
        QString start = settings.value(QStringLiteral("currentLoadPath")).toString();
        if (!start.isEmpty() && !path.isEmpty())
            start = QFileInfo(start).path() + QLatin1Char('/') + QFileInfo(path).fileName();
        const QStringList chosen = files->askOpenFiles(this, start);
        path = chosen.size() == 1 ? chosen.front() : QString();
    }
    if (path.isEmpty()) {
        qCInfo(logWorkspace, "load dialog canceled.");
        return;
    }
    addRecentFile(path);
    qCInfo(logWorkspace, "PUI.load.3");
    settings.setValue(QStringLiteral("currentLoadPath"), path);
    enableInterface(false, true);
    loadThread->progress.reset();
    showProgress(&loadThread->progress, 1, 1000);
    mainView->SetTool(nullptr);
    loadThread->loadPath = path;
    loadThread->manager = files;
    loadThread->metadata = MetaDataPtr(new Document::MetaData());
    loadThread->ok = false;
    loadThread->start(QThread::InheritPriority);
    qCInfo(logWorkspace, "load thread run");
}

void PluginUI::loadFinishEvent()
{
    hideProgress();
    const bool ok = loadThread->ok && !loadThread->progress.isCancelled();
    if (ok) {
        qCInfo(logWorkspace, "PUI.load.4");
        filePath = loadThread->manager->lastLoadedPath();
        if (filePath.isEmpty())
            filePath = loadThread->loadPath;
        imageSize = loadThread->imageSize;
        fileName = QFileInfo(filePath).fileName();
        metaInfo = loadThread->metadata;
        std::array<std::int32_t, 256> luminance{}, chroma{};
        std::copy(loadThread->histograms.begin(), loadThread->histograms.begin() + 256, luminance.begin());
        std::copy(loadThread->histograms.begin() + 256, loadThread->histograms.end(), chroma.begin());
        denoisePanel->setHistograms(luminance, chroma);
        qCInfo(logWorkspace, "PUI.load.5");
        engine.setImage(loadThread->image);
        qCInfo(logWorkspace, "PUI.load.7");
        const Dpi dpi = readImageDpi(metaInfo, {double(physicalDpiX()), double(physicalDpiY())});
        dpiX = dpi.x;
        dpiY = dpi.y;
        if (cropToolUI)
            cropToolUI->setImage(loadThread->image, dpiX);
        dpiFromCrop = false;
        brushUndoRedo.Clear();
        calcThread->resetPrevData();

        previewRectTool.SetPreviewRect(recalcPreviewSize({0, 0, 0, 0}, true), false);
        previewRectTool.SetImage(nullptr);
        previewRectTool.SetPreviewVisible(true, false);
        previewThread->forgetResult();
        resultReady = false;
        resultSaved = false;
        mainView->SetClickSwitchesTabs(false);
        qCInfo(logWorkspace, "PUI.load.8");
        actions->save()->setEnabled(true);
        actions->print()->setEnabled(printCropServices() != nullptr);
        actions->run()->setEnabled(true);
        updateTitle();
        qCInfo(logWorkspace, "PUI.load.9");
        zoomInit();
        if (mainView->GetSplitMode() == 1) {
            setToolMode(-1, false);
            if (!isBeforeTabShown())
                setBefore();
            setToolMode(PreviewTool, true);
        } else {
            setToolMode(HandTool, true);
            QTimer::singleShot(0, this, &PluginUI::viewAreaChanged);
        }
        qCInfo(logWorkspace, "PUI.load.10");
    } else {
        setToolMode(-1, true);
        qCInfo(logWorkspace, "PUI.load.11");
    }
    loadThread->image = DataStorage::PixelPlane();
    loadThread->metadata = MetaDataPtr();
    enableInterface(true, true);
    qCInfo(logWorkspace, ok ? "load thread completed." : "load thread failed.");
}

void PluginUI::saveImage()
{
    qCInfo(logWorkspace, "PUI.save.0");
    FileServices* files = fileServices();
    if (!hasImage() || !files)
        return;
    if (!resultReady)
        runFilter(false);
    if (!resultReady)
        return;
    qCInfo(logWorkspace, "PUI.save.1");
    const DataStorage::PixelPlane plane(engine.resultPyramid);
    qCInfo(logWorkspace, "PUI.save.2");
    QSettings settings;
    const QString savedPath = settings.value(QStringLiteral("currentSavePath")).toString();
    const QString start = savedPath.isEmpty() ? filePath : QFileInfo(savedPath).path() + QLatin1Char('/') + fileName;
    saveThread->progress.reset();
    std::shared_ptr<SaveJob> job = files->askSave(this, start, plane, metaInfo);
    if (!job) {
        saveThread->progress.cancel();
        qCInfo(logWorkspace, "save dialog canceled.");
        return;
    }
    settings.setValue(QStringLiteral("currentSavePath"), job->targetPath());
    enableInterface(false, true);
    showProgress(&saveThread->progress, 1, 1000);
    saveThread->manager = files;
    saveThread->saveOptions = job;
    saveThread->ok = false;
    saveThread->start(QThread::InheritPriority);
    qCInfo(logWorkspace, "save thread run");
}

bool PluginUI::saveImageAndWait()
{
    saveImage();
    waitFor(saveThread);
    // Wait for the finish handler too, so that the caller sees the saved state.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return !saveThread->progress.isCancelled() && resultSaved;
}

void PluginUI::saveFinishEvent()
{
    hideProgress();
    const bool cancelled = saveThread->progress.isCancelled();
    if (!saveThread->ok && !cancelled) {
        QorvaMessageBox::critical(this, hwText("Save Error"), saveThread->manager->lastError());
    } else if (saveThread->ok) {
        resultSaved = true;
    }
    saveThread->saveOptions.reset();
    enableInterface(true, true);
    qCInfo(logWorkspace, saveThread->ok ? "save thread completed." : "save thread failed.");
}

QMenu* PluginUI::recentFilesMenu()
{
    const int count = QSettings().value(QStringLiteral("recentCount"), 10).toInt();
    if (recentMenu && recentMenuValid && count == recentMenuCount)
        return recentMenu;
    if (recentMenu)
        recentMenu->clear();
    else
        recentMenu = new QMenu(this);
    recentMenuCount = count;
    for (const QString& path : recentFiles.mid(0, std::max(count, 0))) {
        QAction* action = recentMenu->addAction(path);
        action->setData(path);
        connect(action, &QAction::triggered, this, &PluginUI::OnOpenRecentTriggered);
    }
    recentMenuValid = !recentFiles.isEmpty();
    recentMenu->setEnabled(recentMenuValid);
    return recentMenu;
}

void PluginUI::OnOpenRecentTriggered()
{
    if (const auto* action = qobject_cast<QAction*>(sender()))
        openImage(action->data().toString());
}

// ---- window events ----

void PluginUI::showHint(const QString& text)
{
    // Hints mark their key words in one colour of the light styles; other styles show them white.
    static const QRegularExpression mark(QStringLiteral("(<font[^>]*color\\s*=\\s*\"?)#18115A"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString shown = text;
    const bool lightStyle = style() && style()->objectName() == QLatin1String("ModernLightShadow");
    shown.replace(mark, QStringLiteral("\\1") + QLatin1String(lightStyle ? "black" : "white"));
    PLtextInfo->setHtml(shown);
    PLtextInfo2->setHtml(shown);
}

bool PluginUI::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::Shortcut:
        // No key binding fires during a drag.
        if (QApplication::mouseButtons() != Qt::NoButton)
            return true;
        break;
    case QEvent::StatusTip: {
        const QString text = static_cast<QStatusTipEvent*>(e)->tip();
        if (!text.isEmpty())
            showHint(text);
        return true;
    }
    case QEvent::ContextMenu:
        if (watched == btnFileLoad && btnFileLoad->isEnabled()) {
            QMenu* menu = recentFilesMenu();
            if (menu->isEnabled())
                menu->popup(static_cast<QContextMenuEvent*>(e)->globalPos());
        }
        break;
    case QEvent::MouseButtonDblClick: {
        // An empty view opens a photo on a double click.
        const auto* w = qobject_cast<QWidget*>(watched);
        const bool inView = w && (w == mainView || mainView->isAncestorOf(w) || w == mainNavigator
                                  || mainNavigator->isAncestorOf(w));
        if (!hasImage() && inView && !btnCropTool->isChecked()) {
            actions->open()->trigger();
            return true;
        }
        if (hasImage() && watched == btnHandTool) {
            QTimer::singleShot(0, this, &PluginUI::zoomFitToView);
            return true;
        }
        if (hasImage() && watched == btnZoomTool) {
            QTimer::singleShot(0, this, &PluginUI::zoomScaleToOne);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, e);
}

bool PluginUI::event(QEvent* e)
{
    if (e->type() == QEvent::FileOpen) {
        const QString file = static_cast<QFileOpenEvent*>(e)->file();
        if (!file.isEmpty()) {
            openImage(file);
            return true;
        }
    }
    return QMainWindow::event(e);
}

QString PluginUI::droppedFile(const QMimeData* data) const
{
    FileServices* files = fileServices();
    if (!files || !data->hasUrls() || calcThread->isRunning())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || urls.front().scheme() != QLatin1String("file"))
        return {};
    const QString path = urls.front().toLocalFile();
    return files->canRead(path) ? path : QString();
}

void PluginUI::dragEnterEvent(QDragEnterEvent* e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void PluginUI::dragMoveEvent(QDragMoveEvent* e)
{
    if (droppedFile(e->mimeData()).isEmpty())
        e->ignore();
    else
        e->acceptProposedAction();
}

void PluginUI::dragLeaveEvent(QDragLeaveEvent* e)
{
    e->accept();
}

void PluginUI::dropEvent(QDropEvent* e)
{
    const QString path = droppedFile(e->mimeData());
    if (path.isEmpty()) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    openImage(path);
}

void PluginUI::closeEvent(QCloseEvent* e)
{
    if (hasImage()) {
        if (calcThread->isRunning()) {
            askInterrupt();
            e->ignore();
            return;
        }
        previewThread->progress.cancel();
        previewThread->wait();
        loadThread->progress.cancel();
        loadThread->wait();
        saveThread->wait();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (resultReady && !resultSaved) {
            const int answer = GUI::ShowQuitDialog(this, fileName);
            if ((answer == QMessageBox::Save && !saveImageAndWait()) || answer == QMessageBox::Cancel) {
                e->ignore();
                return;
            }
        }
    }
    e->accept();
    qApp->quit();
}
