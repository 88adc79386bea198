// One denoise run as a user sees it, on the main window with the program's real file formats: open
// a noisy photograph, run the classic filter or an AI model, save, open the saved file again and
// compare it with the clean photograph; and a save into a folder that cannot be written.
// The photographs: tests/data/nn/photo-crop.png (a crop of astronaut.png of Debian's python3-skimage,
// public domain) and, where a run must last long enough to be cancelled or to be seen, astronaut.png
// itself (512 x 512), with fixed-seed noise added here.
#include "DenoiseBatchThread.h"
#include "ProgramFiles.h"

#include "formats/batch/BatchProgressUI.h"
#include "formats/batch/BatchUI.h"
#include "gui/QorvaMessageBox.h"

#include "workspace/HushwrightActionSet.h"
#include "workspace/HushwrightUI.h"
#include "workspace/PluginUI.h"
#include "workspace/ProgramStart.h"

#include "../workspace/WindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QSettings>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace Qorva;

// The program's file services with the save dialog answered by a fixed target.
struct TestFiles : ProgramFiles
{
    QString target;
    std::shared_ptr<SaveJob> askSave(QWidget*, const QString&, const DataStorage::PixelPlane& image,
                                     const MetaDataPtr& metadata) override
    {
        return prepare(target, image, metadata);
    }
};

double psnr(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)})
                sum += double(d) * d;
        }
    const double mse = sum / (3.0 * a.width() * a.height());
    return 10.0 * std::log10(255.0 * 255.0 / std::max(mse, 1e-9));
}

// PSNR of an area of a plane against the clean photograph.
double psnr(const DataStorage::PixelPlane& plane, const QImage& clean, const IRect& area)
{
    double sum = 0;
    for (int y = area.y1; y < area.y2; ++y)
        for (int x = area.x1; x < area.x2; ++x) {
            const QColor p = WindowTest::planeAt(plane, x, y);
            const QRgb q = clean.pixel(x, y);
            for (int d : {p.red() - qRed(q), p.green() - qGreen(q), p.blue() - qBlue(q)})
                sum += double(d) * d;
        }
    const double mse = sum / (3.0 * area.width() * area.height());
    return 10.0 * std::log10(255.0 * 255.0 / std::max(mse, 1e-9));
}

// Answers the next modal box by clicking the button with that text, keeping the title and texts.
struct Answerer : QObject
{
    QString asked;
    int answered = 0;
    QTimer timer;
    explicit Answerer(const QString& button)
    {
        connect(&timer, &QTimer::timeout, this, [this, button] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            asked = modal->windowTitle();
            for (const QLabel* l : modal->findChildren<QLabel*>())
                asked += QLatin1Char('|') + l->text();
            for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
                if (b->text().remove(QLatin1Char('&')) == button) {
                    ++answered;
                    timer.stop();
                    b->click();
                    return;
                }
        });
        timer.start(0);
    }
};


// The engine (-1 classic, 0 to 2 the AI models) and the format of the noisy photograph.
struct Case
{
    int engine;
    const char* format;
};

// The main window with the photograph, made noisy and stored in a format, ready to open.
class PhotoWindow : public ::testing::Test
{
protected:
    virtual const char* format() const { return "png"; }
    virtual QImage photo() const
    {
        return QImage(QStringLiteral(QORVA_TEST_DATA_DIR "/nn/photo-crop.png")).convertToFormat(QImage::Format_RGB32);
    }

    void SetUp() override
    {
        qputenv("QORVA_ONNXRUNTIME_DIR", QORVA_ONNXRUNTIME_DIR);
        qputenv("QORVA_MODELS_DIR", QORVA_SHIPPED_MODELS_DIR);
        startProgramServices();
        setFileServices(&files);
        clean = photo();
        ASSERT_FALSE(clean.isNull());
        noisy = clean;
        std::mt19937 seed(21);
        std::normal_distribution<double> noise(0.0, 15.0);
        auto put = [&](int v) { return std::clamp(int(std::lround(v + noise(seed))), 0, 255); };
        for (int y = 0; y < noisy.height(); ++y)
            for (int x = 0; x < noisy.width(); ++x) {
                const QRgb p = noisy.pixel(x, y);
                noisy.setPixel(x, y, qRgb(put(qRed(p)), put(qGreen(p)), put(qBlue(p))));
            }
        noisyPath = dir.filePath(QStringLiteral("noisy.") + QLatin1String(format()));
        ASSERT_TRUE(noisy.save(noisyPath, nullptr, 98));
        // What the format kept is the input the filter sees.
        noisy = QImage(noisyPath).convertToFormat(QImage::Format_RGB32);
        window = std::make_unique<PluginUI>();
        window->show();
    }
    void TearDown() override
    {
        WindowTest::closeWindow(window);
        setFileServices(nullptr);
    }

    // Opens the noisy photograph and runs the classic filter over it.
    void openAndRunClassic()
    {
        open(noisyPath);
        window->denoisePanel->setAIMode(false);
        window->runFilter();
        ASSERT_TRUE(window->resultReady);
    }

    void open(const QString& path)
    {
        window->openImage(path);
        window->loadThread->wait();
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    TestFiles files;
    QImage clean, noisy;
    QString noisyPath;
    std::unique_ptr<PluginUI> window;
};

class EndToEnd : public PhotoWindow, public ::testing::WithParamInterface<Case>
{
protected:
    const char* format() const override { return GetParam().format; }
};

TEST_P(EndToEnd, OpenPreviewRunSaveReopen)
{
    open(noisyPath);
    ASSERT_TRUE(window->hasImage());
    const int engine = GetParam().engine;
    window->denoisePanel->setAIMode(engine >= 0);
    // The filter's defaults, whatever preset the window started with.
    FltOption p;
    if (engine >= 0)
        p.curAImode = engine;
    window->denoisePanel->setParams(p);

    // The preview box on the before tab shows the filtered area, better than the noisy one.
    WindowTest::settlePreview(*window);
    ASSERT_TRUE(window->previewThread->ok);
    const IRect box = window->previewThread->doneRect;
    EXPECT_EQ(window->previewRectTool.Rect(), box);
    EXPECT_EQ(window->previewThread->options.currMode, engine >= 0 ? 0 : 1);
    const IRect inner{box.x1 + 3, box.y1 + 3, box.x2 - 3, box.y2 - 3}; // inside the box's outline
    const auto preview = WindowTest::compareShown(*window, 1, window->previewThread->shownResult, inner, 5);
    EXPECT_GT(preview.same, 100);
    EXPECT_EQ(preview.differ, 0);
    EXPECT_GT(psnr(window->previewThread->shownResult, clean, box), psnr(window->engine.source(), clean, box) + 1.0);

    window->runFilter();
    ASSERT_TRUE(window->resultReady);
    // The after tab shows the result.
    EXPECT_EQ(window->mainView->GetSplitTabbedIndex(), 0);
    const auto after = WindowTest::compareShown(*window, 0, window->engine.workingResult,
                                                window->engine.workingResult.bounds(), 5);
    EXPECT_GT(after.same, 300);
    EXPECT_EQ(after.differ, 0);

    files.target = dir.filePath(QStringLiteral("denoised.png"));
    ASSERT_TRUE(window->saveImageAndWait());
    EXPECT_TRUE(window->resultSaved);

    const QImage saved = QImage(files.target).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(saved.size(), clean.size());
    const double before = psnr(noisy, clean), gained = psnr(saved, clean);
    std::printf("engine %d, %s: noisy %.2f dB, denoised %.2f dB\n", engine, GetParam().format, before, gained);
    EXPECT_GT(gained, before + 1.0);

    // The saved file opens again in the window without a question: the result was saved.
    open(files.target);
    EXPECT_EQ(window->fileName, QStringLiteral("denoised.png"));
    EXPECT_FALSE(window->resultReady);
}

INSTANTIATE_TEST_SUITE_P(Engines, EndToEnd,
                         ::testing::Values(Case{-1, "png"}, Case{0, "png"}, Case{1, "png"}, Case{2, "png"},
                                           Case{-1, "jpg"}, Case{0, "jpg"}));


} // namespace

namespace {

using FailedSave = PhotoWindow;

TEST_F(FailedSave, UnwritableFolderKeepsTheResultUnsaved)
{
    openAndRunClassic();
    files.target = QStringLiteral("/proc/no-such-folder/denoised.png");
    Answerer ok(QStringLiteral("OK"));
    EXPECT_FALSE(window->saveImageAndWait());
    EXPECT_TRUE(ok.asked.startsWith(QStringLiteral("Save Error"))) << ok.asked.toStdString();
    EXPECT_FALSE(window->resultSaved);
    EXPECT_TRUE(window->resultReady) << "the unsaved result stays";

    // Opening another photograph asks again; Cancel keeps the result.
    const QString other = dir.filePath(QStringLiteral("other.png"));
    ASSERT_TRUE(clean.save(other));
    {
        Answerer cancel(QStringLiteral("Cancel"));
        window->openImage(other);
        EXPECT_EQ(cancel.answered, 1);
    }
    EXPECT_EQ(window->fileName, QStringLiteral("noisy.png"));
    EXPECT_TRUE(window->resultReady);
}

// The whole photograph of the package, repeated.
class LargePhotoWindow : public PhotoWindow
{
protected:
    // Mirrored to 1536 x 1024, so that a model runs over several tiles and a run can be stopped
    // between them.
    QImage photo() const override
    {
        const QImage tile = QImage(QStringLiteral(QORVA_LARGE_PHOTO)).convertToFormat(QImage::Format_RGB32);
        QImage out(tile.width() * 3, tile.height() * 2, QImage::Format_RGB32);
        QPainter p(&out);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                p.drawImage(x * tile.width(), y * tile.height(), tile.mirrored(x % 2 == 1, y % 2 == 1));
        return out;
    }
};

// A run cancelled halfway: the previous result stays on screen and the next Run filters.
using CancelledRun = LargePhotoWindow;

TEST_F(CancelledRun, KeepsThePreviousResultAndTheNextRunFilters)
{
    openAndRunClassic();
    const DataStorage::PixelPlane first = window->engine.workingResult;
    FltOption ai;
    ai.curAImode = 1;
    window->denoisePanel->setAIMode(true);
    window->denoisePanel->setParams(ai);
    int progressAtCancel = -1;
    {
        Answerer yes(QStringLiteral("Yes"));
        QTimer midway;
        QObject::connect(&midway, &QTimer::timeout, [&] {
            const int value = window->calcThread->progress.displayValue();
            if (progressAtCancel < 0 && window->calcThread->isRunning() && value > 50) {
                progressAtCancel = value;
                window->exitCancel(); // the progress bar's Cancel
            }
        });
        midway.start(1);
        window->runFilter();
        EXPECT_TRUE(yes.asked.contains(QStringLiteral("Interrupt image processing?"))) << yes.asked.toStdString();
    }
    EXPECT_GT(progressAtCancel, 50);
    EXPECT_LT(progressAtCancel, 1000) << "cancelled midway";
    EXPECT_EQ(window->mainView->GetSplitTabbedIndex(), 1) << "a cancelled run shows the before tab";
    EXPECT_TRUE(window->resultReady);

    QSignalSpy started(window->calcThread, &QThread::started);
    window->setAfter();
    EXPECT_EQ(started.count(), 0) << "a result is there: the tab switch does not run";
    const auto kept = WindowTest::compareShown(*window, 0, first, first.bounds(), 7);
    EXPECT_GT(kept.same, 100);
    EXPECT_EQ(kept.differ, 0) << "the previous result stays on screen";
    window->runFilter();
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(window->calcThread->ok);
    const auto after = WindowTest::compareShown(*window, 0, window->engine.workingResult,
                                                window->engine.workingResult.bounds(), 7);
    EXPECT_EQ(after.differ, 0);
    EXPECT_GT(WindowTest::compareShown(*window, 0, first, first.bounds(), 7).differ, after.same / 2)
        << "the AI model's result replaced the classic one";
}

// Pictures of the window for a person to look at: empty, the before tab with the preview box, a
// run with its progress bar, the after tab and the side-by-side view.
using Gallery = LargePhotoWindow;

TEST_F(Gallery, WindowStates)
{
    QDir().mkpath(QStringLiteral(QORVA_TEST_OUTPUT_DIR "/gallery"));
    // The progress widget floats over the view in a window of its own: drawn into the picture.
    const auto shot = [this](const char* name) {
        QPixmap picture = window->grab();
        if (QWidget* bar = window->progressWidget(); bar && bar->isVisible()) {
            QPainter p(&picture);
            p.drawPixmap(bar->mapToGlobal(QPoint()) - window->mapToGlobal(QPoint()), bar->grab());
        }
        EXPECT_TRUE(picture.save(QStringLiteral(QORVA_TEST_OUTPUT_DIR "/gallery/%1.png").arg(QLatin1String(name))));
    };
    window->resize(1200, 800);
    QCoreApplication::processEvents();
    shot("window_empty");
    open(noisyPath);
    window->denoisePanel->setAIMode(false);
    WindowTest::settlePreview(*window);
    shot("window_tabbed_before");
    bool grabbed = false;
    QTimer grabber;
    QObject::connect(&grabber, &QTimer::timeout, [&] {
        QWidget* bar = window->progressWidget();
        if (!grabbed && window->calcThread->isRunning() && bar && bar->isVisible()) {
            grabbed = true;
            shot("window_run_progress");
        }
    });
    grabber.start(2);
    window->runFilter();
    grabber.stop();
    EXPECT_TRUE(grabbed);
    shot("window_tabbed_after");
    window->mainView->SetSplitMode(3, 0);
    QCoreApplication::processEvents();
    shot("window_side_by_side");
}

} // namespace

namespace {

// A batch over a folder with the noisy photograph, saved as PNG into another folder: the classic
// filter with automatic levels, and an AI model with a blend that the batch ignores.
using Batch = PhotoWindow;

TEST_F(Batch, DenoisesAFolder)
{
    const QString target = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(target));
    QTemporaryDir source;
    ASSERT_TRUE(noisy.save(source.filePath(QStringLiteral("photo.png"))));

    struct Case
    {
        int mode, blend;
        bool autoMode;
    };
    for (const Case c : {Case{1, 0, true}, Case{0, 50, false}}) {
        DenoiseBatchThread batch;
        batch.params.sourceDir = source.path();
        batch.params.targetDir = target;
        batch.params.targetName = QStringLiteral("[N]-%1").arg(c.mode);
        batch.params.saveMode = 4; // png
        batch.options.currMode = c.mode;
        batch.options.blend = c.blend;
        batch.options.autoMode = c.autoMode;
        batch.start();
        batch.wait();
        EXPECT_TRUE(batch.errorText.isEmpty()) << batch.errorText.toStdString();
        const QImage out = QImage(QDir(target).filePath(QStringLiteral("photo-%1.png").arg(c.mode)))
                               .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(out.size(), clean.size()) << c.mode;
        EXPECT_GT(psnr(out, clean), psnr(noisy, clean) + 1.0) << c.mode;
    }
}

} // namespace

namespace {

// Batch processing from the window: the batch dialog, answered as a user does, runs the window's
// preset over a folder of two small photographs in its progress window.
TEST_F(Batch, FromTheWindowThroughItsDialogs)
{
    QTemporaryDir source, target;
    const QRect parts[] = {{0, 0, 128, 96}, {64, 32, 128, 96}};
    const char* names[] = {"left", "right"};
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(noisy.copy(parts[i]).save(source.filePath(QLatin1String(names[i]) + QStringLiteral(".png"))));
    ASSERT_TRUE(window->actions->batch()->isEnabled());

    int dialogs = 0, progressWindows = 0;
    QString warning;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<BatchUI*>(modal); dialog && dialog->isVisible() && dialogs == 0) {
            ++dialogs;
            dialog->editSource->setText(source.path());
            dialog->editTarget->setText(target.path());
            for (int i = 0; i < dialog->comboSaveAs->count(); ++i)
                if (dialog->comboSaveAs->itemData(i).toInt() == 4) // png
                    dialog->comboSaveAs->setCurrentIndex(i);
            dialog->btnOk->click();
        } else if (auto* progress = qobject_cast<BatchProgressUI*>(modal); progress && progressWindows == 0) {
            ++progressWindows;
            EXPECT_TRUE(progress->windowTitle().endsWith(
                QStringLiteral(" - [%1]").arg(window->comboPresets->itemText(window->currentPresetIndex))))
                << progress->windowTitle().toStdString();
        } else if (auto* box = qobject_cast<QorvaMessageBox*>(modal)) {
            warning = box->textLabel->text();
            box->close();
        }
    });
    answer.start(5);
    window->actions->batch()->trigger();
    answer.stop();

    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(progressWindows, 1);
    EXPECT_TRUE(warning.isEmpty()) << warning.toStdString();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(names[i]);
        const QImage out = QImage(target.filePath(QLatin1String(names[i]) + QStringLiteral(".png")))
                               .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(out.size(), parts[i].size());
        EXPECT_GT(psnr(out, clean.copy(parts[i])), psnr(noisy.copy(parts[i]), clean.copy(parts[i])));
    }
    EXPECT_FALSE(window->hasImage()) << "the batch leaves the window as it was";
}

} // namespace
