// Textures: sizes, locks, uniform sharing, format substitution, stipples, texel conversions, heap.
#include "DisplayTestSupport.h"

#include <cstring>

using namespace DisplayTest;

namespace {

class Textures : public DisplayFixture
{
protected:
    void SetUp() override
    {
        DisplayFixture::SetUp();
        softAdapter().caps.MaxTextureWidth = 2048;
        softAdapter().caps.MaxTextureHeight = 2048;
    }
    void openFrame()
    {
        open();
        ASSERT_TRUE(beginFrame());
    }
};

struct SizeCase
{
    int w, h;
    bool mip;
    int wantW, wantH, wantLevels;
};

TEST_F(Textures, InitPicksPowersOfTwoWithinTheLimit)
{
    openFrame();
    const SizeCase cases[] = {
        {300, 100, false, 256, 64, 1}, {5000, 5000, false, 2048, 2048, 1}, {1, 1, false, 1, 1, 1},
        {300, 100, true, 256, 64, 9},  {0, 3, false, 1, 2, 1},
    };
    for (const SizeCase& c : cases) {
        cTexture t;
        EXPECT_TRUE(t.Init(c.w, c.h, FormatA8R8G8B8, 1, c.mip, 0, 0));
        EXPECT_EQ(t.width, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(t.height, c.wantH) << c.w << "x" << c.h;
        EXPECT_EQ(t.levels, c.wantLevels) << c.w << "x" << c.h;
    }
}

TEST_F(Textures, SameInitOnACreatedTextureKeepsTheOldFilters)
{
    openFrame();
    auto t = solidTexture(16, 16, 0xFF102030u);
    t->minFilter = 1;
    IDirect3DTexture9* before = t->texture;
    t->Init(16, 16, FormatA8R8G8B8, 1, false, 2, 2);
    EXPECT_EQ(t->minFilter, 1);
    EXPECT_EQ(t->texture, before);
    t->Init(16, 16, FormatA8R8G8B8, 0, false, 2, 2);
    EXPECT_FALSE(t->IsCreated());
    EXPECT_EQ(t->minFilter, 2);
}

TEST_F(Textures, LockAreaRefusesRectanglesOutsideTheTexture)
{
    openFrame();
    auto t = solidTexture(16, 16, 0xFF000000u);
    sTextureLock lock;
    const Qorva::Detail::RectT<int> outside{8, 8, 20, 12};
    EXPECT_FALSE(t->LockArea(lock, outside, false));
    EXPECT_EQ(lock.data, nullptr);
    cTexture fresh;
    fresh.Init(16, 16, FormatA8R8G8B8, 1, false, 0, 0);
    const Qorva::Detail::RectT<int> inside{0, 0, 4, 4};
    EXPECT_FALSE(fresh.LockArea(lock, inside, false)); // never created
    // A rectangle inside is written in place.
    ASSERT_TRUE(t->LockArea(lock, inside, false));
    EXPECT_TRUE(lock.direct);
    const std::uint32_t red = 0xFFFF0000u;
    std::memcpy(lock.data, &red, 4);
    t->Unlock(lock);
    EXPECT_EQ(t->texture->Texel(0, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(t->texture->Texel(0, 1, 0), 0xFF000000u);
}

TEST_F(Textures, UniformContentSharesOneCachedTexture)
{
    openFrame();
    auto a = solidTexture(32, 32, 0x80402010u, FormatA8R8G8B8, true);
    auto b = solidTexture(32, 32, 0x80402010u, FormatA8R8G8B8, true);
    EXPECT_EQ(a->contentState, 1);
    EXPECT_EQ(a->texture, b->texture);
    EXPECT_EQ(context->monotoneCache.Size(), 1u);
    EXPECT_EQ(a->texture->Texel(0, 31, 31), 0x80402010u);
    // Another size makes another entry under the same key.
    auto c = solidTexture(16, 16, 0x80402010u, FormatA8R8G8B8, true);
    EXPECT_NE(c->texture, a->texture);
    EXPECT_EQ(context->monotoneCache.Size(), 2u);
    // A lock with new content never writes into the shared texture.
    sTextureLock lock;
    ASSERT_TRUE(a->Lock(lock, false));
    std::memset(lock.data, 0xFF, std::size_t(lock.pitch) * std::size_t(lock.rows));
    a->Unlock(lock);
    EXPECT_EQ(b->texture->Texel(0, 0, 0), 0x80402010u);
    EXPECT_EQ(a->contentState, 0);
}

struct StateCase
{
    const char* name;
    int format;
    std::vector<std::uint8_t> texels; // 2 x 1
    int want;
};

TEST_F(Textures, TransparentContentStates)
{
    openFrame();
    const StateCase cases[] = {
        {"A8 zero", FormatA8, {0, 0}, -1},
        {"A8 grey", FormatA8, {9, 9}, 1},
        {"A8 mixed", FormatA8, {9, 8}, 0},
        {"A8L8 clear, luminance differs", FormatA8L8, {10, 0, 20, 0}, -2},
        {"A8L8 clear, same", FormatA8L8, {10, 0, 10, 0}, -1},
        {"ARGB clear, colours differ", FormatA8R8G8B8, {1, 2, 3, 0, 4, 5, 6, 0}, -2},
        {"L8 uniform", FormatL8, {7, 7}, 1},
    };
    for (const StateCase& c : cases) {
        cTexture t;
        t.Init(2, 1, c.format, 1, false, 0, 0);
        sTextureLock lock;
        ASSERT_TRUE(t.Lock(lock, true));
        std::memcpy(lock.data, c.texels.data(), c.texels.size());
        t.Unlock(lock);
        EXPECT_EQ(t.contentState, c.want) << c.name;
        EXPECT_TRUE(t.IsCreated()) << c.name;
    }
}

TEST_F(Textures, UnsupportedFormatsAreSubstituted)
{
    struct Case
    {
        const char* name;
        std::set<D3DFORMAT> formats;
        D3DFORMAT want;
        std::uint32_t texel;
        int state;
    };
    const std::set<D3DFORMAT> noA8 = {D3DFMT_L8, D3DFMT_A8L8, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
    const std::set<D3DFORMAT> only32 = {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8};
    const Case cases[] = {
        {"A8 as A8L8", noA8, D3DFMT_A8L8, 0x40FFFFFFu, 0},
        {"A8 as ARGB", only32, D3DFMT_A8R8G8B8, 0x40FFFFFFu, 0},
    };
    for (const Case& c : cases) {
        freshAdapter();
        softAdapter().textureFormats = c.formats;
        open();
        ASSERT_TRUE(beginFrame());
        cTexture t;
        t.Init(2, 2, FormatA8, 1, false, 0, 0);
        sTextureLock lock;
        ASSERT_TRUE(t.Lock(lock, false));
        EXPECT_FALSE(lock.direct) << c.name;
        const std::uint8_t alpha[4] = {0x40, 0x40, 0x40, 0x41};
        std::memcpy(lock.data, alpha, 4);
        t.Unlock(lock);
        ASSERT_TRUE(t.IsCreated()) << c.name;
        EXPECT_EQ(t.texture->Format(), c.want) << c.name;
        EXPECT_EQ(t.texture->Texel(0, 0, 0), c.texel) << c.name;
        endFrame();
        widget.reset();
    }
    // A 16-bit format the device cannot hold becomes the cleared shared texture of state -2.
    freshAdapter();
    softAdapter().textureFormats = {D3DFMT_L8, D3DFMT_A8L8, D3DFMT_A8R8G8B8};
    open();
    ASSERT_TRUE(beginFrame());
    auto t = std::make_unique<cTexture>();
    t->Init(4, 4, FormatR5G6B5, 1, false, 0, 0);
    sTextureLock lock;
    ASSERT_TRUE(t->Lock(lock, false));
    EXPECT_EQ(lock.check, CheckUnconvertible);
    t->Unlock(lock);
    EXPECT_EQ(t->contentState, -2);
    EXPECT_EQ(t->texture->Texel(0, 0, 0), 0u);
}

TEST_F(Textures, X8TexturesOnAnARGBOnlyDeviceGetOpaqueAlpha)
{
    softAdapter().textureFormats = {D3DFMT_A8R8G8B8};
    openFrame();
    auto t = solidTexture(4, 4, 0x00123456u, FormatX8R8G8B8);
    EXPECT_EQ(t->texture->Format(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(t->texture->Texel(0, 2, 2), 0xFF123456u);
}

TEST_F(Textures, StipplePatterns)
{
    openFrame();
    struct Case
    {
        std::uint32_t pattern;
        int run;
    };
    for (const Case& c : {Case{0x30F0F, 12}, Case{0xFFFF, 256}, Case{0x140F0F, 64}}) {
        cTexture t;
        t.FillStipple(c.pattern);
        ASSERT_EQ(t.width, 256);
        for (int x = 0; x < 256; ++x) {
            const bool on = (x / c.run) % 2 == 0;
            EXPECT_EQ(t.texture->Texel(0, x, 0), on ? 0xFFFFFFFFu : 0u) << std::hex << c.pattern << " " << std::dec << x;
        }
    }
}

TEST_F(Textures, MipLevelsAreReducedBoxAverages)
{
    openFrame();
    cTexture t;
    t.Init(4, 2, FormatL8, 1, true, 2, 1);
    ASSERT_EQ(t.levels, 3);
    sTextureLock lock;
    ASSERT_TRUE(t.Lock(lock, false));
    const std::uint8_t v[8] = {0, 10, 20, 30, 40, 50, 60, 71};
    std::memcpy(lock.data, v, 8);
    t.Unlock(lock);
    ASSERT_TRUE(t.IsCreated());
    EXPECT_EQ(qRed(t.texture->Texel(1, 0, 0)), (0 + 10 + 40 + 50 + 2) >> 2);
    EXPECT_EQ(qRed(t.texture->Texel(1, 1, 0)), (20 + 30 + 60 + 71 + 2) >> 2);
    EXPECT_EQ(qRed(t.texture->Texel(2, 0, 0)), (25 + 45 + 1) >> 1);
}

TEST(TexelConversions, InvertedAndWidened)
{
    const std::uint16_t words[3] = {0, 65535, 32768};
    std::uint8_t out[3];
    convertInvertedTo8(out, words, 3, 1, 1, 2, 3, 6);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 127);
    const float floats[3] = {0.0f, 1.0f, 1.5f};
    convertInvertedTo8(out, floats, 3, 1, 1, 4, 3, 12);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
    const std::uint8_t bytes[2] = {0, 200};
    convertInvertedTo8(out, bytes, 2, 1, 1, 1, 2, 2);
    EXPECT_EQ(out[1], 55);

    const std::uint8_t a8[2] = {0x40, 0xFF};
    std::uint16_t al[2];
    ConvertTexels(al, FormatA8L8, 4, a8, 2, 1, FormatA8);
    EXPECT_EQ(al[0], 0x40FF);
    std::uint32_t argb[2];
    ConvertTexels(argb, FormatA8R8G8B8, 8, a8, 2, 1, FormatL8);
    EXPECT_EQ(argb[0], 0xFF404040u);
    const std::uint8_t l8a8[2] = {0x10, 0x80};
    ConvertTexels(argb, FormatA8R8G8B8, 8, l8a8, 1, 1, FormatA8L8);
    EXPECT_EQ(argb[0], 0x80101010u);
}

TEST(TextureHeap, ReusesFreedBuffersAndPrefersTheFirstLargeEnough)
{
    // Sizes above any other test's, so that no slot filled earlier is large enough.
    void* a = TextureHeapAlloc(3000000);
    void* b = TextureHeapAlloc(2000000);
    EXPECT_NE(a, b);
    TextureHeapFree(a);
    EXPECT_EQ(TextureHeapAlloc(2500000), a);
    TextureHeapFree(b);
    EXPECT_EQ(TextureHeapAlloc(2000000), b);
    TextureHeapFree(a);
    TextureHeapFree(b);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(TextureHeapSlots()[i].inUse);
}

} // namespace
