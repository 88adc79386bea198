#include "view/Direct3D9Raster_p.h"
#include "view/Direct3D9Spans_p.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Colour = SoftRasteriser::Colour;

Colour fromArgb(std::uint32_t v)
{
    constexpr float k = 1.0f / 255.0f;
    return {float((v >> 16) & 255) * k, float((v >> 8) & 255) * k, float(v & 255) * k, float(v >> 24) * k};
}

int toByte(float v)
{
    return v <= 0.0f ? 0 : (v >= 1.0f ? 255 : int(v * 255.0f + 0.5f));
}

std::uint32_t toArgb(const Colour& c)
{
    return std::uint32_t(toByte(c.a)) << 24 | std::uint32_t(toByte(c.r)) << 16 | std::uint32_t(toByte(c.g)) << 8
        | std::uint32_t(toByte(c.b));
}

bool compare(DWORD func, float a, float b)
{
    switch (func) {
    case D3DCMP_NEVER:
        return false;
    case D3DCMP_LESS:
        return a < b;
    case D3DCMP_EQUAL:
        return a == b;
    case D3DCMP_LESSEQUAL:
        return a <= b;
    case D3DCMP_GREATER:
        return a > b;
    case D3DCMP_NOTEQUAL:
        return a != b;
    case D3DCMP_GREATEREQUAL:
        return a >= b;
    default:
        return true;
    }
}

// Calls f with the comparison of func as a function object, so that loops over a row of depths are
// compiled once per comparison instead of switching per pixel.
template <typename F>
void withComparison(DWORD func, F&& f)
{
    switch (func) {
    case D3DCMP_NEVER:
        f([](float, float) { return false; });
        break;
    case D3DCMP_LESS:
        f([](float a, float b) { return a < b; });
        break;
    case D3DCMP_EQUAL:
        f([](float a, float b) { return a == b; });
        break;
    case D3DCMP_LESSEQUAL:
        f([](float a, float b) { return a <= b; });
        break;
    case D3DCMP_GREATER:
        f([](float a, float b) { return a > b; });
        break;
    case D3DCMP_NOTEQUAL:
        f([](float a, float b) { return a != b; });
        break;
    case D3DCMP_GREATEREQUAL:
        f([](float a, float b) { return a >= b; });
        break;
    default:
        f([](float, float) { return true; });
        break;
    }
}

Colour argument(DWORD arg, const Colour& diffuse, const Colour& current, const Colour& texel, const Colour& factor)
{
    Colour c;
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
        c = diffuse;
        break;
    case D3DTA_CURRENT:
        c = current;
        break;
    case D3DTA_TEXTURE:
        c = texel;
        break;
    case D3DTA_TFACTOR:
        c = factor;
        break;
    default:
        c = {1, 1, 1, 1};
        break;
    }
    if (arg & D3DTA_COMPLEMENT)
        c = {1 - c.r, 1 - c.g, 1 - c.b, 1 - c.a};
    if (arg & D3DTA_ALPHAREPLICATE)
        c.r = c.g = c.b = c.a;
    return c;
}

float operate(DWORD op, float a1, float a2, float textureAlpha)
{
    switch (op) {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return a1 * a2;
    case D3DTOP_ADD:
        return std::min(1.0f, a1 + a2);
    case D3DTOP_BLENDTEXTUREALPHA:
        return a1 * textureAlpha + a2 * (1.0f - textureAlpha);
    default:
        return a1;
    }
}

float blendFactor(DWORD f, float src, float srcAlpha, float dst, float dstAlpha)
{
    switch (f) {
    case D3DBLEND_ZERO:
        return 0;
    case D3DBLEND_ONE:
        return 1;
    case D3DBLEND_SRCCOLOR:
        return src;
    case D3DBLEND_INVSRCCOLOR:
        return 1 - src;
    case D3DBLEND_SRCALPHA:
        return srcAlpha;
    case D3DBLEND_INVSRCALPHA:
        return 1 - srcAlpha;
    case D3DBLEND_DESTALPHA:
        return dstAlpha;
    case D3DBLEND_INVDESTALPHA:
        return 1 - dstAlpha;
    case D3DBLEND_DESTCOLOR:
        return dst;
    case D3DBLEND_INVDESTCOLOR:
        return 1 - dst;
    default:
        return 1;
    }
}

int wrapIndex(int i, int n, bool clamp)
{
    if (clamp)
        return i < 0 ? 0 : (i >= n ? n - 1 : i);
    i %= n;
    return i < 0 ? i + n : i;
}

} // namespace

void SoftRasteriser::storePixel(QImage& image, int x, int y, std::uint32_t argb)
{
    if (image.format() == QImage::Format_RGB16) {
        const unsigned r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
        const std::uint16_t v = std::uint16_t(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5
                                              | ((b * 31 + 127) / 255));
        reinterpret_cast<std::uint16_t*>(image.scanLine(y))[x] = v;
    } else {
        reinterpret_cast<std::uint32_t*>(image.scanLine(y))[x] = argb | 0xFF000000u;
    }
}

std::uint32_t SoftRasteriser::loadPixel(const QImage& image, int x, int y)
{
    if (image.format() == QImage::Format_RGB16) {
        const unsigned v = reinterpret_cast<const std::uint16_t*>(image.constScanLine(y))[x];
        const unsigned r = ((v >> 11) * 255 + 15) / 31, g = (((v >> 5) & 63) * 255 + 31) / 63,
                       b = ((v & 31) * 255 + 15) / 31;
        return 0xFF000000u | r << 16 | g << 8 | b;
    }
    return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y))[x] | 0xFF000000u;
}

SoftRasteriser::SoftRasteriser(IDirect3DDevice9& device) : dev(device), target(device.target)
{
    // world x view x projection, row vectors.
    const D3DMATRIX* ms[3] = {&dev.world, &dev.view, &dev.projection};
    float acc[4][4];
    std::memcpy(acc, dev.world.m, sizeof(acc));
    for (int k = 1; k < 3; ++k) {
        float r[4][4] = {};
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                for (int n = 0; n < 4; ++n)
                    r[i][j] += acc[i][n] * ms[k]->m[n][j];
        std::memcpy(acc, r, sizeof(acc));
    }
    std::memcpy(matrix, acc, sizeof(matrix));

    const D3DVIEWPORT9& v = dev.viewport;
    vpX = float(v.X);
    vpY = float(v.Y);
    vpW = float(v.Width);
    vpH = float(v.Height);
    vpMinZ = v.MinZ;
    vpMaxZ = v.MaxZ;
    clipX1 = std::max(0, int(v.X));
    clipY1 = std::max(0, int(v.Y));
    clipX2 = std::min(target.colour.width(), int(v.X + v.Width));
    clipY2 = std::min(target.colour.height(), int(v.Y + v.Height));
    const DWORD* rs = dev.renderStates;
    if (rs[D3DRS_SCISSORTESTENABLE]) {
        clipX1 = std::max(clipX1, dev.scissor.left);
        clipY1 = std::max(clipY1, dev.scissor.top);
        clipX2 = std::min(clipX2, dev.scissor.right);
        clipY2 = std::min(clipY2, dev.scissor.bottom);
    }
    for (int s = 0; s < D3D_MAX_STAGES; ++s) {
        const DWORD* ss = dev.stageStates[s];
        if (ss[D3DTSS_COLOROP] == D3DTOP_DISABLE)
            break;
        stages = s + 1;
        colourOp[s] = ss[D3DTSS_COLOROP];
        colourArg1[s] = ss[D3DTSS_COLORARG1];
        colourArg2[s] = ss[D3DTSS_COLORARG2];
        alphaOp[s] = ss[D3DTSS_ALPHAOP];
        alphaArg1[s] = ss[D3DTSS_ALPHAARG1];
        alphaArg2[s] = ss[D3DTSS_ALPHAARG2];
        StageSampler& sm = samplers[s];
        sm.texture = dev.textures[s];
        sm.coordSet = int(ss[D3DTSS_TEXCOORDINDEX] & 1);
        sm.transform = ss[D3DTSS_TEXTURETRANSFORMFLAGS] == D3DTTFF_COUNT2;
        const D3DMATRIX& tm = dev.textureTransform[s];
        sm.m[0] = tm.m[0][0];
        sm.m[1] = tm.m[0][1];
        sm.m[2] = tm.m[1][0];
        sm.m[3] = tm.m[1][1];
        sm.m[4] = tm.m[2][0];
        sm.m[5] = tm.m[2][1];
        const DWORD* sa = dev.samplerStates[s];
        sm.clampU = sa[D3DSAMP_ADDRESSU] == D3DTADDRESS_CLAMP;
        sm.clampV = sa[D3DSAMP_ADDRESSV] == D3DTADDRESS_CLAMP;
        sm.minFilter = int(sa[D3DSAMP_MINFILTER]);
        sm.magFilter = int(sa[D3DSAMP_MAGFILTER]);
        sm.mipFilter = int(sa[D3DSAMP_MIPFILTER]);
    }
    factor = fromArgb(rs[D3DRS_TEXTUREFACTOR]);
    alphaTest = rs[D3DRS_ALPHATESTENABLE] != 0;
    alphaFunc = rs[D3DRS_ALPHAFUNC];
    alphaRef = rs[D3DRS_ALPHAREF] & 255;
    blend = rs[D3DRS_ALPHABLENDENABLE] != 0;
    srcBlend = rs[D3DRS_SRCBLEND];
    dstBlend = rs[D3DRS_DESTBLEND];
    depthTest = rs[D3DRS_ZENABLE] != 0 && !target.depth.empty();
    depthWrite = depthTest && rs[D3DRS_ZWRITEENABLE] != 0;
    depthFunc = rs[D3DRS_ZFUNC];
    writeMask = rs[D3DRS_COLORWRITEENABLE];

    // A draw whose colour is the last stage's texel alone (an opaque image over whatever came before)
    // and that writes plainly takes the copying span path.
    // A depth test that only masks (the clip of a partial repaint) keeps it: the texels go where the
    // test passes.
    if (stages > 0 && !alphaTest && !blend && !depthWrite && (writeMask & 7) == 7) {
        const int s = stages - 1;
        const IDirect3DTexture9* t = samplers[s].texture;
        const bool opaque = t
            && (t->Format() == D3DFMT_X8R8G8B8 || t->Format() == D3DFMT_L8 || t->Format() == D3DFMT_R5G6B5);
        const bool selects = colourOp[s] == D3DTOP_SELECTARG1 && colourArg1[s] == D3DTA_TEXTURE;
        const bool blendsOver = colourOp[s] == D3DTOP_BLENDTEXTUREALPHA && colourArg1[s] == D3DTA_TEXTURE;
        copyPath = (selects || (blendsOver && opaque)) && t && t->GetLevelCount() == 1 && !samplers[s].transform;
    }
}

SoftRasteriser::Screen SoftRasteriser::toScreen(const SoftVertex& v) const
{
    const float in[4] = {v.x, v.y, v.z, 1.0f};
    float o[4] = {};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            o[j] += in[i] * matrix[i][j];
    const float w = o[3] != 0.0f ? o[3] : 1.0f;
    Screen s;
    s.x = vpX + (o[0] / w + 1.0f) * vpW * 0.5f;
    s.y = vpY + (1.0f - o[1] / w) * vpH * 0.5f;
    s.z = vpMinZ + o[2] / w * (vpMaxZ - vpMinZ);
    s.c = fromArgb(v.diffuse);
    s.t[0] = v.u0;
    s.t[1] = v.v0;
    s.t[2] = v.u1;
    s.t[3] = v.v1;
    return s;
}

void SoftRasteriser::draw(D3DPRIMITIVETYPE type, const SoftVertex* v, int count)
{
    if (clipX1 >= clipX2 || clipY1 >= clipY2)
        return;
    std::vector<Screen> s(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        s[std::size_t(i)] = toScreen(v[i]);
    switch (type) {
    case D3DPT_POINTLIST:
        for (int i = 0; i < count; ++i)
            point(s[std::size_t(i)]);
        break;
    case D3DPT_LINELIST:
        for (int i = 0; i + 1 < count; i += 2)
            line(s[std::size_t(i)], s[std::size_t(i) + 1], s[std::size_t(i)].c);
        break;
    case D3DPT_LINESTRIP:
        for (int i = 0; i + 1 < count; ++i)
            line(s[std::size_t(i)], s[std::size_t(i) + 1], s[std::size_t(i)].c);
        break;
    case D3DPT_TRIANGLELIST:
        for (int i = 0; i + 2 < count; i += 3)
            triangle(s[std::size_t(i)], s[std::size_t(i) + 1], s[std::size_t(i) + 2], s[std::size_t(i)].c);
        break;
    case D3DPT_TRIANGLESTRIP:
        if (count == 4 && rectangle(s[0], s[1], s[2], s[3]))
            break;
        for (int i = 0; i + 2 < count; ++i)
            triangle(s[std::size_t(i)], s[std::size_t(i) + 1], s[std::size_t(i) + 2], s[std::size_t(i)].c);
        break;
    case D3DPT_TRIANGLEFAN:
        for (int i = 1; i + 1 < count; ++i)
            triangle(s[0], s[std::size_t(i)], s[std::size_t(i) + 1], s[std::size_t(i)].c);
        break;
    }
}

void SoftRasteriser::chooseFilters(const float dudx[4], const float dvdx[4], const float dudy[4], const float dvdy[4])
{
    for (int s = 0; s < stages; ++s) {
        StageSampler& sm = samplers[s];
        if (!sm.texture)
            continue;
        const int k = sm.coordSet * 2;
        float ux = dudx[k], vx = dvdx[k], uy = dudy[k], vy = dvdy[k];
        if (sm.transform) {
            const float a = ux * sm.m[0] + vx * sm.m[2], b = ux * sm.m[1] + vx * sm.m[3];
            const float c = uy * sm.m[0] + vy * sm.m[2], d = uy * sm.m[1] + vy * sm.m[3];
            ux = a, vx = b, uy = c, vy = d;
        }
        const float w = float(sm.texture->Width()), h = float(sm.texture->Height());
        const float rx = std::hypot(ux * w, vx * h), ry = std::hypot(uy * w, vy * h);
        const float rho = std::max(rx, ry);
        const bool minifying = rho > 1.0001f;
        sm.linear = (minifying ? sm.minFilter : sm.magFilter) == D3DTEXF_LINEAR;
        sm.level = 0;
        if (minifying && sm.mipFilter != D3DTEXF_NONE && sm.texture->GetLevelCount() > 1) {
            const float lod = std::log2(rho);
            sm.level = std::clamp(int(std::floor(lod + 0.5f)), 0, int(sm.texture->GetLevelCount()) - 1);
        }
    }
}

SoftRasteriser::Colour SoftRasteriser::sample(const StageSampler& s, const float* t) const
{
    if (!s.texture)
        return {0, 0, 0, 1};
    float u = t[s.coordSet * 2], v = t[s.coordSet * 2 + 1];
    if (s.transform) {
        const float nu = u * s.m[0] + v * s.m[2] + s.m[4];
        const float nv = u * s.m[1] + v * s.m[3] + s.m[5];
        u = nu, v = nv;
    }
    const UINT level = UINT(s.level);
    const int w = int(s.texture->Width(level)), h = int(s.texture->Height(level));
    if (!s.linear) {
        const int i = wrapIndex(int(std::floor(u * float(w))), w, s.clampU);
        const int j = wrapIndex(int(std::floor(v * float(h))), h, s.clampV);
        return fromArgb(s.texture->Texel(level, i, j));
    }
    const float tx = u * float(w) - 0.5f, ty = v * float(h) - 0.5f;
    const float fx0 = std::floor(tx), fy0 = std::floor(ty);
    const float fx = tx - fx0, fy = ty - fy0;
    const int i0 = wrapIndex(int(fx0), w, s.clampU), i1 = wrapIndex(int(fx0) + 1, w, s.clampU);
    const int j0 = wrapIndex(int(fy0), h, s.clampV), j1 = wrapIndex(int(fy0) + 1, h, s.clampV);
    const Colour a = fromArgb(s.texture->Texel(level, i0, j0)), b = fromArgb(s.texture->Texel(level, i1, j0));
    const Colour c = fromArgb(s.texture->Texel(level, i0, j1)), d = fromArgb(s.texture->Texel(level, i1, j1));
    auto mix = [&](float p, float q, float r, float z) {
        return (p * (1 - fx) + q * fx) * (1 - fy) + (r * (1 - fx) + z * fx) * fy;
    };
    return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b), mix(a.a, b.a, c.a, d.a)};
}

void SoftRasteriser::fragment(int x, int y, float z, const Colour& diffuse, const float* t)
{
    std::size_t depthIndex = 0;
    if (depthTest) {
        depthIndex = std::size_t(y) * std::size_t(target.colour.width()) + std::size_t(x);
        if (!compare(depthFunc, z, target.depth[depthIndex]))
            return;
    }
    Colour current = diffuse;
    for (int s = 0; s < stages; ++s) {
        const Colour texel = sample(samplers[s], t);
        const Colour c1 = argument(colourArg1[s], diffuse, current, texel, factor);
        const Colour c2 = argument(colourArg2[s], diffuse, current, texel, factor);
        Colour out;
        out.r = operate(colourOp[s], c1.r, c2.r, texel.a);
        out.g = operate(colourOp[s], c1.g, c2.g, texel.a);
        out.b = operate(colourOp[s], c1.b, c2.b, texel.a);
        if (alphaOp[s] == D3DTOP_DISABLE) {
            out.a = current.a;
        } else {
            const float a1 = argument(alphaArg1[s] & (D3DTA_SELECTMASK | D3DTA_COMPLEMENT), diffuse, current, texel,
                                      factor)
                                 .a;
            const float a2 = argument(alphaArg2[s] & (D3DTA_SELECTMASK | D3DTA_COMPLEMENT), diffuse, current, texel,
                                      factor)
                                 .a;
            out.a = operate(alphaOp[s], a1, a2, texel.a);
        }
        current = out;
    }
    if (alphaTest && !compare(alphaFunc, float(toByte(current.a)), float(alphaRef)))
        return;
    if (depthWrite)
        target.depth[depthIndex] = z;
    if ((writeMask & 7) == 0)
        return;
    std::uint32_t out;
    const std::uint32_t old = loadPixel(target.colour, x, y);
    if (blend) {
        const Colour d = fromArgb(old);
        const float sa = current.a, da = 1.0f;
        Colour r;
        r.r = current.r * blendFactor(srcBlend, current.r, sa, d.r, da) + d.r * blendFactor(dstBlend, current.r, sa, d.r, da);
        r.g = current.g * blendFactor(srcBlend, current.g, sa, d.g, da) + d.g * blendFactor(dstBlend, current.g, sa, d.g, da);
        r.b = current.b * blendFactor(srcBlend, current.b, sa, d.b, da) + d.b * blendFactor(dstBlend, current.b, sa, d.b, da);
        r.a = 1.0f;
        out = toArgb(r);
    } else {
        out = toArgb(current);
    }
    if ((writeMask & 7) != 7) {
        std::uint32_t keep = 0;
        if (!(writeMask & 1))
            keep |= 0x00FF0000u;
        if (!(writeMask & 2))
            keep |= 0x0000FF00u;
        if (!(writeMask & 4))
            keep |= 0x000000FFu;
        out = (out & ~keep) | (old & keep);
    }
    storePixel(target.colour, x, y, out);
}

bool SoftRasteriser::tryCopySpan(int x1, int x2, int y, const float* t, const float* dt, float z, double dz)
{
    if (depthTest && dz != 0.0)
        return false;
    const StageSampler& s = samplers[stages - 1];
    if (target.colour.format() != QImage::Format_RGB32)
        return false;
    const int k = s.coordSet * 2;
    if (dt[k + 1] != 0.0f)
        return false;
    const int w = int(s.texture->Width()), h = int(s.texture->Height());
    auto* row = reinterpret_cast<std::uint32_t*>(target.colour.scanLine(y)) + x1;
    const std::uint32_t* texels = s.texture->Decoded(0);
    const int n = x2 - x1;
    // Under a depth mask the span is made aside and only the pixels that pass are written, unless
    // they all pass.
    const float* depth = depthTest ? target.depth.data() + std::size_t(y) * std::size_t(target.colour.width()) + x1
                                   : nullptr;
    bool masked = false;
    if (depth)
        withComparison(depthFunc, [&](auto passes) {
            for (int i = 0; i < n; ++i)
                if (!passes(z, depth[i])) {
                    masked = true;
                    return;
                }
        });
    thread_local std::vector<std::uint32_t> aside;
    if (masked)
        aside.resize(std::size_t(n));
    std::uint32_t* out = masked ? aside.data() : row;
    const auto finish = [&] {
        if (masked)
            withComparison(depthFunc, [&](auto passes) {
                for (int i = 0; i < n; ++i)
                    if (passes(z, depth[i]))
                        row[i] = out[i];
            });
        return true;
    };
    const double u0 = double(t[k]) * w, du = double(dt[k]) * w;
    if (!s.linear) {
        const int j = wrapIndex(int(std::floor(t[k + 1] * float(h))), h, s.clampV);
        const std::uint32_t* src = texels + std::size_t(j) * std::size_t(w);
        const int i0 = int(std::floor(u0));
        const int last = int(std::floor(u0 + du * (n - 1)));
        if (std::abs(du - 1.0) < 1e-6 && i0 >= 0 && last < w && i0 + n - 1 < w
            && int(std::floor(u0 + du * (n - 1) + 1e-6)) == i0 + n - 1) {
            std::memcpy(out, src + i0, std::size_t(n) * 4);
            return finish();
        }
        for (int i = 0; i < n; ++i)
            out[i] = src[wrapIndex(int(std::floor(u0 + du * i)), w, s.clampU)];
        return finish();
    }
    // Linear: the two texel rows are mixed once over the columns the span reaches, then each pixel
    // mixes two neighbours of that row.
    const float ty = t[k + 1] * float(h) - 0.5f;
    const float fy0 = std::floor(ty);
    const unsigned fy = unsigned((ty - fy0) * 256.0f + 0.5f);
    const int j0 = wrapIndex(int(fy0), h, s.clampV), j1 = wrapIndex(int(fy0) + 1, h, s.clampV);
    const std::uint32_t* r0 = texels + std::size_t(j0) * std::size_t(w);
    const std::uint32_t* r1 = texels + std::size_t(j1) * std::size_t(w);
    const std::int64_t step = std::int64_t(std::llround(du * 65536.0));
    const std::int64_t start = std::int64_t(std::llround((u0 - 0.5) * 65536.0));
    // One texel per pixel on texel centres: the filter has nothing to mix.
    if (fy == 0 && step == 65536 && (start & 0xFFFF) == 0 && (start >> 16) >= 0 && (start >> 16) + n <= w) {
        std::memcpy(out, r0 + (start >> 16), std::size_t(n) * 4);
        return finish();
    }
    const std::int64_t end = start + step * (n - 1);
    const int lo = int(std::min(start, end) >> 16), hi = int(std::max(start, end) >> 16) + 1;
    thread_local std::vector<std::uint32_t> mixed;
    mixed.resize(std::size_t(hi - lo + 1));
    const SoftSpans::Kernels& spans = SoftSpans::kernels();
    const int inLo = std::max(lo, 0), inHi = std::min(hi, w - 1);
    for (int i = lo; i <= hi; ++i) {
        if (i == inLo && inLo <= inHi) {
            spans.mixRows(mixed.data() + (inLo - lo), r0 + inLo, r1 + inLo, fy, inHi - inLo + 1);
            i = inHi;
            continue;
        }
        const int c = wrapIndex(i, w, s.clampU);
        mixed[std::size_t(i - lo)] = SoftSpans::lerpTexel(r0[c], r1[c], fy);
    }
    thread_local SoftSpans::SpanTable table;
    table.build(start, step, n);
    spans.tableRow(out, mixed.data() - lo, table);
    return finish();
}

// A strip of four vertices on an axis-aligned rectangle with affine attributes is filled as one
// rectangle: the pixels whose centres lie inside, left and top edges included.
bool SoftRasteriser::rectangle(const Screen& a, const Screen& b, const Screen& c, const Screen& d)
{
    if (a.y != b.y || c.y != d.y || a.x != c.x || b.x != d.x || !(a.x < b.x) || !(a.y < c.y))
        return false;
    const double w = double(b.x) - a.x, h = double(c.y) - a.y;
    double tdx[4], tdy[4];
    for (int i = 0; i < 4; ++i) {
        tdx[i] = (double(b.t[i]) - a.t[i]) / w;
        tdy[i] = (double(c.t[i]) - a.t[i]) / h;
        const double far = double(a.t[i]) + tdx[i] * w + tdy[i] * h;
        if (std::abs(far - d.t[i]) > 1e-5 * (1.0 + std::abs(far)))
            return false;
    }
    if (a.z != b.z || a.z != c.z || a.z != d.z)
        return false;
    float fdx[4], fdy[4];
    for (int i = 0; i < 4; ++i)
        fdx[i] = float(tdx[i]), fdy[i] = float(tdy[i]);
    const float ux[4] = {fdx[0], fdx[0], fdx[2], fdx[2]}, vx[4] = {fdx[1], fdx[1], fdx[3], fdx[3]};
    const float uy[4] = {fdy[0], fdy[0], fdy[2], fdy[2]}, vy[4] = {fdy[1], fdy[1], fdy[3], fdy[3]};
    chooseFilters(ux, vx, uy, vy);
    const int x1 = std::max(clipX1, int(std::ceil(a.x))), x2 = std::min(clipX2, int(std::ceil(b.x)));
    const int y1 = std::max(clipY1, int(std::ceil(a.y))), y2 = std::min(clipY2, int(std::ceil(c.y)));
    if (x1 >= x2 || y1 >= y2)
        return true;
    if ((writeMask & 7) == 0 && !alphaTest) {
        // Nothing reaches the colour (a clip mask being drawn): only the depth buffer changes.
        if (!depthWrite)
            return true;
        const std::size_t width = std::size_t(target.colour.width());
        for (int y = y1; y < y2; ++y) {
            float* depth = target.depth.data() + std::size_t(y) * width;
            if (!depthTest || depthFunc == D3DCMP_ALWAYS) {
                std::fill(depth + x1, depth + x2, a.z);
                continue;
            }
            withComparison(depthFunc, [&](auto passes) {
                for (int x = x1; x < x2; ++x)
                    if (passes(a.z, depth[x]))
                        depth[x] = a.z;
            });
        }
        return true;
    }
    const Colour flat = a.c;
    for (int y = y1; y < y2; ++y) {
        const double ox = x1 - double(a.x), oy = y - double(a.y);
        float t[4];
        for (int i = 0; i < 4; ++i)
            t[i] = float(a.t[i] + tdx[i] * ox + tdy[i] * oy);
        if (copyPath && tryCopySpan(x1, x2, y, t, fdx, a.z, 0.0))
            continue;
        for (int x = x1; x < x2; ++x) {
            const double cx = x - double(a.x);
            for (int i = 0; i < 4; ++i)
                t[i] = float(a.t[i] + tdx[i] * cx + tdy[i] * oy);
            fragment(x, y, a.z, flat, t);
        }
    }
    return true;
}

void SoftRasteriser::triangle(const Screen& a0, const Screen& b0, const Screen& c0, const Colour& flat)
{
    const Screen* p[3] = {&a0, &b0, &c0};
    const double area = (double(b0.x) - a0.x) * (double(c0.y) - a0.y) - (double(b0.y) - a0.y) * (double(c0.x) - a0.x);
    if (area == 0.0 || !std::isfinite(area))
        return;
    if (area < 0)
        std::swap(p[1], p[2]);
    const Screen& a = *p[0];
    const Screen& b = *p[1];
    const Screen& c = *p[2];
    const double det = std::abs(area);
    // Plane gradients of every attribute.
    auto grad = [&](float fa, float fb, float fc, double& dx, double& dy) {
        const double e1 = double(fb) - fa, e2 = double(fc) - fa;
        const double x1 = double(b.x) - a.x, y1 = double(b.y) - a.y, x2 = double(c.x) - a.x, y2 = double(c.y) - a.y;
        dx = (e1 * y2 - e2 * y1) / det;
        dy = (e2 * x1 - e1 * x2) / det;
    };
    double zdx, zdy, tdx[4], tdy[4];
    grad(a.z, b.z, c.z, zdx, zdy);
    for (int i = 0; i < 4; ++i)
        grad(a.t[i], b.t[i], c.t[i], tdx[i], tdy[i]);
    float fdx[4], fdy[4];
    for (int i = 0; i < 4; ++i)
        fdx[i] = float(tdx[i]), fdy[i] = float(tdy[i]);
    // The coordinate gradients by set: u of set k at index 2k, v at 2k + 1.
    {
        const float ux[4] = {fdx[0], fdx[0], fdx[2], fdx[2]}, vx[4] = {fdx[1], fdx[1], fdx[3], fdx[3]};
        const float uy[4] = {fdy[0], fdy[0], fdy[2], fdy[2]}, vy[4] = {fdy[1], fdy[1], fdy[3], fdy[3]};
        chooseFilters(ux, vx, uy, vy);
    }

    struct Edge
    {
        double ax, ay, dx, dy;
        bool topLeft;
    };
    const Screen* v[3] = {&a, &b, &c};
    Edge e[3];
    for (int i = 0; i < 3; ++i) {
        const Screen& s = *v[i];
        const Screen& t = *v[(i + 1) % 3];
        e[i] = {s.x, s.y, double(t.x) - s.x, double(t.y) - s.y, false};
        e[i].topLeft = e[i].dy < 0 || (e[i].dy == 0 && e[i].dx > 0);
    }
    // Inside: E(p) = dx (py - ay) - dy (px - ax) >= 0, ties only on top and left edges.
    auto inside = [&](const Edge& g, double px, double py) {
        const double v = g.dx * (py - g.ay) - g.dy * (px - g.ax);
        return v > 0 || (v == 0 && g.topLeft);
    };
    const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const int y1 = std::max(clipY1, int(std::ceil(minY)) - 1), y2 = std::min(clipY2, int(std::floor(maxY)) + 2);
    const int xl = std::max(clipX1, int(std::ceil(minX)) - 1), xr = std::min(clipX2, int(std::floor(maxX)) + 2);
    for (int y = y1; y < y2; ++y) {
        double lo = xl, hi = xr; // span [lo, hi)
        bool empty = false;
        for (const Edge& g : e) {
            const double A = -g.dy, B = g.dx * (y - g.ay) + g.dy * g.ax;
            if (A == 0) {
                if (!inside(g, 0, y))
                    empty = true;
                continue;
            }
            int x = int(std::floor(-B / A));
            if (A > 0) {
                // inside for x at and above a bound
                x -= 1;
                while (!inside(g, x, y))
                    ++x;
                lo = std::max(lo, double(x));
            } else {
                x += 1;
                while (!inside(g, x, y))
                    --x;
                hi = std::min(hi, double(x + 1));
            }
        }
        if (empty || lo >= hi)
            continue;
        const int sx1 = int(lo), sx2 = int(hi);
        const double ox = sx1 - double(a.x), oy = y - double(a.y);
        float t[4], dt[4];
        for (int i = 0; i < 4; ++i) {
            t[i] = float(a.t[i] + tdx[i] * ox + tdy[i] * oy);
            dt[i] = fdx[i];
        }
        double z = a.z + zdx * ox + zdy * oy;
        if (copyPath && tryCopySpan(sx1, sx2, y, t, dt, float(z), zdx))
            continue;
        for (int x = sx1; x < sx2; ++x) {
            const double cx = x - double(a.x);
            for (int i = 0; i < 4; ++i)
                t[i] = float(a.t[i] + tdx[i] * cx + tdy[i] * oy);
            fragment(x, y, float(z), flat, t);
            z += zdx;
        }
    }
}

void SoftRasteriser::line(const Screen& a, const Screen& b, const Colour& flat)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    if (dx == 0 && dy == 0)
        return;
    for (int s = 0; s < stages; ++s)
        samplers[s].linear = samplers[s].magFilter == D3DTEXF_LINEAR, samplers[s].level = 0;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const double p0 = xMajor ? a.x : a.y, p1 = xMajor ? b.x : b.y;
    const int i0 = int(std::ceil(p0 - 0.5)), i1 = int(std::ceil(p1 - 0.5));
    const int step = p1 > p0 ? 1 : -1;
    const double len = p1 - p0;
    for (int i = i0; i != i1; i += step) {
        const double f = std::clamp((i - p0) / len, 0.0, 1.0);
        const double other = xMajor ? a.y + dy * f : a.x + dx * f;
        const int j = int(std::ceil(other - 0.5));
        const int x = xMajor ? i : j, y = xMajor ? j : i;
        if (x < clipX1 || x >= clipX2 || y < clipY1 || y >= clipY2)
            continue;
        float t[4];
        for (int k = 0; k < 4; ++k)
            t[k] = float(a.t[k] + (double(b.t[k]) - a.t[k]) * f);
        fragment(x, y, float(a.z + (double(b.z) - a.z) * f), flat, t);
    }
}

void SoftRasteriser::point(const Screen& a)
{
    for (int s = 0; s < stages; ++s)
        samplers[s].linear = false, samplers[s].level = 0;
    const int x = int(std::ceil(double(a.x) - 0.5)), y = int(std::ceil(double(a.y) - 0.5));
    if (x < clipX1 || x >= clipX2 || y < clipY1 || y >= clipY2)
        return;
    fragment(x, y, a.z, a.c, a.t);
}
