// Peers of the JPEG and WebP formats: exiftool (Debian libimage-exiftool-perl) reads the EXIF, IPTC,
// XMP and profile we write into a JPEG; files made by the Debian webp tools (cwebp, webpmux,
// img2webp) with a profile, EXIF, XMP and frames load with all of them.
#include "FormatTestUtil.h"

#include "cmm/cProfile.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/webp/FileFormatWebp.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace FormatTest;

bool run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr)
{
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return false;
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray profileBytes(const ProfileHandle& profile)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    profile->save(&buffer);
    return bytes;
}

ProfileHandle namedProfile(const QString& description)
{
    Qorva::CMM::registerColorEngine();
    ProfileHandle p = Qorva::CMM::createSRGBProfile();
    p->setTag(0x64657363 /* desc */, description);
    return p;
}

TEST(JpegPeers, ExiftoolReadsWhatWeWrite)
{
    if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty())
        GTEST_SKIP() << "exiftool is not installed";
    appStore();
    std::vector<quint8> v(16 * 12 * 3, 90);
    PixelPlane plane = makePlane<quint8>(RGBLayout, -1, 16, 12, v);
    const ProfileHandle profile = namedProfile(QStringLiteral("Peer profile"));
    plane.setProfile(Qorva::CMM::ProfilePtr(profile.get()));
    MetaDataHandle meta(new Qorva::Document::MetaData());
    meta->GetOrCreateSection("/STD")->SetValue("Make", QStringLiteral("Maker"));
    meta->GetOrCreateSection("/STD")->SetValue("Author", QStringLiteral("Someone"));
    meta->GetOrCreateSection("/EXIF")->SetValue("ExposureTime", 0.5);
    meta->GetOrCreateSection("/IPTC")->SetValue("ObjectName", QStringLiteral("Title"));
    meta->GetOrCreateSection("/XMP")->SetValue(
        "XMLPacket", QByteArray("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/"
                                "22-rdf-syntax-ns#'><rdf:Description xmlns:dc='http://purl.org/dc/elements/1.1/'>"
                                "<dc:format>image/jpeg</dc:format></rdf:Description></rdf:RDF></x:xmpmeta>"));
    FileFormatJpeg jpeg;
    const QByteArray file = saveBytes(
        jpeg, plane,
        [](FileSaveOptionsBase& o) {
            o.SetUsedExif(true);
            o.SetUsedProfile(true);
        },
        meta);
    ASSERT_FALSE(file.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("peer.jpg"));
    ASSERT_TRUE(writeFile(path, file));
    QByteArray json;
    ASSERT_TRUE(run(QStringLiteral("exiftool"),
                    {QStringLiteral("-j"), QStringLiteral("-n"), QStringLiteral("-G1"), QStringLiteral("-a"), path},
                    &json));
    const QJsonObject o = QJsonDocument::fromJson(json).array().at(0).toObject();
    EXPECT_EQ(o.value("IFD0:Make").toString(), QStringLiteral("Maker"));
    EXPECT_EQ(o.value("IFD0:Artist").toString(), QStringLiteral("Someone"));
    EXPECT_EQ(o.value("IFD0:Orientation").toInt(), 1);
    EXPECT_DOUBLE_EQ(o.value("ExifIFD:ExposureTime").toDouble(), 0.5);
    EXPECT_EQ(o.value("ExifIFD:ExifImageWidth").toInt(), 16);
    EXPECT_EQ(o.value("IFD1:Compression").toInt(), 6);
    EXPECT_EQ(o.value("IPTC:ObjectName").toString(), QStringLiteral("Title"));
    EXPECT_EQ(o.value("XMP-dc:Format").toString(), QStringLiteral("image/jpeg"));
    EXPECT_EQ(o.value("ICC-header:ProfileClass").toString().isEmpty(), false);
    EXPECT_EQ(o.value("ICC_Profile:ProfileDescription").toString(), QStringLiteral("Peer profile"));
}

class WebpTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"cwebp", "webpmux", "img2webp"})
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed (Debian webp)";
    }

    QString pngOf(const QString& name, QColor colour, QSize size = QSize(20, 10))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = dir.filePath(name);
        image.save(path, "PNG");
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(WebpTools, ProfileExifAndXmpChunksLoad)
{
    const QString png = pngOf(QStringLiteral("in.png"), Qt::red);
    const QString plain = dir.filePath(QStringLiteral("plain.webp"));
    ASSERT_TRUE(run(QStringLiteral("cwebp"), {QStringLiteral("-quiet"), QStringLiteral("-lossless"), png,
                                              QStringLiteral("-o"), plain}));
    const QString icc = dir.filePath(QStringLiteral("p.icc"));
    ASSERT_TRUE(writeFile(icc, profileBytes(namedProfile(QStringLiteral("Tool profile")))));
    // A little-endian block with Make "Tool" in IFD0.
    const QByteArray exif = QByteArray::fromHex("49492a00080000000100"
                                                "0f010200050000001a000000"
                                                "00000000")
                            + QByteArray("Tool", 5);
    const QString exifPath = dir.filePath(QStringLiteral("e.exif"));
    ASSERT_TRUE(writeFile(exifPath, exif));
    const QString xmpPath = dir.filePath(QStringLiteral("x.xmp"));
    ASSERT_TRUE(writeFile(xmpPath, "<?xpacket begin=''?><x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                                   "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description "
                                   "xmlns:tiff='http://ns.adobe.com/tiff/1.0/'><tiff:Model>M1</tiff:Model>"
                                   "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>"));
    const QString withIcc = dir.filePath(QStringLiteral("icc.webp"));
    const QString withExif = dir.filePath(QStringLiteral("exif.webp"));
    const QString full = dir.filePath(QStringLiteral("full.webp"));
    ASSERT_TRUE(run(QStringLiteral("webpmux"), {QStringLiteral("-set"), QStringLiteral("icc"), icc, plain,
                                                QStringLiteral("-o"), withIcc}));
    ASSERT_TRUE(run(QStringLiteral("webpmux"), {QStringLiteral("-set"), QStringLiteral("exif"), exifPath, withIcc,
                                                QStringLiteral("-o"), withExif}));
    ASSERT_TRUE(run(QStringLiteral("webpmux"), {QStringLiteral("-set"), QStringLiteral("xmp"), xmpPath, withExif,
                                                QStringLiteral("-o"), full}));
    FileFormatWebp webp;
    PixelPlane plane;
    ProfileHandle profile;
    MetaDataHandle meta(new Qorva::Document::MetaData());
    ASSERT_TRUE(loadBytes(webp, readFile(full), plane, &meta, &profile));
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->description(), QStringLiteral("Tool profile"));
    EXPECT_FALSE(meta->GetSection("/TMP/FileHints") && meta->GetSection("/TMP/FileHints")->GetValue("MissingProfile").toBool());
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Make").toString(), QStringLiteral("Tool"));
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Model").toString(), QStringLiteral("M1"));
    EXPECT_TRUE(meta->GetSection("/XMP")->GetValue("XMLPacket").toString().startsWith(QLatin1String("<x:xmpmeta")));
    const auto rgba = pixelsOf<quint8>(plane, RGBLayout | AlphaBit);
    EXPECT_EQ(rgba[0], 255);
    EXPECT_EQ(rgba[1], 0);
    EXPECT_EQ(rgba[3], 255);
}

TEST_F(WebpTools, AnimationLoadsItsFirstFrameAndTheCanvas)
{
    const QString a = pngOf(QStringLiteral("a.png"), Qt::red, QSize(30, 20));
    const QString b = pngOf(QStringLiteral("b.png"), Qt::blue, QSize(30, 20));
    const QString anim = dir.filePath(QStringLiteral("anim.webp"));
    ASSERT_TRUE(run(QStringLiteral("img2webp"), {QStringLiteral("-lossless"), a, b, QStringLiteral("-o"), anim}));
    FileFormatWebp webp;
    PixelPlane plane;
    MetaDataHandle meta(new Qorva::Document::MetaData());
    ASSERT_TRUE(loadBytes(webp, readFile(anim), plane, &meta));
    const auto rgba = pixelsOf<quint8>(plane, RGBLayout | AlphaBit);
    ASSERT_FALSE(rgba.empty());
    EXPECT_EQ(rgba[0], 255) << "the first frame is red";
    EXPECT_EQ(rgba[2], 0);
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Width").toInt(), 30);
    EXPECT_EQ(meta->GetSection("/STD")->GetValue("Height").toInt(), 20);
}

} // namespace
