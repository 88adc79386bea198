#include "workspace/PluginUI.h"

#include "workspace/HushwrightActionSet.h"
#include "workspace/HushwrightUI.h"
#include "workspace/WorkspaceLog.h"

#include "app/ISettings.h"
#include "app/Product.h"
#include "app/QorvaApplication.h"
#include "gui/QorvaMessageBox.h"
#include "nn/Framework.h"

#include "storage/image/PixelFormat.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qorva;

bool PluginUI::runFilterBusy = false;

namespace {

QToolButton* topButton(QWidget* parent, QLayout* layout, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    layout->addWidget(b);
    return b;
}

// Binds an action to a button: the button keeps its look, the action takes its texts.
void bind(QToolButton* button, QAction* action)
{
    if (!action)
        return;
    if (!button->toolTip().isEmpty())
        action->setToolTip(button->toolTip());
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
    while (thread->isRunning()) {
        QThread::msleep(50);
        QCoreApplication::processEvents();
    }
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

} // namespace

PluginUI::PluginUI(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("PluginUIClass"));
    actions = new THushwrightActionSet(this);
    resize(750, 600);
    setMinimumSize(750, 600);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralwidget"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    serviceTopPanel = new QFrame(central);
    serviceTopPanel->setObjectName(QStringLiteral("serviceTopPanel"));
    auto* top = new QHBoxLayout(serviceTopPanel);
    top->setContentsMargins(6, 0, 6, 0);
    btnFileLoad = topButton(serviceTopPanel, top, "btnFileLoad");
    btnFileSave = topButton(serviceTopPanel, top, "btnFileSave");
    btnPrint = topButton(serviceTopPanel, top, "btnPrint");
    btnBatch = topButton(serviceTopPanel, top, "btnBatch");
    btnUndo = topButton(serviceTopPanel, top, "btnUndo");
    btnRedo = topButton(serviceTopPanel, top, "btnRedo");
    top->addStretch(1);
    btnRun = topButton(serviceTopPanel, top, "btnRun");
    column->addWidget(serviceTopPanel);

    auto* body = new QHBoxLayout;
    toolsPanel = new QFrame(central);
    toolsPanel->setObjectName(QStringLiteral("toolsPanel"));
    toolsPanel->setFixedWidth(33);
    body->addWidget(toolsPanel);
    // The image window takes this place once it exists.
    mainView = new QFrame(central);
    mainView->setObjectName(QStringLiteral("mainView"));
    body->addWidget(mainView, 1);
    auto* scrollArea = new QScrollArea(central);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollArea->setFixedWidth(290);
    stackedParams = new QStackedWidget;
    stackedParams->setObjectName(QStringLiteral("stackedParams"));
    stackedParams->setMinimumWidth(270);
    stackedParams->setMaximumWidth(290);
    denoisePanel = new HushwrightUI(stackedParams);
    denoisePanel->setObjectName(QStringLiteral("denoisePanel"));
    stackedParams->addWidget(denoisePanel);
    scrollArea->setWidget(stackedParams);
    body->addWidget(scrollArea);
    column->addLayout(body, 1);
    setCentralWidget(central);

    bind(btnFileLoad, actions->open());
    bind(btnFileSave, actions->save());
    bind(btnPrint, actions->print());
    bind(btnBatch, actions->batch());
    bind(btnRun, actions->run());
    connect(actions->open(), &QAction::triggered, this, &PluginUI::my_btnFileLoad_clicked);
    connect(actions->save(), &QAction::triggered, this, &PluginUI::my_btnFileSave_clicked);
    connect(actions->run(), &QAction::triggered, this, qOverload<>(&PluginUI::runFilter));
    connect(actions->cancel(), &QAction::triggered, this, &PluginUI::exitCancel);
    actions->run()->setCheckable(true);
    actions->open()->setEnabled(fileServices() != nullptr);
    actions->save()->setEnabled(false);
    // Printing comes with the print panel; until the program lends one, it stays off.
    actions->print()->setEnabled(false);
    actions->run()->setEnabled(false);
    actions->batch()->setEnabled(false);

    calcThread = new CalcThread(&engine, this);
    previewThread = new FilterPreviewThread(this);
    previewThread->engine = &engine;
    connect(previewThread, &QThread::finished, this, [this] { previewThread->pending = false; }, Qt::QueuedConnection);
    loadThread = new FileLoadThread(this);
    saveThread = new FileSaveThread(this);
    connect(loadThread, &QThread::finished, this, &PluginUI::loadFinishEvent, Qt::QueuedConnection);
    connect(saveThread, &QThread::finished, this, &PluginUI::saveFinishEvent, Qt::QueuedConnection);

    setAcceptDrops(true);
    const QSettings settings;
    denoisePanel->setUseOldAlgorithm(settings.value(QStringLiteral("UseOldAlg"), false).toBool());
    denoisePanel->setAIMode(!settings.value(QStringLiteral("OldAlgorithm"), false).toBool());
    // The filter's defaults stand in for the first preset until the presets are loaded here.
    denoisePanel->setParams(FltOption{});
    connect(denoisePanel, &HushwrightUI::valueChanged, this, &PluginUI::my_optionValueChanged);
    connect(denoisePanel, &HushwrightUI::blendChanged, this, &PluginUI::my_blendValueChanged);
    setupBrushes();
    setupPresetBlock();
    loadPresets();
    connect(actions->preferences(), &QAction::triggered, this, &PluginUI::showOption);
    applyStyleColours();
    applyHintsPlacement();
    setLang(QorvaApplication::language());
    if (QorvaApplication* app = QorvaApplication::instance())
        connect(app, &QorvaApplication::languageChanged, this, &PluginUI::setLang);

    connect(&brushUndoRedo, &BrushUndoRedo::UndoRedoChanged, this, &PluginUI::checkUndoRedo, Qt::QueuedConnection);
    connect(btnUndo, &QToolButton::clicked, this, &PluginUI::undo);
    connect(btnRedo, &QToolButton::clicked, this, &PluginUI::redo);
    checkUndoRedo();
    qApp->installEventFilter(this);
    recentFiles = Qorva::addRecentFile(settings.value(QStringLiteral("recentFiles")).toStringList(), QString()).shown;
    updateTitle();
}

PluginUI::~PluginUI()
{
    savePresets();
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
}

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
    enableInterface(false, true);
    FltOption options;
    denoisePanel->getParams(options);
    calcThread->setOptions(options);
    calcThread->progress.reset();
    calcThread->start(QThread::InheritPriority);
    waitFor(calcThread);

    // A run that failed without being cancelled ends like a cancelled one: nothing is installed.
    const bool cancelled = calcThread->progress.isCancelled();
    if (!cancelled && calcThread->ok) {
        qCInfo(logWorkspace, "PUI.R.3");
        engine.workingResult = engine.committedResult;
        resultReady = true;
        resultSaved = false;
        brushUndoRedo.Clear();
        engine.postFilter.updateRect(engine.workingResult.bounds());
    } else if (!cancelled) {
        qCWarning(logWorkspace, "PUI.R: the run failed");
    }
    enableInterface(true, true);
    actions->run()->setChecked(false);
    checkUndoRedo();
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
    if (calcThread->isRunning())
        askInterrupt();
}

void PluginUI::stopFilter()
{
    // Pausing is not offered by the filters here; the button stops the run.
    if (calcThread->isRunning())
        calcThread->setCancel();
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
    btnUndo->setEnabled(brushUndoRedo.canUndo());
    btnRedo->setEnabled(brushUndoRedo.canRedo());
}

void PluginUI::my_optionValueChanged()
{
    if (hasImage() && !actions->run()->isChecked())
        resultReady = false;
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
    loadThread->loadPath = path;
    loadThread->manager = files;
    loadThread->metadata = MetaDataPtr(new Document::MetaData());
    loadThread->ok = false;
    loadThread->start(QThread::InheritPriority);
    qCInfo(logWorkspace, "load thread run");
}

void PluginUI::loadFinishEvent()
{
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
        engine.setImage(loadThread->image);
        const Dpi dpi = readImageDpi(metaInfo, {double(physicalDpiX()), double(physicalDpiY())});
        dpiX = dpi.x;
        dpiY = dpi.y;
        brushUndoRedo.Clear();
        calcThread->resetPrevData();
        previewThread->forgetResult();
        resultReady = false;
        resultSaved = false;
        actions->save()->setEnabled(true);
        actions->run()->setEnabled(true);
        updateTitle();
    } else {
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

bool PluginUI::eventFilter(QObject* watched, QEvent* e)
{
    // No key binding fires during a drag.
    if (e->type() == QEvent::Shortcut && QApplication::mouseButtons() != Qt::NoButton)
        return true;
    if (e->type() == QEvent::ContextMenu && watched == btnFileLoad && btnFileLoad->isEnabled()) {
        QMenu* menu = recentFilesMenu();
        if (menu->isEnabled())
            menu->popup(static_cast<QContextMenuEvent*>(e)->globalPos());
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
