// Interchange with exiftool (Debian libimage-exiftool-perl): blocks written here read in exiftool
// with the same values, and blocks exiftool writes load here with the same values.
#include "formats/TagWriter.h"
#include "formats/TagsFileStruct.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qorva::Document;
using namespace Qorva::Document::FileFormat;

namespace {

QString exiftool()
{
    return QStandardPaths::findExecutable(QStringLiteral("exiftool"));
}

bool run(const QStringList& arguments, QByteArray* output = nullptr)
{
    QProcess process;
    process.start(exiftool(), arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "exiftool failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// exiftool's values of a file, with numbers as numbers, keyed "Group:Tag".
QJsonObject exiftoolValues(const QString& path)
{
    QByteArray json;
    if (!run({QStringLiteral("-j"), QStringLiteral("-n"), QStringLiteral("-G1"), QStringLiteral("-a"),
              QStringLiteral("-EXIF:all"), QStringLiteral("-IPTC:all"), path},
             &json))
        return {};
    return QJsonDocument::fromJson(json).array().at(0).toObject();
}

std::shared_ptr<ContainerNode> node(const QByteArray& name,
                                    std::initializer_list<std::pair<const char*, QVariantList>> leaves)
{
    auto c = ContainerNode::Create(name);
    for (const auto& [leafName, values] : leaves) {
        auto leaf = DataNode::Create();
        leaf->name = leafName;
        for (const QVariant& v : values)
            leaf->AddValue(v);
        c->SetData(leaf);
    }
    return c;
}

QByteArray exifBlock(const std::shared_ptr<ContainerNode>& ifd0, bool little)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    BaseReadWrite out(&buffer, little ? 0x4949 : 0x4D4D);
    out.WriteU16(out.byteOrder);
    out.WriteU16(42);
    out.WriteU32(8);
    std::vector<quint32> fields;
    quint32 next = 0;
    EXPECT_GT(WriteExifDirectory(ifd0, out, fields, next), 0);
    return bytes;
}

} // namespace

TEST(Exiftool, ReadsTheBlocksWeWrite)
{
    if (exiftool().isEmpty())
        GTEST_SKIP() << "exiftool is not installed (Debian libimage-exiftool-perl)";
    MetaData iptcMeta;
    iptcMeta.GetOrCreateSection("IPTC")->SetValue("Keywords", QVariantList{QStringLiteral("sea"), QStringLiteral("sky")});
    iptcMeta.GetOrCreateSection("IPTC")->SetValue("City", QStringLiteral("Bergen"));
    iptcMeta.GetOrCreateSection("IPTC")->SetValue("DateCreated", QDate(2021, 3, 4));

    auto ifd0 = node("IFD0", {
        {"Make", {QByteArray("Acme\0", 5)}},
        {"Model", {QStringLiteral("Zed 9")}},
        {"Orientation", {6}},
        {"XResolution", {300.0}},
        {"ResolutionUnit", {2}},
        {"Artist", {QStringLiteral("J\u00F8rn")}},
        {"DateTime", {QDateTime(QDate(2020, 5, 17), QTime(8, 9, 10))}},
        {"IPTCNAA", {TagsFileStruct::SaveIPTC(&iptcMeta)}},
    });
    auto exif = node("EXIF", {
        {"ExposureTime", {0.004}},
        {"FNumber", {2.8}},
        {"ISOSpeedRatings", {200}},
        {"ExposureBiasValue", {-0.5}},
        {"DateTimeOriginal", {QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7))}},
        {"UserComment", {QStringLiteral("Hello there")}},
        {"ExifVersion", {QByteArray("0230")}},
    });
    exif->SetContainer(node("Interoperability", {{"InteroperabilityIndex", {QByteArray("R98\0", 4)}}}));
    ifd0->SetContainer(exif);
    ifd0->SetContainer(node("GPS", {
        {"GPSVersionID", {QStringLiteral("2.2.0.0")}},
        {"GPSLatitudeRef", {QByteArray("N\0", 2)}},
        {"GPSLatitude", {59.0, 54.0, 30.5}},
        {"GPSAltitude", {12.25}},
    }));

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (bool little : {true, false}) {
        const QString path = dir.filePath(little ? QStringLiteral("ours-ii.exif") : QStringLiteral("ours-mm.exif"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(exifBlock(ifd0, little));
        file.close();

        const QJsonObject v = exiftoolValues(path);
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        EXPECT_EQ(v.value("IFD0:Make").toString(), QStringLiteral("Acme"));
        EXPECT_EQ(v.value("IFD0:Model").toString(), QStringLiteral("Zed 9"));
        EXPECT_EQ(v.value("IFD0:Orientation").toInt(), 6);
        EXPECT_EQ(v.value("IFD0:XResolution").toDouble(), 300.0);
        EXPECT_EQ(v.value("IFD0:Artist").toString(), QStringLiteral("J\u00F8rn"));
        EXPECT_EQ(v.value("IFD0:ModifyDate").toString(), QStringLiteral("2020:05:17 08:09:10"));
        EXPECT_DOUBLE_EQ(v.value("ExifIFD:ExposureTime").toDouble(), 0.004);
        EXPECT_DOUBLE_EQ(v.value("ExifIFD:FNumber").toDouble(), 2.8);
        EXPECT_EQ(v.value("ExifIFD:ISO").toInt(), 200);
        EXPECT_DOUBLE_EQ(v.value("ExifIFD:ExposureCompensation").toDouble(), -0.5);
        EXPECT_EQ(v.value("ExifIFD:DateTimeOriginal").toString(), QStringLiteral("2021:03:04 05:06:07"));
        EXPECT_EQ(v.value("ExifIFD:UserComment").toString(), QStringLiteral("Hello there"));
        EXPECT_EQ(v.value("ExifIFD:ExifVersion").toVariant().toString(), QStringLiteral("0230"));
        EXPECT_EQ(v.value("InteropIFD:InteropIndex").toString(), QStringLiteral("R98"));
        EXPECT_EQ(v.value("GPS:GPSVersionID").toString(), QStringLiteral("2 2 0 0"));
        EXPECT_EQ(v.value("GPS:GPSLatitudeRef").toString(), QStringLiteral("N"));
        EXPECT_NEAR(v.value("GPS:GPSLatitude").toDouble(), 59 + 54 / 60.0 + 30.5 / 3600, 1e-9);
        EXPECT_DOUBLE_EQ(v.value("GPS:GPSAltitude").toDouble(), 12.25);
        EXPECT_EQ(v.value("IPTC:Keywords").toArray(), (QJsonArray{QStringLiteral("sea"), QStringLiteral("sky")}));
        EXPECT_EQ(v.value("IPTC:City").toString(), QStringLiteral("Bergen"));
        EXPECT_EQ(v.value("IPTC:DateCreated").toString(), QStringLiteral("2021:03:04"));
    }
}

TEST(Exiftool, BlocksItWritesLoadHere)
{
    if (exiftool().isEmpty())
        GTEST_SKIP() << "exiftool is not installed (Debian libimage-exiftool-perl)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("theirs.exif"));
    ASSERT_TRUE(run({QStringLiteral("-q"), QStringLiteral("-o"), path, QStringLiteral("-Make=Acme"),
                     QStringLiteral("-Model=Zed 9"), QStringLiteral("-Orientation#=8"),
                     QStringLiteral("-XResolution=300"), QStringLiteral("-Artist=J\u00F8rn"),
                     QStringLiteral("-DateTimeOriginal=2021:03:04 05:06:07"), QStringLiteral("-ExposureTime=0.004"),
                     QStringLiteral("-FNumber=2.8"), QStringLiteral("-ISO=200"),
                     QStringLiteral("-UserComment=Hello there"), QStringLiteral("-GPSVersionID=2.3.0.0"),
                     QStringLiteral("-GPSLatitudeRef=N"), QStringLiteral("-GPSLatitude=59.9"),
                     QStringLiteral("-InteropIndex=R98")}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TagsFileStruct tags(&buffer, 0);
    auto root = ContainerNode::Create();
    ASSERT_TRUE(tags.LoadTags(root));

    const auto ifd0 = root->GetContainerByPath("TMP/IFD0");
    EXPECT_EQ(ifd0->GetData("Make")->GetValue(0).toByteArray(), QByteArray("Acme\0", 5));
    EXPECT_EQ(ifd0->GetData("Orientation")->GetValue(0).toInt(), 8);
    EXPECT_EQ(ifd0->GetData("XResolution")->GetValue(0).toDouble(), 300.0);
    EXPECT_EQ(ifd0->GetData("Artist")->GetValue(0).toString(), QStringLiteral("J\u00F8rn"));
    const auto exif = root->GetContainer("EXIF");
    EXPECT_EQ(exif->GetData("DateTimeOriginal")->GetValue(0).toDateTime(),
              QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7)));
    EXPECT_DOUBLE_EQ(exif->GetData("ExposureTime")->GetValue(0).toDouble(), 0.004);
    EXPECT_DOUBLE_EQ(exif->GetData("FNumber")->GetValue(0).toDouble(), 2.8);
    EXPECT_EQ(exif->GetData("ISOSpeedRatings")->GetValue(0).toInt(), 200);
    EXPECT_EQ(exif->GetData("UserComment")->GetValue(0).toString(), QStringLiteral("Hello there"));
    EXPECT_EQ(exif->GetContainer("Interoperability")->GetData("InteroperabilityIndex")->GetValue(0).toByteArray(),
              QByteArray("R98\0", 4));
    const auto gps = root->GetContainer("GPS");
    EXPECT_EQ(gps->GetData("GPSVersionID")->GetValue(0).toString(), QStringLiteral("2.3.0.0"));
    EXPECT_EQ(gps->GetData("GPSLatitudeRef")->GetValue(0).toByteArray(), QByteArray("N\0", 2));
    const auto latitude = gps->GetData("GPSLatitude");
    ASSERT_EQ(latitude->values.size(), 3u);
    EXPECT_NEAR(latitude->GetValue(0).toDouble() + latitude->GetValue(1).toDouble() / 60 +
                    latitude->GetValue(2).toDouble() / 3600,
                59.9, 1e-6);
}
