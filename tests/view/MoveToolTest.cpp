// The hand tool: dragging scrolls, Ctrl and Alt clicks zoom one step about the clicked point, a
// held button zooms continuously without a click zoom on release.
#include "ToolTestSupport.h"
#include "app/Zoom.h"
#include "view/ImageWindow.h"
#include "view/MoveTool.h"

namespace {

using namespace ViewportTest;
using Qorva::IPoint;
using Qorva::DataView::ImageWindow;
using Qorva::DataView::MoveTool;
using Qorva::DataView::ViewCursor;

class Hand : public ToolWindow
{
public:
    void SetUp() override
    {
        ToolWindow::SetUp();
        openWith({2000, 2000});
        window->SetTool(&tool);
    }

    void press(IPoint p)
    {
        bool handled = false;
        tool.MousePress(p, Qt::LeftButton, 0, Qt::LeftButton, &handled, 0, nullptr);
        EXPECT_TRUE(handled);
    }
    void release(IPoint p)
    {
        bool handled = false;
        tool.MouseRelease(p, 0, 0, Qt::LeftButton, &handled, 0, nullptr);
        EXPECT_TRUE(handled);
    }
    // A key event for a tool; true when the tool took it.
    static bool keyFor(Qorva::DataView::AbstractTool& t, int k, bool down)
    {
        bool handled = false;
        if (down)
            t.KeyPress(k, 0, false, &handled, 0);
        else
            t.KeyRelease(k, 0, false, &handled, 0);
        return handled;
    }
    bool key(int k, bool down) { return keyFor(tool, k, down); }

    MoveTool tool;
};

TEST_F(Hand, ModifierClicksZoomOneStepAboutThePoint)
{
    struct Case
    {
        int key;
        double zoom;
    };
    for (const Case k : {Case{Qt::Key_Control, 1.25}, Case{Qt::Key_Alt, 0.66}}) {
        SCOPED_TRACE(k.zoom);
        window->Reset();
        const IPoint p{120, 80};
        const DPoint before = window->ViewportToImage(DPoint{120, 80});
        ASSERT_TRUE(key(k.key, true));
        press(p);
        release(p);
        EXPECT_DOUBLE_EQ(window->GetZoom(), k.zoom);
        const DPoint after = window->ViewportToImage(DPoint{120, 80});
        EXPECT_NEAR(after.x, before.x, 1 / k.zoom);
        EXPECT_NEAR(after.y, before.y, 1 / k.zoom);
        EXPECT_EQ(window->DeferredInterval(), 30);
        ASSERT_TRUE(key(k.key, false));
        EXPECT_EQ(tool.ZoomMode(), 0);
    }
}

TEST_F(Hand, AHeldButtonZoomsContinuouslyAndTheReleaseAddsNoClick)
{
    ASSERT_TRUE(key(Qt::Key_Control, true));
    press({200, 150});
    EXPECT_FALSE(tool.IsZooming());
    tool.OnHoldElapsed(); // 0.5 s later, button still down
    ASSERT_TRUE(tool.IsZooming());
    tool.OnZoomTick();
    const double z = Qorva::Zoom::sliderToZoom(Qorva::Zoom::zoomToSlider(1.0) + 0.002);
    EXPECT_NEAR(window->GetZoom(), z, 1e-3);
    const double ticked = window->GetZoom();
    release({200, 150});
    EXPECT_FALSE(tool.IsZooming());
    EXPECT_EQ(window->GetZoom(), ticked);
}

TEST_F(Hand, DraggingMovesThePivotAgainstThePointer)
{
    const DPoint start = window->GetImagePivot();
    press({100, 100});
    EXPECT_EQ(tool.Cursor(), ViewCursor::HandClosed);
    EXPECT_FALSE(key(Qt::Key_Control, true)); // no zoom mode during a hand drag
    bool handled = false;
    tool.MouseMove({60, 90}, Qt::LeftButton, 0, &handled, 0, nullptr);
    EXPECT_TRUE(handled);
    EXPECT_EQ(window->GetImagePivot(), (DPoint{start.x + 40, start.y + 10}));
    release({60, 90});
    EXPECT_EQ(tool.Cursor(), ViewCursor::HandOpen);
    EXPECT_EQ(window->DeferredInterval(), 30);
}

TEST_F(Hand, AtTheZoomLimitTheCursorShowsNoZoom)
{
    window->SetImageZoom(64);
    ASSERT_TRUE(key(Qt::Key_Control, true));
    EXPECT_EQ(tool.Cursor(), ViewCursor::ZoomNone);
    press({10, 10});
    release({10, 10});
    EXPECT_DOUBLE_EQ(window->GetZoom(), 64);
    // Releasing Alt ends the Ctrl zoom mode too.
    EXPECT_TRUE(key(Qt::Key_Alt, false));
    EXPECT_EQ(tool.Cursor(), ViewCursor::HandOpen);
}

} // namespace

#include "view/ZoomTool.h"

namespace {

using Qorva::DataView::ZoomTool;

class Zoomer : public Hand
{
public:
    void SetUp() override
    {
        Hand::SetUp();
        window->SetTool(&zoom);
    }

    // A left-button drag from a to b, released at b; reports whether the band showed on the way.
    bool drag(IPoint a, IPoint b)
    {
        bool handled = false;
        zoom.MousePress(a, Qt::LeftButton, 0, Qt::LeftButton, &handled, 0, nullptr);
        zoom.MouseMove(b, Qt::LeftButton, 0, &handled, 0, nullptr);
        const bool band = zoom.IsBandVisible();
        zoom.MouseRelease(b, 0, 0, Qt::LeftButton, &handled, 0, nullptr);
        EXPECT_FALSE(zoom.IsBandVisible());
        return band;
    }
    bool zoomKey(int k, bool down) { return keyFor(zoom, k, down); }

    ZoomTool zoom;
};

TEST_F(Zoomer, ASmallDragIsAClickAndAWideOneFitsTheBand)
{
    EXPECT_FALSE(drag({100, 100}, {115, 115}));
    EXPECT_DOUBLE_EQ(window->GetZoom(), 1.25);
    window->Reset();
    EXPECT_TRUE(drag({100, 100}, {125, 105}));
    const Qorva::ISize v = window->GetMasterViewport()->GetViewportSize();
    EXPECT_DOUBLE_EQ(window->GetZoom(), FastViewport::RoundZoom(std::min(v.width / 25.0, v.height / 5.0), true));
}

TEST_F(Zoomer, AltNeverShowsABandAndZoomsOut)
{
    ASSERT_TRUE(zoomKey(Qt::Key_Alt, true));
    EXPECT_EQ(zoom.Cursor(), ViewCursor::ZoomOut);
    EXPECT_FALSE(drag({100, 100}, {200, 200}));
    EXPECT_DOUBLE_EQ(window->GetZoom(), 0.66);
    EXPECT_FALSE(zoomKey(Qt::Key_Control, true)); // refused while Alt is held
}

TEST_F(Zoomer, AtTheLargestZoomAClickChangesNothing)
{
    window->SetImageZoom(64);
    EXPECT_EQ(zoom.Cursor(), ViewCursor::ZoomNone);
    drag({50, 50}, {50, 50});
    EXPECT_DOUBLE_EQ(window->GetZoom(), 64);
}

TEST_F(Zoomer, EscapeDropsTheBandWithoutZooming)
{
    bool handled = false;
    zoom.MousePress({100, 100}, Qt::LeftButton, 0, Qt::LeftButton, &handled, 0, nullptr);
    zoom.MouseMove({160, 150}, Qt::LeftButton, 0, &handled, 0, nullptr);
    ASSERT_TRUE(zoom.IsBandVisible());
    EXPECT_TRUE(zoomKey(Qt::Key_Escape, true));
    EXPECT_FALSE(zoom.IsBandVisible());
    handled = false;
    zoom.MouseRelease({160, 150}, 0, 0, Qt::LeftButton, &handled, 0, nullptr);
    EXPECT_FALSE(handled);
    EXPECT_DOUBLE_EQ(window->GetZoom(), 1.0);
}

} // namespace
