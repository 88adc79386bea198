// Pixels and sizes of the Shadow looks where their colours and sizes are fixed: push buttons,
// spin boxes with their inner shadow, tabs, scroll bars, sliders, and the Modern slider geometry.
#include "StyleTestSupport.h"

#include "gui/StyleDrawing.h"
#include "gui/StyleOptions.h"
#include "gui/StylePalette.h"
#include "gui/styles/TextGlow.h"

#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOption>
#include <QTabBar>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace Qorva::Style;

namespace {

using StyleTest::canvas;

class ModernGeometry : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};

class ModernSlider : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};

class ShadowPushButton : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};

class ShadowScrollBar : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};

class ShadowSlider : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};

class ShadowSpinBox : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};

class ShadowTabs : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};

class ShadowToolButton : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};

class TextGlow : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};



QRgb rgbAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) & 0xffffff;
}

// ---- push buttons ------------------------------------------------------------------------------------

TEST_F(ShadowPushButton, SizeAtBothScales)
{
    for (const auto& [s, width, height] : {std::tuple{1.0, 76, 22}, std::tuple{1.5, 114, 32}}) {
        StyleTest::installLook("ModernDarkShadow", s);
        QPushButton button("OK");
        QStyleOptionButton option;
        option.initFrom(&button);
        const QSize size = QApplication::style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(10, 10), &button);
        EXPECT_EQ(size, QSize(width, height)) << "scale " << s;
    }
    StyleTest::installLook("ModernDarkShadow", 1.0);
    QPushButton wide("A very long push button text");
    wide.setProperty("NoMargins", true);
    QStyleOptionButton option;
    option.initFrom(&wide);
    const QSize text(150, 14);
    EXPECT_EQ(QApplication::style()->sizeFromContents(QStyle::CT_PushButton, &option, text, &wide).width(), 150 + 2 + 1 + 1)
        << "text width + 2 + both 1-pixel margins";
}

struct PushCase
{
    const char* look;
    QStyle::State state;
    QRgb fill;
    QRgb frame;
    int frameWidth;
    const char* why;
};

const PushCase kPushCases[] = {
    {"ModernDarkShadow", QStyle::State_Enabled, 0x212121, 0x5d5d5d, 1, "normal"},
    {"ModernDarkShadow", QStyle::State_Enabled | QStyle::State_MouseOver, 0, 0x0071d2, 1, "hovered"},
    {"ModernDarkShadow", QStyle::State_Enabled | QStyle::State_Sunken, 0x141414, 0x0278dc, 1, "pressed"},
    {"ModernDarkShadow", QStyle::State_Enabled | QStyle::State_On, 0x262626, 0x262626, 1, "checked"},
    {"ModernDarkShadow", QStyle::State_Enabled | QStyle::State_On | QStyle::State_Sunken, 0x262626, 0x262626, 1,
     "checked wins over pressed"},
    {"ModernDarkShadow", QStyle::State_Enabled | QStyle::State_HasFocus, 0x212121, 0x0074d6, 2, "focus outline"},
    {"ModernLightShadow", QStyle::State_Enabled, 0xfdfdfd, 0x6d6d6d, 1, "light"},
    {"ModernMidShadow", QStyle::State_Enabled, 0x4b4b4b, 0x8b8b8b, 1, "mid"},
};

TEST_F(ShadowPushButton, PanelColoursByState)
{
    for (const PushCase& c : kPushCases) {
        StyleTest::installLook(c.look, 1.0);
        QPushButton button;
        button.setProperty("RectangularPushButton", true); // square corners: the frame runs into the corners
        QStyleOptionButton option;
        option.initFrom(&button);
        option.rect = QRect(0, 0, 100, 22);
        option.state = c.state;
        QImage image = canvas(option.rect.size());
        QPainter p(&image);
        QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &p, &button);
        p.end();
        if (c.fill) {
            EXPECT_EQ(rgbAt(image, 50, 11), c.fill) << c.why;
        }
        for (int row = 0; row < c.frameWidth; ++row)
            EXPECT_EQ(rgbAt(image, 50, row), c.frame) << c.why << " row " << row;
        EXPECT_EQ(rgbAt(image, 0, 11), c.frame) << c.why;
        if (c.fill) {
            EXPECT_EQ(rgbAt(image, 50, c.frameWidth), c.fill) << c.why << ": the outline is " << c.frameWidth << " wide";
        }
    }
}

TEST_F(ShadowPushButton, FakeDisabledDrawsEnabledAndPutsTheOptionBack)
{
    StyleTest::installLook("ModernDarkShadow", 1.0);
    QWidget parent;
    QPushButton button(&parent);
    button.setProperty("RectangularPushButton", true);
    parent.setEnabled(false);
    setFakeDisabled(&parent, 1, true);
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = QRect(0, 0, 100, 22);
    option.state |= QStyle::State_MouseOver;
    ASSERT_FALSE(option.state & QStyle::State_Enabled);
    ASSERT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);
    const QStyle::State before = option.state;
    QImage image = canvas(option.rect.size());
    QPainter p(&image);
    QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &p, &button);
    EXPECT_EQ(rgbAt(image, 50, 0), 0x0071d2u) << "hovered look although the widget is disabled";
    // The other two entry points put the option back too.
    QApplication::style()->drawControl(QStyle::CE_PushButton, &option, &p, &button);
    QStyleOptionSpinBox spin;
    spin.initFrom(&button);
    QApplication::style()->drawComplexControl(QStyle::CC_SpinBox, &spin, &p, &button);
    p.end();
    EXPECT_EQ(option.state, before);
    EXPECT_EQ(option.palette.currentColorGroup(), QPalette::Disabled);
    EXPECT_FALSE(spin.state & QStyle::State_Enabled);
    EXPECT_EQ(spin.palette.currentColorGroup(), QPalette::Disabled);
}

// ---- spin boxes --------------------------------------------------------------------------------------

struct SpinCase
{
    const char* look;
    QRgb plate;
    QRgb normal;
    double shadow;
};

const SpinCase kSpinCases[] = {
    {"ModernDarkShadow", 0x212121, 0x212121, 0.2},
    {"ModernLightShadow", 0xffffff, 0xfdfdfd, 0.05},
    {"ModernMidShadow", 0x4b4b4b, 0x4b4b4b, 0.1},
};

TEST_F(ShadowSpinBox, WidthPlateAndInnerShadowOfEachLook)
{
    for (const SpinCase& c : kSpinCases) {
        for (double s : {1.0, 1.5}) {
            StyleTest::installLook(c.look, s);
            QSpinBox box;
            QStyleOptionSpinBox option;
            option.initFrom(&box);
            EXPECT_EQ(QApplication::style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(300, 10), &box).width(),
                      int(80 * s))
                << c.look << " wide contents do not widen it";
        }
        StyleTest::installLook(c.look, 1.0);
        QSpinBox box;
        QStyleOptionSpinBox option;
        option.initFrom(&box);
        option.rect = QRect(0, 0, 80, 22);
        option.state = QStyle::State_Enabled;
        QImage image = canvas(option.rect.size());
        QPainter p(&image);
        QApplication::style()->drawComplexControl(QStyle::CC_SpinBox, &option, &p, &box);
        p.end();
        EXPECT_EQ(rgbAt(image, 40, 12), c.plate) << c.look << " plate";
        // (72, 2) lies between frame and plate, within the gradient's full-strength core.
        const int expected = qRound(qRed(c.normal) * (1 - c.shadow));
        EXPECT_NEAR(qRed(image.pixel(72, 2)), expected, 1) << c.look << " inner shadow " << c.shadow;

        option.state |= QStyle::State_MouseOver;
        QImage hovered = canvas(option.rect.size());
        QPainter hp(&hovered);
        QApplication::style()->drawComplexControl(QStyle::CC_SpinBox, &option, &hp, &box);
        hp.end();
        EXPECT_EQ(hovered.pixel(72, 2), hovered.pixel(40, 12)) << c.look << ": no shadow while hovered";
        EXPECT_EQ(rgbAt(hovered, 40, 0), 0x0074d6u) << c.look << ": the focus colour frames a hovered spin box";
    }
}

// ---- tabs, scroll bars, sliders ----------------------------------------------------------------------

TEST_F(ShadowTabs, SelectedTabOnHeaderStrip)
{
    StyleTest::installLook("ModernDarkShadow", 1.0);
    QApplication::setPalette(QApplication::style()->standardPalette());
    QTabBar bar;
    for (const char* name : {"One", "Two", "Three"})
        bar.addTab(name);
    bar.setCurrentIndex(1);
    bar.resize(bar.sizeHint());
    const QImage image = bar.grab().toImage();
    const QRect selected = bar.tabRect(1);
    const QRect other = bar.tabRect(0);
    EXPECT_EQ(rgbAt(image, selected.left() + 4, selected.bottom() - 3), 0x3f3f3fu);
    EXPECT_EQ(rgbAt(image, other.left() + 4, other.bottom() - 3), 0x2f2f2fu);
}

TEST_F(ShadowScrollBar, PillOnBase)
{
    StyleTest::installLook("ModernDarkShadow", 1.0);
    QApplication::setPalette(QApplication::style()->standardPalette());
    QScrollBar bar(Qt::Horizontal);
    bar.setRange(0, 100);
    bar.setPageStep(50);
    bar.setValue(0);
    bar.resize(200, bar.sizeHint().height());
    const QImage image = bar.grab().toImage();
    const int y = image.height() / 2 + 1;
    EXPECT_EQ(rgbAt(image, 30, y), 0x909090u) << "pill";
    EXPECT_EQ(rgbAt(image, 180, y), 0x3f3f3fu) << "groove";
    EXPECT_EQ(rgbAt(image, 180, 0), rgbAt(image, 180, image.height() - 1)) << "border lines";
}

TEST_F(ShadowSlider, HalvesAndHandle)
{
    for (bool enabled : {true, false}) {
        StyleTest::installLook("ModernDarkShadow", 1.0);
        QStyleOptionSlider option;
        option.rect = QRect(0, 0, 200, 15);
        option.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
        option.orientation = Qt::Horizontal;
        option.maximum = 100;
        option.sliderPosition = option.sliderValue = 50;
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        QImage image = canvas(option.rect.size());
        QPainter p(&image);
        QApplication::style()->drawComplexControl(QStyle::CC_Slider, &option, &p);
        p.end();
        const QRect handle = QApplication::style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle);
        EXPECT_EQ(rgbAt(image, 20, 7), 0x7e7e7eu) << "before the handle";
        EXPECT_EQ(rgbAt(image, 180, 7), 0x1e1e1eu) << "after the handle";
        EXPECT_EQ(rgbAt(image, handle.center().x(), handle.center().y()), enabled ? 0xc4c4c4u : 0x3d3d3du);
    }
}

TEST_F(ModernSlider, SquareHandleCentredInItsBand)
{
    StyleTest::installLook("ModernStyle", 1.5);
    QStyleOptionSlider option;
    option.rect = QRect(0, 0, 300, 22);
    option.state = QStyle::State_Enabled;
    option.orientation = Qt::Horizontal;
    option.maximum = 10;
    const QRect groove = QApplication::style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove);
    const QRect handle = QApplication::style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle);
    EXPECT_EQ(groove.height(), 22);
    EXPECT_EQ(handle, QRect(0, 1, 19, 19));
}

// ---- the glow of text-only tool buttons -------------------------------------------------------------

TEST_F(TextGlow, RingPeaksHalfWayAndEndsAtItsReach)
{
    for (int g : {5, 7}) {
        EXPECT_EQ(glowAlpha(0, g), 0) << "inside the letters";
        const int half = (g + 1) / 2;
        EXPECT_EQ(glowAlpha(half * half, g), 128) << "g " << g;
        EXPECT_EQ(glowAlpha((g + 1) * (g + 1), g), 0);
        EXPECT_LT(glowAlpha(1, g), glowAlpha(half * half, g));
    }
    QImage letter(21, 21, QImage::Format_ARGB32);
    letter.fill(Qt::transparent);
    letter.setPixel(10, 10, qRgba(255, 255, 255, 255));
    const QImage glow = textGlow(letter, 5, qRgb(1, 2, 3), QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(glow.pixel(10, 10)), 0);
    EXPECT_EQ(qAlpha(glow.pixel(13, 10)), 128) << "three pixels out";
    EXPECT_EQ(qAlpha(glow.pixel(16, 10)), 0) << "six pixels out";
    EXPECT_EQ(glow.pixel(13, 10) & 0xffffff, qRgb(1, 2, 3) & 0xffffffu) << "colour kept unpremultiplied";

    // Against the plain search of every pixel's whole window, on scattered letter pixels.
    QImage scattered(37, 23, QImage::Format_ARGB32);
    scattered.fill(Qt::transparent);
    for (int i = 0; i < 40; ++i)
        scattered.setPixel((i * 17) % 37, (i * 7 + i / 5) % 23, qRgba(0, 0, 0, 21 + i * 5));
    for (int g : {3, 6}) {
        const QImage fast = textGlow(scattered, g, qRgb(9, 9, 9), QImage::Format_ARGB32);
        for (int y = 0; y < scattered.height(); ++y)
            for (int x = 0; x < scattered.width(); ++x) {
                int best = (g + 1) * (g + 1);
                if (qAlpha(scattered.pixel(x, y)) > 20)
                    best = 0;
                for (int yy = std::max(0, y - g); best && yy <= std::min(scattered.height() - 1, y + g); ++yy)
                    for (int xx = std::max(0, x - g); xx <= std::min(scattered.width() - 1, x + g); ++xx)
                        if (qAlpha(scattered.pixel(xx, yy)) > 20)
                            best = std::min(best, (xx - x) * (xx - x) + (yy - y) * (yy - y));
                ASSERT_EQ(qAlpha(fast.pixel(x, y)), glowAlpha(best, g)) << x << "," << y << " g " << g;
            }
    }
}

TEST_F(ShadowToolButton, ToolButtonPanelMixesByState)
{
    // The light look, whose highlight differs from its button colour.
    StyleTest::installLook("ModernLightShadow", 1.0);
    QWidget button;
    button.setProperty("qorvaShape", "ToolButton");
    const QColor normal = extendedColor("ButtonNormalColor");
    const QColor highlight = extendedColor("ToolButtonHighlight");
    const struct
    {
        QStyle::State state;
        int percent;
    } cases[] = {
        {QStyle::State_Enabled, 100},
        {QStyle::State_Enabled | QStyle::State_MouseOver, 90},
        {QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken, 75},
        {QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On, 55},
    };
    for (const auto& c : cases) {
        QStyleOptionToolButton option;
        option.rect = QRect(0, 0, 30, 30);
        option.state = c.state;
        QImage image = canvas(option.rect.size());
        QPainter p(&image);
        QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &p, &button);
        p.end();
        EXPECT_EQ(image.pixelColor(15, 15).rgb(), mixColor(normal, highlight, c.percent).rgb()) << c.percent;
    }
}

TEST_F(ShadowTabs, OnlyTabIsFilledWithTheHeaderColourWithoutStrip)
{
    StyleTest::installLook("ModernDarkShadow", 1.0);
    QApplication::setPalette(QApplication::style()->standardPalette());
    QTabBar bar;
    bar.addTab("Only");
    QStyleOptionTab option;
    option.initFrom(&bar);
    option.rect = QRect(0, 0, 80, 24);
    option.shape = QTabBar::RoundedNorth;
    option.position = QStyleOptionTab::OnlyOneTab;
    option.state = QStyle::State_Enabled;
    QImage image = canvas(option.rect.size());
    QPainter p(&image);
    QApplication::style()->drawControl(QStyle::CE_TabBarTabShape, &option, &p, &bar);
    p.end();
    EXPECT_EQ(rgbAt(image, 40, 12), 0x2f2f2fu) << "filled like a selected tab, in the header colour";
}

TEST_F(ModernGeometry, ScrollBarsSpinBoxesTabsGroupBoxesAndTextEdits)
{
    QStyle* style = StyleTest::installLook("ModernDarkShadow", 1.0);
    QScrollBar bar(Qt::Horizontal);
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = Qt::Horizontal;
    option.maximum = 100;
    option.pageStep = 10;
    option.rect = QRect(0, 0, 200, 12);
    const int extent = style->pixelMetric(QStyle::PM_ScrollBarExtent, &option, &bar);
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_ScrollBar, &option, QSize(), &bar).height(), extent);
    bar.setProperty("noDownBorder", true);
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_ScrollBar, &option, QSize(), &bar).height(), extent - 1);
    EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, &bar).isNull());
    EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubLine, &bar).isNull());
    EXPECT_FALSE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar).isNull());
    option.state &= ~QStyle::State_Enabled;
    EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar).isNull())
        << "a disabled bar has no slider";

    EXPECT_EQ(style->pixelMetric(QStyle::PM_TabBarTabVSpace, &option), -1) << "not a tab option";

    QSpinBox spin;
    spin.setProperty("SpinBoxDownArrow", true);
    QStyleOptionSpinBox box;
    box.initFrom(&spin);
    box.rect = QRect(0, 0, 80, 22);
    box.frame = true;
    EXPECT_TRUE(style->subControlRect(QStyle::CC_SpinBox, &box, QStyle::SC_SpinBoxUp, &spin).isNull());
    const QRect down = style->subControlRect(QStyle::CC_SpinBox, &box, QStyle::SC_SpinBoxDown, &spin);
    EXPECT_EQ(down.width(), down.height()) << "one square drop-down button";

    QTabBar tabs;
    QStyleOptionTab tab;
    tab.initFrom(&tabs);
    tab.text = QString(200, QLatin1Char('W'));
    tab.shape = QTabBar::RoundedNorth;
    EXPECT_LE(style->sizeFromContents(QStyle::CT_TabBarTab, &tab, QSize(2000, 20), &tabs).width(), 200);

    QGroupBox group("Title");
    QStyleOptionGroupBox groupOption;
    groupOption.initFrom(&group);
    groupOption.rect = QRect(0, 0, 200, 80);
    groupOption.text = "Title";
    groupOption.textAlignment = Qt::AlignLeft;
    groupOption.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect shadowLabel = style->subControlRect(QStyle::CC_GroupBox, &groupOption, QStyle::SC_GroupBoxLabel, &group);
    auto* classic = StyleTest::installLook("QorvaStyle", 1.0);
    const QRect classicLabel = classic->subControlRect(QStyle::CC_GroupBox, &groupOption, QStyle::SC_GroupBoxLabel, &group);
    EXPECT_EQ(shadowLabel.left(), classicLabel.left() - 1) << "a side margin of 7 instead of 8";
    style = StyleTest::installLook("ModernDarkShadow", 1.0);

    QTextEdit plain, framed;
    framed.setProperty("FrameNEED", true);
    framed.setFrameShape(QFrame::Box);
    style->polish(&plain);
    style->polish(&framed);
    EXPECT_EQ(plain.frameShape(), QFrame::NoFrame);
    EXPECT_EQ(framed.frameShape(), QFrame::Box);
}

} // namespace
