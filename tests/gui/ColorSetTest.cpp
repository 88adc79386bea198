// The shared colour set: one live instance, its signals, and what it reads and writes.
#include "gui/ColorSet.h"

#include "KitTestSettings.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using namespace Qorva::GUI;
using Qorva::DataStorage::ColorExchange;

TEST(ColorSet, OneLiveInstanceReadBackAfterItsLastHolderLetsGo)
{
    GuiTest::KitTestSettings settings;
    {
        const auto a = ColorSet::instance();
        const auto b = ColorSet::instance();
        EXPECT_EQ(a.get(), b.get());
        EXPECT_EQ(a->foreground().toQColor(), QColor(Qt::black));
        EXPECT_EQ(a->background().toQColor(), QColor(Qt::white));
        a->setForegroundColor(ColorExchange(QColor(10, 20, 30)));
        a->setCustomColor(3, ColorExchange(QColor(1, 2, 3)));
    }
    const auto c = ColorSet::instance();
    EXPECT_EQ(c->foreground().toQColor(), QColor(10, 20, 30));
    EXPECT_EQ(c->custom(3).color.toQColor(), QColor(1, 2, 3));
    EXPECT_EQ(c->custom(3).drawed, 0xFF010203u);
    EXPECT_EQ(c->custom(4).drawed, 0u);
}

TEST(ColorSet, SameForegroundIsInstalledButNotChanged)
{
    GuiTest::KitTestSettings settings;
    const auto set = ColorSet::instance();
    QSignalSpy changed(set.get(), &ColorSet::foregroundChanged);
    QSignalSpy installed(set.get(), &ColorSet::foregroundInstalled);
    QSignalSpy backChanged(set.get(), &ColorSet::backgroundChanged);
    set->setForegroundColor(ColorExchange(QColor(Qt::black)));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(installed.count(), 1);
    set->setForegroundColor(ColorExchange(QColor(0, 0, 0, 10)));
    EXPECT_EQ(changed.count(), 0) << "alpha alone is no change";
    EXPECT_EQ(installed.count(), 2);
    set->setBackgroundColor(ColorExchange(QColor(Qt::red)));
    EXPECT_EQ(backChanged.count(), 1);
    EXPECT_EQ(changed.count(), 0);
}

TEST(ColorSet, CustomColoursSetUnsetAndOutOfRange)
{
    GuiTest::KitTestSettings settings;
    const auto set = ColorSet::instance();
    QSignalSpy spy(set.get(), &ColorSet::customChanged);
    for (int index : { 25, -1, 1000 })
        set->setCustomColor(index, ColorExchange(QColor(Qt::red)));
    EXPECT_EQ(spy.count(), 0) << "indexes outside 0 to 24";
    set->setCustomColor(24, ColorExchange(QColor(Qt::transparent)));
    EXPECT_EQ(spy.count(), 0) << "unsetting an unset entry";
    set->setCustomColor(24, ColorExchange(QColor(Qt::red)));
    set->setCustomColor(24, ColorExchange(QColor(Qt::red)));
    EXPECT_EQ(spy.count(), 1);
    set->setCustomColor(24, ColorExchange(QColor(Qt::transparent)));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(set->custom(24).drawed, 0u);
    EXPECT_EQ(set->custom(24).color.toQColor(), QColor(Qt::red)) << "the colour stays, unset";
}

TEST(ColorSet, AWriteLeavesADrawedKeyForAll25AndColoursOnlyForSetEntries)
{
    GuiTest::KitTestSettings settings;
    // A stale entry with a zero alpha byte loads as unset and loses its name and colour.
    settings.setValue("Components/SharedColorSet/customColors/7/drawed", 0x00FF0000u);
    settings.setValue("Components/SharedColorSet/customColors/7/name", "stale");
    settings.setValue("Components/SharedColorSet/customColors/30/drawed", 0xFFFFFFFFu);
    {
        const auto set = ColorSet::instance();
        EXPECT_TRUE(set->custom(6).name.isEmpty());
        set->setCustomColor(0, ColorExchange(QColor(9, 8, 7)));
    }
    const QStringList keys = settings.keys("Components/SharedColorSet/customColors");
    int drawed = 0;
    for (const QString& key : keys)
        drawed += key.endsWith("/drawed");
    EXPECT_EQ(drawed, 25);
    EXPECT_FALSE(keys.contains("30/drawed")) << "the group is rewritten whole";
    EXPECT_FALSE(keys.contains("7/name"));
    EXPECT_TRUE(keys.contains("1/name"));
    EXPECT_TRUE(keys.contains("1/R"));
    EXPECT_FALSE(keys.contains("2/R"));
    EXPECT_EQ(settings.value("Components/SharedColorSet/customColors/1/drawed").toUInt(), 0xFF090807u);
}

} // namespace
