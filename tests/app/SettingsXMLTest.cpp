#include "app/SettingsGroup.h"
#include "app/SettingsXML.h"

#include <QColor>
#include <QFile>
#include <QRect>
#include <QSize>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "QtPrinters.h"

using namespace Qorva;

namespace {

QByteArray writeMap(SettingsMap& map)
{
    QByteArray bytes;
    {
        SettingsXML xml(&bytes, false);
        for (const QString& key : map.allKeys())
            xml.setValue(key, map.value(key));
    }
    return bytes;
}

TEST(SettingsMap, ContainsAndRemove)
{
    SettingsMap map;
    map.setValue("A/x", 1);
    EXPECT_TRUE(map.contains("A"));
    EXPECT_TRUE(map.contains("A/"));
    EXPECT_TRUE(map.contains("A/x"));
    EXPECT_FALSE(map.contains("A/"
                              "x/y"));
    SettingsMap onlyAB;
    onlyAB.setValue("AB", 1);
    EXPECT_FALSE(onlyAB.contains("A"));

    SettingsMap m;
    for (const char* key : {"aa", "ab", "abc", "ab/x", "ac"})
        m.setValue(key, 1);
    m.modified = false;
    m.remove("ab");
    EXPECT_TRUE(m.modified);
    EXPECT_EQ(m.allKeys(), (QStringList{"aa", "ac"}));
    m.remove("");
    EXPECT_FALSE(m.hasKeys());
    EXPECT_EQ(m.value("none", 5).toInt(), 5);
}

TEST(SettingsXML, WritesGroupsItemsAndEmptyGroupsAndReadsThemBack)
{
    QByteArray bytes;
    {
        SettingsXML xml(&bytes, false);
        xml.setValue("A/x", 1);
        xml.setValue("A/y", "s");
        xml.setValue("B/" + SettingsXML::nilKey, QString());
        xml.setValue("z", true);
    }
    const QByteArray want = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<Qorva>\n"
                            "    <group name=\"A\">\n"
                            "        <item x=\"1\"/>\n"
                            "        <item y=\"s\"/>\n"
                            "    </group>\n"
                            "    <group name=\"B\"/>\n"
                            "    <item z=\"true\"/>\n"
                            "</Qorva>\n";
    EXPECT_EQ(bytes, want);

    SettingsXML back(&bytes, true);
    EXPECT_EQ(back.status(), 0);
    EXPECT_EQ(back.allKeys(), (QStringList{"A/x", "A/y", "B/@{nil}@", "z"}));
    EXPECT_EQ(back.value("A/x").userType(), QMetaType::Int);
    EXPECT_EQ(back.value("z").userType(), QMetaType::Bool);
    EXPECT_FALSE(back.modified);
    EXPECT_EQ(SettingsGroupRO(&back, "B").childKeys(), QStringList{"@{nil}@"});
}

TEST(SettingsXML, ValueTexts)
{
    struct Case { QVariant value; const char* text; };
    const Case cases[] = {
        {QVariant(2.0), "2.0"},
        {QVariant(1.5), "1.5"},
        {QVariant(0.1234567), "0.123457"},
        {QVariant(1e-7), "0.0"},
        {QVariant(-3), "-3"},
        {QVariant(QRect(10, 20, 30, 40)), "@Rect(10 20 30 40)"},
        {QVariant(QSize(3, 4)), "@Size(3 4)"},
        {QVariant(QPoint(-1, 2)), "@Point(-1 2)"},
        {QVariant(QString("@home")), "@@home"},
        {QVariant(), "@Invalid()"},
        {QVariant::fromValue(AdobeEnumerated(bytesToFourCC("Ornt"), bytesToFourCC("Hrzn"))), "@Enum(Ornt Hrzn)"},
        {QVariant::fromValue(AdobeUntF(bytesToFourCC("#Prc"), 12.5)), "@UntF(#Prc 12.5)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsXML::variantToText(c.value), c.text) << c.text;

    EXPECT_EQ(SettingsXML::textToVariant("@Rect(10 20 30 40)").toRect(), QRect(10, 20, 30, 40));
    EXPECT_EQ(SettingsXML::textToVariant("@@home").toString(), "@home");
    const QVariant invalid = SettingsXML::textToVariant("@Invalid()");
    EXPECT_EQ(invalid.userType(), QMetaType::QString);
    EXPECT_EQ(invalid.toString(), "@Invalid()");
    EXPECT_EQ(SettingsXML::textToVariant("@Rect(1 2 3)").toString(), "@Rect(1 2 3)") << "word count decides";
    EXPECT_EQ(SettingsXML::textToVariant("@Rect(1  2 3)").toRect(), QRect(1, 0, 2, 3)) << "two spaces make an empty word";
    EXPECT_DOUBLE_EQ(SettingsXML::textToVariant("-2.5").toDouble(), -2.5);
    EXPECT_EQ(SettingsXML::textToVariant("-2.5").userType(), QMetaType::Double);
    EXPECT_EQ(SettingsXML::textToVariant("").userType(), QMetaType::QString);

    const auto e = SettingsXML::textToVariant("@Enum(Ornt Hrzn)").value<AdobeEnumerated>();
    EXPECT_EQ(fourCCToBytes(e.first), "Ornt");
    EXPECT_EQ(fourCCToBytes(e.second), "Hrzn");
    const QVariant pair = SettingsXML::textToVariant("@Enum(Ornt Hrzn)");
    using CodePair = QPair<quint32, quint32>;
    EXPECT_TRUE(pair.canConvert<CodePair>());
    EXPECT_EQ(pair.value<CodePair>().first, bytesToFourCC("Ornt"));
    EXPECT_EQ(bytesToFourCC("ab"), quint32('a') << 24 | quint32('b') << 16);
}

// Codes padded with spaces are common ("Rd  "); they must survive the trip.
TEST(SettingsXML, CodesWithSpacesRoundTrip)
{
    const AdobeEnumerated e(bytesToFourCC("Rd  "), bytesToFourCC("Bl  "));
    const QString text = SettingsXML::variantToText(QVariant::fromValue(e));
    EXPECT_EQ(text, "@Enum(Rd   Bl  )");
    const auto back = SettingsXML::textToVariant(text).value<AdobeEnumerated>();
    EXPECT_EQ(back.first, e.first);
    EXPECT_EQ(back.second, e.second);
    const auto u = SettingsXML::textToVariant("@UntF(#Pt  3.5)").value<AdobeUntF>();
    EXPECT_EQ(fourCCToBytes(u.first), "#Pt ");
    EXPECT_DOUBLE_EQ(u.second, 3.5);
}

// Every value must come back as it was written: texts that look like numbers or forms stay
// texts, key components that are no XML names stay keys, and other types keep their type.
TEST(SettingsXML, RoundTripKeepsKeysTypesAndTexts)
{
    SettingsMap map;
    const QStringList texts = {"10:30", "007", "true", "t", "1.50", "", "@Rect(1 2 3 4)", "@@x",
                               "line\nbreak\ttab", QString("ctl") + QChar(1), "<&\"'>", "-", "1e5"};
    for (int i = 0; i < texts.size(); ++i)
        map.setValue(QStringLiteral("T/t%1").arg(i), texts[i]);
    map.setValue("News/1", qlonglong(5000000000LL));
    map.setValue("News/2", qulonglong(18000000000000000000ULL));
    map.setValue("a b/c:d/\xc3\xa9", 1);
    map.setValue("under/_x0041_", 2);
    map.setValue("under/_x_", 3);
    map.setValue("_x_/k", 4);
    map.setValue("a", 5);
    map.setValue("a/b", 6);
    map.setValue("doubled//slash", 7);
    map.setValue("/lead", 8);
    map.setValue("Color", QColor(10, 20, 30));
    map.setValue("List", QStringList{"x", "y"});
    map.setValue("Bytes", QByteArray("\x00\x01", 2));
    map.setValue("Real", QPointF(0.5, 1.5));

    QByteArray bytes = writeMap(map);
    SettingsXML back(&bytes, true);
    ASSERT_EQ(back.status(), 0) << SettingsXML::lastError().toStdString() << "\n" << bytes.toStdString();
    EXPECT_EQ(back.allKeys(), map.allKeys()) << bytes.toStdString();
    for (const QString& key : map.allKeys()) {
        EXPECT_EQ(back.value(key), map.value(key)) << key.toStdString();
        EXPECT_EQ(back.value(key).userType(), map.value(key).userType()) << key.toStdString();
    }
}

TEST(SettingsXML, ReaderErrors)
{
    struct Case { const char* xml; const char* error; QStringList keys; };
    const Case cases[] = {
        {"<Qorva><array name=\"P\" size=\"2\"><aitem idx=\"1\" v=\"a\"/><aitem idx=\"2\" v=\"b\"/>"
         "<aitem idx=\"3\" v=\"c\"/></array></Qorva>",
         "Invalid Array item", {"P/1/v", "P/2/v"}},
        {"<Qorva><group/></Qorva>", "Expectied Attributes", {}},
        {"<Qorva><group name=\"\"/></Qorva>", "Expectied Group Name", {}},
        {"<Qorva><array size=\"1\"/></Qorva>", "Expectied Array Name", {}},
        {"<Qorva><array name=\"A\" size=\"0\"/></Qorva>", "Invalid Array Size", {}},
        {"<Qorva><item k=\"1\"/><group name=\"g\">", "Premature end of document.", {"k"}},
    };
    for (const Case& c : cases) {
        QByteArray bytes(c.xml);
        SettingsXML xml(&bytes, true);
        EXPECT_EQ(xml.status(), 1) << c.xml;
        EXPECT_TRUE(SettingsXML::lastError().contains(c.error)) << SettingsXML::lastError().toStdString();
        EXPECT_EQ(xml.allKeys(), c.keys) << c.xml;
        EXPECT_FALSE(xml.modified);
    }
    QByteArray tooMany("<Qorva><array name=\"P\" size=\"2\"><aitem idx=\"1\" v=\"a\"/><aitem idx=\"2\" v=\"b\"/>"
                       "<aitem idx=\"3\" v=\"c\"/></array></Qorva>");
    SettingsXML xml(&tooMany, true);
    EXPECT_EQ(SettingsXML::lastError(), "Error[2]: Invalid Array item (L: 1, C: 98)");

    QByteArray good("<Other><item k=\"1\"/><array name=\"P\" size=\"1\"><aitem idx=\"1\" v=\"2.0\"/></array></Other>");
    SettingsXML ok(&good, true);
    EXPECT_EQ(ok.status(), 0);
    EXPECT_TRUE(SettingsXML::lastError().isEmpty()) << "a good read empties the thread's error";
    EXPECT_EQ(ok.allKeys(), (QStringList{"P/1/v", "k"})) << "an item under the root has no path";
    EXPECT_EQ(ok.value("P/1/v").userType(), QMetaType::Double);
}

TEST(SettingsXML, LastErrorIsPerThread)
{
    QByteArray bad("<Qorva><group/></Qorva>");
    SettingsXML xml(&bad, true);
    ASSERT_FALSE(SettingsXML::lastError().isEmpty());
    QString seen = "unset";
    QThread* t = QThread::create([&] { seen = SettingsXML::lastError(); });
    t->start();
    t->wait();
    delete t;
    EXPECT_TRUE(seen.isEmpty());
}

TEST(SettingsXML, FilesAreWrittenOnSyncAndOnDestruction)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("deep/er/presets.xml");
    {
        SettingsXML xml(path, false);
        SettingsArrayRW a(SettingsGroupRW(&xml, "Presets"), "List", -1);
        a.setArrayIndex(0);
        a.setValue("Name", "Soft");
    }
    SettingsXML back(path, true);
    EXPECT_EQ(back.status(), 0);
    EXPECT_EQ(back.value("Presets/List/size").toInt(), 1);
    EXPECT_EQ(back.value("Presets/List/1/Name").toString(), "Soft");
    EXPECT_EQ(back.fileName(), "");

    SettingsXML missing(dir.filePath("none.xml"), true);
    EXPECT_EQ(missing.status(), 1);
}

// A failed write stays pending: once the obstacle is gone, the next sync writes the file.
TEST(SettingsXML, FailedWriteIsRetried)
{
    QTemporaryDir dir;
    const QString blocker = dir.filePath("blocker");
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString path = blocker + "/settings.xml";
    SettingsXML xml(path, false);
    xml.setValue("k", 1);
    xml.sync();
    EXPECT_EQ(xml.status(), 1);
    EXPECT_TRUE(xml.modified);
    ASSERT_TRUE(QFile::remove(blocker));
    xml.sync();
    EXPECT_EQ(xml.status(), 0);
    EXPECT_FALSE(xml.modified);
    EXPECT_EQ(SettingsXML(path, true).value("k").toInt(), 1);
}

TEST(SettingsXML, ByteArrayHoldsExactlyTheNewText)
{
    QByteArray bytes(10000, 'x');
    {
        SettingsXML xml(&bytes, false);
        xml.setValue("k", 1);
    }
    EXPECT_TRUE(bytes.startsWith("<?xml"));
    EXPECT_TRUE(bytes.endsWith("</Qorva>\n"));
}

TEST(SettingsXML, VariantTextsOfUnsafeTypesStayText)
{
    // A string list announcing four billion entries in a few bytes.
    const QString huge = "@Variant(" + QString::fromLatin1(QByteArray("\x00\x00\x00\x0b\xff\xff\xff\xf0", 8).toBase64()) + ")";
    EXPECT_EQ(SettingsXML::textToVariant(huge).userType(), QMetaType::QString);
    // An image would need pixel data and a GUI; it is not a settings value.
    const QString image = "@Variant(" + QString::fromLatin1(QByteArray("\x00\x00\x00\x46\x00", 5).toBase64()) + ")";
    EXPECT_EQ(SettingsXML::textToVariant(image).userType(), QMetaType::QString);
    EXPECT_EQ(SettingsXML::textToVariant(SettingsXML::variantToText(QColor(1, 2, 3))).value<QColor>(), QColor(1, 2, 3));
}

} // namespace

namespace Limits {

QByteArray document(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Qorva>" + body + "</Qorva>\n";
}

QByteArray nestedGroups(int depth, const QByteArray& inner)
{
    return QByteArray("<group name=\"g\">").repeated(depth) + inner + QByteArray("</group>").repeated(depth);
}

QByteArray attributes(int count)
{
    QByteArray b = "<item";
    for (int i = 0; i < count; ++i)
        b += " a" + QByteArray::number(i) + "=\"1\"";
    return b + "/>";
}

QByteArray items(int count)
{
    QByteArray b;
    for (int i = 0; i < count; ++i)
        b += "<item k" + QByteArray::number(i) + "=\"1\"/>";
    return b;
}

} // namespace Limits

// Each limit: a text just within it reads, one just past it is refused as a whole with a message.
TEST(SettingsXML, LimitsOnHostileFiles)
{
    using namespace Limits;
    const int depth = SettingsXML::kMaxDepth;
    const QByteArray longName(SettingsXML::kMaxKeyLength - 2, 'n');
    struct Case { const char* what; QByteArray text; const char* error; };
    const Case refused[] = {
        {"file size", document("<item k=\"" + QByteArray(SettingsXML::kMaxFileBytes, 'x') + "\"/>"),
         "Settings file larger than"},
        {"nested groups", document(nestedGroups(depth + 1, "<item i=\"1\"/>")), "levels"},
        {"elements nested past the groups", document(QByteArray("<x>").repeated(depth + 2)), "Elements nested deeper"},
        {"slashes in a group name", document("<group name=\"" + QByteArray(depth + 1, '/') + "\"><item a=\"1\"/></group>"),
         "levels"},
        {"slashes in an array index",
         document("<array name=\"a\" size=\"1\"><aitem idx=\"" + QByteArray(depth, '/') + "\" v=\"1\"/></array>"),
         "Key deeper than"},
        {"key length", document("<group name=\"g\"><item " + longName + "x=\"1\"/></group>"), "Key longer than"},
        {"item count", document(items(SettingsXML::kMaxItems + 1)), "More than 65536 items"},
        {"attributes of one element", document(attributes(SettingsXML::kMaxAttributes + 1)),
         "more than 64 attributes"},
        {"document type", "<?xml version=\"1.0\"?><!DOCTYPE Qorva [<!ENTITY a \"b\">]><Qorva/>",
         "Document type declarations"},
        {"bad UTF-8", document("<item k=\"\xff\xfe\"/>"), "incorrectly encoded"},
        {"unknown encoding", "<?xml version=\"1.0\" encoding=\"no-such-code\"?><Qorva/>", "is unsupported"},
    };
    for (const Case& c : refused) {
        QByteArray bytes = c.text;
        SettingsXML xml(&bytes, true);
        EXPECT_EQ(xml.status(), 1) << c.what;
        EXPECT_TRUE(SettingsXML::lastError().contains(c.error, Qt::CaseInsensitive))
            << c.what << ": " << SettingsXML::lastError().toStdString();
        EXPECT_EQ(bytes, c.text) << c.what << ": a refused file is not written back";
    }
    const Case accepted[] = {
        {"nested groups", document(nestedGroups(depth, "<item i=\"1\"/>")), ""},
        {"key length", document("<group name=\"g\"><item " + longName + "=\"1\"/></group>"), ""},
        {"attributes", document(attributes(SettingsXML::kMaxAttributes)), ""},
        {"'=' and '>' inside values, comments and text",
         document("<!-- a=b c=d > --><item k=\"" + QByteArray("=&gt;").repeated(100) + "\"/>x=y"), ""},
        {"UTF-16 with a byte order mark", "", ""},
    };
    for (const Case& c : accepted) {
        QByteArray bytes = c.text;
        if (bytes.isEmpty()) {
            const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Qorva><item k=\"\u00e9\"/></Qorva>");
            bytes = QByteArray("\xff\xfe", 2)
                + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        }
        SettingsXML xml(&bytes, true);
        EXPECT_EQ(xml.status(), 0) << c.what << ": " << SettingsXML::lastError().toStdString();
        EXPECT_EQ(xml.allKeys().size(), 1) << c.what;
    }
}

// Keys the reader would refuse are left out of the written text, which stays readable and small.
TEST(SettingsXML, WriterLeavesOutKeysPastTheLimits)
{
    QByteArray bytes;
    {
        SettingsXML xml(&bytes, false);
        xml.setValue("kept/k", 1);
        xml.setValue(QString(40000, '/') + "deep", 2);
        xml.setValue(QString(SettingsXML::kMaxKeyLength + 1, 'L'), 3);
        xml.setValue(QString("a/").repeated(SettingsXML::kMaxDepth) + "k", 4);
    }
    EXPECT_LT(bytes.size(), 16384);
    SettingsXML back(&bytes, true);
    ASSERT_EQ(back.status(), 0) << SettingsXML::lastError().toStdString();
    EXPECT_EQ(back.allKeys(), (QStringList{QString("a/").repeated(SettingsXML::kMaxDepth) + "k", "kept/k"}));
}

// Rectangles whose width or far edge an int cannot hold: read as texts, written in the serialised
// form that keeps their edges.
TEST(SettingsXML, RectanglesPastTheIntRange)
{
    for (const char* text : {"@Rect(2147483647 0 10 10)", "@Rect(0 -2147483648 1 0)", "@Rect(-2147483648 0 0 1)"}) {
        const QVariant v = SettingsXML::textToVariant(text);
        EXPECT_EQ(v.userType(), QMetaType::QString) << text;
        EXPECT_EQ(v.toString(), text);
    }
    EXPECT_EQ(SettingsXML::textToVariant("@Rect(2147483637 -5 10 6)").toRect(), QRect(2147483637, -5, 10, 6));

    const QRect wide(QPoint(-1500000000, 0), QPoint(1500000000, 9));
    const QString text = SettingsXML::variantToText(wide);
    EXPECT_TRUE(text.startsWith("@Variant(")) << text.toStdString();
    EXPECT_EQ(SettingsXML::textToVariant(text).toRect(), wide);
    EXPECT_EQ(SettingsXML::variantToText(QRect(1, 2, 3, 4)), "@Rect(1 2 3 4)");
}
