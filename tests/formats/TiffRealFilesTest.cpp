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
        QFile::remove(copy);
        QProcess p;
        p.start(tiffcp, {"-c", "none", "-p", "contig", "-s", path, copy});
        ASSERT_TRUE(p.waitForFinished(60000));
        if (p.exitCode() != 0 || !QFile::exists(copy))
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
