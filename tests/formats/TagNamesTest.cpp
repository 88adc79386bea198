// The tag-name tables: names, unknown numbers, and the value conversions of the telling rows.
#include "formats/TagsFileStruct.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

using namespace Qorva::Document::FileFormat;

namespace {

enum class Table { Tiff, Gps, Iptc };

struct NameCase
{
    const char* why;
    Table table;
    int id;
    QByteArray value; // empty: no value
    QByteArray name;
    QVariant want;     // the converted value 0; invalid: unchanged
};

std::shared_ptr<DataNode> leafOf(int id, const QByteArray& value)
{
    auto leaf = DataNode::Create();
    leaf->SetAttribute("Id", id);
    if (!value.isNull())
        leaf->AddValue(value);
    return leaf;
}

void name(TagsFileStruct& tags, Table table, const std::shared_ptr<DataNode>& leaf)
{
    switch (table) {
    case Table::Tiff: tags.TagName(leaf); break;
    case Table::Gps: TagsFileStruct::GpsTagName(leaf); break;
    case Table::Iptc: TagsFileStruct::IptcDatasetName(leaf); break;
    }
}

} // namespace

TEST(TagNames, NamesAndConversions)
{
    const QDateTime march4(QDate(2021, 3, 4), QTime(5, 6, 7));
    const NameCase cases[] = {
        {"plain row", Table::Tiff, 282, "x", "XResolution", {}},
        {"two numbers, one name", Table::Tiff, 41483, "x", "FlashEnergy", {}},
        {"blank in the name", Table::Tiff, 34665, "x", "Exif IFD Pointer", {}},
        {"text to the first zero", Table::Tiff, 270, QByteArray("Hello\0World", 11), "ImageDescription",
         QStringLiteral("Hello")},
        {"UTF-8 text", Table::Tiff, 315, "J\xC3\xB8rn", "Artist", QStringLiteral("J\u00F8rn")},
        {"date-time", Table::Tiff, 306, QByteArray("2021:03:04 05:06:07\0", 20), "DateTime", march4},
        {"original date-time", Table::Tiff, 36867, "2021:03:04 05:06:07", "DateTimeOriginal", march4},
        {"digitized date-time", Table::Tiff, 36868, "2021:03:04 05:06:07", "DateTimeDigitized", march4},
        {"malformed date-time", Table::Tiff, 306, "2021-03-04 05:06:07", "DateTime", QDateTime()},
        {"ASCII comment", Table::Tiff, 37510, QByteArray("ASCII\0\0\0Hi\0junk", 15), "UserComment",
         QStringLiteral("Hi")},
        {"unknown comment code", Table::Tiff, 37510, QByteArray("JIS\0\0\0\0\0Hi", 10), "UserComment",
         QByteArray("JIS\0\0\0\0\0Hi", 10)},
        {"short comment", Table::Tiff, 37510, "ASCII", "UserComment", QByteArray("ASCII")},
        {"unknown tag", Table::Tiff, 42000, "x", "Unknown (42000)", {}},
        {"own private tag", Table::Tiff, 51071, "x", "QorvaPrivateDirectory", {}},
        {"GPS version", Table::Gps, 0, QByteArray("\x02\x02\x00\x00", 4), "GPSVersionID", QStringLiteral("2.2.0.0")},
        {"GPS version, two bytes", Table::Gps, 0, QByteArray("\x02\x03", 2), "GPSVersionID",
         QStringLiteral("2.3.0.0")},
        {"GPS version, no value", Table::Gps, 0, QByteArray(), "GPSVersionID", QStringLiteral("0.0.0.0")},
        {"GPS last row", Table::Gps, 31, "x", "GPSHPositioningError", {}},
        {"GPS unknown", Table::Gps, 32, "x", "Unknown (32)", {}},
        {"IPTC date", Table::Iptc, 0x20037, "20210304", "DateCreated", QDate(2021, 3, 4)},
        {"IPTC time drops the zone", Table::Iptc, 0x2003C, "123456+0100", "TimeCreated", QTime(12, 34, 56)},
        {"IPTC release date", Table::Iptc, 0x2001E, "2020013", "ReleaseDate", QDate()},
        {"IPTC raw envelope date", Table::Iptc, 0x10046, "20210304", "DateSent", {}},
        {"IPTC 2:125", Table::Iptc, 0x2007D, "x", "RasterizedCaption", {}},
        {"IPTC 2:123", Table::Iptc, 0x2007B, "x", "Unknown (131195)", {}},
        {"IPTC 2:1", Table::Iptc, 0x20001, "x", "Unknown (131073)", {}},
        {"IPTC province has its own name", Table::Iptc, 0x2005F, "x", "ProvinceState", {}},
        {"IPTC sub-location", Table::Iptc, 0x2005C, "x", "SubLocation", {}},
    };
    QBuffer device;
    TagsFileStruct tags(&device, 0x4949);
    for (const NameCase& c : cases) {
        auto leaf = leafOf(c.id, c.value);
        const std::vector<QVariant> before = leaf->values;
        name(tags, c.table, leaf);
        EXPECT_EQ(leaf->name, c.name) << c.why;
        if (c.want.isValid() || c.want.userType() != QMetaType::UnknownType) {
            ASSERT_EQ(leaf->values.size(), 1u) << c.why;
            EXPECT_EQ(leaf->GetValue(0), c.want) << c.why;
        } else {
            EXPECT_EQ(leaf->values, before) << c.why;
        }
    }
}

TEST(TagNames, DateTimeRowsMarkTheirType)
{
    QBuffer device;
    TagsFileStruct tags(&device, 0x4949);
    auto leaf = leafOf(306, "2021:03:04 05:06:07");
    leaf->SetAttribute("Type", 2);
    leaf->SetAttribute("Length", 20u);
    tags.TagName(leaf);
    EXPECT_EQ(leaf->GetAttribute("Type"), QVariant(14));
    EXPECT_EQ(leaf->GetAttribute("Length"), QVariant(1u));

    auto date = leafOf(0x20037, "20210304");
    TagsFileStruct::IptcDatasetName(date);
    EXPECT_EQ(date->GetAttribute("Length"), QVariant(1u));
}

TEST(TagNames, UnicodeCommentFollowsTheStreamOrder)
{
    const QByteArray code("UNICODE\0", 8);
    for (quint16 order : {quint16(0x4949), quint16(0x4D4D)}) {
        QByteArray body;
        for (char16_t unit : u"H\u00E9!") {
            if (!unit)
                break;
            const char lo = char(unit & 0xFF), hi = char(unit >> 8);
            body.append(order == 0x4949 ? lo : hi).append(order == 0x4949 ? hi : lo);
        }
        QBuffer device;
        TagsFileStruct tags(&device, order);
        auto leaf = leafOf(37510, code + body + "x"); // an odd last byte is dropped
        tags.TagName(leaf);
        EXPECT_EQ(leaf->GetValue(0).toString(), QStringLiteral("H\u00E9!")) << order;
    }
}

TEST(TagNames, LeafWithoutIdAndThePrivateTable)
{
    QBuffer device;
    TagsFileStruct tags(&device, 0x4949);
    auto tiff = DataNode::Create();
    tags.TagName(tiff);
    EXPECT_EQ(tiff->name, QByteArray("Unknown ()"));
    auto gps = DataNode::Create();
    TagsFileStruct::GpsTagName(gps);
    EXPECT_EQ(gps->name, QByteArray("GPSVersionID"));

    auto layer = leafOf(61442, "x");
    tags.PrivateTagName(layer);
    EXPECT_EQ(layer->name, QByteArray("LayerName"));
    auto other = leafOf(271, "x");
    tags.PrivateTagName(other);
    EXPECT_EQ(other->name, QByteArray("Make"));
}

TEST(TagNames, IptcIdsAreTheInverseOfTheTable)
{
    struct Case { const char* name; bool found; quint32 id; };
    const Case cases[] = {
        {"SubLocation", true, 0x2005C}, {"ProvinceState", true, 0x2005F}, {"ObjectTypeReference", true, 0x20003},
        {"RasterizedCaption", true, 0x2007D}, {"ModelVersion", true, 0x10000}, {"CodeCharacterSet", false, 0},
        {"keywords", false, 0}, {"Creator's jobtitle", true, 0x20055},
    };
    for (const Case& c : cases) {
        quint32 id = 0;
        EXPECT_EQ(TagsFileStruct::IptcDatasetId(c.name, id), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(id, c.id) << c.name;
        }
    }
}
