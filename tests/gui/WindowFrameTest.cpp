// Geometry of the painted window frame: metrics from the caption height, the areas of the frame,
// hit-testing and caption button states.
#include "gui/WindowFrame.h"

#include <QDialog>
#include <QMainWindow>
#include <gtest/gtest.h>

using namespace Qorva::Style;
namespace WS = Qorva::Style::WindowStyle;

namespace {

TEST(FrameMetrics, FromACaptionOf23Pixels)
{
    initFrameMetrics(23);
    const FrameMetrics& m = frameMetrics();
    EXPECT_EQ(m.captionIconSize, 11);
    EXPECT_EQ(m.captionButtonWidth, 22);
    EXPECT_EQ(m.titleTextOffset, 21);
    EXPECT_EQ(m.closeButtonOffset, 22);
    EXPECT_EQ(m.maxButtonOffset, 46);
    EXPECT_EQ(m.minButtonOffset, 70);
    EXPECT_EQ(m.iconLeftMargin, 5);
}

// A 300 x 200 window at (100, 50) with a 23-pixel caption and 8-pixel frames.
WindowFrameRecord window(std::uint32_t style, Qt::WindowFlags flags = Qt::Window | Qt::WindowCloseButtonHint)
{
    initFrameMetrics(23);
    WindowFrameRecord r;
    r.windowRect = QRect(100, 50, 300, 200);
    r.style = style;
    r.flags = flags;
    r.setFrameMargins(23, 8, 8);
    return r;
}

constexpr std::uint32_t kSizable = WS::Caption | WS::SysMenu | WS::ThickFrame | WS::MinimizeBox | WS::MaximizeBox;

TEST(FrameAreas, RectanglesOfFrameCaptionClientAndCells)
{
    const WindowFrameRecord r = window(kSizable);
    EXPECT_EQ(r.captionHeight, 30);
    FrameRect f;
    r.partRect(HtBorder, f);
    EXPECT_EQ(f.toQRect(), QRect(7, 0, 286, 193));
    r.partRect(HtCaption, f);
    EXPECT_EQ(f.toQRect(), QRect(8, 1, 284, 30));
    r.partRect(HtClient, f);
    EXPECT_EQ(f.toQRect(), QRect(8, 31, 284, 161));
    r.partRect(HtClose, f);
    EXPECT_EQ(f.toQRect(), QRect(292 - 22, 1 + 9, 22, 11));
    r.partRect(HtMaxButton, f);
    EXPECT_EQ(f.left, 292 - 46);
    r.partRect(HtMinButton, f);
    EXPECT_EQ(f.left, 292 - 70);
    r.partRect(HtSysMenu, f);
    EXPECT_EQ(f.toQRect(), QRect(13, 10, 22, 11));
    const FrameRect before = f;
    r.partRect(HtNowhere, f);
    EXPECT_EQ(f.toQRect(), before.toQRect()) << "left as it was";
}

TEST(FrameHitTest, ZonesButtonsAndCaption)
{
    const WindowFrameRecord r = window(kSizable);
    const auto at = [&](int x, int y) { return r.hitTest(QPoint(100 + x, 50 + y)); };
    EXPECT_EQ(at(2, 2), HtNowhere) << "cut away by the region";
    EXPECT_EQ(at(8, 1), HtTopLeft);
    EXPECT_EQ(at(291, 191), HtBottomRight);
    EXPECT_EQ(at(150, 0), HtTop);
    EXPECT_EQ(at(7, 100), HtLeft);
    EXPECT_EQ(at(150, 192), HtBottom);
    EXPECT_EQ(at(280, 15), HtClose);
    EXPECT_EQ(at(255, 15), HtMaxButton);
    EXPECT_EQ(at(230, 15), HtMinButton);
    EXPECT_EQ(at(20, 15), HtSysMenu);
    EXPECT_EQ(at(150, 15), HtCaption);
    EXPECT_EQ(at(150, 100), HtClient);
}

TEST(FrameHitTest, WithoutThickFrameZonesAnswerBorder)
{
    const WindowFrameRecord r = window(WS::Caption | WS::SysMenu);
    EXPECT_EQ(r.hitTest(QPoint(108, 51)), HtBorder);
    EXPECT_EQ(r.hitTest(QPoint(250, 50)), HtBorder);
    EXPECT_EQ(r.hitTest(QPoint(100 + 230, 50 + 15)), HtCaption) << "no minimise box";
}

TEST(FrameHitTest, MaximisedWindowHasNoSizingZones)
{
    const WindowFrameRecord r = window(kSizable | WS::Maximize);
    EXPECT_EQ(r.hitTest(QPoint(108, 51)), HtCaption);
    EXPECT_EQ(r.hitTest(QPoint(102, 52)), HtNowhere);
}

TEST(FrameHitTest, FixedSizeDialogHasNoCloseCell)
{
    const WindowFrameRecord r =
        window(WS::Caption | WS::SysMenu, Qt::Dialog | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    EXPECT_FALSE(r.hasCloseButton());
    EXPECT_EQ(r.hitTest(QPoint(100 + 280, 50 + 15)), HtCaption);
}

TEST(FrameButtons, StatesAndTheCellsToRepaint)
{
    WindowFrameRecord r = window(kSizable);
    FrameRect close, max;
    r.partRect(HtClose, close);
    r.partRect(HtMaxButton, max);
    const QRect closeScreen = close.toQRect().translated(100, 50);
    const QRect maxScreen = max.toQRect().translated(100, 50);

    EXPECT_EQ(r.setButtonState(HtClose, 1, true), closeScreen);
    EXPECT_EQ(r.closeButtonState, 1);
    EXPECT_TRUE(r.setButtonState(HtClose, 1, true).isEmpty()) << "unchanged";
    EXPECT_EQ(r.setButtonState(HtMaxButton, 1, true), closeScreen | maxScreen);
    EXPECT_EQ(r.closeButtonState, 0);
    EXPECT_EQ(r.maxButtonState, 1);
    EXPECT_EQ(r.setButtonState(HtMaxButton, 2, true), maxScreen);
    EXPECT_EQ(r.setButtonState(HtCaption, 1, true), maxScreen) << "any other code clears";
    EXPECT_EQ(r.maxButtonState, 0);
    EXPECT_TRUE(r.setButtonState(HtClient, 1, true).isEmpty());
    EXPECT_TRUE(r.setButtonState(HtClose, 2, false).isEmpty()) << "off: nothing active before or after";
}

TEST(FrameQualifies, MainWindowsAndDialogsWithATitle)
{
    QMainWindow main;
    QDialog dialog;
    QDialog frameless(nullptr, Qt::FramelessWindowHint);
    QWidget plain;
    EXPECT_TRUE(qualifiesForFrame(kSizable, &main));
    EXPECT_TRUE(qualifiesForFrame(WS::SysMenu, &dialog));
    EXPECT_FALSE(qualifiesForFrame(kSizable, &frameless));
    EXPECT_FALSE(qualifiesForFrame(kSizable, &plain));
    EXPECT_FALSE(qualifiesForFrame(kSizable | WS::Child, &main));
    EXPECT_FALSE(qualifiesForFrame(kSizable | WS::Minimize, &main));
    EXPECT_FALSE(qualifiesForFrame(WS::ThickFrame, &main));
}

} // namespace
