#pragma once
// The display's platform layer: a software device of the Direct3D 9 shape. It holds every call the
// display makes of the object, the device, textures and the vertex buffer, with their names and
// values, and rasterises as that device does (pixel centres on integer coordinates, top-left fill,
// no last pixel on lines, point and linear sampling with clamp and wrap, the texture-stage
// operations, alpha test, blending and depth test the display uses) into a back-buffer QImage.
//
// The adapter's capabilities and identity are one record (SoftAdapter) that tests may narrow, and
// tests may force the status the device reports, so that every fallback and recovery path runs.
#include <QImage>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

using HRESULT = std::int32_t;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using BOOL = int;
using HWND = void*;
using D3DCOLOR = std::uint32_t;
using D3DFORMAT = int;

constexpr HRESULT hr(std::uint32_t v) { return HRESULT(v); }
constexpr HRESULT D3D_OK = 0;
constexpr HRESULT E_FAIL = hr(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = hr(0x8007000Eu);
constexpr HRESULT D3DERR_WRONGTEXTUREFORMAT = hr(0x88760818u);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = hr(0x88760827u);
constexpr HRESULT D3DERR_NOTFOUND = hr(0x88760866u);
constexpr HRESULT D3DERR_MOREDATA = hr(0x88760867u);
constexpr HRESULT D3DERR_DEVICELOST = hr(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = hr(0x88760869u);
constexpr HRESULT D3DERR_NOTAVAILABLE = hr(0x8876086Au);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = hr(0x8876017Cu);
constexpr HRESULT D3DERR_INVALIDDEVICE = hr(0x8876086Bu);
constexpr HRESULT D3DERR_INVALIDCALL = hr(0x8876086Cu);
constexpr HRESULT D3DERR_WASSTILLDRAWING = hr(0x8876021Cu);
constexpr HRESULT D3DERR_DEVICEREMOVED = hr(0x88760870u);
constexpr HRESULT D3DERR_DEVICEHUNG = hr(0x88760874u);
inline bool FAILED(HRESULT r) { return r < 0; }
inline bool SUCCEEDED(HRESULT r) { return r >= 0; }

constexpr UINT D3D_SDK_VERSION = 32;

// ---- formats ----
constexpr D3DFORMAT D3DFMT_UNKNOWN = 0;
constexpr D3DFORMAT D3DFMT_R8G8B8 = 20;
constexpr D3DFORMAT D3DFMT_A8R8G8B8 = 21;
constexpr D3DFORMAT D3DFMT_X8R8G8B8 = 22;
constexpr D3DFORMAT D3DFMT_R5G6B5 = 23;
constexpr D3DFORMAT D3DFMT_X1R5G5B5 = 24;
constexpr D3DFORMAT D3DFMT_A1R5G5B5 = 25;
constexpr D3DFORMAT D3DFMT_A4R4G4B4 = 26;
constexpr D3DFORMAT D3DFMT_A8 = 28;
constexpr D3DFORMAT D3DFMT_X4R4G4B4 = 30;
constexpr D3DFORMAT D3DFMT_L8 = 50;
constexpr D3DFORMAT D3DFMT_A8L8 = 51;
constexpr D3DFORMAT D3DFMT_D32 = 71;
constexpr D3DFORMAT D3DFMT_D24S8 = 75;
constexpr D3DFORMAT D3DFMT_D24X8 = 77;
constexpr D3DFORMAT D3DFMT_D16 = 80;

// ---- enumerations ----
enum D3DDEVTYPE { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };
enum D3DRESOURCETYPE { D3DRTYPE_SURFACE = 1, D3DRTYPE_TEXTURE = 3 };
enum D3DPOOL { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };
enum D3DSWAPEFFECT { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };
enum D3DMULTISAMPLE_TYPE { D3DMULTISAMPLE_NONE = 0 };
enum D3DPRIMITIVETYPE {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
};
enum D3DTRANSFORMSTATETYPE { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_TEXTURE0 = 16, D3DTS_WORLD = 256 };

enum D3DRENDERSTATETYPE {
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_FOGCOLOR = 34,
    D3DRS_FOGTABLEMODE = 35,
    D3DRS_FOGSTART = 36,
    D3DRS_FOGEND = 37,
    D3DRS_FOGDENSITY = 38,
    D3DRS_RANGEFOGENABLE = 48,
    D3DRS_STENCILENABLE = 52,
    D3DRS_STENCILFAIL = 53,
    D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55,
    D3DRS_STENCILFUNC = 56,
    D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58,
    D3DRS_STENCILWRITEMASK = 59,
    D3DRS_TEXTUREFACTOR = 60,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_FOGVERTEXMODE = 140,
    D3DRS_COLORVERTEX = 141,
    D3DRS_LOCALVIEWER = 142,
    D3DRS_NORMALIZENORMALS = 143,
    D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146,
    D3DRS_AMBIENTMATERIALSOURCE = 147,
    D3DRS_EMISSIVEMATERIALSOURCE = 148,
    D3DRS_VERTEXBLEND = 151,
    D3DRS_CLIPPLANEENABLE = 152,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_SCISSORTESTENABLE = 174,
};
constexpr int D3DRS_COUNT = 256;

enum D3DTEXTURESTAGESTATETYPE {
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24,
};
constexpr int D3DTSS_COUNT = 33;
enum D3DSAMPLERSTATETYPE {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    D3DSAMP_MAXANISOTROPY = 10,
};
constexpr int D3DSAMP_COUNT = 14;
constexpr int D3D_MAX_STAGES = 8;

enum D3DTEXTUREOP {
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_ADD = 7,
    D3DTOP_BLENDTEXTUREALPHA = 13,
};
constexpr DWORD D3DTA_SELECTMASK = 0x0f;
constexpr DWORD D3DTA_DIFFUSE = 0x00;
constexpr DWORD D3DTA_CURRENT = 0x01;
constexpr DWORD D3DTA_TEXTURE = 0x02;
constexpr DWORD D3DTA_TFACTOR = 0x03;
constexpr DWORD D3DTA_COMPLEMENT = 0x10;
constexpr DWORD D3DTA_ALPHAREPLICATE = 0x20;

enum D3DBLEND {
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
};
enum D3DCMPFUNC {
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
};
enum D3DTEXTUREADDRESS { D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3 };
enum D3DTEXTUREFILTERTYPE { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2 };
enum D3DTEXTURETRANSFORMFLAGS { D3DTTFF_DISABLE = 0, D3DTTFF_COUNT2 = 2 };
enum D3DFOGMODE { D3DFOG_NONE = 0, D3DFOG_LINEAR = 3 };
enum D3DFILLMODE { D3DFILL_SOLID = 3 };
enum D3DSHADEMODE { D3DSHADE_FLAT = 1 };
enum D3DCULL { D3DCULL_NONE = 1 };
enum D3DVERTEXBLENDFLAGS { D3DVBF_DISABLE = 0 };
enum D3DMATERIALCOLORSOURCE { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1 };
enum D3DSTENCILOP { D3DSTENCILOP_ZERO = 2 };

constexpr DWORD D3DCREATE_FPU_PRESERVE = 0x2;
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr DWORD D3DCREATE_PUREDEVICE = 0x10;
constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
constexpr DWORD D3DDEVCAPS_HWRASTERIZATION = 0x80000;
constexpr DWORD D3DDEVCAPS_PUREDEVICE = 0x100000;
constexpr DWORD D3DLINECAPS_TEXTURE = 0x1;
constexpr DWORD D3DPBLENDCAPS_DESTCOLOR = 0x100;
constexpr DWORD D3DPRASTERCAPS_SCISSORTEST = 0x1000;
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x8;
constexpr DWORD D3DUSAGE_SOFTWAREPROCESSING = 0x10;
constexpr DWORD D3DUSAGE_DYNAMIC = 0x200;
constexpr DWORD D3DLOCK_NOOVERWRITE = 0x1000;
constexpr DWORD D3DLOCK_DISCARD = 0x2000;
constexpr DWORD D3DCLEAR_TARGET = 0x1;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
constexpr DWORD D3DCLEAR_STENCIL = 0x4;
constexpr DWORD D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr DWORD D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
constexpr DWORD D3DFVF_XYZ = 0x002;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_TEX2 = 0x200;

// ---- records ----
struct D3DMATRIX
{
    float m[4][4];
};
struct D3DVIEWPORT9
{
    DWORD X, Y, Width, Height;
    float MinZ, MaxZ;
};
struct RECT
{
    int left, top, right, bottom;
};
struct D3DLOCKED_RECT
{
    int Pitch;
    void* pBits;
};
struct D3DDISPLAYMODE
{
    UINT Width, Height, RefreshRate;
    D3DFORMAT Format;
};
struct D3DPRESENT_PARAMETERS
{
    UINT BackBufferWidth, BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
};
struct D3DCAPS9
{
    D3DDEVTYPE DeviceType;
    UINT AdapterOrdinal;
    DWORD DevCaps;
    DWORD RasterCaps;
    DWORD SrcBlendCaps;
    DWORD DestBlendCaps;
    DWORD LineCaps;
    DWORD MaxTextureWidth, MaxTextureHeight;
    DWORD MaxAnisotropy;
    DWORD MaxActiveLights;
    DWORD MaxSimultaneousTextures;
    DWORD MaxTextureBlendStages;
};
struct LARGE_INTEGER
{
    std::int32_t HighPart;
    std::uint32_t LowPart;
};
struct D3DADAPTER_IDENTIFIER9
{
    char Driver[512];
    char Description[512];
    char DeviceName[32];
    LARGE_INTEGER DriverVersion;
};

// ---- the adapter record tests narrow ----
struct SoftAdapter
{
    bool present = true;                 // false: Direct3DCreate9 gives null
    HRESULT identifierResult = D3D_OK;   // result of GetAdapterIdentifier
    HRESULT capsResult = D3D_OK;         // result of GetDeviceCaps
    HRESULT createResult = D3D_OK;       // result of CreateDevice
    HRESULT cooperativeLevel = D3D_OK;   // what TestCooperativeLevel reports
    HRESULT resetResult = D3D_OK;        // result of Reset (a success also clears a forced loss)
    HRESULT displayModeResult = D3D_OK;  // result of GetAdapterDisplayMode
    D3DFORMAT displayFormat = D3DFMT_X8R8G8B8;
    D3DCAPS9 caps{};
    D3DADAPTER_IDENTIFIER9 identifier{};
    std::set<D3DFORMAT> textureFormats;  // formats accepted for textures
    std::set<D3DFORMAT> depthFormats;    // depth-stencil formats accepted for both adapter formats
    int devicesCreated = 0;
    int resets = 0;
    // The record of a capable adapter.
    static SoftAdapter capable();
};
// The process-wide adapter; tests change it and restore it with resetSoftAdapter.
SoftAdapter& softAdapter();
void resetSoftAdapter();

// ---- interfaces ----
class SoftObject
{
public:
    virtual ~SoftObject() = default;
    DWORD AddRef() { return ++refs; }
    DWORD Release()
    {
        const DWORD left = --refs;
        if (left == 0)
            delete this;
        return left;
    }
    DWORD RefCount() const { return refs; }

protected:
    DWORD refs = 1;
};

class IDirect3DDevice9;

class IDirect3DTexture9 : public SoftObject
{
public:
    IDirect3DTexture9(UINT width, UINT height, UINT levels, D3DFORMAT format);
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags);
    HRESULT UnlockRect(UINT level);
    DWORD GetLevelCount() const { return DWORD(levelData.size()); }
    D3DFORMAT Format() const { return format; }
    UINT Width(UINT level = 0) const;
    UINT Height(UINT level = 0) const;
    // One texel of a level as 0xAARRGGBB.
    std::uint32_t Texel(UINT level, int x, int y) const;
    // Decoded texels of a level, 0xAARRGGBB, rows packed.
    const std::uint32_t* Decoded(UINT level) const { return levelData[level].decoded.get(); }

private:
    // Texel memory is left undefined until written, as a device's is.
    struct Level
    {
        int width, height, pitch;
        std::unique_ptr<std::uint8_t[]> bytes;
        std::unique_ptr<std::uint32_t[]> decoded;
    };
    void decode(UINT level, const RECT& area);
    D3DFORMAT format;
    std::vector<Level> levelData;
    std::vector<RECT> lockedArea;
};

class IDirect3DVertexBuffer9 : public SoftObject
{
public:
    explicit IDirect3DVertexBuffer9(UINT length) : data(length) {}
    HRESULT Lock(UINT offset, UINT size, void** out, DWORD flags);
    HRESULT Unlock();
    const std::uint8_t* Data() const { return data.data(); }
    UINT Length() const { return UINT(data.size()); }
    bool IsLocked() const { return locked; }

private:
    std::vector<std::uint8_t> data;
    bool locked = false;
};

// What the rasteriser draws into: the colour buffer and the depth mask.
struct SoftTarget
{
    QImage colour;
    std::vector<float> depth; // empty without a depth buffer
};

class IDirect3DDevice9 : public SoftObject
{
public:
    explicit IDirect3DDevice9(const D3DPRESENT_PARAMETERS& params);
    ~IDirect3DDevice9() override;
    HRESULT TestCooperativeLevel();
    HRESULT Reset(D3DPRESENT_PARAMETERS* params);
    HRESULT BeginScene();
    HRESULT EndScene();
    HRESULT Present(const void*, const void*, HWND, const void*);
    HRESULT Clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR colour, float z, DWORD stencil);
    HRESULT SetViewport(const D3DVIEWPORT9* viewport);
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
    HRESULT SetSamplerState(DWORD stage, D3DSAMPLERSTATETYPE type, DWORD value);
    HRESULT SetTexture(DWORD stage, IDirect3DTexture9* texture);
    HRESULT SetScissorRect(const RECT* rect);
    HRESULT LightEnable(DWORD index, BOOL enable);
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** out, void* shared);
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** out,
                               void* shared);
    HRESULT SetFVF(DWORD fvf);
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT primitives);

    // ---- inspection (tests, the widget's presentation) ----
    const QImage& BackBuffer() const { return target.colour; }
    // The last presented frame. An RGB32 back buffer is shown as it stands after a present (frames
    // are drawn and presented in one go on the GUI thread), so presenting copies nothing.
    const QImage& FrontBuffer() const { return frontIsBack ? target.colour : front; }
    const std::vector<float>& DepthBuffer() const { return target.depth; }
    const D3DPRESENT_PARAMETERS& Parameters() const { return params; }
    DWORD RenderState(int state) const { return renderStates[state]; }
    DWORD StageState(int stage, int type) const { return stageStates[stage][type]; }
    DWORD SamplerState(int stage, int type) const { return samplerStates[stage][type]; }
    IDirect3DTexture9* Texture(int stage) const { return textures[stage]; }
    const D3DMATRIX& Transform(int state) const;
    int presents = 0;
    int draws = 0;
    UINT lastPrimitives = 0; // primitive count of the last draw
    int stateCalls = 0; // render, stage and sampler state calls

private:
    friend class SoftRasteriser;
    void makeBuffers();
    D3DPRESENT_PARAMETERS params;
    SoftTarget target;
    QImage front;
    bool frontIsBack = false;
    bool inScene = false;
    bool lost = false;
    DWORD renderStates[D3DRS_COUNT] = {};
    DWORD stageStates[D3D_MAX_STAGES][D3DTSS_COUNT] = {};
    DWORD samplerStates[D3D_MAX_STAGES][D3DSAMP_COUNT] = {};
    IDirect3DTexture9* textures[D3D_MAX_STAGES] = {};
    D3DMATRIX world, view, projection, textureTransform[D3D_MAX_STAGES];
    D3DVIEWPORT9 viewport{};
    RECT scissor{};
    IDirect3DVertexBuffer9* stream = nullptr;
    UINT streamOffset = 0, streamStride = 0;
    DWORD fvf = 0;
};

class IDirect3D9 : public SoftObject
{
public:
    UINT GetAdapterCount() const { return 1; }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* out);
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* out);
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out);
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resource, D3DFORMAT format);
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT renderFormat,
                                   D3DFORMAT depthFormat);
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus, DWORD behaviour, D3DPRESENT_PARAMETERS* params,
                         IDirect3DDevice9** out);
};

IDirect3D9* Direct3DCreate9(UINT sdkVersion);
// The symbolic name of a Direct3D result ("D3DERR_DEVICELOST"), "UNKNOWN" for others.
const char* DXGetErrorString(HRESULT result);
// The identity matrix.
D3DMATRIX identityMatrix();
