// The drawing primitives and image display modes of the GPU widget.
#include "view/D3D.h"
#include "view/GPUWidget.h"
#include "view/cTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qorva::GPU {

namespace {

struct Vertex
{
    float x, y, z;
    std::uint32_t diffuse;
    float u0, v0, u1, v1;
};
static_assert(sizeof(Vertex) == 32, "the vertex ring holds 32-byte vertices");

constexpr unsigned Batch = GPUVertexBuffer::MaxBatch;

std::uint32_t argbOf(const QColor& c, float alpha)
{
    const int a = std::clamp(int(alpha * 255.0f + 0.5f), 0, 255);
    return std::uint32_t(a) << 24 | (c.rgb() & 0x00FFFFFFu);
}

float clampedAlpha(const QColor& c)
{
    return std::clamp(float(c.alphaF()), 0.0f, 1.0f);
}

bool isWhite(const QColor& c)
{
    return c.red() == 255 && c.green() == 255 && c.blue() == 255;
}

bool isBlack(const QColor& c)
{
    return c.red() == 0 && c.green() == 0 && c.blue() == 0;
}

const sStageSetup kDisabled{D3DTOP_DISABLE, D3DTA_TEXTURE, 0, D3DTA_DIFFUSE, 0,
                            D3DTOP_DISABLE, D3DTA_TEXTURE, 0, D3DTA_DIFFUSE, 0};

// Alpha test and source-over blending.
void blendOver(IDirect3DDevice9* d3d)
{
    d3d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

sStageSetup select(DWORD colourArg, DWORD colourMod, DWORD alphaArg, DWORD alphaMod)
{
    return {D3DTOP_SELECTARG1, colourArg, colourMod, D3DTA_DIFFUSE, 0,
            D3DTOP_SELECTARG1, alphaArg,  alphaMod,  D3DTA_DIFFUSE, 0};
}

// A cell whose texture is known to be transparent (negative content state).
bool knownTransparent(const GPUWidget::Cell& cell)
{
    return cell.texture && cell.texture->contentState < 0;
}

} // namespace

IDirect3DDevice9* GPUWidget::dev() const
{
    return currentContext ? currentContext->device : nullptr;
}

bool GPUWidget::hasLineTexture() const
{
    return currentCaps && (currentCaps->DeviceCaps().LineCaps & D3DLINECAPS_TEXTURE);
}

bool GPUWidget::hasDestColourBlend() const
{
    return currentCaps && (currentCaps->DeviceCaps().DestBlendCaps & D3DPBLENDCAPS_DESTCOLOR);
}

void GPUWidget::applyStage(DWORD stage, const sStageSetup& s)
{
    IDirect3DDevice9* d3d = dev();
    if (!d3d)
        return;
    auto alphaMod = [](DWORD m) { return m & D3DTA_COMPLEMENT; };
    d3d->SetTextureStageState(stage, D3DTSS_COLOROP, s.colorOp);
    d3d->SetTextureStageState(stage, D3DTSS_COLORARG1, s.colorArg1 | s.colorMod1);
    d3d->SetTextureStageState(stage, D3DTSS_COLORARG2, s.colorArg2 | s.colorMod2);
    d3d->SetTextureStageState(stage, D3DTSS_ALPHAOP, s.alphaOp);
    d3d->SetTextureStageState(stage, D3DTSS_ALPHAARG1, s.alphaArg1 | alphaMod(s.alphaMod1));
    d3d->SetTextureStageState(stage, D3DTSS_ALPHAARG2, s.alphaArg2 | alphaMod(s.alphaMod2));
}

void GPUWidget::resetStage(DWORD stage)
{
    IDirect3DDevice9* d3d = dev();
    if (!d3d)
        return;
    d3d->SetTexture(stage, nullptr);
    d3d->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d3d->SetTextureStageState(stage, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

void GPUWidget::InitDeviceState(bool afterResetOnly)
{
    D3D* c = currentContext;
    IDirect3DDevice9* d3d = dev();
    if (!c || !d3d)
        return;
    if (!c->vertices.buffer)
        c->vertices.Create();
    auto rs = [d3d](D3DRENDERSTATETYPE s, DWORD v) { d3d->SetRenderState(s, v); };
    auto rf = [d3d](D3DRENDERSTATETYPE s, float v) {
        DWORD bits;
        std::memcpy(&bits, &v, 4);
        d3d->SetRenderState(s, bits);
    };
    rs(D3DRS_FOGENABLE, 0);
    rs(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
    rs(D3DRS_RANGEFOGENABLE, 0);
    rs(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
    rs(D3DRS_FOGCOLOR, 0xFFFFFFFFu);
    rf(D3DRS_FOGSTART, 0.0f);
    rf(D3DRS_FOGEND, 1.0f);
    rf(D3DRS_FOGDENSITY, 1.0f);
    rs(D3DRS_ZENABLE, 0);
    rs(D3DRS_ZWRITEENABLE, 0);
    rs(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    rs(D3DRS_STENCILENABLE, 0);
    rs(D3DRS_STENCILFAIL, D3DSTENCILOP_ZERO);
    rs(D3DRS_STENCILZFAIL, D3DSTENCILOP_ZERO);
    rs(D3DRS_STENCILPASS, D3DSTENCILOP_ZERO);
    rs(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_STENCILREF, 0);
    rs(D3DRS_STENCILMASK, 0);
    rs(D3DRS_STENCILWRITEMASK, 0);
    rs(D3DRS_ALPHATESTENABLE, 0);
    rs(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    rs(D3DRS_ALPHAREF, 0);
    rs(D3DRS_ALPHABLENDENABLE, 0);
    rs(D3DRS_SRCBLEND, D3DBLEND_ONE);
    rs(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    rs(D3DRS_FILLMODE, D3DFILL_SOLID);
    rs(D3DRS_SHADEMODE, D3DSHADE_FLAT);
    rs(D3DRS_LASTPIXEL, 0);
    rs(D3DRS_NORMALIZENORMALS, 0);
    rs(D3DRS_CLIPPING, 1);
    rs(D3DRS_CLIPPLANEENABLE, 0);
    rs(D3DRS_CULLMODE, D3DCULL_NONE);
    rs(D3DRS_DITHERENABLE, 0);
    rs(D3DRS_VERTEXBLEND, D3DVBF_DISABLE);
    rs(D3DRS_COLORWRITEENABLE, 15);
    rs(D3DRS_LIGHTING, 0);
    rs(D3DRS_LOCALVIEWER, 0);
    rs(D3DRS_SPECULARENABLE, 0);
    const D3DCAPS9& caps = currentCaps ? currentCaps->DeviceCaps() : GPUCaps::Get(-1)->DeviceCaps();
    for (DWORD i = 0; i < std::min<DWORD>(caps.MaxActiveLights, 8); ++i)
        d3d->LightEnable(i, 0);
    rs(D3DRS_COLORVERTEX, 1);
    rs(D3DRS_AMBIENTMATERIALSOURCE, D3DMCS_COLOR1);
    rs(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    rs(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_MATERIAL);
    rs(D3DRS_EMISSIVEMATERIALSOURCE, D3DMCS_MATERIAL);
    rs(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
    const D3DMATRIX identity = identityMatrix();
    for (DWORD s = 0; s < std::min<DWORD>(caps.MaxSimultaneousTextures, D3D_MAX_STAGES); ++s) {
        d3d->SetTexture(s, nullptr);
        applyStage(s, kDisabled);
        const DWORD samplers[5] = {D3DTADDRESS_WRAP, D3DTADDRESS_WRAP, D3DTEXF_NONE, D3DTEXF_LINEAR, D3DTEXF_POINT};
        d3d->SetSamplerState(s, D3DSAMP_ADDRESSU, samplers[0]);
        d3d->SetSamplerState(s, D3DSAMP_ADDRESSV, samplers[1]);
        d3d->SetSamplerState(s, D3DSAMP_MIPFILTER, samplers[2]);
        d3d->SetSamplerState(s, D3DSAMP_MINFILTER, samplers[3]);
        d3d->SetSamplerState(s, D3DSAMP_MAGFILTER, samplers[4]);
        d3d->SetSamplerState(s, D3DSAMP_MAXANISOTROPY, 1);
        if (s < 4)
            std::copy(std::begin(samplers), std::end(samplers), c->samplerShadow[s]);
        d3d->SetTextureStageState(s, D3DTSS_TEXCOORDINDEX, s);
        d3d->SetTextureStageState(s, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        d3d->SetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + s), &identity);
    }
    d3d->SetTransform(D3DTS_WORLD, &c->world);
    d3d->SetTransform(D3DTS_VIEW, &identity);
    d3d->SetTransform(D3DTS_PROJECTION, &identity);
    if (!afterResetOnly)
        for (auto& entry : c->stippleCache) {
            auto* fresh = new cTexture;
            fresh->FillStipple(entry.first);
            delete entry.second;
            entry.second = fresh;
        }
}

// ---- clip masks ----

void GPUWidget::BeginClipMask(bool clear, float clearDepth)
{
    IDirect3DDevice9* d3d = dev();
    if (!d3d || !currentContext->HasDepthBuffer())
        return;
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    if (clear)
        d3d->Clear(0, nullptr, D3DCLEAR_ZBUFFER | (currentContext->format.stencilBits > 0 ? D3DCLEAR_STENCIL : 0), 0,
                   clearDepth, 0);
    d3d->SetRenderState(D3DRS_ZENABLE, 1);
    d3d->SetRenderState(D3DRS_ZFUNC, D3DCMP_NOTEQUAL);
    d3d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    if (clearDepth == 0.0f)
        currentDepth = 1.0f;
}

void GPUWidget::EndClipMask()
{
    IDirect3DDevice9* d3d = dev();
    if (!d3d)
        return;
    d3d->SetRenderState(D3DRS_ZFUNC, D3DCMP_EQUAL);
    d3d->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    currentDepth = 0.0f;
}

void GPUWidget::DisableClip()
{
    if (IDirect3DDevice9* d3d = dev())
        d3d->SetRenderState(D3DRS_ZENABLE, 0);
}

// ---- filled shapes ----

bool GPUWidget::colourRule(const QColor& colour, std::uint32_t& argb, bool& blended)
{
    const float a = clampedAlpha(colour);
    blended = false;
    if (a < 1e-5f || !dev())
        return false;
    argb = argbOf(colour, a);
    if (a < 1.0f) {
        blendOver(dev());
        blended = true;
    }
    return true;
}

void GPUWidget::endColourRule(bool blended)
{
    if (!blended || !dev())
        return;
    dev()->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    dev()->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    dev()->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    dev()->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
}

void GPUWidget::DrawRegionMask(const std::vector<Qorva::Detail::RectT<int>>& rects)
{
    if (!dev() || rects.empty())
        return;
    const float off = currentCaps ? currentCaps->pixelOffset : 0.0f;
    GPUVertexBuffer& ring = currentContext->vertices;
    for (std::size_t start = 0; start < rects.size(); start += 256) {
        const unsigned n = unsigned(std::min<std::size_t>(256, rects.size() - start));
        auto* v = static_cast<Vertex*>(ring.Lock(n * 4));
        if (!v)
            return;
        for (unsigned i = 0; i < n; ++i) {
            const auto& r = rects[start + i];
            const float x1 = float(r.x1) + off, y1 = float(r.y1) + off, x2 = float(r.x2) + off, y2 = float(r.y2) + off;
            v[4 * i + 0] = {x1, y1, currentDepth, 0, 0, 0, 0, 0};
            v[4 * i + 1] = {x2, y1, currentDepth, 0, 0, 0, 0, 0};
            v[4 * i + 2] = {x1, y2, currentDepth, 0, 0, 0, 0, 0};
            v[4 * i + 3] = {x2, y2, currentDepth, 0, 0, 0, 0, 0};
        }
        ring.Unlock();
        for (unsigned i = 0; i < n; ++i)
            ring.Draw(currentContext, D3DPT_TRIANGLESTRIP, 4 * i, 4);
    }
}

void GPUWidget::FillQuad(const float c[8], const QColor& colour)
{
    std::uint32_t argb;
    bool blended;
    if (!colourRule(colour, argb, blended))
        return;
    const float off = currentCaps ? currentCaps->pixelOffset : 0.0f;
    GPUVertexBuffer& ring = currentContext->vertices;
    if (auto* v = static_cast<Vertex*>(ring.Lock(4))) {
        const int order[4] = {0, 1, 3, 2};
        for (int i = 0; i < 4; ++i)
            v[i] = {c[2 * order[i]] + off, c[2 * order[i] + 1] + off, currentDepth, argb, 0, 0, 0, 0};
        ring.Unlock();
        ring.Draw(currentContext, D3DPT_TRIANGLESTRIP, 0, 4);
    }
    endColourRule(blended);
}

void GPUWidget::FillFan(const float centre[2], const float* points, int count, const QColor& colour)
{
    std::uint32_t argb;
    bool blended;
    if (count < 2 || !colourRule(colour, argb, blended))
        return;
    const unsigned n = unsigned(std::min(count, int(Batch) - 1));
    GPUVertexBuffer& ring = currentContext->vertices;
    if (auto* v = static_cast<Vertex*>(ring.Lock(n + 1))) {
        v[0] = {centre[0], centre[1], 0.0f, argb, 0, 0, 0, 0};
        for (unsigned i = 0; i < n; ++i)
            v[i + 1] = {points[2 * i], points[2 * i + 1], currentDepth, argb, 0, 0, 0, 0};
        ring.Unlock();
        ring.Draw(currentContext, D3DPT_TRIANGLEFAN, 0, n + 1);
    }
    endColourRule(blended);
}

// ---- dots ----

void GPUWidget::DrawDots(const float* points, int count, const QColor& colour)
{
    std::uint32_t argb;
    bool blended;
    if (count < 1 || !colourRule(colour, argb, blended))
        return;
    GPUVertexBuffer& ring = currentContext->vertices;
    for (int start = 0; start < count; start += int(Batch)) {
        const unsigned n = unsigned(std::min(count - start, int(Batch)));
        auto* v = static_cast<Vertex*>(ring.Lock(n));
        if (!v)
            break;
        for (unsigned i = 0; i < n; ++i)
            v[i] = {points[2 * (start + int(i))], points[2 * (start + int(i)) + 1], 0.0f, argb, 0, 0, 0, 0};
        ring.Unlock();
        ring.Draw(currentContext, D3DPT_POINTLIST, 0, n);
    }
    endColourRule(blended);
}

void GPUWidget::invertingPasses(D3DPRIMITIVETYPE type, unsigned first, unsigned count)
{
    IDirect3DDevice9* d3d = dev();
    GPUVertexBuffer& ring = currentContext->vertices;
    if (hasDestColourBlend()) {
        d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
        d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        ring.Draw(currentContext, type, first, count);
        d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
        d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_DESTCOLOR);
        for (int i = 0; i < 8; ++i)
            ring.Draw(currentContext, type, first, count);
    }
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_INVDESTCOLOR);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    ring.Draw(currentContext, type, first, count);
}

void GPUWidget::DrawInvertingDots(const float* points, int count)
{
    IDirect3DDevice9* d3d = dev();
    if (!d3d || count < 1)
        return;
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    GPUVertexBuffer& ring = currentContext->vertices;
    for (int start = 0; start < count; start += int(Batch)) {
        const unsigned n = unsigned(std::min(count - start, int(Batch)));
        auto* v = static_cast<Vertex*>(ring.Lock(n));
        if (!v)
            break;
        for (unsigned i = 0; i < n; ++i)
            v[i] = {points[2 * (start + int(i))], points[2 * (start + int(i)) + 1], 0.0f, 0xFFFFFFFFu, 0, 0, 0, 0};
        ring.Unlock();
        invertingPasses(D3DPT_POINTLIST, 0, n);
    }
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
}

// ---- lines ----

// Batches of at most 1024 vertices; a strip that goes on starts its next batch with its last vertex.
// Texture coordinates follow the drawn length (stippled), or the viewport position (patterned).
void GPUWidget::drawBatched(const float* points, int count, bool strip, std::uint32_t argb, bool stippled,
                            float texWidth, bool inverting, bool viewportCoords, float texHeight)
{
    const D3DPRIMITIVETYPE type = strip ? D3DPT_LINESTRIP : D3DPT_LINELIST;
    if (!strip)
        count &= ~1;
    if (count < 2)
        return;
    GPUVertexBuffer& ring = currentContext->vertices;
    double length = 0.0;
    int start = 0;
    while (start < count - 1) {
        const int n = std::min(count - start, int(Batch));
        auto* v = static_cast<Vertex*>(ring.Lock(unsigned(n)));
        if (!v)
            return;
        for (int i = 0; i < n; ++i) {
            const int k = start + i;
            const float x = points[2 * k], y = points[2 * k + 1];
            float u = 0.0f, w = 0.0f;
            if (stippled) {
                if (strip) {
                    if (k > 0 && i > 0)
                        length += std::hypot(double(x) - points[2 * k - 2], double(y) - points[2 * k - 1]);
                    u = float(std::fmod((length + 0.5) / texWidth, double(texWidth)));
                } else if ((k & 1) == 0) {
                    u = 0.5f / texWidth;
                } else {
                    const double seg = std::hypot(double(x) - points[2 * k - 2], double(y) - points[2 * k - 1]);
                    u = float((seg + 0.5) / texWidth);
                }
            } else if (viewportCoords) {
                u = x / texWidth;
                w = y / texHeight;
            }
            v[i] = {x, y, 0.0f, argb, u, w, 0, 0};
        }
        ring.Unlock();
        if (inverting)
            invertingPasses(type, 0, unsigned(n));
        else
            ring.Draw(currentContext, type, 0, unsigned(n));
        start += strip ? n - 1 : n;
    }
}

void GPUWidget::DrawLines(const float* points, int count, bool strip, const QColor& colour, std::uint32_t pattern,
                          float width)
{
    if (pattern == 0)
        return;
    std::uint32_t argb;
    bool blended;
    if (!colourRule(colour, argb, blended))
        return;
    IDirect3DDevice9* d3d = dev();
    const float alpha = clampedAlpha(colour);
    const bool stippled = ((pattern & 0xFFFF) != 0xFFFF || width != 1.0f) && hasLineTexture();
    if (stippled) {
        cTexture* texture = currentContext->StippleTexture(pattern);
        const bool testHere = alpha == 1.0f;
        if (testHere)
            d3d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        texture->Bind(currentContext, 0);
        currentContext->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        sStageSetup s = select(D3DTA_TEXTURE, 0, D3DTA_TEXTURE, 0);
        if (isBlack(colour)) {
            s.colorMod1 = D3DTA_COMPLEMENT;
        } else if (!isWhite(colour)) {
            d3d->SetRenderState(D3DRS_TEXTUREFACTOR, argb);
            s.colorOp = D3DTOP_MODULATE;
            s.colorArg2 = D3DTA_TFACTOR;
        }
        if (alpha != 1.0f) {
            d3d->SetRenderState(D3DRS_TEXTUREFACTOR, argb);
            s.alphaOp = D3DTOP_MODULATE;
            s.alphaArg2 = D3DTA_TFACTOR;
        }
        applyStage(0, s);
        drawBatched(points, count, strip, argb, true, float(texture->width), false, false, 1.0f);
        resetStage(0);
        if (testHere)
            d3d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    } else {
        drawBatched(points, count, strip, argb, false, 1.0f, false, false, 1.0f);
    }
    endColourRule(blended);
}

void GPUWidget::DrawInvertingLines(const float* points, int count, bool strip, std::uint32_t pattern)
{
    IDirect3DDevice9* d3d = dev();
    if (pattern == 0 || !d3d)
        return;
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    const bool stippled = (pattern & 0xFFFF) != 0xFFFF && hasLineTexture();
    float texWidth = 1.0f;
    if (stippled) {
        cTexture* texture = currentContext->StippleTexture(pattern);
        texture->Bind(currentContext, 0);
        currentContext->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        applyStage(0, select(D3DTA_TEXTURE, 0, D3DTA_TEXTURE, 0));
        texWidth = float(texture->width);
    }
    drawBatched(points, count, strip, 0xFFFFFFFFu, stippled, texWidth, true, false, 1.0f);
    if (stippled)
        resetStage(0);
    d3d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
}

void GPUWidget::DrawTexturedLines(const float* points, int count, bool strip, cTexture* texture, const QColor& colour)
{
    IDirect3DDevice9* d3d = dev();
    if (!d3d || !texture)
        return;
    if (!hasLineTexture()) {
        DrawInvertingLines(points, count, strip, 0x15555);
        return;
    }
    texture->Bind(currentContext, 0);
    sStageSetup s = select(D3DTA_TEXTURE, 0, D3DTA_TEXTURE, 0);
    if (!isWhite(colour) && !isBlack(colour)) {
        d3d->SetRenderState(D3DRS_TEXTUREFACTOR, argbOf(colour, clampedAlpha(colour)));
        s.colorOp = D3DTOP_MODULATE;
        s.colorArg2 = D3DTA_TFACTOR;
    }
    applyStage(0, s);
    // The pattern moves by one texture width every ten seconds.
    const float p = float(double(animationTime % 10000) / 1000.0 / 10.0);
    D3DMATRIX m = identityMatrix();
    m.m[2][0] = -p;
    m.m[2][1] = 0.0f;
    d3d->SetTransform(D3DTS_TEXTURE0, &m);
    d3d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d3d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
    drawBatched(points, count, strip, 0xFFFFFFFFu, false, float(texture->width), false, true, float(texture->height));
    resetStage(0);
    d3d->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    d3d->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    const D3DMATRIX identity = identityMatrix();
    d3d->SetTransform(D3DTS_TEXTURE0, &identity);
}

// ---- image cells ----

void GPUWidget::writeCellVertices(void* memory, const Cell& cell, bool patternOnStage0)
{
    auto* v = static_cast<Vertex*>(memory);
    const float off = currentCaps ? currentCaps->pixelOffset : 0.0f;
    const cTexture* t = cell.texture;
    const float tw = float(t->width), th = float(t->height);
    const float a = -0.0005f / tw, b = -0.0005f / th;
    const float iu[2] = {a, a + float(cell.usedWidth) / tw};
    const float iv[2] = {b, b + float(cell.usedHeight) / th};
    float pu[2] = {0, 0}, pv[2] = {0, 0};
    if (patternOnStage0 && patternTexture) {
        const float pw = float(patternTexture->width), ph = float(patternTexture->height);
        const float xs[2] = {cell.corners[0], cell.corners[4]}, ys[2] = {cell.corners[1], cell.corners[5]};
        for (int i = 0; i < 2; ++i) {
            pu[i] = std::fmod((xs[i] - cell.origin[0]) / pw, pw) - 0.0005f / pw;
            pv[i] = std::fmod((ys[i] - cell.origin[1]) / ph, ph) - 0.0005f / ph;
        }
    }
    // Strip order c0, c1, c3, c2 with their (column, row) in the cell.
    const int order[4] = {0, 1, 3, 2};
    const int col[4] = {0, 1, 1, 0}, row[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        const int k = order[i];
        const float x = cell.corners[2 * k] + off, y = cell.corners[2 * k + 1] + off;
        if (patternOnStage0)
            v[i] = {x, y, 0.0f, 0xFFFFFFFFu, pu[col[k]], pv[row[k]], iu[col[k]], iv[row[k]]};
        else
            v[i] = {x, y, 0.0f, 0xFFFFFFFFu, iu[col[k]], iv[row[k]], 0, 0};
    }
}

void GPUWidget::drawCell(const Cell& cell, bool patternOnStage0, int passes)
{
    if (!dev() || !cell.texture || !cell.texture->IsCreated())
        return;
    GPUVertexBuffer& ring = currentContext->vertices;
    void* memory = ring.Lock(4);
    if (!memory)
        return;
    writeCellVertices(memory, cell, patternOnStage0);
    ring.Unlock();
    cell.texture->Bind(currentContext, patternOnStage0 ? 1 : 0);
    if (passes < 0)
        invertingPasses(D3DPT_TRIANGLESTRIP, 0, 4);
    else
        for (int i = 0; i < passes; ++i)
            ring.Draw(currentContext, D3DPT_TRIANGLESTRIP, 0, 4);
}

bool GPUWidget::BeginOverPattern(cTexture* pattern)
{
    if (!dev())
        return false;
    patternTexture = pattern;
    if (pattern)
        pattern->Bind(currentContext, 0);
    applyStage(0, select(D3DTA_TEXTURE, 0, D3DTA_TEXTURE, 0));
    applyStage(1, {D3DTOP_BLENDTEXTUREALPHA, D3DTA_TEXTURE, 0, D3DTA_CURRENT, 0, D3DTOP_SELECTARG1, D3DTA_CURRENT, 0,
                   D3DTA_DIFFUSE, 0});
    return true;
}

void GPUWidget::DrawOverPatternCell(const Cell& cell)
{
    drawCell(cell, true, 1);
}

void GPUWidget::EndOverPattern()
{
    patternTexture = nullptr;
    resetStage(1);
    resetStage(0);
}

bool GPUWidget::BeginPatternInAlpha(cTexture* pattern, double opacity)
{
    IDirect3DDevice9* d3d = dev();
    opacity = std::min(opacity, 1.0);
    if (!d3d || opacity < 1e-5)
        return false;
    blendOver(d3d);
    patternTexture = pattern;
    if (pattern)
        pattern->Bind(currentContext, 0);
    applyStage(0, select(D3DTA_TEXTURE, 0, D3DTA_TEXTURE, 0));
    sStageSetup s = select(D3DTA_CURRENT, 0, D3DTA_TEXTURE, 0);
    if (opacity != 1.0) {
        d3d->SetRenderState(D3DRS_TEXTUREFACTOR, argbOf(Qt::white, float(opacity)));
        s.alphaOp = D3DTOP_MODULATE;
        s.alphaArg2 = D3DTA_TFACTOR;
    }
    applyStage(1, s);
    return true;
}

void GPUWidget::DrawPatternInAlphaCell(const Cell& cell)
{
    if (!knownTransparent(cell))
        drawCell(cell, true, 1);
}

void GPUWidget::EndPatternInAlpha()
{
    patternTexture = nullptr;
    resetStage(1);
    resetStage(0);
    endColourRule(true);
}

bool GPUWidget::BeginPlainImage(double opacity, int textureFormat)
{
    IDirect3DDevice9* d3d = dev();
    opacity = std::min(opacity, 1.0);
    if (!d3d || opacity < 1e-5)
        return false;
    blendOver(d3d);
    sStageSetup s = select(D3DTA_TEXTURE, 0, D3DTA_TEXTURE, 0);
    if (opacity <= 0.99999) {
        d3d->SetRenderState(D3DRS_TEXTUREFACTOR, argbOf(Qt::white, float(opacity)));
        if (textureFormatHasAlpha(textureFormat)) {
            s.alphaOp = D3DTOP_MODULATE;
            s.alphaArg2 = D3DTA_TFACTOR;
        } else {
            s.alphaArg1 = D3DTA_TFACTOR;
        }
    }
    applyStage(0, s);
    return true;
}

void GPUWidget::DrawPlainImageCell(const Cell& cell)
{
    if (!knownTransparent(cell))
        drawCell(cell, false, 1);
}

void GPUWidget::EndPlainImage()
{
    resetStage(0);
    endColourRule(true);
}

bool GPUWidget::BeginAlphaAsGrey()
{
    IDirect3DDevice9* d3d = dev();
    if (!d3d)
        return false;
    d3d->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
    applyStage(0, select(D3DTA_TEXTURE, D3DTA_ALPHAREPLICATE, D3DTA_TFACTOR, 0));
    return true;
}

void GPUWidget::DrawAlphaAsGreyCell(const Cell& cell)
{
    drawCell(cell, false, 1);
}

void GPUWidget::EndAlphaAsGrey()
{
    resetStage(0);
}

bool GPUWidget::BeginAlphaLevels()
{
    IDirect3DDevice9* d3d = dev();
    if (!d3d)
        return false;
    d3d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    applyStage(0, select(D3DTA_TFACTOR, 0, D3DTA_TEXTURE, 0));
    return true;
}

void GPUWidget::DrawAlphaLevelsCell(const Cell& cell)
{
    IDirect3DDevice9* d3d = dev();
    if (!d3d || !cell.texture || !cell.texture->IsCreated())
        return;
    struct Pass
    {
        DWORD func, ref;
        std::uint32_t colour;
    };
    static const Pass passes[3] = {
        {D3DCMP_ALWAYS, 255, 0xFF808080u}, {D3DCMP_EQUAL, 0, 0xFF000000u}, {D3DCMP_EQUAL, 255, 0xFFFFFFFFu}};
    GPUVertexBuffer& ring = currentContext->vertices;
    void* memory = ring.Lock(4);
    if (!memory)
        return;
    writeCellVertices(memory, cell, false);
    ring.Unlock();
    cell.texture->Bind(currentContext, 0);
    for (const Pass& p : passes) {
        d3d->SetRenderState(D3DRS_ALPHAFUNC, p.func);
        d3d->SetRenderState(D3DRS_ALPHAREF, p.ref);
        d3d->SetRenderState(D3DRS_TEXTUREFACTOR, p.colour);
        ring.Draw(currentContext, D3DPT_TRIANGLESTRIP, 0, 4);
    }
}

void GPUWidget::EndAlphaLevels()
{
    IDirect3DDevice9* d3d = dev();
    if (!d3d)
        return;
    d3d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    d3d->SetRenderState(D3DRS_ALPHAREF, 0);
    d3d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    resetStage(0);
}

bool GPUWidget::BeginColorOverlay(cTexture* pattern, const QColor& colour, bool inside)
{
    IDirect3DDevice9* d3d = dev();
    if (!d3d)
        return false;
    patternTexture = pattern;
    overlayColor = colour;
    if (inside && overlayColor.alpha() < 128)
        overlayColor.setAlpha(128);
    const float a = clampedAlpha(overlayColor);
    blendOver(d3d);
    const DWORD alphaMod = inside ? 0 : D3DTA_COMPLEMENT;
    overlayPatternShown = a < 1e-5f;
    if (overlayPatternShown) {
        if (pattern)
            pattern->Bind(currentContext, 0);
        applyStage(0, select(D3DTA_TEXTURE, 0, D3DTA_TEXTURE, 0));
        applyStage(1, select(D3DTA_CURRENT, 0, D3DTA_TEXTURE, alphaMod));
    } else {
        d3d->SetRenderState(D3DRS_TEXTUREFACTOR, argbOf(overlayColor, a));
        applyStage(0, {D3DTOP_SELECTARG1, D3DTA_TFACTOR, 0, D3DTA_DIFFUSE, 0, D3DTOP_MODULATE, D3DTA_TEXTURE, alphaMod,
                       D3DTA_TFACTOR, 0});
    }
    return true;
}

void GPUWidget::DrawColorOverlayCell(const Cell& cell)
{
    drawCell(cell, overlayPatternShown, 1);
}

void GPUWidget::EndColorOverlay()
{
    patternTexture = nullptr;
    if (overlayPatternShown)
        resetStage(1);
    resetStage(0);
    endColourRule(true);
    overlayPatternShown = false;
}

bool GPUWidget::BeginInvertingImage()
{
    IDirect3DDevice9* d3d = dev();
    if (!d3d)
        return false;
    d3d->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    applyStage(0, select(D3DTA_TEXTURE, D3DTA_ALPHAREPLICATE, D3DTA_TEXTURE, 0));
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    return true;
}

void GPUWidget::DrawInvertingImageCell(const Cell& cell)
{
    if (!knownTransparent(cell))
        drawCell(cell, false, -1);
}

void GPUWidget::EndInvertingImage()
{
    IDirect3DDevice9* d3d = dev();
    if (!d3d)
        return;
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    resetStage(0);
    d3d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
}

bool GPUWidget::BeginImageMode(int mode, cTexture* pattern, double opacity, int textureFormat, const QColor& colour)
{
    switch (mode) {
    case 0:
        return BeginOverPattern(pattern);
    case 1:
        return BeginPatternInAlpha(pattern, opacity);
    case 2:
    case 7:
        return BeginPlainImage(opacity, textureFormat);
    case 3:
        return BeginAlphaAsGrey();
    case 4:
        return BeginAlphaLevels();
    case 5:
        return BeginColorOverlay(pattern, colour, false);
    case 6:
    case 8:
        return BeginColorOverlay(pattern, colour, true);
    case 9:
        return BeginInvertingImage();
    default:
        return false;
    }
}

namespace {
// The cell and end operations of modes 0 to 9.
struct ModeOps
{
    void (GPUWidget::*cell)(const GPUWidget::Cell&);
    void (GPUWidget::*end)();
};
constexpr ModeOps kModes[10] = {
    {&GPUWidget::DrawOverPatternCell, &GPUWidget::EndOverPattern},
    {&GPUWidget::DrawPatternInAlphaCell, &GPUWidget::EndPatternInAlpha},
    {&GPUWidget::DrawPlainImageCell, &GPUWidget::EndPlainImage},
    {&GPUWidget::DrawAlphaAsGreyCell, &GPUWidget::EndAlphaAsGrey},
    {&GPUWidget::DrawAlphaLevelsCell, &GPUWidget::EndAlphaLevels},
    {&GPUWidget::DrawColorOverlayCell, &GPUWidget::EndColorOverlay},
    {&GPUWidget::DrawColorOverlayCell, &GPUWidget::EndColorOverlay},
    {&GPUWidget::DrawPlainImageCell, &GPUWidget::EndPlainImage},
    {&GPUWidget::DrawColorOverlayCell, &GPUWidget::EndColorOverlay},
    {&GPUWidget::DrawInvertingImageCell, &GPUWidget::EndInvertingImage},
};
} // namespace

void GPUWidget::DrawImageCell(int mode, const Cell& cell)
{
    if (mode >= 0 && mode <= 9)
        (this->*kModes[mode].cell)(cell);
}

void GPUWidget::EndImageMode(int mode)
{
    if (mode >= 0 && mode <= 9)
        (this->*kModes[mode].end)();
}

} // namespace Qorva::GPU
