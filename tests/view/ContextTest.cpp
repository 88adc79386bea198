// The rendering context: device creation, recovery, the context stack and the vertex ring.
#include "DisplayTestSupport.h"

#include <QSignalSpy>

using namespace DisplayTest;

namespace {

class Contexts : public DisplayFixture
{
protected:
    void SetUp() override
    {
        DisplayFixture::SetUp();
        host = std::make_unique<GPUWidget>();
        host->resize(40, 30);
        ASSERT_TRUE(GPUCaps::Get(-1)->QueryAdapter(0));
    }
    void TearDown() override
    {
        host.reset();
        DisplayFixture::TearDown();
    }
    sDisplayFormat format(int colour, int depth, int stencil)
    {
        sDisplayFormat f;
        f.width = 40;
        f.height = 30;
        f.colorBits = colour;
        f.depthBits = depth;
        f.stencilBits = stencil;
        return f;
    }
    std::unique_ptr<GPUWidget> host;
};

struct CreateCase
{
    const char* name;
    int colour, depth, stencil;
    std::set<D3DFORMAT> depthFormats;
    bool created;
    D3DFORMAT backBuffer;
    D3DFORMAT depthStencil;
};

TEST_F(Contexts, CreationChoosesBackBufferAndDepthStencil)
{
    const std::set<D3DFORMAT> all = {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D32};
    const CreateCase cases[] = {
        {"unknown colour bits become R5G6B5", -1, 16, 0, all, true, D3DFMT_R5G6B5, D3DFMT_D16},
        {"32 bits, depth 24", 32, 24, 0, all, true, D3DFMT_X8R8G8B8, D3DFMT_D24X8},
        {"24 with stencil", 32, 24, 8, all, true, D3DFMT_X8R8G8B8, D3DFMT_D24S8},
        {"32-bit depth", 32, 32, 0, all, true, D3DFMT_X8R8G8B8, D3DFMT_D32},
        {"no D24X8: no depth buffer", 32, 24, 0, {D3DFMT_D16}, true, D3DFMT_X8R8G8B8, 0},
        {"depth 16 with stencil: unsupported", 32, 16, 8, all, false, 0, 0},
        {"depth 0: none asked", 32, 0, 0, all, true, D3DFMT_X8R8G8B8, 0},
    };
    for (const CreateCase& c : cases) {
        softAdapter().depthFormats = c.depthFormats;
        D3D context(host.get(), format(c.colour, c.depth, c.stencil));
        EXPECT_EQ(context.Create(), c.created) << c.name;
        if (!c.created) {
            EXPECT_EQ(context.device, nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(context.presentParameters.BackBufferFormat, c.backBuffer) << c.name;
        EXPECT_EQ(context.presentParameters.AutoDepthStencilFormat, c.depthStencil) << c.name;
        EXPECT_EQ(context.presentParameters.EnableAutoDepthStencil != 0, c.depthStencil != 0) << c.name;
        EXPECT_EQ(context.presentParameters.SwapEffect, D3DSWAPEFFECT_COPY) << c.name;
        EXPECT_EQ(context.presentParameters.PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE) << c.name;
        EXPECT_EQ(context.behaviourFlags, DWORD(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_FPU_PRESERVE)) << c.name;
        EXPECT_EQ(context.lastResult, D3D_OK) << c.name;
    }
}

TEST_F(Contexts, CreationFailuresAreReported)
{
    struct Case
    {
        const char* name;
        std::function<void()> narrow;
        const char* message;
    };
    const Case cases[] = {
        {"not queried", [] { GPUCaps::Get(-1)->state = 0; }, ""},
        {"no rasterisation", [] { GPUCaps::Get(-1)->deviceCaps->DevCaps = 0; }, "HW rasterization is not found"},
        {"device refused", [] { softAdapter().createResult = D3DERR_OUTOFVIDEOMEMORY; },
         "Can't D3D::CreateDevice\n[ 0x8876017c D3DERR_OUTOFVIDEOMEMORY ]"},
    };
    for (const Case& c : cases) {
        freshAdapter();
        ASSERT_TRUE(GPUCaps::Get(-1)->QueryAdapter(0));
        c.narrow();
        D3D context(host.get(), format(32, 24, 0));
        EXPECT_FALSE(context.Create()) << c.name;
        EXPECT_TRUE(GPUCaps::Get(-1)->Message().contains(QString::fromLatin1(c.message))) << c.name;
    }
}

TEST_F(Contexts, CurrentContextStack)
{
    D3D a(host.get(), format(32, 24, 0)), b(host.get(), format(32, 24, 0));
    ASSERT_TRUE(a.Create());
    ASSERT_TRUE(b.Create());
    D3D::MakeCurrent(&a);
    D3D::MakeCurrent(&a);
    EXPECT_EQ(D3D::NestingOf(&a), 2);
    D3D::DoneCurrent();
    EXPECT_EQ(D3D::Current(), &a);
    // Another context replaces an entry of nesting 1.
    D3D::MakeCurrent(&b);
    EXPECT_EQ(D3D::Current(), &b);
    EXPECT_EQ(D3D::NestingOf(&a), 0);
    EXPECT_EQ(D3D::StackDepth(), 1);
    D3D::DoneCurrentIf(&a);
    EXPECT_EQ(D3D::Current(), &b);
    D3D::DoneCurrentIf(&b);
    EXPECT_EQ(D3D::Current(), nullptr);
    D3D::DoneCurrent(); // empty: nothing
    EXPECT_EQ(D3D::StackDepth(), 0);
}

TEST_F(Contexts, ViewportStack)
{
    D3D c(host.get(), format(32, 24, 0));
    ASSERT_TRUE(c.Create());
    const D3DVIEWPORT9 v{1, 2, 3, 4, 0, 1};
    c.SetViewport(v, pixelProjection(3, 4));
    c.PopViewport(); // empty stacks: nothing
    EXPECT_EQ(c.viewport.X, 1u);
    c.PushViewport();
    c.SetViewport({5, 6, 7, 8, 0, 1}, identityMatrix());
    c.PopViewport();
    EXPECT_EQ(c.viewport.Width, 3u);
    EXPECT_FLOAT_EQ(c.device->Transform(D3DTS_PROJECTION).m[0][0], 2.0f / 3.0f);
}

TEST_F(Contexts, VertexRingLocksAndPrimitiveCounts)
{
    D3D c(host.get(), format(32, 24, 0));
    ASSERT_TRUE(c.Create());
    ASSERT_TRUE(c.vertices.Create());
    EXPECT_NE(c.vertices.Lock(1025), nullptr); // fits a fresh ring
    c.vertices.Unlock();
    c.vertices.used = 3071;
    EXPECT_NE(c.vertices.Lock(1025), nullptr); // still fits
    c.vertices.Unlock();
    c.vertices.used = 3072;
    EXPECT_EQ(c.vertices.Lock(1025), nullptr); // above 1024 and no room
    EXPECT_NE(c.vertices.Lock(1024), nullptr); // fits exactly
    c.vertices.Unlock();
    c.vertices.used = 3073;
    EXPECT_NE(c.vertices.Lock(1024), nullptr); // discards and starts again
    EXPECT_EQ(c.vertices.lockStart, 0u);
    c.vertices.Unlock();
    c.vertices.Draw(&c, D3DPT_LINELIST, 0, 5);
    EXPECT_EQ(c.device->lastPrimitives, 2u);
    c.vertices.Draw(&c, D3DPT_TRIANGLELIST, 0, 7);
    EXPECT_EQ(c.device->lastPrimitives, 2u);
    c.vertices.Draw(&c, D3DPT_TRIANGLEFAN, 0, 7);
    EXPECT_EQ(c.device->lastPrimitives, 5u);
    EXPECT_EQ(c.vertices.used, 7u);
    c.vertices.Release();
}

TEST_F(Contexts, TwoResizesReleaseVideoMemoryOnce)
{
    D3D c(host.get(), format(32, 24, 0));
    ASSERT_TRUE(c.Create());
    c.resourceState = 0;
    QSignalSpy cleanups(host.get(), &GPUWidget::CleanupGPU);
    const int resets = softAdapter().resets;
    c.ChangeBackBufferSize(40, 30); // unchanged
    EXPECT_EQ(softAdapter().resets, resets);
    c.ChangeBackBufferSize(50, 30);
    c.ChangeBackBufferSize(60, 35);
    EXPECT_EQ(cleanups.count(), 1);
    EXPECT_TRUE(cleanups.front().front().toBool());
    EXPECT_EQ(softAdapter().resets, resets + 2);
    EXPECT_EQ(c.device->BackBuffer().size(), QSize(60, 35));
    EXPECT_EQ(c.resourceState & 1, 1);
}

TEST_F(Contexts, DeviceStatusesDriveRecovery)
{
    D3D c(host.get(), format(32, 24, 0));
    ASSERT_TRUE(c.Create());
    c.resourceState = 0;
    QSignalSpy cleanups(host.get(), &GPUWidget::CleanupGPU);
    softAdapter().cooperativeLevel = D3DERR_DEVICELOST;
    EXPECT_FALSE(c.MakeCurrentAndCheck());
    EXPECT_EQ(c.lastResult, D3DERR_DEVICELOST);
    EXPECT_EQ(cleanups.count(), 0);
    D3D::DoneCurrent();
    softAdapter().cooperativeLevel = D3DERR_DEVICENOTRESET;
    EXPECT_TRUE(c.MakeCurrentAndCheck());
    EXPECT_EQ(cleanups.count(), 1);
    EXPECT_EQ(c.resourceState, 1);
    D3D::DoneCurrent();
    // A display of 16 bits now: the back buffer follows the display mode.
    softAdapter().cooperativeLevel = D3DERR_DEVICENOTRESET;
    softAdapter().displayFormat = D3DFMT_R5G6B5;
    EXPECT_TRUE(c.MakeCurrentAndCheck());
    EXPECT_EQ(c.presentParameters.BackBufferFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(c.presentParameters.AutoDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(cleanups.count(), 1); // released once until the widget rebuilt
    D3D::DoneCurrent();
    softAdapter().cooperativeLevel = D3DERR_DRIVERINTERNALERROR;
    EXPECT_FALSE(c.MakeCurrentAndCheck());
    EXPECT_TRUE(GPUCaps::Get(-1)->Message().contains(QStringLiteral("Invalid device state")));
    D3D::DoneCurrent();
}

TEST_F(Contexts, ReleaseCachesKeepsStippleEntriesWithoutTextures)
{
    D3D c(host.get(), format(32, 24, 0));
    ASSERT_TRUE(c.Create());
    D3D::MakeCurrent(&c);
    cTexture* t = c.StippleTexture(0x30F0F);
    ASSERT_TRUE(t && t->IsCreated());
    EXPECT_EQ(c.StippleTexture(0x30F0F), t);
    c.ReleaseCaches(true);
    EXPECT_NE(c.stippleCache[0x30F0F], nullptr);
    c.ReleaseCaches(false);
    EXPECT_EQ(c.stippleCache.size(), 1u);
    EXPECT_EQ(c.stippleCache[0x30F0F], nullptr);
    EXPECT_NE(c.StippleTexture(0x30F0F), nullptr);
    c.ReleaseCaches(false);
    D3D::DoneCurrent();
}

} // namespace
