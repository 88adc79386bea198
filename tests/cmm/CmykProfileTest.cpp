// The built-in CMYK profile is the one this engine makes from its ink model, and behaves as a print
// profile should: paper white, a dark neutral ink black, and separations that print back the colour
// asked for where the inks can print it.
#include "cmm/CmykInkModel.h"
#include "cmm/cLUT.h"
#include "cmm/cXForm.h"

#include <QBuffer>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qorva::CMM;

namespace {

QByteArray bytesOf(cProfile& p)
{
    QBuffer buffer;
    EXPECT_TRUE(p.save(&buffer));
    return buffer.data();
}

sCIELab decodeLab(const uint16_t* v)
{
    return {float(v[0] * 100.0 / 0xFF00), float(v[1] / 256.0 - 128.0), float(v[2] / 256.0 - 128.0)};
}

} // namespace

TEST(BuiltInCmyk, IsWhatTheEngineMakesFromTheInkModel)
{
    QFile resource(QStringLiteral(":/profile/cmyk.icc"));
    cProfile::ptr_t loaded = createCMYKProfile();
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    cProfile::ptr_t built = buildInkModelCMYKProfile();
    const QByteArray made = bytesOf(*built), shipped = resource.readAll();
    ASSERT_EQ(made.size(), shipped.size()) << "regenerate with make_cmyk_profile";
    // Every table element within one unit: another compiler or maths library may round a last bit
    // differently.
    cProfile::ptr_t again(new cProfile);
    ASSERT_TRUE(again->loadFromMemory(made.constData(), made.size()));
    for (uint32_t sig : { iccSig("A2B0"), iccSig("B2A0") }) {
        const cLUT* want = again->tagValue<cLUT>(sig);
        const cLUT* have = loaded->tagValue<cLUT>(sig);
        ASSERT_TRUE(want && have);
        ASSERT_EQ(want->table.size(), have->table.size());
        for (size_t i = 0; i < want->table.size(); ++i)
            ASSERT_LE(std::abs(int(want->table[i]) - int(have->table[i])), 1) << "regenerate with make_cmyk_profile";
    }
    EXPECT_EQ(loaded->deviceClass, iccSig("prtr"));
    EXPECT_EQ(loaded->colorSpace, iccSig("CMYK"));
    EXPECT_EQ(loaded->pcs, iccSig("Lab "));
    EXPECT_EQ(loaded->version, 0x02100000u);
    for (const char* sig : { "A2B0", "A2B1", "A2B2", "B2A0", "B2A1", "B2A2", "wtpt", "desc", "cprt" })
        EXPECT_TRUE(loaded->HasTag(iccSig(*reinterpret_cast<const char(*)[5]>(sig)))) << sig;
}

TEST(BuiltInCmyk, InkModelPaperInksAndBlack)
{
    const sCIELab paper = inkModelLab(0, 0, 0, 0);
    EXPECT_NEAR(paper.L, 100.0f, 1e-3f);
    EXPECT_NEAR(paper.a, 0.0f, 1e-3f);
    const sCIELab black = inkModelLab(1, 1, 1, 1), k = inkModelLab(0, 0, 0, 1);
    EXPECT_GT(black.L, 5.0f) << "printed black reflects some light";
    EXPECT_LT(black.L, 25.0f);
    EXPECT_LT(black.L, k.L) << "four inks are darker than black alone";
    EXPECT_NEAR(k.a, 0.0f, 3.0f);
    EXPECT_NEAR(k.b, 0.0f, 3.0f);
    const sCIELab c = inkModelLab(1, 0, 0, 0), m = inkModelLab(0, 1, 0, 0), y = inkModelLab(0, 0, 1, 0);
    EXPECT_LT(c.a, -15.0f) << "cyan is greenish-blue";
    EXPECT_LT(c.b, -15.0f);
    EXPECT_GT(m.a, 40.0f) << "magenta is red-blue";
    EXPECT_GT(y.b, 60.0f) << "yellow";
    // More ink, darker: the model is monotone in every ink.
    for (double v = 0.0; v < 1.0; v += 0.125) {
        EXPECT_GT(inkModelLab(v, 0, 0, 0).L, inkModelLab(v + 0.125, 0, 0, 0).L);
        EXPECT_GT(inkModelLab(0, 0, 0, v).L, inkModelLab(0, 0, 0, v + 0.125).L);
    }
}

// Separating the colour of an ink combination and printing the separation gives the colour back, to
// the accuracy of the tables (9 grid points per ink forward, 17 per Lab axis back): within about 2
// on average and 8 at worst, the worst in dark colours with black.
TEST(BuiltInCmyk, SeparationsPrintBackTheColourAskedFor)
{
    cProfile::ptr_t cmyk = createCMYKProfile();
    const sCIExyY d50 = xyzToxyY(kD50);
    cProfile::ptr_t lab = createLabProfile(&d50);
    const cXForm toCmyk(lab.get(), 0x4001a, cmyk.get(), 0x80022, 1, cXForm::NoPrecalc, nullptr, 3);
    const cXForm toLab(cmyk.get(), 0x80022, lab.get(), 0x4001a, 1, cXForm::NoPrecalc, nullptr, 3);
    ASSERT_TRUE(toCmyk.isValid() && toLab.isValid());
    double worst = 0.0, sum = 0.0;
    int count = 0;
    for (double c : { 0.0, 0.3, 0.7 })
        for (double m : { 0.0, 0.4, 0.8 })
            for (double y : { 0.0, 0.5, 0.9 })
                for (double k : { 0.0, 0.4 }) {
                    const sCIELab want = inkModelLab(c, m, y, k);
                    const uint16_t in[16] = { uint16_t(std::lround(want.L * 0xFF00 / 100.0)),
                        uint16_t(std::lround((want.a + 128.0) * 256.0)), uint16_t(std::lround((want.b + 128.0) * 256.0)) };
                    uint16_t inks[16] = {}, back[16] = {};
                    toCmyk.Evaluate(in, inks);
                    toLab.Evaluate(inks, back);
                    const double e = Qorva::CMM::deltaE(decodeLab(back), want);
                    worst = std::max(worst, e);
                    sum += e;
                    ++count;
                    EXPECT_LT(e, 8.0) << c << " " << m << " " << y << " " << k;
                }
    EXPECT_LT(sum / count, 2.5) << "worst " << worst;
    // A neutral grey separates with black ink in it and prints back neutral.
    const uint16_t grey[16] = { uint16_t(30 * 0xFF00 / 100), 0x8000, 0x8000 };
    uint16_t inks[16] = {}, back[16] = {};
    toCmyk.Evaluate(grey, inks);
    EXPECT_GT(inks[3], 0x3000) << "dark grey takes black ink";
    toLab.Evaluate(inks, back);
    EXPECT_NEAR(decodeLab(back).a, 0.0f, 2.0f);
    EXPECT_NEAR(decodeLab(back).b, 0.0f, 2.0f);
}
