// The fast viewport: its geometry (fit, zoom rounding, pan, mappings), its sources and decorations
// in drawing order, and its frame cycle (timer, background, frame, partial repaint).
#include "ViewportTestSupport.h"
#include "view/VirtualImage.h"

#include <QSignalSpy>
#include <QTimerEvent>

using namespace ViewportTest;
using Qorva::GPU::DrawItemWO;
using Qorva::GPU::SelectionDI;
using Qorva::GPU::VirtualImage;

namespace {

// Collects the messages of the display's log category.
struct LogCapture
{
    static inline QStringList lines;
    QtMessageHandler old;
    LogCapture()
    {
        lines.clear();
        old = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { lines << m; });
    }
    ~LogCapture() { qInstallMessageHandler(old); }
    bool saw(const char* text) const
    {
        for (const QString& l : lines)
            if (l.contains(QLatin1String(text)))
                return true;
        return false;
    }
};

class Viewport : public ViewportFixture
{
};

// ---- geometry ----

TEST_F(Viewport, FitsAWideImageCentredVertically)
{
    FastViewport& v = openViewport(400, 400);
    v.Connect(keep(solidRGB({1000, 500}, 10, 20, 30)));
    v.FitImage(true);
    EXPECT_DOUBLE_EQ(v.GetZoom(), 0.4);
    EXPECT_DOUBLE_EQ(v.GetPivot().x, 500);
    EXPECT_DOUBLE_EQ(v.GetPivot().y, 250);
    EXPECT_DOUBLE_EQ(v.GetOffset().x, 0);
    EXPECT_DOUBLE_EQ(v.GetOffset().y, -100);
}

TEST_F(Viewport, RoundsAndLimitsZoomFactors)
{
    struct Case
    {
        double in;
        bool round;
        double want;
    } cases[] = {{0.0049, true, 0.01}, {1.23456, true, 1.235}, {1.2345678, false, 1.234567}, {100.0, true, 64.0}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FastViewport::RoundZoom(c.in, c.round), c.want) << c.in;
}

TEST_F(Viewport, ScaleIsUniformAndSnapsToOne)
{
    FastViewport& v = openViewport(200, 200);
    v.Connect(keep(solidRGB({100, 100}, 1, 2, 3)));
    v.SetPivotScale({50, 50}, {2, 3}, false);
    EXPECT_EQ(v.GetScale().x, 2.0);
    EXPECT_EQ(v.GetScale().y, 2.0);
    v.SetPivotScale({50, 50}, {0.9999995, 0.9999995}, false);
    EXPECT_EQ(v.GetScale().x, 1.0);
}

TEST_F(Viewport, MapsPointsAndVisibleRectangles)
{
    FastViewport& v = openViewport(400, 400);
    v.Connect(keep(solidRGB({200, 200}, 1, 2, 3)));
    v.ResetView();
    EXPECT_EQ(v.GetOffset().x, -100);
    const DRect clipped = v.GetVisibleImageRect(nullptr, true);
    EXPECT_EQ(clipped, DRect(0, 0, 200, 200));
    EXPECT_EQ(v.GetVisibleImageRect(nullptr, false), DRect(-100, -100, 300, 300));

    // At scale 2 the image fills the viewport exactly: offset (0, 0). (-1, -1) maps to (-0.5, -0.5),
    // truncated towards zero.
    v.SetPivotScale({100, 100}, {2, 2}, false);
    ASSERT_EQ(v.GetOffset(), (DPoint{0, 0}));
    const Qorva::IPoint back = v.ViewportToImage(Qorva::IPoint{-1, -1});
    EXPECT_EQ(back.x, 0);
    EXPECT_EQ(back.y, 0);
    EXPECT_EQ(v.ImageToViewport(DPoint{10, 20}), (DPoint{20, 40}));
}

TEST_F(Viewport, ClampModeFreesOneAxis)
{
    FastViewport& v = openViewport(100, 100);
    v.Connect(keep(solidRGB({200, 200}, 1, 2, 3)));
    v.ResetView();
    v.SetClampMode(1);
    v.SetPivot({-300, -300}, false);
    EXPECT_EQ(v.GetOffset().x, -350); // x follows beyond the edge
    EXPECT_EQ(v.GetOffset().y, 0);    // y stays clamped
    EXPECT_EQ(v.GetPivot().x, -300);
}

TEST_F(Viewport, ImageTwiceAsWideKeepsTheRelativePivot)
{
    FastViewport& v = openViewport(100, 100);
    DataPyramid* p = keep(solidRGB({400, 200}, 1, 2, 3));
    v.Connect(p);
    v.SetPivot({100, 100}, false);
    const double before = v.GetRequestedPivot().x;
    DataPyramid wide(0x1c, int(ElementU8), QSize(800, 200), Qorva::CMM::ProfilePtr());
    p->swap(wide); // Recreated: the viewport applies the view to the new size
    EXPECT_DOUBLE_EQ(v.GetRequestedPivot().x, 2 * before);
    EXPECT_DOUBLE_EQ(v.GetPivot().x, 2 * before);
}

TEST_F(Viewport, RequestedViewEmitsZoomButNoMove)
{
    FastViewport& v = openViewport(100, 100);
    v.Connect(keep(solidRGB({400, 400}, 1, 2, 3)));
    v.ResetView();
    QSignalSpy zoomed(&v, &FastViewport::ImageZoomed), moved(&v, &FastViewport::ViewportMoved);
    v.SetRequestedPivotScale({10, 10}, {2, 2});
    EXPECT_TRUE(v.HasPendingView());
    v.ApplyRequestedView();
    ASSERT_EQ(zoomed.count(), 1);
    EXPECT_DOUBLE_EQ(zoomed.at(0).at(0).toDouble(), 2.0);
    EXPECT_EQ(moved.count(), 0);
}

// ---- sources and decorations ----

std::vector<int> modes(const FastViewport& v)
{
    std::vector<int> out;
    for (const DrawItemWO* item : v.Sources())
        out.push_back(item->Mode());
    return out;
}

TEST_F(Viewport, SourcesStayInRankOrder)
{
    FastViewport& v = openViewport(64, 64);
    for (int mode : {5, 0, 8, 3})
        v.Connect(keep(solidRGB({32, 32}, 1, 2, 3)), {0, 0}, mode);
    EXPECT_EQ(modes(v), (std::vector<int>{0, 5, 3, 8}));
}

TEST_F(Viewport, HiddenSecondBaseIsShownWhenTheFirstLeaves)
{
    FastViewport& v = openViewport(64, 64);
    DataPyramid* a = keep(solidRGB({32, 32}, 1, 2, 3));
    DataPyramid* b = keep(solidRGB({48, 16}, 1, 2, 3));
    v.Connect(a);
    v.Connect(b);
    ASSERT_EQ(v.Sources().size(), 2u);
    EXPECT_FALSE(v.ItemOf(b)->IsVisible());
    QSignalSpy base(&v, &FastViewport::SetBaseImage);
    v.Disconnect(a);
    EXPECT_TRUE(v.ItemOf(b)->IsVisible());
    EXPECT_GE(base.count(), 1);
    EXPECT_EQ(v.GetImageSize().width, 48);
}

TEST_F(Viewport, ModeChangeToOutlineReplacesTheItem)
{
    FastViewport& v = openViewport(64, 64);
    DataPyramid* base = keep(solidRGB({32, 32}, 1, 2, 3));
    DataPyramid* p = keep(solidRGB({32, 32}, 1, 2, 3));
    DataPyramid* q = keep(solidRGB({32, 32}, 1, 2, 3));
    v.Connect(base);
    v.Connect(p, {3, 4}, 5);
    v.Connect(q, {0, 0}, 3);
    const DrawItemWO* before = v.ItemOf(p);
    v.SetSourceMode(p, 6, false); // same rank: same item, same place
    EXPECT_EQ(v.ItemOf(p), before);
    EXPECT_EQ(modes(v), (std::vector<int>{0, 6, 3}));
    v.SetSourceMode(p, 8, false);
    const DrawItemWO* after = v.ItemOf(p);
    ASSERT_NE(dynamic_cast<const SelectionDI*>(after), nullptr);
    EXPECT_EQ(after->Offset(), (DPoint{3, 4}));
    EXPECT_EQ(modes(v), (std::vector<int>{0, 3, 8}));
}

TEST_F(Viewport, WarnsAndChangesNothingOnBadConnections)
{
    FastViewport& v = openViewport(64, 64);
    DataPyramid* p = keep(solidRGB({8, 8}, 1, 2, 3));
    DataPyramid* stranger = keep(solidRGB({8, 8}, 1, 2, 3));
    LogCapture log;
    v.Connect(p);
    v.Connect(p);
    EXPECT_TRUE(log.saw("Attempt connect data source twice"));
    EXPECT_EQ(v.Sources().size(), 1u);
    v.Disconnect(stranger);
    EXPECT_TRUE(log.saw("Data source not connected to this viewport"));
    EXPECT_FALSE(v.IsConnected(static_cast<DataPyramid*>(nullptr)));
    EXPECT_TRUE(log.saw("FastViewport::IsConnected(DataPyramid==nullptr)"));
    auto* d = decoration();
    v.Connect(d);
    v.Connect(d);
    EXPECT_TRUE(log.saw("Attempt connect decoration twice"));
    v.Disconnect(decoration());
    EXPECT_TRUE(log.saw("Decoration not connected to this viewport"));
}

TEST_F(Viewport, DecorationsFollowTheirZOrder)
{
    FastViewport& v = openViewport(64, 64);
    auto* z0 = decoration();
    auto* z2 = decoration();
    auto* a = decoration();
    auto* b = decoration();
    z0->Reset(2, 1, true, 0);
    z2->Reset(2, 1, true, 2);
    a->Reset(2, 1, true, 1);
    b->Reset(2, 1, true, 1);
    v.Connect(z0);
    v.Connect(z2);
    v.Connect(a);
    v.Connect(b);
    EXPECT_EQ(v.Decorations(), (std::vector<Qorva::GPU::Decoration*>{z0, a, b, z2}));
}

TEST_F(Viewport, ColourChangesSignalEvenWhenHidden)
{
    FastViewport& v = openViewport(64, 64);
    frame(); // nothing to paint: the timer stops
    ASSERT_EQ(v.TimerId(), 0);
    v.hide();
    QSignalSpy spy(&v, &FastViewport::EffectSchemeChanged);
    v.SetEffectColor(v.GetEffectColor());
    EXPECT_EQ(spy.count(), 0);
    v.SetEffectColor(QColor(0, 255, 0, 100));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 3);
    EXPECT_EQ(v.TimerId(), 0);
}

// ---- draw items ----

TEST_F(Viewport, BaseImageRefusesAnOffset)
{
    FastViewport& v = openViewport(64, 64);
    DataPyramid* p = keep(solidRGB({16, 16}, 1, 2, 3));
    LogCapture log;
    VirtualImage item(&v, p, {5, 5}, 0, 1.0f);
    EXPECT_TRUE(log.saw("At base image, offset not allowed"));
    EXPECT_EQ(item.Offset(), (DPoint{0, 0}));
    item.SetMode(2);
    item.SetOffset({5, 5});
    EXPECT_EQ(item.Offset(), (DPoint{5, 5}));
    item.SetMode(0);
    EXPECT_EQ(item.Offset(), (DPoint{0, 0}));
}

// The level drawn and its filters follow the zoom.
TEST_F(Viewport, LevelAndFiltersFollowTheZoom)
{
    struct Case
    {
        double zoom;
        int level, minFilter, magFilter;
    } cases[] = {{0.3, 1, 1, 0}, {0.25, 2, 0, 0}, {1.5, 0, 0, 1}, {2.0, 0, 0, 0}};
    FastViewport& v = openViewport(256, 256);
    DataPyramid* p = keep(solidRGB({1024, 1024}, 1, 2, 3));
    v.Connect(p);
    for (const Case& c : cases) {
        v.SetPivotScale({512, 512}, {c.zoom, c.zoom}, false);
        frame();
        auto* item = static_cast<VirtualImage*>(v.GetBaseItem());
        EXPECT_EQ(item->Grid().level, c.level) << c.zoom;
        EXPECT_EQ(item->Grid().minFilterMode, c.minFilter) << c.zoom;
        EXPECT_EQ(item->Grid().magFilterMode, c.magFilter) << c.zoom;
    }
}

TEST_F(Viewport, HiddenItemTakesNoPartInTheFrame)
{
    FastViewport& v = openViewport(64, 64);
    DataPyramid* p = keep(solidRGB({64, 64}, 1, 2, 3));
    v.Connect(p);
    v.ResetView();
    auto* item = static_cast<VirtualImage*>(v.GetBaseItem());
    Region dirty;
    EXPECT_TRUE(item->CollectDirty(&v, dirty, {0, 0, 64, 64}, false, nullptr));
    item->SetVisible(false);
    Region none;
    EXPECT_FALSE(item->CollectDirty(&v, none, {0, 0, 64, 64}, false, nullptr));
    EXPECT_FALSE(item->Intersects(dirty));
    item->SetVisible(true);
}

// ---- frame cycle ----

TEST_F(Viewport, RepaintRequestsArmTheTimer)
{
    FastViewport& v = openViewport(64, 64);
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    frame();
    ASSERT_EQ(v.TimerId(), 0);
    v.Repaint(1); // inactive, device ready: straight to the widget
    EXPECT_EQ(v.TimerId(), 0);
    v.Repaint(40);
    EXPECT_EQ(v.TimerInterval(), 20);
    EXPECT_EQ(v.TimerDelay(), 40);

    QApplication::setActiveWindow(widget.get());
    if (!QApplication::activeWindow())
        GTEST_SKIP() << "no active window on this platform";
    FastViewport& a = v;
    frame();
    a.Repaint(500);
    const int slow = a.TimerId();
    EXPECT_EQ(a.TimerDelay(), 500);
    a.Repaint(1); // more than twice as urgent: replaces
    EXPECT_EQ(a.TimerDelay(), 1);
    EXPECT_EQ(a.TimerInterval(), 0);
    a.Repaint(500); // 1000 >= 1: the urgent timer stays
    EXPECT_EQ(a.TimerDelay(), 1);
    EXPECT_NE(slow, 0);
    QApplication::setActiveWindow(nullptr);
}

TEST_F(Viewport, NavigatorJoinsUpdatesForHalfASecond)
{
    FastViewport& v = openViewport(64, 64);
    v.setObjectName(QStringLiteral("NavigatorViewport"));
    DataPyramid* p = keep(solidRGB({32, 32}, 1, 2, 3));
    v.Connect(p);
    frame();
    p->fillRect({0, 0, 4, 4}, std::vector<std::uint8_t>{9, 9, 9}.data(), PixelFormat(0x1c, int(ElementU8)));
    p->changed = Region(IRect{0, 0, 4, 4});
    p->emitUpdated();
    EXPECT_EQ(v.TimerDelay(), 500);
    EXPECT_EQ(v.TimerInterval(), 250);
}

TEST_F(Viewport, AnimationTicksCountWholePeriods)
{
    std::int64_t clock = 1000;
    FastViewport::setClock([&] { return clock; });
    FastViewport& v = openViewport(64, 64);
    v.Repaint(40);
    ASSERT_NE(v.TimerId(), 0);
    clock += 30;
    QTimerEvent early(v.TimerId());
    QCoreApplication::sendEvent(&v, &early);
    EXPECT_EQ(v.AnimationTicks(), 0u); // below the delay
    clock += 70;                      // 100 ms since arming
    QTimerEvent due(v.TimerId());
    QCoreApplication::sendEvent(&v, &due);
    EXPECT_EQ(v.AnimationTicks(), 3u);
    clock += 40; // 4 ms left over before plus 40
    QTimerEvent next(v.TimerId());
    QCoreApplication::sendEvent(&v, &next);
    EXPECT_EQ(v.AnimationTicks(), 4u);
}

TEST_F(Viewport, SmallerImageGetsABlackFrame)
{
    FastViewport& v = openViewport(64, 48);
    v.SetBackgroundColor(QColor(100, 100, 100));
    v.Connect(keep(solidRGB({20, 10}, 250, 0, 0)));
    v.ResetView();
    const QImage shot = frame();
    const IRect a = v.ImageArea();
    ASSERT_EQ(a, (IRect{22, 19, 42, 29}));
    EXPECT_EQ(shot.pixel(a.x1 - 1, a.y1 - 1) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(shot.pixel(a.x2, a.y2) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(shot.pixel(30, a.y1 - 1) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(shot.pixel(a.x1 - 2, 24) & 0xFFFFFF, 0x646464u);
    EXPECT_EQ(shot.pixel(30, 24) & 0xFFFFFF, 0xFA0000u);

    // An image that fills the viewport gets no frame.
    v.SetPivotScale({10, 5}, {5, 5}, false);
    const QImage full = frame();
    EXPECT_EQ(full.pixel(0, 0) & 0xFFFFFF, 0xFA0000u);
}

TEST_F(Viewport, PartialRepaintRedrawsOnlyDirtyCells)
{
    FastViewport& v = openViewport(300, 300);
    DataPyramid* p = keep(solidRGB({300, 300}, 0, 0, 200));
    v.Connect(p);
    v.ResetView();
    frame();
    // A marker painted behind the viewport's back in a cell that will not change.
    QImage& back = const_cast<QImage&>(widget->Context()->device->BackBuffer());
    back.setPixel(200, 200, qRgb(0, 255, 0));
    p->fillRect({0, 0, 10, 10}, std::vector<std::uint8_t>{255, 255, 0}.data(), PixelFormat(0x1c, int(ElementU8)));
    p->changed = Region(IRect{0, 0, 10, 10});
    p->emitUpdated();
    const QImage shot = frame();
    EXPECT_EQ(shot.pixel(5, 5) & 0xFFFFFF, 0xFFFF00u);
    EXPECT_EQ(shot.pixel(200, 200) & 0xFFFFFF, 0x00FF00u) << "a cell outside the change was redrawn";
    EXPECT_EQ(shot.pixel(100, 5) & 0xFFFFFF, 0x0000C8u);
}

TEST_F(Viewport, HiddenViewportCountsNothing)
{
    FastViewport& v = openViewport(64, 64);
    v.Repaint(40);
    const int timer = v.TimerId();
    v.hide();
    int paints = 0, present = 0;
    v.OnTestPaintGPU(true, &paints, &present);
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(present, 0);
    EXPECT_EQ(v.TimerId(), timer);
}

TEST_F(Viewport, CleanupRefillsTheSchemes)
{
    FastViewport& v = openViewport(64, 64);
    frame();
    EXPECT_TRUE(v.SelectionTexture()->IsCreated());
    v.OnCleanupGPU(true);
    EXPECT_TRUE(v.SelectionTexture()->IsCreated());
    widget->BeginGPU();
    v.OnCleanupGPU(false);
    widget->EndGPU();
    EXPECT_FALSE(v.SelectionTexture()->IsCreated());
    frame();
    EXPECT_TRUE(v.SelectionTexture()->IsCreated());
}

TEST_F(Viewport, ProjectionMapsPixelsToClipSpace)
{
    const D3DMATRIX m = FastViewport::MakeViewportProjection(200, 100, 0, 1);
    const auto map = [&](float x, float y) {
        return std::pair<float, float>{x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]};
    };
    EXPECT_EQ(map(0, 0), (std::pair<float, float>{-1, 1}));
    EXPECT_EQ(map(200, 100), (std::pair<float, float>{1, -1}));
}

} // namespace
