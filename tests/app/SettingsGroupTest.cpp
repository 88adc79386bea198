#include "app/SettingsGroup.h"
#include "app/SettingsXML.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

using namespace Qorva;

namespace {

TEST(SettingsGroup, SlashTrimmingAndPrefixes)
{
    EXPECT_EQ(SettingsGroupRO::trimSlashes("///a//b//"), "a//b");
    EXPECT_EQ(SettingsGroupRO::trimSlashes("/"), "");
    EXPECT_EQ(SettingsGroupRO::groupPrefix(""), "");
    EXPECT_EQ(SettingsGroupRO::groupPrefix("/a/"), "a/");

    SettingsMap store;
    SettingsGroupRW root(&store, "");
    EXPECT_EQ(root.prefix(), "");
    root.setValue("top", 1);
    SettingsGroupRW a(&store, "//A/");
    SettingsGroupRW b(a, "B");
    EXPECT_EQ(b.groupName(), "A/B");
    b.setValue("/k/", 2);
    EXPECT_EQ(store.allKeys(), (QStringList{"A/B/k", "top"}));
    EXPECT_EQ(SettingsGroupRO(&store, "A").value("B/k", 0).toInt(), 2);
    EXPECT_TRUE(a.isWritable());
    EXPECT_FALSE(SettingsGroupRO(&store, "A").isWritable());
}

TEST(SettingsArray, ElementsAreNumberedFromOne)
{
    SettingsMap store;
    SettingsGroupRW g(&store, "G");
    {
        SettingsArrayRW p(g, "P", 2);
        p.setValue("k", "before");
        EXPECT_EQ(p.fullKey("k"), "G/P/k");
        p.setArrayIndex(0);
        p.setValue("k", "first");
        p.setArrayIndex(1);
        SettingsGroupRW inner(p, "Sub");
        inner.setValue("x", 3);
    }
    EXPECT_EQ(store.value("G/P/size").toInt(), 2);
    EXPECT_EQ(store.value("G/P/1/k").toString(), "first");
    EXPECT_EQ(store.value("G/P/2/Sub/x").toInt(), 3);

    SettingsArrayRO read(g, "P");
    EXPECT_EQ(read.size(), 2);
    read.setArrayIndex(0);
    EXPECT_EQ(read.value("k").toString(), "first");
    EXPECT_EQ(SettingsArrayRO(g, "Missing").size(), 0);
}

TEST(SettingsArray, SizeRules)
{
    SettingsMap store;
    SettingsGroupRW g(&store, "G");
    {
        SettingsArrayRW a(g, "A", -1);
        for (int i = 0; i < 7; ++i) {
            a.setArrayIndex(i);
            a.setValue("v", i);
        }
    }
    EXPECT_EQ(store.value("G/A/size").toInt(), 7);
    {
        SettingsArrayRW a(g, "A", -1);
        EXPECT_FALSE(store.contains("G/A/size")) << "an open-ended array drops its old size at once";
        for (int i = 0; i < 5; ++i)
            a.setArrayIndex(i);
    }
    EXPECT_EQ(store.value("G/A/size").toInt(), 5);
    EXPECT_EQ(store.value("G/A/7/v").toInt(), 6) << "elements past the new count stay";
    {
        SettingsArrayRW a(g, "A", -1);
    }
    EXPECT_EQ(store.value("G/A/size").toInt(), 0);
    {
        SettingsArrayRW a(g, "B", 3);
        EXPECT_EQ(store.value("G/B/size").toInt(), 3);
        a.setArrayIndex(7);
    }
    EXPECT_EQ(store.value("G/B/size").toInt(), 3);
}

TEST(SettingsGroup, Listing)
{
    SettingsMap store;
    store.setValue("G/a", 1);
    store.setValue("G/sub/b", 2);
    store.setValue("G/sub/c", 3);
    store.setValue("g/lower", 4);
    store.setValue("X/a", 5);
    store.setValue("x/b", 6);
    SettingsGroupRO g(&store, "G");
    EXPECT_TRUE(g.exists());
    EXPECT_EQ(g.keys(), (QStringList{"a", "sub/b", "sub/c", "lower"})) << "the prefix match ignores case";
    EXPECT_EQ(g.childKeys(), (QStringList{"a", "lower"}));
    EXPECT_EQ(g.childGroups(), QStringList{"sub"});
    EXPECT_EQ(SettingsGroupRO(&store, "").childGroups(), (QStringList{"G", "X", "g", "x"}));
    EXPECT_FALSE(SettingsGroupRO(&store, "Nothing").exists());
}

TEST(SettingsColor, WrittenAndRead)
{
    EXPECT_EQ(colorToSettingsText(QColor(255, 0, 0)), "RGB(1.00000/0.00000/0.00000)");
    const QColor red = colorFromSettingsText("RGB(1.00000/0.00000/0.00000)");
    EXPECT_EQ(red, QColor(255, 0, 0, 255));

    struct Case { const char* text; QColor want; };
    const Case cases[] = {
        {"rgb(0/0/0)", QColor(0, 0, 0)},
        {"(0/0/0)", QColor(0, 0, 0)},
        {"#ff8000", QColor(255, 128, 0)},
        {"#ff", QColor(255, 0, 0)},
        {"#ff80zz", QColor(255, 128, 0)},
        {"RGB(2/-1/x)", QColor(255, 0, 0)},
        {"RGB(0/0)", QColor(Qt::white)},
        {"(0.5/0.5//)", QColor(Qt::white)},
        {"white", QColor(Qt::white)},
        {"", QColor(Qt::white)},
    };
    for (const Case& c : cases) {
        const QColor got = colorFromSettingsText(c.text);
        EXPECT_EQ(got.rgba(), c.want.rgba()) << c.text;
    }
}

} // namespace
