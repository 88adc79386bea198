// Real TIFF files from Debian packages, read in place: each must decode to the same plane as the
// uncompressed, contiguous, striped copy that libtiff's tiffcp makes of it (libtiff decodes the
// original, we decode both). Damaged files give a message or a plane, never a crash.
//
// Samples: golang-golang-x-image-dev testdata (BSD-3-Clause), python3-skimage data (BSD-3-Clause),
// checkit-tiff tiffs_should_pass and tiffs_should_fail (Hylafax licence), librust-tiff-dev tests
// (MIT).
#include "FormatTestUtil.h"

#include "formats/tiff/FileFormatTiff.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace FormatTest;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList tiffsUnder(const QString& dir)
{
    QStringList out;
    QDirIterator it(dir, {"*.tif", "*.tiff", "*.TIF"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

// Every element of every channel, as bytes, with the channel set and size.
QByteArray planeBytes(const PixelPlane& plane)
{
    const Qorva::DataStorage::PixelFormat format = plane.pixelFormat(0x3FFFE);
    QByteArray out(int(qint64(plane.width) * plane.height * format.bytesPerPixel), '\0');
    if (!out.isEmpty())
        plane.getData(plane.bounds(), out.data(), unsigned(plane.width * format.bytesPerPixel), format);
    return out;
}

bool planesEqual(const PixelPlane& a, const PixelPlane& b)
{
    if (a.size() != b.size() || a.channelMask(0x3FFFE) != b.channelMask(0x3FFFE) || a.pixelType() != b.pixelType())
        return false;
    const QByteArray x = planeBytes(a), y = planeBytes(b);
    if (a.pixelType() != -3)
        return x == y;
    // NaN compares by its bits.
    return std::memcmp(x.constData(), y.constData(), size_t(x.size())) == 0;
}

TEST(TiffRealFiles, EachDecodesLikeLibtiffsPlainCopy)
{
    const QString tiffcp = QStandardPaths::findExecutable("tiffcp");
    ASSERT_FALSE(tiffcp.isEmpty()) << "libtiff-tools is a test dependency";
    QStringList files;
    for (const char* dir : {"/usr/share/gocode/src/golang.org/x/image/testdata",
                            "/usr/lib/python3/dist-packages/skimage/data",
                            "/usr/share/checkit_tiff/tiffs_should_pass", "/usr/share/cargo/registry/tiff-0.7.3/tests"})
        files << tiffsUnder(QString::fromLatin1(dir));
    ASSERT_GT(files.size(), 30);
    QTemporaryDir tmp;
    int compared = 0;
    for (const QString& path : files) {
        const QString copy = tmp.filePath(QStringLiteral("copy.tif"));
        const auto copyWith = [&](const QStringList& args) {
            QFile::remove(copy);
            QProcess p;
            p.start(tiffcp, args + QStringList{path, copy});
            return p.waitForFinished(60000) && p.exitCode() == 0 && QFile::exists(copy);
        };
        // tiffcp makes separate planes contiguous at 8 bits only (skimage's float64 planes stay).
        if (!copyWith({"-c", "none", "-p", "contig", "-s"}) && !copyWith({"-c", "none", "-s"}))
            continue; // libtiff does not read it either
        FileFormatTiff format;
        PixelPlane ours, theirs;
        const bool okOurs = loadBytes(format, readFile(path), ours);
        const QString error = format.lastError;
        const bool okTheirs = loadBytes(format, readFile(copy), theirs);
        if (!okTheirs) {
            // A layout the plain copy keeps and we refuse (for example palette-less 2-sample
            // images): both must then fail alike.
            EXPECT_FALSE(okOurs) << path.toStdString();
            continue;
        }
        ASSERT_TRUE(okOurs) << path.toStdString() << ": " << error.toStdString();
        EXPECT_TRUE(planesEqual(ours, theirs)) << path.toStdString();
        ++compared;
    }
    EXPECT_GT(compared, 30);
}

TEST(TiffRealFiles, DamagedFilesGiveAMessageOrAPlane)
{
    for (const QString& path : tiffsUnder(QStringLiteral("/usr/share/checkit_tiff/tiffs_should_fail"))) {
        FileFormatTiff format;
        PixelPlane plane;
        QImage thumbnail;
        if (!loadBytes(format, readFile(path), plane, nullptr, nullptr, &thumbnail))
            EXPECT_FALSE(format.lastError.isEmpty()) << path.toStdString();
        else
            EXPECT_FALSE(plane.size().isEmpty()) << path.toStdString();
    }
}

} // namespace

namespace {

// Files we write, recompressed by tiffcp with its predictors (horizontal differencing, and the
// floating-point one for floats), in strips and in tiles: each decodes to the pixels written.
TEST(TiffRealFiles, LibtiffPredictorsDecodeToThePixelsWritten)
{
    const QString tiffcp = QStandardPaths::findExecutable("tiffcp");
    ASSERT_FALSE(tiffcp.isEmpty());
    appStore();
    QTemporaryDir tmp;
    struct Case
    {
        int type;
        unsigned colours;
        const char* compression;
    } cases[] = {{-1, RGBLayout, "lzw:2"},
                 {-2, GrayLayout, "zip:2"},
                 {-2, RGBLayout, "lzw:2"},
                 {-3, GrayLayout, "lzw:3"},
                 {-3, RGBLayout, "zip:3"}};
    // (Horizontal differencing of floats is summed as float values here, as the worked example
    // 0.5, 0.1, -0.2 -> 0.5, 0.6, 0.4 asks; libtiff sums their bit patterns, so it has no case.)
    for (const Case& c : cases) {
        const int w = 45, h = 23;
        const int n = PixelFormat(c.colours, -1).count;
        PixelPlane plane;
        if (c.type == -3) {
            std::vector<float> v;
            for (int i = 0; i < w * h * n; ++i)
                v.push_back(float((i * 37) % 1000) / 999.0f);
            plane = makePlane(c.colours, -3, w, h, v);
        } else if (c.type == -2) {
            std::vector<quint16> v;
            for (int i = 0; i < w * h * n; ++i)
                v.push_back(quint16(i * 2654435761u >> 16));
            plane = makePlane(c.colours, -2, w, h, v);
        } else {
            std::vector<quint8> v;
            for (int i = 0; i < w * h * n; ++i)
                v.push_back(quint8(i * 131 >> 2));
            plane = makePlane(c.colours, -1, w, h, v);
        }
        FileFormatTiff format;
        const QByteArray written = saveBytes(format, plane);
        ASSERT_FALSE(written.isEmpty());
        const QString source = tmp.filePath("source.tif");
        {
            QFile f(source);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(written);
        }
        for (const QStringList& layout : {QStringList{"-s", "-r", "7"}, QStringList{"-t", "-w", "16", "-l", "16"}}) {
            const QString out = tmp.filePath("predicted.tif");
            QFile::remove(out);
            QProcess p;
            // Only the image directory: the 8-bit thumbnail takes no floating-point predictor.
            p.start(tiffcp, QStringList{"-c", c.compression} + layout + QStringList{source + ",0", out});
            ASSERT_TRUE(p.waitForFinished(60000));
            ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
            PixelPlane back;
            ASSERT_TRUE(loadBytes(format, readFile(out), back)) << c.compression << " " << format.lastError.toStdString();
            PixelPlane want;
            ASSERT_TRUE(loadBytes(format, written, want));
            EXPECT_TRUE(planesEqual(back, want)) << c.compression << " " << layout.join(' ').toStdString();
        }
    }
}

// The mask directory of a file goes to LoadLayerMask; the thumbnail sizes list the images.
TEST(TiffRealFiles, MaskAndThumbnailSizes)
{
    const QString tiffcp = QStandardPaths::findExecutable("tiffcp");
    QTemporaryDir tmp;
    appStore();
    // Our own file: the image and its 256-pixel thumbnail directory.
    std::vector<quint8> v(300 * 200 * 3, 90);
    FileFormatTiff format;
    const QByteArray written = saveBytes(format, makePlane(RGBLayout, -1, 300, 200, v));
    QBuffer buffer(const_cast<QByteArray*>(&written));
    const QList<QSize> sizes = format.GetThumbnailSizes(&buffer);
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_EQ(sizes[0], QSize(300, 200));
    EXPECT_EQ(sizes[1], QSize(256, 171));
    QImage thumb;
    ASSERT_TRUE(format.LoadThumbnail(&buffer, &thumb, 200, nullptr));
    EXPECT_EQ(thumb.width(), 200);

    // No mask directory: nothing is read.
    Qorva::DataStorage::DataChannel mask(QSize(300, 200), -1);
    EXPECT_FALSE(format.LoadLayerMask(&buffer, mask));
    (void)tiffcp;
}

} // namespace
