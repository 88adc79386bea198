// Pixel metrics, hints, spacings and content sizes of the classic base at several scales.
#include "StyleTestSupport.h"

#include "gui/StyleOptions.h"

#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStyleOption>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace Qorva::Style;

namespace {

struct MetricCase
{
    double scale;
    QStyle::PixelMetric metric;
    const char* shape;
    int want;
};

TEST(QorvaStyleMetrics, ScaledPixelConstants)
{
    const MetricCase cases[] = {
        {1.5, QStyle::PM_ScrollBarExtent, "", 21},          // odd(21)
        {1.5, QStyle::PM_ScrollBarSliderMin, "", 27},
        {1.5, QStyle::PM_SliderThickness, "", 11},          // 9 + 2 x int(1.5)
        {1.5, QStyle::PM_SliderLength, "", 39},
        {1.75, QStyle::PM_SliderThickness, "", 12},         // 10 + 2 x 1, not 3
        {2.0, QStyle::PM_SliderThickness, "", 16},
        {1.0, QStyle::PM_ScrollBarExtent, "ScrollMini", 7}, // odd(6)
        {2.0, QStyle::PM_ScrollBarExtent, "ScrollMini", 13},
        {1.25, QStyle::PM_ScrollBarExtent, "ScrollMidi", 13},
        {1.0, QStyle::PM_ScrollBarExtent, "Something", 15},
        {1.0, QStyle::PM_ToolBarFrameWidth, "TopBar", 0},
        {1.5, QStyle::PM_ToolBarFrameWidth, "ToolBar", 3},
        {1.25, QStyle::PM_SmallIconSize, "", 20},
        {1.0, QStyle::PM_SmallIconSize, "ToolType", 29},
        {1.0, QStyle::PM_SmallIconSize, "PushLeft", 21},
        {1.5, QStyle::PM_DefaultFrameWidth, "", 3},
        {1.75, QStyle::PM_DockWidgetFrameWidth, "", 1},     // unscaled
        {1.75, QStyle::PM_TabBarBaseOverlap, "", 2},
        {3.0, QStyle::PM_MessageBoxIconSize, "", 96},
        {1.0, QStyle::PM_LayoutHorizontalSpacing, "", -1},
        {1.0, QStyle::PM_IndicatorWidth, "", 13},           // the check-box skin's width
        {1.0, QStyle::PM_ExclusiveIndicatorHeight, "", 13},
        {1.0, QStyle::PM_SizeGripSize, "", 11},             // the 16-pixel grip less 5
        {1.0, QStyle::PixelMetric(QStyle::PM_CustomBase + 24), "", 54},
        {1.5, QStyle::PixelMetric(QStyle::PM_CustomBase + 27), "", 123},
        {1.5, QStyle::PixelMetric(QStyle::PM_CustomBase + 3), "", 0},
    };
    for (const MetricCase& c : cases) {
        auto* style = StyleTest::installLook("QorvaStyle", c.scale);
        QWidget widget;
        widget.setProperty("qorvaShape", QString::fromLatin1(c.shape));
        EXPECT_EQ(style->pixelMetric(c.metric, nullptr, &widget), c.want)
            << "metric " << c.metric << " at " << c.scale << " shape " << c.shape;
    }
}

TEST(QorvaStyleMetrics, CustomMetricsKeepTheirPairsAtEveryScale)
{
    for (double s : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
        auto* style = StyleTest::installLook("QorvaStyle", s);
        const auto m = [style](int n) { return style->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + n)); };
        EXPECT_EQ(m(22), m(20)) << s;
        EXPECT_EQ(m(23), m(21)) << s;
        EXPECT_EQ(m(20), int(71 * s)) << s;
    }
}

TEST(QorvaStyleMetrics, LineDockMarginsFollowTheDockOrientation)
{
    auto* style = StyleTest::installLook("QorvaStyle", 2.0);
    StyleOptionLineDock dock;
    dock.orientation = Qt::Horizontal;
    const auto m = [&](int n, const QStyleOption* o) {
        return style->pixelMetric(QStyle::PixelMetric(QStyle::PM_CustomBase + n), o);
    };
    EXPECT_EQ(m(4, &dock), 2);
    EXPECT_EQ(m(6, &dock), 2);
    EXPECT_EQ(m(5, &dock), 0);
    dock.orientation = Qt::Vertical;
    EXPECT_EQ(m(4, &dock), 0);
    EXPECT_EQ(m(7, &dock), 2);
    QStyleOptionSlider other; // another complex option is not read as a dock's
    EXPECT_EQ(m(4, &other), 0);
    EXPECT_EQ(m(4, nullptr), 0);
}

TEST(QorvaStyleMetrics, TabAndSliderMetricsReadTheirOptions)
{
    auto* style = StyleTest::installLook("QorvaStyle", 2.0);
    QStyleOptionTab tab;
    tab.shape = QTabBar::TriangularNorth;
    EXPECT_EQ(style->pixelMetric(QStyle::PM_TabBarTabOverlap, &tab), 2);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_TabBarTabVSpace, &tab), 14);
    tab.shape = QTabBar::RoundedNorth;
    EXPECT_EQ(style->pixelMetric(QStyle::PM_TabBarTabOverlap, &tab), 4);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_TabBarTabHSpace, &tab), 12) << "no text";
    tab.text = "Tab";
    EXPECT_EQ(style->pixelMetric(QStyle::PM_TabBarTabHSpace, &tab), 48);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_TabBarTabOverlap), 6);

    QStyleOptionSlider slider;
    slider.rect = QRect(0, 0, 200, 30);
    slider.orientation = Qt::Horizontal;
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderTickmarkOffset, &slider), 0);
    slider.tickPosition = QSlider::TicksBothSides;
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderTickmarkOffset, &slider), 24);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider), 200 - 52);
}

TEST(QorvaStyleHints, ValuesAndTheWindowMask)
{
    auto* style = StyleTest::installLook("QorvaStyle");
    EXPECT_EQ(style->styleHint(QStyle::SH_ToolButton_PopupDelay), 400);
    EXPECT_EQ(style->styleHint(QStyle::SH_DialogButtonLayout), 2);
    EXPECT_EQ(style->styleHint(QStyle::SH_FormLayoutFormAlignment), 33);
    EXPECT_EQ(style->styleHint(QStyle::SH_MessageBox_TextInteractionFlags), 5);
    QStyleOptionComboBox combo;
    EXPECT_EQ(style->styleHint(QStyle::SH_ComboBox_Popup, &combo), 1);
    combo.editable = true;
    EXPECT_EQ(style->styleHint(QStyle::SH_ComboBox_Popup, &combo), 0);

    QStyleOption option;
    option.rect = QRect(0, 0, 10, 10);
    QStyleHintReturnMask mask;
    EXPECT_EQ(style->styleHint(QStyle::SH_WindowFrame_Mask, &option, nullptr, &mask), 1);
    EXPECT_FALSE(mask.region.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.region.contains(QPoint(1, 0)));
    EXPECT_FALSE(mask.region.contains(QPoint(0, 1)));
    EXPECT_FALSE(mask.region.contains(QPoint(9, 9)));
    EXPECT_TRUE(mask.region.contains(QPoint(1, 1)));
    EXPECT_TRUE(mask.region.contains(QPoint(1, 9)));
    EXPECT_EQ(mask.region.rectCount() > 0, true);
}

TEST(QorvaStyleSpacing, DecidedInOrder)
{
    auto* style = StyleTest::installLook("QorvaStyle");
    using P = QSizePolicy;
    const struct
    {
        P::ControlType a, b;
        Qt::Orientation o;
        int want;
    } cases[] = {{P::Label, P::ButtonBox, Qt::Vertical, 11},    {P::PushButton, P::Label, Qt::Horizontal, 10},
                 {P::ButtonBox, P::Label, Qt::Vertical, 9},     {P::Label, P::LineEdit, Qt::Vertical, 6},
                 {P::CheckBox, P::RadioButton, Qt::Vertical, 2}, {P::RadioButton, P::RadioButton, Qt::Vertical, 1},
                 {P::LineEdit, P::CheckBox, Qt::Horizontal, 8},  {P::GroupBox, P::LineEdit, Qt::Vertical, 11},
                 {P::LineEdit, P::LineEdit, Qt::Vertical, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(style->layoutSpacing(c.a, c.b, c.o), c.want) << c.a << " " << c.b;
}

TEST(QorvaStyleSizes, PushButtonsComboBoxesAndToolButtons)
{
    auto* style = StyleTest::installLook("QorvaStyle", 1.5);
    QPushButton push("OK");
    QStyleOptionButton option;
    option.initFrom(&push);
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_PushButton, &option, QSize(20, 10), &push), QSize(75, 27));
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_PushButton, &option, QSize(80, 10), &push), QSize(80 + 15 + 30, 27));
    push.setProperty("qorvaShape", "PushLeft");
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_PushButton, &option, QSize(80, 10), &push).width(), 80 + 15 + 1 + 15);

    QStyleOptionComboBox combo;
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_ComboBox, &combo, QSize(50, 50)).height(), 29);

    QToolButton tool;
    tool.setText("A long text");
    QPixmap p(48, 48);
    p.fill(Qt::blue);
    tool.setIcon(QIcon(p));
    tool.setProperty("qorvaShape", "ToolType");
    QStyleOptionToolButton toolOption;
    toolOption.initFrom(&tool);
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_ToolButton, &toolOption, QSize(100, 30), &tool), QSize(48, 48));
    tool.setPopupMode(QToolButton::MenuButtonPopup);
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_ToolButton, &toolOption, QSize(100, 30), &tool), QSize(66, 48));
}

TEST(QorvaStyleSizes, SlidersScrollBarsMenusAndSplitters)
{
    auto* style = StyleTest::installLook("QorvaStyle", 1.0);
    QStyleOptionSlider slider;
    slider.orientation = Qt::Horizontal;
    slider.tickPosition = QSlider::TicksBothSides;
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_Slider, &slider, QSize(100, 5)).height(), 8 + 2 * 12);
    slider.orientation = Qt::Vertical;
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_ScrollBar, &slider, QSize(1, 1)), QSize(15, 19 + 30));

    QStyleOptionMenuItem item;
    item.menuItemType = QStyleOptionMenuItem::Separator;
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(10, 10)).height(), 2);
    item.text = "Group";
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(10, 10)).height(),
              QFontMetrics(item.font).lineSpacing());
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_Splitter, &item, QSize(10, 10)), QSize(3, 3));

    QStyleOptionHeader header;
    QPixmap p(16, 16);
    header.icon = QIcon(p);
    style->sizeFromContents(QStyle::CT_HeaderSection, &header, QSize(10, 10));
    EXPECT_TRUE(header.icon.isNull()) << "sized as if it had no icon";

    QStyleOptionProgressBar bar;
    bar.orientation = Qt::Horizontal;
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_ProgressBar, &bar, QSize(100, 5)).height(), 19);
}

TEST(QorvaStyleIcons, StandardIconsComeFromTheLookAndDisabledFakesStayUngreyed)
{
    auto* style = StyleTest::installLook("ModernDarkShadow");
    QPushButton button;
    const QIcon warning = style->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, &button);
    EXPECT_FALSE(warning.isNull());
    EXPECT_EQ(button.property("qorvaIcon").toString(), QString("std/MessageBoxWarning"));
    EXPECT_FALSE(style->standardIcon(QStyle::SP_DirIcon).isNull()) << "others: the common icons";

    QPixmap red(4, 4);
    red.fill(Qt::red);
    QStyleOption option;
    option.palette.setColor(QPalette::Disabled, QPalette::WindowText,
                            option.palette.color(QPalette::Active, QPalette::WindowText));
    EXPECT_EQ(style->generatedIconPixmap(QIcon::Disabled, red, &option).toImage().pixel(1, 1), qRgb(255, 0, 0));
    option.palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
    EXPECT_NE(style->generatedIconPixmap(QIcon::Disabled, red, &option).toImage().pixel(1, 1), qRgb(255, 0, 0));
}

} // namespace
