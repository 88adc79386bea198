#include "view/Direct3D9.h"
#include "view/Direct3D9Raster_p.h"

#include <algorithm>
#include <cstring>

namespace {

int bytesPerTexel(D3DFORMAT f)
{
    switch (f) {
    case D3DFMT_A8:
    case D3DFMT_L8:
        return 1;
    case D3DFMT_A8L8:
    case D3DFMT_R5G6B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
        return 2;
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8R8G8B8:
        return 4;
    default:
        return 0;
    }
}

std::uint32_t expand(unsigned v, int bits)
{
    return bits == 0 ? 255u : (v * 255u + ((1u << bits) - 1u) / 2u) / ((1u << bits) - 1u);
}

// One stored texel as 0xAARRGGBB.
std::uint32_t decodeTexel(D3DFORMAT f, const std::uint8_t* p)
{
    switch (f) {
    case D3DFMT_A8:
        return std::uint32_t(p[0]) << 24;
    case D3DFMT_L8:
        return 0xFF000000u | p[0] * 0x010101u;
    case D3DFMT_A8L8:
        return (std::uint32_t(p[1]) << 24) | p[0] * 0x010101u;
    case D3DFMT_R5G6B5: {
        const unsigned v = p[0] | (p[1] << 8);
        return 0xFF000000u | expand(v >> 11, 5) << 16 | expand((v >> 5) & 63, 6) << 8 | expand(v & 31, 5);
    }
    case D3DFMT_A1R5G5B5: {
        const unsigned v = p[0] | (p[1] << 8);
        return ((v & 0x8000) ? 0xFF000000u : 0u) | expand((v >> 10) & 31, 5) << 16 | expand((v >> 5) & 31, 5) << 8
            | expand(v & 31, 5);
    }
    case D3DFMT_A4R4G4B4: {
        const unsigned v = p[0] | (p[1] << 8);
        return expand(v >> 12, 4) << 24 | expand((v >> 8) & 15, 4) << 16 | expand((v >> 4) & 15, 4) << 8
            | expand(v & 15, 4);
    }
    case D3DFMT_X8R8G8B8: {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v | 0xFF000000u;
    }
    case D3DFMT_A8R8G8B8: {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default:
        return 0;
    }
}

void fillIdentity(D3DMATRIX& m)
{
    m = identityMatrix();
}

} // namespace

// ---- adapter ----

SoftAdapter SoftAdapter::capable()
{
    SoftAdapter a;
    a.caps.DeviceType = D3DDEVTYPE_HAL;
    a.caps.AdapterOrdinal = 0;
    a.caps.DevCaps = D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    a.caps.RasterCaps = D3DPRASTERCAPS_SCISSORTEST;
    a.caps.SrcBlendCaps = D3DPBLENDCAPS_DESTCOLOR;
    a.caps.DestBlendCaps = D3DPBLENDCAPS_DESTCOLOR;
    a.caps.LineCaps = D3DLINECAPS_TEXTURE;
    a.caps.MaxTextureWidth = 8192;
    a.caps.MaxTextureHeight = 8192;
    a.caps.MaxAnisotropy = 16;
    a.caps.MaxActiveLights = 8;
    a.caps.MaxSimultaneousTextures = 8;
    a.caps.MaxTextureBlendStages = 8;
    std::strcpy(a.identifier.Driver, "qorvasoft.so");
    std::strcpy(a.identifier.Description, "Qorva software rasteriser");
    std::strcpy(a.identifier.DeviceName, "\\\\.\\DISPLAY1");
    a.identifier.DriverVersion.HighPart = (1 << 16) | 0;
    a.identifier.DriverVersion.LowPart = (1u << 16) | 0u;
    a.textureFormats = {D3DFMT_A8, D3DFMT_L8, D3DFMT_A8L8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4,
                        D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
    a.depthFormats = {D3DFMT_D16, D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D32};
    return a;
}

SoftAdapter& softAdapter()
{
    static SoftAdapter adapter = SoftAdapter::capable();
    return adapter;
}

void resetSoftAdapter()
{
    softAdapter() = SoftAdapter::capable();
}

D3DMATRIX identityMatrix()
{
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

const char* DXGetErrorString(HRESULT result)
{
    struct Name
    {
        HRESULT code;
        const char* text;
    };
    static const Name names[] = {
        {D3D_OK, "S_OK"},
        {E_FAIL, "E_FAIL"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {D3DERR_WRONGTEXTUREFORMAT, "D3DERR_WRONGTEXTUREFORMAT"},
        {D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR"},
        {D3DERR_NOTFOUND, "D3DERR_NOTFOUND"},
        {D3DERR_MOREDATA, "D3DERR_MOREDATA"},
        {D3DERR_DEVICELOST, "D3DERR_DEVICELOST"},
        {D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET"},
        {D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE"},
        {D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY"},
        {D3DERR_INVALIDDEVICE, "D3DERR_INVALIDDEVICE"},
        {D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL"},
        {D3DERR_WASSTILLDRAWING, "D3DERR_WASSTILLDRAWING"},
        {D3DERR_DEVICEREMOVED, "D3DERR_DEVICEREMOVED"},
        {D3DERR_DEVICEHUNG, "D3DERR_DEVICEHUNG"},
    };
    for (const Name& n : names)
        if (n.code == result)
            return n.text;
    return "UNKNOWN";
}

IDirect3D9* Direct3DCreate9(UINT sdkVersion)
{
    if (sdkVersion != D3D_SDK_VERSION || !softAdapter().present)
        return nullptr;
    return new IDirect3D9;
}

// ---- object ----

HRESULT IDirect3D9::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* out)
{
    if (adapter != 0 || !out)
        return D3DERR_INVALIDCALL;
    if (FAILED(softAdapter().identifierResult))
        return softAdapter().identifierResult;
    *out = softAdapter().identifier;
    return D3D_OK;
}

HRESULT IDirect3D9::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* out)
{
    if (adapter != 0 || !out || type != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    if (FAILED(softAdapter().capsResult))
        return softAdapter().capsResult;
    *out = softAdapter().caps;
    return D3D_OK;
}

HRESULT IDirect3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out)
{
    if (adapter != 0 || !out)
        return D3DERR_INVALIDCALL;
    if (FAILED(softAdapter().displayModeResult))
        return softAdapter().displayModeResult;
    *out = {1920, 1080, 60, softAdapter().displayFormat};
    return D3D_OK;
}

HRESULT IDirect3D9::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resource, D3DFORMAT format)
{
    if (adapter != 0 || type != D3DDEVTYPE_HAL)
        return D3DERR_INVALIDCALL;
    if (adapterFormat != D3DFMT_X8R8G8B8 && adapterFormat != D3DFMT_R5G6B5)
        return D3DERR_NOTAVAILABLE;
    const SoftAdapter& a = softAdapter();
    if ((usage & D3DUSAGE_DEPTHSTENCIL) && resource == D3DRTYPE_SURFACE)
        return a.depthFormats.count(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (resource == D3DRTYPE_TEXTURE)
        return a.textureFormats.count(format) ? D3D_OK : D3DERR_NOTAVAILABLE;
    return D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderFormat, D3DFORMAT depthFormat)
{
    if (adapter != 0 || type != D3DDEVTYPE_HAL || adapterFormat != renderFormat)
        return D3DERR_INVALIDCALL;
    return softAdapter().depthFormats.count(depthFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT IDirect3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD, D3DPRESENT_PARAMETERS* params,
                                 IDirect3DDevice9** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (adapter != 0 || type != D3DDEVTYPE_HAL || !focus || !params)
        return D3DERR_INVALIDCALL;
    if (FAILED(softAdapter().createResult))
        return softAdapter().createResult;
    if (params->BackBufferFormat != D3DFMT_X8R8G8B8 && params->BackBufferFormat != D3DFMT_R5G6B5)
        return D3DERR_NOTAVAILABLE;
    *out = new IDirect3DDevice9(*params);
    ++softAdapter().devicesCreated;
    return D3D_OK;
}

// ---- texture ----

IDirect3DTexture9::IDirect3DTexture9(UINT width, UINT height, UINT levels, D3DFORMAT f) : format(f)
{
    int w = int(width), h = int(height);
    for (UINT i = 0; i < levels; ++i) {
        const int pitch = w * bytesPerTexel(f);
        const std::size_t texels = std::size_t(w) * std::size_t(h);
        levelData.push_back({w, h, pitch, std::make_unique_for_overwrite<std::uint8_t[]>(std::size_t(pitch) * std::size_t(h)),
                             std::make_unique_for_overwrite<std::uint32_t[]>(texels)});
        lockedArea.push_back({0, 0, 0, 0});
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
}

UINT IDirect3DTexture9::Width(UINT level) const
{
    return level < levelData.size() ? UINT(levelData[level].width) : 0;
}

UINT IDirect3DTexture9::Height(UINT level) const
{
    return level < levelData.size() ? UINT(levelData[level].height) : 0;
}

std::uint32_t IDirect3DTexture9::Texel(UINT level, int x, int y) const
{
    const Level& l = levelData[level];
    return l.decoded[std::size_t(y) * std::size_t(l.width) + std::size_t(x)];
}

HRESULT IDirect3DTexture9::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD)
{
    if (level >= levelData.size() || !locked)
        return D3DERR_INVALIDCALL;
    Level& l = levelData[level];
    RECT area = rect ? *rect : RECT{0, 0, l.width, l.height};
    if (area.left < 0 || area.top < 0 || area.right > l.width || area.bottom > l.height || area.left >= area.right
        || area.top >= area.bottom)
        return D3DERR_INVALIDCALL;
    lockedArea[level] = area;
    locked->Pitch = l.pitch;
    locked->pBits = l.bytes.get() + std::size_t(area.top) * std::size_t(l.pitch)
        + std::size_t(area.left) * std::size_t(bytesPerTexel(format));
    return D3D_OK;
}

HRESULT IDirect3DTexture9::UnlockRect(UINT level)
{
    if (level >= levelData.size())
        return D3DERR_INVALIDCALL;
    decode(level, lockedArea[level]);
    return D3D_OK;
}

void IDirect3DTexture9::decode(UINT level, const RECT& area)
{
    const Level& l = levelData[level];
    const int bpp = bytesPerTexel(format);
    for (int y = area.top; y < area.bottom; ++y) {
        const std::uint8_t* src = l.bytes.get() + std::size_t(y) * std::size_t(l.pitch);
        std::uint32_t* dst = l.decoded.get() + std::size_t(y) * std::size_t(l.width);
        // The 32-bit formats are their own decoding (with the unused byte as opaque alpha).
        if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) {
            std::memcpy(dst + area.left, src + area.left * 4, std::size_t(area.right - area.left) * 4);
            if (format == D3DFMT_X8R8G8B8)
                for (int x = area.left; x < area.right; ++x)
                    dst[x] |= 0xFF000000u;
            continue;
        }
        for (int x = area.left; x < area.right; ++x)
            dst[x] = decodeTexel(format, src + x * bpp);
    }
}

// ---- vertex buffer ----

HRESULT IDirect3DVertexBuffer9::Lock(UINT offset, UINT size, void** out, DWORD)
{
    if (!out || locked || std::size_t(offset) + size > data.size())
        return D3DERR_INVALIDCALL;
    locked = true;
    *out = data.data() + offset;
    return D3D_OK;
}

HRESULT IDirect3DVertexBuffer9::Unlock()
{
    if (!locked)
        return D3DERR_INVALIDCALL;
    locked = false;
    return D3D_OK;
}

// ---- device ----

IDirect3DDevice9::IDirect3DDevice9(const D3DPRESENT_PARAMETERS& p) : params(p)
{
    fillIdentity(world);
    fillIdentity(view);
    fillIdentity(projection);
    for (auto& m : textureTransform)
        fillIdentity(m);
    // The states a fresh device starts with.
    renderStates[D3DRS_ZENABLE] = p.EnableAutoDepthStencil ? 1 : 0;
    renderStates[D3DRS_ZWRITEENABLE] = 1;
    renderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    renderStates[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    renderStates[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    renderStates[D3DRS_COLORWRITEENABLE] = 15;
    renderStates[D3DRS_LASTPIXEL] = 1;
    for (int s = 0; s < D3D_MAX_STAGES; ++s) {
        stageStates[s][D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        stageStates[s][D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        stageStates[s][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        stageStates[s][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        stageStates[s][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        stageStates[s][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        stageStates[s][D3DTSS_TEXCOORDINDEX] = DWORD(s);
        samplerStates[s][D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        samplerStates[s][D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        samplerStates[s][D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        samplerStates[s][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        samplerStates[s][D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    }
    makeBuffers();
}

IDirect3DDevice9::~IDirect3DDevice9()
{
    for (auto*& t : textures)
        if (t) {
            t->Release();
            t = nullptr;
        }
    if (stream)
        stream->Release();
}

void IDirect3DDevice9::makeBuffers()
{
    const int w = int(std::max<UINT>(1, params.BackBufferWidth));
    const int h = int(std::max<UINT>(1, params.BackBufferHeight));
    const QImage::Format f = params.BackBufferFormat == D3DFMT_R5G6B5 ? QImage::Format_RGB16 : QImage::Format_RGB32;
    target.colour = QImage(w, h, f);
    target.colour.fill(Qt::black);
    target.depth.assign(params.EnableAutoDepthStencil ? std::size_t(w) * std::size_t(h) : 0, 1.0f);
    viewport = {0, 0, DWORD(w), DWORD(h), 0.0f, 1.0f};
    scissor = {0, 0, w, h};
}

const D3DMATRIX& IDirect3DDevice9::Transform(int state) const
{
    if (state == D3DTS_WORLD)
        return world;
    if (state == D3DTS_VIEW)
        return view;
    if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + D3D_MAX_STAGES)
        return textureTransform[state - D3DTS_TEXTURE0];
    return projection;
}

HRESULT IDirect3DDevice9::TestCooperativeLevel()
{
    if (lost && SUCCEEDED(softAdapter().cooperativeLevel))
        return D3DERR_DEVICENOTRESET;
    if (FAILED(softAdapter().cooperativeLevel))
        lost = lost || softAdapter().cooperativeLevel == D3DERR_DEVICELOST
            || softAdapter().cooperativeLevel == D3DERR_DEVICENOTRESET;
    return softAdapter().cooperativeLevel;
}

HRESULT IDirect3DDevice9::Reset(D3DPRESENT_PARAMETERS* p)
{
    if (!p)
        return D3DERR_INVALIDCALL;
    ++softAdapter().resets;
    if (FAILED(softAdapter().resetResult))
        return softAdapter().resetResult;
    if (softAdapter().cooperativeLevel == D3DERR_DEVICELOST)
        return D3DERR_DEVICELOST;
    lost = false;
    if (softAdapter().cooperativeLevel == D3DERR_DEVICENOTRESET)
        softAdapter().cooperativeLevel = D3D_OK;
    params = *p;
    if (frontIsBack) {
        // The new buffers start empty: the last frame stays shown until the next present.
        front = target.colour;
        frontIsBack = false;
    }
    makeBuffers();
    return D3D_OK;
}

HRESULT IDirect3DDevice9::BeginScene()
{
    if (inScene)
        return D3DERR_INVALIDCALL;
    inScene = true;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::EndScene()
{
    if (!inScene)
        return D3DERR_INVALIDCALL;
    inScene = false;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Present(const void*, const void*, HWND, const void*)
{
    if (lost || FAILED(softAdapter().cooperativeLevel))
        return D3DERR_DEVICELOST;
    // The back buffer keeps its content for partial repaints; other formats are converted for showing.
    frontIsBack = target.colour.format() == QImage::Format_RGB32;
    if (frontIsBack)
        front = QImage();
    else
        front = target.colour.convertToFormat(QImage::Format_RGB32);
    ++presents;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD)
{
    const RECT whole{int(viewport.X), int(viewport.Y), int(viewport.X + viewport.Width),
                     int(viewport.Y + viewport.Height)};
    const DWORD n = rects ? count : 1;
    for (DWORD i = 0; i < n; ++i) {
        RECT r = rects ? rects[i] : whole;
        r.left = std::max({r.left, whole.left, 0});
        r.top = std::max({r.top, whole.top, 0});
        r.right = std::min({r.right, whole.right, target.colour.width()});
        r.bottom = std::min({r.bottom, whole.bottom, target.colour.height()});
        if (r.left >= r.right || r.top >= r.bottom)
            continue;
        for (int y = r.top; y < r.bottom; ++y) {
            if (flags & D3DCLEAR_TARGET) {
                if (target.colour.format() == QImage::Format_RGB32) {
                    auto* line = reinterpret_cast<std::uint32_t*>(target.colour.scanLine(y));
                    std::fill(line + r.left, line + r.right, colour | 0xFF000000u);
                } else {
                    for (int x = r.left; x < r.right; ++x)
                        SoftRasteriser::storePixel(target.colour, x, y, colour);
                }
            }
            if ((flags & D3DCLEAR_ZBUFFER) && !target.depth.empty()) {
                float* d = target.depth.data() + std::size_t(y) * std::size_t(target.colour.width());
                std::fill(d + r.left, d + r.right, z);
            }
        }
    }
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* v)
{
    if (!v)
        return D3DERR_INVALIDCALL;
    viewport = *v;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* m)
{
    if (!m)
        return D3DERR_INVALIDCALL;
    if (state == D3DTS_WORLD)
        world = *m;
    else if (state == D3DTS_VIEW)
        view = *m;
    else if (state == D3DTS_PROJECTION)
        projection = *m;
    else if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + D3D_MAX_STAGES)
        textureTransform[state - D3DTS_TEXTURE0] = *m;
    else
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    if (int(state) < 0 || int(state) >= D3DRS_COUNT)
        return D3DERR_INVALIDCALL;
    renderStates[state] = value;
    ++stateCalls;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    if (stage >= D3D_MAX_STAGES || int(type) >= D3DTSS_COUNT)
        return D3DERR_INVALIDCALL;
    stageStates[stage][type] = value;
    ++stateCalls;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD stage, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (stage >= D3D_MAX_STAGES || int(type) >= D3DSAMP_COUNT)
        return D3DERR_INVALIDCALL;
    samplerStates[stage][type] = value;
    ++stateCalls;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* t)
{
    if (stage >= D3D_MAX_STAGES)
        return D3DERR_INVALIDCALL;
    if (t)
        t->AddRef();
    if (textures[stage])
        textures[stage]->Release();
    textures[stage] = t;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetScissorRect(const RECT* r)
{
    if (!r)
        return D3DERR_INVALIDCALL;
    scissor = *r;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::LightEnable(DWORD index, BOOL)
{
    return index < softAdapter().caps.MaxActiveLights ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT IDirect3DDevice9::CreateTexture(UINT width, UINT height, UINT levels, DWORD, D3DFORMAT format, D3DPOOL,
                                        IDirect3DTexture9** out, void*)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    const SoftAdapter& a = softAdapter();
    if (width == 0 || height == 0 || width > a.caps.MaxTextureWidth || height > a.caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    if (!a.textureFormats.count(format) || bytesPerTexel(format) == 0)
        return D3DERR_NOTAVAILABLE;
    if (levels == 0) {
        levels = 1;
        for (UINT w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
            ++levels;
    }
    *out = new IDirect3DTexture9(width, height, levels, format);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::CreateVertexBuffer(UINT length, DWORD, DWORD, D3DPOOL, IDirect3DVertexBuffer9** out, void*)
{
    if (!out || length == 0)
        return D3DERR_INVALIDCALL;
    *out = new IDirect3DVertexBuffer9(length);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD f)
{
    fvf = f;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT index, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    if (index != 0)
        return D3DERR_INVALIDCALL;
    if (buffer)
        buffer->AddRef();
    if (stream)
        stream->Release();
    stream = buffer;
    streamOffset = offset;
    streamStride = stride;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT primitives)
{
    if (!stream || streamStride != 32 || stream->IsLocked())
        return D3DERR_INVALIDCALL;
    UINT vertices = 0;
    switch (type) {
    case D3DPT_POINTLIST:
        vertices = primitives;
        break;
    case D3DPT_LINELIST:
        vertices = primitives * 2;
        break;
    case D3DPT_LINESTRIP:
        vertices = primitives + 1;
        break;
    case D3DPT_TRIANGLELIST:
        vertices = primitives * 3;
        break;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        vertices = primitives + 2;
        break;
    }
    if (primitives == 0 || vertices == 0)
        return D3DERR_INVALIDCALL;
    const std::size_t first = std::size_t(streamOffset) + std::size_t(start) * 32;
    if (first + std::size_t(vertices) * 32 > stream->Length())
        return D3DERR_INVALIDCALL;
    ++draws;
    lastPrimitives = primitives;
    SoftRasteriser raster(*this);
    raster.draw(type, reinterpret_cast<const SoftVertex*>(stream->Data() + first), int(vertices));
    return D3D_OK;
}
