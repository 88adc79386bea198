// The software device's own rules: fill convention, sampling, blending and the depth test, drawn
// straight through the device.
#include "view/Direct3D9.h"
#include "view/Direct3D9Raster_p.h"

#include <gtest/gtest.h>
#include <cstring>

namespace {

struct Device
{
    IDirect3DDevice9* device = nullptr;
    IDirect3DVertexBuffer9* buffer = nullptr;

    explicit Device(int w = 16, int h = 16, D3DFORMAT format = D3DFMT_X8R8G8B8, bool depth = false)
    {
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = UINT(w);
        p.BackBufferHeight = UINT(h);
        p.BackBufferFormat = format;
        p.EnableAutoDepthStencil = depth;
        device = new IDirect3DDevice9(p);
        device->CreateVertexBuffer(4096 * 32, 0, 0, D3DPOOL_DEFAULT, &buffer, nullptr);
        device->SetStreamSource(0, buffer, 0, 32);
        D3DMATRIX m = identityMatrix();
        m.m[0][0] = 2.0f / float(w);
        m.m[1][1] = -2.0f / float(h);
        m.m[3][0] = -1.0f;
        m.m[3][1] = 1.0f;
        device->SetTransform(D3DTS_PROJECTION, &m);
        device->SetRenderState(D3DRS_ZENABLE, 0);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
    }
    ~Device()
    {
        buffer->Release();
        device->Release();
    }
    void draw(D3DPRIMITIVETYPE type, std::initializer_list<SoftVertex> v, UINT primitives)
    {
        void* memory = nullptr;
        buffer->Lock(0, UINT(v.size() * 32), &memory, 0);
        std::memcpy(memory, v.begin(), v.size() * 32);
        buffer->Unlock();
        ASSERT_EQ(device->DrawPrimitive(type, 0, primitives), D3D_OK);
    }
    QRgb at(int x, int y) const { return device->BackBuffer().pixel(x, y); }
};

SoftVertex v(float x, float y, std::uint32_t c = 0xFFFFFFFFu, float u = 0, float w = 0, float z = 0)
{
    return {x, y, z, c, u, w, 0, 0};
}

TEST(Rasteriser, AdjacentTrianglesShareTheirEdgeWithoutOverlap)
{
    Device d;
    d.device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d.device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d.device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    // A quad as a strip on pixel edges (-0.5 offsets), colour 100: each pixel once.
    d.draw(D3DPT_TRIANGLESTRIP, {v(1.5f, 1.5f, 0xFF646464u), v(9.5f, 1.5f, 0xFF646464u), v(1.5f, 9.5f, 0xFF646464u),
                                 v(9.5f, 9.5f, 0xFF646464u)},
           2);
    int covered = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb p = d.at(x, y);
            EXPECT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(100, 100, 100)) << x << "," << y;
            covered += p == qRgb(100, 100, 100);
        }
    EXPECT_EQ(covered, 64);
}

TEST(Rasteriser, PixelCentresOnEdgesFollowTheTopLeftRule)
{
    Device d;
    // Edges through pixel centres: x = 2 (left edge, drawn) and x = 6 (right edge, not drawn).
    d.draw(D3DPT_TRIANGLESTRIP, {v(2, 2), v(6, 2), v(2, 6), v(6, 6)}, 2);
    EXPECT_EQ(d.at(2, 2), qRgb(255, 255, 255));
    EXPECT_EQ(d.at(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(d.at(6, 3), qRgb(0, 0, 0));
    EXPECT_EQ(d.at(3, 6), qRgb(0, 0, 0));
}

TEST(Rasteriser, PointAndLinearSamplingWithClampAndWrap)
{
    Device d(8, 2);
    IDirect3DTexture9* t = nullptr;
    d.device->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
    D3DLOCKED_RECT lr;
    t->LockRect(0, &lr, nullptr, 0);
    const std::uint32_t texels[2] = {0xFF000000u, 0xFFFFFFFFu};
    std::memcpy(lr.pBits, texels, 8);
    t->UnlockRect(0);
    d.device->SetTexture(0, t);
    d.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d.device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d.device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    // Eight pixels over u 0..2 (wrap): point sampling repeats black, black, white, white.
    d.device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    d.device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    d.draw(D3DPT_TRIANGLESTRIP, {v(-0.5f, -0.5f, ~0u, 0, 0), v(7.5f, -0.5f, ~0u, 2, 0), v(-0.5f, 0.5f, ~0u, 0, 1),
                                 v(7.5f, 0.5f, ~0u, 2, 1)},
           2);
    const int point[8] = {0, 0, 255, 255, 0, 0, 255, 255};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(qRed(d.at(x, 0)), point[x]) << x;
    // Linear with clamp over u 0..1 on 8 pixels: ramps between the texel centres.
    d.device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    d.device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    d.draw(D3DPT_TRIANGLESTRIP, {v(-0.5f, 0.5f, ~0u, 0, 0), v(7.5f, 0.5f, ~0u, 1, 0), v(-0.5f, 1.5f, ~0u, 0, 1),
                                 v(7.5f, 1.5f, ~0u, 1, 1)},
           2);
    EXPECT_EQ(qRed(d.at(0, 1)), 0);
    EXPECT_EQ(qRed(d.at(1, 1)), 0);
    EXPECT_NEAR(qRed(d.at(3, 1)), 96, 1); // u = 3.5/8: 0.375 of the way
    EXPECT_EQ(qRed(d.at(7, 1)), 255);
    t->Release();
}

TEST(Rasteriser, DepthTestAndColourWriteMask)
{
    Device d(8, 8, D3DFMT_X8R8G8B8, true);
    d.device->SetRenderState(D3DRS_ZENABLE, 1);
    d.device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    d.device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    d.device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    d.draw(D3DPT_TRIANGLESTRIP, {v(-0.5f, -0.5f, ~0u, 0, 0, 0.25f), v(3.5f, -0.5f, ~0u, 0, 0, 0.25f),
                                 v(-0.5f, 7.5f, ~0u, 0, 0, 0.25f), v(3.5f, 7.5f, ~0u, 0, 0, 0.25f)},
           2);
    EXPECT_EQ(d.at(1, 1), qRgb(0, 0, 0));
    EXPECT_FLOAT_EQ(d.device->DepthBuffer()[1], 0.25f);
    d.device->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
    d.draw(D3DPT_TRIANGLESTRIP, {v(-0.5f, -0.5f, 0xFFFF0000u, 0, 0, 0.5f), v(7.5f, -0.5f, 0xFFFF0000u, 0, 0, 0.5f),
                                 v(-0.5f, 7.5f, 0xFFFF0000u, 0, 0, 0.5f), v(7.5f, 7.5f, 0xFFFF0000u, 0, 0, 0.5f)},
           2);
    EXPECT_EQ(d.at(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(d.at(5, 1), qRgb(255, 0, 0));
    // Red only.
    d.device->SetRenderState(D3DRS_ZENABLE, 0);
    d.device->SetRenderState(D3DRS_COLORWRITEENABLE, 1);
    d.draw(D3DPT_TRIANGLESTRIP, {v(-0.5f, -0.5f, 0xFF00FF00u), v(7.5f, -0.5f, 0xFF00FF00u), v(-0.5f, 7.5f, 0xFF00FF00u),
                                 v(7.5f, 7.5f, 0xFF00FF00u)},
           2);
    EXPECT_EQ(d.at(5, 1), qRgb(0, 0, 0));
}

TEST(Rasteriser, SixteenBitBackBuffer)
{
    Device d(4, 4, D3DFMT_R5G6B5);
    EXPECT_EQ(d.device->BackBuffer().format(), QImage::Format_RGB16);
    d.draw(D3DPT_TRIANGLESTRIP, {v(-0.5f, -0.5f, 0xFFFF0000u), v(3.5f, -0.5f, 0xFFFF0000u),
                                 v(-0.5f, 3.5f, 0xFFFF0000u), v(3.5f, 3.5f, 0xFFFF0000u)},
           2);
    EXPECT_EQ(d.at(2, 2), qRgb(255, 0, 0));
}

TEST(Rasteriser, DrawsOnlyFromAnUnlockedStream)
{
    Device d;
    void* memory = nullptr;
    d.buffer->Lock(0, 32 * 3, &memory, 0);
    EXPECT_EQ(d.device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL);
    d.buffer->Unlock();
    EXPECT_EQ(d.device->DrawPrimitive(D3DPT_TRIANGLELIST, 4094, 1), D3DERR_INVALIDCALL);
}

} // namespace

#include "view/Direct3D9Spans_p.h"

#include <random>

namespace {

// The SSE2 span kernels against the plain loops on the same seeded texels, every fraction and odd
// lengths included.
TEST(SpanKernels, Sse2EqualsThePlainLoops)
{
    std::mt19937 random(7);
    std::vector<std::uint32_t> a(301), b(301);
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = random();
        b[i] = random();
    }
    a[0] = 0xFFFFFFFFu;
    b[0] = 0;
    for (unsigned f : {0u, 1u, 127u, 128u, 129u, 255u, 256u}) {
        std::vector<std::uint32_t> plain(301), sse(301);
        SoftSpans::mixRowsPlain(plain.data(), a.data(), b.data(), f, 301);
        SoftSpans::mixRowsSse2(sse.data(), a.data(), b.data(), f, 301);
        EXPECT_EQ(plain, sse) << f;
    }
    for (std::int64_t step : {std::int64_t(49152), std::int64_t(65536), std::int64_t(87381), std::int64_t(12345)}) {
        const int n = int((std::int64_t(299) << 16) / step) - 1;
        const auto size = static_cast<std::size_t>(n);
        std::vector<std::uint32_t> plain(size), sse(size), table(size);
        SoftSpans::linearRowPlain(plain.data(), a.data(), 777, step, n);
        SoftSpans::linearRowSse2(sse.data(), a.data(), 777, step, n);
        SoftSpans::SpanTable t;
        t.build(777, step, n);
        SoftSpans::tableRowSse2(table.data(), a.data(), t);
        EXPECT_EQ(plain, sse) << step;
        EXPECT_EQ(plain, table) << step;
        SoftSpans::tableRowPlain(table.data(), a.data(), t);
        EXPECT_EQ(plain, table) << step;
    }
    EXPECT_EQ(SoftSpans::lerpTexel(0xFF000000u, 0xFFFFFFFFu, 128), 0xFF808080u);
}

} // namespace

namespace {

// A 16 x 8 image drawn from a texture of the same size through a depth mask over the left columns
// and the middle rows; with generic the draw takes the per-pixel path (an alpha test that always passes).
QImage maskedCopy(D3DTEXTUREFILTERTYPE filter, bool generic)
{
    Device d(16, 8, D3DFMT_X8R8G8B8, true);
    d.device->SetRenderState(D3DRS_ZENABLE, 1);
    d.device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    d.device->SetRenderState(D3DRS_ZFUNC, D3DCMP_NOTEQUAL);
    d.device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    d.draw(D3DPT_TRIANGLESTRIP, {v(-0.5f, 1.5f, ~0u, 0, 0, 0.5f), v(5.5f, 1.5f, ~0u, 0, 0, 0.5f),
                                 v(-0.5f, 5.5f, ~0u, 0, 0, 0.5f), v(5.5f, 5.5f, ~0u, 0, 0, 0.5f)},
           2);
    d.device->SetRenderState(D3DRS_ZFUNC, D3DCMP_EQUAL);
    d.device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    d.device->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
    if (generic) {
        d.device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        d.device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    }
    IDirect3DTexture9* t = nullptr;
    d.device->CreateTexture(16, 8, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &t, nullptr);
    D3DLOCKED_RECT lr;
    t->LockRect(0, &lr, nullptr, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            static_cast<std::uint32_t*>(lr.pBits)[y * lr.Pitch / 4 + x] = 0xFF000000u | (x * 16u) << 16 | (y * 32u) << 8;
    t->UnlockRect(0);
    d.device->SetTexture(0, t);
    d.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d.device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d.device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d.device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    d.device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    d.device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    d.device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    // Shifted by a third of a pixel so that linear filtering mixes neighbours.
    d.draw(D3DPT_TRIANGLESTRIP, {v(-0.17f, -0.5f, ~0u, 0, 0, 0.5f), v(15.83f, -0.5f, ~0u, 1, 0, 0.5f),
                                 v(-0.17f, 7.5f, ~0u, 0, 1, 0.5f), v(15.83f, 7.5f, ~0u, 1, 1, 0.5f)},
           2);
    t->Release();
    return d.device->BackBuffer().copy();
}

TEST(Rasteriser, ACopyUnderADepthMaskWritesWhatThePerPixelPathWrites)
{
    for (const D3DTEXTUREFILTERTYPE filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        SCOPED_TRACE(filter);
        const QImage fast = maskedCopy(filter, false), slow = maskedCopy(filter, true);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                EXPECT_EQ(fast.pixel(x, y), slow.pixel(x, y)) << x << "," << y;
                const bool inside = x < 6 && y >= 2 && y < 6;
                EXPECT_EQ(fast.pixel(x, y) == qRgb(0, 0, 0), !inside) << x << "," << y;
            }
    }
}

} // namespace
