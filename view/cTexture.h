#pragma once
// A display texture: its eight texel formats, size and mip levels, the lock protocol by which
// callers fill it, format substitution, uniform-content sharing, binding with sampler states; and
// the process-wide staging heap every upload goes through.
#include "storage/core/Rect.h"
#include "view/Direct3D9.h"

#include <cstdint>

namespace Qorva::GPU {

class D3D;
class cTexture;

enum TextureFormat : int
{
    FormatA8 = 0,
    FormatL8 = 1,
    FormatA8L8 = 2,
    FormatR5G6B5 = 3,
    FormatA1R5G5B5 = 4,
    FormatA4R4G4B4 = 5,
    FormatX8R8G8B8 = 6,
    FormatA8R8G8B8 = 7,
    FormatNone = 8,
};

int textureBytesPerTexel(int format);
bool textureFormatHasAlpha(int format);
// The device format of a texture format; a number above 7 ends the program.
D3DFORMAT textureD3DFormat(int format);

struct sTextureLock
{
    int rows = 0;
    int pitch = 0;
    std::uint8_t* data = nullptr;
    const Qorva::Detail::RectT<int>* rect = nullptr;
    cTexture* texture = nullptr;
    int format = 0;
    int check = 0;
    bool direct = false;
};

// The check value that marks a format the device cannot hold.
constexpr int CheckUnconvertible = -666;

class cTexture
{
public:
    cTexture() = default;
    ~cTexture();
    cTexture(const cTexture&) = delete;
    cTexture& operator=(const cTexture&) = delete;

    bool Init(int width, int height, int format, int addressing, bool mipmapped, int minFilter, int magFilter);
    void SetMinFilter(int filter) { minFilter = filter; }
    void SetMagFilter(int filter) { magFilter = filter; }
    void Release();
    bool IsCreated() const { return texture != nullptr; }
    bool Lock(sTextureLock& lock, bool checkUniform);
    bool LockArea(sTextureLock& lock, const Qorva::Detail::RectT<int>& rect, bool checkUniform);
    bool BeginLock(sTextureLock& lock);
    void Unlock(sTextureLock& lock);
    void Bind(D3D* context, DWORD stage) const;
    void FillStipple(std::uint32_t pattern);

    int width = 0;
    int height = 0;
    int levels = 0;
    int contentState = 0;
    IDirect3DTexture9* texture = nullptr;
    int format = FormatNone;
    int addressing = 1;
    int minFilter = 0;
    int magFilter = 0;

private:
    friend class MonotoneCache;
    bool createDeviceTexture(int lockFormat);
};

// ---- staging heap: four reusable buffers ----
void* TextureHeapAlloc(std::uint64_t size);
void TextureHeapFree(void* buffer);
// The heap's slots (tests): size and whether in use.
struct TextureHeapSlot
{
    std::uint64_t size = 0;
    void* buffer = nullptr;
    bool inUse = false;
};
const TextureHeapSlot* TextureHeapSlots();

// ---- texel helpers ----
int AnalyseUniform(std::uint32_t& colour, const void* data, int width, int height, int format);
void ConvertTexels(void* dst, int dstFormat, int dstPitch, const void* src, int width, int height, int srcFormat);
void ReduceMip(void* dst, int dstPitch, const void* src, int width, int height, int format);

// Ink channels (stored as amounts) to display bytes, 255 - x in each element type's scale.
template <typename T>
void convertInvertedTo8(std::uint8_t* dst, const T* src, int perRow, int rows, int dstStep, int srcStep, int dstPitch,
                        int srcPitch);
extern template void convertInvertedTo8<std::uint8_t>(std::uint8_t*, const std::uint8_t*, int, int, int, int, int, int);
extern template void convertInvertedTo8<std::uint16_t>(std::uint8_t*, const std::uint16_t*, int, int, int, int, int,
                                                       int);
extern template void convertInvertedTo8<float>(std::uint8_t*, const float*, int, int, int, int, int, int);
extern template void convertInvertedTo8<double>(std::uint8_t*, const double*, int, int, int, int, int, int);

} // namespace Qorva::GPU
