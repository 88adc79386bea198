#pragma once
// A shown GPU widget with its context made current, a pixel projection and an open scene, so that
// tests draw with the primitives and read the back buffer.
#include "view/D3D.h"
#include "view/GPUWidget.h"
#include "view/cTexture.h"

#include <QImage>
#include <cstring>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace DisplayTest {

using namespace Qorva::GPU;

// The projection that maps viewport pixels to themselves.
inline D3DMATRIX pixelProjection(int width, int height)
{
    D3DMATRIX m = identityMatrix();
    m.m[0][0] = 2.0f / float(width);
    m.m[1][1] = -2.0f / float(height);
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    return m;
}

// Restores a capable adapter and makes the capabilities record query it again.
inline void freshAdapter()
{
    resetSoftAdapter();
    GPUCaps::ptr_t caps = GPUCaps::Get(-1);
    caps->state = 0;
    caps->message.clear();
}

class DisplayFixture : public ::testing::Test
{
public:
    void SetUp() override { freshAdapter(); }
    void TearDown() override
    {
        if (frameOpen)
            endFrame(false);
        widget.reset();
        freshAdapter();
    }

    GPUWidget& open(int width = 64, int height = 48, int depthBits = 24)
    {
        widget = std::make_unique<GPUWidget>();
        widget->displayFormat.depthBits = depthBits;
        widget->resize(width, height);
        widget->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        return *widget;
    }

    // Opens a frame cleared to the given colour.
    bool beginFrame(std::uint32_t clear = 0xFF000000u)
    {
        if (!widget->BeginGPU())
            return false;
        context = widget->Context();
        widget->InitDeviceState(false);
        context->resourceState = 0;
        const int w = widget->width(), h = widget->height();
        context->SetViewport({0, 0, DWORD(w), DWORD(h), 0.0f, 1.0f}, pixelProjection(w, h));
        context->BeginScene();
        context->device->Clear(0, nullptr, D3DCLEAR_TARGET, clear, 1.0f, 0);
        frameOpen = true;
        return true;
    }

    void endFrame(bool present = true)
    {
        context->EndScene(present);
        widget->EndGPU();
        frameOpen = false;
    }

    IDirect3DDevice9* device() const { return context->device; }
    QRgb pixel(int x, int y) const { return device()->BackBuffer().pixel(x, y); }
    int draws() const { return device()->draws; }

    // A 32-bit texture whose texel (x, y) is texel(x, y), filled through a whole lock.
    template <typename Texel>
    std::unique_ptr<cTexture> paintedTexture(int w, int h, int format, int addressing, int filter, Texel texel)
    {
        auto t = std::make_unique<cTexture>();
        t->Init(w, h, format, addressing, false, filter, filter);
        sTextureLock lock;
        EXPECT_TRUE(t->Lock(lock, false));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = texel(x, y);
                std::memcpy(lock.data + y * lock.pitch + 4 * x, &v, 4);
            }
        t->Unlock(lock);
        return t;
    }

    // A texture of one colour (format 7 unless given), filled through a whole lock.
    std::unique_ptr<cTexture> solidTexture(int w, int h, std::uint32_t argb, int format = FormatA8R8G8B8,
                                           bool checkUniform = false)
    {
        auto t = std::make_unique<cTexture>();
        t->Init(w, h, format, 1, false, 0, 0);
        sTextureLock lock;
        EXPECT_TRUE(t->Lock(lock, checkUniform));
        const int bpp = textureBytesPerTexel(format);
        for (int y = 0; y < lock.rows; ++y)
            for (int x = 0; x < t->width; ++x)
                std::memcpy(lock.data + y * lock.pitch + x * bpp, &argb, std::size_t(bpp));
        t->Unlock(lock);
        return t;
    }

    std::unique_ptr<GPUWidget> widget;
    D3D* context = nullptr;
    bool frameOpen = false;
};

inline int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

} // namespace DisplayTest
