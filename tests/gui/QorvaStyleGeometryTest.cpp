// Where the classic base places the parts of spin boxes, combo boxes, scroll bars, sliders,
// group boxes, tabs and its own custom elements.
#include "StyleTestSupport.h"

#include <QAbstractSpinBox>
#include <QStyleOption>
#include <gtest/gtest.h>

using namespace Qorva::Style;

namespace {

QRect rectFromCorners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(x1, y1), QPoint(x2, y2));
}

TEST(SpinBoxGeometry, ButtonColumnEditFieldAndMirroring)
{
    auto* style = StyleTest::installLook("QorvaStyle", 1.0);
    QStyleOptionSpinBox spin;
    spin.rect = QRect(0, 0, 100, 21);
    spin.frame = true;
    const auto rect = [&](QStyle::SubControl sc) { return style->subControlRect(QStyle::CC_SpinBox, &spin, sc); };
    EXPECT_EQ(rect(QStyle::SC_SpinBoxUp), rectFromCorners(81, 0, 99, 9));
    EXPECT_EQ(rect(QStyle::SC_SpinBoxDown), rectFromCorners(81, 10, 99, 20));
    EXPECT_EQ(rect(QStyle::SC_SpinBoxEditField), rectFromCorners(1, 1, 80, 19));

    spin.direction = Qt::RightToLeft;
    EXPECT_EQ(rect(QStyle::SC_SpinBoxUp), rectFromCorners(0, 0, 18, 9));
    EXPECT_EQ(rect(QStyle::SC_SpinBoxEditField), rectFromCorners(19, 1, 98, 19));

    spin.direction = Qt::LeftToRight;
    spin.buttonSymbols = QAbstractSpinBox::NoButtons;
    EXPECT_TRUE(rect(QStyle::SC_SpinBoxUp).isNull());
    EXPECT_TRUE(rect(QStyle::SC_SpinBoxDown).isNull());
    EXPECT_EQ(rect(QStyle::SC_SpinBoxEditField), rectFromCorners(1, 1, 98, 19));
    spin.frame = false; // e becomes 1 either way at scale 1; at 2 the frame counts
    style->setScaleFactor(2.0);
    EXPECT_EQ(rect(QStyle::SC_SpinBoxEditField), rectFromCorners(1, 1, 98, 19));
    spin.frame = true;
    EXPECT_EQ(rect(QStyle::SC_SpinBoxEditField), rectFromCorners(2, 2, 97, 18));
}

TEST(ComboBoxGeometry, ArrowColumnAndFramedEditField)
{
    auto* style = StyleTest::installLook("QorvaStyle", 1.0);
    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 120, 19);
    EXPECT_EQ(style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow), rectFromCorners(101, 0, 119, 18));
    EXPECT_EQ(style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField),
              rectFromCorners(2, 2, 98, 16));
}

struct ScrollFixture
{
    QStyleOptionSlider bar;
    ScrollFixture()
    {
        bar.rect = QRect(0, 0, 200, 15);
        bar.orientation = Qt::Horizontal;
        bar.minimum = 0;
        bar.maximum = 100;
        bar.pageStep = 100;
        bar.sliderPosition = 0;
        bar.state = QStyle::State_Enabled;
    }
};

TEST(ScrollBarGeometry, ArrowsSliderAndPagesMeetingUnderTheSlider)
{
    auto* style = StyleTest::installLook("QorvaStyle", 1.0);
    ScrollFixture f;
    const auto rect = [&](QStyle::SubControl sc, const QWidget* w = nullptr) {
        return style->subControlRect(QStyle::CC_ScrollBar, &f.bar, sc, w);
    };
    // f = 15, avail = 170, p = 170 x 100 / 200 = 85.
    EXPECT_EQ(rect(QStyle::SC_ScrollBarSubLine), rectFromCorners(0, 0, 14, 14));
    EXPECT_EQ(rect(QStyle::SC_ScrollBarAddLine), rectFromCorners(185, 0, 199, 14));
    EXPECT_EQ(rect(QStyle::SC_ScrollBarSlider), rectFromCorners(15, 0, 99, 14));
    EXPECT_EQ(rect(QStyle::SC_ScrollBarSubPage), rectFromCorners(15, 0, 56, 14));
    EXPECT_EQ(rect(QStyle::SC_ScrollBarAddPage), rectFromCorners(57, 0, 184, 14));
    EXPECT_EQ(rect(QStyle::SC_ScrollBarGroove), rectFromCorners(15, 0, 184, 14));

    QWidget over;
    over.setProperty("qorvaShape", "ScrollOver");
    EXPECT_EQ(rect(QStyle::SC_ScrollBarAddLine, &over).left(), 184);
    EXPECT_EQ(rect(QStyle::SC_ScrollBarAddPage, &over).right(), 183);

    // The slider wins where it overlaps a page.
    EXPECT_EQ(style->hitTestComplexControl(QStyle::CC_ScrollBar, &f.bar, QPoint(80, 5)), QStyle::SC_ScrollBarSlider);
    EXPECT_EQ(style->hitTestComplexControl(QStyle::CC_ScrollBar, &f.bar, QPoint(150, 5)), QStyle::SC_ScrollBarAddPage);

    f.bar.pageStep = 1; // p = 1, below the minimum length
    EXPECT_EQ(rect(QStyle::SC_ScrollBarSlider).width(), 19);
    f.bar.maximum = 0; // no range: the slider fills the space between the arrows
    EXPECT_EQ(rect(QStyle::SC_ScrollBarSlider), rectFromCorners(15, 0, 184, 14));

    f.bar.orientation = Qt::Vertical;
    f.bar.rect = QRect(0, 0, 15, 200);
    EXPECT_EQ(rect(QStyle::SC_ScrollBarAddLine), rectFromCorners(0, 185, 14, 199));
}

TEST(ScrollBarGeometry, DisabledBarHasNoSliderAndPagesMeetInTheMiddle)
{
    auto* style = StyleTest::installLook("QorvaStyle", 1.0);
    ScrollFixture f;
    f.bar.state = QStyle::State_None;
    f.bar.sliderPosition = 100;
    EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &f.bar, QStyle::SC_ScrollBarSlider).isNull());
    EXPECT_EQ(style->subControlRect(QStyle::CC_ScrollBar, &f.bar, QStyle::SC_ScrollBarSubPage).right(), 99);
    EXPECT_EQ(style->subControlRect(QStyle::CC_ScrollBar, &f.bar, QStyle::SC_ScrollBarAddPage).left(), 100);
}

TEST(SliderGeometry, GrooveHandleAndCentringInSpareHeight)
{
    auto* style = StyleTest::installLook("QorvaStyle", 1.0);
    QStyleOptionSlider s;
    s.orientation = Qt::Horizontal;
    s.minimum = 0;
    s.maximum = 100;
    s.sliderPosition = 50;
    s.rect = QRect(0, 0, 226, 8); // exactly the needed height (thickness 8)
    const auto rect = [&](QStyle::SubControl sc) { return style->subControlRect(QStyle::CC_Slider, &s, sc); };
    EXPECT_EQ(rect(QStyle::SC_SliderGroove), rectFromCorners(0, 1, 225, 6));
    EXPECT_EQ(rect(QStyle::SC_SliderHandle), rectFromCorners(100, 0, 125, 7));
    s.rect = QRect(0, 0, 226, 28); // 20 pixels to spare: moved down by 10
    EXPECT_EQ(rect(QStyle::SC_SliderGroove), rectFromCorners(0, 11, 225, 16));
    EXPECT_EQ(rect(QStyle::SC_SliderHandle), rectFromCorners(100, 10, 125, 17));
    EXPECT_EQ(style->hitTestComplexControl(QStyle::CC_Slider, &s, QPoint(110, 12)), QStyle::SC_SliderHandle);
    EXPECT_EQ(style->hitTestComplexControl(QStyle::CC_Slider, &s, QPoint(10, 12)), QStyle::SC_SliderGroove);

    s.tickPosition = QSlider::TicksBelow; // o = 12: groove at o, handle at o - half
    s.rect = QRect(0, 0, 226, 20);
    EXPECT_EQ(rect(QStyle::SC_SliderGroove), rectFromCorners(0, 12, 225, 17));
    EXPECT_EQ(rect(QStyle::SC_SliderHandle).top(), 11);
}

TEST(GroupBoxGeometry, FrameAndContentsWithoutText)
{
    auto* style = StyleTest::installLook("QorvaStyle", 1.0);
    QStyleOptionGroupBox box;
    box.rect = QRect(0, 0, 100, 60);
    box.subControls = QStyle::SC_GroupBoxFrame;
    EXPECT_EQ(style->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxFrame).top(), 0);
    EXPECT_EQ(style->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxContents), rectFromCorners(2, 2, 97, 57));
    box.features = QStyleOptionFrame::Flat;
    EXPECT_EQ(style->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxContents), rectFromCorners(0, 0, 99, 59));

    box.features = QStyleOptionFrame::None;
    box.text = "Title";
    box.subControls |= QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxCheckBox;
    box.textAlignment = Qt::AlignLeft;
    const QRect check = style->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxCheckBox);
    const QRect label = style->subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxLabel);
    EXPECT_EQ(check.left(), 8);
    EXPECT_EQ(check.size(), QSize(13, 13));
    EXPECT_GT(label.left(), check.left());
    // The whole title fits beside the box (it was once cut by the box's width twice).
    QFont bold = QApplication::font();
    bold.setWeight(75);
    const int textWidth = QFontMetrics(bold).size(Qt::TextShowMnemonic, box.text + QLatin1Char(' ')).width();
    EXPECT_EQ(label.width(), textWidth);
    EXPECT_GE(label.left(), check.right() - 1);
    EXPECT_EQ(style->subElementRect(QStyle::SE_GroupBoxLayoutItem, &box).top(), 2);
}

TEST(SubElements, ProgressHeaderAndCustomElements)
{
    auto* style = StyleTest::installLook("QorvaStyle", 2.0);
    QStyleOptionProgressBar bar;
    bar.rect = QRect(3, 4, 50, 10);
    EXPECT_EQ(style->subElementRect(QStyle::SE_ProgressBarContents, &bar), bar.rect);

    QStyleOptionComplex complex;
    EXPECT_EQ(style->subElementRect(QStyle::SubElement(QStyle::SE_CustomBase + 1), &complex), QRect(4, 6, 78, 78));
    EXPECT_EQ(style->subElementRect(QStyle::SubElement(QStyle::SE_CustomBase + 5), &complex), QRect(84, 2, 25, 22));
    EXPECT_EQ(style->subElementRect(QStyle::SubElement(QStyle::SE_CustomBase + 10), &complex), QRect(48, 0, 14, 14));
    StyleTest::installLook("QorvaStyle", 1.0);
    style = static_cast<QorvaStyle*>(QApplication::style());
    EXPECT_EQ(style->subElementRect(QStyle::SubElement(QStyle::SE_CustomBase + 5), &complex), QRect(42, 1, 25, 22));
    QStyleOption plain;
    EXPECT_TRUE(style->subElementRect(QStyle::SubElement(QStyle::SE_CustomBase + 1), &plain).isNull());
    EXPECT_TRUE(style->subElementRect(QStyle::SE_TabBarTabText, &plain).isNull());
    EXPECT_TRUE(style->subElementRect(QStyle::SE_TabWidgetTabContents, &plain).isNull());
}

TEST(TabGeometry, TextRectLeavesTheMarginsAndTheIcon)
{
    auto* style = StyleTest::installLook("QorvaStyle", 1.0);
    QStyleOptionTab tab;
    tab.rect = QRect(0, 0, 100, 24);
    tab.shape = QTabBar::RoundedNorth;
    tab.text = "Tab";
    QRect text, icon;
    style->tabLayout(&tab, nullptr, &text, &icon);
    EXPECT_EQ(text.left(), 12) << "max(p = 4, hp = 12)";
    EXPECT_EQ(text.right(), 99 - 12);
    QPixmap p(16, 16);
    p.fill(Qt::red);
    tab.icon = QIcon(p);
    tab.iconSize = QSize(16, 16);
    style->tabLayout(&tab, nullptr, &text, &icon);
    EXPECT_EQ(icon, QRect(4, 12 - 8 + 1 - 1, 16, 16));
    EXPECT_EQ(text.left(), 4 + 16 + 4);
    EXPECT_EQ(style->subElementRect(QStyle::SE_TabBarTabText, &tab), text);
}

} // namespace

namespace {

TEST(TabGeometry, ButtonsKeepTheirMarginOnEveryShape)
{
    auto* style = StyleTest::installLook("QorvaStyle", 1.0);
    QStyleOptionTab tab;
    tab.rect = QRect(10, 0, 100, 24);
    tab.leftButtonSize = QSize(8, 8);
    tab.rightButtonSize = QSize(10, 10);
    tab.shape = QTabBar::RoundedNorth;
    EXPECT_EQ(style->subElementRect(QStyle::SE_TabBarTabLeftButton, &tab), QRect(14, 8, 8, 8));
    EXPECT_EQ(style->subElementRect(QStyle::SE_TabBarTabRightButton, &tab), QRect(109 - 10 - 4, 7, 10, 10));
    tab.shape = QTabBar::RoundedWest;
    tab.rect = QRect(0, 10, 24, 100);
    EXPECT_EQ(style->subElementRect(QStyle::SE_TabBarTabLeftButton, &tab), QRect(8, 10 + 100 - 4 - 8, 8, 8));
    EXPECT_EQ(style->subElementRect(QStyle::SE_TabBarTabRightButton, &tab), QRect(7, 14, 10, 10));
    tab.shape = QTabBar::RoundedEast;
    EXPECT_EQ(style->subElementRect(QStyle::SE_TabBarTabLeftButton, &tab), QRect(8, 14, 8, 8));
}

TEST(SubElements, ToolBarHandleAndTabWidgetContents)
{
    auto* style = StyleTest::installLook("QorvaStyle", 1.0);
    QWidget widget;
    widget.setContentsMargins(1, 2, 3, 4);
    QStyleOption option;
    option.rect = QRect(0, 0, 100, 30);
    option.state = QStyle::State_Horizontal;
    EXPECT_EQ(style->subElementRect(QStyle::SE_ToolBarHandle, &option, &widget), rectFromCorners(1, 2, 9, 2 + 29 - 4));
    option.state = QStyle::State_None;
    EXPECT_EQ(style->subElementRect(QStyle::SE_ToolBarHandle, &option, &widget), rectFromCorners(1, 2, 1 + 99 - 3, 10));
    option.version = 0;
    EXPECT_TRUE(style->subElementRect(QStyle::SE_ToolBarHandle, &option, &widget).isNull());

    QStyleOptionTabWidgetFrame frame;
    frame.rect = QRect(0, 0, 200, 100);
    frame.lineWidth = 1;
    const QRect pane = style->QCommonStyle::subElementRect(QStyle::SE_TabWidgetTabPane, &frame);
    EXPECT_EQ(style->subElementRect(QStyle::SE_TabWidgetTabContents, &frame), pane.adjusted(2, 2, -2, -2));
    widget.setProperty("qorvaShape", "ScrollOver");
    EXPECT_EQ(style->subElementRect(QStyle::SE_TabWidgetTabContents, &frame, &widget), pane.adjusted(0, 1, 0, 0));
    frame.lineWidth = 0;
    EXPECT_EQ(style->subElementRect(QStyle::SE_TabWidgetTabContents, &frame), pane);
}

} // namespace
