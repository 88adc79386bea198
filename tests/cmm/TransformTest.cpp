#include "CmmTestSupport.h"
#include "cmm/Adaptation.h"
#include "cmm/cInternalProcessing.h"
#include "cmm/cXForm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Qorva::CMM;

namespace {

sCurve ramp(int n, int bumpAt = -1, int bump = 0)
{
    sCurve c;
    c.table.resize(size_t(n));
    for (int k = 0; k < n; ++k)
        c.table[size_t(k)] = uint16_t(std::lround(k * 65535.0 / (n - 1)));
    if (bumpAt >= 0)
        c.table[size_t(bumpAt)] = uint16_t(c.table[size_t(bumpAt)] + bump);
    return c;
}

cProfile::ptr_t labD50()
{
    const sCIExyY d50 = xyzToxyY(kD50);
    return createLabProfile(&d50);
}

// Converts 8-bit RGB pixels through a transform with the engine's processor.
std::vector<uint8_t> run(const cXForm& t, uint32_t in, uint32_t out, const std::vector<uint8_t>& src, int pixels, int outSize)
{
    std::vector<uint8_t> dst(size_t(pixels * outSize));
    cInternalProcessing(&t, in, out).process(src.data(), dst.data(), pixels);
    return dst;
}

std::vector<uint8_t> rgbCube(int step)
{
    std::vector<uint8_t> px;
    for (int r = 0; r < 256; r += step)
        for (int g = 0; g < 256; g += step)
            for (int b = 0; b < 256; b += step)
                px.insert(px.end(), { uint8_t(r), uint8_t(g), uint8_t(b) });
    for (int v = 0; v < 256; ++v)
        px.insert(px.end(), { uint8_t(v), uint8_t(v), uint8_t(v) });
    return px;
}

} // namespace

TEST(MatrixShaper, StageRoutines)
{
    const sCurve lin[3] = { ramp(256), ramp(256), ramp(256) };
    const sMatrixShaper in(sMatrix3::identity(), lin, sMatrixShaper::ShaperInput);
    EXPECT_EQ(in.flags, uint32_t(sMatrixShaper::ShaperInput));
    const uint16_t top[3] = { 0xFFFF, 0xFFFF, 0xFFFF };
    uint16_t out[3];
    in.Evaluate(top, out);
    EXPECT_EQ(out[0], 0x8000);
    const sMatrixShaper outStage(sMatrix3::identity(), nullptr, sMatrixShaper::ShaperOutput);
    const uint16_t one[3] = { 0x8000, 0x8000, 0x8000 };
    outStage.Evaluate(one, out);
    EXPECT_EQ(out[0], 0xFFFF);
    const sMatrixShaper joined(sMatrix3::identity(), lin, lin, sMatrixShaper::ShaperInput | sMatrixShaper::ShaperOutput);
    EXPECT_EQ(joined.flags, 0x18u);
    joined.Evaluate(top, out);
    EXPECT_EQ(out[1], 0xFFFF);
    joined.Evaluate(one, out);
    EXPECT_EQ(out[2], 0x8000);
    const sCurve by3[3] = { ramp(256, 100, 3), ramp(256), ramp(256) };
    EXPECT_FALSE(sMatrixShaper(sMatrix3::identity(), by3, sMatrixShaper::ShaperInput).flags & sMatrixShaper::ShaperCurves1);
    const sCurve by4[3] = { ramp(256, 100, 4), ramp(256), ramp(256) };
    EXPECT_TRUE(sMatrixShaper(sMatrix3::identity(), by4, sMatrixShaper::ShaperInput).flags & sMatrixShaper::ShaperCurves1);
}

TEST(MatrixShaper, ProfileBuilders)
{
    cProfile gray;
    gray.colorSpace = iccSig("GRAY");
    EXPECT_FALSE(gray.BuildInputShaper().evaluate);
    cProfile::ptr_t srgb = createSRGBProfile();
    EXPECT_TRUE(srgb->BuildInputShaper().evaluate);
    EXPECT_TRUE(srgb->BuildOutputShaper().evaluate);
    EXPECT_TRUE(srgb->SmeltShaper(*srgb).evaluate);
    cProfile::ptr_t noBlue = createSRGBProfile();
    noBlue->tags.erase(int32_t(iccSig("bXYZ")));
    EXPECT_FALSE(noBlue->BuildInputShaper().evaluate);
    // Colorants in one plane: no inverse, but the forward stage is fine.
    cProfile::ptr_t flat = createSRGBProfile();
    flat->setTagValue(iccSig("bXYZ"), sCIEXYZ { 0.2f, 0.2f, 0.2f });
    flat->setTagValue(iccSig("gXYZ"), sCIEXYZ { 0.4f, 0.4f, 0.4f });
    EXPECT_TRUE(flat->BuildInputShaper().evaluate);
    EXPECT_FALSE(flat->BuildOutputShaper().evaluate);
}

TEST(PCSConversion, StepsAndScalings)
{
    sPCSConversion::Side xyz, lab;
    xyz.phase = 0;
    lab.phase = 1;
    xyz.whitePoint = lab.whitePoint = kD50;
    xyz.illuminant = lab.illuminant = kD50;
    EXPECT_FALSE(sPCSConversion::Build(false, xyz, xyz, false, 0).evaluate);
    EXPECT_FALSE(sPCSConversion::Build(true, lab, lab, false, 1.0f).evaluate) << "equal whites: identity dropped";
    const sPCSConversion toLab = sPCSConversion::Build(false, xyz, lab, false, 0);
    ASSERT_TRUE(toLab.evaluate);
    uint16_t out[3];
    const uint16_t black[3] = { 0, 0, 0 };
    toLab.Evaluate(black, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0x8000);
    const uint16_t white[3] = { 0x7B6B, 0x8000, 0x6996 };
    toLab.Evaluate(white, out);
    EXPECT_EQ(out[0], 0xFF00);
    EXPECT_NEAR(out[1], 0x8000, 64);
    EXPECT_NEAR(out[2], 0x8000, 64);
    xyz.blackPoint = { 0.01f, 0.01f, 0.01f };
    const sPCSConversion bpc = sPCSConversion::Build(false, xyz, xyz, true, 0);
    EXPECT_FALSE(bpc.evaluate) << "equal black points: identity";
    EXPECT_EQ(bpc.matrix[0][0], 0x10000);
    EXPECT_EQ(bpc.offset[0], 0);
}

TEST(Transform, SRGBThroughLabRoundTripsWithoutTables)
{
    cProfile::ptr_t srgb = createSRGBProfile();
    cProfile::ptr_t lab = labD50();
    const cXForm toLab(srgb.get(), 0x60019, lab.get(), 0x4001a, 1, cXForm::NoPrecalc, nullptr, 3);
    const cXForm fromLab(lab.get(), 0x4001a, srgb.get(), 0x60019, 1, cXForm::NoPrecalc, nullptr, 3);
    ASSERT_TRUE(toLab.isValid());
    ASSERT_TRUE(fromLab.isValid());
    const std::vector<uint8_t> src = rgbCube(5);
    const int n = int(src.size() / 3);
    const std::vector<uint8_t> labPx = run(toLab, 0x60019, 0x4001a, src, n, 6);
    std::vector<uint8_t> back(src.size());
    cInternalProcessing(&fromLab, 0x4001a, 0x60019).process(labPx.data(), back.data(), n);
    int worst = 0;
    for (size_t i = 0; i < src.size(); ++i)
        worst = std::max(worst, std::abs(int(src[i]) - int(back[i])));
    EXPECT_LE(worst, 1);
    // White is Lab white.
    const uint16_t* lab16 = reinterpret_cast<const uint16_t*>(labPx.data()) + 3 * (n - 1);
    EXPECT_NEAR(lab16[0], 0xFF00, 2);
    EXPECT_NEAR(lab16[1], 0x8000, 2);
}

TEST(Transform, PrecalculatedTablesKeepGreysExact)
{
    cProfile::ptr_t srgb = createSRGBProfile();
    cProfile::ptr_t lab = labD50();
    const cXForm toLab(srgb.get(), 0x60019, lab.get(), 0x4001a, 1, 0, nullptr, 3);
    const cXForm fromLab(lab.get(), 0x4001a, srgb.get(), 0x60019, 1, 0, nullptr, 3);
    ASSERT_TRUE(toLab.isValid());
    ASSERT_TRUE(fromLab.isValid());
    EXPECT_TRUE(toLab.precalcLUT.isUsable());
    const std::vector<uint8_t> src = rgbCube(5);
    const int n = int(src.size() / 3);
    const std::vector<uint8_t> labPx = run(toLab, 0x60019, 0x4001a, src, n, 6);
    std::vector<uint8_t> back(src.size());
    cInternalProcessing(&fromLab, 0x4001a, 0x60019).process(labPx.data(), back.data(), n);
    // Inside the gamut the 33-point grids hold the colour closely; on the faces of the RGB cube the
    // Lab grid interpolates between clipped nodes, which is what its size allows there.
    int inside = 0, anywhere = 0;
    for (size_t i = 0; i + 2 < src.size(); i += 3) {
        int e = 0, lo = 255, hi = 0;
        for (size_t c = i; c < i + 3; ++c) {
            e = std::max(e, std::abs(int(src[c]) - int(back[c])));
            lo = std::min<int>(lo, src[c]);
            hi = std::max<int>(hi, src[c]);
        }
        anywhere = std::max(anywhere, e);
        if (lo >= 40 && hi <= 215) {
            inside = std::max(inside, e);
        }
    }
    EXPECT_LE(inside, 16); // low red in blues: cell corners of the Lab grid leave the gamut
    EXPECT_LE(anywhere, 40);
    // On its nodes the table gives what the stage chain gives (16-bit node inputs fall within one
    // unit of the node position, so the result may blend in a neighbour by one unit).
    const cXForm exact(srgb.get(), 0x6001a, lab.get(), 0x4001a, 1, cXForm::NoPrecalc, nullptr, 3);
    for (int r = 0; r <= 32; r += 4)
        for (int g = 0; g <= 32; g += 8)
            for (int b = 0; b <= 32; b += 2) {
                auto node = [](int k) { return uint16_t(std::lround(k * 65535.0 / 32)); };
                const uint16_t in[3] = { node(r), node(g), node(b) };
                uint16_t want[16] = {}, got[16] = {};
                exact.Evaluate(in, want);
                toLab.Evaluate(in, got);
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(got[c], want[c], 1) << r << " " << g << " " << b;
            }
    for (size_t i = src.size() - 3 * 256; i < src.size(); ++i)
        EXPECT_EQ(back[i], src[i]) << "grey " << int(src[i]);
}

TEST(Transform, MatrixShaperPairsAreJoined)
{
    cProfile::ptr_t srgb = createSRGBProfile();
    const cXForm linked(srgb.get(), 0x60019, srgb.get(), 0x60019, 1, 0, nullptr, 3);
    ASSERT_TRUE(linked.isValid());
    EXPECT_TRUE(linked.linkShaper.evaluate);
    EXPECT_EQ(linked.precalcLUT.interp.gridPoints, 33);
    EXPECT_TRUE(linked.precalcLUT.interp.tetrahedral);
    const cXForm chain(srgb.get(), 0x60019, srgb.get(), 0x60019, 1, cXForm::NoPrecalc, nullptr, 3);
    EXPECT_TRUE(chain.linkShaper.evaluate);
    EXPECT_FALSE(chain.inputStage);
    for (const auto& [intent, flags] : { std::pair<int, uint32_t> { 3, 0 }, { 1, cXForm::BlackPointCompensation } }) {
        const cXForm split(srgb.get(), 0x60019, srgb.get(), 0x60019, intent, flags | cXForm::NoPrecalc, nullptr, 3);
        EXPECT_FALSE(split.linkShaper.evaluate) << intent;
        EXPECT_TRUE(split.inputShaper.evaluate);
    }
    // Identity round trip through the joined table, and a copy evaluates the same.
    const cXForm copy(linked);
    for (int v = 0; v < 65536; v += 4099) {
        const uint16_t in[3] = { uint16_t(v), uint16_t(65535 - v), uint16_t(v / 2) };
        uint16_t a[16], b[16];
        linked.Evaluate(in, a);
        copy.Evaluate(in, b);
        EXPECT_EQ(std::memcmp(a, b, 6), 0);
        EXPECT_NEAR(a[0], in[0], 64);
    }
}

TEST(Transform, ConstructionErrors)
{
    cProfile::ptr_t srgb = createSRGBProfile();
    cProfile named;
    named.deviceClass = iccSig("nmcl");
    {
        TestSupport::MessageLog log;
        EXPECT_FALSE(cXForm(&named, 0, srgb.get(), 0, 0, 0, nullptr, 3).isValid());
        EXPECT_TRUE(log.contains("Named color not supported"));
        EXPECT_FALSE(cXForm(srgb.get(), 0, &named, 0, 0, 0, nullptr, 3).isValid());
        EXPECT_TRUE(log.contains("Named color profiles are not supported as output"));
        EXPECT_FALSE(cXForm(srgb.get(), 0x4001a, srgb.get(), 0x6001a, 0, 0, nullptr, 3).isValid());
        EXPECT_TRUE(log.contains("Input profile is operating on wrong colorspace"));
        EXPECT_TRUE(cXForm(srgb.get(), 0x1a, srgb.get(), 0x1a, 0, cXForm::NoPrecalc, nullptr, 3).isValid());
    }
    cProfile::ptr_t cmyk = createCMYKProfile();
    cmyk->tags.erase(int32_t(iccSig("A2B0")));
    TestSupport::MessageLog log;
    EXPECT_FALSE(cXForm(cmyk.get(), 0x80022, srgb.get(), 0x6001a, 0, 0, nullptr, 3).isValid());
    EXPECT_TRUE(log.contains("Profile is unsuitable for input"));
}

TEST(TransformDeathTest, CallerErrorsEndTheProcess)
{
    cProfile::ptr_t srgb = createSRGBProfile();
    EXPECT_DEATH(cXForm(srgb.get(), 0, srgb.get(), 0, 4, 0, nullptr, 3), "intent mismatch");
    EXPECT_DEATH(cXForm(nullptr, 0, srgb.get(), 0, 0, 0, nullptr, 3), "Input profile cannot be nullptr");
}

TEST(Transform, GridPoints)
{
    struct Case { uint32_t space; uint32_t flags; int want; };
    for (const Case c : { Case { iccSig("CMYK"), 0, 17 }, { iccSig("CMYK"), cXForm::HighResPrecalc, 23 },
             { iccSig("CMYK"), cXForm::LowResPrecalc, 17 }, { iccSig("RGB "), cXForm::LowResPrecalc, 17 },
             { iccSig("GRAY"), cXForm::LowResPrecalc, 33 }, { iccSig("RGB "), 0, 33 }, { iccSig("6CLR"), 0, 7 },
             { iccSig("RGB "), cXForm::HighResPrecalc | cXForm::LowResPrecalc, 49 } })
        EXPECT_EQ(gridPointsOf(c.space, c.flags), c.want) << std::hex << c.space;
}

TEST(Transform, DeviceLinks)
{
    cProfile link;
    link.deviceClass = iccSig("link");
    link.colorSpace = iccSig("RGB ");
    link.pcs = iccSig("RGB ");
    cLUT grid(2, 3, 3, false);
    for (size_t i = 0; i < grid.table.size(); ++i)
        grid.table[i] = uint16_t(i % 3 == 0 ? ((i / 12) ? 0xFFFF : 0) : (i % 3 == 1 ? (((i / 6) % 2) ? 0xFFFF : 0) : (((i / 3) % 2) ? 0xFFFF : 0)));
    link.setTag(iccSig("A2B0"), grid);
    cProfile::ptr_t srgb = createSRGBProfile();
    TestSupport::MessageLog log;
    const cXForm t(&link, 0x60019, srgb.get(), 0x60019, 1, 0, nullptr, 3);
    ASSERT_TRUE(t.isValid());
    EXPECT_TRUE(log.contains("Output Profile profile should be nullptr"));
    EXPECT_FALSE(t.precalcLUT.interp.tetrahedral == false) << "switched to tetrahedral after the evaluator choice";
    const uint16_t in[3] = { 0x1234, 0x8000, 0xFFFF };
    uint16_t out[16];
    t.Evaluate(in, out);
    EXPECT_NEAR(out[0], 0x1234, 1);
    EXPECT_NEAR(out[1], 0x8000, 1);
    cProfile empty;
    empty.deviceClass = iccSig("link");
    EXPECT_FALSE(cXForm(&empty, 0, nullptr, 0, 0, 0, nullptr, 3).isValid());
    EXPECT_TRUE(log.contains("Noncompliant device-link profile"));
    // Lists: two display profiles equal the pair; a link in a pair is refused.
    const cXForm pair(srgb.get(), 0x60019, srgb.get(), 0x60019, 0, 0, nullptr, 3);
    const cXForm list(std::vector<const cProfile*> { srgb.get(), srgb.get() }, 0x60019, 0x60019, 0, 0);
    ASSERT_TRUE(list.isValid());
    EXPECT_EQ(list.precalcLUT.table, pair.precalcLUT.table);
    EXPECT_FALSE(cXForm(std::vector<const cProfile*> { &link, srgb.get() }, 0x60019, 0x60019, 0, 0).isValid());
}

TEST(Transform, MultiProfileChain)
{
    cProfile::ptr_t srgb = createSRGBProfile();
    cProfile::ptr_t lab = labD50();
    const cXForm three(std::vector<const cProfile*> { srgb.get(), lab.get(), srgb.get() }, 0x60019, 0x60019, 1, 0);
    ASSERT_TRUE(three.isValid());
    for (int v = 0; v < 256; v += 17) {
        const uint16_t in[3] = { uint16_t(v * 257), uint16_t(v * 257), uint16_t((255 - v) * 257) };
        uint16_t out[16];
        three.Evaluate(in, out);
        EXPECT_NEAR(out[0], in[0], 3 * 257) << v;
        EXPECT_NEAR(out[2], in[2], 3 * 257) << v;
    }
}

TEST(Transform, ProcessingCarriesExtraChannels)
{
    cProfile::ptr_t srgb = createSRGBProfile();
    const cXForm t(srgb.get(), 0x6001a, srgb.get(), 0x6009a, 1, 0, nullptr, 3);
    ASSERT_TRUE(t.isValid());
    const uint16_t src[3] = { 100, 200, 300 };
    uint16_t dst[4] = { 1, 1, 1, 1 };
    cInternalProcessing p(&t, 0x6001a, 0x6009a);
    p.process(src, dst, 0);
    p.process(src, dst, -5);
    EXPECT_EQ(dst[0], 1) << "no pixels, no writes";
    p.process(src, dst, 1);
    EXPECT_EQ(dst[3], 0xFFFF) << "an output-only extra channel reads as full scale";
    const uint16_t rgba[4] = { 5, 6, 7, 1234 };
    uint16_t out[4] = {};
    cInternalProcessing(&t, 0x6009a, 0x6009a).process(rgba, out, 1);
    EXPECT_EQ(out[3], 1234);
}

TEST(Transform, BlackPreservationKeepsPureBlack)
{
    cProfile::ptr_t cmyk = createCMYKProfile();
    ASSERT_TRUE(cmyk);
    for (uint32_t flag : { uint32_t(cXForm::PreserveBlackInk), uint32_t(cXForm::PreserveBlackPlane) }) {
        const cXForm t(cmyk.get(), 0x80022, cmyk.get(), 0x80022, 0, flag, nullptr, 3);
        ASSERT_TRUE(t.isValid()) << flag;
        for (int k = 0; k <= 65535; k += 4369) {
            const uint16_t in[4] = { 0, 0, 0, uint16_t(k) };
            uint16_t out[16] = {};
            t.Evaluate(in, out);
            EXPECT_EQ(out[0] | out[1] | out[2], 0) << "flag " << flag << " k " << k;
            if (k == 65535) {
                EXPECT_GT(out[3], 50000);
            }
        }
    }
    // Without preservation a colorimetric round trip builds black from all four inks.
    const cXForm plain(cmyk.get(), 0x80022, cmyk.get(), 0x80022, 0, 0, nullptr, 3);
    const uint16_t deep[4] = { 0, 0, 0, 0xFFFF };
    uint16_t out[16] = {};
    plain.Evaluate(deep, out);
    EXPECT_GT(out[0] + out[1] + out[2], 0);
}

TEST(Transform, GamutCheckGivesTheAlarm)
{
    cProfile::ptr_t srgb = createSRGBProfile();
    cProfile::ptr_t cmyk = createCMYKProfile();
    const cXForm t(srgb.get(), 0x6001a, srgb.get(), 0x6001a, 1, cXForm::GamutCheck, cmyk.get(), 1);
    ASSERT_TRUE(t.isValid());
    ASSERT_TRUE(t.gamutLUT.isUsable());
    const uint16_t blue[16] = { 0, 0, 0xFFFF };
    uint16_t out[16] = {};
    t.Evaluate(blue, out);
    EXPECT_EQ(out[0], 0x8FFF);
    EXPECT_EQ(out[3], 0);
    const uint16_t grey[16] = { 0x8000, 0x8000, 0x8000 };
    t.Evaluate(grey, out);
    EXPECT_NEAR(out[0], 0x8000, 0x200);
}

TEST(BlackPoint, Detection)
{
    cProfile::ptr_t lab = labD50();
    cProfile::ptr_t cmyk = createCMYKProfile();
    sCIEXYZ black;
    ASSERT_TRUE(detectBlackPoint(black, cmyk.get(), 0, true, lab.get()));
    EXPECT_LE(xyzToLab(black).L, 50.0f + 1e-3f);
    EXPECT_NEAR(xyzToLab(black).a, 0.0f, 1e-3);
    EXPECT_GT(black.Y, 0.0f) << "ink black is not zero light";
    sCIEXYZ relative;
    ASSERT_TRUE(detectBlackPoint(relative, cmyk.get(), 1, true, lab.get()));
    EXPECT_GT(relative.Y, 0.0f);
    // A version 4 profile that is no matrix shaper gets the fixed perceptual black.
    cmyk->version = 0x04200000;
    ASSERT_TRUE(detectBlackPoint(black, cmyk.get(), 0, true, lab.get()));
    EXPECT_EQ(black.X, 0.00336f);
    EXPECT_EQ(black.Y, 0.0034731f);
    EXPECT_EQ(black.Z, 0.00287f);
    cProfile::ptr_t srgb = createSRGBProfile();
    ASSERT_TRUE(detectBlackPoint(black, srgb.get(), 0, true, lab.get()));
    EXPECT_NEAR(black.Y, 0.0f, 1e-4);
    cProfile xyzSpace;
    xyzSpace.colorSpace = iccSig("XYZ ");
    EXPECT_FALSE(blackPointFromColorant(black, &xyzSpace, 0, true, lab.get()));
}

TEST(Transform, SoftProofing)
{
    cProfile::ptr_t srgb = createSRGBProfile();
    cProfile::ptr_t cmyk = createCMYKProfile();
    const cXForm proofed(srgb.get(), 0x6001a, srgb.get(), 0x6001a, 1, cXForm::SoftProofing | cXForm::NoPrecalc, cmyk.get(), 1);
    ASSERT_TRUE(proofed.isValid());
    EXPECT_TRUE(proofed.proofPreviewLUT.isUsable());
    const cXForm plain(srgb.get(), 0x6001a, srgb.get(), 0x6001a, 1, cXForm::NoPrecalc, nullptr, 3);
    const uint16_t blue[16] = { 0, 0, 0xFFFF }, grey[16] = { 0x8000, 0x8000, 0x8000 };
    uint16_t a[16] = {}, b[16] = {};
    proofed.Evaluate(blue, a);
    plain.Evaluate(blue, b);
    EXPECT_GT(std::abs(int(a[0]) - int(b[0])) + std::abs(int(a[1]) - int(b[1])), 0x1000) << "print blue is duller than screen blue";
    proofed.Evaluate(grey, a);
    EXPECT_NEAR(a[0], 0x8000, 0x400);
    EXPECT_NEAR(a[1], a[2], 0x400) << "grey stays grey";
    // A proof profile that can neither be simulated nor has preview tables is dropped.
    cProfile blank;
    blank.colorSpace = iccSig("CMYK");
    blank.pcs = iccSig("Lab ");
    TestSupport::MessageLog log;
    const cXForm dropped(srgb.get(), 0x6001a, srgb.get(), 0x6001a, 1, cXForm::SoftProofing | cXForm::NoPrecalc, &blank, 1);
    EXPECT_TRUE(log.contains("Sorry, the proof profile has not previewing capabilities"));
    EXPECT_TRUE(dropped.isValid());
    EXPECT_FALSE(dropped.proofPreviewLUT.isUsable());
}

TEST(Transform, TagChoice)
{
    cProfile::ptr_t srgb = createSRGBProfile();
    cProfile::ptr_t lab = labD50();
    // An A2B0 that maps every colour to XYZ black: used by default, ignored with IgnoreInputLUT.
    cProfile::ptr_t withTable = createSRGBProfile();
    const cLUT black(2, 3, 3, false);
    withTable->setTag(iccSig("A2B0"), black);
    const uint16_t red[16] = { 0xFFFF, 0, 0 };
    uint16_t a[16] = {}, b[16] = {}, c[16] = {};
    cXForm(withTable.get(), 0x6001a, lab.get(), 0x4001a, 0, cXForm::NoPrecalc, nullptr, 3).Evaluate(red, a);
    EXPECT_EQ(a[0], 0);
    cXForm(withTable.get(), 0x6001a, lab.get(), 0x4001a, 0, cXForm::NoPrecalc | cXForm::IgnoreInputLUT, nullptr, 3).Evaluate(red, b);
    cXForm(srgb.get(), 0x6001a, lab.get(), 0x4001a, 0, cXForm::NoPrecalc, nullptr, 3).Evaluate(red, c);
    EXPECT_GT(b[0], 0x6000);
    EXPECT_EQ(std::memcmp(b, c, 6), 0);
    // Relative colorimetric without A2B1 falls back to A2B0.
    cXForm(withTable.get(), 0x6001a, lab.get(), 0x4001a, 1, cXForm::NoPrecalc, nullptr, 3).Evaluate(red, a);
    EXPECT_EQ(a[0], 0);
    // An abstract output profile without B2A0 is used through its A2B0.
    cProfile::ptr_t abstract = labD50();
    abstract->tags.erase(int32_t(iccSig("B2A0")));
    const cXForm toAbstract(lab.get(), 0x4001a, abstract.get(), 0x4001a, 0, cXForm::NoPrecalc, nullptr, 3);
    ASSERT_TRUE(toAbstract.isValid());
    const uint16_t mid[16] = { 0x8000, 0x7000, 0x9000 };
    toAbstract.Evaluate(mid, a);
    EXPECT_EQ(std::memcmp(a, mid, 6), 0);
}

// Black point compensation moves the source's black onto the destination's: the deepest ink of the
// CMYK profile, whose black is well above zero light, lands on Lab's black (L 0) with it, and stays
// where the plain transform puts it without it. White stays white either way.
TEST(BlackPoint, CompensationMapsTheSourceBlackOntoTheDestinationBlack)
{
    cProfile::ptr_t cmyk = createCMYKProfile();
    cProfile::ptr_t lab = labD50();
    ASSERT_TRUE(cmyk);
    const uint16_t black[16] = { 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF }, paper[16] = {};
    const double lPerUnit = 100.0 / 0xFF00; // L 100 is 0xFF00, a and b 0 are 0x8000
    for (int intent : { 0, 1 }) {
        const cXForm plain(cmyk.get(), 0x80022, lab.get(), 0x4001a, intent, cXForm::NoPrecalc, nullptr, 3);
        const cXForm compensated(cmyk.get(), 0x80022, lab.get(), 0x4001a, intent,
            cXForm::NoPrecalc | cXForm::BlackPointCompensation, nullptr, 3);
        ASSERT_TRUE(plain.isValid() && compensated.isValid()) << intent;
        uint16_t without[16] = {}, with[16] = {};
        plain.Evaluate(black, without);
        compensated.Evaluate(black, with);
        const double lWithout = without[0] * lPerUnit, lWith = with[0] * lPerUnit;
        EXPECT_LT(lWith, 1.0) << "intent " << intent << ": the ink black lands on L 0 (within 1)";
        EXPECT_GT(lWithout, lWith + 3.0) << "intent " << intent << ": without compensation the ink black stays lighter";
        EXPECT_NEAR(with[1], 0x8000, 0x200) << "intent " << intent << ": a stays neutral";
        EXPECT_NEAR(with[2], 0x8000, 0x200) << "intent " << intent << ": b stays neutral";
        plain.Evaluate(paper, without);
        compensated.Evaluate(paper, with);
        EXPECT_NEAR(with[0] * lPerUnit, without[0] * lPerUnit, 0.5) << "intent " << intent << ": paper white stays";
    }
}
