#pragma once
// The software device's rasteriser: one draw call with the device's states of that moment.
#include "view/Direct3D9.h"

#include <cstdint>
#include <vector>

// The one vertex layout of the display (position, diffuse colour, two coordinate sets), 32 bytes.
struct SoftVertex
{
    float x, y, z;
    std::uint32_t diffuse;
    float u0, v0, u1, v1;
};
static_assert(sizeof(SoftVertex) == 32, "the display's vertex is 32 bytes");

class SoftRasteriser
{
public:
    explicit SoftRasteriser(IDirect3DDevice9& device);
    void draw(D3DPRIMITIVETYPE type, const SoftVertex* vertices, int count);

    static void storePixel(QImage& image, int x, int y, std::uint32_t argb);
    static std::uint32_t loadPixel(const QImage& image, int x, int y);

    struct Colour
    {
        float r, g, b, a;
    };
    // A vertex after the transforms: screen position, depth, colour and coordinates.
    struct Screen
    {
        float x, y, z;
        Colour c;
        float t[4];
    };
    struct StageSampler
    {
        const IDirect3DTexture9* texture = nullptr;
        int coordSet = 0;
        bool transform = false;
        float m[6] = {};
        bool clampU = false, clampV = false;
        int minFilter = 1, magFilter = 1, mipFilter = 0;
        int level = 0;      // mip level chosen for the primitive
        bool linear = false; // filter chosen for the primitive
    };

private:
    Screen toScreen(const SoftVertex& v) const;
    void triangle(const Screen& a, const Screen& b, const Screen& c, const Colour& flat);
    bool rectangle(const Screen& a, const Screen& b, const Screen& c, const Screen& d);
    void line(const Screen& a, const Screen& b, const Colour& flat);
    void point(const Screen& a);
    void chooseFilters(const float dudx[4], const float dvdx[4], const float dudy[4], const float dvdy[4]);
    void fragment(int x, int y, float z, const Colour& diffuse, const float* t);
    Colour sample(const StageSampler& s, const float* t) const;
    // Copies the texels of one span straight into the target when the draw allows it; z is the span's
    // depth and dz its step per pixel, for a depth-tested draw.
    bool tryCopySpan(int x1, int x2, int y, const float* t, const float* dt, float z, double dz);

    IDirect3DDevice9& dev;
    SoftTarget& target;
    float matrix[4][4];
    int clipX1, clipY1, clipX2, clipY2;
    float vpX, vpY, vpW, vpH, vpMinZ, vpMaxZ;
    int stages = 0;
    StageSampler samplers[D3D_MAX_STAGES];
    DWORD colourOp[D3D_MAX_STAGES], colourArg1[D3D_MAX_STAGES], colourArg2[D3D_MAX_STAGES];
    DWORD alphaOp[D3D_MAX_STAGES], alphaArg1[D3D_MAX_STAGES], alphaArg2[D3D_MAX_STAGES];
    Colour factor;
    bool alphaTest, blend, depthTest, depthWrite;
    DWORD alphaFunc, alphaRef, srcBlend, dstBlend, depthFunc, writeMask;
    bool copyPath = false; // a plain opaque texture copy that needs no per-fragment work
};
