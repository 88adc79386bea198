// The eye dropper: the square it averages, transparent spots that give no colour, the colour under
// the pointer at several zooms, point kinds from Shift and Alt.
#include "ToolTestSupport.h"
#include "storage/image/PixelPlane.h"
#include "view/EyeDropperTool.h"
#include "view/GPUWidget.h"
#include "view/ImageWindow.h"

#include <QSignalSpy>

namespace {

using namespace ViewportTest;
using Qorva::IPoint;
using Qorva::DataStorage::ColorExchange;
using Qorva::DataView::EyeDropperTool;

// An 8-bit plane whose pixel (x, y) is pixel(x, y).
template <typename Pixel>
PixelPlane planeOf(unsigned mask, QSize size, Pixel pixel)
{
    PixelPlane plane(mask, int(ElementU8), size, Qorva::CMM::ProfilePtr());
    fillWith(plane, mask, size, pixel);
    return plane;
}

class Dropper : public ToolWindow
{
public:
    void SetUp() override
    {
        ToolWindow::SetUp();
        openWith({64, 64});
        window->SetTool(&tool);
    }

    Qorva::GPU::FastViewport* view() const { return window->GetMasterViewport(); }
    // A left press and release through the window at a viewport pixel.
    void click(IPoint p)
    {
        Qorva::GPU::GPUWidget* gpu = window->GetGPUWidget();
        const QPoint local(view()->GetViewportRect().x1 + p.x, view()->GetViewportRect().y1 + p.y);
        QMouseEvent press(QEvent::MouseButtonPress, local, gpu->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                          {});
        QApplication::sendEvent(gpu, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, gpu->mapToGlobal(local), Qt::LeftButton,
                            Qt::NoButton, {});
        QApplication::sendEvent(gpu, &release);
    }

    EyeDropperTool tool;
};

TEST_F(Dropper, TheSampleAveragesTheSquareAboutThePoint)
{
    // Red counts columns and green rows, four steps each.
    const PixelPlane plane = planeOf(0x1c, {64, 64}, [](int x, int y) {
        return std::vector<std::uint8_t>{std::uint8_t(4 * x), std::uint8_t(4 * y), 0};
    });
    tool.SetSource(&plane);
    struct Case
    {
        int size;
        IPoint p;
        double meanX, meanY; // centre of the averaged square
        const char* why;
    };
    const Case cases[] = {
        {3, {0, 0}, 0.5, 0.5, "3 at the corner: {0, 0, 2, 2}"},
        {4, {10, 10}, 10.5, 10.5, "4 at (10, 10): {9, 9, 13, 13}"},
        {3, {20, 30}, 20, 30, "3 inside: centred"},
        {1, {7, 5}, 7, 5, "one pixel"},
        {5, {63, 63}, 62, 62, "5 at the far corner: {61, 61, 64, 64}"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        const auto c = tool.Sample(view(), k.p, k.size);
        ASSERT_TRUE(c.has_value());
        EXPECT_NEAR(c->components[0], 4 * k.meanX / 255, 1e-5);
        EXPECT_NEAR(c->components[1], 4 * k.meanY / 255, 1e-5);
        EXPECT_FLOAT_EQ(c->components[3], 1.0f);
    }
    EXPECT_FALSE(tool.Sample(view(), {64, 0}, 3).has_value()) << "outside the image";
    EXPECT_FALSE(tool.Sample(view(), {-1, 0}, 3).has_value()) << "outside the image";
    // The same through the other kinds of source.
    DataPyramid pyramidSource(plane);
    const std::vector<PixelPlane> list{plane};
    const std::vector<PixelPlane> none;
    tool.SetSource(&pyramidSource);
    ASSERT_TRUE(tool.Sample(view(), {10, 10}, 4).has_value());
    EXPECT_NEAR(tool.Sample(view(), {10, 10}, 4)->components[0], 4 * 10.5 / 255, 1e-5);
    tool.SetSource(&list);
    ASSERT_TRUE(tool.Sample(view(), {10, 10}, 4).has_value());
    EXPECT_NEAR(tool.Sample(view(), {10, 10}, 4)->components[1], 4 * 10.5 / 255, 1e-5);
    tool.SetSource(&none);
    EXPECT_TRUE(tool.HasSource());
    EXPECT_FALSE(tool.Sample(view(), {10, 10}, 4).has_value()) << "an empty list has no pixels";
}

TEST_F(Dropper, ALevelSourceReadsTheSquareScaledToItsLevel)
{
    // 256 × 256, red counting columns: level 1 holds the mean of each 2 × 2.
    view()->Disconnect(pyramid.get());
    pyramid = pyramidOf(0x1c, {256, 256}, [](int x, int y) {
        return std::vector<std::uint8_t>{std::uint8_t(x), std::uint8_t(y), 0};
    });
    view()->Connect(pyramid.get());
    ASSERT_GE(pyramid->levels.size(), 2u);
    tool.SetSource(&pyramid->levels[1]);
    // 4 at (100, 100): {99, 99, 103, 103}, on level 1 {49, 49, 52, 52}, whose pixels cover 98 .. 103.
    const auto c = tool.Sample(view(), {100, 100}, 4);
    ASSERT_TRUE(c.has_value());
    EXPECT_NEAR(c->components[0] * 255, 100.5, 1.0);
    EXPECT_NEAR(c->components[1] * 255, 100.5, 1.0);
}

TEST_F(Dropper, TransparentSpotsGiveNoColour)
{
    struct Case
    {
        std::uint8_t leftAlpha, rightAlpha;
        bool colour;
        const char* why;
    };
    const Case cases[] = {
        {9, 9, false, "all below 10 / 255"},
        {255, 0, true, "half opaque red, half clear: red with alpha 1"},
        {10, 10, true, "exactly 10 / 255 counts"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        const PixelPlane plane = planeOf(0x201c, {64, 64}, [&](int x, int) {
            return std::vector<std::uint8_t>{255, 0, 0, x % 2 == 0 ? k.leftAlpha : k.rightAlpha};
        });
        tool.SetSource(&plane);
        const auto c = tool.Sample(view(), {10, 10}, 4);
        ASSERT_EQ(c.has_value(), k.colour);
        if (c) {
            EXPECT_NEAR(c->components[0], 1.0, 1e-6);
            EXPECT_NEAR(c->components[1], 0.0, 1e-6);
            EXPECT_FLOAT_EQ(c->components[3], 1.0f);
        }
        QSignalSpy pressed(&tool, &EyeDropperTool::mousePress);
        click({view()->GetViewportWidth() / 2, view()->GetViewportHeight() / 2});
        EXPECT_EQ(pressed.count(), k.colour ? 1 : 0);
    }
}

TEST_F(Dropper, AClickPicksTheColourUnderThePointerAtEveryZoom)
{
    const auto colourAt = [](int x, int y) {
        return std::vector<std::uint8_t>{std::uint8_t(4 * x), std::uint8_t(4 * y), std::uint8_t(x ^ y)};
    };
    view()->Disconnect(pyramid.get());
    pyramid = pyramidOf(0x1c, {64, 64}, colourAt);
    view()->Connect(pyramid.get());
    const PixelPlane plane(*pyramid);
    tool.SetSource(&plane);
    tool.sampleSize = 1;
    for (const double zoom : {0.5, 1.0, 4.0}) {
        SCOPED_TRACE(zoom);
        window->SetImageZoom(zoom);
        QSignalSpy pressed(&tool, &EyeDropperTool::mousePress);
        for (const IPoint p : {IPoint{view()->GetViewportWidth() / 2 + 3, view()->GetViewportHeight() / 2 - 5},
                               IPoint{view()->GetViewportWidth() / 2 - 7, view()->GetViewportHeight() / 2 + 2}}) {
            click(p);
            const DPoint q = view()->ViewportToImage(DPoint{double(p.x), double(p.y)});
            ASSERT_GE(pressed.count(), 1);
            const auto args = pressed.takeLast();
            const auto at = args.at(1).value<IPoint>();
            EXPECT_EQ(at.x, int(q.x));
            EXPECT_EQ(at.y, int(q.y));
            const auto c = args.at(0).value<ColorExchange>();
            const std::vector<std::uint8_t> want = colourAt(at.x, at.y);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(c.components[i] * 255, want[std::size_t(i)], 1e-3) << i;
        }
    }
    // Outside the image the press is taken but nothing is picked.
    window->SetImageZoom(1.0);
    QSignalSpy pressed(&tool, &EyeDropperTool::mousePress);
    QSignalSpy released(&tool, &EyeDropperTool::mouseRelease);
    click({2, 2});
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_EQ(released.count(), 1);
}

TEST_F(Dropper, ShiftAndAltChooseThePointKind)
{
    const PixelPlane plane = planeOf(0x1c, {64, 64}, [](int, int) { return std::vector<std::uint8_t>{1, 2, 3}; });
    tool.SetSource(&plane);
    QSignalSpy kinds(&tool, &EyeDropperTool::pointTypeChanged);
    bool handled = false;
    tool.KeyPress(Qt::Key_Shift, Qt::ShiftModifier, false, &handled, 0);
    EXPECT_EQ(kinds.count(), 0) << "nothing outside point mode";
    tool.pointMode = true;
    tool.defaultPointKind = 0;
    struct Step
    {
        bool press;
        int key, modifiers, kind;
    };
    for (const Step& s : {Step{true, Qt::Key_Shift, Qt::ShiftModifier, 1}, Step{false, Qt::Key_Shift, 0, 0},
                          Step{true, Qt::Key_Alt, Qt::AltModifier, 2},
                          Step{true, Qt::Key_Shift, Qt::ShiftModifier | Qt::AltModifier, 1}}) {
        if (s.press)
            tool.KeyPress(s.key, s.modifiers, false, &handled, 0);
        else
            tool.KeyRelease(s.key, s.modifiers, false, &handled, 0);
        ASSERT_FALSE(kinds.isEmpty());
        EXPECT_EQ(kinds.takeLast().at(0).toInt(), s.kind);
        EXPECT_EQ(tool.PointKind(), s.kind);
    }
    EXPECT_FALSE(handled) << "the keys stay free for others";
    // A point pick carries the kind (entering the view re-reads the keyboard, where no key is down).
    QSignalSpy points(&tool, &EyeDropperTool::pointSelected);
    click({view()->GetViewportWidth() / 2, view()->GetViewportHeight() / 2});
    ASSERT_EQ(points.count(), 1);
    EXPECT_EQ(points.at(0).at(1).toInt(), tool.PointKind());
}

} // namespace
