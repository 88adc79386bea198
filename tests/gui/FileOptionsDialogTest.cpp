// The dialog frame: title buttons, band and separator, the shadow window and its cached picture,
// centring, border resizing, the shared helpers, and the alpha blur behind the shadow.
#include "gui/AlphaBlur.h"
#include "gui/FileOptionsDialog.h"

#include "StyleTestSupport.h"
#include "WidgetTestSupport.h"

#include <QFontDatabase>
#include <QHoverEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyleFactory>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using Qorva::GUI::FileOptionsDialog;
using Qorva::GUI::ShadowDialogWidget;

namespace {

ShadowDialogWidget* shadowOf(const FileOptionsDialog& dialog)
{
    return qobject_cast<ShadowDialogWidget*>(dialog.parent());
}

int visibleShadows()
{
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += w->objectName() == QLatin1String("JustShadow") ? 1 : 0;
    return n;
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

class FrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousStyle = QApplication::style()->objectName();
        StyleTest::installLook("ModernDarkShadow", 1.0);
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            w->hide();
        flushDeletes();
        QApplication::setStyle(QStyleFactory::create(previousStyle));
    }
    QString previousStyle;
};

struct ButtonCase
{
    int flags;
    int close, maximize, menu; // distance from the right edge, 0 when absent
};

class TitleButtons : public FrameTest, public ::testing::WithParamInterface<ButtonCase>
{
};

TEST_P(TitleButtons, SitAtTheRightOfTheBand)
{
    const ButtonCase c = GetParam();
    FileOptionsDialog dialog(nullptr, c.flags);
    dialog.resize(300, 200);
    dialog.show();
    auto check = [&](QToolButton* button, int offset, const char* name) {
        if (offset == 0) {
            EXPECT_EQ(button, nullptr) << name;
            return;
        }
        ASSERT_NE(button, nullptr) << name;
        EXPECT_EQ(button->geometry(), QRect(300 - offset, 6, 16, 16)) << name;
    };
    check(dialog.titleCloseButton(), c.close, "close");
    check(dialog.titleMaximizeButton(), c.maximize, "maximize");
    check(dialog.titleMenuButton(), c.menu, "menu");
}

INSTANTIATE_TEST_SUITE_P(Flags, TitleButtons,
                         ::testing::Values(ButtonCase { 0x1D, 24, 0, 0 }, ButtonCase { 0xDD, 24, 48, 72 },
                                           ButtonCase { 0x40, 0, 24, 0 }, ButtonCase { 0x90, 24, 0, 48 },
                                           ButtonCase { 0x80, 0, 0, 24 }, ButtonCase { 0xC0, 0, 24, 48 },
                                           ButtonCase { 0x0D, 0, 0, 0 }));

TEST_F(FrameTest, ButtonsAndBandFollowTheScale)
{
    StyleTest::installLook("ModernDarkShadow", 1.5);
    FileOptionsDialog dialog(nullptr, 0x1D);
    dialog.resize(300, 200);
    dialog.show();
    EXPECT_EQ(dialog.titleCloseButton()->geometry(), QRect(300 - 36, 9, 24, 24));
    // The band is int(27 × 1.5) = 40 high: its separator lies on row 39.
    const QImage image = dialog.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(150, 39)), QColor(96, 96, 96));
    EXPECT_EQ(QColor(image.pixel(150, 41)), QColor(63, 63, 63));
}

TEST_F(FrameTest, TitleCloseButtonRejects)
{
    FileOptionsDialog dialog(nullptr, 0x1D);
    QSignalSpy rejected(&dialog, &QDialog::rejected);
    dialog.show();
    dialog.titleCloseButton()->click();
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(dialog.isVisible());
}

struct MarginCase
{
    int flags;
    int added;
};

class TitleBarMargin : public ::testing::TestWithParam<MarginCase>
{
};

TEST_P(TitleBarMargin, ReservesTheBandOnlyForBandFlags)
{
    QWidget holder;
    auto* layout = new QVBoxLayout(&holder);
    layout->setContentsMargins(3, 5, 7, 9);
    Qorva::GUI::AddTitleBarMargin(layout, GetParam().flags);
    EXPECT_EQ(layout->contentsMargins(), QMargins(3, 5 + GetParam().added, 7, 9));
}

INSTANTIATE_TEST_SUITE_P(Flags, TitleBarMargin,
                         ::testing::Values(MarginCase { 0x20, 27 }, MarginCase { 0x80, 0 }, MarginCase { 0x04, 27 },
                                           MarginCase { 0x40, 27 }, MarginCase { 0x03, 0 }, MarginCase { 0x1D, 27 }));

TEST(TitleBarMarginNull, NullLayoutIsIgnored)
{
    Qorva::GUI::AddTitleBarMargin(nullptr, 0x20);
    SUCCEED();
}

TEST_F(FrameTest, ContentStartsBelowTheBand)
{
    FileOptionsDialog dialog(nullptr, 0x1D);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 5, 0, 0);
    Qorva::GUI::AddTitleBarMargin(layout, 0x1D);
    auto* content = new QLabel("content", &dialog);
    layout->addWidget(content);
    dialog.resize(300, 200);
    dialog.show();
    // 1 px of the dialog's own margin, the layout's 5, then the 27 of the band.
    EXPECT_EQ(content->y(), 1 + 5 + 27);
}

TEST_F(FrameTest, BandSeparatorAndBodyPixels)
{
    FileOptionsDialog dialog(nullptr, 0x1D);
    dialog.resize(300, 200);
    dialog.show();
    const QImage image = dialog.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(150, 12)), QColor(47, 47, 47)) << "band: TabBackgroundColor";
    EXPECT_EQ(QColor(image.pixel(150, 26)), QColor(96, 96, 96)) << "separator: TabBorder";
    EXPECT_EQ(QColor(image.pixel(150, 27)), QColor(63, 63, 63)) << "body: TabRealBackgroundColor";
    EXPECT_EQ(QColor(image.pixel(150, 199)), QColor(108, 108, 108)) << "outline: FloatingDockFrameColor";
    // Outside the rounded corner nothing is painted.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

TEST_F(FrameTest, BandShowsTheIconAndTheTitle)
{
    auto bandPixels = [](int flags, const QString& title, QColor colour, QRect area) {
        FileOptionsDialog dialog(nullptr, flags);
        dialog.setWindowTitle(title);
        dialog.resize(300, 200);
        dialog.show();
        const QImage image = dialog.grab().toImage();
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += QColor(image.pixel(x, y)) == colour ? 1 : 0;
        return n;
    };
    const QColor title(255, 255, 255); // WindowTitle
    const QColor band(47, 47, 47);
    // The title starts 4 px right of the 21-px icon box at x = 8.
    EXPECT_GT(bandPixels(0x1D, "Save image", title, QRect(33, 2, 100, 22)), 0);
    EXPECT_EQ(bandPixels(0x15, "Save image", title, QRect(33, 2, 100, 22)), 0) << "no TitleText flag";
    // Without the icon the text moves to x = 12.
    EXPECT_GT(bandPixels(0x19, "Save image", title, QRect(12, 2, 12, 22)), 0);
    // The application icon fills part of its box; without the flag the box is plain band.
    const QRect iconBox(8, 3, 21, 21);
    EXPECT_LT(bandPixels(0x1D, QString(), band, iconBox), 21 * 21);
    EXPECT_EQ(bandPixels(0x19, QString(), band, iconBox), 21 * 21);
}

TEST_F(FrameTest, NoSeparatorWithoutBandFlags)
{
    FileOptionsDialog dialog(nullptr, 0x01);
    dialog.resize(300, 200);
    dialog.show();
    const QImage image = dialog.grab().toImage();
    EXPECT_EQ(QColor(image.pixel(150, 26)), QColor(image.pixel(150, 12)));
}

TEST_F(FrameTest, ShadowCoversTheFrameGrownByItsMargins)
{
    FileOptionsDialog dialog(nullptr, 0x1D);
    dialog.resize(240, 160);
    dialog.show();
    dialog.move(100, 120);
    ShadowDialogWidget* shadow = shadowOf(dialog);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->objectName(), "JustShadow");
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_EQ(shadow->contentsMargins(), QMargins(4, 4, 10, 10));
    EXPECT_EQ(shadow->geometry(), QRect(96, 116, 240 + 14, 160 + 14));
    dialog.resize(200, 100);
    EXPECT_EQ(shadow->geometry(), QRect(96, 116, 200 + 14, 100 + 14));
}

TEST_F(FrameTest, CachedShadowIsTheBlurredOutlineShifted)
{
    FileOptionsDialog dialog(nullptr, 0x1D);
    dialog.resize(201, 100);
    dialog.show();
    ShadowDialogWidget* shadow = shadowOf(dialog);
    ASSERT_NE(shadow, nullptr);
    shadow->grab();
    const QImage cache = shadow->cachedShadow().toImage().convertToFormat(QImage::Format_Alpha8);
    // The width is rounded up to a multiple of 4.
    EXPECT_EQ(cache.size(), QSize(216, 114));
    auto alpha = [&](int x, int y) { return int(cache.constScanLine(y)[x]); };
    // The middle of the dialog, shifted by 4 + 3, keeps the alpha of 96 (less a truncation in
    // each pass).
    EXPECT_NEAR(alpha(7 + 100, 7 + 50), 96, 2);
    // Far from the shape nothing; the shadow reaches further right and down than left and up.
    EXPECT_EQ(alpha(0, 0), 0);
    // The dialog sits at (4, 4): 2 px outside its left edge against 2 px outside its right one.
    EXPECT_LT(alpha(2, 57), alpha(4 + 201 + 1, 57));
    EXPECT_LT(alpha(107, 2), alpha(107, 4 + 100 + 1));
    EXPECT_GT(alpha(211, 57), 0);

    dialog.resize(120, 80);
    EXPECT_TRUE(shadow->cachedShadow().isNull()) << "a resize makes the cache stale";
    shadow->grab();
    EXPECT_EQ(shadow->cachedShadow().size(), QSize(136, 94));
}

TEST_F(FrameTest, CentredOnThePrimaryScreenWhenNothingElseShows)
{
    FileOptionsDialog dialog(nullptr, 0x1D);
    dialog.resize(301, 151);
    dialog.show();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(dialog.pos(), QPoint(area.left() + (area.width() - 301) / 2, area.top() + (area.height() - 151) / 2));
}

TEST_F(FrameTest, CentredOverTheLargestVisibleWindow)
{
    QWidget main;
    main.setGeometry(40, 30, 500, 400);
    main.show();
    QWidget small;
    small.setGeometry(600, 10, 100, 100);
    small.show();
    FileOptionsDialog dialog(&main, 0x1D);
    dialog.resize(201, 101);
    dialog.show();
    const QPoint corner = main.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(dialog.pos(), corner + QPoint(qRound((500 - 201) * 0.5), qRound((400 - 101) * 0.5)));
}

TEST_F(FrameTest, BorderDraggedPastTheMaximumStopsAndGivesTheCursorBack)
{
    FileOptionsDialog dialog(nullptr, FileOptionsDialog::Movable | FileOptionsDialog::Resizable);
    dialog.setMinimumSize(200, 150);
    dialog.setMaximumSize(320, 240);
    dialog.resize(300, 200);
    dialog.show();
    const QPoint topLeft = dialog.pos();
    // Right border: contents rectangle (1, 1, 298, 198), the band of 10 px at its right.
    const QPoint onBorder(1 + 292, 100);
    QHoverEvent hover(QEvent::HoverMove, onBorder, onBorder);
    QApplication::sendEvent(&dialog, &hover);
    EXPECT_EQ(dialog.hitRegion(), 3);
    EXPECT_EQ(dialog.cursor().shape(), Qt::SizeHorCursor);

    const QPoint start = dialog.mapToGlobal(onBorder);
    GuiTest::press(&dialog, onBorder);
    QMouseEvent drag(QEvent::MouseMove, onBorder + QPoint(50, 0), start + QPoint(50, 0), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&dialog, &drag);
    EXPECT_EQ(dialog.size(), QSize(320, 200));
    EXPECT_EQ(dialog.pos(), topLeft);
    EXPECT_EQ(QCursor::pos(), start + QPoint(20, 0)) << "30 px refused go back to the mouse";
    GuiTest::release(&dialog, onBorder);

    // The left border keeps the right edge and stops at the minimum.
    const QPoint left(1 + 4, 100);
    QHoverEvent hoverLeft(QEvent::HoverMove, left, left);
    QApplication::sendEvent(&dialog, &hoverLeft);
    EXPECT_EQ(dialog.hitRegion(), 1);
    const QRect before = dialog.geometry();
    const QPoint leftStart = dialog.mapToGlobal(left);
    GuiTest::press(&dialog, left);
    QMouseEvent pull(QEvent::MouseMove, left + QPoint(200, 0), leftStart + QPoint(200, 0), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &pull);
    EXPECT_EQ(dialog.width(), 200);
    EXPECT_EQ(dialog.geometry().right(), before.right());
    EXPECT_EQ(QCursor::pos(), leftStart + QPoint(120, 0));
    GuiTest::release(&dialog, left);
}

TEST_F(FrameTest, WithoutResizableTheBorderOnlyMovesTheDialog)
{
    FileOptionsDialog dialog(nullptr, FileOptionsDialog::Movable);
    dialog.resize(300, 200);
    dialog.show();
    const QPoint onBorder(294, 100);
    QHoverEvent hover(QEvent::HoverMove, onBorder, onBorder);
    QApplication::sendEvent(&dialog, &hover);
    EXPECT_EQ(dialog.hitRegion(), 0);
    EXPECT_EQ(dialog.cursor().shape(), Qt::ArrowCursor);
    const QPoint before = dialog.pos();
    GuiTest::press(&dialog, onBorder);
    GuiTest::moveHeld(&dialog, onBorder + QPoint(30, 10));
    GuiTest::release(&dialog, onBorder + QPoint(30, 10));
    EXPECT_EQ(dialog.size(), QSize(300, 200));
    EXPECT_EQ(dialog.pos(), before + QPoint(30, 10));
}

TEST_F(FrameTest, MaximizeTogglesWithTheSavedGeometry)
{
    FileOptionsDialog dialog(nullptr, FileOptionsDialog::MaximizeButton | FileOptionsDialog::CloseButton);
    dialog.resize(300, 200);
    dialog.show();
    dialog.move(50, 60);
    dialog.titleMaximizeButton()->click();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(dialog.isMaximizedFrame());
    EXPECT_EQ(dialog.pos(), area.topLeft() + QPoint(3, 3));
    EXPECT_TRUE(area.contains(dialog.geometry()));
    EXPECT_EQ(dialog.titleMaximizeButton()->property("qorvaIcon").toString(), "skin/top-icon-restoresize");
    dialog.titleMaximizeButton()->click();
    EXPECT_FALSE(dialog.isMaximizedFrame());
    EXPECT_EQ(dialog.geometry(), QRect(50, 60, 300, 200));
    EXPECT_EQ(dialog.titleMaximizeButton()->property("qorvaIcon").toString(), "skin/top-icon-maxw");
}

TEST_F(FrameTest, MenuButtonPopsItsMenuUnderTheButton)
{
    FileOptionsDialog dialog(nullptr, 0x9D);
    dialog.resize(300, 200);
    GuiTest::showActive(&dialog);
    QMenu menu;
    menu.addAction("Reset to defaults");
    dialog.titleMenuButton()->setMenu(&menu);
    dialog.titleMenuButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, 5000));
    QToolButton* button = dialog.titleMenuButton();
    EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, button->height())));
    menu.hide();
}

TEST_F(FrameTest, NoShadowWindowOutlivesItsDialog)
{
    {
        FileOptionsDialog dialog(nullptr, 0x1D);
        dialog.show();
        EXPECT_EQ(visibleShadows(), 1);
    }
    flushDeletes();
    EXPECT_EQ(visibleShadows(), 0) << "dialog destroyed";

    auto parent = std::make_unique<QWidget>();
    QPointer<FileOptionsDialog> child = new FileOptionsDialog(parent.get(), 0x1D);
    child->show();
    EXPECT_EQ(visibleShadows(), 1);
    parent.reset();
    flushDeletes();
    EXPECT_TRUE(child.isNull()) << "the caller's parent takes the dialog with it";
    EXPECT_EQ(visibleShadows(), 0) << "parent destroyed";
}

TEST_F(FrameTest, HidingAKeptDialogHidesItsShadow)
{
    FileOptionsDialog dialog(nullptr, 0x1D);
    dialog.show();
    ShadowDialogWidget* shadow = shadowOf(dialog);
    ASSERT_TRUE(shadow->isVisible());
    dialog.hide();
    EXPECT_FALSE(shadow->isVisible());
    dialog.show();
    EXPECT_TRUE(shadow->isVisible());
}

// ---- helpers ------------------------------------------------------------------------------------

TEST(SoftShadow, FadesOutwardOnTheRightAndBottomOnly)
{
    QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRect r(10, 10, 60, 60);
    Qorva::GUI::PaintSoftShadow(&painter, r, 4, 6, 0.3);
    painter.end();
    auto alpha = [&](int x, int y) { return qAlpha(image.pixel(x, y)); };
    // Right strip at mid height, fading to the right.
    EXPECT_GT(alpha(r.right() + 1, 40), alpha(r.right() + 3, 40));
    EXPECT_GT(alpha(r.right() + 1, 40), 40);
    EXPECT_EQ(alpha(r.right() + 6, 40), 0);
    // Bottom strip fading downward.
    EXPECT_GT(alpha(40, r.bottom() + 1), alpha(40, r.bottom() + 3));
    EXPECT_EQ(alpha(40, r.bottom() + 6), 0);
    // Nothing on the left, the top or in the middle of r.
    EXPECT_EQ(alpha(r.left() - 2, 40), 0);
    EXPECT_EQ(alpha(40, r.top() - 2), 0);
    EXPECT_EQ(alpha(40, 40), 0);
    // The corner under the bottom-right holds the full opacity at its centre.
    EXPECT_NEAR(alpha(r.right() - 3, r.bottom() - 3), 76, 3);
}

TEST(Helpers, RobotoFontIsRegisteredOnDemand)
{
    const QFont font = getRobotoFont();
    EXPECT_EQ(font.family(), "Roboto");
    EXPECT_FALSE(QFontDatabase().styles("Roboto").isEmpty());
}

TEST(Helpers, PngLoadersSkipMissingFiles)
{
    EXPECT_TRUE(Qorva::GUI::LoadPngPixmap("no-such-picture.png").isNull());
    EXPECT_TRUE(Qorva::GUI::LoadStateIcon("no-such-picture").isNull());
}

TEST(Helpers, PngLoadersTryTheResourceFolderFirstAndAddEachStateFound)
{
    const QPixmap plain = Qorva::GUI::LoadPngPixmap("knob-normal.png");
    ASSERT_FALSE(plain.isNull());
    EXPECT_FALSE(Qorva::GUI::LoadPngPixmap("knob-hot.png").isNull()) << "found in the fallback folder";
    EXPECT_EQ(Qorva::GUI::LoadPngPixmap("twice.png").size(), plain.size()) << "the resource folder's PNG";

    const QIcon icon = Qorva::GUI::LoadStateIcon("knob");
    auto has = [&](QIcon::Mode mode, QIcon::State state) { return !icon.availableSizes(mode, state).isEmpty(); };
    EXPECT_TRUE(has(QIcon::Normal, QIcon::Off));
    EXPECT_TRUE(has(QIcon::Active, QIcon::Off));
    EXPECT_TRUE(has(QIcon::Disabled, QIcon::Off));
    EXPECT_FALSE(has(QIcon::Normal, QIcon::On)) << "no pressed state file";
    EXPECT_FALSE(has(QIcon::Disabled, QIcon::On));
}

// ---- alpha blur ---------------------------------------------------------------------------------

struct BlurCase
{
    const char* why;
    int width, height, sigma;
    std::vector<unsigned char> pixels;
    int filteredLines;
    bool unchanged;
};

class AlphaBlur : public ::testing::TestWithParam<BlurCase>
{
};

TEST_P(AlphaBlur, FiltersEachDistinctLineOnce)
{
    const BlurCase& c = GetParam();
    std::vector<unsigned char> data = c.pixels;
    int filtered = -1;
    Qorva::GUI::blurAlpha(data.data(), c.width, c.height, c.sigma, &filtered);
    EXPECT_EQ(filtered, c.filteredLines) << c.why;
    if (c.unchanged) {
        EXPECT_EQ(data, c.pixels) << c.why;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, AlphaBlur, ::testing::Values(
    BlurCase { "two identical rows: one filter run", 5, 2, 2, { 0, 90, 200, 90, 0,   0, 90, 200, 90, 0 }, 1, false },
    BlurCase { "two different rows", 5, 2, 2, { 0, 90, 200, 90, 0,   0, 90, 201, 90, 0 }, 2, false },
    BlurCase { "two identical columns", 2, 5, 2, { 0, 0, 90, 90, 200, 200, 90, 90, 0, 0 }, 1, false },
    BlurCase { "rows A B B C and five columns", 5, 4, 2,
               { 0, 0, 0, 0, 0,  9, 90, 200, 90, 9,  9, 90, 200, 90, 9,  0, 0, 0, 0, 0 }, 3 + 5, false },
    BlurCase { "lines shorter than three samples stay", 2, 2, 2, { 10, 200, 30, 40 }, 0, true },
    BlurCase { "a single sample", 1, 1, 2, { 77 }, 0, true },
    BlurCase { "radius below 1", 4, 4, 0, { 0, 50, 100, 150, 200, 250, 0, 50, 100, 150, 200, 250, 0, 50, 100, 150 }, 0, true },
    BlurCase { "negative radius", 3, 3, -2, { 0, 50, 100, 150, 200, 250, 0, 50, 100 }, 0, true }));
// clang-format on

TEST(AlphaBlurShape, KeepsTheMiddleOfABlockAndSpreadsItSymmetrically)
{
    // A 24 × 24 block of 200 inside zeros, as the shadow images are: the outside stays empty at
    // a distance, the middle keeps its value (less the two truncations), the edges fade evenly.
    const int n = 48;
    std::vector<unsigned char> image(n * n, 0);
    for (int y = 12; y < 36; ++y)
        for (int x = 12; x < 36; ++x)
            image[y * n + x] = 200;
    Qorva::GUI::blurAlpha(image.data(), n, n, 3);
    auto at = [&](int x, int y) { return int(image[y * n + x]); };
    EXPECT_NEAR(at(24, 24), 200, 5);
    EXPECT_EQ(at(0, 24), 0);
    EXPECT_EQ(at(24, 0), 0);
    for (int d = 0; d < 10; ++d) {
        // Mirror positions about the block's centre line 23.5.
        EXPECT_NEAR(at(12 + d - 5, 24), at(35 - d + 5, 24), 1) << d;
        EXPECT_NEAR(at(24, 12 + d - 5), at(24, 35 - d + 5), 1) << d;
        EXPECT_LE(at(7 + d, 24), at(8 + d, 24)) << d;
    }
    EXPECT_GT(at(11, 24), 0) << "the block spreads outward";
    EXPECT_LT(at(12, 24), 200) << "and fades at its edge";
}

} // namespace
