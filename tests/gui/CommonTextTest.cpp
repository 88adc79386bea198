// Common action texts, the caption cut and the small animations.
#include "gui/CommonText.h"
#include "gui/IntAnimation.h"

#include "app/Product.h"

#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

struct TextCase
{
    int type;
    const char* tooltip; // null: the home-page text
    const char* statusTip;
};

class CommonTexts : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(CommonTexts, SetTooltipAndStatusTipAndClearTheText)
{
    const TextCase& c = GetParam();
    QToolButton button;
    button.setText("old");
    button.setToolTip("old tip");
    button.setStatusTip("old status");
    Qorva::GUI::SetCommonText(&button, c.type);
    EXPECT_EQ(button.text(), QString());
    const QString want = c.tooltip ? QString(c.tooltip) : QString("%1 home page...").arg(Qorva::productDisplayName());
    EXPECT_EQ(button.toolTip(), want) << c.type;
    EXPECT_EQ(button.statusTip(), QString(c.statusTip)) << c.type;
}

INSTANTIATE_TEST_SUITE_P(Types, CommonTexts,
                         ::testing::Values(TextCase { 1, "Load image from file", "LoadImage_HINT" },
                                           TextCase { 7, "Preferences", "BTN_OPTION_HINT" },
                                           TextCase { 11, "Redo", "BTN_REDO_HINT" },
                                           TextCase { 12, nullptr, "" }, TextCase { 14, "Share", "BTN_SHARE_HINT" },
                                           TextCase { 0, "", "" }, TextCase { 15, "", "" }, TextCase { -1, "", "" }));

TEST(CommonTextsNull, NullButtonIsIgnored)
{
    Qorva::GUI::SetCommonText(nullptr, 3);
    SUCCEED();
}

struct CaptionCase
{
    const char* caption;
    const char* want;
};

class StripSuffix : public ::testing::TestWithParam<CaptionCase>
{
};

TEST_P(StripSuffix, CutsBeforeTheLastSeparator)
{
    EXPECT_EQ(Qorva::GUI::StripLabelSuffix(QString::fromUtf8(GetParam().caption)), QString::fromUtf8(GetParam().want));
}

INSTANTIATE_TEST_SUITE_P(Captions, StripSuffix,
                         ::testing::Values(CaptionCase { "Strength", "Strength" }, CaptionCase { "", "" },
                                           CaptionCase { "Radius (px)", "Radius " },
                                           CaptionCase { "Amount (luma), %", "Amount (luma)" },
                                           CaptionCase { "Detail, % (fine)", "Detail, % " },
                                           CaptionCase { "强度、%", "强度" }, CaptionCase { "(all)", "" }));

TEST(IntAnimationTest, TruncatesBetweenTheEnds)
{
    Qorva::GUI::IntAnimation animation;
    animation.setStartValue(0);
    animation.setEndValue(100);
    animation.setDuration(1000);
    QSignalSpy values(&animation, &Qorva::GUI::IntAnimation::valueChanged);
    for (auto [time, want] : { std::pair { 500, 50 }, std::pair { 999, 99 }, std::pair { 1000, 100 }, std::pair { 1, 0 } }) {
        animation.setCurrentTime(time);
        EXPECT_EQ(animation.currentValue().toInt(), want) << time;
        ASSERT_FALSE(values.isEmpty());
        EXPECT_EQ(values.last().at(0).toInt(), want) << time;
    }
}

TEST(BlinkColorTest, ReportsEachColourAndEndsWithFinished)
{
    Qorva::GUI::BlinkColor blink(Qt::black, Qt::white, 2, 100);
    QSignalSpy colours(&blink, &Qorva::GUI::BlinkColor::valueChanged);
    QSignalSpy finished(&blink, &Qorva::GUI::BlinkColor::finished);
    blink.animation().setCurrentTime(50);
    ASSERT_FALSE(colours.isEmpty());
    EXPECT_EQ(colours.last().at(0).value<QColor>(), QColor(Qt::white));
    blink.animation().setCurrentTime(125);
    EXPECT_EQ(colours.last().at(0).value<QColor>().red(), 127);
    EXPECT_EQ(finished.count(), 0);
    blink.start();
    blink.stop();
    EXPECT_EQ(finished.count(), 1);
}

} // namespace
