// Creating looks by name, the names a user may pick, and the two preference combo boxes.
#include "StyleTestSupport.h"

#include "gui/StyleFactory.h"
#include "gui/StyleScale.h"

#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <gtest/gtest.h>

using namespace Qorva::Style;

namespace {

struct NameCase
{
    const char* stored;
    const char* offered;
};

TEST(StyleNames, NormalizeMapsEveryStoredNameToAnOfferedLook)
{
    StyleTest::ScopedSettings settings;
    const NameCase cases[] = {
        {"", "ModernDarkShadow"},                 // no setting: the default look
        {"Unknown", "ModernDarkShadow"},
        {"modernDarkShadow", "ModernDarkShadow"}, // names are case-sensitive
        {"QorvaOldStyle", "ModernDarkShadow"},    // not among the names at all
        {"DarkStyle", "ModernDarkShadow"},
        {"ModernGray", "ModernDarkShadow"},
        {"QorvaStyle", "ModernLightShadow"},
        {"ModernStyle", "ModernLightShadow"},
        {"MidStyle", "ModernMidShadow"},
        {"ModernDarkShadow", "ModernDarkShadow"},
        {"ModernLightShadow", "ModernLightShadow"},
        {"ModernMidShadow", "ModernMidShadow"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(normalizeStyleName(QString::fromLatin1(c.stored)), QString::fromLatin1(c.offered)) << c.stored;
}

TEST(StyleNames, OnlyTheShadowLooksAreSelectableEvenWithOldStylesShown)
{
    StyleTest::ScopedSettings settings;
    settings.set("Preferences/ShowOldStyle", true);
    EXPECT_TRUE(showOldStyles());
    for (const QString& name : styleNames())
        EXPECT_EQ(isSelectableStyle(name), name.endsWith("Shadow")) << qPrintable(name);
    EXPECT_FALSE(isSelectableStyle("QorvaOldStyle"));
    EXPECT_FALSE(isSelectableStyle(QString()));
}

struct CreateCase
{
    const char* name;
    const char* objectName;
    const char* className;
    int generation;
};

TEST(StyleFactory, CreatesEachLookByItsExactName)
{
    const CreateCase cases[] = {
        {"QorvaStyle", "QorvaStyle", "Qorva::Style::QorvaStyle", 0},
        {"MidStyle", "MidStyle", "Qorva::Style::MidStyle", 0},
        {"DarkStyle", "DarkStyle", "Qorva::Style::DarkStyle", 0},
        {"ModernStyle", "ModernStyle", "Qorva::Style::ModernStyle", 1},
        {"ModernGray", "ModernGray", "Qorva::Style::ModernGray", 1},
        {"ModernDarkShadow", "ModernDarkShadow", "Qorva::Style::ModernDarkShadow", 1},
        {"ModernLightShadow", "ModernLightShadow", "Qorva::Style::ModernLightShadow", 1},
        {"ModernMidShadow", "ModernMidShadow", "Qorva::Style::ModernMidShadow", 1},
        {"modernGray", "QorvaStyle", "Qorva::Style::QorvaStyle", 0}, // another letter case is unknown
        {"", "QorvaStyle", "Qorva::Style::QorvaStyle", 0},
    };
    for (const CreateCase& c : cases) {
        std::unique_ptr<QStyle> style(createStyle(QString::fromLatin1(c.name)));
        EXPECT_EQ(style->objectName(), QString::fromLatin1(c.objectName)) << c.name;
        EXPECT_STREQ(style->metaObject()->className(), c.className) << c.name;
        auto* qorva = qobject_cast<QorvaStyle*>(style.get());
        ASSERT_NE(qorva, nullptr) << c.name;
        EXPECT_EQ(qorva->styleGeneration(), c.generation) << c.name;
        EXPECT_EQ(qorva->resourcePath(), QString(":/Styles/%1/").arg(c.objectName)) << c.name;
    }
    // The cast chain skips the base without a meta-object.
    std::unique_ptr<QStyle> light(createStyle("ModernLightShadow"));
    EXPECT_TRUE(light->inherits("Qorva::Style::ModernDarkShadow"));
    EXPECT_TRUE(light->inherits("Qorva::Style::ModernStyle"));
    EXPECT_EQ(light->metaObject()->superClass()->superClass()->superClass()->superClass(),
              &QCommonStyle::staticMetaObject);

    std::unique_ptr<QStyle> old(createStyle("QorvaOldStyle"));
    EXPECT_EQ(qobject_cast<QorvaStyle*>(old.get()), nullptr);
    EXPECT_STREQ(old->metaObject()->className(), "QProxyStyle");
    EXPECT_EQ(old->property("ResourcePath").toString(), QString(":/OldStyle/"));
}

TEST(StyleFactory, ModernAndShadowQueriesFollowTheInstalledStyle)
{
    struct Case
    {
        const char* name;
        bool modern, darkShadow;
    };
    const Case cases[] = {{"QorvaStyle", false, false},         {"ModernGray", true, false},
                          {"ModernDarkShadow", true, true},     {"ModernLightShadow", true, true},
                          {"ModernMidShadow", true, true},      {"QorvaOldStyle", false, false}};
    for (const Case& c : cases) {
        QApplication::setStyle(createStyle(c.name));
        EXPECT_EQ(isModern(), c.modern) << c.name;
        EXPECT_EQ(isDarkShadow(), c.darkShadow) << c.name;
    }
    EXPECT_EQ(int(dialogWindowFlags()), 0x2001103);
}

QStringList itemTexts(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

TEST(StyleCombo, ListsTheThreeShadowLooksInEnglishAndSelectsTheInstalledOne)
{
    StyleTest::ScopedSettings settings;
    settings.set("Preferences/ShowOldStyle", true);
    StyleTest::ScopedEnglish english;
    ASSERT_TRUE(english.loaded);
    StyleTest::installLook("ModernStyle"); // not offered: shown as the look it maps to

    QComboBox combo;
    combo.addItem("stale");
    fillStyleCombo(&combo);
    EXPECT_EQ(itemTexts(combo), QStringList({"Dark", "Light", "Gray"}));
    EXPECT_EQ(combo.itemData(0).toString(), QString("ModernDarkShadow"));
    EXPECT_EQ(combo.itemData(2).toString(), QString("ModernMidShadow"));
    EXPECT_EQ(combo.currentData().toString(), QString("ModernLightShadow"));

    StyleTest::installLook("ModernMidShadow");
    fillStyleCombo(&combo);
    EXPECT_EQ(combo.currentIndex(), 2);
    fillStyleCombo(nullptr); // nothing to fill
}

TEST(ScaleCombo, OffersQuarterThenHalfStepsUpToTheMaximum)
{
    StyleTest::ScopedSettings settings;
    QComboBox combo;
    fillScaleCombo(&combo, 3.0);
    EXPECT_EQ(itemTexts(combo),
              QStringList({"Auto", "", "100%", "125%", "150%", "175%", "200%", "250%", "300%"}));
    EXPECT_EQ(combo.currentIndex(), 0);

    fillScaleCombo(&combo, 1.5);
    EXPECT_EQ(itemTexts(combo), QStringList({"Auto", "", "100%", "125%", "150%"}));

    settings.set("UIScale", 1.75);
    fillScaleCombo(&combo, 3.0);
    EXPECT_EQ(combo.currentText(), QString("175%"));
    EXPECT_DOUBLE_EQ(combo.currentData().toDouble(), 1.75);

    settings.set("UIScale", 1.3); // matches no item
    fillScaleCombo(&combo, 3.0);
    EXPECT_EQ(combo.currentText(), QString("Auto"));
}

} // namespace

namespace {

TEST(StyleResources, InterfaceFontsAndPicturesAreEmbedded)
{
    Qorva::Style::registerStyleResources();
    for (const char* face : {":/fonts/Roboto-Regular.ttf", ":/fonts/Roboto-Bold.ttf"}) {
        const int id = QFontDatabase::addApplicationFont(face);
        ASSERT_GE(id, 0) << face;
        EXPECT_EQ(QFontDatabase::applicationFontFamilies(id), QStringList({"Roboto"})) << face;
    }
    // The base folder ends every fallback chain: it holds every picture the drawing code names.
    for (const char* name : {"skin/toolbar-handle.png", "skin/toolbar-handle-simple.png",
                             "skin/win/statusbar-resizeico.png", "skin/checkbox-partial-disabled.svg",
                             "skin/top-icon-restoresize-normal-disabled.svg", "std/MessageBoxQuestion-normal.svg",
                             "other/guide_a-normal.svg", "Docking/expander-normal.svg"})
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/Styles/QorvaStyle/") + name)) << name;
    EXPECT_EQ(QImage(":/Styles/QorvaStyle/skin/toolbar-handle.png").format(), QImage::Format_Indexed8);
    for (const char* cursor : {"HandOpen.png", "HandClose.png", "ZoomIn.png", "ZoomOut.png", "ZoomNone.png",
                               "rotate_cursor.svg", "copy_rotate_cursor.svg", "size_ver_copy_cursor.svg"})
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/cursors/") + cursor)) << cursor;
}

} // namespace

namespace {

// The start-up's style step: a stored name is normalised, made and installed with its factor.
TEST(StyleNames, StoredStyleIsInstalledAsTheApplicationStyle)
{
    StyleTest::ScopedSettings settings;
    StyleTest::RestoreStyle restore;
    const NameCase cases[] = {
        {"", "ModernDarkShadow"},
        {"ModernLightShadow", "ModernLightShadow"},
        {"MidStyle", "ModernMidShadow"},
    };
    for (const NameCase& c : cases) {
        QStyle* style = applyStoredStyle(QString::fromLatin1(c.stored), 1.0);
        ASSERT_NE(style, nullptr) << c.stored;
        EXPECT_EQ(QApplication::style(), style) << c.stored;
        EXPECT_EQ(style->objectName(), QString::fromLatin1(c.offered)) << c.stored;
        EXPECT_DOUBLE_EQ(scale(), 1.0) << c.stored;
    }
}

} // namespace
