#include "processing/LinePasses.h"

#include "ProcessingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <utility>
#include <vector>

using namespace Qorva::DataStorage;

namespace {

using MaxU8 = LinePasses<std::uint8_t, fmax<std::uint8_t>>;
using MinU8 = LinePasses<std::uint8_t, fmin<std::uint8_t>>;
using MaxF = LinePasses<float, fmax<float>>;
using MinF = LinePasses<float, fmin<float>>;

// Reference: the extremum over the window of every line of the direction, lines found by walking
// back to their first point.
template <typename T, bool Max>
std::vector<T> naivePass(int w, int h, const std::vector<T>& src, int dx, int dy, int l)
{
    std::vector<T> out(src.size());
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::vector<T> line;
            int sx = x, sy = y;
            while (inside(sx - dx, sy - dy)) {
                sx -= dx;
                sy -= dy;
            }
            int index = 0;
            for (int px = sx, py = sy; inside(px, py); px += dx, py += dy) {
                if (px == x && py == y)
                    index = int(line.size());
                line.push_back(src[std::size_t(py * w + px)]);
            }
            const int n = int(line.size());
            T best = line[std::size_t(index)];
            for (int k = std::max(0, index - l); k <= std::min(n - 1, index + l); ++k)
                best = Max ? std::max(best, line[std::size_t(k)]) : std::min(best, line[std::size_t(k)]);
            out[std::size_t(y * w + x)] = best;
        }
    return out;
}

template <typename Passes>
void runStep(Passes& p, int dx, int dy, int w, int h, const std::uint8_t* src, int l, std::uint8_t* dst,
             ProgressData* progress)
{
    if (dx == 1 && dy == 0) {
        p.rowPass(w, h, src, l, dst, progress);
        return;
    }
    if (src != dst)
        std::memcpy(dst, src, std::size_t(w * h));
    p.runPass({dx, dy, l}, w, h, dst, progress);
}

const std::pair<int, int> AllSteps[] = {{1, 0}, {0, 1}, {4, 1},  {2, 1},  {1, 2}, {1, 4},
                                        {-4, 1}, {-2, 1}, {-1, 2}, {-1, 4}, {1, 1}, {-1, 1}};

} // namespace

TEST(LinePasses, RowExamples)
{
    struct Case
    {
        std::vector<float> in;
        int l;
        bool max;
        std::vector<float> want;
        const char* why;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{10, 50, 20, 0, 0, 90}, 1, true, {50, 50, 50, 20, 90, 90}, "fmax l=1"},
        {{10, 50, 20, 0, 0, 90}, 1, false, {10, 10, 0, 0, 0, 0}, "fmin l=1"},
        {{10, 50, 20, 0, 0, 90}, 0, true, {10, 50, 20, 0, 0, 90}, "l=0 copies"},
        {{10, 50, 20, 0, 0, 90}, 7, true, {90, 90, 90, 90, 90, 90}, "window wider than the line"},
        {{10, 50, 20}, 1, true, {50, 50, 50}, "n a multiple of the window"},
        {{7}, 3, false, {7}, "one point"},
        {{1, nan, 2}, 1, true, {nan, 2, 2}, "NaN under fmax"},
        {{1, nan, 2}, 1, false, {nan, 1, 2}, "NaN under fmin"},
    };
    for (const Case& c : cases) {
        std::vector<float> buf = c.in;
        const int n = int(buf.size());
        if (c.max) {
            MaxF p;
            p.rowPass(n, 1, buf.data(), c.l, buf.data(), nullptr);
        } else {
            MinF p;
            p.rowPass(n, 1, buf.data(), c.l, buf.data(), nullptr);
        }
        for (int i = 0; i < n; ++i) {
            if (std::isnan(c.want[size_t(i)]))
                EXPECT_TRUE(std::isnan(buf[size_t(i)])) << c.why << " at " << i;
            else
                EXPECT_EQ(buf[size_t(i)], c.want[size_t(i)]) << c.why << " at " << i;
        }
    }
    // +0 and -0 compare equal: the value held first (the centre) wins.
    std::vector<float> zeros = {+0.0f, -0.0f};
    MaxF p;
    p.rowPass(2, 1, zeros.data(), 1, zeros.data(), nullptr);
    EXPECT_TRUE(std::signbit(zeros[0]));
    EXPECT_TRUE(std::signbit(zeros[1]));
}

TEST(LinePasses, EveryDirectionMatchesTheWindowOfItsLines)
{
    const std::pair<int, int> sizes[] = {{5, 3}, {3, 7}, {1, 6}, {6, 1}, {17, 11}, {2, 2}};
    unsigned seed = 1;
    for (auto [w, h] : sizes)
        for (auto [dx, dy] : AllSteps)
            for (int l : {0, 1, 2, 5}) {
                const auto src = ProcessingTest::randomValues<std::uint8_t>(std::size_t(w * h), seed++);
                MaxU8 pmax;
                MinU8 pmin;
                std::vector<std::uint8_t> a(src.size()), b = src;
                runStep(pmax, dx, dy, w, h, src.data(), l, a.data(), nullptr);
                runStep(pmin, dx, dy, w, h, b.data(), l, b.data(), nullptr); // in place
                EXPECT_EQ(a, (naivePass<std::uint8_t, true>(w, h, src, dx, dy, l)))
                    << w << "x" << h << " step " << dx << "," << dy << " l " << l;
                EXPECT_EQ(b, (naivePass<std::uint8_t, false>(w, h, src, dx, dy, l)))
                    << w << "x" << h << " step " << dx << "," << dy << " l " << l;
            }
}

TEST(LinePasses, PeriodicExamplesLineCountsAndCancel)
{
    std::vector<std::uint8_t> a(15, 0);
    a[1 * 5 + 2] = 9;
    MaxU8 pmax;
    pmax.periodicLinePass<2, 1>(5, 3, a.data(), 1, a.data(), nullptr);
    std::vector<std::uint8_t> want(15, 0);
    want[0] = want[7] = want[14] = 9;
    EXPECT_EQ(a, want);

    std::vector<std::uint8_t> b(9, 5);
    b[4] = 1;
    MinU8 pmin;
    pmin.periodicLinePass<-1, 1>(3, 3, b.data(), 1, b.data(), nullptr);
    EXPECT_EQ(b, (std::vector<std::uint8_t>{5, 5, 1, 5, 1, 5, 1, 5, 5}));

    // Steps counted: one per line, lines without points included (W = 3 with the step (4,1)).
    struct Count
    {
        int dx, dy, w, h, lines;
    };
    const Count counts[] = {{4, 1, 3, 5, 3 + 20 - 4}, {-4, 1, 3, 5, 19}, {1, 4, 5, 2, 20 + 2 - 4},
                            {-1, 2, 4, 6, 8 + 6 - 2}, {1, 1, 4, 6, 9},     {-1, 1, 4, 6, 9}};
    for (const Count& c : counts) {
        std::vector<std::uint8_t> buf(std::size_t(c.w * c.h), 3);
        ProgressData progress(true); // plain mode: no stages, so the counts stay readable
        pmax.runPass({c.dx, c.dy, 2}, c.w, c.h, buf.data(), &progress);
        EXPECT_EQ(progress.steps, c.lines) << c.dx << "," << c.dy;
        EXPECT_EQ(progress.done.load(), c.lines) << c.dx << "," << c.dy;
    }

    // Cancelled before the pass: the first line is still processed, no step is counted.
    std::vector<std::uint8_t> rows = {0, 9, 0, 0, 9, 0};
    ProgressData cancelled;
    cancelled.cancel();
    pmax.rowPass(3, 2, rows.data(), 1, rows.data(), &cancelled);
    EXPECT_EQ(rows, (std::vector<std::uint8_t>{9, 9, 9, 0, 9, 0}));
    EXPECT_EQ(cancelled.done.load(), 0);
}

TEST(LinePasses, PolygonSequences)
{
    // An isolated maximum under kind 8: l1 = 1, l2 = 0 gives the 3 x 3 square, l2 = 1 the octagon.
    const int w = 15, h = 15;
    for (int l2 : {0, 1}) {
        std::vector<std::uint8_t> buf(w * h, 0);
        buf[7 * w + 7] = 200;
        MaxU8 p;
        p.applyPolygon8(w, h, buf.data(), 1, l2, 1, buf.data(), nullptr);
        int count = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int ax = std::abs(x - 7), ay = std::abs(y - 7);
                const bool inShape = l2 == 0 ? (ax <= 1 && ay <= 1) : (ax <= 3 && ay <= 3 && ax + ay <= 4);
                EXPECT_EQ(buf[size_t(y * w + x)], inShape ? 200 : 0) << x << "," << y << " l2 " << l2;
                count += buf[size_t(y * w + x)] != 0;
            }
        EXPECT_EQ(count, l2 == 0 ? 9 : 37);
    }

    // Two interleaved channels are processed apart and each matches a one-channel call; uniform stays
    // uniform for every kind.
    const auto a = ProcessingTest::randomValues<std::uint8_t>(9 * 8, 3);
    const auto b = ProcessingTest::randomValues<std::uint8_t>(9 * 8, 4);
    std::vector<std::uint8_t> two(2 * a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        two[2 * i] = a[i];
        two[2 * i + 1] = b[i];
    }
    MinU8 p;
    std::vector<std::uint8_t> oneA = a, oneB = b;
    p.applyPolygon24(9, 8, two.data(), 1, 1, 1, 1, 2, two.data(), nullptr);
    p.applyPolygon24(9, 8, oneA.data(), 1, 1, 1, 1, 1, oneA.data(), nullptr);
    p.applyPolygon24(9, 8, oneB.data(), 1, 1, 1, 1, 1, oneB.data(), nullptr);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(two[2 * i], oneA[i]);
        EXPECT_EQ(two[2 * i + 1], oneB[i]);
    }
    for (int kind : {8, 12, 16, 24}) {
        std::vector<float> flat(40, 0.25f);
        MaxF f;
        if (kind == 8)
            f.applyPolygon8(8, 5, flat.data(), 2, 1, 1, flat.data(), nullptr);
        else if (kind == 12)
            f.applyPolygon12(8, 5, flat.data(), 2, 1, 1, flat.data(), nullptr);
        else if (kind == 16)
            f.applyPolygon16(8, 5, flat.data(), 2, 1, 1, 1, flat.data(), nullptr);
        else
            f.applyPolygon24(8, 5, flat.data(), 2, 1, 1, 1, 1, flat.data(), nullptr);
        EXPECT_EQ(std::set<float>(flat.begin(), flat.end()), std::set<float>{0.25f}) << kind;
    }

    // A cancel before the call leaves a one-channel in-place tile unchanged.
    std::vector<std::uint8_t> tile = a;
    ProgressData cancelled;
    cancelled.cancel();
    MaxU8 q;
    q.applyPolygon16(9, 8, tile.data(), 1, 1, 1, 1, tile.data(), &cancelled);
    EXPECT_EQ(tile, a);
}
