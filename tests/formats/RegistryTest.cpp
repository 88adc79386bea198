// The format registry: trial order, extension matching, the load fall-back and the save through a
// temporary file that never costs the old file.
#include "FormatTestUtil.h"
#include "StandInFormat.h"

#include "app/DialogHost.h"
#include "formats/FileFormatManager.h"
#include "formats/bmp/FileFormatBMP.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/tga/FileFormatTGA.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace FormatTest;
using Qorva::Document::MetaData;

struct Registry
{
    StandInFormat* jpeg;
    StandInFormat* tiff;
    StandInFormat* webp;
    StandInFormat* raw;
    std::unique_ptr<FileFormatManager> manager;
};

// The product's registry rows, with stand-ins for the formats built elsewhere.
Registry productRegistry()
{
    Registry r;
    std::vector<std::unique_ptr<FileFormatBase>> list;
    list.push_back(std::make_unique<FileFormatPNG>());
    list.push_back(std::make_unique<FileFormatBMP>());
    auto jpeg = jpegStandIn();
    r.jpeg = jpeg.get();
    list.push_back(std::move(jpeg));
    auto tiff = tiffStandIn();
    r.tiff = tiff.get();
    list.push_back(std::move(tiff));
    auto webp = webpStandIn();
    r.webp = webp.get();
    list.push_back(std::move(webp));
    list.push_back(std::make_unique<FileFormatTGA>());
    auto raw = rawStandIn();
    r.raw = raw.get();
    list.push_back(std::move(raw));
    r.manager = std::make_unique<FileFormatManager>(std::move(list));
    return r;
}

QStringList order(const FileFormatManager& m)
{
    QStringList names;
    for (const FileFormatBase* f : m.Formats())
        names << QString::fromLatin1(f->DefaultExtension());
    return names;
}

// Captures the warnings of the registry instead of showing them.
struct CapturingHost : Qorva::DialogHost
{
    CapturingHost() { Qorva::setDialogHost(this); }
    ~CapturingHost() override { Qorva::setDialogHost(nullptr); }
    void show_dialog(const QString& title, const QString& msg, QMessageBox::StandardButtons, QMessageBox::Icon,
                     int*) override
    {
        shown << title + ": " + msg;
    }
    QStringList shown;
};

QByteArray pngFile()
{
    appStore();
    FileFormatPNG png;
    return saveBytes(png, makePlane<quint8>(GrayLayout, -1, 2, 2, {1, 2, 3, 4}));
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(Registry, ProductRowsInOrder)
{
    FileFormatManager m;
    EXPECT_EQ(order(m), (QStringList{"png", "bmp", "jpg", "tif", "webp", "tga", "raw"}));
    EXPECT_EQ(order(*productRegistry().manager), (QStringList{"png", "bmp", "jpg", "tif", "webp", "tga", "raw"}));
}

TEST(Registry, ExtensionMatchMovesItsFormatToTheFront)
{
    Registry r = productRegistry();
    FileFormatManager& m = *r.manager;
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.JPG");
    writeFile(path, "not an image");
    PixelPlane plane;
    MetaDataHandle meta;
    EXPECT_FALSE(m.Load(path, plane, meta, nullptr, nullptr));
    EXPECT_EQ(order(m), (QStringList{"jpg", "bmp", "png", "tif", "webp", "tga", "raw"}));

    // A path without a dot: nothing matches and the order stays.
    const QString bare = dir.filePath("nodot");
    writeFile(bare, "x");
    EXPECT_FALSE(m.Load(bare, plane, meta, nullptr, nullptr));
    EXPECT_EQ(order(m), (QStringList{"jpg", "bmp", "png", "tif", "webp", "tga", "raw"}));
    EXPECT_EQ(r.raw->loads, 2) << "every format is tried";
}

TEST(Registry, LoadFallsBackOnlyOnBadFileFormat)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("photo.jpg");
    writeFile(path, pngFile());
    {
        Registry r = productRegistry();
        PixelPlane plane;
        MetaDataHandle meta(new MetaData());
        ASSERT_TRUE(r.manager->Load(path, plane, meta, nullptr, nullptr)) << r.manager->LastError().toStdString();
        EXPECT_EQ(r.jpeg->loads, 1);
        EXPECT_EQ(plane.size(), QSize(2, 2));
        EXPECT_EQ(pixelsOf<quint8>(plane, GrayLayout), (std::vector<quint8>{1, 2, 3, 4}));
        EXPECT_EQ(meta->GetSection("/TMP/FileHints")->GetValue("OriginalFilename").toString(), path);
        EXPECT_TRUE(meta->GetSection("/STD")->GetValue("DateTime").toDateTime().isValid());
        EXPECT_TRUE(r.manager->LastError().isEmpty());
        EXPECT_EQ(r.manager->LastLoadedPath(), path);
    }
    {
        Registry r = productRegistry();
        r.jpeg->loadError = "Damaged file!";
        PixelPlane plane;
        MetaDataHandle meta;
        EXPECT_FALSE(r.manager->Load(path, plane, meta, nullptr, nullptr));
        EXPECT_EQ(r.manager->LastError(), QStringLiteral("Damaged file!"));
        EXPECT_EQ(r.tiff->loads, 0) << "the search stops at JPEG";
    }
    {
        Registry r = productRegistry();
        PixelPlane plane;
        MetaDataHandle meta;
        EXPECT_FALSE(r.manager->Load(dir.filePath("missing.png"), plane, meta, nullptr, nullptr));
        EXPECT_FALSE(r.manager->LastError().isEmpty());
    }
}

TEST(Registry, TgaProbeLetsOtherReadersHaveTheirFiles)
{
    // A PNG named .tga: TGA is tried first and reports "Bad File Format"; PNG reads it. A file no
    // reader knows reaches camera RAW after TGA.
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.tga");
    writeFile(path, pngFile());
    Registry r = productRegistry();
    PixelPlane plane;
    MetaDataHandle meta;
    ASSERT_TRUE(r.manager->Load(path, plane, meta, nullptr, nullptr)) << r.manager->LastError().toStdString();
    EXPECT_EQ(plane.size(), QSize(2, 2));

    const QString other = dir.filePath("shot.dat");
    writeFile(other, QByteArray(64, '\x7f'));
    r.raw->loadError = nullptr;
    ASSERT_TRUE(r.manager->Load(other, plane, meta, nullptr, nullptr)) << r.manager->LastError().toStdString();
    EXPECT_EQ(r.raw->loads, 1);
}

TEST(Registry, FindFormatAndCanHandle)
{
    Registry r = productRegistry();
    FileFormatManager& m = *r.manager;
    EXPECT_EQ(m.FindFormat("xyz", 1, 100, false)->FormatId(), 2) << "the first writable format";
    EXPECT_EQ(m.FindFormat("xyz", 1, 100, true), nullptr);
    EXPECT_EQ(m.FindFormat("tga", 1, 64536, true), nullptr);
    ASSERT_NE(m.FindFormat("tga", 1, 64535, true), nullptr);
    EXPECT_EQ(m.FindFormat("tga", 1, 64535, true)->FormatId(), 15);
    EXPECT_EQ(m.FindFormat("png", 2, 0, false), nullptr) << "no other mode";
    EXPECT_FALSE(m.CanHandle("", 0));
    EXPECT_TRUE(m.CanHandle("RAW", 0));
    EXPECT_FALSE(m.CanHandle("raw", 1));
    EXPECT_TRUE(m.CanHandle("TIFF", 1));
    EXPECT_FALSE(m.CanHandle("gif", 0));
    const QStringList writable = m.GetFilterPatterns(1);
    EXPECT_FALSE(writable.contains("*.3fr *.arq *.arw *.cr2 *.cr3 *.crw *.dcr *.dng *.erf *.fff *.iiq *.kdc *.mdc "
                                   "*.mef *.mos *.mrw *.nef *.nrw *.orf *.ori *.pef *.raf *.raw *.rw2 *.rwl *.sr2 "
                                   "*.srf *.srw *.x3f"));
    EXPECT_TRUE(writable.contains("*.jpg *.jpeg"));
    EXPECT_EQ(m.GetFilterPatterns(0).size(), 7);
    EXPECT_TRUE(m.CanHandle("x3f", 0)) << "the last of the 29 RAW extensions";
    EXPECT_TRUE(m.CanHandle("3fr", 0));
}

class AtomicSave : public testing::Test
{
protected:
    void SetUp() override
    {
        appStore();
        target = dir.filePath("name.png");
        writeFile(target, "old content");
    }
    SaveOptionsPtr options(FileFormatManager& m)
    {
        const PixelPlane plane = makePlane<quint8>(RGBLayout, -1, 1, 1, {1, 2, 3});
        return m.PrepareSave(target, plane, MetaDataHandle(), QString());
    }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
    QString target;
    CapturingHost host;
};

TEST_F(AtomicSave, ReplacesTheTargetWithTheCompleteFile)
{
    FileFormatManager m;
    ASSERT_TRUE(m.Save(options(m), nullptr)) << m.LastError().toStdString();
    EXPECT_TRUE(readFile(target).startsWith("\x89PNG"));
    EXPECT_EQ(files(), QStringList{"name.png"});
    EXPECT_EQ(m.LastSavedPath(), target);
    EXPECT_TRUE(host.shown.isEmpty());
}

TEST_F(AtomicSave, FailedWriteLeavesTargetAndTemporaryFile)
{
    std::vector<std::unique_ptr<FileFormatBase>> list;
    auto writer = std::make_unique<StandInFormat>(2, "png", "Portable Network Graphics (*.png)", 15, -1);
    writer->saveError = "Write error!";
    writer->saveBytes = "partial";
    list.push_back(std::move(writer));
    FileFormatManager m(std::move(list));
    EXPECT_FALSE(m.Save(options(m), nullptr));
    EXPECT_EQ(readFile(target), QByteArray("old content"));
    EXPECT_EQ(readFile(target + ".tmp"), QByteArray("partial"));
    EXPECT_EQ(m.LastError(), QStringLiteral("Write error!"));
    EXPECT_EQ(host.shown, QStringList{"Error: Write error!"});

    // Silent: the same failure shows nothing.
    m.SetSilent(true);
    int warnings = 0;
    QObject::connect(&m, &FileFormatManager::ShowWarning, [&] { ++warnings; });
    EXPECT_FALSE(m.Save(options(m), nullptr));
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(host.shown.size(), 1);
}

TEST_F(AtomicSave, TakenTemporaryNameIsNeverTruncated)
{
    writeFile(target + ".tmp", "unrelated");
    FileFormatManager m;
    ASSERT_TRUE(m.Save(options(m), nullptr)) << m.LastError().toStdString();
    EXPECT_EQ(readFile(target + ".tmp"), QByteArray("unrelated"));
    EXPECT_TRUE(readFile(target).startsWith("\x89PNG"));
    EXPECT_EQ(files(), (QStringList{"name.png", "name.png.tmp"})) << "the unique temporary file took the name";
}

TEST_F(AtomicSave, FailedRenameLeavesBoth)
{
    // A target that is a folder with content cannot be replaced by a file.
    const QString folder = dir.filePath("folder.png");
    ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
    target = folder;
    FileFormatManager m;
    EXPECT_FALSE(m.Save(options(m), nullptr));
    EXPECT_TRUE(QFileInfo(folder + "/inside").isDir());
    EXPECT_TRUE(readFile(folder + ".tmp").startsWith("\x89PNG"));
    EXPECT_FALSE(m.LastError().isEmpty());
    EXPECT_EQ(host.shown.size(), 1);
}

TEST_F(AtomicSave, PrepareSaveNeedsAWriterThatHoldsTheImage)
{
    FileFormatManager m;
    const PixelPlane wide(RGBLayout, -1, QSize(64536, 1), Qorva::CMM::ProfilePtr());
    EXPECT_FALSE(m.PrepareSave(dir.filePath("wide.tga"), wide, MetaDataHandle(), QString()));
    EXPECT_TRUE(m.PrepareSave(dir.filePath("wide.bmp"), wide, MetaDataHandle(), QString()));
    EXPECT_FALSE(m.PrepareSave(dir.filePath("photo.gif"), wide, MetaDataHandle(), QString()));
    EXPECT_FALSE(m.Save(SaveOptionsPtr(), nullptr));
}

TEST(Registry, CopyFileDatesPrefersTheFileOwnDates)
{
    MetaDataHandle meta(new MetaData());
    const QDateTime shot(QDate(2020, 5, 6), QTime(7, 8, 9));
    const QDateTime changed(QDate(2021, 1, 2), QTime(3, 4, 5));
    meta->GetOrCreateSection("/EXIF")->SetValue("DateTimeOriginal", shot);
    meta->GetOrCreateSection("/TMP/IFD0")->SetValue("DateTime", changed);
    FileFormatManager::CopyFileDates(meta, QDateTime::currentDateTime(), QDateTime::currentDateTime());
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("CreationDate").toDateTime(), shot);
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("DateTime").toDateTime(), changed);
    MetaDataHandle none;
    FileFormatManager::CopyFileDates(none, shot, shot);
    EXPECT_FALSE(none);
}

} // namespace
