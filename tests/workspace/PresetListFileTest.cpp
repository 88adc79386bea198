// The filter's preset-list files: what the reader accepts and refuses (with the message and the
// place the presets dialog shows), how option values are stored, what the writer leaves out, and
// the built-in lists of both engines read through the same reader.
#include "workspace/presets/BuiltinPresets.h"
#include "workspace/presets/PresetListReader.h"
#include "workspace/OptionIds.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using Qorva::OptionSet;
using Qorva::OptionSetList;
using Qorva::optionId;

QString wrap(const char* body, const char* head = "<preset_list version=\"1.0\" useStyle=\"aSVA\">")
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n%1%2</preset_list>\n").arg(QLatin1String(head), QString::fromUtf8(body));
}

bool readText(const QString& text, OptionSetList& list, Qorva::PresetListReader* reader = nullptr)
{
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly | QIODevice::Text);
    Qorva::PresetListReader own;
    return (reader ? *reader : own).read(&buffer, list);
}

QByteArray writeList(const OptionSetList& list, int first = 0)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly | QIODevice::Text);
    EXPECT_TRUE(Qorva::PresetListWriter().write(&buffer, list, first));
    return bytes;
}

TEST(PresetListFile, RefusedFilesGiveTheFormatMessages)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?><!DOCTYPE presets><preset_list version=\"1.0\" useStyle=\"aSVA\"/>",
         "The file is not an 'preset_list' file."},
        {"<?xml version=\"1.0\"?><preset_list version=\"1.1\" useStyle=\"aSVA\"/>",
         "The file is not an 'preset_list' version 1.0 file."},
        {"<?xml version=\"1.0\"?><presets version=\"1.0\" useStyle=\"aSVA\"/>",
         "The file is not an 'preset_list' version 1.0 file."},
        {"", "The file is not an 'preset_list' version 1.0 file."},
        {"<?xml version=\"1.0\"?><preset_list version=\"1.0\" useStyle=\"aSVB\"/>", "Unsupported mode 'aSVB'."},
        {"<?xml version=\"1.0\"?><preset_list version=\"1.0\" useStyle=\"aSVAA\"/>", "Unsupported mode 'aSVAA'."},
        {"<?xml version=\"1.0\"?><preset_list version=\"1.0\"/>", "Unsupported mode ''."},
    };
    for (const Case& c : cases) {
        OptionSetList list;
        Qorva::PresetListReader reader;
        EXPECT_FALSE(readText(QString::fromUtf8(c.text), list, &reader)) << c.text;
        EXPECT_EQ(reader.errorString(), QString::fromUtf8(c.message)) << c.text;
    }
}

TEST(PresetListFile, AcceptedHeadsAndMalformedXml)
{
    OptionSetList list;
    // No document type declaration, and the older style code.
    EXPECT_TRUE(readText(wrap("<preset name=\"A\"/>", "<preset_list version=\"1.0\" useStyle=\"aSV7\">"), list));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, QStringLiteral("A"));
    EXPECT_EQ(list[0].version, QStringLiteral("1.1"));

    Qorva::PresetListReader reader;
    EXPECT_FALSE(readText(QStringLiteral("<?xml version=\"1.0\"?>\n<preset_list version=\"1.0\" useStyle=\"aSVA\">\n"
                                         "<preset name=\"A\">\n<oops></preset>"),
                          list, &reader));
    EXPECT_FALSE(reader.errorString().isEmpty());
    EXPECT_EQ(reader.lineNumber(), 4) << "the place of the mismatched tag";
}

TEST(PresetListFile, OptionValuesAreStoredByKind)
{
    struct Case
    {
        const char* id;
        const char* value;
        const char* stored; // nullptr: the option is dropped
    };
    const Case cases[] = {
        {"kABU", "TRUE", "1"}, {"kABU", "1", "0"},    {"kABU", "no", "0"},  {"kPAI", "Yes", "1"},
        {"kALA", "Yes", "100"}, {"kALA", "no", "0"}, {"kALA", "85", "85"}, {"kALA", "false", "0"},
        {"kAL", "5", nullptr},  {"kALAA", "5", nullptr}, {"kASt", "1", nullptr}, {"kAMo", "yes", nullptr},
    };
    for (const Case& c : cases) {
        OptionSetList list;
        const QString body = QStringLiteral("<preset name=\"p\"><hushwright_option id=\"7\"><option id=\"%1\" value=\"%2\"/>"
                                            "</hushwright_option></preset>")
                                 .arg(QLatin1String(c.id), QLatin1String(c.value));
        ASSERT_TRUE(readText(wrap(body.toUtf8().constData()), list)) << c.id;
        ASSERT_EQ(list.size(), 1);
        if (!c.stored) {
            EXPECT_TRUE(list[0].options.isEmpty()) << c.id << " " << c.value;
            continue;
        }
        ASSERT_EQ(list[0].options.size(), 1) << c.id;
        EXPECT_EQ(list[0].text(Qorva::fourCharCode(QLatin1String(c.id))), QLatin1String(c.stored))
            << c.id << " " << c.value;
    }
}

TEST(PresetListFile, OtherElementsAreSkippedAndLaterValuesWin)
{
    OptionSetList list;
    ASSERT_TRUE(readText(wrap("<other><preset name=\"hidden\"/></other>"
                              "<preset><note><option id=\"kALA\" value=\"1\"/></note>"
                              "<hushwright_option id=\"1\"><option id=\"kALA\" value=\"10\"/><x/>"
                              "<option id=\"kALA\" value=\"20\">text<i/></option></hushwright_option></preset>"),
                         list));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, QString());
    ASSERT_EQ(list[0].options.size(), 1);
    EXPECT_EQ(list[0].text(optionId("kALA")), QStringLiteral("20"));
}

TEST(PresetListFile, WriterKeepsTableOptionsOnlyAndRoundTrips)
{
    OptionSet a;
    a.name = QStringLiteral("Mine & <yours>");
    a.setText(optionId("kAMo"), QStringLiteral("1"));
    a.setText(optionId("kASt"), QStringLiteral("1"));
    a.setText(optionId("kALA"), QStringLiteral("85"));
    a.setText(optionId("kABU"), QStringLiteral("1"));
    a.setText(optionId("kPAI"), QStringLiteral("0"));
    a.setText(optionId("kMNo"), QStringLiteral("2"));
    OptionSet b;
    b.name = QStringLiteral("Second");
    b.setText(optionId("kABU"), QStringLiteral("true"));
    const QByteArray bytes = writeList({a, b});
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(bytes.contains("<!DOCTYPE preset_list>"));
    EXPECT_TRUE(bytes.contains("<preset_list version=\"1.0\" useStyle=\"aSVA\">"));
    EXPECT_FALSE(bytes.contains("kAMo"));
    EXPECT_FALSE(bytes.contains("kASt"));
    // Table order, not the set's order.
    EXPECT_LT(bytes.indexOf("kMNo"), bytes.indexOf("kALA"));

    OptionSetList back;
    ASSERT_TRUE(readText(QString::fromUtf8(bytes), back));
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].name, a.name);
    EXPECT_EQ(back[0].options.size(), 4);
    EXPECT_EQ(back[0].text(optionId("kALA")), QStringLiteral("85"));
    EXPECT_EQ(back[0].text(optionId("kABU")), QStringLiteral("1"));
    EXPECT_EQ(back[0].text(optionId("kPAI")), QStringLiteral("0"));
    EXPECT_EQ(back[1].text(optionId("kABU")), QStringLiteral("0")) << "only \"1\" is written yes";

    // From an index, and an empty list.
    ASSERT_TRUE(readText(QString::fromUtf8(writeList({a, b}, 1)), back));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].name, QStringLiteral("Second"));
    back.append(a);
    ASSERT_TRUE(readText(QString::fromUtf8(writeList({})), back));
    EXPECT_TRUE(back.isEmpty());
}

TEST(PresetListFile, ControlCharactersOfADamagedStoredTextAreLeftOutSoTheListStaysReadable)
{
    OptionSet a;
    a.name = QStringLiteral("My\x01 look\tone");
    a.setText(optionId("kALA"), QString::fromUtf8("85\x01\x00\x00\x01x", 7));
    a.setText(optionId("kAHB"), QString(QChar(0xD800)) + QStringLiteral("6"));
    const QByteArray bytes = writeList({a});
    ASSERT_FALSE(bytes.isEmpty());
    OptionSetList back;
    ASSERT_TRUE(readText(QString::fromUtf8(bytes), back));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].name, QStringLiteral("My look\tone"));
    EXPECT_EQ(back[0].text(optionId("kALA")), QStringLiteral("85x"));
    EXPECT_EQ(back[0].text(optionId("kAHB")), QStringLiteral("6"));
}

TEST(PresetListFile, WriteFailureIsReported)
{
    QBuffer closed;
    EXPECT_FALSE(Qorva::PresetListWriter().write(&closed, {OptionSet{}}));
}

TEST(PresetListFile, LimitsRefuseOversizedInput)
{
    OptionSetList list;
    Qorva::PresetListReader reader;
    QString many = wrap("");
    many.insert(many.indexOf(QLatin1String("</preset_list>")),
                QStringLiteral("<preset/>").repeated(Qorva::PresetListReader::maxPresets + 1));
    EXPECT_FALSE(readText(many, list, &reader));
    EXPECT_EQ(list.size(), Qorva::PresetListReader::maxPresets);
    EXPECT_FALSE(reader.errorString().isEmpty());

    QByteArray huge(int(Qorva::PresetListReader::maxFileBytes) + 1, ' ');
    QBuffer buffer(&huge);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_FALSE(reader.read(&buffer, list));
    EXPECT_EQ(reader.errorString(), QStringLiteral("The file is too large."));
}

TEST(PresetListFile, BuiltInListsHoldTheTables)
{
    struct Expect
    {
        bool ai;
        int count;
        int index;
        const char* name;
        const char* id;
        const char* value;
    };
    const Expect rows[] = {
        {false, 13, 0, "Extreme Denoising", "kALN", "84"},
        {false, 13, 3, "Intense", "kAUA", "100"},
        {false, 13, 6, "Satin", "kALA", "100"},
        {false, 13, 10, "Demoiré*", "kABU", "1"},
        {false, 13, 12, "Soft Blur*", "kALS", "25"},
        {true, 4, 0, "Default", "kPED", "100"},
        {true, 4, 2, "Strong Denoise", "kPAI", "1"},
        {true, 4, 3, "Weak Denoise", "kMAI", "0"},
        {true, 4, 1, "Remove Artifacts", "kABS", "1"},
    };
    for (const Expect& e : rows) {
        QFile file(Qorva::builtinPresetsPath(e.ai));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
        OptionSetList list;
        ASSERT_TRUE(Qorva::PresetListReader().read(&file, list));
        ASSERT_EQ(list.size(), e.count);
        EXPECT_EQ(list[e.index].name, QString::fromUtf8(e.name));
        EXPECT_EQ(list[e.index].text(Qorva::fourCharCode(QLatin1String(e.id))), QLatin1String(e.value)) << e.name;
    }
    QFile classic(Qorva::builtinPresetsPath(false));
    ASSERT_TRUE(classic.open(QIODevice::ReadOnly));
    OptionSetList list;
    ASSERT_TRUE(Qorva::PresetListReader().read(&classic, list));
    EXPECT_FALSE(list[2].options.isEmpty());
    EXPECT_EQ(list[2].text(optionId("kAHB"), QStringLiteral("absent")), QStringLiteral("absent")) << "Hard Edges";
}

} // namespace
