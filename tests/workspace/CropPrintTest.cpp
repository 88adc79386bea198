// The main window around cropping and printing, with fakes of the program's crop and print panels:
// the crop mode's keys and view, what an applied crop forgets, what a cancelled one restores, and
// the print panel returning to the view it found.
#include "WindowTestSupport.h"

#include "workspace/FileServices.h"
#include "workspace/HushwrightActionSet.h"
#include "workspace/HushwrightUI.h"
#include "workspace/PluginUI.h"
#include "workspace/PrintCropServices.h"

#include "storage/core/ElementTraits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace Qorva;
using DataStorage::PixelPlane;

// The panel widget, which announces the end of the crop mode.
class CropWidget : public QWidget
{
    Q_OBJECT
public:
    CropWidget()
    {
        field = new QSpinBox(this);
    }
    QSpinBox* field;
signals:
    void downTool(bool ok);
};

class PrintWidget : public QWidget
{
    Q_OBJECT
signals:
    void CloseClicked();
};

// Crops to the top-left 600 x 400 of the image.
struct FakeCrop : CropPanel
{
    CropWidget* panel = new CropWidget;
    DataStorage::DataPyramid* source = nullptr;
    DataStorage::DataPyramid* result = nullptr;
    PixelPlane* committed = nullptr;
    PixelPlane* working = nullptr;
    PixelPlane image;
    int began = 0;
    bool applyCrop = true;
    CropParams params;

    QWidget* widget() override { return panel; }
    void setTargets(DataStorage::DataPyramid* s, DataStorage::DataPyramid* r, PixelPlane* c, PixelPlane* w) override
    {
        source = s;
        result = r;
        committed = c;
        working = w;
    }
    void setImage(const PixelPlane& i, double) override { image = i; }
    PixelPlane previewPlane() const override { return image; }
    void beginCrop(QWidget*, bool) override { ++began; }
    bool endCrop(bool& apply, CropParams& out) override
    {
        apply = applyCrop;
        out = params;
        return true;
    }
    bool applyCropTransform(const CropParams&, DataStorage::ProgressData*) override
    {
        PixelPlane cut(image.pixelFormat(image.channelMask(0x7ffffffe)), QSize(600, 400), image.profile);
        cut.copyRect(image, 0x7ffffffe, {0, 0, 600, 400}, {0, 0});
        source->setPlane(cut);
        result->setPlane(cut);
        *committed = cut;
        *working = cut;
        image = cut;
        return true;
    }
    double resolution() const override { return 300.0; }
};

struct FakePrint : PrintPanel
{
    PrintWidget* page = nullptr;
    int connected = 0;
    QWidget* CreateWidget(bool, bool) override
    {
        page = new PrintWidget;
        return page;
    }
    QObject* signalSource() override { return page; }
    void ConnectView(DataStorage::DataPyramid*, QWidget*, QWidget*) override { ++connected; }
    void DisconnectView() override { --connected; }
    void UpdateUi() override {}
};

struct FakeServices : PrintCropServices
{
    FakeCrop* crop = nullptr;
    FakePrint* print = nullptr;
    std::unique_ptr<CropPanel> createCropPanel(QWidget*) override
    {
        auto p = std::make_unique<FakeCrop>();
        crop = p.get();
        return p;
    }
    std::unique_ptr<PrintPanel> createPrintPanel(QObject*) override
    {
        auto p = std::make_unique<FakePrint>();
        print = p.get();
        return p;
    }
};

struct NoiseFiles : FileServices
{
    bool load(const QString&, PixelPlane& image, MetaDataPtr&, DataStorage::ProgressData*) override
    {
        const unsigned rgb = (1u << DataStorage::ChannelRed) | (1u << DataStorage::ChannelGreen)
            | (1u << DataStorage::ChannelBlue);
        image = PixelPlane(rgb, DataStorage::ElementU8, QSize(1200, 800), {});
        std::vector<std::uint8_t> row(1200 * 3);
        for (int y = 0; y < 800; ++y) {
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = std::uint8_t(90 + (i * 7 + std::size_t(y) * 13) % 61);
            image.setData({0, y, 1200, y + 1}, row.data(), unsigned(row.size()), image.pixelFormat(rgb));
        }
        return true;
    }
    bool canRead(const QString&) const override { return true; }
    QString lastLoadedPath() const override { return {}; }
    QString lastError() const override { return {}; }
    QStringList askOpenFiles(QWidget*, const QString&) override { return {}; }
    std::shared_ptr<SaveJob> askSave(QWidget*, const QString&, const PixelPlane&, const MetaDataPtr&) override
    {
        return {};
    }
    bool save(SaveJob&, DataStorage::ProgressData*) override { return false; }
    QString runBatch(QWidget*, const BatchSetup&) override { return {}; }
};

class CropPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QORVA_ONNXRUNTIME_DIR", QORVA_ONNXRUNTIME_DIR);
        qputenv("QORVA_MODELS_DIR", QORVA_SHIPPED_MODELS_DIR);
        setFileServices(&files);
        setPrintCropServices(&services);
        window = std::make_unique<PluginUI>();
        window->denoisePanel->setAIMode(false);
        window->show();
        openPhoto();
    }

    void openPhoto()
    {
        window->resultSaved = true; // nothing to ask
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        QFile(path).open(QIODevice::WriteOnly);
        window->openImage(path);
        window->loadThread->wait();
        QCoreApplication::processEvents();
        WindowTest::settlePreview(*window);
    }
    void TearDown() override
    {
        WindowTest::closeWindow(window);
        setPrintCropServices(nullptr);
        setFileServices(nullptr);
    }

    bool inCropMode() const { return window->stackedParams->currentWidget() == window->pageCrop; }

    QTemporaryDir dir;
    NoiseFiles files;
    FakeServices services;
    std::unique_ptr<PluginUI> window;
};

TEST_F(CropPrint, CropModeKeepsOnlyHelpAboutAndZoomKeys)
{
    ASSERT_TRUE(window->btnCropTool->isEnabled());
    window->btnCropTool->click();
    ASSERT_TRUE(inCropMode());
    EXPECT_EQ(services.crop->began, 1);
    EXPECT_EQ(window->mainView->GetSplitMode(), 0) << "one view while cropping";
    EXPECT_FALSE(window->serviceTopPanel->isEnabled());
    EXPECT_EQ(window->engine.sourcePyramid.levels.front().rect(), (Detail::RectT<int>{0, 0, 1200, 800}));

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QSignalSpy undone(window->btnUndo, &QToolButton::clicked);
    QSignalSpy handed(window->btnHandTool, &QToolButton::clicked);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_H);
    EXPECT_EQ(undone.count(), 0) << "Ctrl+Z is dead in crop mode";
    EXPECT_EQ(handed.count(), 0) << "H is dead in crop mode";
    const double zoom = window->mainView->GetZoom();
    QTest::keyClick(window.get(), Qt::Key_Plus);
    EXPECT_GT(window->mainView->GetZoom(), zoom) << "the zoom keys still work";

    // Escape typed into a field of the crop panel stays there; elsewhere it ends the crop mode.
    services.crop->panel->field->setFocus();
    QTest::keyClick(services.crop->panel->field, Qt::Key_Escape);
    EXPECT_TRUE(inCropMode());
    window->mainView->setFocus();
    QTest::keyClick(window->mainView, Qt::Key_Escape);
    EXPECT_FALSE(inCropMode());
    EXPECT_EQ(window->mainView->GetSplitMode(), 1);
    EXPECT_EQ(window->mainView->GetSplitTabbedIndex(), 1);
    EXPECT_EQ(window->currentTool(), PluginUI::PreviewTool);
    EXPECT_TRUE(window->serviceTopPanel->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_H);
    EXPECT_EQ(handed.count(), 1) << "the keys are back";
}

TEST_F(CropPrint, CropWithBrushStrokesAsksFirst)
{
    window->runFilter();
    window->brushUndoRedo.Record(window->engine.workingResult, DataStorage::Region(Detail::RectT<int>{0, 0, 9, 9}));
    struct Case
    {
        const char* answer;
        bool cropMode;
    };
    for (const Case c : {Case{"No", false}, Case{"Yes", true}}) {
        SCOPED_TRACE(c.answer);
        QString asked;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            for (const QLabel* l : modal->findChildren<QLabel*>())
                asked += l->text();
            for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
                if (b->text().remove(QLatin1Char('&')) == QLatin1String(c.answer)) {
                    answer.stop();
                    b->click();
                    return;
                }
        });
        answer.start(0);
        window->btnCropTool->click();
        EXPECT_TRUE(asked.contains(QStringLiteral("Change the result by brushes will be lost, continue?")));
        EXPECT_EQ(inCropMode(), c.cropMode);
        EXPECT_EQ(window->btnCropTool->isChecked(), c.cropMode);
    }
}

TEST_F(CropPrint, AnAppliedCropForgetsTheOldGeometry)
{
    struct Case
    {
        QSize fixedSize;
        bool fromCrop;
        const char* why;
    };
    for (const Case c : {Case{{}, false, "a plain crop keeps the resolution"},
                         Case{{600, 400}, true, "a new size brings the crop panel's 300 dpi"}}) {
        SCOPED_TRACE(c.why);
        openPhoto();
        window->runFilter();
        ASSERT_TRUE(window->resultReady);
        const double dpiBefore = window->dpiX;
        window->btnCropTool->click();
        ASSERT_TRUE(inCropMode());
        services.crop->params.fixedSize = c.fixedSize;
        emit services.crop->panel->downTool(true);
        EXPECT_FALSE(inCropMode());
        EXPECT_EQ(window->engine.source().size(), QSize(600, 400));
        EXPECT_EQ(window->imageSize, QSize(600, 400));
        EXPECT_EQ(window->dpiFromCrop, c.fromCrop);
        EXPECT_DOUBLE_EQ(window->dpiX, c.fromCrop ? 300.0 : dpiBefore);
        EXPECT_DOUBLE_EQ(readImageDpi(window->metaInfo, {1, 1}).x, window->dpiX) << "kept in the metadata";
        EXPECT_FALSE(window->resultReady);
        EXPECT_TRUE(window->brushUndoRedo.isEmpty());
        EXPECT_TRUE(window->calcThread->keptResult.width == 0) << "the kept output is forgotten";
        EXPECT_EQ(window->engine.fullCache.medianR1, -1);
        EXPECT_EQ(window->engine.previewCache.medianR1, -1);
        EXPECT_EQ(window->engine.aiInput.size(), QSize(600, 400)) << "the AI input follows the new image";
        EXPECT_EQ(window->previewRectTool.Rect(), (Detail::RectT<int>{0, 0, 600, 400}))
            << "a new preview box centred in the new image";
        EXPECT_EQ(window->currentTool(), PluginUI::PreviewTool);
    }
}

TEST_F(CropPrint, ACancelledCropRestoresBothViews)
{
    window->runFilter();
    const PixelPlane result = window->engine.workingResult;
    window->btnCropTool->click();
    ASSERT_TRUE(inCropMode());
    emit services.crop->panel->downTool(false);
    EXPECT_FALSE(inCropMode());
    EXPECT_EQ(window->engine.sourcePyramid.levels.front().rect(), (Detail::RectT<int>{0, 0, 1200, 800}));
    EXPECT_EQ(window->engine.resultPyramid.levels.front().rect(), (Detail::RectT<int>{0, 0, 1200, 800}));
    EXPECT_TRUE(window->resultReady) << "nothing computed is lost";
    const auto after = WindowTest::compareShown(*window, 0, result, result.bounds(), 13);
    EXPECT_GT(after.same, 100);
    EXPECT_EQ(after.differ, 0) << "the after view shows the result again";
}

TEST_F(CropPrint, ThePrintPanelReturnsToTheViewItFound)
{
    window->mainView->SetSplitMode(3, 0);
    window->setToolMode(PluginUI::ZoomTool, true);
    QSignalSpy started(window->calcThread, &QThread::started);
    window->actions->print()->trigger();
    EXPECT_EQ(started.count(), 1) << "printing needs a result: the filter runs first";
    QCoreApplication::processEvents();
    ASSERT_NE(services.print, nullptr);
    EXPECT_EQ(window->stackedParams->currentWidget(), services.print->page);
    EXPECT_EQ(services.print->connected, 1);
    EXPECT_EQ(window->mainView->GetSplitMode(), 0);
    EXPECT_FALSE(window->toolsPanel->isVisible());

    emit services.print->page->CloseClicked();
    EXPECT_EQ(services.print->connected, 0);
    EXPECT_EQ(window->stackedParams->currentWidget(), window->pageParams);
    EXPECT_EQ(window->mainView->GetSplitMode(), 3);
    EXPECT_EQ(window->currentTool(), PluginUI::ZoomTool);
    EXPECT_EQ(window->mainView->GetTool(), &window->zoomTool);
    EXPECT_TRUE(window->toolsPanel->isVisible());
}

} // namespace

#include "CropPrintTest.moc"
