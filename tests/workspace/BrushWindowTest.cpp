// The brushes on a shown image window: mouse input mapped from the viewport paints the mapped
// image points, a right click (without modifiers) opens the context panel, Escape in the panel
// gives back the values it opened with while Return keeps the new ones, and the outline follows
// the pointer into the viewport.
#include "workspace/brushes/HistoryTool.h"
#include "workspace/brushes/SmudgeTool.h"
#include "workspace/BrushUndoRedo.h"
#include "workspace/PluginUI.h"

#include "cmm/CmmHooks.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/DataPyramid.h"
#include "storage/image/PixelFormat.h"
#include "view/FastViewport.h"
#include "view/ImageWindow.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace Qorva;
using DataStorage::PixelPlane;

constexpr unsigned kRGB = (1u << 2) | (1u << 3) | (1u << 4);

class OnWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMM::registerColorEngine();
        result = PixelPlane(kRGB, DataStorage::ElementU8, QSize(200, 120), {});
        const std::uint8_t red[3] = {250, 10, 10}, blue[3] = {10, 10, 250};
        result.fillRect({0, 0, 100, 120}, red, result.pixelFormat(kRGB));
        result.fillRect({100, 0, 200, 120}, blue, result.pixelFormat(kRGB));
        pyramid = std::make_unique<DataStorage::DataPyramid>(result);
        window = std::make_unique<DataView::ImageWindow>();
        window->resize(400, 300);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->GetMasterViewport()->Connect(pyramid.get());
        window->Reset();
    }
    void TearDown() override
    {
        window->SetTool(nullptr);
        window.reset();
    }
    IPoint viewportAt(double x, double y) const
    {
        const DPoint p = window->GetMasterViewport()->ImageToViewport(DPoint{x, y});
        return {int(std::lround(p.x)), int(std::lround(p.y))};
    }
    std::uint8_t redAt(int x, int y) const
    {
        std::uint8_t px[3] = {};
        result.getData({x, y, x + 1, y + 1}, px, 3, result.pixelFormat(kRGB));
        return px[0];
    }

    PixelPlane result;
    std::unique_ptr<DataStorage::DataPyramid> pyramid;
    std::unique_ptr<DataView::ImageWindow> window;
    BrushUndoRedo undo;
};

TEST_F(OnWindow, MouseStrokePaintsTheMappedPoints)
{
    SmudgeTool brush;
    brush.target = &result;
    brush.undoList = &undo;
    brush.setBrushSize(16);
    brush.setInnerSize(100);
    brush.setStrength(100);
    window->SetTool(&brush);
    bool handled = false;
    brush.MousePress(viewportAt(60.5, 60.5), Qt::LeftButton, 0, Qt::LeftButton, &handled, 0, nullptr);
    EXPECT_TRUE(handled);
    for (double x = 70.5; x <= 150.5; x += 10) {
        handled = false;
        brush.MouseMove(viewportAt(x, 60.5), Qt::LeftButton, 0, &handled, 0, nullptr);
        EXPECT_TRUE(handled);
    }
    brush.MouseRelease(viewportAt(150.5, 60.5), 0, 0, Qt::LeftButton, &handled, 0, nullptr);
    brush.WaitIdle(QEventLoop::AllEvents);
    const DPoint end = window->GetMasterViewport()->ViewportToImage(DPoint{double(viewportAt(150.5, 60.5).x), 0});
    EXPECT_EQ(redAt(int(end.x), 60), 250) << "red dragged into the blue half";
    EXPECT_EQ(redAt(190, 10), 10);
    EXPECT_TRUE(undo.canUndo());
}

TEST_F(OnWindow, ContextPanelOpensOnAPlainRightClickAndEscapeRestores)
{
    HistoryTool brush;
    brush.target = &result;
    window->SetTool(&brush);
    bool handled = false;
    brush.MousePress(viewportAt(50, 50), Qt::RightButton, Qt::ControlModifier, Qt::RightButton, &handled, 0, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(brush.contextPanel(), nullptr) << "Control held";
    brush.MousePress(viewportAt(50, 50), Qt::RightButton, 0, Qt::RightButton, &handled, 0, nullptr);
    EXPECT_TRUE(handled);
    QCoreApplication::processEvents();
    QWidget* panel = brush.contextPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->property("ContextUI").toBool());

    brush.setBrushSize(300);
    brush.setStrength(20);
    panel->findChild<QCheckBox*>(QStringLiteral("restoreBox"))->setChecked(false);
    EXPECT_FALSE(brush.restoresOriginal());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(panel, &escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(brush.shape().size, 100);
    EXPECT_FLOAT_EQ(brush.strength(), 1.0f);
    EXPECT_TRUE(brush.restoresOriginal());

    brush.ExecContextUI();
    QWidget* again = brush.contextPanel();
    ASSERT_NE(again, nullptr);
    brush.setBrushSize(300);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(again, &enter);
    QCoreApplication::processEvents();
    EXPECT_EQ(brush.shape().size, 300) << "Return keeps the new values";
    EXPECT_EQ(brush.contextPanel(), nullptr);
}

TEST_F(OnWindow, OutlineShowsWhileThePointerIsOverTheViewport)
{
    SmudgeTool brush;
    brush.target = &result;
    window->SetTool(&brush);
    EXPECT_FALSE(brush.outlineDecoration().IsVisible());
    brush.OnEnter(viewportAt(50, 50));
    EXPECT_TRUE(brush.outlineDecoration().IsVisible());
    bool handled = false;
    brush.MouseMove(viewportAt(60, 50), 0, 0, &handled, 0, nullptr);
    EXPECT_FALSE(handled) << "no button held";
    const DPoint at = DPoint{double(viewportAt(60, 50).x), double(viewportAt(60, 50).y)};
    EXPECT_DOUBLE_EQ(brush.outlineDecoration().Transform().map(DPoint{0, 0}).x, at.x);
    brush.OnLeave(viewportAt(60, 50));
    EXPECT_FALSE(brush.outlineDecoration().IsVisible());
}

TEST_F(OnWindow, PointerOverAnEmptyViewportQueuesNothing)
{
    window->GetMasterViewport()->Disconnect(pyramid.get());
    window->Reset();
    SmudgeTool brush;
    brush.target = &result;
    brush.undoList = &undo;
    window->SetTool(&brush);
    bool handled = false;
    brush.MousePress({50, 50}, Qt::LeftButton, 0, Qt::LeftButton, &handled, 0, nullptr);
    brush.MouseRelease({60, 50}, 0, 0, Qt::LeftButton, &handled, 0, nullptr);
    brush.WaitIdle(QEventLoop::AllEvents);
    EXPECT_FALSE(handled);
    EXPECT_FALSE(undo.canUndo());
}

TEST(WindowBrushes, UndoWaitsForTheOpenStroke)
{
    qputenv("QORVA_ONNXRUNTIME_DIR", QORVA_ONNXRUNTIME_DIR);
    qputenv("QORVA_MODELS_DIR", QORVA_SHIPPED_MODELS_DIR);
    PluginUI window;
    PixelPlane image(kRGB, DataStorage::ElementU8, QSize(128, 96), {});
    const std::uint8_t red[3] = {250, 10, 10}, blue[3] = {10, 10, 250};
    image.fillRect({0, 0, 64, 96}, red, image.pixelFormat(kRGB));
    image.fillRect({64, 0, 128, 96}, blue, image.pixelFormat(kRGB));
    window.engine.setImage(image);
    SmudgeTool& brush = window.smudgeTool;
    ASSERT_EQ(brush.target, &window.engine.workingResult);
    brush.setBrushSize(10);
    brush.setInnerSize(100);
    brush.setStrength(100);
    brush.startWorker();
    const auto redAt = [&window](int x, int y) {
        std::uint8_t px[3] = {};
        window.engine.workingResult.getData({x, y, x + 1, y + 1}, px, 3, window.engine.workingResult.pixelFormat(kRGB));
        return px[0];
    };

    brush.pressAt({40.5, 20.5}, 0);
    brush.moveTo({90.5, 20.5}, 0);
    brush.WaitIdle(QEventLoop::AllEvents);
    ASSERT_TRUE(brush.isStrokeActive());
    ASSERT_EQ(redAt(90, 20), 250);
    window.undo();
    EXPECT_EQ(redAt(90, 20), 250) << "undo waits while the stroke is open";
    brush.releaseAt({90.5, 20.5}, 0);
    brush.WaitIdle(QEventLoop::AllEvents);
    EXPECT_TRUE(window.brushUndoRedo.canUndo());
    window.undo();
    EXPECT_EQ(redAt(90, 20), 10) << "the finished stroke is taken back";

    // The brace keys size the current brush by 4.
    window.setToolMode(PluginUI::SmudgeTool, true);
    window.keyBraceRight();
    EXPECT_EQ(brush.shape().size, 14);
    window.keyBraceLeft();
    window.keyBraceLeft();
    EXPECT_EQ(brush.shape().size, 6);
}

} // namespace
