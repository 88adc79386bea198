// The palette files, the extended colour roles and the fake-disabled look.
#include "StyleTestSupport.h"

#include "gui/StylePalette.h"

#include <QCheckBox>
#include <QVBoxLayout>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qorva::Style;

namespace {

QByteArray paletteDocument(const QByteArray& body, const QByteArray& doctype = "palette")
{
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE " + doctype + ">\n<palette version=\"1.0\">\n" + body + "\n</palette>\n";
}

QPalette readStandard(const QByteArray& body, const QPalette& base = QPalette())
{
    QXmlStreamReader reader(paletteDocument(body));
    return readStandardPalette(reader, base);
}

ExtendedPalette readExtended(const QByteArray& body, const ExtendedPalette& base = {})
{
    QXmlStreamReader reader(paletteDocument(body));
    return readExtendedPalette(reader, base);
}

TEST(StandardPaletteReader, ColourTextsAsTheFilesWriteThem)
{
    QPalette base;
    base.setColor(QPalette::Window, QColor(1, 2, 3));
    const struct
    {
        const char* value;
        QColor want;
    } cases[] = {
        {"47;47;47;", QColor(47, 47, 47)},     {"47;47;47", QColor(47, 47, 47)},
        {"47;;47;47", QColor(47, 47, 47)},     {" 47;47;47", QColor(47, 47, 47)},
        {"47;47;47;200", QColor(47, 47, 47)},  // only three numbers are used; alpha stays 255
        {"x;47;47", QColor(0, 47, 47)},        // text that is no number counts as 0
        {"47;47", QColor(1, 2, 3)},            // short of three numbers: the base colour stays
        {"", QColor(1, 2, 3)},
    };
    for (const auto& c : cases) {
        const QPalette p = readStandard(QByteArray("<color name=\"Window\" active=\"") + c.value + "\"/>", base);
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Window), c.want) << c.value;
    }
}

TEST(StandardPaletteReader, RolesGroupsAndUnknownNames)
{
    const QPalette p = readStandard(R"(
        <!-- a comment -->
        <color name=" Base " active="1;2;3" inactive="4;5;6" disabled="7;8;9"/>
        <group><color name="ToolTipText" active="10;11;12"/></group>
        <color name="None" active="200;200;200"/>
        <color name="base" active="200;200;200"/>
        <color name="Base" active="13;14;15"/>)");
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Base), QColor(13, 14, 15)) << "the later element wins";
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Base), QColor(4, 5, 6));
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Base), QColor(7, 8, 9));
    EXPECT_EQ(p.color(QPalette::Active, QPalette::ToolTipText), QColor(10, 11, 12)) << "nested elements count";
    EXPECT_EQ(standardRoleByName("AlternateBase"), QPalette::AlternateBase);
    EXPECT_EQ(standardRoleByName("NoRole"), QPalette::NoRole);
    EXPECT_EQ(standardRoleByName("window"), QPalette::NoRole);
}

TEST(PaletteReaders, WrongDocumentTypeThrowsAndMalformedXmlGivesTheBase)
{
    QPalette base;
    base.setColor(QPalette::Window, QColor(1, 2, 3));
    {
        QXmlStreamReader reader(paletteDocument("<color name=\"Window\" active=\"9;9;9\"/>", "settings"));
        try {
            readStandardPalette(reader, base);
            FAIL() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Type of document is not a palette");
        }
    }
    {
        QXmlStreamReader reader(paletteDocument("<color name=\"Window\" active=\"9;9;9\"/>", "settings"));
        EXPECT_THROW(readExtendedPalette(reader, {}), std::runtime_error);
    }
    // Everything read before the fault is dropped.
    QXmlStreamReader broken(QByteArray("<!DOCTYPE palette><palette><color name=\"Window\" active=\"9;9;9\"/><oops"));
    EXPECT_EQ(readStandardPalette(broken, base).color(QPalette::Window), QColor(1, 2, 3));
    QXmlStreamReader brokenExtended(QByteArray("<palette><color name=\"HintText\" active=\"9;9;9\"/></wrong>"));
    EXPECT_TRUE(readExtendedPalette(brokenExtended, {{5, 0xff112233}}).contains(5));
    EXPECT_EQ(readExtendedPalette(brokenExtended, {{5, 0xff112233}}).size(), 1);
}

TEST(ExtendedPaletteReader, ThreeOrFourNumbersAndKnownNamesOnly)
{
    StyleTest::MessageCatcher quiet; // Qt warns about the colour out of range
    const ExtendedPalette map = readExtended(R"(
        <color name="SwatchesLine" active="4;94;94;255"/>
        <color name="ColorPaletteGradient2" active="0;0;3;0"/>
        <color name="HintText" active="1;2;3;"/>
        <color name="WindowTitle" active="1;2"/>
        <color name="WindowBorder" active="1;2;3;4;5"/>
        <color name="TabTextColor" active="1;2;3"/>
        <color name="ViewportTilteScheme" active="255;255;255;160" other="x"/>
        <color name="SliderFrame" active="300;0;0"/>)");
    EXPECT_EQ(map.value(39), qRgba(4, 94, 94, 255));
    EXPECT_EQ(qAlpha(map.value(21)), 0);
    EXPECT_EQ(map.value(40), qRgba(1, 2, 3, 255));
    EXPECT_FALSE(map.contains(47)) << "two numbers";
    EXPECT_FALSE(map.contains(48)) << "five numbers";
    EXPECT_EQ(map.value(33), qRgba(255, 255, 255, 160));
    EXPECT_EQ(map.value(58), qRgba(0, 0, 0, 255)) << "a number outside 0..255: opaque black";
    EXPECT_EQ(map.size(), 5);
    EXPECT_EQ(extendedRoleByName("SliderRightColor"), 128);
    EXPECT_EQ(extendedRoleByName("None"), 0);
    EXPECT_EQ(extendedRoleByName("TabTextColor"), 0);
    EXPECT_EQ(extendedRoleName(56), QString("IndicatorArrowHidhlight"));
    EXPECT_EQ(extendedPaletteColor(map, 39), QColor(4, 94, 94));
    EXPECT_EQ(extendedPaletteColor(map, 38, Qt::red), QColor(Qt::red));
}

TEST(EmbeddedPalettes, SpotChecksOfTheOfferedLooks)
{
    struct Check
    {
        const char* look;
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        QRgb want;
    };
    const Check standard[] = {
        {"ModernDarkShadow", QPalette::Active, QPalette::Window, 0xff2f2f2f},
        {"ModernDarkShadow", QPalette::Disabled, QPalette::WindowText, 0xff696969},
        {"ModernDarkShadow", QPalette::Inactive, QPalette::ToolTipBase, 0xffffffdc},
        {"ModernDarkShadow", QPalette::Active, QPalette::ToolTipBase, 0xff0078e1},
        {"ModernLightShadow", QPalette::Active, QPalette::Window, 0xffc7c7c7},
        {"ModernLightShadow", QPalette::Disabled, QPalette::Button, 0xfff0f0f0},
        {"ModernMidShadow", QPalette::Disabled, QPalette::Link, 0xffc8f4ff},
        {"QorvaStyle", QPalette::Inactive, QPalette::Mid, 0xffcbcbcb},
        {"ModernStyle", QPalette::Inactive, QPalette::BrightText, 0xff7f7f7f},
    };
    for (const Check& c : standard) {
        std::unique_ptr<QStyle> style(createStyle(c.look));
        EXPECT_EQ(style->standardPalette().color(c.group, c.role).rgba(), c.want) << c.look << " role " << c.role;
    }
    const struct
    {
        const char* look;
        int role;
        QRgb want;
    } extended[] = {
        {"ModernDarkShadow", 115, 0xff0074d6},  {"ModernDarkShadow", 46, 0xff606060},
        {"ModernLightShadow", 2, 0x7f7f7f7f},   {"ModernLightShadow", 42, 0xff00ff00},
        {"ModernMidShadow", 85, 0x80414141},    {"ModernMidShadow", 128, 0xff1e1e1e},
        {"DarkStyle", 1, 0xff212121},           {"QorvaStyle", 1, 0xff989898},
    };
    for (const auto& c : extended) {
        std::unique_ptr<QorvaStyle> style(static_cast<QorvaStyle*>(createStyle(c.look)));
        EXPECT_EQ(extendedPaletteColor(style->extendedPalette(), c.role).rgba(), c.want) << c.look << " " << c.role;
    }
    std::unique_ptr<QorvaStyle> dark(static_cast<QorvaStyle*>(createStyle("ModernDarkShadow")));
    EXPECT_EQ(dark->extendedPalette().size(), 128 - 9) << "nine roles are absent";
    EXPECT_FALSE(dark->extendedPalette().contains(17));
}

TEST(ExtendedColor, ComesFromTheInstalledQorvaStyleOrTheFallback)
{
    StyleTest::installLook("ModernDarkShadow");
    EXPECT_EQ(extendedColor(115, Qt::red), QColor(0, 0x74, 0xd6));
    EXPECT_EQ(extendedColor("WindowTitle"), QColor(Qt::white));
    EXPECT_EQ(extendedColor(45, Qt::red), QColor(Qt::red)) << "absent role";
    EXPECT_EQ(extendedColor(999, Qt::red), QColor(Qt::red));
    QApplication::setStyle(createStyle("QorvaOldStyle"));
    EXPECT_EQ(extendedColor(115, Qt::red), QColor(Qt::red));
}

TEST(ThemePaletteFiles, MissingFilesWarnOnceAndKeepTheApplicationPalette)
{
    QorvaStyle style;
    style.setProperty("ResourcePath", ":/Styles/Nowhere/");
    StyleTest::MessageCatcher catcher;
    const QPalette p = style.standardPalette();
    EXPECT_EQ(p.color(QPalette::Window), QApplication::palette().color(QPalette::Window));
    EXPECT_TRUE(style.extendedPalette().isEmpty());
    style.standardPalette();
    EXPECT_EQ(catcher.count("Can not find standard palette file:"), 1) << "read at most once";
    EXPECT_EQ(catcher.count("Extended.palette"), 1);
}

// A panel with an enabled check box and one that was disabled on its own.
struct Panel
{
    QWidget window;
    QWidget* panel = new QWidget(&window);
    QCheckBox* inherited = new QCheckBox("Option", panel);
    QCheckBox* own = new QCheckBox("Own", panel);

    Panel()
    {
        auto* layout = new QVBoxLayout(panel);
        layout->addWidget(inherited);
        layout->addWidget(own);
        own->setEnabled(false);
        panel->setEnabled(false);
        inherited->setFocusPolicy(Qt::NoFocus); // no focus frame in the reference
        own->setFocusPolicy(Qt::NoFocus);
        window.resize(200, 80);
        panel->resize(200, 80);
        window.show();
    }
};

TEST(FakeDisabled, DisabledTreeDrawsAsEnabledExceptExplicitlyDisabledChildren)
{
    StyleTest::installLook("ModernDarkShadow");
    QApplication::setPalette(QApplication::style()->standardPalette());
    Panel reference; // the same tree, enabled
    reference.panel->setEnabled(true);
    Panel p;
    const QImage enabledLook = reference.inherited->grab().toImage();
    const QImage disabledLook = p.inherited->grab().toImage();
    ASSERT_NE(enabledLook, disabledLook) << "the looks differ at all";
    const QImage ownLook = reference.own->grab().toImage();

    setFakeDisabled(p.panel, 1, true);
    EXPECT_TRUE(isFakeDisabled(p.inherited));
    EXPECT_FALSE(isFakeDisabled(p.own));
    EXPECT_FALSE(p.inherited->isEnabled()) << "still disabled for input";
    EXPECT_EQ(p.inherited->grab().toImage(), enabledLook);
    EXPECT_EQ(p.own->grab().toImage(), ownLook) << "the explicitly disabled child keeps its look";
    EXPECT_EQ(p.own->property("FakePalette").toInt(), 1);

    setFakeDisabled(p.panel, -1, true);
    EXPECT_FALSE(isFakeDisabled(p.inherited));
    EXPECT_FALSE(p.panel->property("FakePalette").isValid());
    EXPECT_EQ(p.inherited->grab().toImage(), disabledLook);
    setFakeDisabled(nullptr, 1, true);
    setFakeDisabled(p.panel, 2, true);
    EXPECT_FALSE(p.panel->property("FakeDisabled").isValid());
}

TEST(FakeDisabled, AnExplicitPaletteKeepsItsTreeOut)
{
    StyleTest::installLook("ModernDarkShadow");
    Panel p;
    QPalette own;
    own.setColor(QPalette::Window, Qt::red);
    p.panel->setPalette(own);
    setFakeDisabled(&p.window, 1, true);
    EXPECT_FALSE(p.panel->property("FakePalette").isValid());
    EXPECT_FALSE(p.inherited->property("FakePalette").isValid());
    EXPECT_EQ(p.panel->palette().color(QPalette::Window), QColor(Qt::red));
}

} // namespace
