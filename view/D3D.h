#pragma once
// The rendering context of one GPU widget: its device, present parameters, recovery after a loss or
// a size change, viewport and projection stacks, the sampler-state record of stages 0 to 3, the
// vertex ring and the two small texture caches; and the process-wide stack of current contexts.
#include "view/Direct3D9.h"
#include "view/GPUCaps.h"

#include <QString>
#include <map>
#include <memory>
#include <vector>

namespace Qorva::GPU {

class GPUWidget;
class GPUWidgetPrivate;
class D3D;
class cTexture;
struct sTextureLock;

// The dynamic vertex buffer of a context, used as a ring of 4096 vertices of 32 bytes.
class GPUVertexBuffer
{
public:
    static constexpr unsigned Capacity = 4096;
    static constexpr unsigned MaxBatch = 1024;
    static constexpr unsigned Stride = 32;
    static constexpr DWORD Format = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX2;

    explicit GPUVertexBuffer(D3D& owner) : context(owner) {}
    ~GPUVertexBuffer() { Release(); }
    bool Create();
    // Room for count vertices, or null; the caller unlocks the buffer before Draw.
    void* Lock(unsigned count);
    void Unlock();
    void Draw(D3D* context, D3DPRIMITIVETYPE type, unsigned first, unsigned count);
    void Release();

    unsigned lockStart = 0;
    unsigned used = 0;
    IDirect3DVertexBuffer9* buffer = nullptr;

private:
    D3D& context;
};

// Textures of one uniform colour, shared by every texture whose content is that colour.
class MonotoneCache
{
public:
    ~MonotoneCache();
    void Share(std::uint32_t key, sTextureLock& lock);
    void Clear();
    bool IsEmpty() const { return entries.empty(); }
    std::size_t Size() const { return entries.size(); }

private:
    std::multimap<std::uint32_t, cTexture*> entries;
};

class D3D
{
public:
    D3D(GPUWidget* widget, const sDisplayFormat& format);
    ~D3D();
    D3D(const D3D&) = delete;
    D3D& operator=(const D3D&) = delete;

    bool Create();
    static D3DFORMAT ChooseDepthStencilFormat(UINT adapter, sDisplayFormat& format);
    void ChangeBackBufferSize(int width, int height);
    void DoCurrentContext();
    static void MakeCurrent(D3D* context);
    static void DoneCurrent();
    static void DoneCurrentIf(D3D* context);
    static D3D* Current();
    bool MakeCurrentAndCheck();
    bool BeginScene();
    void EndScene(bool present);
    void SetViewport(const D3DVIEWPORT9& viewport, const D3DMATRIX& projection);
    void PushViewport();
    void PopViewport();
    void ReleaseCaches(bool onlyVram);
    cTexture* StippleTexture(std::uint32_t pattern);
    // The process-wide Direct3D object, or null when there is none.
    static IDirect3D9* Direct3D();
    // The entries of the context stack (tests).
    static int StackDepth();
    static int NestingOf(D3D* context);

    // Sets a sampler state of a stage, through the record for stages 0 to 3.
    void SetSamplerState(DWORD stage, D3DSAMPLERSTATETYPE type, DWORD value);
    static int SamplerSlot(D3DSAMPLERSTATETYPE type);
    bool HasDepthBuffer() const { return presentParameters.EnableAutoDepthStencil != 0; }
    GPUCaps::ptr_t Caps() const;

    HWND window = nullptr;
    DWORD behaviourFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    D3DPRESENT_PARAMETERS presentParameters{};
    IDirect3DDevice9* device = nullptr;
    HRESULT lastResult = D3DERR_DEVICELOST;
    int resourceState = 2;
    sDisplayFormat format;
    GPUWidget* widget = nullptr;
    GPUWidgetPrivate* owner = nullptr;
    D3DMATRIX world;
    D3DVIEWPORT9 viewport{};
    D3DMATRIX projection;
    std::vector<D3DVIEWPORT9> viewportStack;
    std::vector<D3DMATRIX> projectionStack;
    std::map<std::uint32_t, cTexture*> stippleCache;
    MonotoneCache monotoneCache;
    bool inScene = false;
    GPUVertexBuffer vertices;
    DWORD samplerShadow[4][5] = {};
    IDirect3DVertexBuffer9* streamSource = nullptr;

private:
    void releaseVideoMemory();
    void reportFormat(GPUCaps& caps, const char* what, UINT adapter) const;
};

} // namespace Qorva::GPU
