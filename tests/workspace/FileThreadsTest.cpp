// The file side of the window over a fake of the program's file services: the load and save
// workers, the resolution kept in metadata, and the recent-files list.
#include "workspace/FileServices.h"
#include "workspace/FileThreads.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelFormat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

using namespace Qorva;
using DataStorage::PixelPlane;

struct FakeJob : SaveJob
{
    QString target;
    QString targetPath() const override { return target; }
};

// Loads a noisy gray image (or fails); saves by reporting what it was told to.
struct FakeFiles : FileServices
{
    bool loadSucceeds = true;
    bool saveSucceeds = true;
    bool cancelWhileSaving = false;
    QSize size{300, 200};
    int saves = 0;

    bool load(const QString& path, PixelPlane& image, MetaDataPtr& metadata, DataStorage::ProgressData*) override
    {
        opened = path;
        if (!loadSucceeds)
            return false;
        const unsigned rgb = (1u << DataStorage::ChannelRed) | (1u << DataStorage::ChannelGreen)
            | (1u << DataStorage::ChannelBlue);
        image = PixelPlane(rgb, DataStorage::ElementU8, size, {});
        std::mt19937 noise(7);
        std::vector<std::uint8_t> row(std::size_t(size.width()) * 3);
        const auto format = image.pixelFormat(rgb);
        for (int y = 0; y < size.height(); ++y) {
            for (auto& v : row)
                v = std::uint8_t(100 + int(noise() % 40));
            image.setData({0, y, size.width(), y + 1}, row.data(), unsigned(row.size()), format);
        }
        Dpi dpi{240, 240};
        setImageDpi(metadata, dpi);
        return true;
    }
    bool canRead(const QString& path) const override { return path.endsWith(QLatin1String(".png")); }
    QString lastLoadedPath() const override { return opened; }
    QString lastError() const override { return QStringLiteral("disk full"); }
    QStringList askOpenFiles(QWidget*, const QString&) override { return {}; }
    std::shared_ptr<SaveJob> askSave(QWidget*, const QString&, const PixelPlane&, const MetaDataPtr&) override
    {
        return std::make_shared<FakeJob>();
    }
    bool save(SaveJob&, DataStorage::ProgressData* progress) override
    {
        ++saves;
        if (cancelWhileSaving)
            progress->cancel();
        return saveSucceeds;
    }
    QString runBatch(QWidget*, const BatchSetup&) override { return {}; }

    QString opened;
};

TEST(FileLoadThread, LoadsAndEstimatesNoise)
{
    FakeFiles files;
    FileLoadThread thread;
    thread.manager = &files;
    thread.loadPath = QStringLiteral("/photos/noisy.png");
    thread.metadata = MetaDataPtr(new Document::MetaData());
    thread.start();
    thread.wait();
    ASSERT_TRUE(thread.ok);
    EXPECT_EQ(thread.imageSize, QSize(300, 200)) << "an image smaller than the sample is sampled whole";
    std::int64_t counted = 0;
    for (std::int32_t v : thread.histograms)
        counted += v;
    EXPECT_GT(counted, 0);
    EXPECT_NEAR(readImageDpi(thread.metadata, {}).x, 240.0, 1e-9);
}

TEST(FileLoadThread, FailedOrCancelledLoadIsNotOk)
{
    for (bool cancelled : {false, true}) {
        FakeFiles files;
        files.loadSucceeds = cancelled;
        FileLoadThread thread;
        thread.manager = &files;
        thread.metadata = MetaDataPtr(new Document::MetaData());
        if (cancelled)
            thread.progress.cancel();
        thread.start();
        thread.wait();
        EXPECT_FALSE(thread.ok) << cancelled;
    }
}

TEST(FileSaveThread, OkOnlyForAFinishedSave)
{
    struct Case
    {
        bool succeeds, cancels, want;
    };
    for (const Case c : {Case{true, false, true}, Case{false, false, false}, Case{true, true, false}}) {
        FakeFiles files;
        files.saveSucceeds = c.succeeds;
        files.cancelWhileSaving = c.cancels;
        FileSaveThread thread;
        thread.manager = &files;
        thread.saveOptions = std::make_shared<FakeJob>();
        thread.start();
        thread.wait();
        EXPECT_EQ(thread.ok, c.want) << c.succeeds << c.cancels;
        EXPECT_EQ(files.saves, 1);
    }
}

TEST(ImageDpi, ReadFromMetadata)
{
    struct Case
    {
        int unit;
        double x, y;
        double wantX, wantY;
        const char* why;
    };
    const Dpi fallback{96, 97};
    const Case cases[] = {
        {3, 118.11, 118.11, 299.9994, 299.9994, "centimetres become inches"},
        {2, 10000, 10000, 3600, 3600, "limited to 3600"},
        {3, 10000, 50, 3600 * 2.54, 127, "limited before the unit"},
        {2, 300, 150, 300, 150, "inches as they stand"},
        {2, 27, 300, 96, 97, "tiny per inch"},
        {3, 10.9, 50, 96, 97, "tiny per centimetre"},
        {1, 300, 300, 96, 97, "no unit"},
    };
    for (const Case& c : cases) {
        MetaDataPtr meta(new Document::MetaData());
        auto& section = meta->GetOrCreateSection("/STD");
        section->SetValue("ResolutionUnit", c.unit);
        section->SetValue("XResolution", c.x);
        section->SetValue("YResolution", c.y);
        const Dpi got = readImageDpi(meta, fallback);
        EXPECT_NEAR(got.x, c.wantX, 1e-3) << c.why;
        EXPECT_NEAR(got.y, c.wantY, 1e-3) << c.why;
    }
    EXPECT_EQ(readImageDpi(MetaDataPtr(), fallback).x, 96);
    EXPECT_EQ(readImageDpi(MetaDataPtr(new Document::MetaData()), fallback).y, 97);
}

TEST(ImageDpi, SetWritesOnlyTheOwnersCopy)
{
    MetaDataPtr shared(new Document::MetaData());
    MetaDataPtr mine = shared;
    setImageDpi(mine, {200, 100});
    EXPECT_EQ(readImageDpi(mine, {}).x, 200);
    EXPECT_EQ(readImageDpi(mine, {}).y, 100);
    EXPECT_FALSE(shared->HasSection("/STD")) << "the other holder keeps its metadata";
    MetaDataPtr none;
    setImageDpi(none, {200, 100});
    EXPECT_FALSE(none);
}

TEST(RecentFiles, NewestFirstNoDuplicatesAtMostSixty)
{
    QTemporaryDir dir;
    QStringList stored;
    for (int i = 0; i < 70; ++i) {
        const QString path = dir.filePath(QStringLiteral("f%1.png").arg(i));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        stored = addRecentFile(stored, path).stored;
    }
    ASSERT_EQ(stored.size(), MaxRecentFiles);
    EXPECT_EQ(stored.front(), dir.filePath("f69.png"));

    RecentFiles again = addRecentFile(stored, dir.filePath("f30.png"));
    EXPECT_EQ(again.stored.size(), MaxRecentFiles);
    EXPECT_EQ(again.stored.count(dir.filePath("f30.png")), 1);
    EXPECT_EQ(again.stored.front(), dir.filePath("f30.png"));

    QFile::remove(dir.filePath("f50.png"));
    const RecentFiles shown = addRecentFile(again.stored, QString());
    EXPECT_EQ(shown.stored, again.stored) << "an empty path changes nothing stored";
    EXPECT_EQ(shown.shown.size(), MaxRecentFiles - 1);
    EXPECT_FALSE(shown.shown.contains(dir.filePath("f50.png")));
    EXPECT_FALSE(addRecentFile({}, dir.path()).shown.contains(dir.path())) << "a folder is no file";
}

} // namespace
