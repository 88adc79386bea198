// The classic drawing that the Modern looks fall back to, and the legacy proxy style: arrow
// pixmaps and their cache, menu ticks, tool-button panels, progress bars, slider ticks, the dock
// layout separators and the old skinned slider.
#include "StyleTestSupport.h"

#include "gui/MainWindowItem.h"
#include "gui/StyleDrawing.h"
#include "gui/StyleOptions.h"
#include "gui/StylePalette.h"
#include "gui/styles/ClassicStyle_p.h"

#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QSlider>
#include <QStyleOption>
#include <gtest/gtest.h>

using namespace Qorva::Style;

namespace {

using StyleTest::canvas;
using StyleTest::paintedArea;

class ClassicArrow : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};

class ClassicItemText : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};

class ClassicMenuTick : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};

class ClassicProgressBar : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};

class ClassicSlider : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};

class ClassicToolButton : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};

class DockLayoutSeparators : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};

class OldProxyStyle : public ::testing::Test
{
    StyleTest::RestoreStyle restore;
};




TEST_F(ClassicArrow, PixmapSizePlaceAndCacheKey)
{
    auto* style = StyleTest::installLook("QorvaStyle");
    QPixmapCache::clear();
    QStyleOption option;
    option.state = QStyle::State_Enabled;
    option.rect = QRect(10, 20, 9, 16);
    QImage image = canvas(QSize(40, 50));
    QPainter p(&image);
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &p);
    p.end();
    const QString key = arrowCacheKey(style, &option, QStyle::PE_IndicatorArrowDown, 9, 0);
    EXPECT_EQ(key, QString("$qorva_ia-Qorva::Style::QorvaStyle-%1-%2-9-%3%4")
                       .arg(int(QStyle::State_Enabled))
                       .arg(int(QStyle::PE_IndicatorArrowDown))
                       .arg(option.palette.cacheKey())
                       .arg(0));
    QPixmap cached;
    ASSERT_TRUE(QPixmapCache::find(key, &cached));
    EXPECT_EQ(cached.size(), QSize(8, 8)) << "q = 2·(9/2)";
    EXPECT_TRUE(QRect(10, 23, 8, 8).contains(paintedArea(image))) << "drawn at (x1, y1 + 3)";

    QStyleOption other = option;
    other.palette.setColor(QPalette::Dark, Qt::red);
    EXPECT_NE(arrowCacheKey(style, &other, QStyle::PE_IndicatorArrowDown, 9, 0), key) << "the palette is part of the key";

    option.rect = QRect(0, 0, 1, 16);
    QImage thin = canvas(QSize(4, 20));
    QPainter tp(&thin);
    style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &tp);
    tp.end();
    EXPECT_TRUE(paintedArea(thin).isNull()) << "a 1-pixel-wide arrow draws nothing";
}

TEST_F(ClassicMenuTick, SevenColumnsDownThenUp)
{
    const QVector<QLineF> lines = menuTickLines(QRect(0, 0, 16, 16), 1.0);
    ASSERT_EQ(lines.size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(lines[i].x1(), 5 + i);
        EXPECT_EQ(lines[i].y2() - lines[i].y1(), 2) << "three pixels tall";
    }
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(lines[i].y1(), lines[i - 1].y1() + 1) << "down";
    for (int i = 3; i < 7; ++i)
        EXPECT_EQ(lines[i].y1(), lines[i - 1].y1() - 1) << "up";
}

TEST_F(ClassicToolButton, ToolButtonPanelMixesWindowAndHighlight)
{
    auto* style = StyleTest::installLook("QorvaStyle");
    QWidget button;
    button.setProperty("qorvaShape", "ToolButton");
    QStyleOptionToolButton option;
    option.palette = style->standardPalette();
    option.rect = QRect(0, 0, 30, 30);
    option.state = QStyle::State_Enabled | QStyle::State_On | QStyle::State_Sunken | QStyle::State_MouseOver;
    QImage image = canvas(option.rect.size());
    QPainter p(&image);
    style->drawPrimitive(QStyle::PE_PanelButtonTool, &option, &p, &button);
    p.end();
    const QColor highlight = extendedPaletteColor(style->extendedPalette(), extendedRoleByName("ToolButtonHighlight"),
                                                  option.palette.color(QPalette::Dark));
    EXPECT_EQ(image.pixelColor(15, 15).rgb(), mixColor(option.palette.color(QPalette::Window), highlight, 55).rgb());
}

TEST_F(ClassicProgressBar, BusyBlockRunsPastBothEnds)
{
    EXPECT_EQ(busyBlockOffset(0, 100, 82), -82);
    EXPECT_EQ(busyBlockOffset(181, 100, 82), 99);
    EXPECT_EQ(busyBlockOffset(182, 100, 82), -82) << "then starts over";
    EXPECT_EQ(busyBlockOffset(5, 0, 0), 0) << "no division by an empty period";
}

TEST_F(ClassicProgressBar, LabelSplitAndEmptyRange)
{
    EXPECT_EQ(progressLabelSplit(50, 0, 100, 200), 100);
    EXPECT_EQ(progressLabelSplit(0, 0, 100, 200), 0);
    EXPECT_EQ(progressLabelSplit(5, 5, 5, 200), 0);

    auto* style = StyleTest::installLook("QorvaStyle");
    QStyleOptionProgressBar bar;
    bar.palette = style->standardPalette();
    bar.rect = QRect(0, 0, 200, 20);
    bar.state = QStyle::State_Enabled;
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = 50;
    bar.text = "WWWWWWWWWWWWWWWW";
    bar.textVisible = true;
    QImage image(bar.rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    style->drawControl(QStyle::CE_ProgressBarLabel, &bar, &p);
    p.end();
    const QRgb onBar = bar.palette.color(QPalette::BrightText).rgb();
    const QRgb text = bar.palette.color(QPalette::Text).rgb();
    int left = 0, right = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x) {
            left += x < 100 && image.pixel(x, y) == onBar;
            right += x >= 100 && image.pixel(x, y) == text;
            EXPECT_FALSE(x >= 100 && image.pixel(x, y) == onBar && onBar != text);
        }
    EXPECT_GT(left, 0) << "left half in the bar colour";
    EXPECT_GT(right, 0) << "right half in the text colour";

    bar.minimum = bar.maximum = bar.progress = 5;
    QImage empty = canvas(bar.rect.size());
    QPainter ep(&empty);
    style->drawControl(QStyle::CE_ProgressBarContents, &bar, &ep);
    style->drawControl(QStyle::CE_ProgressBarLabel, &bar, &ep);
    ep.end();
    SUCCEED() << "a 5..5 bar draws without dividing by zero";
}

TEST_F(ClassicSlider, TicksOfAnEmptyRange)
{
    int whole = -1;
    EXPECT_EQ(tickLengthStep(8, 1, 5, 5, 5, &whole), 0);
    EXPECT_EQ(whole, 0);
    EXPECT_EQ(tickLengthStep(8, 1, 10, 0, 0, &whole), 0);
    EXPECT_EQ(whole, 5) << "longest (T − 3·s) at the minimum's end of the formula";
    EXPECT_EQ(tickLengthStep(8, 1, 10, 0, 10, &whole), 0);
    EXPECT_EQ(whole, 0);

    auto* style = StyleTest::installLook("QorvaStyle");
    QStyleOptionSlider slider;
    slider.palette = style->standardPalette();
    slider.rect = QRect(0, 0, 120, 30);
    slider.state = QStyle::State_Enabled;
    slider.orientation = Qt::Horizontal;
    slider.minimum = slider.maximum = 5;
    slider.tickPosition = QSlider::TicksBothSides;
    slider.tickInterval = 1;
    slider.subControls = QStyle::SC_All;
    QImage image = canvas(slider.rect.size());
    QPainter p(&image);
    style->drawComplexControl(QStyle::CC_Slider, &slider, &p);
    p.end();
    EXPECT_FALSE(paintedArea(image).isNull());
}

TEST_F(DockLayoutSeparators, ShorterListsCountAsAbsent)
{
    for (const char* look : {"QorvaStyle", "ModernStyle", "ModernDarkShadow"}) {
        auto* style = StyleTest::installLook(look);
        QWidget parent;
        QWidget a(&parent), b(&parent);
        a.setContentsMargins(1, 1, 1, 1);
        b.setContentsMargins(1, 1, 1, 1);
        parent.show();
        Qorva::GUI::MainWindowItem first(&a), second(&b);
        first.setGeometry(QRect(5, 5, 20, 30));
        second.setGeometry(QRect(40, 5, 20, 30));
        MainWindowSeparatorsStyleOption option;
        option.palette = style->standardPalette();
        option.rect = QRect(0, 0, 80, 40);
        option.list1 = {&first, &second};
        option.list2 = {&second};
        QImage image = canvas(option.rect.size());
        QPainter p(&image);
        style->drawComplexControl(cc(CC_MainWindowSeparators), &option, &p);
        p.end();
        EXPECT_FALSE(paintedArea(image).isNull()) << look;
    }
}

TEST_F(OldProxyStyle, SkinnedHorizontalSlidersOnly)
{
    QorvaOldStyle style;
    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 200, 20);
    slider.orientation = Qt::Horizontal;
    slider.maximum = 100;
    slider.sliderPosition = slider.sliderValue = 50;
    slider.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    ASSERT_EQ(style.pixelMetric(QStyle::PM_SliderLength, &slider), 20) << "the handle picture is 20 wide";
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider), 180);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderTickmarkOffset), 0);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_SliderSpaceAvailable), 0);
    EXPECT_EQ(style.styleHint(QStyle::SH_Slider_AbsoluteSetButtons), int(Qt::LeftButton));
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Slider, &slider, QSize(200, 5)).height(),
              style.pixelMetric(QStyle::PM_SliderThickness, &slider));

    QImage horizontal = canvas(slider.rect.size());
    QPainter hp(&horizontal);
    style.drawComplexControl(QStyle::CC_Slider, &slider, &hp);
    hp.end();
    EXPECT_FALSE(paintedArea(horizontal).isNull());

    slider.orientation = Qt::Vertical;
    slider.rect = QRect(0, 0, 20, 200);
    QImage vertical = canvas(slider.rect.size());
    QPainter vp(&vertical);
    style.drawComplexControl(QStyle::CC_Slider, &slider, &vp);
    vp.end();
    EXPECT_TRUE(paintedArea(vertical).isNull()) << "no vertical groove or handle";
}

TEST_F(OldProxyStyle, ClassicPaletteReadOnce)
{
    StyleTest::MessageCatcher messages;
    QorvaOldStyle style;
    const QPalette first = style.standardPalette();
    const QPalette second = style.standardPalette();
    EXPECT_EQ(first, second);
    auto* classic = StyleTest::installLook("QorvaStyle");
    EXPECT_EQ(first.color(QPalette::Window), classic->standardPalette().color(QPalette::Window));
    EXPECT_EQ(messages.count("palette file"), 0);
}

// Asks the classic style to etch disabled texts.
class EtchingStyle : public QProxyStyle
{
public:
    explicit EtchingStyle(QStyle* base) : QProxyStyle(base) {}
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override
    {
        if (hint == SH_EtchDisabledText)
            return 1;
        if (hint == SH_DitherDisabledText)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

TEST_F(ClassicItemText, DisabledTextIsEtchedInLightOrGrey)
{
    const struct
    {
        QColor disabledText;
        QColor etch;
        const char* why;
    } cases[] = {
        {QColor(40, 40, 40), QColor(250, 0, 250), "a dark disabled text is etched in the palette's Light"},
        {QColor(200, 200, 200), QColor(180, 180, 180), "a light one in grey 180"},
    };
    for (const auto& c : cases) {
        auto* classic = static_cast<QorvaStyle*>(createStyle("QorvaStyle"));
        classic->setScaleFactor(1.0);
        EtchingStyle proxy(classic);
        QPalette palette;
        palette.setColor(QPalette::Disabled, QPalette::WindowText, c.disabledText);
        palette.setColor(QPalette::Light, c.etch);
        palette.setCurrentColorGroup(QPalette::Disabled);
        QImage image(60, 30, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter p(&image);
        classic->drawItemText(&p, QRect(0, 0, 60, 30), Qt::AlignCenter, palette, false, "Hi", QPalette::WindowText);
        p.end();
        bool etched = false, text = false;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) {
                etched |= image.pixelColor(x, y) == c.etch;
                text |= image.pixelColor(x, y) == c.disabledText;
            }
        EXPECT_TRUE(etched) << c.why;
        EXPECT_TRUE(text) << c.why;
    }
    auto* classic = StyleTest::installLook("QorvaStyle");
    QImage untouched(10, 10, QImage::Format_ARGB32);
    untouched.fill(Qt::transparent);
    QPainter p(&untouched);
    const QPen before(Qt::red);
    p.setPen(before);
    classic->drawItemText(&p, QRect(0, 0, 10, 10), Qt::AlignCenter, QPalette(), true, QString(), QPalette::WindowText);
    EXPECT_EQ(p.pen(), before) << "an empty text changes nothing";
}

} // namespace
