// One denoise run as a user sees it, on the main window with the program's real file formats: open
// a noisy photograph, run the classic filter or an AI model, save, open the saved file again and
// compare it with the clean photograph; and a save into a folder that cannot be written.
// The photograph: tests/data/nn/photo-crop.png (a crop of astronaut.png of Debian's python3-skimage,
// public domain), with fixed-seed noise added here.
#include "DenoiseBatchThread.h"
#include "ProgramFiles.h"

#include "workspace/HushwrightUI.h"
#include "workspace/PluginUI.h"
#include "workspace/ProgramStart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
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

// Answers every modal box with OK, keeping the last title and texts.
struct OkAnswerer : QObject
{
    QString asked;
    QTimer timer;
    OkAnswerer()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            asked = modal->windowTitle();
            for (const QLabel* l : modal->findChildren<QLabel*>())
                asked += QLatin1Char('|') + l->text();
            for (QAbstractButton* b : modal->findChildren<QAbstractButton*>())
                if (b->text().remove(QLatin1Char('&')) == QLatin1String("OK")) {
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

    void SetUp() override
    {
        qputenv("QORVA_ONNXRUNTIME_DIR", QORVA_ONNXRUNTIME_DIR);
        qputenv("QORVA_MODELS_DIR", QORVA_SHIPPED_MODELS_DIR);
        startProgramServices();
        setFileServices(&files);
        clean = QImage(QStringLiteral(QORVA_TEST_DATA_DIR "/nn/photo-crop.png")).convertToFormat(QImage::Format_RGB32);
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
        window.reset();
        setFileServices(nullptr);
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

TEST_P(EndToEnd, OpenRunSaveReopen)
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
    window->runFilter();
    ASSERT_TRUE(window->resultReady);

    files.target = dir.filePath(QStringLiteral("denoised.png"));
    ASSERT_TRUE(window->saveImageAndWait());
    EXPECT_TRUE(window->resultSaved);

    const QImage saved = QImage(files.target).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(saved.size(), clean.size());
    const double before = psnr(noisy, clean), after = psnr(saved, clean);
    std::printf("engine %d, %s: noisy %.2f dB, denoised %.2f dB\n", engine, GetParam().format, before, after);
    EXPECT_GT(after, before + 1.0);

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
    open(noisyPath);
    window->denoisePanel->setAIMode(false);
    window->runFilter();
    ASSERT_TRUE(window->resultReady);
    files.target = QStringLiteral("/proc/no-such-folder/denoised.png");
    OkAnswerer ok;
    EXPECT_FALSE(window->saveImageAndWait());
    EXPECT_TRUE(ok.asked.startsWith(QStringLiteral("Save Error"))) << ok.asked.toStdString();
    EXPECT_FALSE(window->resultSaved);
    EXPECT_TRUE(window->resultReady) << "the unsaved result stays";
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
