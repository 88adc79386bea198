#include "app/OptionSet.h"

#include <QCoreApplication>
#include <QTranslator>
#include <gtest/gtest.h>

#include "QtPrinters.h"

using Qorva::OptionSet;

namespace {

OptionSet soft()
{
    OptionSet set;
    set.name = "Soft";
    set.setInt(1, 5);
    set.setText(2, "abc");
    return set;
}

TEST(OptionSet, TextFormBothWays)
{
    const QString text = soft().toString();
    EXPECT_EQ(text, "name{=}Soft{;}version{=}1.1{;}1{=}5{;}2{=}abc");
    OptionSet back;
    ASSERT_TRUE(back.fromString(text));
    EXPECT_EQ(back.name, "Soft");
    EXPECT_EQ(back.version, "1.1");
    EXPECT_EQ(back.options, soft().options);

    OptionSet older;
    ASSERT_TRUE(older.fromString("name=Soft;version=1.0;1=5;2=abc"));
    EXPECT_EQ(older.version, "1.0");
    EXPECT_EQ(older.options, soft().options);

    OptionSet skipping;
    ASSERT_TRUE(skipping.fromString("name{=}A{;}{;}version{=}1.1{;}{;}3{=}x{;}"));
    EXPECT_EQ(skipping.text(3), "x");
    EXPECT_EQ(skipping.options.size(), 1);
}

TEST(OptionSet, MalformedTexts)
{
    OptionSet set = soft();
    EXPECT_FALSE(set.fromString(""));
    EXPECT_FALSE(set.fromString("name{=}Other"));
    EXPECT_FALSE(set.fromString("Name{=}Other{;}version{=}1.1"));
    EXPECT_EQ(set.name, "Soft") << "a bad header changes nothing";
    EXPECT_EQ(set.options.size(), 2);

    EXPECT_FALSE(set.fromString("name{=}New{;}version{=}1.1{;}3{=}x{;}novalue"));
    EXPECT_EQ(set.name, "Soft") << "nothing half-read is kept";
    EXPECT_EQ(set.options, soft().options);
}

// An id must be a decimal number from 0 to 2^31 - 1; any other refuses the whole text.
TEST(OptionSet, IdsOutOfRangeAreRefused)
{
    for (const char* id : {"abc", "-5", "+5", " 5", "5 ", "", "0x10", "99999999999", "4294967295", "2147483648"}) {
        OptionSet set = soft();
        EXPECT_FALSE(set.fromString(QString("name{=}N{;}version{=}1.1{;}%1{=}v").arg(id))) << id;
        EXPECT_EQ(set.name, "Soft") << id;
        EXPECT_EQ(set.options, soft().options) << id;
    }
    OptionSet set;
    ASSERT_TRUE(set.fromString("name{=}N{;}version{=}1.1{;}0{=}a{;}2147483647{=}b{;}007{=}c"));
    EXPECT_EQ(set.text(0), "a");
    EXPECT_EQ(set.text(2147483647), "b");
    EXPECT_EQ(set.text(7), "c");
}

// Lookups go through an index; it follows the setters, a new text and changes made to the list
// from outside, and names the first pair of an id that a text holds twice.
TEST(OptionSet, LookupsFollowEveryChangeOfTheList)
{
    OptionSet set;
    ASSERT_TRUE(set.fromString("name{=}N{;}version{=}1.1{;}4{=}first{;}5{=}x{;}4{=}second"));
    EXPECT_EQ(set.text(4), "first");
    set.setText(4, "changed");
    EXPECT_EQ(set.options.at(0).second, "changed");
    EXPECT_EQ(set.options.at(2).second, "second");

    OptionSet copy = set;
    copy.setInt(9, 1);
    EXPECT_EQ(set.text(9, "none"), "none") << "a copy's change stays in the copy";
    EXPECT_EQ(copy.intValue(9), 1);

    set.options[1].first = 6;
    EXPECT_EQ(set.text(6), "x");
    EXPECT_EQ(set.text(5, "gone"), "gone");
    set.options.removeFirst();
    EXPECT_EQ(set.text(4), "second");
    set.options.clear();
    EXPECT_EQ(set.text(4, "empty"), "empty");
    ASSERT_TRUE(set.fromString("name{=}N{;}version{=}1.1"));
    EXPECT_EQ(set.text(4, "empty"), "empty");
    set.setBool(3, true);
    EXPECT_TRUE(set.boolValue(3));

    for (int id = 0; id < 1000; ++id)
        set.setInt(id * 7, id);
    EXPECT_EQ(set.options.size(), 1001);
    EXPECT_EQ(set.intValue(7 * 999, -1), 999);
    EXPECT_TRUE(set.boolValue(3 * 7));
}

// Separators inside a name or a value must not split the text.
TEST(OptionSet, SeparatorsInNamesAndValuesRoundTrip)
{
    OptionSet set;
    set.name = "a{;}b{=}c{{}d{";
    set.setText(7, "x{;}y{=}z{");
    set.setText(8, "{");
    OptionSet back;
    ASSERT_TRUE(back.fromString(set.toString())) << set.toString().toStdString();
    EXPECT_EQ(back.name, set.name);
    EXPECT_EQ(back.options, set.options);
    set.name = "Plain; name=with older separators";
    ASSERT_TRUE(back.fromString(set.toString()));
    EXPECT_EQ(back.name, set.name);
}

// Every name and value comes back as it was, including those that hold the older form's marker
// ";version=1.0;" (which once made the reader take the older form and fail) or the escapes themselves.
TEST(OptionSet, EveryNameAndValueRoundTrips)
{
    const char* const texts[] = {
        ";version=1.0;", "a;version=1.0;b", "name=x;version=1.0;1=2", ";", ";;", "=", "{", "}", "{}", "{:}", "{{}",
        "{{}:}", "{;}", "{=}", "x{", "{:", ":}", "", " ", "caf\u00e9 ;{",
    };
    for (const char* text : texts) {
        OptionSet set;
        set.name = QString::fromUtf8(text);
        set.setText(1, QString::fromUtf8(text));
        set.setText(2, "plain");
        OptionSet back;
        ASSERT_TRUE(back.fromString(set.toString())) << text << " -> " << set.toString().toStdString();
        EXPECT_EQ(back.name, set.name) << text;
        EXPECT_EQ(back.options, set.options) << text;
        EXPECT_EQ(back.version, "1.1") << text;
    }
    // A text of the current form written before ';' was escaped still reads.
    OptionSet old;
    ASSERT_TRUE(old.fromString("name{=}a{{}b{;}version{=}1.1{;}5{=}c;d"));
    EXPECT_EQ(old.name, "a{b");
    EXPECT_EQ(old.text(5), "c;d");
}

TEST(OptionSet, Accessors)
{
    OptionSet set;
    set.setInt(9, 1);
    set.setText(3, "x");
    set.setInt(9, 4);
    ASSERT_EQ(set.options.size(), 2);
    EXPECT_EQ(set.options.at(0), qMakePair(9, QString("4"))) << "first insertion keeps its place";
    EXPECT_EQ(set.intValue(9, -1), 4);
    EXPECT_EQ(set.intValue(3, -1), 0);
    EXPECT_EQ(set.intValue(5, -1), -1);
    set.setBool(4, true);
    EXPECT_EQ(set.text(4), "1");
    set.setText(6, "true");
    EXPECT_FALSE(set.boolValue(6, true));
    EXPECT_TRUE(set.boolValue(4, false));
    EXPECT_TRUE(set.boolValue(77, true));
    EXPECT_EQ(set.text(77, "dflt"), "dflt");
}

class Upper : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        return QByteArray(context) == "Presets" ? QString::fromLatin1(source).toUpper() : QString();
    }
    bool isEmpty() const override { return false; }
};

TEST(OptionSet, DisplayNameKeepsTheMarkerAndItsSpaces)
{
    Upper translator;
    QCoreApplication::installTranslator(&translator);
    OptionSet set;
    set.name = "soft  *";
    EXPECT_EQ(set.displayName("Presets"), "SOFT  *");
    EXPECT_EQ(set.displayName(""), "soft  *");
    EXPECT_EQ(set.displayName(nullptr), "soft  *");
    set.name = "strong";
    EXPECT_EQ(set.displayName("Presets"), "STRONG");
    QCoreApplication::removeTranslator(&translator);
}

TEST(OptionSet, DisplayNameKeepsLettersBeyondAscii)
{
    OptionSet set;
    set.name = QString::fromUtf8("Demoiré*");
    EXPECT_EQ(set.displayName("Presets"), QString::fromUtf8("Demoiré*")) << "untranslated, and not garbled";
}

} // namespace
