// The navigator's zoom texts and slider positions, and the zoom typed into its box.
#include "view/ZoomText.h"

#include <gtest/gtest.h>

namespace {

using namespace Qorva::DataView;

TEST(ZoomText, ControlsShowTheZoom)
{
    struct Case
    {
        double zoom;
        const char* text;
        int slider;
    };
    for (const Case k : {Case{1.0, "100%", 80000}, Case{0.33, "33%", 53333}, Case{0.125, "12.5%", -1}}) {
        EXPECT_EQ(zoomPercentText(k.zoom), QString::fromLatin1(k.text));
        if (k.slider >= 0) {
            EXPECT_EQ(zoomSliderPosition(k.zoom), k.slider) << k.zoom;
        }
    }
}

TEST(ZoomText, TypedPercentsAreReadWithOrWithoutTheSign)
{
    const QLocale c = QLocale::c();
    EXPECT_EQ(percentFromText(QStringLiteral("250"), c), 250.0);
    EXPECT_EQ(percentFromText(QStringLiteral("250%"), c), 250.0);
    EXPECT_EQ(percentFromText(QStringLiteral("12.54 %"), c), 12.5);
    EXPECT_FALSE(percentFromText(QStringLiteral("abc"), c).has_value());
    EXPECT_FALSE(percentFromText(QStringLiteral("%"), c).has_value());
}

} // namespace
