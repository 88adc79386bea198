// The texture grid (layout, budget, scrolling, invalidation) and its cache entry (texel formats,
// layouts and the conversion to the monitor profile).
#include "DisplayTestSupport.h"
#include "cmm/CmmHooks.h"
#include "cmm/cManagerCMM_Profile.h"
#include "cmm/cManagerCMM_XForm.h"
#include "cmm/sCurve.h"
#include "storage/core/ElementTraits.h"
#include "view/cTextureGrid.h"

#include <deque>

using namespace DisplayTest;
using namespace Qorva::DataStorage;
using Qorva::CMM::cProfile;

namespace {

cProfile::ptr_t namedProfile(const char* name)
{
    Qorva::CMM::registerColorEngine();
    return cManagerCMM_Profile::instance()->getProfile(QString::fromLatin1(name));
}

// A matrix-shaper profile that is not sRGB: wide primaries, gamma 2.2.
cProfile::ptr_t wideProfile()
{
    Qorva::CMM::registerColorEngine();
    static const cProfile::ptr_t wide = [] {
        const Qorva::CMM::sCIExyY d65 = {0.3127f, 0.3290f, 1.0f};
        const Qorva::CMM::sCIExyY primaries[3] = {{0.7347f, 0.2653f, 1}, {0.1596f, 0.8404f, 1}, {0.0366f, 0.0001f, 1}};
        Qorva::CMM::sCurve gamma[3];
        const float g = 2.2f;
        for (auto& c : gamma)
            Qorva::CMM::buildParametricCurve(c, 256, 1, &g);
        return Qorva::CMM::createRGBProfile(&d65, primaries, gamma);
    }();
    return wide;
}

Qorva::CMM::ProfilePtr held(const cProfile::ptr_t& p)
{
    return Qorva::CMM::ProfilePtr(p.get());
}

// A pyramid of 8-bit channels, every pixel the given values (in ascending channel id order).
std::unique_ptr<DataPyramid> pyramidOf(unsigned mask, QSize size, std::vector<std::uint8_t> pixel,
                                       const cProfile::ptr_t& profile = {})
{
    Qorva::CMM::registerColorEngine();
    auto p = std::make_unique<DataPyramid>(mask, int(ElementU8), size, held(profile));
    const PixelFormat f(mask, int(ElementU8));
    std::vector<std::uint8_t> data;
    for (int i = 0; i < size.width() * size.height(); ++i)
        data.insert(data.end(), pixel.begin(), pixel.end());
    p->setData({0, 0, size.width(), size.height()}, data.data(), unsigned(size.width() * f.bytesPerPixel), f);
    return p;
}

std::vector<std::uint8_t> readTexels(cTextureGrid& grid, const RectT<int>& r)
{
    const int bpp = textureBytesPerTexel(grid.TextureFormat());
    std::vector<std::uint8_t> out(std::size_t(r.width() * r.height() * bpp), 0xAB);
    EXPECT_TRUE(grid.entry->ReadLevel(0, r, out.data(), r.width() * bpp));
    return out;
}

const double kScale[2] = {1.0, 1.0};

struct TexelCase
{
    const char* name;
    unsigned mask;
    std::vector<std::uint8_t> pixel;
    unsigned requested;
    const char* profile; // "" none, "*sRGB"
    int format;
    std::vector<std::uint8_t> texel;
};

class TexelLayouts : public ::testing::TestWithParam<TexelCase>
{
};

TEST_P(TexelLayouts, MatchTheShownChannels)
{
    const TexelCase& c = GetParam();
    const cProfile::ptr_t srgb = namedProfile("*sRGB");
    auto p = pyramidOf(c.mask, {4, 4}, c.pixel, *c.profile ? namedProfile(c.profile) : cProfile::ptr_t());
    cTextureGrid grid;
    ASSERT_TRUE(grid.SetSource(p.get(), c.requested, srgb)) << c.name;
    EXPECT_EQ(grid.TextureFormat(), c.format) << c.name;
    const std::vector<std::uint8_t> t = readTexels(grid, {1, 1, 3, 3});
    EXPECT_EQ(std::vector<std::uint8_t>(t.begin(), t.begin() + std::ptrdiff_t(c.texel.size())), c.texel) << c.name;
    EXPECT_EQ(std::vector<std::uint8_t>(t.end() - std::ptrdiff_t(c.texel.size()), t.end()), c.texel) << c.name;
}

const TexelCase kTexelCases[] = {
    {"gray", 0x2, {77}, 0x2, "", FormatL8, {77}},
    {"gray with alpha", 0x2002, {77, 9}, 0x2, "", FormatA8L8, {77, 9}},
    {"alpha with mask shows alpha", 0x601c, {10, 20, 30, 40, 50}, 0x1c, "*sRGB", FormatA8R8G8B8, {30, 20, 10, 40}},
    {"red only", 0x1c, {10, 20, 30}, 0x4, "*sRGB", FormatL8, {10}},
    {"red and green without a transform", 0x1c, {10, 20, 30}, 0xc, "", FormatX8R8G8B8, {0, 20, 10, 255}},
    {"cyan inverted", 0x1e0, {200, 1, 2, 3}, 0x20, "", FormatL8, {55}},
    {"sRGB unchanged", 0x1c, {10, 20, 30}, 0x1c, "*sRGB", FormatX8R8G8B8, {30, 20, 10, 255}},
    {"extra channel alone", 0x4000, {99}, 0x1c, "", FormatA8, {99}},
};
INSTANTIATE_TEST_SUITE_P(All, TexelLayouts, ::testing::ValuesIn(kTexelCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

TEST(TextureEntry, IndexedSourceShowsItsPalette)
{
    Qorva::SharedPtr<DataPalette> palette(new DataPalette);
    palette->count = 2;
    palette->colors[0] = 0xFF112233u;
    palette->colors[1] = 0x80445566u;
    DataPyramid p(palette, QSize(2, 1), {});
    const std::uint8_t indices[2] = {1, 0};
    PixelFormat f;
    f.addChannel(ChannelIndexed, ElementU8);
    p.setData({0, 0, 2, 1}, indices, 2, f);
    cTextureGrid grid;
    ASSERT_TRUE(grid.SetSource(&p, 0x1000, {}));
    EXPECT_EQ(grid.TextureFormat(), FormatA8R8G8B8);
    std::uint32_t t[2] = {};
    ASSERT_TRUE(grid.entry->ReadLevel(0, {0, 0, 2, 1}, reinterpret_cast<std::uint8_t*>(t), 8));
    EXPECT_EQ(t[0], 0x80445566u);
    EXPECT_EQ(t[1], 0xFF112233u);
}

TEST(TextureEntry, AnotherProfileConvertsThroughTheTransform)
{
    const cProfile::ptr_t srgb = namedProfile("*sRGB");
    auto p = pyramidOf(0x1c, {70, 3}, {200, 100, 50}, wideProfile());
    cTextureGrid grid;
    ASSERT_TRUE(grid.SetSource(p.get(), 0x1c, srgb));
    ASSERT_EQ(grid.entry->mode, 1);
    EXPECT_EQ(grid.entry->sourceCode, p->pixelFormat(0x1c).cmmFormat());
    EXPECT_EQ(grid.entry->destCode, 0x60419u);
    const auto transform = cManagerCMM_Profile::instance()->xformManager()->getXForm(
        wideProfile(), grid.entry->sourceCode, srgb, 0x60419, sXFormSettings{0, -1, nullptr, -1});
    ASSERT_TRUE(transform);
    const std::uint16_t in[16] = {200 * 257, 100 * 257, 50 * 257};
    std::uint16_t out[16] = {};
    transform->Evaluate(in, out);
    const std::vector<std::uint8_t> want = {std::uint8_t((out[2] + 127) / 257), std::uint8_t((out[1] + 127) / 257),
                                            std::uint8_t((out[0] + 127) / 257), 255};
    EXPECT_NE(want[2], 200);
    const std::vector<std::uint8_t> t = readTexels(grid, {60, 1, 70, 3}); // crosses a tile edge
    for (std::size_t i = 0; i < t.size(); i += 4)
        EXPECT_EQ(std::vector<std::uint8_t>(t.begin() + std::ptrdiff_t(i), t.begin() + std::ptrdiff_t(i) + 4), want) << i;
    // The level cache is made clean where it was read, and only there.
    EXPECT_FALSE(grid.entry->levelCache[0].dirty.isEmpty());
}

TEST(TextureEntry, ExtraChannelThatIsNotAlphaConvertsWithoutIt)
{
    const cProfile::ptr_t srgb = namedProfile("*sRGB");
    auto plain = pyramidOf(0x1c, {8, 8}, {200, 100, 50}, wideProfile());
    auto masked = pyramidOf(0x401c, {8, 8}, {200, 100, 50, 7}, wideProfile());
    cTextureGrid a, b;
    ASSERT_TRUE(a.SetSource(plain.get(), 0x1c, srgb));
    ASSERT_TRUE(b.SetSource(masked.get(), 0x1c, srgb));
    EXPECT_EQ(b.TextureFormat(), FormatX8R8G8B8);
    EXPECT_EQ(b.entry->sourceCode & 0x380, 0u);
    EXPECT_EQ(readTexels(b, {0, 0, 8, 8}), readTexels(a, {0, 0, 8, 8}));
}

TEST(TextureEntry, CmykWithoutProfileConvertsFromTheWorkingProfile)
{
    const cProfile::ptr_t srgb = namedProfile("*sRGB");
    auto p = pyramidOf(0x1e0, {4, 4}, {0, 0, 0, 0}); // no ink
    cTextureGrid grid;
    ASSERT_TRUE(grid.SetSource(p.get(), 0x1e0, srgb));
    EXPECT_EQ(grid.TextureFormat(), FormatX8R8G8B8);
    EXPECT_EQ(grid.entry->mode, 1);
    const std::vector<std::uint8_t> t = readTexels(grid, {0, 0, 4, 4});
    for (std::size_t i = 0; i < t.size(); ++i)
        EXPECT_GE(t[i], 240) << i; // paper white, every byte written
}

TEST(TextureEntry, UnshowableSourcesAreRefused)
{
    auto redGreen = pyramidOf(0xc, {4, 4}, {1, 2});
    auto vector = pyramidOf(0x20000, {4, 4}, {1});
    for (DataPyramid* p : {redGreen.get(), vector.get()}) {
        cTextureGrid grid;
        EXPECT_FALSE(grid.SetSource(p, 0x1c, {}));
        EXPECT_EQ(grid.TextureFormat(), FormatNone);
        std::uint8_t t[4];
        EXPECT_FALSE(grid.entry->ReadLevel(0, {0, 0, 1, 1}, t, 4));
    }
}

TEST(TextureEntry, SingleChannelGridsShareOneEntry)
{
    auto p = pyramidOf(0x1c, {4, 4}, {10, 20, 30});
    cTextureGrid red, green;
    ASSERT_TRUE(red.SetSource(p.get(), 0x4, {}));
    ASSERT_TRUE(green.SetSource(p.get(), 0x8, {}));
    EXPECT_EQ(red.entry.get(), green.entry.get());
    EXPECT_EQ(green.entry->channelSet, 0x8u);
    EXPECT_EQ(readTexels(green, {0, 0, 1, 1}), std::vector<std::uint8_t>{20});
    const std::size_t listed = cTextureGrid::entryList().size();
    cTextureGrid::ReleaseEntry(red.entry);
    EXPECT_EQ(cTextureGrid::entryList().size(), listed);
    cTextureGrid::ReleaseEntry(green.entry);
    EXPECT_EQ(cTextureGrid::entryList().size(), listed - 1);
}

// ---- the grid ----

class Grid : public DisplayFixture
{
protected:
    void SetUp() override
    {
        DisplayFixture::SetUp();
        open();
        ASSERT_TRUE(beginFrame());
    }
    void TearDown() override
    {
        cTextureGrid::setClock({});
        DisplayFixture::TearDown();
    }
    // A clock that gives the queued times in turn.
    void times(std::initializer_list<std::int64_t> values)
    {
        clock = values;
        cTextureGrid::setClock([this] {
            const std::int64_t t = clock.empty() ? 0 : clock.front();
            if (!clock.empty())
                clock.pop_front();
            return t;
        });
    }
    std::deque<std::int64_t> clock;
};

TEST_F(Grid, LaysOutCellsWithPartialEdges)
{
    auto p = pyramidOf(0x1c, {300, 200}, {1, 2, 3});
    cTextureGrid grid;
    ASSERT_TRUE(grid.SetSource(p.get(), 0x1c, {}));
    EXPECT_EQ(grid.Update({0, 0, 3, 2}, 0, kScale, Qorva::DAffineTransform(), 0, 0, false), 0);
    ASSERT_EQ(grid.Columns(), 3);
    ASSERT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Node(2, 0).size[0], 44);
    EXPECT_EQ(grid.Node(0, 1).size[1], 72);
    EXPECT_EQ(grid.Node(2, 1).corners[4], 300.0f);
    EXPECT_EQ(grid.Node(2, 1).deviceBounds, (RectT<int>{256, 128, 300, 200}));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(grid.Node(c, r).flags, 1);
    Region areas;
    grid.AddCellAreas(areas, {0, 0, 1000, 1000});
    EXPECT_EQ(areas.area(), 300 * 200);
}

TEST_F(Grid, EdgeTexelsRepeatTheLastColumnAndRow)
{
    // A ramp: the right and bottom edge cells must not show stale texels beyond the image.
    auto p = std::make_unique<DataPyramid>(0x2u, int(ElementU8), QSize(300, 200), Qorva::CMM::ProfilePtr());
    std::vector<std::uint8_t> ramp(300 * 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            ramp[std::size_t(y * 300 + x)] = std::uint8_t((x + y) % 251);
    p->setData({0, 0, 300, 200}, ramp.data(), 300, PixelFormat(0x2u, int(ElementU8)));
    cTextureGrid grid;
    ASSERT_TRUE(grid.SetSource(p.get(), 0x2, {}));
    grid.Update({0, 0, 3, 2}, 0, kScale, Qorva::DAffineTransform(), 1, 1, false);
    const IDirect3DTexture9* corner = grid.Node(2, 1).texture->texture;
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->Texel(0, 100, 10), corner->Texel(0, 43, 10));
    EXPECT_EQ(corner->Texel(0, 10, 100), corner->Texel(0, 10, 71));
    EXPECT_EQ(corner->Texel(0, 127, 127), corner->Texel(0, 43, 71));
    // A uniform partial cell stays uniform and shares the single-colour texture.
    auto flat = pyramidOf(0x2, {300, 200}, {90});
    cTextureGrid flatGrid;
    ASSERT_TRUE(flatGrid.SetSource(flat.get(), 0x2, {}));
    flatGrid.Update({0, 0, 3, 2}, 0, kScale, Qorva::DAffineTransform(), 0, 0, true);
    EXPECT_EQ(flatGrid.Node(2, 1).texture->contentState, 1);
    EXPECT_EQ(flatGrid.Node(2, 1).texture->texture, flatGrid.Node(0, 0).texture->texture);
}

TEST_F(Grid, FirstUpdateMeasuresTheBudget)
{
    auto p = pyramidOf(0x2, {640, 512}, {5});
    cTextureGrid grid;
    ASSERT_TRUE(grid.SetSource(p.get(), 0x2, {}));
    times({1000, 1066});
    EXPECT_EQ(grid.Update({0, 0, 5, 4}, 0, kScale, Qorva::DAffineTransform(), 0, 0, false), 0);
    EXPECT_EQ(grid.budget, 10); // 20 x 33 / 66
}

TEST_F(Grid, BudgetFollowsFasterBatchesAndAveragesSlowerOnes)
{
    struct Case
    {
        std::int64_t elapsed;
        int want;
    };
    auto p = pyramidOf(0x2, {1408, 1280}, {5});
    for (const Case& c : {Case{82, 100}, Case{55, 80}, Case{22, 150}}) {
        cTextureGrid grid;
        ASSERT_TRUE(grid.SetSource(p.get(), 0x2, {}));
        grid.budget = 100;
        times({0, c.elapsed});
        EXPECT_EQ(grid.Update({0, 0, 11, 10}, 0, kScale, Qorva::DAffineTransform(), 0, 0, false), 10);
        EXPECT_EQ(grid.budget, c.want) << c.elapsed;
    }
}

TEST_F(Grid, ScrollingKeepsCellsAndQueuesTheNewColumnFirst)
{
    auto p = pyramidOf(0x2, {1024, 512}, {5});
    cTextureGrid grid;
    ASSERT_TRUE(grid.SetSource(p.get(), 0x2, {}));
    times({0, 0, 0, 0, 0, 0});
    grid.Update({0, 0, 4, 3}, 0, kScale, Qorva::DAffineTransform(), 0, 0, false);
    grid.budget = 2;
    EXPECT_EQ(grid.Update({1, 0, 5, 3}, 0, kScale, Qorva::DAffineTransform(), 0, 0, false), 1);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(grid.Node(c, r).flags & 1, 1) << c << "," << r;
    int uploaded = 0;
    for (int r = 0; r < 3; ++r)
        uploaded += grid.Node(3, r).flags & 1;
    EXPECT_EQ(uploaded, 2);
    EXPECT_EQ(grid.Update({1, 0, 5, 3}, 0, kScale, Qorva::DAffineTransform(), 0, 0, false), 0);
}

TEST_F(Grid, ChangedRectanglesInvalidateTheirCells)
{
    struct Case
    {
        RectT<int> changed;
        int level;
        std::vector<std::pair<int, int>> cells;
    };
    auto p = pyramidOf(0x2, {1024, 1024}, {5});
    const Case cases[] = {
        {{0, 0, 1, 1}, 2, {{0, 0}}},
        {{500, 0, 600, 10}, 0, {{3, 0}, {4, 0}}},
    };
    for (const Case& c : cases) {
        cTextureGrid grid;
        ASSERT_TRUE(grid.SetSource(p.get(), 0x2, {}));
        const int n = 8 >> c.level;
        grid.Update({0, 0, n, n}, c.level, kScale, Qorva::DAffineTransform(), 0, 0, false);
        p->changed = Region(c.changed);
        grid.SourceUpdated(7);
        std::vector<std::pair<int, int>> hit;
        for (int r = 0; r < n; ++r)
            for (int col = 0; col < n; ++col)
                if (!(grid.Node(col, r).flags & 1))
                    hit.emplace_back(col, r);
        EXPECT_EQ(hit, c.cells) << c.level;
        EXPECT_EQ(grid.pending, int(c.cells.size()));
        p->changed = Region();
    }
}

TEST_F(Grid, ReleasedTexturesAreUploadedAgain)
{
    auto p = pyramidOf(0x2, {200, 100}, {5});
    cTextureGrid grid;
    ASSERT_TRUE(grid.SetSource(p.get(), 0x2, {}));
    grid.Update({0, 0, 2, 1}, 0, kScale, Qorva::DAffineTransform(), 0, 0, false);
    EXPECT_TRUE(grid.HasResidentTexture());
    grid.ReleaseTextures();
    EXPECT_FALSE(grid.HasResidentTexture());
    EXPECT_EQ(grid.pending, 2);
    EXPECT_EQ(grid.Update({0, 0, 2, 1}, 0, kScale, Qorva::DAffineTransform(), 0, 0, false), 0);
    EXPECT_TRUE(grid.HasResidentTexture());
    EXPECT_TRUE(grid.HasSource());
}

} // namespace

namespace {

// The display processing's scaling of each source layout into the transform's 16-bit inputs, seen
// through a transform that passes its inputs on: texel bytes are (o + 127) / 257 of them.
void passOn(const Qorva::CMM::cXForm&, const std::uint16_t* in, std::uint16_t* out)
{
    std::copy(in, in + 4, out);
}

struct ScalingCase
{
    const char* name;
    std::uint32_t code;
    std::vector<std::uint8_t> pixel;
    std::vector<std::uint8_t> texel; // blue, green, red (, alpha)
};

template <typename... T>
std::vector<std::uint8_t> bytes(T... v)
{
    std::vector<std::uint8_t> b;
    (([&] {
         const std::size_t at = b.size();
         b.resize(at + sizeof(v));
         std::memcpy(b.data() + at, &v, sizeof(v));
     }()),
     ...);
    return b;
}

TEST(DisplayProcessing, ScalesEachSourceLayoutAsTheTableSays)
{
    const ScalingCase cases[] = {
        {"gray 8-bit", 0x50009, bytes(std::uint8_t(200)), {200, 200, 200}},
        {"gray 16-bit", 0x5000A, bytes(std::uint16_t(1000)), {4, 4, 4}},
        {"gray float clamped", 0x50008, bytes(1.5f), {255, 255, 255}},
        {"gray 8-bit with alpha", 0x50089, bytes(std::uint8_t(10), std::uint8_t(40)), {10, 10, 10, 40}},
        {"RGB 8-bit", 0x60019, bytes(std::uint8_t(1), std::uint8_t(2), std::uint8_t(3)), {3, 2, 1}},
        {"RGB float, below zero", 0x60018, bytes(-0.1f, 0.5f, 1.0f), {255, 127, 0}},
        {"RGB 16-bit with alpha", 0x6009A, bytes(std::uint16_t(257), std::uint16_t(514), std::uint16_t(771),
                                                 std::uint16_t(65535)),
         {3, 2, 1, 255}},
        {"screen layout", 0x60C99, bytes(std::uint8_t(5), std::uint8_t(6), std::uint8_t(7), std::uint8_t(8)),
         {5, 6, 7, 8}},
        {"Lab 8-bit", 0x40019, bytes(std::uint8_t(255), std::uint8_t(128), std::uint8_t(128)), {127, 127, 254}},
        {"Lab 16-bit", 0x4001A, bytes(std::uint16_t(65535), std::uint16_t(0), std::uint16_t(32768)), {127, 0, 254}},
        {"Lab float with alpha", 0x40098, bytes(1.0f, 0.0f, 0.5f, 0.5f), {127, 0, 254, 127}},
        {"CMYK 8-bit", 0x80021, bytes(std::uint8_t(9), std::uint8_t(8), std::uint8_t(7), std::uint8_t(6)), {7, 8, 9}},
    };
    for (const ScalingCase& c : cases) {
        Qorva::CMM::cXForm::ptr_t x(new Qorva::CMM::cXForm);
        x->inputFormat = c.code;
        x->outputFormat = (c.code & 0x380) ? 0x60C99u : 0x60419u;
        x->evaluate = passOn;
        const Qorva::CMM::cProcessing::ptr_t p = cTextureGrid::makeDisplayCMMProcessing(x);
        ASSERT_TRUE(p) << c.name;
        std::vector<std::uint8_t> out(c.texel.size(), 0xAB);
        p->process(c.pixel.data(), out.data(), 1);
        EXPECT_EQ(out, c.texel) << c.name;
    }
    Qorva::CMM::cXForm::ptr_t xyz(new Qorva::CMM::cXForm);
    xyz->inputFormat = 0x90019; // another colour space: no processing
    xyz->evaluate = passOn;
    EXPECT_FALSE(cTextureGrid::makeDisplayCMMProcessing(xyz));
}

} // namespace
