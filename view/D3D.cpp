#include "view/D3D.h"
#include "view/GPUWidget.h"
#include "view/ViewLog.h"
#include "view/cTexture.h"

#include <memory>

namespace Qorva::GPU {

using Qorva::DataView::lcDataView;

namespace {

struct StackEntry
{
    D3D* context;
    int nesting;
};

std::vector<StackEntry>& contextStack()
{
    static std::vector<StackEntry> stack;
    return stack;
}

// The process-wide Direct3D object, released at exit.
struct Direct3DHolder
{
    IDirect3D9* object = nullptr;
    Direct3DHolder()
    {
        object = Direct3DCreate9(D3D_SDK_VERSION);
        if (!object)
            qCCritical(lcDataView, "DirectX not found in system!!!\n");
    }
    ~Direct3DHolder()
    {
        if (object) {
            const DWORD refs = object->Release();
            if (refs != 0)
                qCCritical(lcDataView, "DirectX object has refs: %u", unsigned(refs));
        }
    }
};

D3DFORMAT adapterFormatFor(int colourBits)
{
    return colourBits == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
}

} // namespace

// ---- vertex ring ----

bool GPUVertexBuffer::Create()
{
    if (!context.device)
        return false;
    DWORD usage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
    if (!(context.behaviourFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING))
        usage |= D3DUSAGE_SOFTWAREPROCESSING;
    Release();
    const HRESULT r =
        context.device->CreateVertexBuffer(Capacity * Stride, usage, Format, D3DPOOL_DEFAULT, &buffer, nullptr);
    lockStart = used = 0;
    return SUCCEEDED(r);
}

void* GPUVertexBuffer::Lock(unsigned count)
{
    if (!buffer)
        return nullptr;
    DWORD flag = D3DLOCK_NOOVERWRITE;
    if (used + count > Capacity) {
        if (count > MaxBatch) {
            qCCritical(lcDataView) << "Too many locked vertices:" << count;
            return nullptr;
        }
        used = lockStart = 0;
        flag = D3DLOCK_DISCARD;
    } else {
        lockStart = used;
    }
    void* memory = nullptr;
    if (FAILED(buffer->Lock(lockStart * Stride, count * Stride, &memory, flag))) {
        qCCritical(lcDataView, "Couldn't lock the vertex buffer\n");
        return nullptr;
    }
    return memory;
}

void GPUVertexBuffer::Unlock()
{
    if (buffer)
        buffer->Unlock();
}

void GPUVertexBuffer::Draw(D3D* ctx, D3DPRIMITIVETYPE type, unsigned first, unsigned count)
{
    if (!ctx || !ctx->device || !buffer)
        return;
    if (ctx->streamSource != buffer) {
        ctx->streamSource = buffer;
        ctx->device->SetFVF(Format);
        ctx->device->SetStreamSource(0, buffer, 0, Stride);
    }
    const unsigned start = lockStart + first;
    used = std::max(used, start + count);
    unsigned primitives = 0;
    switch (type) {
    case D3DPT_POINTLIST:
        primitives = count;
        break;
    case D3DPT_LINELIST:
        primitives = count / 2;
        break;
    case D3DPT_LINESTRIP:
        primitives = count - 1;
        break;
    case D3DPT_TRIANGLELIST:
        primitives = count / 3;
        break;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        primitives = count - 2;
        break;
    default:
        qFatal("Unknown the primitive type: %d\n", int(type));
    }
    if (FAILED(ctx->device->DrawPrimitive(type, start, primitives)))
        qCCritical(lcDataView, "Couldn't DrawPrimitive\n");
}

void GPUVertexBuffer::Release()
{
    if (!buffer)
        return;
    if (D3D* current = D3D::Current(); current && current->streamSource == buffer)
        current->streamSource = nullptr;
    if (context.streamSource == buffer) {
        context.streamSource = nullptr;
        if (context.device)
            context.device->SetStreamSource(0, nullptr, 0, 0);
    }
    buffer->Release();
    buffer = nullptr;
}

// ---- context ----

D3D::D3D(GPUWidget* w, const sDisplayFormat& f)
    : format(f), widget(w), world(identityMatrix()), projection(identityMatrix()), vertices(*this)
{
}

D3D::~D3D()
{
    if (device) {
        if (!monotoneCache.IsEmpty())
            qCCritical(lcDataView, "MonotoneCache has texture object\n");
        for (const auto& entry : stippleCache)
            if (entry.second) {
                qCCritical(lcDataView, "StippleCache has texture object\n");
                break;
            }
    }
    // Whatever the widget left behind goes before the device.
    vertices.Release();
    monotoneCache.Clear();
    for (auto& entry : stippleCache)
        delete entry.second;
    stippleCache.clear();
    if (device) {
        const DWORD refs = device->Release();
        if (refs != 0)
            qCCritical(lcDataView) << "Context has refs:" << refs;
        device = nullptr;
    }
    // A context never outlives its place on the stack.
    auto& stack = contextStack();
    std::erase_if(stack, [this](const StackEntry& e) { return e.context == this; });
}

GPUCaps::ptr_t D3D::Caps() const
{
    return GPUCaps::ForWidget(widget);
}

IDirect3D9* D3D::Direct3D()
{
    static Direct3DHolder holder;
    return holder.object;
}

D3DFORMAT D3D::ChooseDepthStencilFormat(UINT adapter, sDisplayFormat& f)
{
    f.AdjustDepthStencil();
    D3DFORMAT candidate = 0;
    if (f.depthBits == 16)
        candidate = f.stencilBits == 0 ? D3DFMT_D16 : 0;
    else if (f.depthBits == 32)
        candidate = f.stencilBits == 0 ? D3DFMT_D32 : 0;
    else if (f.depthBits == 24)
        candidate = f.stencilBits != 0 ? D3DFMT_D24S8 : D3DFMT_D24X8;
    IDirect3D9* d3d = Direct3D();
    if (!candidate || !d3d)
        return 0;
    const D3DFORMAT adapterFormat = adapterFormatFor(f.colorBits);
    if (FAILED(d3d->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, adapterFormat, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE,
                                      candidate))
        || FAILED(d3d->CheckDepthStencilMatch(adapter, D3DDEVTYPE_HAL, adapterFormat, adapterFormat, candidate)))
        return 0;
    return candidate;
}

bool D3D::Create()
{
    GPUCaps::ptr_t caps = Caps();
    if (caps->state <= 0) {
        caps->ReportError(0, QStringLiteral("D3D::Create: D3D Extentions don't initialized"));
        return false;
    }
    const D3DCAPS9& dc = caps->DeviceCaps();
    if (!(dc.DevCaps & D3DDEVCAPS_HWRASTERIZATION)) {
        caps->ReportError(0, QStringLiteral("D3D::Create: HW rasterization is not found"));
        return false;
    }
    IDirect3D9* d3d = Direct3D();
    window = widget;
    if (!window || !d3d) {
        caps->ReportError(0, QStringLiteral("D3D::Create: Paint device cannot be null"));
        return false;
    }
    const UINT adapter = dc.AdapterOrdinal;
    if (format.colorBits < 16)
        format.colorBits = 16;
    const D3DFORMAT depthStencil = ChooseDepthStencilFormat(adapter, format);
    if (!depthStencil && format.depthBits > 0 && format.stencilBits > 0) {
        reportFormat(*caps, "D3D::Create, Unsupported PixelFormat", adapter);
        return false;
    }
    behaviourFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    if (dc.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
        behaviourFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
        if (dc.DevCaps & D3DDEVCAPS_PUREDEVICE)
            behaviourFlags |= D3DCREATE_PUREDEVICE;
    }
    behaviourFlags |= D3DCREATE_FPU_PRESERVE;
    presentParameters = {};
    presentParameters.BackBufferWidth = UINT(std::max(0, format.width));
    presentParameters.BackBufferHeight = UINT(std::max(0, format.height));
    presentParameters.BackBufferFormat = format.colorBits == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
    presentParameters.BackBufferCount = 1;
    presentParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
    presentParameters.SwapEffect = format.windowed ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_DISCARD;
    presentParameters.hDeviceWindow = window;
    presentParameters.Windowed = format.windowed;
    presentParameters.EnableAutoDepthStencil = depthStencil != 0;
    presentParameters.AutoDepthStencilFormat = depthStencil;
    presentParameters.PresentationInterval = format.windowed || !format.verticalSync ? D3DPRESENT_INTERVAL_IMMEDIATE
                                                                                      : D3DPRESENT_INTERVAL_DEFAULT;
    lastResult = d3d->CreateDevice(adapter, D3DDEVTYPE_HAL, window, behaviourFlags, &presentParameters, &device);
    if (FAILED(lastResult)) {
        caps->ReportError(lastResult, QStringLiteral("Can't D3D::CreateDevice\n"));
        device = nullptr;
        return false;
    }
    return true;
}

// "<what>( [adapter] colour:depth_stencil )"
void D3D::reportFormat(GPUCaps& caps, const char* what, UINT adapter) const
{
    caps.ReportError(0, QStringLiteral("%1( [%2] %3:%4_%5 )")
                            .arg(QLatin1String(what))
                            .arg(adapter)
                            .arg(format.colorBits)
                            .arg(format.depthBits)
                            .arg(format.stencilBits));
}

void D3D::releaseVideoMemory()
{
    ReleaseCaches(true);
    if (widget)
        emit widget->CleanupGPU(true);
}

void D3D::DoCurrentContext()
{
    if (!device)
        return;
    lastResult = device->TestCooperativeLevel();
    if (SUCCEEDED(lastResult) || lastResult == D3DERR_DEVICELOST)
        return;
    GPUCaps::ptr_t caps = Caps();
    if (lastResult != D3DERR_DEVICENOTRESET) {
        caps->ReportError(lastResult, QStringLiteral("D3D::DoCurrentContext, Invalid device state\n"));
        return;
    }
    if (!(resourceState & 1)) {
        resourceState |= 1;
        releaseVideoMemory();
    }
    const UINT adapter = caps->DeviceCaps().AdapterOrdinal;
    D3DDISPLAYMODE mode{};
    const HRESULT modeResult = Direct3D() ? Direct3D()->GetAdapterDisplayMode(adapter, &mode) : D3DERR_NOTAVAILABLE;
    if (FAILED(modeResult)) {
        lastResult = modeResult;
        caps->ReportError(modeResult, QStringLiteral("D3D::DoCurrentContext, GetAdapterDisplayMode( %1 ) failed\n")
                                          .arg(adapter));
        return;
    }
    int bits = 8;
    switch (mode.Format) {
    case D3DFMT_R8G8B8:
        bits = 24;
        break;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
        bits = 32;
        break;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
        bits = 16;
        break;
    default:
        break;
    }
    if (bits != format.colorBits) {
        format.colorBits = bits;
        const D3DFORMAT depthStencil = ChooseDepthStencilFormat(adapter, format);
        if (!depthStencil && format.depthBits > 0 && format.stencilBits > 0) {
            reportFormat(*caps, "D3D::Create, Unsupported DS Format", adapter);
            lastResult = modeResult;
            return;
        }
        presentParameters.BackBufferFormat = mode.Format;
        presentParameters.EnableAutoDepthStencil = depthStencil != 0;
        presentParameters.AutoDepthStencilFormat = depthStencil;
    }
    lastResult = device->Reset(&presentParameters);
    if (FAILED(lastResult) && lastResult != D3DERR_DEVICELOST)
        caps->ReportError(lastResult, QStringLiteral("Can't D3D::DoCurrentContext->Reset\n"));
}

void D3D::ChangeBackBufferSize(int width, int height)
{
    format.width = width;
    format.height = height;
    if (presentParameters.BackBufferWidth == UINT(width) && presentParameters.BackBufferHeight == UINT(height))
        return;
    presentParameters.BackBufferWidth = UINT(width);
    presentParameters.BackBufferHeight = UINT(height);
    if (!(resourceState & 1)) {
        resourceState |= 1;
        MakeCurrent(this);
        releaseVideoMemory();
        DoneCurrentIf(this);
    }
    if (!device)
        return;
    lastResult = device->Reset(&presentParameters);
    if (FAILED(lastResult) && lastResult != D3DERR_DEVICELOST)
        Caps()->ReportError(lastResult, QStringLiteral("Can't D3D::ChangeBackBufferSize->Reset\n"));
}

void D3D::MakeCurrent(D3D* context)
{
    auto& stack = contextStack();
    if (!stack.empty() && stack.back().context == context && context) {
        context->DoCurrentContext();
        ++stack.back().nesting;
        return;
    }
    if (!stack.empty() && stack.back().context != context)
        DoneCurrent();
    if (!context)
        return;
    stack.push_back({context, 1});
    context->DoCurrentContext();
}

void D3D::DoneCurrent()
{
    auto& stack = contextStack();
    if (stack.empty())
        return;
    if (stack.back().nesting < 2)
        stack.pop_back();
    else
        --stack.back().nesting;
    if (!stack.empty())
        stack.back().context->DoCurrentContext();
}

void D3D::DoneCurrentIf(D3D* context)
{
    if (Current() == context)
        DoneCurrent();
}

D3D* D3D::Current()
{
    const auto& stack = contextStack();
    return stack.empty() ? nullptr : stack.back().context;
}

int D3D::StackDepth()
{
    return int(contextStack().size());
}

int D3D::NestingOf(D3D* context)
{
    for (const StackEntry& e : contextStack())
        if (e.context == context)
            return e.nesting;
    return 0;
}

bool D3D::MakeCurrentAndCheck()
{
    MakeCurrent(this);
    return lastResult == 0;
}

bool D3D::BeginScene()
{
    if (!device || inScene || FAILED(device->BeginScene()))
        return false;
    inScene = true;
    return true;
}

void D3D::EndScene(bool present)
{
    if (!device || !inScene)
        return;
    inScene = false;
    if (SUCCEEDED(device->EndScene()) && present)
        device->Present(nullptr, nullptr, nullptr, nullptr);
}

void D3D::SetViewport(const D3DVIEWPORT9& v, const D3DMATRIX& p)
{
    viewport = v;
    projection = p;
    if (!device)
        return;
    if (FAILED(device->SetViewport(&viewport)))
        qCWarning(lcDataView, "Couldn't SetViewport\n");
    device->SetTransform(D3DTS_PROJECTION, &projection);
}

void D3D::PushViewport()
{
    viewportStack.push_back(viewport);
    projectionStack.push_back(projection);
}

void D3D::PopViewport()
{
    if (projectionStack.empty())
        return;
    const D3DVIEWPORT9 v = viewportStack.back();
    const D3DMATRIX p = projectionStack.back();
    viewportStack.pop_back();
    projectionStack.pop_back();
    SetViewport(v, p);
}

void D3D::ReleaseCaches(bool onlyVram)
{
    vertices.Release();
    if (onlyVram)
        return;
    monotoneCache.Clear();
    for (auto& entry : stippleCache)
        if (entry.second) {
            entry.second->Release();
            delete entry.second;
            entry.second = nullptr;
        }
}

cTexture* D3D::StippleTexture(std::uint32_t pattern)
{
    cTexture*& t = stippleCache[pattern];
    if (!t) {
        t = new cTexture;
        t->FillStipple(pattern);
    }
    return t;
}

int D3D::SamplerSlot(D3DSAMPLERSTATETYPE type)
{
    switch (type) {
    case D3DSAMP_ADDRESSU:
        return 0;
    case D3DSAMP_ADDRESSV:
        return 1;
    case D3DSAMP_MIPFILTER:
        return 2;
    case D3DSAMP_MINFILTER:
        return 3;
    case D3DSAMP_MAGFILTER:
        return 4;
    default:
        return -1;
    }
}

void D3D::SetSamplerState(DWORD stage, D3DSAMPLERSTATETYPE type, DWORD value)
{
    if (!device)
        return;
    const int slot = SamplerSlot(type);
    if (stage < 4 && slot >= 0) {
        if (samplerShadow[stage][slot] == value)
            return;
        samplerShadow[stage][slot] = value;
    }
    device->SetSamplerState(stage, type, value);
}

} // namespace Qorva::GPU
