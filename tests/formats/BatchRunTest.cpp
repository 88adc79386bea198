// The folder batch over a stand-in per-image operation (it inverts the image, or fails, or cancels
// on a chosen file): names, numbering and natural order, subfolders, errors and cancelling. The run
// is called on the test's thread.
#include "FormatTestUtil.h"

#include "app/Product.h"
#include "formats/batch/BatchThread.h"
#include "formats/jpeg/FileFormatJpeg.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace FormatTest;

class StandInBatch : public Qorva::BatchThread
{
public:
    using BatchThread::run;
    bool processImage(PixelPlane&, Qorva::DataStorage::ProgressData* p, QString* error) override
    {
        ++calls;
        if (calls == cancelAt) {
            p->cancel();
            return false;
        }
        if (calls == stopAt)
            p->requestStop();
        if (calls == failAt) {
            *error = QStringLiteral("filter broke");
            return false;
        }
        return true;
    }
    int calls = 0;
    int cancelAt = 0;
    int failAt = 0;
    int stopAt = 0;
};

void writePng(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path, "PNG"));
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

class BatchRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        appStore();
        Qorva::CMM::registerColorEngine();
        src = dir.filePath(QStringLiteral("src"));
        dst = dir.filePath(QStringLiteral("dst"));
        QDir().mkpath(src);
        QDir().mkpath(dst);
        batch.params.sourceDir = src;
        batch.params.targetDir = dst;
    }
    QTemporaryDir dir;
    QString src, dst;
    StandInBatch batch;
};

TEST(BatchNames, NaturalKeysWordsAndTimes)
{
    EXPECT_EQ(Qorva::BatchThread::naturalSortKey(QStringLiteral("img-12.png")), QStringLiteral("IMG0000000121.PNG"));
    EXPECT_EQ(Qorva::BatchThread::naturalSortKey(QStringLiteral("img12.png")), QStringLiteral("IMG0000000120.PNG"));
    EXPECT_EQ(Qorva::BatchThread::naturalSortKey(QStringLiteral("a-b")), QStringLiteral("A-B"));
    EXPECT_EQ(Qorva::BatchThread::naturalSortKey(QStringLiteral("_x")), QStringLiteral(" X"));
    EXPECT_EQ(Qorva::BatchThread::saveFormatName(3), QStringLiteral("jpeg"));
    EXPECT_TRUE(Qorva::BatchThread::saveFormatName(8).isEmpty());
    EXPECT_TRUE(Qorva::BatchThread::remainingTimeText(125000).endsWith(QLatin1String(": 2 min 5 sec")));
    EXPECT_TRUE(Qorva::BatchThread::remainingTimeText(59600).endsWith(QLatin1String(": 1 min 0 sec")));
    EXPECT_TRUE(Qorva::BatchThread::remainingTimeText(3599500).endsWith(QLatin1String(": 1 hour(s) 0 min")));
}

TEST_F(BatchRun, SameFolderGetsTheProductSuffix)
{
    writePng(src + "/photo.png");
    batch.params.targetDir = src;
    batch.run();
    EXPECT_TRUE(batch.result) << qPrintable(batch.errorText);
    const QString suffix = Qorva::productName().remove(QLatin1Char(' '));
    EXPECT_EQ(filesIn(src), (QStringList{"photo.png", "photo_" + suffix + ".png"}));
}

TEST_F(BatchRun, NumberedPerFolderInNaturalOrder)
{
    for (const char* name : {"img10.png", "img2.png", "sub/b.png", "sub/a.png"})
        writePng(src + "/" + name);
    QDir().mkpath(src + "/empty");
    batch.params.targetName = QStringLiteral("holiday_[#]_[N]");
    batch.params.subdirScan = true;
    batch.run();
    ASSERT_TRUE(batch.result) << qPrintable(batch.errorText);
    EXPECT_EQ(filesIn(dst), (QStringList{"holiday_0001_img2.png", "holiday_0002_img10.png"}));
    EXPECT_EQ(filesIn(dst + "/sub"), (QStringList{"holiday_0001_a.png", "holiday_0002_b.png"}));
    EXPECT_TRUE(QDir(dst + "/empty").exists()) << "empty folders are mirrored too";
}

TEST_F(BatchRun, AResultNeverReplacesASourceOrAnEarlierResult)
{
    writePng(src + "/a.png");
    QFile::copy(src + "/a.png", src + "/a.bmp");
    batch.params.targetDir = src;
    batch.params.targetName = QStringLiteral("[N]_x");
    batch.params.saveMode = 4; // png
    batch.run();
    ASSERT_TRUE(batch.result) << qPrintable(batch.errorText);
    EXPECT_EQ(filesIn(src), (QStringList{"a.bmp", "a.png", "a_x.png", "a_x_2.png"}));

    StandInBatch again;
    again.params = batch.params;
    again.params.targetName = QStringLiteral("a");
    again.run();
    EXPECT_TRUE(QFile::exists(src + "/a_2.png")) << "the source a.png stays";
}

TEST_F(BatchRun, ALoadErrorEndsTheRunAfterTheFilesBefore)
{
    for (int k = 1; k <= 10; ++k)
        writePng(src + QStringLiteral("/f%1.png").arg(k));
    QFile broken(src + "/f3.png");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("\x89PNG\r\n\x1a\n broken");
    broken.close();
    batch.run();
    EXPECT_FALSE(batch.result);
    EXPECT_TRUE(batch.errorText.endsWith(QLatin1Char('\n') + QFileInfo(src + "/f3.png").absoluteFilePath()))
        << qPrintable(batch.errorText);
    EXPECT_EQ(filesIn(dst), (QStringList{"f1.png", "f2.png"}));
}

TEST_F(BatchRun, CancelWhileProcessingSavesNothingAndLeavesNoError)
{
    writePng(src + "/a.png");
    writePng(src + "/b.png");
    batch.cancelAt = 1;
    batch.run();
    EXPECT_FALSE(batch.result);
    EXPECT_TRUE(batch.errorText.isEmpty());
    EXPECT_TRUE(filesIn(dst).isEmpty());
}

TEST_F(BatchRun, AStopRequestSkipsOnlyThatFile)
{
    for (const char* name : {"a.png", "b.png", "c.png"})
        writePng(src + "/" + name);
    batch.stopAt = 2;
    batch.run();
    EXPECT_TRUE(batch.result);
    EXPECT_TRUE(batch.errorText.isEmpty());
    EXPECT_EQ(filesIn(dst), (QStringList{"a.png", "c.png"}));
    EXPECT_FALSE(batch.progress.takeStopRequest()) << "the run clears the request it honoured";
}

TEST_F(BatchRun, FolderErrors)
{
    batch.params.sourceDir = dir.filePath(QStringLiteral("missing"));
    batch.run();
    EXPECT_EQ(batch.errorText, QStringLiteral("Invalid source folder name"));
    batch.params.sourceDir = src;
    batch.run();
    EXPECT_EQ(batch.errorText, QStringLiteral("There are no files of supported types"));
    writePng(src + "/a.png");
    batch.failAt = 1;
    batch.run();
    EXPECT_TRUE(batch.errorText.startsWith(QLatin1String("filter broke\n")));
}

TEST_F(BatchRun, LinksBackIntoTheTreeAreVisitedOnce)
{
    writePng(src + "/a.png");
    QDir().mkpath(src + "/sub");
    ASSERT_TRUE(QFile::link(src, src + "/sub/loop"));
    batch.params.subdirScan = true;
    batch.run();
    EXPECT_TRUE(batch.result) << qPrintable(batch.errorText);
    EXPECT_EQ(batch.calls, 1);
}

TEST(BatchSettings, RecordsOfTheWorkerAndTheGuiThreadShareTheStoreSafely)
{
    appStore();
    FileFormatJpeg jpeg;
    const auto churn = [&](const QString& settingsName, int quality) {
        for (int k = 0; k < 300; ++k) {
            SaveOptionsPtr o = jpeg.CreateSaveOptions(2, -1, QSize(1, 1), CapProfile, 0, settingsName);
            static_cast<FileSaveOptionsJpeg*>(o.get())->quality = quality;
        }
    };
    std::thread worker(churn, QStringLiteral("Batching/FileOptions"), 40);
    churn(QStringLiteral("FileOptions"), 70);
    worker.join();
    EXPECT_EQ(Qorva::applicationSettingsGroup(QStringLiteral("Batching/FileOptions/Jpeg")).value("Quality").toInt(), 40);
    EXPECT_EQ(Qorva::applicationSettingsGroup(QStringLiteral("FileOptions/Jpeg")).value("Quality").toInt(), 70);
}

} // namespace
