// The preview rectangle: moved by dragging or by a double click beside it, kept inside the image,
// announced once per interactive move in its inclusive QRect form.
#include "ToolTestSupport.h"
#include "view/GPUWidget.h"
#include "view/ImageWindowLayout.h"
#include "view/Navigator.h"
#include "view/PreviewRectTool.h"

#include <QSignalSpy>

namespace {

using namespace ViewportTest;
using Qorva::IPoint;
using Qorva::DataView::ImageWindow;
using Qorva::DataView::PreviewRectTool;

class PreviewRect : public ToolWindow
{
public:
    void SetUp() override
    {
        ToolWindow::SetUp();
        openWith({1000, 800});
        window->SetImageZoom(0.25); // the whole image in view
        window->SetTool(&tool);
    }

    // Viewport pixel of an image point.
    IPoint at(double x, double y)
    {
        const DPoint v = window->ImageToViewport(DPoint{x, y});
        return {int(std::lround(v.x)), int(std::lround(v.y))};
    }
    void dragImage(DPoint from, DPoint to)
    {
        bool handled = false;
        tool.MousePress(at(from.x, from.y), Qt::LeftButton, 0, Qt::LeftButton, &handled, 0, nullptr);
        tool.MouseMove(at(to.x, to.y), Qt::LeftButton, 0, &handled, 0, nullptr);
        tool.MouseRelease(at(to.x, to.y), 0, 0, Qt::LeftButton, &handled, 0, nullptr);
    }

    PreviewRectTool tool{false};
};

TEST_F(PreviewRect, DraggingKeepsTheRectangleInsideTheImage)
{
    struct Case
    {
        Qorva::IRect start;
        Qorva::IRect end;
    };
    const Case cases[] = {
        {{600, 100, 900, 300}, {700, 100, 1000, 300}},  // stops at the right edge
        {{-100, 100, 1100, 300}, {-200, 100, 1000, 300}}, // wider than the image: flush right, out on the left
    };
    for (const Case& k : cases) {
        tool.SetPreviewRect(k.start, false);
        dragImage({700, 200}, {1000 - 8, 200});
        EXPECT_EQ(tool.Rect(), k.end);
    }
}

TEST_F(PreviewRect, ADoubleClickBesideCentresTheRectangleAndAnnouncesIt)
{
    tool.SetPreviewRect({800, 600, 900, 660}, false);
    QSignalSpy changed(&tool, &PreviewRectTool::effectRectChanged);
    bool handled = false;
    tool.MouseDoubleClick(at(10.5, 10.5), Qt::LeftButton, 0, Qt::LeftButton, &handled, 0, nullptr);
    EXPECT_TRUE(handled);
    EXPECT_EQ(tool.Rect(), (Qorva::IRect{0, 0, 100, 60}));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toRect(), QRect(0, 0, 100, 60));
}

TEST_F(PreviewRect, TheAnnouncedRectangleIsInclusive)
{
    tool.SetPreviewRect({10, 20, 110, 80}, false);
    QSignalSpy changed(&tool, &PreviewRectTool::effectRectChanged);
    dragImage({50, 50}, {50, 50}); // ends where it began
    tool.SetPreviewRect({10, 20, 110, 80}, false);
    EXPECT_EQ(changed.count(), 0);
    dragImage({50, 50}, {90, 70});
    ASSERT_EQ(changed.count(), 1);
    const Qorva::IRect r = tool.Rect();
    EXPECT_EQ(changed.at(0).at(0).toRect(), QRect(r.x1, r.y1, r.width(), r.height()));
}

TEST_F(PreviewRect, APressOutsideTheRectangleIsLeftToOthers)
{
    tool.SetPreviewRect({10, 20, 110, 80}, false);
    bool handled = false;
    tool.MousePress(at(500, 500), Qt::LeftButton, 0, Qt::LeftButton, &handled, 0, nullptr);
    EXPECT_FALSE(handled);
    EXPECT_EQ(tool.DragMode(), 0);
}

TEST_F(PreviewRect, CornerMarksNeedSidesOfMoreThanTenViewportPixels)
{
    window->SetImageZoom(1.0);
    // 100 × 60 at zoom 1: min(15, 9) is too small, the outline alone is drawn.
    tool.SetPreviewRect({0, 0, 100, 60}, false);
    tool.ViewDecoration().UpdateBounds();
    const double plain = tool.ViewDecoration().GetBounds().width();
    tool.SetPreviewRect({0, 0, 100, 100}, false);
    tool.ViewDecoration().UpdateBounds();
    EXPECT_GT(tool.ViewDecoration().GetBounds().width(), plain); // the marks lie 2 pixels outside
}

} // namespace

namespace {

TEST_F(PreviewRect, ThePreviewShowsInsideTheRectangleAndTheSourceOutside)
{
    window->SetImageZoom(1.0);
    window->SetImagePivot({150, 100});
    tool.SetPreviewRect({100, 50, 200, 110}, false);
    const auto result = solidRGB({100, 60}, 20, 220, 40);
    const Qorva::DataStorage::PixelPlane plane(*result);
    tool.SetImage(&plane);
    tool.SetPreviewVisible(false, false);
    tool.SetPreviewVisible(true, false);
    window->GetGPUWidget()->RenderGPU();
    const QImage frame = window->GetGPUWidget()->Context()->device->BackBuffer().copy();
    const IPoint inside = at(150, 80), outside = at(60, 80);
    EXPECT_EQ(frame.pixelColor(inside.x, inside.y), QColor(20, 220, 40));
    EXPECT_EQ(frame.pixelColor(outside.x, outside.y), QColor(1, 2, 3));
    // The outline runs on the rectangle's edge pixels, the plane lies under it, the source starts beside.
    const DPoint first = window->ImageToViewport(DPoint{100.5, 80.5});
    const QPoint f(int(first.x), int(first.y));
    EXPECT_EQ(frame.pixelColor(f + QPoint(1, 0)), QColor(20, 220, 40));
    EXPECT_EQ(frame.pixelColor(f - QPoint(1, 0)), QColor(1, 2, 3));
    // A held right button shows the source inside too.
    bool handled = false;
    tool.MousePress(inside, Qt::RightButton, 0, Qt::RightButton, &handled, 0, nullptr);
    EXPECT_TRUE(handled);
    window->GetGPUWidget()->RenderGPU();
    const QImage held = window->GetGPUWidget()->Context()->device->BackBuffer().copy();
    EXPECT_EQ(held.pixelColor(inside.x, inside.y), QColor(1, 2, 3));
    tool.SetImage(nullptr);
}

} // namespace

namespace {

// The preview plane inside the rectangle and the source beside it, read from the frame through
// viewport 0's own place on the GPU widget.
void expectPreviewInside(ImageWindow& w, const PreviewRectTool& tool, const QColor& preview, const QColor& source)
{
    w.GetGPUWidget()->RenderGPU();
    const QImage frame = w.GetGPUWidget()->Context()->device->BackBuffer().copy();
    const Qorva::GPU::FastViewport* v = w.GetMasterViewport();
    const auto pixel = [&](double x, double y) {
        const DPoint p = v->ImageToViewport(DPoint{x, y});
        return frame.pixelColor(v->GetViewportRect().x1 + int(p.x), v->GetViewportRect().y1 + int(p.y));
    };
    const Qorva::IRect r = tool.Rect();
    EXPECT_EQ(pixel(r.x1 + 10.5, r.y1 + 10.5), preview);
    EXPECT_EQ(pixel(r.x1 - 10.5, r.y1 + 10.5), source);
}

TEST_F(PreviewRect, ThePreviewFollowsViewportZeroInSplitLineModeOnEitherSide)
{
    window->SetImageZoom(1.0);
    const auto result = solidRGB({100, 60}, 20, 220, 40);
    const Qorva::DataStorage::PixelPlane plane(*result);
    window->SetSplitMode(2, 0);
    window->GetSlaveViewport()->Connect(pyramid.get());
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "swapped" : "plain");
        window->SetSplitSwapped(swapped);
        window->GetLayout()->Relayout();
        // A rectangle in the middle of viewport 0's half.
        const Qorva::GPU::FastViewport* v = window->GetMasterViewport();
        const DPoint centre = v->ViewportToImage(DPoint{v->GetViewportWidth() / 2.0, v->GetViewportHeight() / 2.0});
        const int x = int(centre.x) - 20, y = int(centre.y) - 30;
        tool.SetPreviewRect({x, y, x + 100, y + 60}, false);
        tool.SetImage(&plane);
        tool.SetPreviewVisible(false, false);
        tool.SetPreviewVisible(true, false);
        expectPreviewInside(*window, tool, QColor(20, 220, 40), QColor(1, 2, 3));
    }
    tool.SetImage(nullptr);
}

TEST_F(PreviewRect, TheNavigatorShowsTheOutlineOverTheSameImageArea)
{
    auto small = solidRGB({250, 200}, 9, 9, 9); // a quarter of the image per axis
    Qorva::DataView::Navigator navigator;
    navigator.resize(220, 240);
    navigator.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&navigator));
    navigator.viewport.Connect(small.get());
    tool.SetPreviewRect({400, 200, 600, 320}, false);
    window->SetNavigator(&navigator);
    EXPECT_EQ(tool.GetNavigator(), &navigator);
    ASSERT_TRUE(navigator.viewport.IsConnected(&tool.NavigatorDecoration()));
    EXPECT_TRUE(tool.NavigatorDecoration().IsVisible());
    tool.NavigatorDecoration().UpdateBounds();
    const DRect bounds = tool.NavigatorDecoration().GetBounds();
    const DRect want = navigator.viewport.ImageToViewport(DRect{100, 50, 150, 80});
    EXPECT_NEAR(bounds.x1, want.x1, 1.5);
    EXPECT_NEAR(bounds.y1, want.y1, 1.5);
    EXPECT_NEAR(bounds.x2, want.x2, 1.5);
    EXPECT_NEAR(bounds.y2, want.y2, 1.5);
    window->SetNavigator(nullptr);
    EXPECT_EQ(tool.GetNavigator(), nullptr);
    EXPECT_FALSE(navigator.viewport.IsConnected(&tool.NavigatorDecoration()));
    navigator.viewport.Disconnect(small.get());
}

} // namespace
