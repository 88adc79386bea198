// The IPTC block: datasets into leaves and back, character sets, cut and foreign datasets, and
// the extended length of large values.
#include "formats/TagsFileStruct.h"

#include <QDate>
#include <QTime>

#include <gtest/gtest.h>

using namespace Qorva::Document;
using namespace Qorva::Document::FileFormat;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

std::shared_ptr<ContainerNode> loadBlock(const QByteArray& block, bool* ok = nullptr)
{
    auto root = ContainerNode::Create();
    const bool result = TagsFileStruct::LoadIPTC(root, block);
    if (ok)
        *ok = result;
    return root->GetContainer("IPTC");
}

QByteArray saveSection(const std::function<void(MetaDataSection&)>& fill)
{
    MetaData meta;
    fill(*meta.GetOrCreateSection("IPTC"));
    return TagsFileStruct::SaveIPTC(&meta);
}

} // namespace

TEST(Iptc, RepeatedDatasetsBecomeOneLeaf)
{
    bool ok = false;
    const auto iptc = loadBlock(hex("1C021900036162631C0219000264651C0200000200041C02370008") + "20210304", &ok);
    EXPECT_TRUE(ok);
    ASSERT_EQ(iptc->name, QByteArray("IPTC"));
    const auto keywords = iptc->GetData("Keywords");
    EXPECT_EQ(keywords->GetAttribute("Id"), QVariant(0x20019));
    EXPECT_EQ(keywords->values, (std::vector<QVariant>{QStringLiteral("abc"), QStringLiteral("de")}));
    EXPECT_EQ(iptc->GetData("RecordVersion")->GetValue(0), QVariant(4));
    EXPECT_EQ(iptc->GetData("DateCreated")->GetValue(0), QVariant(QDate(2021, 3, 4)));
}

TEST(Iptc, CharacterSetMarker)
{
    const QByteArray text = hex("1C0278000443C3A97A"); // Caption: "C", e-acute in UTF-8, "z"
    const auto utf8 = loadBlock(hex("1C015A00031B2547") + text);
    EXPECT_EQ(utf8->GetData("Caption")->GetValue(0).toString(), QStringLiteral("C\u00E9z"));
    EXPECT_EQ(utf8->GetData("CodeCharacterSet")->GetValue(0).toByteArray(), hex("1B2547"));
    const auto local = loadBlock(text);
    EXPECT_EQ(local->GetData("Caption")->GetValue(0).toString(), QString::fromLocal8Bit(hex("43C3A97A")));
}

TEST(Iptc, MalformedBlocks)
{
    struct Case { const char* why; QByteArray block; bool ok; int leaves; QVariant first; };
    const Case cases[] = {
        {"record 3 skipped", hex("1C0305000178") + hex("1C02050001") + "y", true, 1, QStringLiteral("y")},
        {"last dataset cut short", hex("1C02050010") + "abc", true, 1, QStringLiteral("abc")},
        {"stray tail", hex("1C02050001") + "y" + hex("1C0205"), true, 1, QStringLiteral("y")},
        {"record version past the end", hex("1C02000002"), false, 1, {}},
        {"text to the first zero", hex("1C02050005") + QByteArray("ab\0cd", 5), true, 1, QStringLiteral("ab")},
        {"bad extended length", hex("1C02058009") + "abcdefghij", false, 0, {}},
        {"empty", QByteArray(), true, 0, {}},
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        const auto iptc = loadBlock(c.block, &ok);
        EXPECT_EQ(ok, c.ok) << c.why;
        EXPECT_EQ(int(iptc->data.size()), c.leaves) << c.why;
        if (c.first.isValid()) {
            EXPECT_EQ(iptc->GetData(0)->GetValue(0), c.first) << c.why;
        }
    }
}

TEST(Iptc, SavesDatasetsInEntryOrder)
{
    struct Case { const char* why; std::function<void(MetaDataSection&)> fill; QByteArray want; };
    const Case cases[] = {
        {"list and text",
         [](MetaDataSection& s) {
             s.SetValue("Keywords", QVariantList{QStringLiteral("abc"), QStringLiteral("de")});
             s.SetValue("City", QStringLiteral("Oslo"));
         },
         hex("1C021900036162631C0219000264651C025A00044F736C6F")},
        {"date", [](MetaDataSection& s) { s.SetValue("DateCreated", QDate(2021, 3, 4)); },
         hex("1C02370008") + "20210304"},
        {"time", [](MetaDataSection& s) { s.SetValue("TimeCreated", QTime(12, 34, 56)); },
         hex("1C023C000B") + "123456+0000"},
        {"record version", [](MetaDataSection& s) { s.SetValue("RecordVersion", 4); }, hex("1C0200000200 04")},
        {"object type and rasterized caption",
         [](MetaDataSection& s) {
             s.SetValue("ObjectTypeReference", QStringLiteral("a"));
             s.SetValue("RasterizedCaption", QStringLiteral("b"));
         },
         hex("1C0203000161") + hex("1C027D000162")},
        {"unknown names dropped, character set first",
         [](MetaDataSection& s) {
             s.SetValue("Nonsense", 1);
             s.SetValue("Caption", QStringLiteral("\u00E9"));
             s.SetValue("CodeCharacterSet", hex("1B2547"));
         },
         hex("1C015A00031B2547") + hex("1C02780002C3A9")},
        {"other character sets are not written",
         [](MetaDataSection& s) {
             s.SetValue("CodeCharacterSet", QByteArray("x"));
             s.SetValue("City", QStringLiteral("A"));
         },
         hex("1C025A000141")},
        {"empty section", [](MetaDataSection&) {}, QByteArray()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(saveSection(c.fill).toHex(' '), c.want.toHex(' ')) << c.why;
    EXPECT_TRUE(TagsFileStruct::SaveIPTC(nullptr).isEmpty());
    MetaData noIptc;
    noIptc.GetOrCreateSection("EXIF")->SetValue("Make", 1);
    EXPECT_TRUE(TagsFileStruct::SaveIPTC(&noIptc).isEmpty());
}

TEST(Iptc, ProvinceAndSubLocationStayApart)
{
    const auto iptc = loadBlock(hex("1C025C000141") + hex("1C025F000142"));
    MetaData::Ptr meta(new MetaData);
    auto root = ContainerNode::Create();
    root->SetContainer(iptc);
    MergeMetaData(meta, root);
    EXPECT_EQ(meta->GetSection("IPTC")->GetValue("SubLocation").toString(), QStringLiteral("A"));
    EXPECT_EQ(meta->GetSection("IPTC")->GetValue("ProvinceState").toString(), QStringLiteral("B"));
    EXPECT_EQ(TagsFileStruct::SaveIPTC(meta.get()), hex("1C025C000141") + hex("1C025F000142"));
}

TEST(Iptc, LargeValuesUseTheExtendedLength)
{
    const QString caption(40000, QLatin1Char('w'));
    const QByteArray block = saveSection([&](MetaDataSection& s) {
        s.SetValue("Caption", caption);
        s.SetValue("City", QStringLiteral("X"));
    });
    EXPECT_EQ(block.left(9), hex("1C02788004") + hex("00009C40"));
    bool ok = false;
    const auto iptc = loadBlock(block, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(iptc->GetData("Caption")->GetValue(0).toString(), caption);
    EXPECT_EQ(iptc->GetData("City")->GetValue(0).toString(), QStringLiteral("X"));
}

TEST(Iptc, RoundTripThroughTheDocument)
{
    const QByteArray block = hex("1C015A00031B2547") + hex("1C0200000200 04") + hex("1C021900036162631C021900026465") +
                             hex("1C02370008") + "20210304" + hex("1C023C000B") + "123456+0000" +
                             hex("1C02780002C3A9");
    auto root = ContainerNode::Create();
    ASSERT_TRUE(TagsFileStruct::LoadIPTC(root, block));
    MetaData::Ptr meta(new MetaData);
    MergeMetaData(meta, root);
    EXPECT_EQ(TagsFileStruct::SaveIPTC(meta.get()).toHex(' '), block.toHex(' '));
}
