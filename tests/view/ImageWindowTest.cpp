// The image window: scroll bars in hundredths of a viewport pixel, the settle timer, the tab and
// splitter geometry of the split modes, the colour outside the image and the tool protocol.
#include "ViewportTestSupport.h"
#include "gui/QorvaStyledPushBTab.h"
#include "view/ImageWindow.h"
#include "view/ImageWindowLayout.h"
#include "view/MultiViewport.h"
#include "view/Navigator.h"
#include "gui/SplitViewWindow.h"
#include "gui/StyleFactory.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QSignalSpy>
#include <QTimerEvent>

namespace {

using namespace ViewportTest;
using Qorva::DataView::AbstractTool;
using Qorva::DataView::ImageWindow;
using Qorva::DataView::ImageWindowLayout;

class Window : public DisplayFixture
{
public:
    void TearDown() override
    {
        window.reset();
        pyramids.clear();
        DisplayFixture::TearDown();
    }

    ImageWindow& openWindow(int w, int h, QSize image = {})
    {
        Qorva::CMM::registerColorEngine();
        window = std::make_unique<ImageWindow>();
        window->resize(w, h);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        if (!image.isEmpty()) {
            pyramids.push_back(solidRGB(image, 200, 40, 40));
            window->GetMasterViewport()->Connect(pyramids.back().get());
            window->Reset();
        }
        return *window;
    }

    ImageWindowLayout& layout() { return *window->GetLayout(); }

    // Fires the settle timer through its handler.
    void settle()
    {
        QTimerEvent e(window->DeferredTimerId());
        QCoreApplication::sendEvent(window.get(), &e);
    }

    std::vector<std::unique_ptr<DataPyramid>> pyramids;
    std::unique_ptr<ImageWindow> window;
};

TEST_F(Window, ScrollBarsCountHundredthsOfAViewportPixel)
{
    ImageWindow& w = openWindow(400, 300, {1000, 800});
    const Qorva::ISize v = w.GetMasterViewport()->GetViewportSize();
    QScrollBar* h = layout().HorzScroll();
    EXPECT_EQ(h->minimum(), 0);
    EXPECT_EQ(h->maximum(), 100000 - v.width * 100);
    EXPECT_EQ(h->pageStep(), v.width * 100);
    EXPECT_EQ(h->singleStep(), 100);
    // Reset centres the image: the bar sits at the offset of image point (0, 0).
    EXPECT_EQ(h->value(), int(w.GetMasterViewport()->GetOffset().x * 100));
    w.SetImageZoom(2.0);
    EXPECT_EQ(h->maximum(), 200000 - v.width * 100);
    EXPECT_EQ(h->singleStep(), 200);
}

TEST_F(Window, AnImageThatFitsGivesEmptyScrollRanges)
{
    openWindow(400, 300, {100, 50});
    for (QScrollBar* b : {layout().HorzScroll(), layout().VertScroll()}) {
        EXPECT_EQ(b->minimum(), 0);
        EXPECT_EQ(b->maximum(), 0);
    }
}

TEST_F(Window, DraggingAScrollBarMovesTheViewAndSettlesAfterRelease)
{
    ImageWindow& w = openWindow(400, 300, {2000, 2000});
    QScrollBar* h = layout().HorzScroll();
    emit h->sliderPressed();
    EXPECT_TRUE(w.IsScrollDragging());
    const double before = w.GetImagePivot().x;
    h->setValue(h->value() + 5000); // 50 viewport pixels at zoom 1
    EXPECT_DOUBLE_EQ(w.GetImagePivot().x, before + 50);
    emit h->sliderReleased();
    EXPECT_FALSE(w.IsScrollDragging());
    EXPECT_EQ(w.DeferredInterval(), 30);
}

TEST_F(Window, TheSettleTimerReportsOnlyRealChanges)
{
    ImageWindow& w = openWindow(400, 300, {1000, 800});
    EXPECT_DOUBLE_EQ(layout().ZoomBox()->value(), 100) << "the box starts at the view's scale 1";
    QSignalSpy settled(&w, &ImageWindow::DefferedUpdate);
    w.SetImageZoom(0.5);
    EXPECT_EQ(w.DeferredInterval(), 30);
    settle();
    EXPECT_EQ(settled.count(), 1);
    EXPECT_DOUBLE_EQ(layout().ZoomBox()->value(), 50);
    EXPECT_EQ(w.DeferredInterval(), -1);
    w.ScheduleDefferedUpdate(true);
    EXPECT_EQ(w.DeferredInterval(), 100);
    settle();
    EXPECT_EQ(settled.count(), 1); // nothing changed since the last report
}

TEST_F(Window, TabsSplitTheWidthInTheMiddle)
{
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "swapped" : "plain");
        ImageWindow& w = openWindow(401, 300, {100, 100});
        w.SetSplitMode(1, 0);
        w.SetSplitSwapped(swapped);
        layout().Relayout();
        const QRect left = layout().Tab(swapped ? 0 : 1)->geometry();
        const QRect right = layout().Tab(swapped ? 1 : 0)->geometry();
        EXPECT_EQ(left.left(), 0);
        EXPECT_EQ(left.right(), 199); // mid = 0 + 401 / 2
        EXPECT_EQ(right.left(), 200);
        EXPECT_EQ(right.right(), 400);
        window.reset();
        pyramids.clear();
    }
}

TEST_F(Window, SplitterPositionIsClampedAndMirroredBySwapping)
{
    ImageWindow& w = openWindow(400, 300, {1000, 1000});
    QSignalSpy modeChanged(&w, &ImageWindow::SplitModeChanged);
    w.SetSplitMode(2, 0);
    EXPECT_EQ(modeChanged.count(), 1);
    Qorva::DataView::MultiViewport& c = *w.GetMultiViewport();
    layout().SetSplitterPosition(0.95);
    EXPECT_DOUBLE_EQ(c.GetSplitterPosition(), 0.9);
    w.SetSplitSwapped(true);
    EXPECT_DOUBLE_EQ(c.GetSplitterPosition(), 1 - 0.9);
    // The two viewports and the 3-pixel line fill the area.
    const Qorva::ISize a = w.GetViewport(0)->GetViewportSize(), b = w.GetViewport(1)->GetViewportSize();
    EXPECT_EQ(a.width + b.width + 3, w.GetGPUWidget()->width());
}

TEST_F(Window, OutsideTheImageTheViewportShowsItsBackground)
{
    ImageWindow& w = openWindow(300, 200, {40, 40});
    EXPECT_EQ(w.GetMasterViewport()->GetBackgroundColor(), QColor(136, 136, 136));
    w.GetGPUWidget()->RenderGPU();
    const QImage frame = w.GetGPUWidget()->Context()->device->BackBuffer().copy();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.pixelColor(3, 3), QColor(136, 136, 136));
    const QPointF centre = {w.GetMasterViewport()->GetViewportWidth() / 2.0,
                            w.GetMasterViewport()->GetViewportHeight() / 2.0};
    EXPECT_EQ(frame.pixelColor(centre.toPoint()), QColor(200, 40, 40));
}

class CursorTool : public AbstractTool
{
public:
    explicit CursorTool(int mask) : mask(mask) {}
    int ViewportMask() override { return mask; }
    void UpdateCursor(int kind) override { kinds.push_back(kind); }
    int mask;
    std::vector<int> kinds;
};

TEST_F(Window, ToolsOfOneViewportHearWhenTheTabChanges)
{
    struct Case
    {
        int mask;
        std::vector<int> kinds;
    };
    for (const Case& k : {Case{1, {2, 1}}, Case{3, {}}}) {
        SCOPED_TRACE(k.mask);
        ImageWindow& w = openWindow(300, 200, {100, 100});
        CursorTool tool(k.mask);
        w.SetTool(&tool);
        EXPECT_TRUE(w.IsToolActive(&tool));
        w.SetSplitMode(1, 0);
        layout().Tab(1)->click();
        layout().Tab(0)->click();
        EXPECT_EQ(tool.kinds, k.kinds);
        w.SetTool(nullptr);
        EXPECT_EQ(tool.Window(), nullptr);
        window.reset();
        pyramids.clear();
    }
}

} // namespace

namespace {

TEST_F(Window, AutoScrollSpeedGrowsWithTheDistanceOutsideTheView)
{
    ImageWindow& w = openWindow(300, 200, {1000, 1000});
    w.SetImageZoom(2.0);
    CursorTool tool(1);
    QObject owner;
    tool.autoScroll.enabled = true;
    const int vw = w.GetMasterViewport()->GetViewportWidth();
    struct Case
    {
        int x;
        double dx;
    };
    for (const Case k : {Case{vw + 5, 2}, Case{vw + 30, 6}, Case{vw + 100, 18}, Case{-9, -2}, Case{-49, -6}}) {
        SCOPED_TRACE(k.x);
        EXPECT_TRUE(tool.CheckAutoScroll(&owner, &w, {k.x, 50}));
        EXPECT_EQ(tool.autoScroll.dx, k.dx);
        EXPECT_EQ(tool.autoScroll.dy, 0);
        EXPECT_TRUE(tool.autoScroll.timer.isActive());
    }
    const double before = w.GetImagePivot().x;
    int reapplied = 0;
    tool.AutoScrollStep(&owner, &w, [&] { ++reapplied; });
    EXPECT_DOUBLE_EQ(w.GetImagePivot().x, before - 6 / 2.0); // dx / zoom
    EXPECT_EQ(reapplied, 1);
    // Back inside the view: no scrolling.
    EXPECT_FALSE(tool.CheckAutoScroll(&owner, &w, {10, 10}));
    EXPECT_FALSE(tool.autoScroll.timer.isActive());
    tool.autoScroll.enabled = false;
    EXPECT_FALSE(tool.CheckAutoScroll(&owner, &w, {vw + 100, 10}));
}

} // namespace

namespace {

// Pixel (x, y) of the pattern image.
QColor patternAt(int x, int y)
{
    return QColor(x % 256, y % 256, (x / 256 + 3 * (y / 256)) % 256);
}

// The image point each viewport shows at the centre of the total split area, in the master image's
// coordinates: in split-line mode both halves show one continuous image, so the two agree.
DPoint centreSeenBy(ImageWindow& w, int index)
{
    FastViewport* v = w.GetViewport(index);
    const DRect r = w.GetMultiViewport()->GetViewportRect(index);
    const DPoint q = v->ViewportToImage(DPoint{(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2});
    const Qorva::ISize a0 = w.GetViewport(0)->GetImageSize(), a = v->GetImageSize();
    return {q.x * a0.width / a.width, q.y * a0.height / a.height};
}

// Both halves of a split-line view show the shared pivot at the centre of the total area, up to
// half a pixel of each view's own rounding.
void expectHalvesLineUp(ImageWindow& w)
{
    const DPoint shared = w.GetImagePivot();
    const double pixel = 1.0 / w.GetViewport(0)->GetZoom();
    const DPoint seen[2] = {centreSeenBy(w, 0), centreSeenBy(w, 1)};
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(seen[i].x, shared.x, pixel / 2) << "viewport " << i;
        EXPECT_NEAR(seen[i].y, shared.y, pixel / 2) << "viewport " << i;
    }
    EXPECT_NEAR(seen[0].x, seen[1].x, pixel);
    EXPECT_NEAR(seen[0].y, seen[1].y, pixel);
}

// Every sampled pixel of each shown viewport shows the image point its mapping gives (above the
// bottom band where side-by-side views draw their captions).
void expectPixelsFollowTheMapping(ImageWindow& w, const char* what)
{
    const int captionBand = w.GetSplitMode() >= 2 ? 40 : 0;
    SCOPED_TRACE(what);
    w.GetGPUWidget()->RenderGPU();
    const QImage frame = w.GetGPUWidget()->Context()->device->BackBuffer().copy();
    int checked = 0;
    for (int index = 0; index < 2; ++index) {
        FastViewport* v = w.GetViewport(index);
        if (!v || v->IsHidden())
            continue;
        const Qorva::IRect r = v->GetViewportRect();
        const Qorva::ISize image = v->GetImageSize();
        for (int y = 3; y < r.height() - captionBand; y += 37)
            for (int x = 3; x < r.width(); x += 41) {
                const DPoint p = v->ViewportToImage(DPoint{x + 0.5, y + 0.5});
                if (p.x < 0.5 || p.y < 0.5 || p.x > image.width - 0.5 || p.y > image.height - 0.5)
                    continue;
                // Only pixel centres well inside an image pixel (no filtering at its borders).
                const double fx = p.x - std::floor(p.x), fy = p.y - std::floor(p.y);
                if (v->GetZoom() >= 1 && (fx < 0.2 || fx > 0.8 || fy < 0.2 || fy > 0.8))
                    continue;
                const QColor want = patternAt(int(p.x), int(p.y));
                const QColor got = frame.pixelColor(r.x1 + x, r.y1 + y);
                if (v->GetZoom() >= 1) {
                    EXPECT_EQ(got, want) << index << " at " << x << "," << y;
                } else {
                    EXPECT_NEAR(got.red(), want.red(), 2.0 / v->GetZoom() + 1) << index << " at " << x << "," << y;
                    EXPECT_NEAR(got.green(), want.green(), 2.0 / v->GetZoom() + 1);
                }
                ++checked;
            }
    }
    EXPECT_GT(checked, 10);
}

TEST_F(Window, PixelsFollowTheMappingAtEveryZoomAndSplitMode)
{
    ImageWindow& w = openWindow(420, 300);
    pyramids.push_back(pyramidOf(0x1c, {600, 500}, [](int x, int y) {
        const QColor c = patternAt(x, y);
        return std::vector<std::uint8_t>{std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())};
    }));
    DataPyramid* p = pyramids.back().get();
    w.GetMasterViewport()->Connect(p);
    w.Fit2Viewport();
    expectPixelsFollowTheMapping(w, "fit");
    for (const double z : {1.0, 2.0, 8.0}) {
        w.SetImageZoom(z);
        expectPixelsFollowTheMapping(w, "zoom");
    }
    w.SetImageZoom(1.0);
    layout().HorzScroll()->setValue(layout().HorzScroll()->value() + 3700);
    expectPixelsFollowTheMapping(w, "after a scroll");
    for (const int mode : {1, 2, 3}) {
        w.SetSplitMode(mode, 0);
        if (!w.GetSlaveViewport()->IsConnected(p))
            w.GetSlaveViewport()->Connect(p);
        for (const bool swapped : {false, true}) {
            w.SetSplitSwapped(swapped);
            layout().Relayout();
            expectPixelsFollowTheMapping(w, swapped ? "split, swapped" : "split");
            if (mode == 2)
                expectHalvesLineUp(w);
        }
        QDir().mkpath(QStringLiteral(QORVA_TEST_OUTPUT_DIR));
        w.grab().save(QStringLiteral(QORVA_TEST_OUTPUT_DIR "/image-window-mode%1.png").arg(mode));
    }
}

} // namespace

namespace {

TEST_F(Window, SplitLineHalvesLineUpWhenEnteredFromTheTabs)
{
    struct Case
    {
        QSize before;
        int tab;
        bool swapped;
        const char* why;
    };
    const Case cases[] = {
        {{600, 500}, 1, false, "same size, from Before"},
        {{600, 500}, 0, false, "same size, from After"},
        {{300, 250}, 1, false, "half-size Before image"},
        {{300, 250}, 1, true, "half-size Before image, sides swapped"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        ImageWindow& w = openWindow(420, 300);
        pyramids.push_back(pyramidOf(0x1c, {600, 500}, [](int x, int y) {
            const QColor c = patternAt(x, y);
            return std::vector<std::uint8_t>{std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue())};
        }));
        w.GetMasterViewport()->Connect(pyramids.back().get());
        w.SetImageZoom(2.0);
        w.SetSplitMode(1, 0);
        pyramids.push_back(solidRGB(k.before, 10, 20, 30));
        w.GetSlaveViewport()->Connect(pyramids.back().get());
        w.SetSplitSwapped(k.swapped);
        w.SetSplitTabbedIndex(k.tab, true);
        w.SetImagePivot(DPoint{230, 170});
        w.SetSplitMode(2, 0);
        layout().Relayout();
        expectHalvesLineUp(w);
        window.reset();
        pyramids.clear();
    }
}

} // namespace

namespace {

TEST_F(Window, TheBackgroundFollowsTheStyle)
{
    struct Case
    {
        const char* style; // null: the platform's own
        QColor background;
    };
    const QString before = QApplication::style()->objectName();
    for (const Case& k : {Case{"ModernDarkShadow", QColor(0x3f, 0x3f, 0x3f)}, Case{nullptr, QColor(0x88, 0x88, 0x88)}}) {
        SCOPED_TRACE(k.style ? k.style : "platform");
        QApplication::setStyle(k.style ? Qorva::Style::createStyle(QString::fromLatin1(k.style))
                                       : QStyleFactory::create(before));
        ImageWindow& w = openWindow(300, 200, {40, 40});
        EXPECT_EQ(w.GetMasterViewport()->GetBackgroundColor(), k.background);
        w.GetGPUWidget()->RenderGPU();
        const QImage frame = w.GetGPUWidget()->Context()->device->BackBuffer().copy();
        EXPECT_EQ(frame.pixelColor(3, 3), k.background);
        if (k.style) {
            w.SetSplitMode(1, 0);
            QDir().mkpath(QStringLiteral(QORVA_TEST_OUTPUT_DIR));
            w.grab().save(QStringLiteral(QORVA_TEST_OUTPUT_DIR "/image-window-tabs-%1.png").arg(k.style));
        }
        window.reset();
        pyramids.clear();
    }
}

TEST_F(Window, TheProgressWidgetFloatsOverTheViewAndFollowsTheWindow)
{
    ImageWindow& w = openWindow(400, 300, {100, 100});
    QWidget progress;
    w.SetProgressWidget(&progress, 250);
    EXPECT_EQ(w.GetProgressWidget(), &progress);
    EXPECT_TRUE(progress.isHidden()) << "shown only after the delay";
    EXPECT_TRUE(progress.windowFlags() & Qt::Tool);
    EXPECT_TRUE(progress.windowFlags() & Qt::FramelessWindowHint);
    QMetaObject::invokeMethod(&w, "ShowProgressWidget"); // the delay's handler
    ASSERT_TRUE(progress.isVisible());
    const QWidget* gpu = w.GetGPUWidget();
    EXPECT_EQ(progress.geometry(), QRect(gpu->mapToGlobal(QPoint(0, 0)), QSize(gpu->width(), 24)))
        << "24 pixels high even with a smaller size hint";
    // Hidden with the window and back with it.
    w.hide();
    EXPECT_FALSE(progress.isVisible());
    w.show();
    EXPECT_TRUE(progress.isVisible());
    w.SetProgressWidget(nullptr, 0);
    EXPECT_EQ(w.GetProgressWidget(), nullptr);
    EXPECT_FALSE(progress.isVisible());
    EXPECT_FALSE(progress.property("ReshowProgress").isValid());
}

TEST_F(Window, TheSplitPanelDrivesTheWindowThroughItsInterface)
{
    ImageWindow& w = openWindow(400, 300, {100, 100});
    Qorva::GUI::SplitViewWindow* panelView = w.GetSplitViewWindow();
    ASSERT_NE(panelView, nullptr);
    EXPECT_EQ(panelView->splitWindowWidget(), &w);
    QSignalSpy modes(&w, SIGNAL(SplitModeChanged(int)));
    QSignalSpy directions(&w, SIGNAL(SplitDirectionChanged(int)));
    panelView->SetSplitMode(3, 1);
    EXPECT_EQ(w.GetSplitMode(), 3);
    EXPECT_EQ(panelView->GetSplitDirection(), 1);
    panelView->SetSplitMode(3, 0);
    EXPECT_EQ(modes.count(), 1);
    EXPECT_EQ(directions.count(), 1);
    panelView->SetSplitSwapped(true);
    EXPECT_TRUE(w.GetSplitSwapped());
    panelView->SetBackgroundColor(QColor(10, 20, 30));
    EXPECT_EQ(panelView->GetMasterViewport()->GetBackgroundColor(), QColor(10, 20, 30));
    EXPECT_EQ(w.GetSlaveViewport()->GetBackgroundColor(), QColor(10, 20, 30));
}

TEST_F(Window, ToolsHoldTheNavigatorOnlyWhileItIsShown)
{
    ImageWindow& w = openWindow(400, 300, {100, 100});
    CursorTool tool(1);
    w.SetTool(&tool);
    Qorva::DataView::Navigator navigator;
    w.SetNavigator(&navigator);
    EXPECT_EQ(tool.GetNavigator(), nullptr) << "a hidden navigator is not handed out";
    navigator.show();
    EXPECT_EQ(tool.GetNavigator(), &navigator);
    navigator.hide();
    EXPECT_EQ(tool.GetNavigator(), nullptr);
    navigator.show();
    w.SetNavigator(nullptr);
    EXPECT_EQ(tool.GetNavigator(), nullptr);
    EXPECT_EQ(navigator.GetMultiViewport(), nullptr);
    w.SetTool(nullptr);
}

} // namespace
