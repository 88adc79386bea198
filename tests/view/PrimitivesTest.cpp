// The drawing primitives and image display modes, read back from the device's back buffer.
#include "DisplayTestSupport.h"

#include <cmath>
#include <vector>

using namespace DisplayTest;

namespace {

class Primitives : public DisplayFixture
{
protected:
    void SetUp() override
    {
        DisplayFixture::SetUp();
        open();
        ASSERT_TRUE(beginFrame());
    }

    int litInRow(int y, QRgb background = qRgb(0, 0, 0)) const
    {
        int n = 0;
        for (int x = 0; x < widget->width(); ++x)
            n += pixel(x, y) != background;
        return n;
    }
};

TEST_F(Primitives, FillQuadCoversExactlyItsPixels)
{
    const float quad[8] = {2, 2, 6, 2, 6, 5, 2, 5};
    widget->FillQuad(quad, QColor(255, 0, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 5;
            EXPECT_EQ(pixel(x, y), inside ? qRgb(255, 0, 0) : qRgb(0, 0, 0)) << x << "," << y;
        }
}

TEST_F(Primitives, ColourAlphaZeroDrawsNothingAndPartialAlphaBlends)
{
    const float quad[8] = {0, 0, 10, 0, 10, 10, 0, 10};
    const float dots[4] = {20, 20, 21, 21};
    const float line[4] = {20, 30, 40, 30};
    const float centre[2] = {40, 10};
    const float fan[6] = {50, 10, 50, 20, 40, 20};
    const int before = draws();
    const QColor clear(255, 255, 255, 0);
    widget->FillQuad(quad, clear);
    widget->FillFan(centre, fan, 3, clear);
    widget->DrawDots(dots, 2, clear);
    widget->DrawLines(line, 2, true, clear, 0x1FFFF, 1.0f);
    EXPECT_EQ(draws(), before);
    EXPECT_EQ(pixel(5, 5), qRgb(0, 0, 0));

    widget->FillQuad(quad, QColor(255, 255, 255, 128));
    EXPECT_LE(channelDistance(pixel(5, 5), qRgb(128, 128, 128)), 1);
    // The blend states are restored: an opaque quad overwrites.
    widget->FillQuad(quad, QColor(0, 0, 255));
    EXPECT_EQ(pixel(5, 5), qRgb(0, 0, 255));
}

TEST_F(Primitives, FillFanDrawsTheCentreAndTheFirst1023Points)
{
    // The first 1023 points sweep the lower half circle, the rest the upper half.
    std::vector<float> points;
    const float cx = 32, cy = 24, r = 20;
    for (int i = 0; i < 2000; ++i) {
        const double a = i < 1023 ? M_PI * i / 1022.0 : M_PI + M_PI * (i - 1023) / 976.0;
        points.push_back(float(cx + r * std::cos(a)));
        points.push_back(float(cy + r * std::sin(a)));
    }
    const float centre[2] = {cx, cy};
    widget->FillFan(centre, points.data(), 2000, QColor(0, 255, 0));
    EXPECT_EQ(pixel(32, 34), qRgb(0, 255, 0));
    EXPECT_EQ(pixel(32, 14), qRgb(0, 0, 0));
}

TEST_F(Primitives, DotsLandOnTheirPixelsInBatches)
{
    std::vector<float> points;
    for (int i = 0; i < 1500; ++i) {
        points.push_back(float(i % 60));
        points.push_back(float(i / 60));
    }
    const int before = draws();
    widget->DrawDots(points.data(), 1500, QColor(255, 255, 0));
    EXPECT_EQ(draws() - before, 2);
    EXPECT_EQ(pixel(0, 0), qRgb(255, 255, 0));
    EXPECT_EQ(pixel(59, 24), qRgb(255, 255, 0));
    EXPECT_EQ(pixel(60, 0), qRgb(0, 0, 0));
    EXPECT_EQ(pixel(0, 25), qRgb(0, 0, 0));
}

TEST_F(Primitives, InvertingDotsAndLinesShowWhiteOverDarkAndBlackOverBright)
{
    const float half[8] = {32, 0, 64, 0, 64, 48, 32, 48};
    widget->FillQuad(half, QColor(200, 200, 200));
    const float dots[4] = {10, 10, 40, 10};
    widget->DrawInvertingDots(dots, 2);
    EXPECT_EQ(pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(pixel(40, 10), qRgb(0, 0, 0));
    const float line[4] = {0, 20, 64, 20};
    widget->DrawInvertingLines(line, 2, true, 0x1FFFF);
    EXPECT_EQ(pixel(5, 20), qRgb(255, 255, 255));
    EXPECT_EQ(pixel(50, 20), qRgb(0, 0, 0));
    // Blending is off again afterwards.
    EXPECT_EQ(device()->RenderState(D3DRS_ALPHABLENDENABLE), 0u);
}

TEST_F(Primitives, SolidLineLeavesOutItsLastPixel)
{
    const float line[4] = {2, 5, 10, 5};
    widget->DrawLines(line, 2, true, QColor(255, 0, 0), 0x1FFFF, 1.0f);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(pixel(x, 5), x >= 2 && x < 10 ? qRgb(255, 0, 0) : qRgb(0, 0, 0)) << x;
}

TEST_F(Primitives, StipplePatternDrawsRunsOfTwelve)
{
    const float line[4] = {0, 10, 64, 10};
    widget->DrawLines(line, 2, true, QColor(255, 0, 0), 0x30F0F, 1.0f);
    for (int x = 0; x < 60; ++x) {
        const bool on = (x / 12) % 2 == 0;
        EXPECT_EQ(pixel(x, 10), on ? qRgb(255, 0, 0) : qRgb(0, 0, 0)) << x;
    }
    // Width 2 with a solid pattern takes the stippled path with an all-white texture: still solid.
    const float second[4] = {0, 20, 64, 20};
    widget->DrawLines(second, 2, true, QColor(0, 0, 255), 0x1FFFF, 2.0f);
    EXPECT_EQ(litInRow(20), 64);
    EXPECT_EQ(litInRow(21), 0);
    EXPECT_TRUE(context->stippleCache.count(0x1FFFF));
}

TEST_F(Primitives, LongStripIsDrawnInThreeBatchesWithoutAGap)
{
    std::vector<float> points;
    for (int i = 0; i < 2500; ++i) {
        points.push_back(2.0f + float(i) * 0.02f);
        points.push_back(30.0f);
    }
    const int before = draws();
    widget->DrawLines(points.data(), 2500, true, QColor(255, 255, 255), 0x1FFFF, 1.0f);
    EXPECT_EQ(draws() - before, 3);
    for (int x = 2; x < 52; ++x)
        EXPECT_EQ(pixel(x, 30), qRgb(255, 255, 255)) << x;
}

TEST_F(Primitives, LineListDrawsPairs)
{
    const float lines[10] = {0, 1, 8, 1, 0, 3, 8, 3, 0, 5};
    widget->DrawLines(lines, 5, false, QColor(255, 255, 255), 0x1FFFF, 1.0f);
    EXPECT_EQ(litInRow(1), 8);
    EXPECT_EQ(litInRow(3), 8);
    EXPECT_EQ(litInRow(5), 0);
}

TEST(PrimitivesFrames, TexturedLinesMoveHalfATextureInFiveSeconds)
{
    struct Frames : DisplayFixture
    {
        void TestBody() override {}
        QImage at(std::uint64_t ms)
        {
            beginFrame();
            // 16 texels: 8 white then 8 black.
            auto texture = std::make_unique<cTexture>();
            texture->Init(16, 1, FormatA8R8G8B8, 0, false, 0, 0);
            sTextureLock lock;
            texture->Lock(lock, false);
            for (int x = 0; x < 16; ++x) {
                const std::uint32_t v = x < 8 ? 0xFFFFFFFFu : 0xFF000000u;
                std::memcpy(lock.data + 4 * x, &v, 4);
            }
            texture->Unlock(lock);
            widget->SetAnimationTime(ms);
            const float line[4] = {0, 10, 64, 10};
            widget->DrawTexturedLines(line, 2, true, texture.get(), QColor(255, 255, 255));
            QImage row = device()->BackBuffer().copy(0, 10, 64, 1);
            endFrame();
            return row;
        }
    } f;
    f.SetUp();
    f.open();
    const QImage t0 = f.at(0), t5 = f.at(5000);
    f.TearDown();
    int compared = 0;
    for (int x = 0; x < 48; ++x) {
        EXPECT_EQ(t5.pixel(x, 0), t0.pixel(x + 8, 0)) << x;
        ++compared;
    }
    EXPECT_NE(t0.pixel(0, 0), t5.pixel(0, 0));
    EXPECT_EQ(compared, 48);
}

TEST(PrimitivesLineCaps, WithoutLineTexturingStipplesAreSolidAndOutlinesInvert)
{
    struct F : DisplayFixture
    {
        void TestBody() override {}
    } f;
    f.SetUp();
    softAdapter().caps.LineCaps = 0;
    f.open();
    // The video-card check accepts the card (with its message box) and draws stipples solid.
    ASSERT_TRUE(f.beginFrame());
    const float line[4] = {0, 10, 64, 10};
    f.widget->DrawLines(line, 2, true, QColor(255, 0, 0), 0x30F0F, 1.0f);
    int lit = 0;
    for (int x = 0; x < 64; ++x)
        lit += f.pixel(x, 10) == qRgb(255, 0, 0);
    EXPECT_EQ(lit, 64);
    cTexture pattern;
    pattern.Init(16, 1, FormatA8R8G8B8, 0, false, 0, 0);
    const float outline[4] = {0, 20, 64, 20};
    f.widget->DrawTexturedLines(outline, 2, true, &pattern, QColor(255, 255, 255));
    // Animated outlines become solid inverting lines.
    EXPECT_EQ(f.pixel(0, 20), qRgb(255, 255, 255));
    EXPECT_EQ(f.pixel(1, 20), qRgb(255, 255, 255));
    EXPECT_EQ(f.pixel(0, 21), qRgb(0, 0, 0));
    f.TearDown();
}

// ---- clip masks ----

struct ClipCase
{
    const char* name;
    bool clear;
    float depth;
    bool disable;
    bool inside, outside;
};

class ClipMasks : public DisplayFixture, public ::testing::WithParamInterface<ClipCase>
{
};

TEST_P(ClipMasks, ShowOnlyWhereTheMaskHoldsZero)
{
    const ClipCase& c = GetParam();
    open();
    ASSERT_TRUE(beginFrame());
    const float mask[8] = {10, 10, 30, 10, 30, 30, 10, 30};
    widget->BeginClipMask(c.clear, c.depth);
    widget->FillQuad(mask, QColor(255, 255, 255));
    widget->EndClipMask();
    if (c.disable)
        widget->DisableClip();
    const float all[8] = {0, 0, 64, 0, 64, 48, 0, 48};
    widget->FillQuad(all, QColor(255, 0, 0));
    EXPECT_EQ(pixel(20, 20) == qRgb(255, 0, 0), c.inside) << c.name;
    EXPECT_EQ(pixel(50, 40) == qRgb(255, 0, 0), c.outside) << c.name;
    widget->DisableClip();
}

const ClipCase kClipCases[] = {
    {"inside", true, 1.0f, false, true, false},
    {"outside", true, 0.0f, false, false, true},
    {"disabled", true, 1.0f, true, true, true},
};
INSTANTIATE_TEST_SUITE_P(All, ClipMasks, ::testing::ValuesIn(kClipCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayFixture, ClipMaskWithoutDepthBufferChangesNothing)
{
    open(64, 48, 0);
    ASSERT_TRUE(beginFrame());
    EXPECT_FALSE(context->HasDepthBuffer());
    const float mask[8] = {10, 10, 30, 10, 30, 30, 10, 30};
    widget->BeginClipMask(true, 1.0f);
    widget->FillQuad(mask, QColor(0, 255, 0));
    widget->EndClipMask();
    const float all[8] = {0, 0, 64, 0, 64, 48, 0, 48};
    widget->FillQuad(all, QColor(255, 0, 0));
    EXPECT_EQ(pixel(20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(pixel(50, 40), qRgb(255, 0, 0));
}

TEST_F(Primitives, RegionMaskWritesDepthOnly)
{
    widget->BeginClipMask(true, 1.0f);
    widget->DrawRegionMask({{0, 0, 8, 8}, {16, 0, 24, 8}});
    widget->EndClipMask();
    EXPECT_EQ(pixel(4, 4), qRgb(0, 0, 0));
    const float all[8] = {0, 0, 64, 0, 64, 48, 0, 48};
    widget->FillQuad(all, QColor(0, 0, 255));
    EXPECT_EQ(pixel(4, 4), qRgb(0, 0, 255));
    EXPECT_EQ(pixel(20, 4), qRgb(0, 0, 255));
    EXPECT_EQ(pixel(12, 4), qRgb(0, 0, 0));
    widget->DisableClip();
}

// ---- image display modes ----

class ImageModes : public Primitives
{
protected:
    // An 8 x 8 pattern of 4-texel squares, grey 0x80 and 0xC0.
    std::unique_ptr<cTexture> pattern()
    {
        return paintedTexture(8, 8, FormatX8R8G8B8, 0, 0, [](int x, int y) {
            return ((x / 4 + y / 4) % 2) ? 0xFFC0C0C0u : 0xFF808080u;
        });
    }

    // A 16 x 16 cell drawn at (8, 8) in a mode.
    void drawCell(int mode, cTexture* image, cTexture* pat, double opacity = 1.0, QColor colour = QColor())
    {
        GPUWidget::Cell cell{{8, 8, 24, 8, 24, 24, 8, 24}, {0, 0}, 16, 16, image};
        if (widget->BeginImageMode(mode, pat, opacity, image->format, colour)) {
            widget->DrawImageCell(mode, cell);
            widget->EndImageMode(mode);
        }
    }
};

TEST_F(ImageModes, Mode0ShowsTheImageOverThePattern)
{
    auto pat = pattern();
    auto opaque = solidTexture(16, 16, 0xFF204060u);
    drawCell(0, opaque.get(), pat.get());
    EXPECT_EQ(pixel(10, 10), qRgb(0x20, 0x40, 0x60));
    auto clear = solidTexture(16, 16, 0x00204060u);
    drawCell(0, clear.get(), pat.get());
    EXPECT_EQ(pixel(8, 8), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(pixel(12, 8), qRgb(0xC0, 0xC0, 0xC0));
    auto half = solidTexture(16, 16, 0x80FFFFFFu);
    drawCell(0, half.get(), pat.get());
    EXPECT_LE(channelDistance(pixel(8, 8), qRgb(0xC0, 0xC0, 0xC0)), 1); // 255 x .5 + 128 x .5
    EXPECT_EQ(pixel(30, 30), qRgb(0, 0, 0));
    EXPECT_EQ(device()->StageState(1, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
}

TEST_F(ImageModes, Mode1ShowsThePatternWhereTheImageHasAlpha)
{
    auto pat = pattern();
    auto half = solidTexture(16, 16, 0x80000000u);
    drawCell(1, half.get(), pat.get(), 1.0);
    EXPECT_LE(channelDistance(pixel(8, 8), qRgb(0x40, 0x40, 0x40)), 1);
    context->device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    auto image = solidTexture(16, 16, 0xFF000000u);
    drawCell(1, image.get(), pat.get(), 0.5);
    EXPECT_LE(channelDistance(pixel(12, 8), qRgb(0x60, 0x60, 0x60)), 1);
    EXPECT_EQ(device()->RenderState(D3DRS_ALPHABLENDENABLE), 0u);
}

TEST_F(ImageModes, Modes2And7DrawTheImageWithAnOpacity)
{
    for (int mode : {2, 7}) {
        context->device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        auto image = solidTexture(16, 16, 0xFFFF8000u, FormatX8R8G8B8);
        drawCell(mode, image.get(), nullptr, 0.5);
        EXPECT_LE(channelDistance(pixel(10, 10), qRgb(128, 64, 0)), 1) << mode;
        drawCell(mode, image.get(), nullptr, 1.0);
        EXPECT_EQ(pixel(10, 10), qRgb(255, 128, 0)) << mode;
        const int before = draws();
        drawCell(mode, image.get(), nullptr, 0.0);
        EXPECT_EQ(draws(), before) << mode;
    }
}

TEST_F(ImageModes, Mode3ShowsAlphaAsGrey)
{
    auto image = solidTexture(16, 16, 0x40FF0000u);
    drawCell(3, image.get(), nullptr);
    EXPECT_EQ(pixel(10, 10), qRgb(0x40, 0x40, 0x40));
}

TEST_F(ImageModes, Mode4ShowsAlphaLevels)
{
    struct Level
    {
        std::uint32_t texel;
        QRgb want;
    };
    for (const Level& l : {Level{0x00123456u, qRgb(0, 0, 0)}, Level{0xFF123456u, qRgb(255, 255, 255)},
                           Level{0x7F123456u, qRgb(0x80, 0x80, 0x80)}}) {
        context->device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF3030FFu, 1.0f, 0);
        auto image = solidTexture(16, 16, l.texel);
        drawCell(4, image.get(), nullptr);
        EXPECT_EQ(pixel(10, 10), l.want) << std::hex << l.texel;
    }
    EXPECT_EQ(device()->RenderState(D3DRS_ALPHAFUNC), DWORD(D3DCMP_GREATER));
}

TEST_F(ImageModes, Mode5ShowsTheColourWhereTheImageIsTransparent)
{
    auto pat = pattern();
    auto clear = solidTexture(16, 16, 0x00000000u);
    drawCell(5, clear.get(), pat.get(), 1.0, QColor(0, 255, 0));
    EXPECT_EQ(pixel(10, 10), qRgb(0, 255, 0));
    auto opaque = solidTexture(16, 16, 0xFF000000u);
    context->device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0);
    drawCell(5, opaque.get(), pat.get(), 1.0, QColor(0, 255, 0));
    EXPECT_EQ(pixel(10, 10), qRgb(0, 0, 255));
    // A transparent colour shows the pattern instead.
    drawCell(5, clear.get(), pat.get(), 1.0, QColor(0, 0, 0, 0));
    EXPECT_EQ(pixel(8, 8), qRgb(0x80, 0x80, 0x80));
}

TEST_F(ImageModes, Modes6And8RaiseTheColourAlphaTo128)
{
    for (int mode : {6, 8}) {
        context->device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        auto opaque = solidTexture(16, 16, 0xFF000000u);
        drawCell(mode, opaque.get(), nullptr, 1.0, QColor(255, 0, 0, 10));
        EXPECT_LE(channelDistance(pixel(10, 10), qRgb(128, 0, 0)), 1) << mode;
        EXPECT_EQ(pixel(30, 30), qRgb(0, 0, 0)) << mode;
    }
}

TEST_F(ImageModes, Mode9InvertsUnderTheImageShape)
{
    const float right[8] = {16, 0, 64, 0, 64, 48, 16, 48};
    widget->FillQuad(right, QColor(220, 220, 220));
    auto image = solidTexture(16, 16, 0xFFFFFFFFu);
    drawCell(9, image.get(), nullptr);
    EXPECT_EQ(pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(pixel(20, 10), qRgb(0, 0, 0));
    EXPECT_EQ(pixel(30, 10), qRgb(220, 220, 220));
}

// A cell whose texture is known transparent (content state -1) is skipped only in modes 1, 2, 7, 9.
TEST_F(ImageModes, TransparentCellsAreSkippedOnlyInModesThatTestThem)
{
    auto pat = pattern();
    auto clear = solidTexture(16, 16, 0x00000000u, FormatA8R8G8B8, true);
    ASSERT_EQ(clear->contentState, -1);
    for (int mode = 0; mode <= 9; ++mode) {
        const int before = draws();
        drawCell(mode, clear.get(), pat.get(), 1.0, QColor(255, 0, 0, 200));
        const bool skipped = mode == 1 || mode == 2 || mode == 7 || mode == 9;
        EXPECT_EQ(draws() == before, skipped) << "mode " << mode;
    }
}

} // namespace
