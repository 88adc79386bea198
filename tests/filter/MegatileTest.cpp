#include "FilterTestSupport.h"
#include "filter/MegatileProcessing.h"

#include <gtest/gtest.h>

using namespace FilterTest;
using namespace Qorva::DataStorage;

TEST(Megatiles, LengthSplitsAxesIntoNearEqualParts)
{
    using Qorva::HushwrightFilterDetail::megatileLength;
    struct Case { int n, want; };
    for (const Case c : {Case{1, 1}, Case{1535, 1535}, Case{1536, 768}, Case{2560, 854}, Case{6000, 1000}})
        EXPECT_EQ(megatileLength(c.n, 1024), c.want) << c.n;
}

namespace {

// Out1 = sum of the 5 x 5 clamped neighbourhood, out2 = the source; reads only within the border.
template <int Edge>
class BoxSum : public Qorva::MegatileProcessing<float, Edge>
{
public:
    using Rect = Qorva::Detail::RectT<int>;
    bool processTile(Rect b, const float* src, Rect tile, float* out1, float* out2, ProgressData*) override
    {
        ++calls;
        const int w = b.width(), h = b.height();
        for (int y = tile.y1; y < tile.y2; ++y)
            for (int x = tile.x1; x < tile.x2; ++x) {
                float s = 0.0f;
                for (int j = -2; j <= 2; ++j)
                    for (int i = -2; i <= 2; ++i)
                        s += src[std::size_t(std::clamp(y + j - b.y1, 0, h - 1)) * w + std::clamp(x + i - b.x1, 0, w - 1)];
                out1[std::size_t(y - b.y1) * w + (x - b.x1)] = s;
                out2[std::size_t(y - b.y1) * w + (x - b.x1)] = src[std::size_t(y - b.y1) * w + (x - b.x1)];
            }
        return !failAt || calls < failAt;
    }
    int calls = 0;
    int failAt = 0;
};

struct Channels
{
    explicit Channels(int w, int h) : src(QSize(w, h), ElementFloat), a(QSize(w, h), ElementFloat), b(QSize(w, h), ElementFloat)
    {
        const auto v = noisyImage(w, h, 1, 11);
        setData(src, src.bounds(), v.data(), unsigned(w * 4));
    }
    std::vector<float> read(const DataChannel& c) const
    {
        std::vector<float> v(std::size_t(c.width) * c.height);
        getData(c, c.bounds(), v.data(), unsigned(c.width * 4));
        return v;
    }
    template <class P>
    void attach(P& p)
    {
        p.src = &src;
        p.dst1 = &a;
        p.dst2 = &b;
        p.border = 2;
    }
    DataChannel src, a, b;
};

} // namespace

TEST(Megatiles, ResultDoesNotDependOnTheSplit)
{
    Channels one(50, 40), many(50, 40);
    BoxSum<1024> whole;
    one.attach(whole);
    ASSERT_TRUE(whole.run(one.src.bounds(), nullptr));
    BoxSum<16> split;
    many.attach(split);
    ASSERT_TRUE(split.run(many.src.bounds(), nullptr));
    EXPECT_EQ(whole.calls, 1);
    EXPECT_EQ(split.calls, 9); // 50 -> 3 x 17, 40 -> 3 x 14
    EXPECT_EQ(one.read(one.a), many.read(many.a));
    EXPECT_EQ(one.read(one.src), many.read(many.b));
}

TEST(Megatiles, OutsideRectDoesNothingAndFailureStops)
{
    Channels c(20, 20);
    BoxSum<8> p;
    c.attach(p);
    EXPECT_TRUE(p.run(Rect{30, 30, 40, 40}, nullptr));
    EXPECT_EQ(p.calls, 0);

    // A processor failing on its second megatile: the first is written, the second is not.
    p.failAt = 2;
    EXPECT_FALSE(p.run(c.src.bounds(), nullptr));
    EXPECT_EQ(p.calls, 2);
    const auto out = c.read(c.b), src = c.read(c.src);
    EXPECT_EQ(out[0], src[0]);
    EXPECT_EQ(out[10], 0.0f);

    ProgressData progress;
    progress.cancel();
    BoxSum<8> q;
    c.attach(q);
    EXPECT_FALSE(q.run(c.src.bounds(), &progress));
    EXPECT_EQ(q.calls, 0);
}
