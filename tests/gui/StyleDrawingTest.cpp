// The shared drawing tools: guards, arrows, slider handles, masks, colour mixing, tool-bar
// handles, tinted pictures, half discs, focus rings and rounded panels.
#include "StyleTestSupport.h"

#include "gui/StyleDrawing.h"

#include <QFrame>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <gtest/gtest.h>
#include <qdrawutil.h>

using namespace Qorva::Style;

namespace {

QImage canvas(int w = 24, int h = 24)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// The black pixels of each row as "x1-x2" runs.
QStringList blackRows(const QImage& image)
{
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == qRgb(0, 0, 0)) {
                first = first < 0 ? x : first;
                last = x;
            }
        if (first >= 0)
            rows << QString("%1:%2-%3").arg(y).arg(first).arg(last);
    }
    return rows;
}

TEST(DrawArrow, RowsGrowFromTheTipAwayFromTheDirection)
{
    QImage up = canvas();
    {
        QPainter p(&up);
        p.setPen(Qt::black);
        drawArrow(&p, QPoint(10, 10), 4, 2, ArrowUp);
    }
    EXPECT_EQ(blackRows(up), QStringList({"8:10-10", "9:9-11", "10:8-12", "11:7-13"}));

    QImage down = canvas();
    {
        QPainter p(&down);
        p.setPen(Qt::black);
        drawArrow(&p, QPoint(10, 10), 3, 0, ArrowDown);
    }
    EXPECT_EQ(blackRows(down), QStringList({"8:8-12", "9:9-11", "10:10-10"}));

    QImage left = canvas();
    {
        QPainter p(&left);
        p.setPen(Qt::black);
        drawArrow(&p, QPoint(10, 10), 2, 1, ArrowLeft);
        drawArrow(&p, QPoint(10, 10), 0, 1, ArrowRight); // no rows: nothing
    }
    EXPECT_EQ(blackRows(left), QStringList({"9:10-10", "10:9-10", "11:10-10"}));
}

TEST(PainterGuard, LightModeRestoresPenBrushAndClipping)
{
    QImage image = canvas();
    QPainter p(&image);
    p.setPen(Qt::red);
    {
        PainterStateGuard guard(&p, false);
        p.setPen(Qt::blue);
        p.setBrush(Qt::green);
        p.setClipRect(0, 0, 4, 4);
    }
    EXPECT_EQ(p.pen().color(), QColor(Qt::red));
    EXPECT_EQ(p.brush().style(), Qt::NoBrush);
    EXPECT_FALSE(p.hasClipping()) << "no clip before: none after";
    p.setClipRect(0, 0, 10, 10);
    {
        PainterStateGuard guard(&p, false);
        p.setClipRect(0, 0, 2, 2);
    }
    EXPECT_EQ(p.clipRegion().boundingRect(), QRect(0, 0, 10, 10));
    {
        PainterStateGuard guard(&p, true);
        p.setOpacity(0.2);
    }
    EXPECT_DOUBLE_EQ(p.opacity(), 1.0);
}

TEST(SliderHandle, FrameFillAndGripLines)
{
    StyleTest::installLook("ModernDarkShadow", 1.5);
    QPalette pal;
    pal.setColor(QPalette::Button, QColor(100, 100, 100));
    pal.setColor(QPalette::Midlight, QColor(0, 0, 0));
    QImage image = canvas(30, 20);
    {
        QPainter p(&image);
        drawSliderHandle(&p, pal, QRect(2, 2, 20, 14), true, false, false);
    }
    EXPECT_EQ(image.pixel(2, 2), QColor(0x66, 0x66, 0x66).rgb()) << "SliderFrame";
    EXPECT_EQ(image.pixel(5, 10), QColor(100, 100, 100).lighter(120).rgb());
    // Grip lines at cx = (2 + 21 - 1) / 2 + 1 = 12 and 3 either side, from y = 2 + 0 + 1.
    for (int x : {9, 12, 15}) {
        EXPECT_EQ(image.pixel(x, 3), qRgb(0, 0, 0)) << x;
        EXPECT_EQ(image.pixel(x, 14), qRgb(0, 0, 0)) << x;
        EXPECT_NE(image.pixel(x, 15), qRgb(0, 0, 0)) << x;
    }
    EXPECT_NE(image.pixel(10, 8), qRgb(0, 0, 0));

    // A disabled handle ignores hover and press.
    QImage a = canvas(30, 20), b = canvas(30, 20);
    {
        QPainter p(&a);
        drawSliderHandle(&p, pal, QRect(2, 2, 20, 14), false, false, false);
    }
    {
        QPainter p(&b);
        drawSliderHandle(&p, pal, QRect(2, 2, 20, 14), false, true, true);
    }
    EXPECT_EQ(a, b);
}

TEST(RoundedMask, CornersCutByEightTimesTheScale)
{
    StyleTest::installLook("ModernDarkShadow", 1.0);
    const QRegion mask = roundedMask(QRect(10, 20, 40, 30));
    EXPECT_EQ(mask.boundingRect(), QRect(10, 20, 40, 30));
    EXPECT_FALSE(mask.contains(QPoint(10, 20)));
    EXPECT_FALSE(mask.contains(QPoint(49, 49)));
    EXPECT_TRUE(mask.contains(QPoint(30, 35)));
    EXPECT_TRUE(mask.contains(QPoint(10, 35)));
    EXPECT_TRUE(roundedMask(QRect(0, 0, -1, 5)).isEmpty());
}

TEST(MixColor, WholePercentOfTheFirstColour)
{
    const QColor mixed = mixColor(QColor(255, 0, 0, 40), QColor(0, 0, 255), 50);
    EXPECT_EQ(mixed, QColor(127, 0, 127, 40));
    EXPECT_EQ(mixColor(QColor(10, 20, 30), QColor(200, 200, 200), 100), QColor(10, 20, 30));
    EXPECT_EQ(mixColor(QColor(10, 20, 30), QColor(200, 200, 200), 0), QColor(200, 200, 200));
}

TEST(ToolBarHandle, DotsRepeatWithTwoPixelGaps)
{
    StyleTest::installLook("ModernDarkShadow");
    QStyleOption option;
    option.palette.setColor(QPalette::Light, QColor(0, 255, 0));
    QImage image(10, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        drawToolBarHandle(&p, &option, QRect(0, 0, 10, 20), Qt::Horizontal, nullptr);
    }
    // A 2 x 2 dot picture: 20 / 4 = 5 dots down, entry 3 (Light) at the lower right.
    int dots = 0;
    for (int y = 0; y < 20; ++y)
        dots += image.pixel(1, y) == qRgb(0, 255, 0) ? 1 : 0;
    EXPECT_EQ(dots, 5);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 170);
    EXPECT_EQ(qAlpha(image.pixel(5, 0)), 0) << "one column of dots";
}

TEST(TintedPixmap, LighterFactorScalesBrightness)
{
    StyleTest::installLook("QorvaStyle");
    QPixmapCache::clear();
    const QString path = ":/Styles/QorvaStyle/test/plain.png"; // 10 x 8, pure blue
    QImage same = canvas(20, 20), half = canvas(20, 20);
    {
        QPainter p(&same);
        drawTintedPixmap(QApplication::style(), &p, path, QPointF(10, 10), 100); // not cached yet
    }
    {
        QPainter p(&half);
        drawTintedPixmap(QApplication::style(), &p, path, QPointF(10, 10), 50);
    }
    EXPECT_EQ(same.pixel(5, 6), qRgb(0, 0, 255));
    EXPECT_EQ(same.pixel(4, 5), qRgb(255, 255, 255)) << "top-left at (5, 6)";
    EXPECT_EQ(half.pixel(10, 10), QColor(0, 0, 255).lighter(50).rgb());
    QPixmap cached;
    EXPECT_TRUE(QPixmapCache::find(path, &cached));
    EXPECT_FALSE(ensurePixmapCached(":/nothing.png"));
}

TEST(FocusRing, OnlyWithFocusAndPainterLeftAsItWas)
{
    auto* style = static_cast<ModernStyle*>(StyleTest::installLook("ModernDarkShadow"));
    QStyleOption option;
    option.rect = QRect(0, 0, 20, 20);
    QImage image = canvas(20, 20);
    const QImage blank = image;
    QPainter p(&image);
    p.setPen(Qt::red);
    style->drawFocusRing(&option, &p);
    EXPECT_EQ(image, blank);
    option.state |= QStyle::State_HasFocus;
    style->drawFocusRing(&option, &p);
    p.end();
    EXPECT_NE(image, blank);
    EXPECT_GT(qBlue(image.pixel(10, 1)), qRed(image.pixel(10, 1))) << "focus blue on the top edge";
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255)) << "no fill";
}

TEST(HalfDisc, FillsOneSideOfTheRectangle)
{
    StyleTest::installLook("ModernDarkShadow");
    QImage left = canvas(20, 20);
    {
        QPainter p(&left);
        drawHalfDisc(&p, QRect(0, 0, 20, 20), true);
        EXPECT_FALSE(p.testRenderHint(QPainter::Antialiasing));
    }
    EXPECT_EQ(left.pixel(5, 10), QColor(0xc4, 0xc4, 0xc4).rgb());
    EXPECT_EQ(left.pixel(15, 10), qRgb(255, 255, 255));
}

void drawPanel(QImage& image, int shadow, int lineWidth, double radius, const QBrush* fill, const QRect& r)
{
    QPainter p(&image);
    QPalette pal;
    pal.setColor(QPalette::Midlight, Qt::blue);
    pal.setColor(QPalette::Dark, Qt::black);
    pal.setColor(QPalette::Light, Qt::white);
    qDrawStylePanel(&p, r, pal, shadow, lineWidth, radius, fill);
}

TEST(StylePanel, RadiusZeroIsQtsSquarePanel)
{
    QPalette pal;
    pal.setColor(QPalette::Midlight, Qt::blue);
    pal.setColor(QPalette::Dark, Qt::black);
    pal.setColor(QPalette::Light, Qt::white);
    const QBrush fill(Qt::yellow);
    for (int shadow : {int(QFrame::Plain), int(QFrame::Raised), int(QFrame::Sunken)}) {
        QImage ours = canvas(), qts = canvas();
        ours.fill(Qt::gray);
        qts.fill(Qt::gray);
        drawPanel(ours, shadow, 2, 0, &fill, QRect(2, 2, 18, 16));
        QPainter p(&qts);
        if (shadow == QFrame::Plain)
            qDrawPlainRect(&p, QRect(2, 2, 18, 16), Qt::blue, 2, &fill);
        else
            qDrawShadePanel(&p, QRect(2, 2, 18, 16), pal, shadow == QFrame::Sunken, 2, &fill);
        p.end();
        EXPECT_EQ(ours, qts) << shadow;
    }
}

TEST(StylePanel, EmptyAndInvalidRectangles)
{
    StyleTest::MessageCatcher catcher;
    QImage image = canvas();
    const QImage blank = image;
    drawPanel(image, QFrame::Sunken, 1, 4, nullptr, QRect(2, 2, 0, 10));
    EXPECT_EQ(image, blank);
    EXPECT_EQ(catcher.messages.size(), 0);
    drawPanel(image, QFrame::Sunken, -1, 4, nullptr, QRect(2, 2, 10, 10));
    EXPECT_EQ(catcher.count("qDrawStylePanel: Invalid parameters"), 1);
    drawPanel(image, QFrame::Sunken, 1, 0, nullptr, QRect(2, 2, -3, 10));
    EXPECT_EQ(catcher.count("qDrawStylePanel: Invalid parameters"), 1) << "radius 0: no warning of its own";
}

TEST(StylePanel, SunkenEdgesAndFilledPlainPanel)
{
    QImage sunken = canvas(40, 40);
    sunken.fill(QColor(128, 128, 128));
    drawPanel(sunken, QFrame::Sunken, 2, 6, nullptr, QRect(0, 0, 40, 40));
    EXPECT_EQ(sunken.pixel(20, 1), qRgb(0, 0, 0)) << "top edge Dark";
    EXPECT_EQ(sunken.pixel(1, 20), qRgb(0, 0, 0)) << "left edge Dark";
    EXPECT_EQ(sunken.pixel(20, 38), qRgb(255, 255, 255)) << "bottom edge Light";
    EXPECT_EQ(sunken.pixel(38, 20), qRgb(255, 255, 255)) << "right edge Light";
    EXPECT_EQ(sunken.pixel(20, 20), qRgb(128, 128, 128)) << "no fill";
    EXPECT_EQ(sunken.pixel(0, 0), qRgb(128, 128, 128)) << "rounded corner";

    QImage plain = canvas(40, 40);
    const QBrush fill(Qt::yellow);
    drawPanel(plain, QFrame::Plain, 1, 6, &fill, QRect(0, 0, 40, 40));
    EXPECT_EQ(plain.pixel(20, 20), qRgb(255, 255, 0));
    EXPECT_EQ(qBlue(plain.pixel(20, 0)), 255);
    EXPECT_EQ(plain.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(StylePanel, PixelRatioTwoCoversTheSameLogicalRectangle)
{
    QImage one = canvas(40, 40), two = canvas(80, 80);
    one.fill(Qt::black);
    two.fill(Qt::black);
    two.setDevicePixelRatio(2);
    drawPanel(one, QFrame::Raised, 1, 5, nullptr, QRect(5, 5, 30, 30));
    drawPanel(two, QFrame::Raised, 1, 5, nullptr, QRect(5, 5, 30, 30));
    // The top edge lies in logical row 5 in both, 2 device pixels thick at ratio 2.
    EXPECT_EQ(one.pixel(20, 5), qRgb(255, 255, 255));
    EXPECT_EQ(one.pixel(20, 6) == qRgb(255, 255, 255), false);
    EXPECT_EQ(two.pixel(40, 10), qRgb(255, 255, 255));
    EXPECT_EQ(two.pixel(40, 11), qRgb(255, 255, 255));
    EXPECT_NE(two.pixel(40, 12), qRgb(255, 255, 255));
    EXPECT_EQ(two.pixel(40, 69), qRgb(0, 0, 0)) << "Dark bottom edge";
    EXPECT_EQ(two.pixel(40, 68), qRgb(0, 0, 0));
}

TEST(FloatingDock, AncestorsOfTheDockClass)
{
    EXPECT_FALSE(isInFloatingDock(nullptr));
    QWidget plain;
    QWidget child(&plain);
    EXPECT_FALSE(isInFloatingDock(&child));
    EXPECT_EQ(topLevelWindowHandle(nullptr), nullptr);
    plain.show();
    EXPECT_EQ(topLevelWindowHandle(&child), plain.windowHandle());
}

} // namespace
