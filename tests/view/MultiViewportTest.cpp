// The split-view controller: fits and reset, the size-ratio copy of the side-by-side mode, the
// shared pivot of the split-line mode and the mapping of positions in either viewport.
#include "ViewportTestSupport.h"
#include "view/MultiViewport.h"

#include <QSignalSpy>
#include <cmath>

namespace {

using namespace ViewportTest;
using Qorva::DataView::MultiViewport;
using Qorva::ISize;

class Split : public DisplayFixture
{
public:
    void TearDown() override
    {
        controller.reset();
        pyramids.clear();
        DisplayFixture::TearDown();
    }

    // A widget of w × h with the controller's master viewport over all of it.
    MultiViewport& openSplit(int w, int h)
    {
        Qorva::CMM::registerColorEngine();
        open(w, h);
        controller = std::make_unique<MultiViewport>();
        controller->SetGPUWidget(widget.get());
        auto* v0 = new FastViewport();
        controller->SetViewport(0, v0);
        v0->SetViewportRect({0, 0, w, h});
        v0->show();
        return *controller;
    }

    FastViewport& addSlave()
    {
        auto* v1 = new FastViewport();
        controller->SetViewport(1, v1);
        v1->show();
        return *v1;
    }

    DataPyramid* image(int w, int h)
    {
        pyramids.push_back(solidRGB({w, h}, 10, 20, 30));
        return pyramids.back().get();
    }

    // Split line, direction 0: the first (left) viewport is `left` wide, the second starts 3 further.
    void splitLine(bool swapped, int left)
    {
        MultiViewport& c = *controller;
        c.SetMode(2);
        c.SetSwapped(swapped);
        FastViewport* first = c.GetViewport(swapped ? 0 : 1);
        FastViewport* second = c.GetViewport(swapped ? 1 : 0);
        const int w = widget->width(), h = widget->height();
        c.BeginUpdate();
        first->SetViewportRect({0, 0, left, h});
        second->SetViewportRect({left + 3, 0, w, h});
        first->SetClampMode(1);
        second->SetClampMode(1);
        c.EnterSplitMode(0);
        c.EndUpdate();
    }

    // Two synchronised views of 198 and 200 pixels (even widths: no rounding of the centre).
    MultiViewport& sideBySide(QSize master, QSize slave)
    {
        MultiViewport& c = openSplit(400, 200);
        FastViewport& v1 = addSlave();
        c.GetViewport(0)->Connect(image(master.width(), master.height()));
        v1.Connect(image(slave.width(), slave.height()));
        c.SetMode(3);
        c.GetViewport(0)->SetViewportRect({0, 0, 198, 200});
        v1.SetViewportRect({200, 0, 400, 200});
        return c;
    }

    std::vector<std::unique_ptr<DataPyramid>> pyramids;
    std::unique_ptr<MultiViewport> controller;
};

TEST_F(Split, FitsOnAnEmptyImageDoNothingAndResetFallsBackToTheOrigin)
{
    MultiViewport& c = openSplit(200, 100);
    QSignalSpy zoomed(&c, &MultiViewport::ImageZoomed);
    c.Fit2Viewport();
    c.FitWidth2Viewport();
    c.FitHeight2Viewport();
    c.FitFilled2Viewport();
    c.FitRect2Viewport({0, 0, 0, 0});
    EXPECT_EQ(zoomed.count(), 0);
    EXPECT_FALSE(c.HasImage());
    c.Reset();
    EXPECT_EQ(c.GetImagePivot(), (DPoint{0, 0}));
    EXPECT_DOUBLE_EQ(c.GetZoom(), 1.0);
}

TEST_F(Split, FitsFollowTheirZoomRules)
{
    struct Case
    {
        const char* name;
        int iw, ih;
        std::function<void(MultiViewport&)> fit;
        double zoom;
    };
    const Case cases[] = {
        // 200 / 3 = 66.66…: the filled fit neither clamps to 64 nor rounds to 3 decimals.
        {"filled ignores the range", 3, 3, [](MultiViewport& c) { c.FitFilled2Viewport(true); },
         std::trunc(200.0 / 3 * 1e6) / 1e6},
        {"filled uses the height of a wide image", 800, 50, [](MultiViewport& c) { c.FitFilled2Viewport(); }, 4.0},
        {"whole fit takes the smaller side", 800, 50, [](MultiViewport& c) { c.Fit2Viewport(); }, 0.25},
        {"range test clamps", 1, 1, [](MultiViewport& c) { c.Fit2Viewport(true); }, 64.0},
        {"range test rounds to 3 decimals", 300, 300, [](MultiViewport& c) { c.FitWidth2Viewport(true); }, 0.667},
        {"without it 6 decimals are kept", 300, 300, [](MultiViewport& c) { c.FitWidth2Viewport(false); }, 0.666666},
        {"rectangle fit", 1000, 1000, [](MultiViewport& c) { c.FitRect2Viewport({100, 100, 150, 150}); }, 4.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        MultiViewport& c = openSplit(200, 200);
        c.GetViewport(0)->Connect(image(k.iw, k.ih));
        k.fit(c);
        EXPECT_DOUBLE_EQ(c.GetZoom(), k.zoom);
        controller.reset();
        pyramids.clear();
    }
}

TEST_F(Split, SideBySideCopiesZoomAndPivotByTheImageSizeRatio)
{
    MultiViewport& c = sideBySide({800, 600}, {400, 300});
    FastViewport& v1 = *c.GetViewport(1);
    c.SetImagePivotScale({300, 200}, {2, 2}, true);
    EXPECT_DOUBLE_EQ(v1.GetZoom(), 4.0);
    EXPECT_EQ(v1.GetPivot(), (DPoint{150, 100}));
}

TEST_F(Split, SplitLineKeepsTheSharedPivotInsideTheImage)
{
    MultiViewport& c = openSplit(403, 100);
    FastViewport& v1 = addSlave();
    c.GetViewport(0)->Connect(image(1000, 1000));
    v1.Connect(image(1000, 1000));
    splitLine(false, 200);
    EXPECT_EQ(c.GetViewportSize(), (ISize{400, 100}));
    c.SetImagePivotScale({-500, 5000}, {1, 1}, true);
    // Half of the 400 × 100 total area stays inside the image.
    EXPECT_EQ(c.GetImagePivot(), (DPoint{200, 950}));
    // Both halves show one continuous picture: viewport 1 (left) ends where viewport 0 begins, 3 further.
    EXPECT_DOUBLE_EQ(v1.ViewportToImage(DPoint{200, 0}).x + 3, c.GetViewport(0)->ViewportToImage(DPoint{0, 0}).x);
}

TEST_F(Split, PositionsInTheCurrentViewportHitTheirOwnImagePoint)
{
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "swapped" : "plain");
        MultiViewport& c = openSplit(403, 100);
        FastViewport& v1 = addSlave();
        FastViewport& v0 = *c.GetViewport(0);
        v0.Connect(image(1000, 1000));
        v1.Connect(image(1000, 1000));
        splitLine(swapped, 150);
        c.SetImagePivotScale({500, 500}, {1, 1}, true);
        for (const int index : {0, 1}) {
            c.SetCurrent(index);
            FastViewport& v = *c.GetViewport(index);
            const DPoint own{20, 30};
            EXPECT_EQ(c.ViewportToImage(own, true), v.ViewportToImage(own));
            EXPECT_EQ(c.ImageToViewport(v.ViewportToImage(own), true), own);
        }
        // Without the flag positions are in total-area coordinates.
        const DPoint total{160, 30};
        const FastViewport& second = swapped ? v1 : v0;
        EXPECT_EQ(c.ViewportToImage(total, false), second.ViewportToImage(DPoint{7, 30}));
        controller.reset();
        pyramids.clear();
    }
}

TEST_F(Split, EchoesOfACopiedChangeAreRelayedOnce)
{
    MultiViewport& c = sideBySide({400, 400}, {400, 400});
    FastViewport& v1 = *c.GetViewport(1);
    QSignalSpy zoomed(&c, &MultiViewport::ImageZoomed);
    c.SetImageZoom(2.0);
    EXPECT_EQ(zoomed.count(), 1);
    EXPECT_DOUBLE_EQ(v1.GetZoom(), 2.0);
}

} // namespace
