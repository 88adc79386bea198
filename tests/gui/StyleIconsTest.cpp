// Icons by name through the installed look and its fallback folders, the icon engine that
// follows a change of look, skin pixmaps and cursors.
#include "StyleTestSupport.h"

#include "gui/StyleIcons.h"

#include <QBitmap>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qorva::Style;

namespace {

QRgb centre(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    return image.pixel(image.width() / 2, image.height() / 2);
}

TEST(StyleIcon, MissingEverywhereGivesANullIconAndOneWarning)
{
    StyleTest::installLook("ModernDarkShadow");
    StyleTest::MessageCatcher catcher;
    EXPECT_TRUE(styleIcon("test/nowhere").isNull());
    EXPECT_EQ(catcher.count("Style::loadIconForEngine('test/nowhere') is failed"), 1);
    EXPECT_EQ(catcher.messages.size(), 1) << "the folders of the chain are tried silently";
}

TEST(StyleIcon, FallbackChainsFollowTheInstalledLook)
{
    const struct
    {
        const char* look;
        bool findsDarkOnly;
    } cases[] = {{"ModernDarkShadow", true}, {"ModernMidShadow", true}, {"ModernGray", true},
                 {"MidStyle", true},         {"ModernLightShadow", false}, {"QorvaStyle", false}};
    for (const auto& c : cases) {
        StyleTest::installLook(c.look);
        StyleTest::MessageCatcher quiet;
        const QIcon icon = styleIcon("test/onlydark");
        EXPECT_EQ(!icon.isNull(), c.findsDarkOnly) << c.look;
        if (!icon.isNull()) {
            EXPECT_EQ(centre(icon.pixmap(16, 16)), qRgb(255, 0, 0)) << c.look;
        }
    }
    EXPECT_EQ(iconFallbackFolders("ModernLightShadow"),
              QStringList({":/Styles/ModernStyle/", ":/Styles/QorvaStyle/"}));
    EXPECT_TRUE(iconFallbackFolders("QorvaStyle").isEmpty());
}

TEST(StyleIcon, SvgStatesFallBackAsTheSchemeSays)
{
    StyleTest::installLook("ModernDarkShadow");
    const QIcon icon = styleIcon("test/stateful"); // normal (red) and clicked (green) only
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(centre(icon.pixmap(16, 16, QIcon::Normal, QIcon::Off)), qRgb(255, 0, 0));
    EXPECT_EQ(centre(icon.pixmap(16, 16, QIcon::Active, QIcon::Off)), qRgb(255, 0, 0)) << "hovered = normal";
    EXPECT_EQ(centre(icon.pixmap(16, 16, QIcon::Selected, QIcon::Off)), qRgb(0, 255, 0));
    // No checked files: checked and hovered shows the pressed picture.
    EXPECT_EQ(centre(icon.pixmap(16, 16, QIcon::Active, QIcon::On)), qRgb(0, 255, 0));
    // No disabled file: the normal picture at 25 % opacity.
    const QColor disabled = QColor::fromRgba(centre(icon.pixmap(16, 16, QIcon::Disabled, QIcon::Off)));
    EXPECT_NEAR(disabled.alpha(), 64, 1);
    EXPECT_EQ(disabled.red(), 255);
    EXPECT_EQ(disabled.green(), 0);
}

TEST(StyleIcon, PngIconsScaleWithTheLookAndLeaveDisabledToQt)
{
    StyleTest::installLook("QorvaStyle", 2.0);
    const QString prefix = ":/Styles/QorvaStyle/test/plain";
    const QIcon big = iconByPrefixAbs(prefix, QSize(), true);
    ASSERT_FALSE(big.isNull());
    EXPECT_EQ(big.actualSize(QSize(512, 512)), QSize(20, 16)) << "twice the 10 x 8 file";
    const QIcon sized = iconByPrefixAbs(prefix, QSize(16, 16), true);
    EXPECT_EQ(sized.actualSize(QSize(512, 512)), QSize(32, 32)) << "the given size, scaled";

    StyleTest::installLook("QorvaStyle", 1.0);
    const QIcon plain = iconByPrefixAbs(prefix, QSize(16, 16), true);
    EXPECT_EQ(plain.actualSize(QSize(512, 512)), QSize(10, 8)) << "scale 1 keeps the file size";
    // No -disabled.png: Qt derives a grey picture, not a faded copy of the blue one.
    const QColor disabled = QColor::fromRgba(centre(plain.pixmap(10, 8, QIcon::Disabled)));
    EXPECT_EQ(disabled.alpha(), 255);
    EXPECT_EQ(disabled.red(), disabled.blue());
}

TEST(StyleIcon, AbsoluteNamesAreUsedAsGivenAndWarnWhenMissing)
{
    EXPECT_TRUE(isAbsoluteIconName(":/about/close"));
    EXPECT_TRUE(isAbsoluteIconName("C:x"));
    EXPECT_TRUE(isAbsoluteIconName("$x"));
    EXPECT_FALSE(isAbsoluteIconName("tools/hand"));
    StyleTest::installLook("ModernDarkShadow");
    EXPECT_EQ(iconPath(":/about/close"), QString(":/about/close"));
    EXPECT_EQ(iconPath("tools/hand"), QString(":/Styles/ModernDarkShadow/tools/hand"));
    StyleTest::MessageCatcher catcher;
    EXPECT_TRUE(styleIcon(":/nowhere/icon").isNull());
    EXPECT_EQ(catcher.count("Style::iconByPrefixAbs(':/nowhere/icon-normal.*') is failed"), 1);
}

TEST(StyleIconEngine, ReloadsFromTheNewLookAfterASwitch)
{
    StyleTest::installLook("ModernDarkShadow");
    QToolButton button;
    setIcon(&button, "test/switch", Shape::ToolType, QSize(16, 16));
    EXPECT_EQ(button.property("qorvaIcon").toString(), QString("test/switch"));
    EXPECT_EQ(button.property("qorvaIconSize").toSize(), QSize(16, 16));
    EXPECT_EQ(centre(button.icon().pixmap(16, 16)), qRgb(0, 0, 255));

    StyleTest::installLook("ModernLightShadow");
    EXPECT_EQ(centre(button.icon().pixmap(16, 16)), qRgb(0, 255, 0));

    StyleTest::installLook("QorvaStyle"); // found nowhere: paints nothing
    StyleTest::MessageCatcher quiet;
    EXPECT_TRUE(button.icon().pixmap(16, 16).isNull() || qAlpha(centre(button.icon().pixmap(16, 16))) == 0);
    const QIcon copy = button.icon(); // copies share the engine and keep the name
    StyleTest::installLook("ModernDarkShadow");
    EXPECT_EQ(centre(copy.pixmap(16, 16)), qRgb(0, 0, 255));
}

TEST(StyleShape, SetShapeSizesTheButtonToItsIcon)
{
    StyleTest::installLook("ModernDarkShadow");
    QPushButton button;
    QPixmap p(24, 24);
    p.fill(Qt::red);
    button.setIcon(QIcon(p));
    setShape(&button, Shape::ToolButton);
    EXPECT_EQ(button.iconSize(), QSize(24, 24));
    EXPECT_EQ(button.property("qorvaShape").toString(), QString("ToolButton"));

    QFrame line;
    line.setFrameShape(QFrame::HLine);
    setPlainFrame(&line, true);
    EXPECT_EQ(line.frameShadow(), QFrame::Plain);
    EXPECT_EQ(line.maximumHeight(), 1);
    EXPECT_TRUE(line.property("IgnoreScale").toBool());
}

TEST(StylePixmaps, LoadStylePixmapCachesUnderTheLooksOwnPath)
{
    auto* style = StyleTest::installLook("ModernDarkShadow");
    QPixmapCache::clear();
    QPixmap grip;
    // Only the base folder has the size grip: found there, cached under this look's path.
    ASSERT_TRUE(style->loadStylePixmap("skin/win/statusbar-resizeico.png", grip));
    QPixmap cached;
    EXPECT_TRUE(QPixmapCache::find(":/Styles/ModernDarkShadow/skin/win/statusbar-resizeico.png", &cached));
    QPixmap none;
    EXPECT_FALSE(style->loadStylePixmap("skin/none.png", none));
    EXPECT_FALSE(QPixmapCache::find(":/Styles/ModernDarkShadow/skin/none.png", &none));
}

TEST(StylePixmaps, EmptyPatternIsACheckerboardOfTheGivenCell)
{
    auto* style = StyleTest::installLook("ModernDarkShadow", 1.5);
    QPixmapCache::clear();
    const QImage a = style->emptyPattern(4).toImage();
    ASSERT_EQ(a.size(), QSize(8, 8));
    EXPECT_EQ(a.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(a.pixel(4, 0), qRgb(204, 204, 204));
    EXPECT_EQ(a.pixel(4, 4), qRgb(255, 255, 255));
    EXPECT_EQ(style->emptyPattern(0).size(), QSize(10, 10)) << "cell int(3 x 1.5 + 0.5) = 5";
}

TEST(StyleCursor, LoadsFromTheCursorFolderOrGivesTheArrow)
{
    StyleTest::installLook("ModernDarkShadow");
    const QCursor split = loadCursor("split_hor_cursor.svg", 12, 12);
    EXPECT_EQ(split.shape(), Qt::BitmapCursor);
    EXPECT_EQ(split.hotSpot(), QPoint(12, 12));
    EXPECT_EQ(split.pixmap().size(), QSize(24, 24));
    const QCursor sized = loadCursor("move_cursor.svg", 1, 2, QSize(32, 32));
    EXPECT_EQ(sized.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(loadCursor("nothing.svg", 0, 0).shape(), Qt::ArrowCursor);
    const char* named[] = {"split_hor_cursor.svg", "split_ver_cursor.svg", "slider_cursor.svg", "move_cursor.svg",
                           "copy_cursor.svg", "move_pivot_cursor.svg", "size_hor_cursor.svg", "size_ver_cursor.svg",
                           "split_hor_copy_cursor.svg", "split_ver_copy_cursor.svg", "size_hor_copy_cursor.svg"};
    for (const char* name : named)
        EXPECT_EQ(loadCursor(name, 0, 0).shape(), Qt::BitmapCursor) << name;
}

TEST(AppIcon, PicksTheFirstSizeAtLeastAsWide)
{
    const QIcon saved = QGuiApplication::windowIcon();
    EXPECT_TRUE(appIconPixmap(16, false).isNull() || !saved.isNull());
    QIcon icon;
    for (int side : {16, 32, 64}) {
        QPixmap p(side, side);
        p.fill(side == 32 ? Qt::green : Qt::red);
        icon.addPixmap(p);
    }
    QGuiApplication::setWindowIcon(icon);
    StyleTest::installLook("ModernDarkShadow", 1.5);
    EXPECT_EQ(appIconPixmap(32, false).size(), QSize(32, 32));
    EXPECT_EQ(centre(appIconPixmap(32, false)), qRgb(0, 255, 0));
    EXPECT_EQ(appIconPixmap(20, true).size(), QSize(30, 30)) << "int(20 x 1.5 + 0.5), from the 32 picture";
    EXPECT_EQ(appIconPixmap(100, false).width(), 100) << "wider than any: the first size scaled";
    QGuiApplication::setWindowIcon(saved);
}

} // namespace
