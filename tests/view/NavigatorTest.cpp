// The navigator beside the image window: the zoom controls mirror the window's zoom without asking
// it again, typed zooms and the fit entry drive it, the overview's frame follows the view and a
// click or drag in the overview moves it.
#include "ToolTestSupport.h"
#include "gui/SkinnedSlider.h"
#include "view/GPUWidget.h"
#include "view/ImageWindow.h"
#include "view/MultiViewport.h"
#include "view/Navigator.h"
#include "view/ZoomText.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

namespace {

using namespace ViewportTest;
using Qorva::DataView::ImageWindow;
using Qorva::DataView::Navigator;

class Overview : public ToolWindow
{
public:
    void SetUp() override
    {
        ToolWindow::SetUp();
        openWith({2000, 1500});
        navigator = std::make_unique<Navigator>();
        navigator->resize(220, 240);
        navigator->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(navigator.get()));
        // A quarter of the window's image per axis.
        small = pyramidOf(0x1c, {500, 375}, [](int x, int y) {
            return std::vector<std::uint8_t>{std::uint8_t(x / 2), std::uint8_t(y / 2), 160};
        });
        navigator->viewport.Connect(small.get());
        window->SetNavigator(navigator.get());
    }
    void TearDown() override
    {
        if (window)
            window->SetNavigator(nullptr);
        navigator.reset();
        small.reset();
        ToolWindow::TearDown();
    }

    QString boxText() const { return navigator->ZoomBox()->lineEdit()->text(); }
    void type(const QString& text)
    {
        navigator->ZoomBox()->lineEdit()->setText(text);
        emit navigator->ZoomBox()->lineEdit()->editingFinished();
    }
    // A mouse event on the overview at a pixel of its viewport.
    void mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QWidget* gpu = navigator->GetGPUWidget();
        QMouseEvent e(type, p, gpu->mapToGlobal(p), button, buttons, {});
        QApplication::sendEvent(gpu, &e);
    }

    std::unique_ptr<DataPyramid> small;
    std::unique_ptr<Navigator> navigator;
};

TEST_F(Overview, TheControlsMirrorTheWindowsZoomWithoutAskingItAgain)
{
    struct Case
    {
        double zoom;
        int slider; // -1: not checked
        const char* text;
    };
    window->SetImageZoom(0.7);
    QSignalSpy zoomed(window.get(), &ImageWindow::ImageZoomed);
    int requests = 0;
    for (const Case& k : {Case{1.0, 80000, "100%"}, Case{0.33, 53333, "33%"}, Case{0.125, -1, "12.5%"},
                          Case{2.5, -1, "250%"}}) {
        SCOPED_TRACE(k.text);
        window->SetImageZoom(k.zoom);
        ++requests;
        EXPECT_EQ(boxText(), QString::fromLatin1(k.text));
        if (k.slider >= 0) {
            EXPECT_EQ(navigator->ZoomSlider()->value(), k.slider);
        }
        EXPECT_EQ(zoomed.count(), requests) << "the controls sent no zoom back";
    }
    EXPECT_EQ(navigator->imageRatio, (DPoint{4, 4}));
}

TEST_F(Overview, TypedZoomsAndTheFitEntryDriveTheWindow)
{
    QSignalSpy zoomed(window.get(), &ImageWindow::ImageZoomed);
    struct Case
    {
        const char* typed;
        double zoom;
        int requests;
    };
    const Case cases[] = {
        {"250", 2.5, 1},
        {"50%", 0.5, 2},
        {"250%", 2.5, 3},
        {"abc", 2.5, 3},  // letters change nothing
        {"250%", 2.5, 3}, // the current zoom does not ask the window
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        type(QString::fromLatin1(k.typed));
        EXPECT_DOUBLE_EQ(window->GetZoom(), k.zoom);
        EXPECT_EQ(zoomed.count(), k.requests);
    }
    navigator->ZoomBox()->setCurrentIndex(0);
    type(navigator->ZoomBox()->itemText(0));
    const Qorva::ISize v = window->GetMasterViewport()->GetViewportSize();
    const double fit = std::min(v.width / 2000.0, v.height / 1500.0);
    EXPECT_NEAR(window->GetZoom(), fit, 1e-6);
    EXPECT_EQ(boxText(), Qorva::DataView::zoomPercentText(window->GetZoom()));
}

TEST_F(Overview, AClickCentresTheViewAndADragInsideTheFrameMovesIt)
{
    window->SetImageZoom(1.0);
    const Qorva::GPU::FastViewport& v = navigator->viewport;
    const auto overviewPoint = [&](DPoint imagePoint) {
        const DPoint p = v.ImageToViewport(DPoint{imagePoint.x / 4, imagePoint.y / 4});
        return QPoint(int(p.x) + v.GetViewportRect().x1, int(p.y) + v.GetViewportRect().y1);
    };
    // Outside the frame: the window centres on the clicked point at once.
    const QPoint far = overviewPoint({1700, 1200});
    mouse(QEvent::MouseButtonPress, far, Qt::LeftButton, Qt::LeftButton);
    const DPoint clicked = {v.ViewportToImage(DPoint{double(far.x() - v.GetViewportRect().x1),
                                                     double(far.y() - v.GetViewportRect().y1)})};
    EXPECT_NEAR(window->GetImagePivot().x, clicked.x * 4, 4);
    EXPECT_NEAR(window->GetImagePivot().y, clicked.y * 4, 4);
    mouse(QEvent::MouseButtonRelease, far, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(navigator->IsDragging());
    EXPECT_TRUE(navigator->FrameDecoration().IsVisible());
    // Inside the frame: the grab point is kept and the view moves with the drag.
    const DPoint start = window->GetImagePivot();
    const QPoint grab = overviewPoint(start);
    mouse(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(navigator->IsDragging());
    EXPECT_NEAR(window->GetImagePivot().x, start.x, 1e-9) << "a press inside the frame does not jump";
    mouse(QEvent::MouseMove, grab - QPoint(20, 10), Qt::NoButton, Qt::LeftButton);
    const double perPixel = 4 / v.GetZoom();
    EXPECT_NEAR(window->GetImagePivot().x, start.x - 20 * perPixel, 1.0);
    EXPECT_NEAR(window->GetImagePivot().y, start.y - 10 * perPixel, 1.0);
    mouse(QEvent::MouseButtonRelease, grab - QPoint(20, 10), Qt::LeftButton, Qt::NoButton);
}

TEST_F(Overview, TheShadeHidesForNearlyClearOrNearlySolidColours)
{
    window->SetImageZoom(2.0);
    for (const auto& [alpha, shown] : {std::pair{90, true}, std::pair{5, false}, std::pair{250, false}}) {
        SCOPED_TRACE(alpha);
        navigator->SetShadeColor(QColor(128, 128, 128, alpha));
        const DPoint p = window->GetImagePivot();
        window->SetImagePivot(DPoint{p.x + alpha, p.y});
        EXPECT_EQ(navigator->ShadeDecoration().IsVisible(), shown);
    }
}

TEST_F(Overview, WithoutAnImageTheControlsAreOffAndTheFrameHidden)
{
    window->GetMasterViewport()->Disconnect(pyramid.get());
    for (QWidget* w : std::initializer_list<QWidget*>{navigator->ZoomBox(), navigator->ZoomSlider(),
                                                      navigator->ZoomOutButton(), navigator->ZoomInButton()})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(navigator->FrameDecoration().IsVisible());
    window->SetNavigator(nullptr);
    EXPECT_EQ(boxText(), QStringLiteral("100%"));
    EXPECT_EQ(navigator->ZoomSlider()->value(), 80000);
}

TEST_F(Overview, TheGalleryShowsTheFrameOverTheOverview)
{
    window->SetImageZoom(2.0);
    navigator->GetGPUWidget()->RenderGPU();
    QDir().mkpath(QStringLiteral(QORVA_TEST_OUTPUT_DIR));
    const QImage shot = navigator->grab().toImage();
    shot.save(QStringLiteral(QORVA_TEST_OUTPUT_DIR "/navigator.png"));
    // The frame's red runs along the visible part of the image.
    const Qorva::GPU::FastViewport& v = navigator->viewport;
    const QImage frame = navigator->GetGPUWidget()->Context()->device->BackBuffer().copy();
    const DRect seen = window->GetVisibleImageRect(true);
    const DPoint corner = v.ImageToViewport(DPoint{seen.x1 / 4, (seen.y1 + seen.y2) / 8});
    EXPECT_EQ(frame.pixelColor(int(corner.x) - 1, int(corner.y)), QColor(190, 60, 60));
}

} // namespace
