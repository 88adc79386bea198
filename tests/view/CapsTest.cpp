// The capabilities record and the display format rules.
#include "DisplayTestSupport.h"

#include <QSignalSpy>

using namespace DisplayTest;

namespace {

TEST(GPUCapsRecord, EveryScreenNumberGivesThePrimaryRecord)
{
    const GPUCaps::ptr_t primary = GPUCaps::Get(-1);
    EXPECT_EQ(GPUCaps::Get(0).get(), primary.get());
    EXPECT_EQ(GPUCaps::Get(5).get(), primary.get()); // logged as invalid
    EXPECT_EQ(primary->screenNumber, 0);
}

TEST(GPUCapsRecord, QueryFillsIdentityLimitsAndFormats)
{
    freshAdapter();
    softAdapter().identifier.DriverVersion = {(6 << 16) | 14, (10u << 16) | 697u};
    softAdapter().textureFormats.erase(D3DFMT_A4R4G4B4);
    softAdapter().caps.MaxTextureHeight = 4096;
    GPUCaps::ptr_t caps = GPUCaps::Get(-1);
    ASSERT_TRUE(caps->QueryAdapter(0));
    EXPECT_EQ(caps->state, 1);
    EXPECT_EQ(caps->driverVersion, QStringLiteral("6.14.10.0697"));
    EXPECT_EQ(caps->description, QStringLiteral("Qorva software rasteriser"));
    EXPECT_EQ(caps->maxTextureSize, 4096);
    EXPECT_FALSE(caps->formatSupported[FormatA4R4G4B4]);
    EXPECT_TRUE(caps->formatSupported[FormatA8L8]);
    EXPECT_FLOAT_EQ(caps->pixelOffset, -0.5f);
    freshAdapter();
}

TEST(GPUCapsRecord, FailedQueriesLeaveStateMinusOne)
{
    for (HRESULT failure : {D3DERR_NOTAVAILABLE, D3DERR_INVALIDCALL}) {
        freshAdapter();
        softAdapter().capsResult = failure;
        GPUCaps::ptr_t caps = GPUCaps::Get(-1);
        EXPECT_FALSE(caps->QueryAdapter(0));
        EXPECT_EQ(caps->state, -1);
        EXPECT_EQ(caps->DeviceCaps().MaxTextureWidth, 0u);
    }
    freshAdapter();
    softAdapter().present = true;
    softAdapter().identifierResult = D3DERR_NOTAVAILABLE;
    EXPECT_FALSE(GPUCaps::Get(-1)->QueryAdapter(0));
    freshAdapter();
}

TEST(GPUCapsRecord, ErrorReportIsKeptOnlyForAKnownAdapter)
{
    freshAdapter();
    GPUCaps::ptr_t caps = GPUCaps::Get(-1);
    caps->ReportError(D3DERR_DEVICELOST, QStringLiteral("lost"));
    EXPECT_TRUE(caps->Message().isEmpty());
    ASSERT_TRUE(caps->QueryAdapter(0));
    caps->ReportError(D3DERR_DEVICELOST, QStringLiteral("lost"));
    EXPECT_TRUE(caps->Message().startsWith(QStringLiteral("ERROR: lost[ 0x88760868 D3DERR_DEVICELOST ]\nVideocard: ")));
    EXPECT_EQ(caps->state, 1);
    freshAdapter();
}

struct FormatCase
{
    int depth;
    int red, green, blue;
};

TEST(DisplayFormat, FromScreenComponentBits)
{
    for (const FormatCase& c : {FormatCase{32, 8, 8, 8}, FormatCase{24, 8, 8, 8}, FormatCase{16, 5, 6, 5},
                                FormatCase{8, 0, 0, 0}}) {
        const sDisplayFormat f = sDisplayFormat::FromScreenMetrics(800, 600, c.depth, 0);
        EXPECT_EQ(f.colorBits, c.depth);
        EXPECT_EQ(f.redBits, c.red) << c.depth;
        EXPECT_EQ(f.greenBits, c.green) << c.depth;
        EXPECT_EQ(f.blueBits, c.blue) << c.depth;
        EXPECT_EQ(f.alphaBits, 0);
    }
    const sDisplayFormat screen = sDisplayFormat::FromScreen(0);
    EXPECT_GT(screen.width, 0);
}

struct DepthStencilCase
{
    int colour, depth, stencil;
    int wantDepth, wantStencil;
};

TEST(DisplayFormat, AdjustDepthStencil)
{
    const DepthStencilCase cases[] = {
        {16, 24, 0, 16, 0},  // Z-buffer warning 24 to 16
        {32, 24, 0, 24, 0},  {16, -1, -1, 16, 0}, {32, -1, -1, 24, 0},
        {32, 24, 12, 24, 8}, // S-buffer warning 12 to 8
        {16, 32, 0, 16, 0},
    };
    for (const DepthStencilCase& c : cases) {
        sDisplayFormat f;
        f.colorBits = c.colour;
        f.depthBits = c.depth;
        f.stencilBits = c.stencil;
        f.AdjustDepthStencil();
        EXPECT_EQ(f.depthBits, c.wantDepth) << c.colour << "/" << c.depth << "/" << c.stencil;
        EXPECT_EQ(f.stencilBits, c.wantStencil) << c.colour << "/" << c.depth << "/" << c.stencil;
    }
}

TEST(DisplayFormat, DriverVersionText)
{
    EXPECT_EQ(driverVersionText({(8 << 16) | 17, (12u << 16) | 697u}), QStringLiteral("8.17.12.0697"));
    EXPECT_EQ(driverVersionText({0, 5u}), QStringLiteral("0.0.00.0005"));
}

} // namespace
