#include "storage/functors/ApplyProcessing.h"
#include "storage/functors/DataProcessing2.h"

#include "FunctorTestSupport.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

using namespace Qorva::DataStorage;
using namespace FunctorTest;

namespace {

struct InvertCase
{
    int d, s;
    double in, want;
};

const InvertCase kInvertCases[] = {
    {-1, -3, 0.0, 255},   {-1, -3, 0.25, 191},  {-1, -3, 0.5, 128}, {-1, -3, 1.0, 0},
    {-1, -2, 0, 255},     {-1, -2, 128, 254},   {-1, -2, 32768, 127}, {-1, -2, 65535, 0},
    {-2, -3, 0.5, 32768}, {-3, -1, 0, 1.0},     {-3, -1, 128, double(0.49803925f)},
    {-1, -1, 0, 255},     {-2, -1, 1, 254 * 257}, {-2, -2, 1, 65534}, {-3, -3, 0.25, 0.75},
    {-3, -2, 65535, 0.0},
};

class InvertCases : public ::testing::TestWithParam<InvertCase>
{};

using Dissolve = DataProcessing_alpha_dissolve<-1, -1>;

} // namespace

TEST_P(InvertCases, ComplementInTheDestinationRange)
{
    const InvertCase& c = GetParam();
    DataProcessingPtr f = createInvert(c.d, c.s);
    EXPECT_EQ(processOne(*f, {c.in}), c.want);
}

INSTANTIATE_TEST_SUITE_P(Examples, InvertCases, ::testing::ValuesIn(kInvertCases),
                         [](const ::testing::TestParamInfo<InvertCase>& i) {
                             return Qorva::TestSupport::typeCaseName(i.param.d, {i.param.s}, i.index);
                         });

TEST(Invert, UniformTileInvertedOnceAndShared)
{
    const DataChannel src = uniformChannel(-2, 64, 64, 65535);
    DataChannel dst(QSize(64, 64), -1);
    const DataChannel filled = uniformChannel(-1, 64, 64, 7);
    dst.fillRect(dst.bounds(), &filled); // any other content
    DataProcessingPtr f = createInvert(-1, -2);
    ProcessingTarget t;
    t.channel = &dst;
    t.region = Region(RectT<int>{0, 0, 64, 64});
    applyProcessing2(*f, t, {&src, {0, 0}}, nullptr);
    const DataChannel zero(QSize(64, 64), -1);
    EXPECT_EQ(dst.tileAt(0), zero.tileAt(0));
}

TEST(Dissolve, LevelFollowsTheOpacityInTheSourceRange)
{
    DataProcessingPtr a = createAlphaDissolve(-1, -1, 0);
    DataProcessingPtr b = createAlphaDissolve(-1, -2, 0);
    DataProcessingPtr c = createAlphaDissolve(-1, -3, 0);
    auto& l8 = dynamic_cast<DataProcessing_alpha_dissolve<-1, -1>&>(*a).level;
    auto& l16 = dynamic_cast<DataProcessing_alpha_dissolve<-1, -2>&>(*b).level;
    auto& lf = dynamic_cast<DataProcessing_alpha_dissolve<-1, -3>&>(*c).level;
    EXPECT_EQ(l8, 255) << "a new functor dissolves by the alpha alone";
    EXPECT_EQ(l16, 65535);
    EXPECT_EQ(lf, 1.0f);
    EXPECT_EQ(a->opacity, 0.0f);
    struct Case { float o; int w8, w16; float wf; };
    for (Case k : {Case{0.5f, 128, 32768, 0.5f}, Case{0.3f, 77, 19661, 0.3f}, Case{1.7f, 255, 65535, 1.0f},
                   Case{-1.0f, 0, 0, 0.0f}}) {
        a->setOpacity(k.o);
        b->setOpacity(k.o);
        c->setOpacity(k.o);
        EXPECT_EQ(l8, k.w8) << k.o;
        EXPECT_EQ(l16, k.w16) << k.o;
        EXPECT_EQ(lf, k.wf) << k.o;
        EXPECT_EQ(a->opacity, k.o);
        EXPECT_EQ(a->isTrivial(), k.w8 == 0);
    }
    EXPECT_EQ(dynamic_cast<Dissolve&>(*a).seed, 1);
    EXPECT_EQ(dynamic_cast<Dissolve&>(*createAlphaDissolve(-1, -1, 7)).seed, 7);
}

TEST(Dissolve, ThresholdsOfWholeTileRunsAndPieces)
{
    // A whole-tile run is one row: k = 1 + x.
    const std::array<int, 4> seed1{55198, 21972, 38710, 39672};
    const std::array<int, 4> seed7{29260, 32912, 19172, 17444};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(Dissolve::threshold(1, 1 + x, x), seed1[std::size_t(x)]) << x;
        EXPECT_EQ(Dissolve::threshold(7, 1 + x, x), seed7[std::size_t(x)]) << x;
    }
    // A 2 x 2 piece of tile 5, seed 1: k = (2 - row) + x.
    EXPECT_EQ(Dissolve::threshold(6, 2, 0), 53128);
    EXPECT_EQ(Dissolve::threshold(6, 3, 1), 15952);
    EXPECT_EQ(Dissolve::threshold(6, 1, 0), 16407);
    EXPECT_EQ(Dissolve::threshold(6, 2, 1), 64121);
}

TEST(Dissolve, ElementsBecomeZeroOrFull)
{
    DataProcessingPtr f = createAlphaDissolve(-1, -1, 0);
    f->setOpacity(1.0f);
    Elements e;
    for (int i = 0; i < 4; ++i)
        e.src[0][i] = 86; // v = 86 * 257 = 22102
    const int size[2] = {4, 1};
    f->process2(e.dst, e.src[0], size, 0);
    EXPECT_EQ((std::array<int, 4>{e.dst[0], e.dst[1], e.dst[2], e.dst[3]}), (std::array<int, 4>{0, 255, 0, 0}));

    DataProcessingPtr g = createAlphaDissolve(-3, -2, 0);
    for (int t : {0, 3, 77})
        for (double v : {0.0, 65535.0}) {
            Elements h;
            storeValue(-2, h.src[0], v);
            const int one[2] = {1, 1};
            g->process2(h.dst, h.src[0], one, t);
            EXPECT_EQ(loadValue(-3, h.dst), v == 0 ? 0.0 : 1.0) << "0 stays 0, full stays full";
        }
}

TEST(Dissolve, AnalysisAndZeroOpacity)
{
    DataProcessingPtr f = createAlphaDissolve(-1, -1, 0);
    const unsigned char zero = 0, full = 255, half = 128;
    EXPECT_EQ(f->analyse1(&zero), 1);
    EXPECT_EQ(f->analyse1(&full), 1) << "full source at full level";
    EXPECT_EQ(f->analyse1(&half), 0);
    f->setOpacity(0.5f);
    EXPECT_EQ(f->analyse1(&full), 0);
    f->setOpacity(0.0f);
    EXPECT_EQ(f->analyse1(nullptr), -1);

    const DataChannel src = channelOf(-1, 100, 70, [](int x, int y) { return (x * 7 + y) % 256; });
    DataChannel dst = uniformChannel(-1, 100, 70, 255);
    ProcessingTarget t;
    t.channel = &dst;
    t.region = Region(RectT<int>{0, 0, 100, 70});
    applyProcessing2(*f, t, {&src, {0, 0}}, nullptr);
    const DataChannel zeros(QSize(64, 64), -1);
    EXPECT_EQ(dst.tileAt(0), zeros.tileAt(0)) << "opacity 0 writes shared zero tiles";
    EXPECT_EQ(valueAt(dst, 99, 69), 0);
}
