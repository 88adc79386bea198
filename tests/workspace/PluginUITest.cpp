// The main window's run, save, open and close flows, driven as a user does, with a fake of the
// program's file services and the modal questions answered by the test.
#include "workspace/FileServices.h"
#include "workspace/HushwrightActionSet.h"
#include "workspace/HushwrightUI.h"
#include "workspace/PluginUI.h"
#include "WindowTestSupport.h"

#include "app/EvalProgressBar.h"
#include "app/ISettings.h"
#include "app/Product.h"
#include "gui/QorvaParam.h"
#include "gui/RollupBar.h"
#include "view/Navigator.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QStackedWidget>
#include <QApplication>
#include <QDir>
#include <QDragMoveEvent>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <random>

namespace {

using namespace Qorva;
using DataStorage::PixelPlane;

struct FakeJob : SaveJob
{
    QString targetPath() const override { return QStringLiteral("/nowhere/result.png"); }
};

struct FakeFiles : FileServices
{
    QSize size{1200, 800};
    bool saveSucceeds = true;
    int loads = 0;

    bool load(const QString& path, PixelPlane& image, MetaDataPtr&, DataStorage::ProgressData*) override
    {
        ++loads;
        opened = path;
        const unsigned rgb = (1u << DataStorage::ChannelRed) | (1u << DataStorage::ChannelGreen)
            | (1u << DataStorage::ChannelBlue);
        image = PixelPlane(rgb, DataStorage::ElementU8, size, {});
        std::mt19937 noise(5);
        std::vector<std::uint8_t> row(std::size_t(size.width()) * 3);
        for (int y = 0; y < size.height(); ++y) {
            for (auto& v : row)
                v = std::uint8_t(80 + int(noise() % 80));
            image.setData({0, y, size.width(), y + 1}, row.data(), unsigned(row.size()), image.pixelFormat(rgb));
        }
        return true;
    }
    bool canRead(const QString& path) const override { return path.endsWith(QLatin1String(".png")); }
    QString lastLoadedPath() const override { return opened; }
    QString lastError() const override { return QStringLiteral("Permission denied"); }
    QStringList askOpenFiles(QWidget*, const QString&) override
    {
        ++dialogs;
        return {};
    }
    int dialogs = 0;
    std::shared_ptr<SaveJob> askSave(QWidget*, const QString&, const PixelPlane&, const MetaDataPtr&) override
    {
        return std::make_shared<FakeJob>();
    }
    bool save(SaveJob&, DataStorage::ProgressData*) override { return saveSucceeds; }
    // The batch dialogs: keeps what the window set up and answers with batchError.
    QString runBatch(QWidget*, const BatchSetup& setup) override
    {
        ++batches;
        batch = setup;
        return batchError;
    }
    int batches = 0;
    BatchSetup batch;
    QString batchError;

    QString opened;
};

// Answers the next modal dialog by clicking the button with the given text; keeps what it asked.
class Answerer : public QObject
{
public:
    explicit Answerer(QString button) : button(std::move(button))
    {
        connect(&timer, &QTimer::timeout, this, &Answerer::poll);
        timer.start(0);
    }

    QString asked; // title, then the texts of its labels
    int answered = 0;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        asked = modal->windowTitle();
        for (const QLabel* label : modal->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                asked += QLatin1Char('|') + label->text();
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
            if (b->text().remove(QLatin1Char('&')) == button) {
                ++answered;
                timer.stop();
                b->click();
                return;
            }
        }
    }

    QString button;
    QTimer timer;
};

class Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QORVA_ONNXRUNTIME_DIR", QORVA_ONNXRUNTIME_DIR);
        qputenv("QORVA_MODELS_DIR", QORVA_SHIPPED_MODELS_DIR);
        setFileServices(&files);
        window = std::make_unique<PluginUI>();
        window->denoisePanel->setAIMode(false); // the classic filter: quick on the CPU
        window->show();
    }
    void TearDown() override
    {
        WindowTest::closeWindow(window);
        setFileServices(nullptr);
    }

    // A file of that name in a folder of the test; the fake reads no bytes of it.
    QString file(const QString& name)
    {
        const QString path = dir.filePath(QFileInfo(name).fileName());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

    void open(const QString& name)
    {
        window->openImage(file(name));
        window->loadThread->wait();
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    FakeFiles files;
    std::unique_ptr<PluginUI> window;
};

TEST_F(Window, TwoQuickRunsStartOneRun)
{
    open(QStringLiteral(QORVA_TEST_DATA_DIR "/none.png"));
    ASSERT_TRUE(window->hasImage());
    QSignalSpy started(window->calcThread, &QThread::started);
    QTimer::singleShot(0, window.get(), [this] { window->runFilter(); });
    window->runFilter();
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(window->resultReady);
    EXPECT_FALSE(window->actions->run()->isChecked());
    EXPECT_FALSE(PluginUI::runFilterBusy);
}

TEST_F(Window, RunAfterStrokesAsksFirst)
{
    open(QStringLiteral("noisy.png"));
    window->runFilter();
    ASSERT_TRUE(window->resultReady);
    const PixelPlane before = window->engine.workingResult;
    window->brushUndoRedo.Record(before, DataStorage::Region(Detail::RectT<int>{10, 10, 40, 40}));

    QSignalSpy started(window->calcThread, &QThread::started);
    {
        Answerer no(QStringLiteral("No"));
        window->runFilter();
        EXPECT_EQ(no.answered, 1);
        EXPECT_TRUE(no.asked.contains(QStringLiteral("Change the result by brushes will be lost, continue?")))
            << no.asked.toStdString();
    }
    EXPECT_EQ(started.count(), 0) << "No keeps the retouched result";
    EXPECT_FALSE(window->brushUndoRedo.isEmpty());
    {
        Answerer yes(QStringLiteral("Yes"));
        window->runFilter();
        EXPECT_EQ(yes.answered, 1);
    }
    EXPECT_EQ(started.count(), 1) << "Yes filters again, the kept output forgotten";
    EXPECT_TRUE(window->brushUndoRedo.isEmpty());
}

TEST_F(Window, ClosingDuringARunNeverCloses)
{
    open(QStringLiteral("noisy.png"));
    Answerer yes(QStringLiteral("Yes"));
    bool closed = true;
    QTimer::singleShot(0, window.get(), [&] { closed = window->close(); });
    window->runFilter();
    EXPECT_FALSE(closed);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(yes.asked.contains(QStringLiteral("Interrupt image processing?"))) << yes.asked.toStdString();
    EXPECT_FALSE(window->resultReady) << "the interrupted run is not installed";

    // The next Run filters.
    window->runFilter();
    EXPECT_TRUE(window->resultReady);
}

TEST_F(Window, CancelledRunKeepsThePreviousResult)
{
    open(QStringLiteral("noisy.png"));
    window->runFilter();
    ASSERT_TRUE(window->resultReady);
    const PixelPlane shown = window->engine.workingResult;

    FltOption stronger;
    stronger.currMode = 1;
    stronger.denoise.LumNoise = 90;
    window->denoisePanel->setParams(stronger);
    {
        Answerer yes(QStringLiteral("Yes"));
        QTimer::singleShot(0, window.get(), [this] { window->exitCancel(); });
        window->runFilter();
        EXPECT_TRUE(yes.asked.contains(QStringLiteral("Interrupt image processing?"))) << yes.asked.toStdString();
    }
    EXPECT_EQ(window->engine.workingResult.channel(DataStorage::ChannelRed), shown.channel(DataStorage::ChannelRed))
        << "the previous result stays on screen";

    QSignalSpy started(window->calcThread, &QThread::started);
    window->runFilter();
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(window->calcThread->ok) << "the next run filters";
    EXPECT_NE(window->engine.workingResult.channel(DataStorage::ChannelRed), shown.channel(DataStorage::ChannelRed));
}

TEST_F(Window, FailedSaveIsNoSuccess)
{
    open(QStringLiteral("noisy.png"));
    window->runFilter();
    ASSERT_TRUE(window->resultReady);
    files.saveSucceeds = false;
    {
        Answerer ok(QStringLiteral("OK"));
        EXPECT_FALSE(window->saveImageAndWait());
        EXPECT_TRUE(ok.asked.startsWith(QStringLiteral("Save Error"))) << ok.asked.toStdString();
        EXPECT_TRUE(ok.asked.contains(QStringLiteral("Permission denied"))) << ok.asked.toStdString();
    }
    EXPECT_FALSE(window->resultSaved);

    // Opening another image asks again; Cancel keeps everything.
    {
        Answerer cancel(QStringLiteral("Cancel"));
        window->openImage(file(QStringLiteral("other.png")));
        EXPECT_EQ(cancel.answered, 1);
    }
    EXPECT_EQ(files.loads, 1);
    EXPECT_TRUE(window->resultReady);

    // Saving from the question: the failed save keeps the image and asks nothing more.
    {
        Answerer save(QStringLiteral("Save"));
        Answerer ok(QStringLiteral("OK"));
        window->openImage(file(QStringLiteral("other.png")));
    }
    EXPECT_EQ(files.loads, 1) << "a failed save stops the open";

    files.saveSucceeds = true;
    EXPECT_TRUE(window->saveImageAndWait());
    EXPECT_TRUE(window->resultSaved);
}

// Warnings of the window's log while a scope lasts.
class LogCapture
{
public:
    LogCapture() { previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    static inline QStringList warnings;

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg)
            warnings.append(text);
    }
    QtMessageHandler previous = nullptr;
};

TEST_F(Window, FailedRunKeepsThePreviousResultAndSaysSo)
{
    files.size = {256, 256};
    open(QStringLiteral("noisy.png"));
    window->runFilter();
    ASSERT_TRUE(window->resultReady);
    const PixelPlane shown = window->engine.workingResult;

    // The model caches stop computing tiles, as when they go during a run: the run fails without
    // anyone cancelling it.
    window->denoisePanel->setAIMode(true);
    for (DataUtils::sCache& cache : window->engine.aiCaches)
        cache.active = false;
    // A saved result: the failed run must not mark it unsaved.
    window->resultSaved = true;
    QSignalSpy started(window->calcThread, &QThread::started);
    {
        LogCapture log;
        LogCapture::warnings.clear();
        window->runFilter();
        EXPECT_TRUE(LogCapture::warnings.contains(QStringLiteral("PUI.R: the run failed")))
            << LogCapture::warnings.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(started.count(), 1);
    EXPECT_FALSE(window->calcThread->ok);
    EXPECT_FALSE(window->calcThread->progress.isCancelled()) << "a failure, not a cancellation";
    EXPECT_TRUE(window->resultReady);
    EXPECT_EQ(window->engine.workingResult.channel(DataStorage::ChannelRed), shown.channel(DataStorage::ChannelRed))
        << "the previous result stays on screen";
    EXPECT_TRUE(window->resultSaved);
    EXPECT_FALSE(window->actions->run()->isChecked());
    EXPECT_TRUE(window->stackedParams->isEnabled()) << "the panels are usable again";

    for (DataUtils::sCache& cache : window->engine.aiCaches)
        cache.active = true;
    window->runFilter();
    EXPECT_EQ(started.count(), 2);
    EXPECT_TRUE(window->calcThread->ok) << "the next run filters";
    EXPECT_NE(window->engine.workingResult.channel(DataStorage::ChannelRed), shown.channel(DataStorage::ChannelRed));
}

bool sameOptions(const FltOption& a, const FltOption& b)
{
    return a.currMode == b.currMode && a.curAImode == b.curAImode && a.usePost == b.usePost && a.blend == b.blend
        && a.autoMode == b.autoMode && a.fade == b.fade && a.denoise.LumNoise == b.denoise.LumNoise
        && a.denoise.ColorNoise == b.denoise.ColorNoise && a.denoise.Quality == b.denoise.Quality
        && a.sharp.Sharpness == b.sharp.Sharpness;
}

// Batch processing hands the window's presets to the program's batch dialogs.
TEST_F(Window, BatchHandsThePresetsToTheProgram)
{
    ASSERT_GE(window->presets.size(), 3);
    EXPECT_TRUE(window->actions->batch()->isEnabled());
    EXPECT_TRUE(window->btnBatch->isEnabled());
    // A built-in preset other than the first, chosen as a user does.
    const int chosen = 1;
    ASSERT_FALSE(window->presets.at(chosen).name.isEmpty());
    window->comboPresets->setCurrentIndex(chosen);
    window->my_comboPresets_changed(chosen);
    FltOption panel;
    window->denoisePanel->getParams(panel);

    window->actions->batch()->trigger();
    ASSERT_EQ(files.batches, 1);
    const BatchSetup& setup = files.batch;
    ASSERT_EQ(setup.presetNames.size(), window->presets.size());
    for (int i = 0; i < setup.presetNames.size(); ++i)
        EXPECT_EQ(setup.presetNames.at(i), window->comboPresets->itemText(i)) << "entry " << i;
    EXPECT_TRUE(setup.presetNames.at(PluginUI::builtinPresetCount - 1).isEmpty()) << "the separator";
    EXPECT_EQ(setup.presetIndex, chosen);
    EXPECT_TRUE(sameOptions(setup.optionsOf(chosen), panel)) << "the preset's parameters, as the panel reads them";
    const FltOption first = setup.optionsOf(0);
    ASSERT_FALSE(sameOptions(first, panel)) << "the chosen preset differs from the first";
    for (int invalid : {-1, PluginUI::builtinPresetCount - 1, int(window->presets.size())})
        EXPECT_TRUE(sameOptions(setup.optionsOf(invalid), first)) << "index " << invalid << " means the first";
    const QString title = setup.progressTitle(chosen);
    EXPECT_TRUE(title.startsWith(organizationName() + QLatin1Char(' ') + productDisplayName() + QStringLiteral(" v.")))
        << title.toStdString();
    EXPECT_TRUE(title.endsWith(QStringLiteral(" - [%1]").arg(setup.presetNames.at(chosen)))) << title.toStdString();

    // The errors the run collected, once, in a box.
    struct Case
    {
        const char* error;
        int boxes;
    };
    for (const Case& c : {Case{"", 0}, Case{"Cannot create folder '/nowhere'", 1}}) {
        SCOPED_TRACE(c.error);
        files.batchError = QString::fromUtf8(c.error);
        Answerer ok(QStringLiteral("OK"));
        window->actions->batch()->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(ok.answered, c.boxes);
        if (c.boxes) {
            EXPECT_TRUE(ok.asked.startsWith(QStringLiteral("Warning|"))) << ok.asked.toStdString();
            EXPECT_TRUE(ok.asked.contains(files.batchError)) << ok.asked.toStdString();
        }
    }
}

// Without the program's file services there is nothing to open or batch.
TEST_F(Window, NoFileServicesNoOpenNorBatch)
{
    WindowTest::closeWindow(window);
    setFileServices(nullptr);
    window = std::make_unique<PluginUI>();
    EXPECT_FALSE(window->actions->open()->isEnabled());
    EXPECT_FALSE(window->actions->batch()->isEnabled());
    window->showBatch();
    EXPECT_EQ(files.batches, 0);
}

TEST_F(Window, DropsOfOneReadableLocalFileOnly)
{
    struct Case
    {
        QList<QUrl> urls;
        bool accepted;
        const char* why;
    };
    const QString png = file(QStringLiteral("dropped.png"));
    const Case cases[] = {
        {{QUrl::fromLocalFile(png)}, true, "one readable local file"},
        {{QUrl::fromLocalFile(png), QUrl::fromLocalFile(png)}, false, "two files"},
        {{QUrl(QStringLiteral("https://example.org/a.png"))}, false, "not a local file"},
        {{QUrl::fromLocalFile(file(QStringLiteral("notes.txt")))}, false, "no format reads it"},
    };
    for (const Case& c : cases) {
        QMimeData data;
        data.setUrls(c.urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &enter);
        EXPECT_TRUE(enter.isAccepted()) << "any URL may enter: " << c.why;
        QDragMoveEvent move(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &move);
        EXPECT_EQ(move.isAccepted(), c.accepted) << c.why;
    }
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(png)});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.get(), &drop);
    window->loadThread->wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->fileName, QStringLiteral("dropped.png"));
}

TEST_F(Window, RecentFilesMenu)
{
    QSettings().remove(QStringLiteral("recentFiles"));
    window->addRecentFile(QString());
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), QPoint(2, 2));
    QCoreApplication::sendEvent(window->btnFileLoad, &click);
    EXPECT_TRUE(window->recentMenu == nullptr || !window->recentMenu->isVisible());
    EXPECT_FALSE(window->recentFilesMenu()->isEnabled()) << "an empty list: the menu is disabled";

    open(QStringLiteral("first.png"));
    open(QStringLiteral("second.png"));
    QMenu* menu = window->recentFilesMenu();
    ASSERT_TRUE(menu->isEnabled());
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_TRUE(menu->actions().front()->text().endsWith(QStringLiteral("second.png")));
    menu->actions().back()->trigger();
    window->loadThread->wait();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->fileName, QStringLiteral("first.png"));
    QSettings().remove(QStringLiteral("recentFiles"));
}

// The settings column is shorter than the classic panel: it scrolls, and no row is squeezed so
// that captions and values run into each other.
TEST_F(Window, SettingsRowsKeepTheirHeight)
{
    QCoreApplication::processEvents();
    int rows = 0;
    for (const QorvaParam* row : window->denoisePanel->findChildren<QorvaParam*>()) {
        if (!row->isVisibleTo(window.get()))
            continue;
        ++rows;
        EXPECT_GE(row->height(), row->sizeHint().height()) << row->objectName().toStdString();
    }
    EXPECT_EQ(rows, 9);
}

// A double click into the empty view or navigator shows the open dialog; with a photo it does not.
TEST_F(Window, DoubleClickIntoAnEmptyViewOpens)
{
    WindowTest::doubleClick(window->mainView->GetGPUWidget());
    EXPECT_EQ(files.dialogs, 1);
    WindowTest::doubleClick(window->mainNavigator);
    EXPECT_EQ(files.dialogs, 2);
    open(QStringLiteral("noisy.png"));
    WindowTest::doubleClick(window->mainView->GetGPUWidget());
    EXPECT_EQ(files.dialogs, 2);
}

// What the window takes from its settings at a start.
TEST_F(Window, StartSettings)
{
    struct Case
    {
        bool lockPanel, expanded;
        bool wantExpanded, wantRollable;
        const char* why;
    };
    const Case cases[] = {
        {true, false, true, false, "a locked top bar starts rolled out and stays so"},
        {false, false, false, true, "an unlocked one starts as it was left"},
        {false, true, true, true, "rolled out and unlocked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WindowTest::closeWindow(window);
        QSettings settings;
        settings.setValue(QStringLiteral("Topbar/LockPanel"), c.lockPanel);
        settings.setValue(QStringLiteral("Topbar/isExpanded"), c.expanded);
        window = std::make_unique<PluginUI>();
        EXPECT_EQ(window->size(), QSize(750, 600)) << "no geometry kept: the form's size";
        EXPECT_EQ(window->topRollup->isExpanded(), c.wantExpanded);
        EXPECT_EQ(window->topRollup->isRollable(), c.wantRollable);
    }
    WindowTest::closeWindow(window);
    QSettings().remove(QStringLiteral("Topbar"));
    window = std::make_unique<PluginUI>();
}

// An opened image starts at 100% unless "InitZoom" is false and the image is larger than the view.
TEST_F(Window, InitialZoom)
{
    struct Case
    {
        bool initZoom;
        QSize image;
        bool fitted;
    };
    const Case cases[] = {{true, {200, 150}, false}, {true, {3000, 2000}, false}, {false, {200, 150}, false},
                          {false, {3000, 2000}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "InitZoom " << c.initZoom << ", " << c.image.width() << " wide");
        QSettings().setValue(QStringLiteral("InitZoom"), c.initZoom);
        files.size = c.image;
        window->resultSaved = true;
        open(QStringLiteral("zoom.png"));
        if (c.fitted)
            EXPECT_LT(window->mainView->GetZoom(), 1.0);
        else
            EXPECT_DOUBLE_EQ(window->mainView->GetZoom(), 1.0);
    }
    QSettings().remove(QStringLiteral("InitZoom"));
}

TEST_F(Window, TitleNamesTheImage)
{
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral(" - ")));
    open(QStringLiteral("/photos/noisy.png"));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral(" - noisy.png (RGB/8, 1200x800) (CPU)")))
        << window->windowTitle().toStdString();
    // A picture of the window for a person to look at.
    QDir().mkpath(QStringLiteral(QORVA_TEST_OUTPUT_DIR "/gallery"));
    EXPECT_TRUE(window->grab().save(QStringLiteral(QORVA_TEST_OUTPUT_DIR "/gallery/main_window.png")));
}


// ---- the image views ----

using WindowTest::compareShown;
using WindowTest::settlePreview;

// A preview box smaller than the view, so that the source shows around it.
class SmallPreview : public Window
{
protected:
    void SetUp() override
    {
        QSettings().setValue(QStringLiteral("Denoise/Option/PreviewSize"), 200);
        Window::SetUp();
        window->resize(1000, 700);
    }
    void TearDown() override
    {
        Window::TearDown();
        QSettings().remove(QStringLiteral("Denoise/Option/PreviewSize"));
    }
};

TEST_F(SmallPreview, OpeningShowsTheBeforeTabWithThePreviewBox)
{
    open(QStringLiteral("noisy.png"));
    settlePreview(*window);
    EXPECT_EQ(window->mainView->GetSplitMode(), 1);
    EXPECT_EQ(window->mainView->GetSplitTabbedIndex(), 1) << "the image before filtering";
    EXPECT_TRUE(window->btnMoveTool->isChecked());
    EXPECT_EQ(window->mainView->GetTool(), &window->previewRectTool);
    const Qorva::IRect box{500, 300, 700, 500};
    EXPECT_EQ(window->previewRectTool.Rect(), box) << "200 x 200, centred in the 1200 x 800 image";
    ASSERT_TRUE(window->previewThread->ok);
    EXPECT_EQ(window->previewThread->doneRect, box);

    // Inside the box the preview, around it the source (its outline and corner marks aside).
    const auto inside = compareShown(*window, 1, window->previewThread->shownResult, {503, 303, 697, 497}, 7);
    EXPECT_GT(inside.same, 200);
    EXPECT_EQ(inside.differ, 0);
    const auto noisyInside = compareShown(*window, 1, window->engine.source(), box, 7);
    EXPECT_GT(noisyInside.differ, inside.same / 2) << "the preview is filtered";
    const auto around = compareShown(*window, 1, window->engine.source(), {400, 200, 495, 600}, 7);
    EXPECT_GT(around.same, 50);
    EXPECT_EQ(around.differ, 0);
}

TEST_F(SmallPreview, MovingTheBoxPreviewsTheNewPlace)
{
    open(QStringLiteral("noisy.png"));
    settlePreview(*window);
    const Qorva::IRect moved{520, 320, 720, 520};
    window->previewRectTool.SetPreviewRect(moved, false);
    emit window->previewRectTool.effectRectChanged(QRect(QPoint(520, 320), QPoint(719, 519)));
    settlePreview(*window);
    EXPECT_EQ(window->previewThread->doneRect, moved);
    const auto inside = compareShown(*window, 1, window->previewThread->shownResult, {523, 323, 717, 517}, 7);
    EXPECT_GT(inside.same, 200);
    EXPECT_EQ(inside.differ, 0);
}

TEST_F(Window, RunShowsTheResultInTheAfterTabWithItsProgressBar)
{
    open(QStringLiteral("noisy.png"));
    settlePreview(*window);
    bool barShown = false;
    int buttonMode = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (window->progressWidget() == window->evalProgressBar && window->evalProgressBar->isVisible()) {
            barShown = true;
            buttonMode = window->evalProgressBar->buttonMode();
        }
    });
    poll.start(10);
    window->runFilter();
    poll.stop();
    ASSERT_TRUE(window->resultReady);
    EXPECT_TRUE(barShown) << "the run shows its bar at once";
    EXPECT_EQ(buttonMode, 1) << "with a Cancel button";
    EXPECT_EQ(window->progressWidget(), nullptr);
    EXPECT_EQ(window->mainView->GetSplitTabbedIndex(), 0) << "the after tab";
    EXPECT_EQ(window->mainView->GetTool(), nullptr);
    const auto after = compareShown(*window, 0, window->engine.workingResult, {0, 0, 1200, 800}, 11);
    EXPECT_GT(after.same, 500);
    EXPECT_EQ(after.differ, 0);
    EXPECT_GT(compareShown(*window, 0, window->engine.source(), {0, 0, 1200, 800}, 11).differ, after.same / 2);
}

// After a Run, moving a slider drops the result and previews the change in the box of the before
// tab; it starts no full run.
TEST_F(Window, ASliderMovedAfterARunPreviewsInTheBox)
{
    open(QStringLiteral("noisy.png"));
    settlePreview(*window);
    window->runFilter();
    ASSERT_TRUE(window->resultReady);
    ASSERT_EQ(window->mainView->GetSplitTabbedIndex(), 0);
    QSignalSpy runs(window->calcThread, &QThread::started);
    QSignalSpy previews(window->previewThread, &QThread::started);
    QorvaParam* slider = window->denoisePanel->form().LmNoiseLabel;
    slider->spinBox()->setValue(slider->value() + 10); // typed, as a user does
    emit slider->spinBox()->editingFinished();
    settlePreview(*window);
    EXPECT_EQ(runs.count(), 0);
    EXPECT_FALSE(window->resultReady);
    EXPECT_EQ(window->mainView->GetSplitTabbedIndex(), 1) << "the before tab, where the box is";
    EXPECT_EQ(window->currentTool(), PluginUI::PreviewTool);
    EXPECT_EQ(previews.count(), 1);
    EXPECT_EQ(window->previewThread->doneOptions.denoise.LumNoise, slider->value());
}

TEST_F(Window, TheAfterTabRunsOnlyWithoutAResult)
{
    for (const bool withResult : {false, true}) {
        SCOPED_TRACE(withResult ? "with a result" : "without a result");
        open(QStringLiteral("noisy.png"));
        settlePreview(*window);
        if (withResult) {
            window->runFilter();
            window->setBefore();
        }
        QSignalSpy started(window->calcThread, &QThread::started);
        window->setAfter();
        EXPECT_EQ(started.count(), withResult ? 0 : 1);
        EXPECT_TRUE(window->resultReady);
        window->resultSaved = true; // the next open asks nothing
    }
}

TEST_F(Window, SideBySidePreviewsTheVisibleAreaIntoTheAfterView)
{
    struct Case
    {
        int mode; // 2 split line, 3 side by side
        bool fit;
        bool wholeImage;
        const char* why;
    };
    for (const Case c : {Case{2, false, false, "split line at 100%: a part of the image"},
                         Case{3, false, false, "side by side at 100%: a part of the image"},
                         Case{3, true, true, "side by side, fitted: all of it, which is the result"}}) {
        SCOPED_TRACE(c.why);
        open(QStringLiteral("noisy.png"));
        settlePreview(*window);
        window->mainView->SetSplitMode(c.mode, 0);
        EXPECT_TRUE(window->btnHandTool->isChecked()) << "the hand replaces the preview box";
        EXPECT_FALSE(window->btnMoveTool->isEnabled());
        if (c.fit)
            window->mainView->Fit2Viewport(false);
        window->viewAreaChanged();
        settlePreview(*window);
        ASSERT_TRUE(window->previewThread->ok);
        EXPECT_TRUE(window->previewThread->wholeView);
        EXPECT_EQ(window->resultReady, c.wholeImage);
        if (!c.fit) {
            const Qorva::DRect seen = window->mainView->GetMasterViewport()->GetVisibleImageRect(nullptr, true);
            const Qorva::IRect area{int(seen.x1), int(seen.y1), int(seen.x2), int(seen.y2)};
            const auto after = compareShown(*window, 0, window->previewThread->result, area, 9);
            EXPECT_GT(after.same, 100);
            EXPECT_EQ(after.differ, 0) << "the computed area is in the after view";
        }
        window->resultSaved = true;
        window->mainView->SetSplitMode(1, 0);
    }
}

TEST_F(Window, KeysWorkAnywhereInTheWindow)
{
    open(QStringLiteral("noisy.png"));
    settlePreview(*window);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* why;
    };
    const Case cases[] = {{Qt::Key_Plus, Qt::NoModifier, "+ zooms in"},
                          {Qt::Key_Minus, Qt::NoModifier, "- zooms out"},
                          {Qt::Key_H, Qt::NoModifier, "H takes the hand"},
                          {Qt::Key_Z, Qt::NoModifier, "Z takes the zoom tool"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const double zoom = window->mainView->GetZoom();
        QTest::keyClick(window->denoisePanel, c.key, c.modifiers);
        QCoreApplication::processEvents();
        switch (c.key) {
        case Qt::Key_Plus:
            EXPECT_GT(window->mainView->GetZoom(), zoom);
            break;
        case Qt::Key_Minus:
            EXPECT_LT(window->mainView->GetZoom(), zoom);
            break;
        case Qt::Key_H:
            EXPECT_EQ(window->currentTool(), PluginUI::HandTool);
            EXPECT_EQ(window->mainView->GetTool(), &window->moveTool);
            break;
        default:
            EXPECT_EQ(window->currentTool(), PluginUI::ZoomTool);
            EXPECT_EQ(window->mainView->GetTool(), &window->zoomTool);
            break;
        }
    }
    // A double click on the hand fits the image; on the zoom tool it shows 100%.
    window->mainView->SetImageZoom(2.0, true);
    WindowTest::doubleClick(window->btnHandTool);
    QCoreApplication::processEvents();
    EXPECT_LT(window->mainView->GetZoom(), 1.0);
    WindowTest::doubleClick(window->btnZoomTool);
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(window->mainView->GetZoom(), 1.0);
}

} // namespace
