#include "view/cTexture.h"
#include "view/D3D.h"
#include "view/ViewLog.h"

#include <cstdlib>
#include <cstring>

namespace Qorva::GPU {

using Qorva::DataView::lcDataView;
using Qorva::Detail::RectT;

namespace {

GPUCaps::ptr_t currentCaps()
{
    D3D* context = D3D::Current();
    return context ? context->Caps() : GPUCaps::Get(-1);
}

bool supported(int format)
{
    return format >= 0 && format < GPUCaps::FormatCount && currentCaps()->formatSupported[format];
}

int largestPowerOfTwo(int limit)
{
    if (limit < 2)
        return 1;
    int p = 1;
    while (p <= limit / 2)
        p *= 2;
    return p;
}

int log2Of(int v)
{
    int n = 0;
    while (v > 1) {
        v >>= 1;
        ++n;
    }
    return n;
}

// The staging heap: four slotTable, created on first use, freed at exit.
struct TextureHeap
{
    TextureHeapSlot slotTable[4];
    ~TextureHeap()
    {
        for (TextureHeapSlot& s : slotTable)
            std::free(s.buffer);
    }
};

TextureHeap& heap()
{
    static TextureHeap h;
    return h;
}

} // namespace

int textureBytesPerTexel(int format)
{
    static const int bytes[8] = {1, 1, 2, 2, 2, 2, 4, 4};
    return format >= 0 && format < 8 ? bytes[format] : 0;
}

bool textureFormatHasAlpha(int format)
{
    return format == FormatA8 || format == FormatA8L8 || format == FormatA1R5G5B5 || format == FormatA4R4G4B4
        || format == FormatA8R8G8B8;
}

D3DFORMAT textureD3DFormat(int format)
{
    static const D3DFORMAT formats[8] = {D3DFMT_A8,       D3DFMT_L8,       D3DFMT_A8L8,     D3DFMT_R5G6B5,
                                         D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
    if (format < 0 || format > 7)
        qFatal("unknown the texture format: %d\n", format);
    return formats[format];
}

// ---- heap ----

void* TextureHeapAlloc(std::uint64_t size)
{
    TextureHeap& h = heap();
    TextureHeapSlot* chosen = nullptr;
    TextureHeapSlot* smallest = nullptr;
    for (TextureHeapSlot& s : h.slotTable) {
        if (s.inUse)
            continue;
        if (s.buffer && s.size >= size) {
            s.inUse = true;
            return s.buffer;
        }
        if (!s.buffer) {
            chosen = &s;
            break;
        }
        if (!smallest || s.size < smallest->size)
            smallest = &s;
    }
    if (!chosen)
        chosen = smallest;
    if (!chosen)
        qFatal("Heap is full\n");
    std::free(chosen->buffer);
    chosen->buffer = std::malloc(std::size_t(size ? size : 1));
    if (!chosen->buffer)
        qFatal("Heap is full\n");
    chosen->size = size;
    chosen->inUse = true;
    return chosen->buffer;
}

void TextureHeapFree(void* buffer)
{
    for (TextureHeapSlot& s : heap().slotTable)
        if (s.buffer == buffer) {
            s.inUse = false;
            return;
        }
    qFatal("Invalid heap pointer\n");
}

const TextureHeapSlot* TextureHeapSlots()
{
    return heap().slotTable;
}

// ---- texel helpers ----

int AnalyseUniform(std::uint32_t& colour, const void* data, int width, int height, int format)
{
    colour = 0;
    const std::size_t n = std::size_t(width) * std::size_t(height);
    if (n == 0)
        return 0;
    const auto* p8 = static_cast<const std::uint8_t*>(data);
    switch (format) {
    case FormatA8: {
        for (std::size_t i = 1; i < n; ++i)
            if (p8[i] != p8[0])
                return 0;
        colour = std::uint32_t(p8[0]) << 24;
        return p8[0] == 0 ? -1 : 1;
    }
    case FormatL8: {
        for (std::size_t i = 1; i < n; ++i)
            if (p8[i] != p8[0])
                return 0;
        colour = 0xFF000000u + p8[0] * 0x010101u;
        return 1;
    }
    case FormatA8L8: {
        bool allEqual = true, allClear = true;
        for (std::size_t i = 0; i < n; ++i) {
            if (p8[2 * i] != p8[0] || p8[2 * i + 1] != p8[1])
                allEqual = false;
            if (p8[2 * i + 1] != 0)
                allClear = false;
        }
        if (allEqual && p8[1] != 0) {
            colour = (std::uint32_t(p8[1]) << 24) + p8[0] * 0x010101u;
            return 1;
        }
        if (allClear) {
            const std::uint32_t l0 = p8[0], l1 = n > 1 ? p8[2] : p8[0];
            colour = (l1 << 16) + (l1 << 8) + l0;
            return allEqual ? -1 : -2;
        }
        return 0;
    }
    case FormatX8R8G8B8:
    case FormatA8R8G8B8: {
        std::uint32_t first;
        std::memcpy(&first, p8, 4);
        bool allEqual = true, allClear = true;
        for (std::size_t i = 0; i < n; ++i) {
            std::uint32_t v;
            std::memcpy(&v, p8 + 4 * i, 4);
            if (v != first)
                allEqual = false;
            if (v >> 24)
                allClear = false;
            if (!allEqual && !allClear)
                return 0;
        }
        if (allEqual && (first >> 24)) {
            colour = first;
            return 1;
        }
        if (allClear) {
            colour = allEqual ? first : 0x00FFFFFFu;
            return allEqual ? -1 : -2;
        }
        return 0;
    }
    default:
        return 0;
    }
}

void ConvertTexels(void* dst, int dstFormat, int dstPitch, const void* src, int width, int height, int srcFormat)
{
    const int srcBytes = textureBytesPerTexel(srcFormat);
    const auto* s = static_cast<const std::uint8_t*>(src);
    auto* d = static_cast<std::uint8_t*>(dst);
    const bool ok = (dstFormat == FormatA8L8 && (srcFormat == FormatA8 || srcFormat == FormatL8))
        || (dstFormat == FormatA8R8G8B8
            && (srcFormat == FormatX8R8G8B8 || srcFormat == FormatA8 || srcFormat == FormatL8
                || srcFormat == FormatA8L8));
    if (!ok)
        qFatal("Unsupported convertion texture format (source: %d, destination: %d)\n", srcFormat, dstFormat);
    const bool inPlace = src == dst;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* sr = s + std::size_t(y) * std::size_t(width) * std::size_t(srcBytes);
        std::uint8_t* dr = d + std::size_t(y) * std::size_t(dstPitch);
        for (int x = 0; x < width; ++x) {
            if (dstFormat == FormatA8L8) {
                const std::uint8_t v = sr[x];
                const std::uint16_t t = srcFormat == FormatA8 ? std::uint16_t(v * 256 + 255) : std::uint16_t(0xFF00 + v);
                std::memcpy(dr + 2 * x, &t, 2);
                continue;
            }
            std::uint32_t t = 0;
            switch (srcFormat) {
            case FormatX8R8G8B8:
                if (inPlace) {
                    dr[4 * x + 3] = 0xFF;
                    continue;
                }
                std::memcpy(&t, sr + 4 * x, 4);
                t |= 0xFF000000u;
                break;
            case FormatA8:
                t = (std::uint32_t(sr[x]) << 24) + 0x00FFFFFFu;
                break;
            case FormatL8:
                t = 0xFF000000u + sr[x] * 0x010101u;
                break;
            default: // A8L8
                t = (std::uint32_t(sr[2 * x + 1]) << 24) + sr[2 * x] * 0x010101u;
                break;
            }
            std::memcpy(dr + 4 * x, &t, 4);
        }
    }
}

void ReduceMip(void* dst, int dstPitch, const void* src, int width, int height, int format)
{
    const int bpp = textureBytesPerTexel(format);
    const auto* s = static_cast<const std::uint8_t*>(src);
    auto* d = static_cast<std::uint8_t*>(dst);
    const int srcPitch = width * bpp;
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < bpp; ++c) {
                int v;
                if (height == 1) {
                    v = (s[(2 * x) * bpp + c] + s[std::min(2 * x + 1, width - 1) * bpp + c] + 1) >> 1;
                } else if (width == 1) {
                    v = (s[(2 * y) * srcPitch + c] + s[std::min(2 * y + 1, height - 1) * srcPitch + c] + 1) >> 1;
                } else {
                    const std::uint8_t* r0 = s + (2 * y) * srcPitch;
                    const std::uint8_t* r1 = r0 + srcPitch;
                    v = (r0[(2 * x) * bpp + c] + r0[(2 * x + 1) * bpp + c] + r1[(2 * x) * bpp + c]
                         + r1[(2 * x + 1) * bpp + c] + 2)
                        >> 2;
                }
                d[y * dstPitch + x * bpp + c] = std::uint8_t(v);
            }
        }
    }
}

namespace {
template <typename T>
std::uint8_t invertedByte(T x)
{
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        return std::uint8_t(255 - x);
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        return std::uint8_t((65535u - x + 127u) / 257u);
    } else {
        const T v = (T(1) - x) * T(255) + T(0.5);
        if (!(v > T(0)))
            return 0;
        return v >= T(255) ? 255 : std::uint8_t(int(v));
    }
}
} // namespace

template <typename T>
void convertInvertedTo8(std::uint8_t* dst, const T* src, int perRow, int rows, int dstStep, int srcStep, int dstPitch,
                        int srcPitch)
{
    if (dstStep == 1 && srcStep == int(sizeof(T)) && dstPitch == perRow && srcPitch == perRow * int(sizeof(T))) {
        perRow *= rows;
        rows = 1;
    }
    const auto* s = reinterpret_cast<const std::uint8_t*>(src);
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* sr = s + std::ptrdiff_t(y) * srcPitch;
        std::uint8_t* dr = dst + std::ptrdiff_t(y) * dstPitch;
        for (int x = 0; x < perRow; ++x) {
            T v;
            std::memcpy(&v, sr + std::ptrdiff_t(x) * srcStep, sizeof(T));
            dr[std::ptrdiff_t(x) * dstStep] = invertedByte(v);
        }
    }
}
template void convertInvertedTo8<std::uint8_t>(std::uint8_t*, const std::uint8_t*, int, int, int, int, int, int);
template void convertInvertedTo8<std::uint16_t>(std::uint8_t*, const std::uint16_t*, int, int, int, int, int, int);
template void convertInvertedTo8<float>(std::uint8_t*, const float*, int, int, int, int, int, int);
template void convertInvertedTo8<double>(std::uint8_t*, const double*, int, int, int, int, int, int);

// ---- texture ----

cTexture::~cTexture()
{
    if (texture)
        texture->Release();
}

bool cTexture::Init(int w, int h, int f, int address, bool mipmapped, int minF, int magF)
{
    const int m = currentCaps()->maxTextureSize;
    const int limit = m > 0 ? m : 1;
    const int nw = largestPowerOfTwo(std::min(limit, w));
    const int nh = largestPowerOfTwo(std::min(limit, h));
    const int nl = mipmapped ? std::max(log2Of(nw), log2Of(nh)) + 1 : 1;
    if (texture && nw == width && nh == height && f == format && nl == levels && address == addressing)
        return true;
    if (texture) {
        texture->Release();
        texture = nullptr;
    }
    width = nw;
    height = nh;
    format = f;
    levels = nl;
    addressing = address;
    minFilter = minF;
    magFilter = magF;
    contentState = 0;
    return true;
}

void cTexture::Release()
{
    if (texture) {
        texture->Release();
        texture = nullptr;
    }
    contentState = 0;
}

bool cTexture::Lock(sTextureLock& lock, bool checkUniform)
{
    lock = {};
    if (width <= 0 || height <= 0 || levels <= 0) {
        qCCritical(lcDataView, "Texture not initialized\n");
        return false;
    }
    if (texture && (contentState != 0 || checkUniform)) {
        texture->Release();
        texture = nullptr;
        contentState = 0;
    }
    lock.texture = this;
    lock.rows = height;
    lock.pitch = textureBytesPerTexel(format) * width;
    lock.rect = nullptr;
    lock.format = format;
    lock.check = checkUniform ? 1 : 0;
    return BeginLock(lock);
}

bool cTexture::LockArea(sTextureLock& lock, const RectT<int>& rect, bool checkUniform)
{
    lock = {};
    if (!texture) {
        qCCritical(lcDataView, "Updated texture don't created\n");
        return false;
    }
    const RectT<int> clipped = RectT<int>::intersected(rect, {0, 0, width, height});
    if (!(clipped == rect) || rect.isEmpty()) {
        qCCritical(lcDataView, "Invalid locked rectange\n");
        return false;
    }
    const bool whole = rect.x1 == 0 && rect.y1 == 0 && rect.x2 == width && rect.y2 == height;
    lock.check = checkUniform && whole ? 1 : 0;
    lock.texture = this;
    lock.rows = rect.height();
    lock.pitch = textureBytesPerTexel(format) * rect.width();
    lock.rect = &rect;
    lock.format = format;
    return BeginLock(lock);
}

bool cTexture::createDeviceTexture(int lockFormat)
{
    D3D* context = D3D::Current();
    if (!context || !context->device
        || FAILED(context->device->CreateTexture(UINT(width), UINT(height), UINT(levels), 0,
                                                 textureD3DFormat(lockFormat), D3DPOOL_MANAGED, &texture, nullptr))) {
        texture = nullptr;
        qCCritical(lcDataView, "Couldn't create texture\n");
        return false;
    }
    return true;
}

bool cTexture::BeginLock(sTextureLock& lock)
{
    const bool formatOk = supported(lock.format);
    if (lock.check != 0 || !formatOk || levels > 1) {
        if (!formatOk) {
            switch (lock.format) {
            case FormatA8:
            case FormatL8:
                lock.format = supported(FormatA8L8) ? FormatA8L8 : FormatA8R8G8B8;
                break;
            case FormatA8L8:
            case FormatX8R8G8B8:
                lock.format = FormatA8R8G8B8;
                break;
            default:
                qCCritical(lcDataView) << "Convertion not found for texture format:" << lock.format;
                lock.check = CheckUnconvertible;
                lock.format = FormatA8R8G8B8;
                break;
            }
        }
        lock.data = static_cast<std::uint8_t*>(TextureHeapAlloc(std::uint64_t(lock.pitch) * std::uint64_t(lock.rows)));
        lock.direct = false;
        return true;
    }
    if (!texture && !createDeviceTexture(lock.format))
        return false;
    D3DLOCKED_RECT locked{};
    RECT r{};
    if (lock.rect)
        r = {lock.rect->x1, lock.rect->y1, lock.rect->x2, lock.rect->y2};
    if (FAILED(texture->LockRect(0, &locked, lock.rect ? &r : nullptr, 0))) {
        qCCritical(lcDataView, "Couldn't lock texture\n");
        return false;
    }
    lock.pitch = locked.Pitch;
    lock.data = static_cast<std::uint8_t*>(locked.pBits);
    lock.direct = true;
    return true;
}

void cTexture::Unlock(sTextureLock& lock)
{
    D3D* context = D3D::Current();
    if (lock.check == CheckUnconvertible) {
        if (context)
            context->monotoneCache.Share(0, lock);
        if (!lock.direct && lock.data)
            TextureHeapFree(lock.data);
        lock = {};
        return;
    }
    if (!lock.direct && lock.data) {
        const RectT<int> area = lock.rect ? *lock.rect : RectT<int>{0, 0, width, height};
        std::uint8_t* buffer = lock.data;
        if (format == FormatX8R8G8B8 && lock.format == FormatA8R8G8B8)
            ConvertTexels(buffer, FormatA8R8G8B8, area.width() * 4, buffer, area.width(), area.height(),
                          FormatX8R8G8B8);
        if (lock.check != 0) {
            std::uint32_t colour = 0;
            lock.check = AnalyseUniform(colour, buffer, area.width(), area.height(), format);
            if (lock.check != 0) {
                if (context)
                    context->monotoneCache.Share(colour, lock);
                TextureHeapFree(buffer);
                lock = {};
                return;
            }
        }
        if (!texture && !createDeviceTexture(lock.format)) {
            TextureHeapFree(buffer);
            lock = {};
            return;
        }
        int pitch = textureBytesPerTexel(format) * area.width();
        int bpp = textureBytesPerTexel(format);
        if (lock.format != format && format != FormatX8R8G8B8) {
            const int newPitch = textureBytesPerTexel(lock.format) * area.width();
            auto* converted = static_cast<std::uint8_t*>(
                TextureHeapAlloc(std::uint64_t(newPitch) * std::uint64_t(area.height())));
            ConvertTexels(converted, lock.format, newPitch, buffer, area.width(), area.height(), format);
            TextureHeapFree(buffer);
            buffer = converted;
            pitch = newPitch;
        }
        if (lock.format != format)
            bpp = textureBytesPerTexel(lock.format);
        RectT<int> a = area;
        for (int i = 0; i < levels; ++i) {
            D3DLOCKED_RECT locked{};
            RECT r{a.x1, a.y1, a.x2, a.y2};
            if (FAILED(texture->LockRect(UINT(i), &locked, lock.rect || i > 0 ? &r : nullptr, 0))) {
                qCCritical(lcDataView) << "Couldn't lock texture level:" << i;
                break;
            }
            for (int y = 0; y < a.height(); ++y)
                std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + std::ptrdiff_t(y) * locked.Pitch,
                            buffer + std::ptrdiff_t(y) * pitch, std::size_t(a.width()) * std::size_t(bpp));
            texture->UnlockRect(UINT(i));
            if (i + 1 < levels) {
                const int w = a.width(), h = a.height();
                a.x2 = std::max(1, a.x2 / 2);
                a.y2 = std::max(1, a.y2 / 2);
                const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
                auto* next = static_cast<std::uint8_t*>(
                    TextureHeapAlloc(std::uint64_t(nw) * std::uint64_t(nh) * std::uint64_t(bpp)));
                ReduceMip(next, nw * bpp, buffer, w, h, lock.format);
                TextureHeapFree(buffer);
                buffer = next;
                pitch = nw * bpp;
                a.x2 = a.x1 + nw;
                a.y2 = a.y1 + nh;
            }
        }
        TextureHeapFree(buffer);
        lock = {};
        return;
    }
    if (lock.direct && texture && lock.data) {
        if (format == FormatX8R8G8B8 && lock.format == FormatA8R8G8B8) {
            const int w = lock.rect ? lock.rect->width() : width;
            for (int y = 0; y < lock.rows; ++y)
                ConvertTexels(lock.data + std::ptrdiff_t(y) * lock.pitch, FormatA8R8G8B8, lock.pitch,
                              lock.data + std::ptrdiff_t(y) * lock.pitch, w, 1, FormatX8R8G8B8);
        }
        texture->UnlockRect(0);
    }
    lock = {};
}

void cTexture::Bind(D3D* context, DWORD stage) const
{
    if (!texture || !context || !context->device)
        return;
    if (FAILED(context->device->SetTexture(stage, texture))) {
        qCWarning(lcDataView, "Couldn't set texture\n");
        return;
    }
    const DWORD address = addressing == 1 ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
    DWORD minF, mipF;
    if (minFilter == 1) {
        minF = D3DTEXF_LINEAR;
        mipF = levels > 1 ? D3DTEXF_POINT : D3DTEXF_NONE;
    } else if (minFilter == 2) {
        minF = D3DTEXF_LINEAR;
        mipF = levels > 1 ? D3DTEXF_LINEAR : D3DTEXF_NONE;
    } else {
        minF = D3DTEXF_POINT;
        mipF = levels > 1 ? D3DTEXF_POINT : D3DTEXF_NONE;
    }
    const DWORD magF = magFilter == 1 || magFilter == 2 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    if (stage < 4) {
        context->SetSamplerState(stage, D3DSAMP_ADDRESSU, address);
        context->SetSamplerState(stage, D3DSAMP_ADDRESSV, address);
        context->SetSamplerState(stage, D3DSAMP_MIPFILTER, mipF);
        context->SetSamplerState(stage, D3DSAMP_MINFILTER, minF);
        context->SetSamplerState(stage, D3DSAMP_MAGFILTER, magF);
    } else {
        context->device->SetSamplerState(stage, D3DSAMP_ADDRESSU, address);
        context->device->SetSamplerState(stage, D3DSAMP_ADDRESSV, address);
        context->device->SetSamplerState(stage, D3DSAMP_MIPFILTER, mipF);
        context->device->SetSamplerState(stage, D3DSAMP_MINFILTER, minF);
        context->device->SetSamplerState(stage, D3DSAMP_MAGFILTER, magF);
    }
}

void cTexture::FillStipple(std::uint32_t pattern)
{
    Init(256, 1, FormatA8R8G8B8, 0, false, 0, 0);
    sTextureLock lock;
    if (!Lock(lock, false))
        return;
    int repeat = int((pattern >> 16) & 0xFF);
    if (repeat == 0)
        repeat = 1;
    repeat = std::min(repeat, 16);
    auto* texels = reinterpret_cast<std::uint8_t*>(lock.data);
    int written = 0;
    while (written < 256) {
        for (int bit = 0; bit < 16 && written < 256; ++bit) {
            const std::uint32_t v = (pattern >> bit) & 1 ? 0xFFFFFFFFu : 0u;
            for (int r = 0; r < repeat && written < 256; ++r, ++written)
                std::memcpy(texels + 4 * written, &v, 4);
        }
    }
    Unlock(lock);
}

// ---- uniform textures ----

MonotoneCache::~MonotoneCache()
{
    Clear();
}

void MonotoneCache::Share(std::uint32_t key, sTextureLock& lock)
{
    cTexture* owner = lock.texture;
    auto adopt = [owner](cTexture* cached) {
        cached->texture->AddRef();
        if (owner->texture)
            owner->texture->Release();
        owner->texture = cached->texture;
        owner->contentState = cached->contentState;
    };
    const auto range = entries.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        cTexture* c = it->second;
        if (c->width == owner->width && c->height == owner->height && c->levels == owner->levels
            && c->addressing == owner->addressing && c->format == lock.format && c->texture) {
            adopt(c);
            return;
        }
    }
    auto* fresh = new cTexture;
    fresh->width = owner->width;
    fresh->height = owner->height;
    fresh->levels = owner->levels;
    fresh->addressing = owner->addressing;
    fresh->format = lock.format;
    fresh->minFilter = owner->minFilter;
    fresh->magFilter = 0;
    sTextureLock inner;
    inner.texture = fresh;
    inner.rows = fresh->height;
    inner.pitch = textureBytesPerTexel(fresh->format) * fresh->width;
    inner.format = fresh->format;
    if (!fresh->BeginLock(inner)) {
        delete fresh;
        return;
    }
    if (inner.check == CheckUnconvertible) {
        // The device holds no format for it at all: the owner keeps what it had.
        TextureHeapFree(inner.data);
        delete fresh;
        return;
    }
    if (lock.check == CheckUnconvertible) {
        for (int y = 0; y < inner.rows; ++y)
            std::memset(inner.data + std::ptrdiff_t(y) * inner.pitch, 0,
                        std::size_t(textureBytesPerTexel(fresh->format)) * std::size_t(fresh->width));
        fresh->Unlock(inner);
        fresh->contentState = -2;
    } else {
        const int w = owner->width, h = owner->height;
        if (owner->format != fresh->format && owner->format != FormatX8R8G8B8) {
            ConvertTexels(inner.data, fresh->format, inner.pitch, lock.data, w, h, owner->format);
        } else {
            const int rowBytes = textureBytesPerTexel(fresh->format) * w;
            for (int y = 0; y < h; ++y)
                std::memcpy(inner.data + std::ptrdiff_t(y) * inner.pitch, lock.data + std::ptrdiff_t(y) * rowBytes,
                            std::size_t(rowBytes));
        }
        fresh->Unlock(inner);
        fresh->contentState = lock.check;
    }
    if (!fresh->texture) {
        delete fresh;
        return;
    }
    adopt(fresh);
    entries.emplace(key, fresh);
}

void MonotoneCache::Clear()
{
    for (auto& e : entries) {
        e.second->Release();
        delete e.second;
    }
    entries.clear();
}

} // namespace Qorva::GPU
