// How the image window routes input over its GPU widget: wheel scrolling and zooming, the space-bar
// hand and the masking of buttons after it, the splitter line, the held-button tab comparison and
// the pen data attached to mouse events.
#include "ToolTestSupport.h"
#include "app/Zoom.h"
#include "view/GPUWidget.h"
#include "view/ImageWindow.h"
#include "view/ImageWindowLayout.h"
#include "view/MultiViewport.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTabletEvent>
#include <QTest>
#include <QWheelEvent>

namespace {

using namespace ViewportTest;
using Qorva::IPoint;
using Qorva::DataView::AbstractTool;
using Qorva::DataView::ImageWindow;
using Qorva::DataView::TabletInfo;
using Qorva::GPU::FastViewport;

// A tool that writes down every input call.
class RecordingTool : public AbstractTool
{
public:
    struct Call
    {
        std::string what;
        IPoint p;
        int buttons = 0;
        int modifiers = 0;
        int button = 0;
        bool tablet = false;
        float pressure = 0;
    };
    int ViewportMask() override { return mask; }
    bool AllowsHandDuringPress() override { return allowsHand; }
    void UpdateCursor(int kind) override { cursorKinds.push_back(kind); }
    void MousePress(const IPoint& p, int b, int m, int button, bool* handled, int, const TabletInfo* t) override
    {
        record("press", p, b, m, button, t);
        *handled = handle;
    }
    void MouseRelease(const IPoint& p, int b, int m, int button, bool* handled, int, const TabletInfo* t) override
    {
        record("release", p, b, m, button, t);
        *handled = handle;
    }
    void MouseDoubleClick(const IPoint& p, int b, int m, int button, bool* handled, int,
                          const TabletInfo* t) override
    {
        record("double", p, b, m, button, t);
        *handled = handle;
    }
    void MouseMove(const IPoint& p, int b, int m, bool* handled, int, const TabletInfo* t) override
    {
        record("move", p, b, m, 0, t);
        *handled = handle;
    }
    void Wheel(const IPoint& p, int b, int m, int, int, bool* handled, int) override
    {
        record("wheel", p, b, m, 0, nullptr);
        *handled = handleWheel;
    }
    void KeyPress(int key, int m, bool, bool* handled, int) override
    {
        record("key" + std::to_string(key), {}, 0, m, 0, nullptr);
        *handled = handle;
    }
    void KeyRelease(int key, int m, bool, bool* handled, int) override
    {
        record("up" + std::to_string(key), {}, 0, m, 0, nullptr);
        *handled = handle;
    }

    void record(std::string what, const IPoint& p, int b, int m, int button, const TabletInfo* t)
    {
        calls.push_back({std::move(what), p, b, m, button, t != nullptr, t ? t->pressure : 0.0f});
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (const Call& c : calls)
            n.push_back(c.what);
        return n;
    }

    int mask = 3;
    bool allowsHand = false;
    bool handle = true;
    bool handleWheel = false;
    std::vector<Call> calls;
    std::vector<int> cursorKinds;
};

class Routing : public ToolWindow
{
public:
    void SetUp() override
    {
        ToolWindow::SetUp();
        openWith({2000, 2000});
        window->SetClock([this] { return clock; });
    }
    void TearDown() override
    {
        if (window && window->IsInternalAssistantActive())
            window->SetHandToolActive(0);
        // Leave no button down for the next test.
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton})
            if (QGuiApplication::mouseButtons() & b)
                QTest::mouseRelease(window->windowHandle(), b, {}, windowPoint({5, 5}));
        ToolWindow::TearDown();
    }

    Qorva::GPU::GPUWidget* gpu() const { return window->GetGPUWidget(); }
    // A viewport pixel of the current viewport as a point of the GPU widget.
    QPoint gpuPoint(IPoint p, int index = -1) const
    {
        const FastViewport* v = index < 0 ? window->GetCurrentViewport() : window->GetViewport(index);
        return {v->GetViewportRect().x1 + p.x, v->GetViewportRect().y1 + p.y};
    }
    QPoint windowPoint(IPoint p, int index = -1) const
    {
        return gpu()->mapTo(window.get(), gpuPoint(p, index));
    }
    // A mouse event sent straight to the GPU widget; true when something consumed it.
    bool mouse(QEvent::Type type, IPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = {}, int index = -1)
    {
        const QPoint local = gpuPoint(p, index);
        QMouseEvent e(type, local, gpu()->mapToGlobal(local), button, buttons, modifiers);
        return QApplication::sendEvent(gpu(), &e);
    }
    bool wheel(IPoint p, int delta, Qt::KeyboardModifiers modifiers = {}, int index = -1)
    {
        const QPoint local = gpuPoint(p, index);
        QWheelEvent e(local, gpu()->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
        return QApplication::sendEvent(gpu(), &e);
    }
    bool key(QEvent::Type type, int k, bool autoRepeat = false)
    {
        QKeyEvent e(type, k, Qt::NoModifier, QString(), autoRepeat);
        return QApplication::sendEvent(gpu(), &e);
    }
    void tablet(QEvent::Type type, IPoint p, double pressure)
    {
        const QPointF local = gpuPoint(p);
        QTabletEvent e(type, local, gpu()->mapToGlobal(local.toPoint()), int(QTabletEvent::Stylus), QTabletEvent::Pen,
                       pressure, 0, 0, 0, 0, 0, {}, 1, Qt::LeftButton, Qt::LeftButton);
        QApplication::sendEvent(gpu(), &e);
    }
    // A press or release through the window system, so that the application knows the button is down.
    void systemPress(IPoint p) { QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, windowPoint(p)); }
    void systemRelease(IPoint p) { QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, windowPoint(p)); }

    int clock = 1000;
    RecordingTool tool;
};

TEST_F(Routing, TheWheelScrollsTwentyViewportPixelsAndAltZoomsAboutThePointer)
{
    window->SetImageZoom(2.0);
    struct Case
    {
        int delta;
        Qt::KeyboardModifiers modifiers;
        double dx, dy;
        const char* why;
    };
    const Case cases[] = {
        {-120, {}, 0, 10, "a notch down: 20 pixels down, 10 image pixels at zoom 2"},
        {-960, {}, 0, 10, "eight notches at once move as far as one"},
        {120, {}, 0, -10, "a notch up"},
        {-120, Qt::ControlModifier, 10, 0, "Ctrl scrolls sideways"},
        {30, Qt::ControlModifier, -10, 0, "a small delta counts as a whole event"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        const DPoint before = window->GetImagePivot();
        wheel({100, 100}, k.delta, k.modifiers);
        EXPECT_DOUBLE_EQ(window->GetImagePivot().x - before.x, k.dx);
        EXPECT_DOUBLE_EQ(window->GetImagePivot().y - before.y, k.dy);
        EXPECT_DOUBLE_EQ(window->GetZoom(), 2.0);
    }
    // Alt: the next zoom step, the image point under the pointer stays where it is.
    const IPoint at{60, 40};
    for (const int delta : {120, -120, -120}) {
        const double z = window->GetZoom();
        const DPoint q = window->ViewportToImage(DPoint{double(at.x), double(at.y)});
        wheel(at, delta, Qt::AltModifier);
        const double want = delta < 0 ? Qorva::Zoom::nextZoomOut(z) : Qorva::Zoom::nextZoomIn(z);
        EXPECT_DOUBLE_EQ(window->GetZoom(), want);
        const DPoint q2 = window->ViewportToImage(DPoint{double(at.x), double(at.y)});
        EXPECT_NEAR(q2.x, q.x, 1.0 / want);
        EXPECT_NEAR(q2.y, q.y, 1.0 / want);
        EXPECT_EQ(window->DeferredInterval(), 30);
    }
}

TEST_F(Routing, AToolThatTakesTheWheelKeepsTheViewStill)
{
    tool.handleWheel = true;
    window->SetTool(&tool);
    const DPoint before = window->GetImagePivot();
    EXPECT_TRUE(wheel({50, 50}, -120));
    EXPECT_EQ(tool.names(), std::vector<std::string>{"wheel"});
    EXPECT_EQ(window->GetImagePivot(), before);
}

TEST_F(Routing, HoldingTheButtonComparesTheTabsAndSwallowsTheWheel)
{
    tool.handle = false;
    window->SetTool(&tool);
    window->SetSplitMode(1, 0);
    window->GetSlaveViewport()->Connect(pyramid.get());
    window->SetClickSwitchesTabs(true);
    QSignalSpy tabs(window.get(), &ImageWindow::SplitTabbedIndexChanged);
    EXPECT_TRUE(mouse(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton));
    EXPECT_EQ(window->TabCompareState(), 1);
    EXPECT_EQ(window->GetSplitTabbedIndex(), 1);
    const DPoint before = window->GetImagePivot();
    EXPECT_TRUE(wheel({50, 50}, -120)) << "swallowed while the other tab is held";
    EXPECT_EQ(window->GetImagePivot(), before);
    mouse(QEvent::MouseButtonRelease, {50, 50}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window->TabCompareState(), 0);
    EXPECT_EQ(window->GetSplitTabbedIndex(), 0);
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.at(0).at(0).toInt(), 1);
    EXPECT_EQ(tabs.at(1).at(0).toInt(), 0);
    // A tool that takes the press keeps the tabs still.
    tool.handle = true;
    mouse(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(window->TabCompareState(), 0);
    EXPECT_EQ(tabs.count(), 2);
}

TEST_F(Routing, TheSplitterLineResetsOnDoubleClickAndOffersItsMenu)
{
    window->SetTool(&tool);
    window->SetSplitMode(2, 0);
    window->GetSlaveViewport()->Connect(pyramid.get());
    window->GetLayout()->Relayout();
    Qorva::DataView::MultiViewport& c = *window->GetMultiViewport();
    window->GetLayout()->SetSplitterPosition(0.3);
    const auto lineAt = [&] {
        const Qorva::IRect line = c.GetSplitterViewport()->GetViewportRect();
        return gpu()->mapToGlobal(QPoint(line.x1 + 1, 40));
    };
    QPoint onLine = lineAt();
    QMouseEvent dbl(QEvent::MouseButtonDblClick, gpu()->mapFromGlobal(onLine), onLine, Qt::LeftButton, Qt::LeftButton,
                    {});
    EXPECT_TRUE(QApplication::sendEvent(gpu(), &dbl));
    EXPECT_DOUBLE_EQ(c.GetSplitterPosition(), 0.5);
    EXPECT_TRUE(tool.calls.empty()) << "the line is not the tool's";
    // The wheel over the line is swallowed.
    onLine = lineAt();
    const DPoint before = window->GetImagePivot();
    QWheelEvent w(gpu()->mapFromGlobal(onLine), onLine, QPoint(), QPoint(0, -120), Qt::NoButton, {},
                  Qt::NoScrollPhase, false);
    EXPECT_TRUE(QApplication::sendEvent(gpu(), &w));
    EXPECT_EQ(window->GetImagePivot(), before);
    // The menu of positions.
    QStringList texts;
    for (QAction* a : window->SplitterMenu()->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{"25%", "33%", "50%", "66%", "75%"}));
    window->SplitterMenu()->actions().at(3)->trigger();
    EXPECT_DOUBLE_EQ(c.GetSplitterPosition(), 0.66);
    // A right press on the line opens it.
    onLine = lineAt();
    QMouseEvent right(QEvent::MouseButtonPress, gpu()->mapFromGlobal(onLine), onLine, Qt::RightButton,
                      Qt::RightButton, {});
    EXPECT_TRUE(QApplication::sendEvent(gpu(), &right));
    EXPECT_TRUE(window->SplitterMenu()->isVisible());
    window->SplitterMenu()->hide();
}

TEST_F(Routing, TheSpaceBarLendsTheHandWithoutUnbalancingTheTool)
{
    window->SetTool(&tool);
    // Left up: space starts the hand, the tool is suspended and gets no input.
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Space));
    EXPECT_TRUE(window->IsInternalAssistantActive());
    EXPECT_FALSE(window->IsToolActive(&tool));
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Space, true)) << "auto-repeat";
    mouse(QEvent::MouseMove, {30, 30}, Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(tool.calls.empty());
    EXPECT_TRUE(key(QEvent::KeyRelease, Qt::Key_Space));
    EXPECT_FALSE(window->IsInternalAssistantActive());
    EXPECT_TRUE(window->IsToolActive(&tool));
    ASSERT_GE(tool.cursorKinds.size(), 2u);
    EXPECT_EQ(tool.cursorKinds.front(), 2) << "released while the hand has the input";
    EXPECT_EQ(tool.cursorKinds.back(), 1) << "taken back after it";

    // A tool dragging with the left button that does not allow the hand keeps the space bar.
    systemPress({40, 40});
    key(QEvent::KeyPress, Qt::Key_Space);
    EXPECT_FALSE(window->IsInternalAssistantActive());
    systemRelease({40, 40});
}

TEST_F(Routing, ButtonsChangedDuringTheHandAreMaskedForTheTool)
{
    tool.allowsHand = true;
    window->SetTool(&tool);
    // The left button is down when the hand starts: the hand gets a press at the cursor.
    systemPress({40, 40});
    tool.calls.clear();
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Space));
    ASSERT_TRUE(window->IsInternalAssistantActive());
    EXPECT_TRUE(window->GetHandTool()->IsPressed());
    systemRelease({40, 40}); // released during the hand
    EXPECT_TRUE(key(QEvent::KeyRelease, Qt::Key_Space));
    // Until its next press the tool still sees the button down; that press is swallowed once.
    tool.calls.clear();
    mouse(QEvent::MouseMove, {45, 45}, Qt::NoButton, Qt::NoButton);
    ASSERT_FALSE(tool.calls.empty());
    EXPECT_EQ(tool.calls.back().buttons, int(Qt::LeftButton));
    tool.calls.clear();
    mouse(QEvent::MouseButtonPress, {45, 45}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(tool.calls.empty()) << "the press of a button the tool thinks is down";
    mouse(QEvent::MouseButtonRelease, {45, 45}, Qt::LeftButton, Qt::NoButton);
    mouse(QEvent::MouseButtonPress, {45, 45}, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(tool.names(), (std::vector<std::string>{"release", "press"}));
    mouse(QEvent::MouseButtonRelease, {45, 45}, Qt::LeftButton, Qt::NoButton);

    // A button pressed during the hand and still down afterwards: the tool never sees its release.
    tool.calls.clear();
    EXPECT_TRUE(key(QEvent::KeyPress, Qt::Key_Space));
    systemPress({50, 50});
    EXPECT_TRUE(key(QEvent::KeyRelease, Qt::Key_Space));
    tool.calls.clear();
    mouse(QEvent::MouseMove, {52, 52}, Qt::LeftButton, Qt::LeftButton);
    ASSERT_FALSE(tool.calls.empty());
    EXPECT_EQ(tool.calls.back().buttons, 0) << "the new button is hidden from the tool";
    tool.calls.clear();
    systemRelease({52, 52});
    for (const auto& c : tool.calls)
        EXPECT_NE(c.what, "release");
}

TEST_F(Routing, PenDataRidesOnTheNextMouseEventOfItsKind)
{
    window->SetTool(&tool);
    struct Step
    {
        int tabletAt;    // -1: no tablet event before the mouse event
        int mouseAt;
        bool proximity;  // a pen is near the tablet
        bool tablet;
        float pressure;
        const char* why;
    };
    const Step steps[] = {
        {1000, 1100, false, true, 0.4f, "within 150 ms"},
        {-1, 1110, false, false, 0, "used once"},
        {2000, 2150, false, false, 0, "150 ms is too late"},
        {-1, 3000, true, true, 1.0f, "a pen in proximity without fresh data: the defaults"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        if (s.proximity) {
            QTabletEvent near(QEvent::TabletEnterProximity, QPointF(), QPointF(), int(QTabletEvent::Stylus),
                              QTabletEvent::Pen, 0, 0, 0, 0, 0, 0, {}, 1, Qt::NoButton, Qt::NoButton);
            QApplication::sendEvent(qApp, &near);
        }
        if (s.tabletAt >= 0) {
            clock = s.tabletAt;
            tablet(QEvent::TabletPress, {20, 20}, 0.4);
        }
        clock = s.mouseAt;
        tool.calls.clear();
        mouse(QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, {20, 20}, Qt::LeftButton, Qt::NoButton);
        ASSERT_EQ(tool.names().front(), "press");
        EXPECT_EQ(tool.calls.front().tablet, s.tablet);
        EXPECT_FLOAT_EQ(tool.calls.front().pressure, s.pressure);
    }
    QTabletEvent away(QEvent::TabletLeaveProximity, QPointF(), QPointF(), int(QTabletEvent::Stylus),
                      QTabletEvent::Pen, 0, 0, 0, 0, 0, 0, {}, 1, Qt::NoButton, Qt::NoButton);
    QApplication::sendEvent(qApp, &away);
    // A double click carries the press's data for 60 ms.
    for (const auto& [gap, carried] : {std::pair{50, true}, std::pair{70, false}}) {
        clock = 5000;
        tablet(QEvent::TabletPress, {20, 20}, 0.7);
        mouse(QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, {20, 20}, Qt::LeftButton, Qt::NoButton);
        clock = 5000 + gap;
        tool.calls.clear();
        mouse(QEvent::MouseButtonDblClick, {20, 20}, Qt::LeftButton, Qt::LeftButton);
        ASSERT_EQ(tool.names().front(), "double");
        EXPECT_EQ(tool.calls.front().tablet, carried) << gap;
        mouse(QEvent::MouseButtonRelease, {20, 20}, Qt::LeftButton, Qt::NoButton);
    }
}

TEST_F(Routing, ToolsOfTheOtherViewportGetNoInput)
{
    tool.mask = 2; // viewport 1 only
    window->SetTool(&tool);
    tool.handle = true;
    mouse(QEvent::MouseButtonPress, {20, 20}, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {20, 20}, Qt::LeftButton, Qt::NoButton);
    key(QEvent::KeyPress, Qt::Key_A);
    EXPECT_TRUE(tool.calls.empty());
}

} // namespace
