// What a viewport draws above the image: clip items, decorations and their shapes, the caption and
// the crawling outline of a mask.
#include "ViewportTestSupport.h"
#include "view/ClipperItem.h"
#include "view/Decoration.h"
#include "view/ImageOutline.h"

#include <QFontMetrics>
#include <QSignalSpy>
#include <cmath>

using namespace ViewportTest;
using Qorva::GPU::ClipperItem;
using Qorva::GPU::cShapePie;
using Qorva::GPU::Decoration;
using Qorva::GPU::ImageOutline;

namespace {

class Overlay : public ViewportFixture
{
};

// ---- clip items ----

TEST(ClipItem, AreasAreInclusiveAndSnapToTheGrid)
{
    ClipperItem c;
    QSignalSpy spy(&c, &ClipperItem::Invalidate);
    c.Begin(true);
    c.AddArea(0, 0, 99, 49);
    c.SetTransform(Qorva::DAffineTransform()); // inside an update: silent
    EXPECT_EQ(spy.count(), 0);
    c.End();
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(c.Bounds(), DRect(0, 0, 100, 50));

    struct Case
    {
        DRect device;
        IRect want;
    } cases[] = {{{3.2, 5.7, 20.1, 30.0}, {0, 0, 24, 32}}, {{-3.5, 5.7, 20.1, 30.0}, {-8, 0, 24, 32}}};
    for (const Case& k : cases) {
        ClipperItem d;
        d.Begin(true);
        d.AddArea(k.device.x1, k.device.y1, k.device.x2 - 1, k.device.y2 - 1);
        d.End();
        IRect r{};
        d.DeviceClipRect(r, {0, 0, 500, 500});
        EXPECT_EQ(r, k.want) << k.device.x1;
    }
    ClipperItem outside;
    outside.Begin(false);
    outside.AddArea(10, 10, 20, 20);
    outside.End();
    IRect r{};
    outside.DeviceClipRect(r, {0, 0, 300, 200});
    EXPECT_EQ(r, (IRect{0, 0, 300, 200}));
    IRect grown{100, 100, 400, 400};
    outside.DeviceClipRect(grown, {0, 0, 300, 200});
    EXPECT_EQ(grown, (IRect{0, 0, 400, 400}));
}

// A filled white rectangle decoration over the viewport, clipped by a clip item of the given mode.
TEST_F(Overlay, InsideAndOutsideClipsMaskTheDecoration)
{
    for (bool inside : {true, false}) {
        FastViewport& v = openViewport(80, 60);
        v.SetBackgroundColor(QColor(0, 0, 0));
        ClipperItem clip;
        clip.Begin(inside);
        clip.AddArea(20, 20, 39, 39);
        clip.End();
        Decoration* d = decoration();
        d->Reset(2, 1.0f, true, 0);
        d->SetColor(Qt::white);
        d->AddArea(0, 0, 79, 59, true, true, 0);
        d->UpdateBounds();
        d->SetClipItem(&clip);
        v.Connect(d);
        const QImage shot = frame();
        const QRgb in = shot.pixel(30, 30) & 0xFFFFFF, out = shot.pixel(5, 5) & 0xFFFFFF;
        EXPECT_EQ(in, inside ? 0xFFFFFFu : 0x000000u) << inside;
        EXPECT_EQ(out, inside ? 0x000000u : 0xFFFFFFu) << inside;
        v.Disconnect(d);
        d->SetClipItem(nullptr);
        TearDown();
        SetUp();
    }
}

// ---- decorations ----

TEST_F(Overlay, MovingADecorationMarksOldAndNewAreasOnTheGrid)
{
    FastViewport& v = openViewport(200, 200);
    Decoration* d = decoration();
    d->Reset(2, 1.0f, true, 0);
    d->AddArea(10, 10, 19, 19, false, true, 0);
    d->UpdateBounds();
    QSignalSpy repaint(d, &Decoration::Repaint);
    v.Connect(d);
    Region dirty;
    int animated = 0;
    EXPECT_TRUE(d->CollectDirty(&v, dirty, {0, 0, 200, 200}, false, &animated));
    EXPECT_EQ(dirty.bounds(), (IRect{8, 8, 24, 24}));
    d->SetTransform(Qorva::DAffineTransform::translation(3, 0));
    ASSERT_EQ(repaint.count(), 1);
    EXPECT_FALSE(repaint.at(0).at(0).toBool());
    Region moved;
    d->CollectDirty(&v, moved, {0, 0, 200, 200}, false, &animated);
    EXPECT_EQ(moved.bounds(), (IRect{8, 8, 24, 24})); // old 8..24 and new 12..23 -> 8..24
    d->SetTransform(Qorva::DAffineTransform::translation(40, 0));
    Region far;
    d->CollectDirty(&v, far, {0, 0, 200, 200}, false, &animated);
    EXPECT_TRUE(Qorva::GPU::regionIntersects(far, {8, 8, 24, 24}));
    EXPECT_TRUE(Qorva::GPU::regionIntersects(far, {48, 8, 64, 24}));
    for (const IRect& r : far.rects)
        EXPECT_TRUE(r.x1 % 8 == 0 && r.x2 % 8 == 0 && r.y1 % 8 == 0 && r.y2 % 8 == 0);

    // Hiding erases the painted area once.
    repaint.clear();
    d->SetVisible(false);
    ASSERT_EQ(repaint.count(), 1);
    EXPECT_TRUE(repaint.at(0).at(0).toBool());
    Region erase;
    EXPECT_TRUE(d->CollectDirty(&v, erase, {0, 0, 200, 200}, false, &animated));
    EXPECT_FALSE(erase.isEmpty());
    Region again;
    EXPECT_FALSE(d->CollectDirty(&v, again, {0, 0, 200, 200}, false, &animated));
    v.Disconnect(d);
}

TEST_F(Overlay, UpdatesEmitOnlyAtTheirEnd)
{
    FastViewport& v = openViewport(64, 64);
    Decoration* d = decoration();
    d->Reset(2, 1.0f, true, 0);
    d->UpdateBounds();
    v.Connect(d);
    QSignalSpy repaint(d, &Decoration::Repaint);
    d->BeginUpdate();
    d->SetTransform(Qorva::DAffineTransform::translation(1, 1));
    d->ModifyShapeColor(3, Qt::red);
    EXPECT_EQ(repaint.count(), 0);
    d->EndUpdate();
    ASSERT_EQ(repaint.count(), 1);
    EXPECT_TRUE(repaint.at(0).at(0).toBool()); // never covered an area
    v.Disconnect(d);
}

TEST_F(Overlay, OnlyNegativeIdsAreHit)
{
    FastViewport& v = openViewport(64, 64);
    Decoration* d = decoration();
    d->Reset(2, 1.0f, true, 0);
    d->AddLine(10, 10, 50, 10, true, 7);
    d->AddLine(10, 10, 50, 10, true, -7);
    d->AddLine(10, 10, 50, 10, true, 0);
    d->AddArea(5, 30, 20, 40, false, true, -5);
    d->UpdateBounds();
    v.Connect(d);
    EXPECT_EQ(d->HitTest({30, 11}, 1), (std::vector<int>{-7}));
    EXPECT_TRUE(d->HitTest({30, 7}, 1).empty()) << "3 units above the line lies outside its box";
    EXPECT_EQ(d->HitTest({12, 35}, 0), (std::vector<int>{-5}));
    v.Disconnect(d);
}

TEST_F(Overlay, ShapeGeometry)
{
    FastViewport& v = openViewport(64, 64);
    Decoration* d = decoration();
    d->Reset(2, 1.0f, true, 0);
    const DPoint dot{3, 4};
    d->AddDots(&dot, 1, true, 1);
    d->AddArea(0, 0, 9, 9, false, true, 2);
    const DPoint outside[2] = {{-20, 5}, {30, 5}};
    d->AddDots(outside, 2, true, 3);
    d->UpdateBounds();
    EXPECT_EQ(d->FindShape(0, 1)->Bounds(), DRect(2.5, 3.5, 4.5, 5.5));
    EXPECT_EQ(d->FindShape(0, 2)->Bounds(), DRect(0, 0, 10, 10));
    Region dirty;
    int animated = 0;
    d->CollectDirty(&v, dirty, {0, 0, 64, 64}, false, &animated);
    auto* area = static_cast<Qorva::GPU::cShapeArea*>(d->FindShape(0, 2));
    const std::vector<float> want{0, 0, 9, 0, 9, 9, 0, 9, 0, 0};
    EXPECT_EQ(std::vector<float>(area->vertices, area->vertices + 10), want);
    auto* dots = static_cast<Qorva::GPU::cShapePoints*>(d->FindShape(0, 3));
    EXPECT_EQ(dots->vertexCount, 1); // the dot left of the viewport is culled
    struct Case
    {
        double radius;
        int segments;
    } pies[] = {{600, 250}, {2, 14}, {0.001, 6}};
    for (const Case& c : pies)
        EXPECT_EQ(cShapePie::SegmentCount(c.radius), c.segments) << c.radius;
}

TEST_F(Overlay, UploadingImageShapeAsksForAnotherFrame)
{
    FastViewport& v = openViewport(300, 300);
    Decoration* d = decoration();
    d->Reset(2, 1.0f, true, 0);
    d->AddPyramid(keep(solidRGB({600, 600}, 1, 2, 3)), {0, 0, 600, 600}, {0, 0}, true, 1);
    d->UpdateBounds();
    v.Connect(d);
    QApplication::setActiveWindow(widget.get());
    ASSERT_NE(QApplication::activeWindow(), nullptr);
    frame(); // uploads the image and stops the timer
    ASSERT_EQ(v.TimerId(), 0);
    // A second image added inside an update (which emits nothing by itself), with a budget of one
    // cell a frame for the nine cells in view.
    d->BeginUpdate();
    d->AddPyramid(keep(solidRGB({600, 600}, 200, 100, 0)), {0, 0, 600, 600}, {0, 0}, true, 2);
    d->SetTransform(Qorva::DAffineTransform());
    auto* shape = static_cast<Qorva::GPU::cShapeImage*>(d->FindShape(0, 2));
    shape->grid.budget = 1;
    v.Repaint(500);
    ASSERT_EQ(v.TimerDelay(), 500);
    Qorva::GPU::cTextureGrid::setClock([] { return std::int64_t(0); });
    widget->BeginGPU();
    Region dirty;
    int animated = 0;
    d->CollectDirty(&v, dirty, {0, 0, 300, 300}, false, &animated);
    widget->EndGPU();
    Qorva::GPU::cTextureGrid::setClock({});
    EXPECT_GT(shape->grid.pending, 0);
    EXPECT_EQ(v.TimerDelay(), 1) << "the viewport was not asked for another frame after 1 ms";
    EXPECT_EQ(v.TimerInterval(), 0);
    EXPECT_TRUE(d->Flags() & Decoration::VerticesStale);
    QApplication::setActiveWindow(nullptr);
    d->EndUpdate();
    v.Disconnect(d);
}

// ---- caption ----

TEST_F(Overlay, CaptionIsPlacedByAlignmentAndMargins)
{
    FastViewport& v = openViewport(600, 200);
    v.SetCaption(QStringLiteral("Before"));
    Decoration& c = v.CaptionDecoration();
    ASSERT_TRUE(c.IsVisible());
    CaptionStyle style;
    v.GetCaptionStyle(style);
    const QSize text = QFontMetrics(style.font).size(0, QStringLiteral("Before"));
    const int cw = text.width() + 4, ch = text.height() + 4;
    EXPECT_EQ(c.Transform().m[Qorva::DAffineTransform::DX], 300 - cw / 2);
    EXPECT_EQ(c.Transform().m[Qorva::DAffineTransform::DY], 2);
    EXPECT_FLOAT_EQ(c.Shapes().front()->opacity, 160.0f / 255.0f);

    auto* shape = static_cast<Qorva::GPU::cShapeImage*>(c.Shapes().front().get());
    DataPyramid* rendered = &shape->own;
    const auto levelsBefore = rendered->levels.front().channel(rendered->levels.front().rect(), 2);
    style.alignment = Qt::AlignRight | Qt::AlignBottom;
    v.SetCaptionStyle(style);
    EXPECT_EQ(c.Transform().m[Qorva::DAffineTransform::DX], 600 - 10 - cw);
    EXPECT_EQ(c.Transform().m[Qorva::DAffineTransform::DY], 200 - 2 - ch);
    EXPECT_EQ(rendered->levels.front().channel(rendered->levels.front().rect(), 2), levelsBefore)
        << "an alignment change rendered the text again";
    v.SetCaption(QString());
    EXPECT_FALSE(c.IsVisible());
}

// ---- outline ----

std::unique_ptr<DataPyramid> maskOf(QSize size, const std::function<int(int, int)>& value)
{
    return pyramidOf(0x2, size, [&](int x, int y) { return std::vector<std::uint8_t>{std::uint8_t(value(x, y))}; });
}

TEST(Outline, SquareIsOneContourAndOneGroup)
{
    auto mask = maskOf({32, 32}, [](int x, int y) { return (x >= 8 && x < 24 && y >= 8 && y < 24) ? 255 : 0; });
    ImageOutline o;
    ASSERT_TRUE(o.Prepare(*mask));
    ASSERT_EQ(o.Contours().size(), 1u);
    o.Update({0, 0, 32, 32}, {}, Qorva::DAffineTransform());
    ASSERT_EQ(o.GroupsEnd() - o.GroupsBegin(), 1);
    // Vertices lie on pixel indices; the flags say on which side of the pixel the edge runs.
    EXPECT_EQ(o.GroupsBegin()->rect, (IRect{8, 8, 24, 24}));
    EXPECT_EQ(o.Bounds(), DRect(8, 8, 24, 24));
    // A fraction of a pixel that keeps the rounded origin rebuilds nothing.
    const float* before = o.GroupsBegin()->polyline.data();
    o.Update({0, 0, 32, 32}, {}, Qorva::DAffineTransform::translation(0.2, 0.3));
    EXPECT_EQ(o.GroupsBegin()->polyline.data(), before);
}

TEST(Outline, ManyContoursShareFiftyGroups)
{
    // 120 separate dots on a 12 x 10 grid, 3 pixels apart.
    auto mask = maskOf({36, 30}, [](int x, int y) { return (x % 3 == 1 && y % 3 == 1) ? 200 : 0; });
    ImageOutline o;
    ASSERT_TRUE(o.Prepare(*mask));
    ASSERT_EQ(o.Contours().size(), 120u);
    o.Update({0, 0, 36, 30}, {}, Qorva::DAffineTransform());
    ASSERT_EQ(o.GroupsEnd() - o.GroupsBegin(), 50);
    int filled = 0;
    for (auto g = o.GroupsBegin(); g != o.GroupsEnd(); ++g)
        if (g->flags & 1) {
            ++filled;
            EXPECT_EQ(g->segments.size(), 3u * 4u * 4u) << "three closed squares of four segments";
        }
    EXPECT_EQ(filled, 40);
    for (auto g = o.GroupsEnd() - 10; g != o.GroupsEnd(); ++g)
        EXPECT_EQ(g->flags, 0);
}

TEST(Outline, ValueOf127IsOutsideAndWideChannelsStayUntouched)
{
    auto mask = maskOf({8, 8}, [](int, int) { return 127; });
    ImageOutline o;
    EXPECT_FALSE(o.Prepare(*mask));

    DataPyramid wide(0x2, int(ElementU16), QSize(16, 16), Qorva::CMM::ProfilePtr());
    const std::uint16_t high = 60000;
    wide.fillRect({4, 4, 12, 12}, &high, PixelFormat(0x2, int(ElementU16)));
    ImageOutline w;
    EXPECT_TRUE(w.Prepare(wide));
    EXPECT_EQ(w.Contours().size(), 1u);
    EXPECT_EQ(wide.channel(1)->type, int(ElementU16)) << "the source channel was swapped for the 8-bit copy";
}

TEST(Outline, EraseIsReportedOnce)
{
    auto mask = maskOf({32, 32}, [](int x, int y) { return (x < 10 && y < 10) ? 255 : 0; });
    ImageOutline o;
    o.Prepare(*mask);
    o.Update({0, 0, 32, 32}, {}, Qorva::DAffineTransform());
    o.Invalidate();
    Region first, second;
    EXPECT_TRUE(o.CollectErase(first, {0, 0, 100, 100}));
    EXPECT_EQ(first.bounds(), (IRect{0, 0, 10, 10}));
    EXPECT_FALSE(o.CollectErase(second, {0, 0, 100, 100}));
}

TEST_F(Overlay, MarchingAntsCrawlWithTheAnimationTime)
{
    std::int64_t clock = 0;
    FastViewport::setClock([&] { return clock; });
    FastViewport& v = openViewport(64, 64);
    v.Connect(keep(solidRGB({64, 64}, 90, 90, 90)));
    v.Connect(keep(maskOf({64, 64}, [](int x, int y) { return (x >= 10 && x < 50 && y >= 10 && y < 50) ? 255 : 0; })),
              {0, 0}, 8);
    v.ResetView();
    const QImage a = frame();
    EXPECT_GT(v.AnimationRequests(), 0);
    ASSERT_NE(v.TimerId(), 0) << "the outline keeps the animation timer running";
    clock += 64;
    QTimerEvent t(v.TimerId());
    QCoreApplication::sendEvent(&v, &t);
    EXPECT_EQ(v.AnimationTicks(), 2u);
    const QImage b = frame();
    int differing = 0, onOutline = 0;
    for (int x = 10; x < 50; ++x) {
        const QRgb pa = a.pixel(x, 10), pb = b.pixel(x, 10);
        onOutline += (pa & 0xFFFFFF) != 0x5A5A5Au;
        differing += pa != pb;
    }
    EXPECT_GT(onOutline, 20);
    EXPECT_GT(differing, 4) << "the stripes did not move";
    EXPECT_EQ(a.pixel(30, 30), b.pixel(30, 30)) << "inside the outline nothing changes";
}

} // namespace
