// The UI scale: the offered and automatic factors, and rescaling that keeps designed sizes.
#include "StyleTestSupport.h"

#include "gui/StylePalette.h"
#include "gui/StyleScale.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qorva::Style;

namespace {

TEST(MaxScale, FollowsTheSmallerOfHeightOver500AndWidthOver900)
{
    const struct
    {
        QSize desktop;
        double want;
    } cases[] = {{{1920, 1080}, 2.0}, {{2560, 1440}, 3.0}, {{1366, 768}, 1.5}, {{1280, 1024}, 1.5},
                 {{1024, 768}, 1.25}, {{800, 600}, 1.0},   {{7680, 4320}, 3.0}, {{3840, 1080}, 2.0},
                 {{2200, 1150}, 2.5}, {{0, 0}, 1.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(maxScale(c.desktop), c.want) << c.desktop.width() << "x" << c.desktop.height();
}

TEST(AutoScale, TruncatesTheDpiAndRoundsToOfferedSteps)
{
    const struct
    {
        double dpi, maximum, want;
    } cases[] = {{96, 3, 1.0},   {110, 3, 1.25}, {120, 3, 1.25}, {144, 3, 1.5}, {168, 3, 1.75},
                 {192, 3, 2.0},  {192, 1.5, 1.5}, {72, 3, 1.0},  {96.9, 3, 1.0}, {288, 3, 3.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(autoScaleFor(c.dpi, c.maximum), c.want) << c.dpi << " dpi, max " << c.maximum;
    // The offscreen screen: 96 dpi, 800 x 600.
    resetAutoScaleCache();
    EXPECT_DOUBLE_EQ(autoScale(), 1.0);
    EXPECT_DOUBLE_EQ(maxScale(), 1.0);
}

// A window with a sized child, a box layout with margins and spacing, and a grid.
struct Tree
{
    QWidget window;
    QWidget* child = new QWidget;
    QWidget* free = new QWidget;
    QGridLayout* grid = new QGridLayout;
    QVBoxLayout* box = new QVBoxLayout(&window);

    Tree()
    {
        child->setMinimumSize(30, 20);
        child->setMaximumSize(200, 16777215);
        box->setContentsMargins(4, 5, 6, 7);
        box->setSpacing(3);
        box->addWidget(child);
        box->addWidget(free);
        grid->setHorizontalSpacing(2);
        grid->setVerticalSpacing(5);
        grid->addWidget(new QWidget, 0, 0);
        grid->addWidget(new QWidget, 1, 1);
        grid->setRowMinimumHeight(0, 10);
        grid->setColumnMinimumWidth(1, 7);
        grid->setContentsMargins(0, 0, 0, 0);
        box->addLayout(grid);
    }
};

TEST(ScaleWidget, ScalingByTwoThenOneRestoresTheDesignedValues)
{
    Tree t;
    scaleWidget(&t.window, 2.0, true);
    EXPECT_EQ(t.child->minimumSize(), QSize(60, 40));
    EXPECT_EQ(t.child->maximumSize(), QSize(400, 16777215));
    EXPECT_EQ(t.box->contentsMargins(), QMargins(8, 10, 12, 14));
    EXPECT_EQ(t.box->spacing(), 6);
    EXPECT_EQ(t.grid->horizontalSpacing(), 4);
    EXPECT_EQ(t.grid->verticalSpacing(), 10);
    EXPECT_EQ(t.grid->rowMinimumHeight(0), 20);
    EXPECT_EQ(t.grid->columnMinimumWidth(1), 14);

    scaleWidget(&t.window, 1.5, true); // always from the designed values, never compounded
    EXPECT_EQ(t.child->minimumSize(), QSize(45, 30));
    EXPECT_EQ(t.box->contentsMargins(), QMargins(6, 7, 9, 10));

    scaleWidget(&t.window, 1.0, true);
    EXPECT_EQ(t.child->minimumSize(), QSize(30, 20));
    EXPECT_EQ(t.child->maximumSize(), QSize(200, 16777215));
    EXPECT_EQ(t.box->contentsMargins(), QMargins(4, 5, 6, 7));
    EXPECT_EQ(t.box->spacing(), 3);
    EXPECT_EQ(t.grid->horizontalSpacing(), 2);
    EXPECT_EQ(t.grid->verticalSpacing(), 5);
    EXPECT_EQ(t.grid->rowMinimumHeight(0), 10);
    EXPECT_EQ(t.grid->columnMinimumWidth(1), 7);
}

TEST(ScaleWidget, StoresNothingForUnsetValuesOrAFactorOfOne)
{
    Tree t;
    scaleWidget(&t.window, 2.0, true);
    EXPECT_FALSE(t.free->property("MinSizeScaled").isValid()) << "0 x 0 minimum";
    EXPECT_FALSE(t.free->property("MaxSizeScaled").isValid()) << "no maximum";
    EXPECT_FALSE(t.grid->property("MarginsScaled").isValid()) << "all margins 0";
    EXPECT_EQ(t.grid->contentsMargins(), QMargins(0, 0, 0, 0));

    Tree fresh;
    scaleWidget(&fresh.window, 1.0, true);
    EXPECT_FALSE(fresh.child->property("MinSizeScaled").isValid());
    EXPECT_FALSE(fresh.box->property("MarginsScaled").isValid());
    EXPECT_FALSE(fresh.box->property("SpacingScaled").isValid());
    EXPECT_FALSE(fresh.grid->property("MinRowScaled").isValid());
    EXPECT_EQ(fresh.child->minimumSize(), QSize(30, 20));
}

TEST(ScaleWidget, IgnoreScaleKeepsOwnSizesButChildrenFollow)
{
    Tree t;
    t.window.setMinimumSize(100, 50);
    setIgnoreScale(&t.window, true, false);
    scaleWidget(&t.window, 2.0, false);
    EXPECT_EQ(t.window.minimumSize(), QSize(100, 50));
    EXPECT_EQ(t.box->spacing(), 6) << "the window's layout is still scaled";
    EXPECT_EQ(t.child->minimumSize(), QSize(30, 20)) << "not recursive";
    scaleWidget(&t.window, 2.0, true);
    EXPECT_EQ(t.child->minimumSize(), QSize(60, 40));

    setIgnoreScale(&t.window, true, true);
    EXPECT_TRUE(t.child->property("IgnoreScale").toBool());
    EXPECT_TRUE(t.grid->property("IgnoreScale").toBool());
    setIgnoreScale(&t.window, false, true);
    EXPECT_FALSE(t.child->property("IgnoreScale").isValid());
}

TEST(ScaleWidget, LayoutConstraintsProtectTheSizesTheyManage)
{
    QWidget w;
    auto* layout = new QHBoxLayout(&w);
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    w.setMinimumSize(10, 10);
    w.setMaximumSize(40, 40);
    scaleWidget(&w, 2.0, false);
    EXPECT_FALSE(w.property("MinSizeScaled").isValid());
    EXPECT_FALSE(w.property("MaxSizeScaled").isValid());
}

TEST(ScaleLayout, GridWhoseRowCountChangedKeepsItsMinimums)
{
    QWidget w;
    auto* grid = new QGridLayout(&w);
    grid->addWidget(new QWidget, 0, 0);
    grid->setRowMinimumHeight(0, 10);
    scaleLayout(grid, 2.0);
    EXPECT_EQ(grid->rowMinimumHeight(0), 20);
    grid->addWidget(new QWidget, 1, 0);
    grid->setRowMinimumHeight(1, 9);
    scaleLayout(grid, 1.0);
    EXPECT_EQ(grid->rowMinimumHeight(0), 20);
    EXPECT_EQ(grid->rowMinimumHeight(1), 9);
}

TEST(ScaleLayout, FormLayoutSpacingsAreRemembered)
{
    QWidget w;
    auto* form = new QFormLayout(&w);
    form->setHorizontalSpacing(4);
    form->setVerticalSpacing(3);
    scaleLayout(form, 2.5);
    EXPECT_EQ(form->horizontalSpacing(), 10);
    EXPECT_EQ(form->verticalSpacing(), 7);
    scaleLayout(form, 1.0);
    EXPECT_EQ(form->horizontalSpacing(), 4);
    EXPECT_EQ(form->verticalSpacing(), 3);
}

TEST(ScaleFont, ApplicationFontFollowsTheScaleFromTwelvePixels)
{
    const QFont saved = QApplication::font();
    QObject holder;
    for (const auto& [factor, pixels] : {std::pair{1.0, 12}, {1.25, 15}, {1.75, 21}, {2.5, 30}, {3.0, 36}}) {
        StyleTest::installLook("ModernDarkShadow", factor);
        scaleWidgetFont(&holder);
        EXPECT_EQ(QApplication::font().pixelSize(), pixels) << factor;
    }
    EXPECT_EQ(holder.property("FontSizeScaled").toInt(), 12);
    QApplication::setFont(saved);
}

TEST(SetScale, AppliesTheCappedFactorRescalesWindowsAndEndsFakeStates)
{
    StyleTest::ScopedSettings settings;
    Tree t;
    t.window.show();
    auto* panel = new QWidget(&t.window);
    setFakeDisabled(panel, 1, true);
    ASSERT_TRUE(panel->property("FakePalette").isValid());

    auto* style = static_cast<QorvaStyle*>(createStyle("ModernDarkShadow"));
    style->setScale(2.5); // the offscreen screen offers 1.0 at most
    EXPECT_EQ(QApplication::style(), style);
    EXPECT_DOUBLE_EQ(scale(), 1.0);
    for (QWidget* w : QApplication::allWidgets()) {
        EXPECT_FALSE(w->property("FakeDisabled").isValid());
        EXPECT_FALSE(w->property("FakePalette").isValid());
    }
    EXPECT_EQ(QApplication::palette().color(QPalette::Active, QPalette::Window), QColor(0x2F, 0x2F, 0x2F));

    auto* smaller = static_cast<QorvaStyle*>(createStyle("ModernLightShadow"));
    smaller->setScale(0.5); // no lower bound below the cap
    EXPECT_DOUBLE_EQ(scale(), 0.5);
    EXPECT_EQ(t.child->minimumSize(), QSize(15, 10));
    static_cast<QorvaStyle*>(createStyle("ModernDarkShadow"))->setScale(1.0);
    EXPECT_EQ(t.child->minimumSize(), QSize(30, 20));
}

TEST(Relayout, InvalidatesNestedLayouts)
{
    QWidget w;
    auto* outer = new QVBoxLayout(&w);
    auto* inner = new QHBoxLayout;
    outer->addLayout(inner);
    auto* child = new QWidget;
    inner->addWidget(child);
    w.resize(100, 100);
    w.show();
    child->setMinimumHeight(60);
    relayoutWidget(&w);
    EXPECT_GE(w.minimumSizeHint().height(), 60);
    invalidateLayout(nullptr);
    relayoutWidget(nullptr);
}

} // namespace
