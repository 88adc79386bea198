// The GPU widget driven as the image window drives it: shown, hidden, resized, painted.
#include "DisplayTestSupport.h"
#include "app/DialogHost.h"

#include <QBitmap>
#include <QDir>
#include <QSignalSpy>
#include <thread>

using namespace DisplayTest;

namespace {

// A viewport stand-in: answers the frame test and draws a red quad.
struct Viewport
{
    int paints = 1;
    int present = 1;
    int frames = 0;
    int drawn = 0;
    void connect(GPUWidget* w)
    {
        QObject::connect(w, &GPUWidget::TestPaintGPU, [this](bool, int* p, int* q) {
            ++frames;
            *p += paints;
            *q += present;
        });
        QObject::connect(w, &GPUWidget::PaintGPU, [this, w] {
            ++drawn;
            const float quad[8] = {0, 0, 8, 0, 8, 8, 0, 8};
            const D3DVIEWPORT9 v{0, 0, DWORD(w->width()), DWORD(w->height()), 0, 1};
            w->currentContext->SetViewport(v, pixelProjection(w->width(), w->height()));
            w->FillQuad(quad, QColor(255, 0, 0));
        });
    }
};

struct RecordingHost : Qorva::DialogHost
{
    int shown = 0;
    QString last;
    void show_dialog(const QString&, const QString& msg, QMessageBox::StandardButtons, QMessageBox::Icon,
                     int*) override
    {
        ++shown;
        last = msg;
    }
};

class Widget : public DisplayFixture
{
protected:
    void TearDown() override
    {
        Qorva::setDialogHost(nullptr);
        DisplayFixture::TearDown();
    }
};

TEST_F(Widget, ShowMakesAContextAndHideDestroysIt)
{
    widget = std::make_unique<GPUWidget>();
    QSignalSpy visible(widget.get(), &GPUWidget::VisibleChanged);
    QSignalSpy cleanup(widget.get(), &GPUWidget::CleanupGPU);
    widget->resize(32, 24);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    ASSERT_NE(widget->Context(), nullptr);
    EXPECT_TRUE(widget->IsDeviceReady());
    ASSERT_EQ(visible.count(), 1);
    EXPECT_TRUE(visible.front().front().toBool());
    widget->hide();
    EXPECT_EQ(widget->Context(), nullptr);
    ASSERT_EQ(cleanup.count(), 1);
    EXPECT_FALSE(cleanup.front().front().toBool());
    ASSERT_EQ(visible.count(), 2);
    EXPECT_FALSE(visible.back().front().toBool());
    widget->show();
    EXPECT_NE(widget->Context(), nullptr);
    EXPECT_EQ(softAdapter().devicesCreated, 2);
}

TEST_F(Widget, LineTextureBoxIsShownOnceAndTheCheckRunsOnce)
{
    RecordingHost host;
    Qorva::setDialogHost(&host);
    softAdapter().caps.LineCaps = 0;
    open(32, 24);
    EXPECT_EQ(host.shown, 1);
    EXPECT_TRUE(host.last.contains(QStringLiteral("does not support line texture-mapping")));
    EXPECT_TRUE(widget->IsDeviceReady());
    widget->hide();
    widget->show();
    EXPECT_EQ(host.shown, 1);
    EXPECT_TRUE(widget->IsDeviceReady());
}

struct CheckCase
{
    const char* name;
    std::function<void()> narrow;
    const char* text;
};

TEST_F(Widget, VideoCardCheckExplainsWhyDirect3DIsNotUsed)
{
    const CheckCase cases[] = {
        {"small textures", [] { softAdapter().caps.MaxTextureWidth = 64; }, " Too small texture size: 64x64\n"},
        {"one stage", [] { softAdapter().caps.MaxSimultaneousTextures = 1; }, " Not enough blend stages: 1\n"},
        {"no 32-bit textures", [] { softAdapter().textureFormats.erase(D3DFMT_A8R8G8B8); },
         " Not supported texture format: 32BGRA\n"},
        {"no lines with another failure",
         [] {
             softAdapter().caps.LineCaps = 0;
             softAdapter().caps.MaxSimultaneousTextures = 1;
         },
         " Line texture-mapping is not supported\n"},
        {"no adapter", [] { softAdapter().identifierResult = D3DERR_NOTAVAILABLE; },
         "No graphic 3d accelerator has been found.\n"},
        {"safe mode driver",
         [] {
             softAdapter().capsResult = D3DERR_NOTAVAILABLE;
             std::strcpy(softAdapter().identifier.Driver, "VGA.dll");
         },
         "or your system was booted into Safe Mode"},
        {"other driver", [] { softAdapter().capsResult = D3DERR_NOTAVAILABLE; }, "Please send us the log file"},
    };
    for (const CheckCase& c : cases) {
        freshAdapter();
        c.narrow();
        widget = std::make_unique<GPUWidget>();
        widget->resize(200, 100);
        EXPECT_FALSE(widget->CheckVideoCard()) << c.name;
        EXPECT_EQ(GPUCaps::Get(-1)->state, -1) << c.name;
        EXPECT_TRUE(GPUCaps::Get(-1)->Message().contains(QString::fromLatin1(c.text)))
            << c.name << ": " << GPUCaps::Get(-1)->Message().toStdString();
        // The check is not repeated.
        freshAdapter();
        GPUCaps::Get(-1)->state = -1;
        EXPECT_FALSE(widget->CheckVideoCard()) << c.name;
    }
}

TEST_F(Widget, WithoutDirect3DTheMessageIsPainted)
{
    softAdapter().caps.MaxSimultaneousTextures = 1;
    open(240, 60);
    EXPECT_EQ(widget->Context(), nullptr);
    EXPECT_FALSE(widget->testAttribute(Qt::WA_OpaquePaintEvent));
    const QImage shot = widget->grab().toImage();
    EXPECT_EQ(shot.pixel(200, 50), qRgb(0, 0, 255));
    int white = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x)
            white += shot.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, 20);
    QDir().mkpath(QStringLiteral(QORVA_TEST_OUTPUT_DIR "/../gallery"));
    shot.save(QStringLiteral(QORVA_TEST_OUTPUT_DIR "/../gallery/widget_without_device.png"));
}

TEST_F(Widget, FramesPresentOnlyWhenAViewportIsVisible)
{
    open(32, 24);
    Viewport v;
    v.connect(widget.get());
    IDirect3DDevice9* device = widget->Context()->device;
    const int presents = device->presents;
    v.paints = 0;
    v.present = 1;
    widget->repaint();
    EXPECT_EQ(device->presents, presents + 1);
    EXPECT_EQ(v.drawn, 0);
    v.present = 0;
    v.paints = 1;
    widget->repaint();
    EXPECT_EQ(device->presents, presents + 1);
    EXPECT_EQ(v.drawn, 1);
    v.present = 1;
    widget->repaint();
    EXPECT_EQ(device->presents, presents + 2);
    EXPECT_EQ(widget->grab().toImage().pixel(2, 2), qRgb(255, 0, 0));
    // Updates disabled: no frame.
    const int frames = v.frames;
    widget->setUpdatesEnabled(false);
    widget->RenderGPU();
    EXPECT_EQ(v.frames, frames);
    widget->setUpdatesEnabled(true);
}

TEST_F(Widget, ResizeEmitsTheSizeThenDrawsAtOnce)
{
    open(32, 24);
    Viewport v;
    v.connect(widget.get());
    QSignalSpy resized(widget.get(), &GPUWidget::ResizeGPU);
    QSize backBufferAtSignal;
    QObject::connect(widget.get(), &GPUWidget::ResizeGPU, [&] {
        backBufferAtSignal = widget->Context()->device->BackBuffer().size();
    });
    const int frames = v.frames;
    widget->resize(48, 40);
    ASSERT_EQ(resized.count(), 1);
    EXPECT_EQ(resized.front().at(0).toInt(), 48);
    EXPECT_EQ(resized.front().at(1).toInt(), 40);
    EXPECT_EQ(backBufferAtSignal, QSize(32, 24));
    EXPECT_EQ(widget->Context()->device->BackBuffer().size(), QSize(48, 40));
    EXPECT_EQ(v.frames, frames + 1);
    EXPECT_TRUE(v.drawn >= 1);
    // A resize event of the same size emits but leaves the back buffer.
    const int resets = softAdapter().resets;
    QResizeEvent same(QSize(48, 40), QSize(48, 40));
    QApplication::sendEvent(widget.get(), &same);
    EXPECT_EQ(resized.count(), 2);
    EXPECT_EQ(softAdapter().resets, resets);
}

TEST_F(Widget, LostDeviceSkipsTheFrameAndRecovers)
{
    open(32, 24);
    Viewport v;
    v.connect(widget.get());
    widget->repaint();
    const int frames = v.frames;
    softAdapter().cooperativeLevel = D3DERR_DEVICELOST;
    widget->repaint();
    EXPECT_EQ(v.frames, frames);
    EXPECT_TRUE(widget->IsDeviceReady());
    softAdapter().cooperativeLevel = D3DERR_DEVICENOTRESET;
    QSignalSpy cleanup(widget.get(), &GPUWidget::CleanupGPU);
    widget->repaint();
    EXPECT_EQ(v.frames, frames + 1);
    ASSERT_GE(cleanup.count(), 1);
    EXPECT_TRUE(cleanup.front().front().toBool());
    // Any other status makes the device unusable for good.
    softAdapter().cooperativeLevel = D3DERR_DRIVERINTERNALERROR;
    widget->repaint();
    EXPECT_FALSE(widget->IsDeviceReady());
    softAdapter().cooperativeLevel = D3D_OK;
}

TEST_F(Widget, BlankCursorIsTransparentWithAReadyDevice)
{
    widget = std::make_unique<GPUWidget>();
    widget->SetCursor(QCursor(Qt::BlankCursor));
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
    widget->resize(32, 24);
    widget->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
    widget->SetCursor(QCursor(Qt::BlankCursor));
    const QCursor c = widget->cursor();
    ASSERT_EQ(c.shape(), Qt::BitmapCursor);
    EXPECT_EQ(c.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(c.hotSpot(), QPoint(0, 0));
    const QImage mask = c.pixmap().mask().toImage();
    EXPECT_EQ(mask.pixelIndex(5, 5), 0);
    EXPECT_EQ(mask.pixelIndex(31, 31), 0);
}

TEST_F(Widget, CursorStack)
{
    QWidget window;
    widget = std::make_unique<GPUWidget>(&window);
    widget->ApplyCursor(); // empty stack: nothing
    EXPECT_FALSE(widget->testAttribute(Qt::WA_SetCursor));
    widget->PushCursor();
    widget->SetCursor(QCursor(Qt::CrossCursor));
    widget->PushCursor();
    widget->SetCursor(QCursor(Qt::SizeAllCursor));
    widget->PopCursor();
    EXPECT_EQ(widget->cursor().shape(), Qt::CrossCursor);
    widget->PopCursor();
    EXPECT_FALSE(widget->testAttribute(Qt::WA_SetCursor));
    widget.reset();
}

TEST_F(Widget, OtherThreadsAreRefused)
{
    open(32, 24);
    bool began = true;
    std::thread worker([&] { began = widget->BeginGPU(); });
    worker.join();
    EXPECT_FALSE(began);
    EXPECT_EQ(D3D::Current(), nullptr);
}

TEST_F(Widget, ReparentingReplacesTheContext)
{
    open(32, 24);
    D3D* before = widget->Context();
    QEvent change(QEvent::ParentChange);
    QApplication::sendEvent(widget.get(), &change);
    EXPECT_NE(widget->Context(), nullptr);
    EXPECT_NE(widget->Context(), before);
    EXPECT_EQ(softAdapter().devicesCreated, 2);
    // A new device that cannot be made leaves the widget without a context.
    softAdapter().createResult = D3DERR_OUTOFVIDEOMEMORY;
    QApplication::sendEvent(widget.get(), &change);
    EXPECT_EQ(widget->Context(), nullptr);
}

} // namespace
