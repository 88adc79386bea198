#include "storage/tiles/ContentBounds.h"
#include "storage/tiles/DataChannel.h"
#include "storage/core/ElementTraits.h"
#include "storage/image/MaskOutline.h"

#include "ChannelTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace Qorva::DataStorage;
using namespace ChannelTestUtil;
using R = RectT<int>;

namespace {

void PrintTo(const R& r, std::ostream* os)
{
    *os << "{" << r.x1 << ", " << r.y1 << ", " << r.x2 << ", " << r.y2 << "}";
}

} // namespace

namespace Qorva::Detail {
void PrintTo(const RectT<int>& r, std::ostream* os)
{
    ::PrintTo(r, os);
}
} // namespace Qorva::Detail

TEST(ContentBounds, FindsTheExactBoundingRectangle)
{
    DataChannel zeros(QSize(200, 150), ElementU8);
    EXPECT_EQ(contentBounds(zeros, {10, 20, 180, 140}), (R{180, 140, 10, 20})) << "nothing: inverted";
    EXPECT_EQ(contentBounds(zeros, {300, 300, 400, 400}), (R{0, 0, 0, 0})) << "outside the channel";
    EXPECT_EQ(contentBounds(DataChannel(QSize(10, 10), 3), {0, 0, 10, 10}), (R{0, 0, 0, 0})) << "user type";

    // One element, anywhere, across tiles; the scans below cover every pass.
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{130, 70}, std::pair{199, 149}, std::pair{64, 127}}) {
        DataChannel one(QSize(200, 150), ElementU8);
        put<std::uint8_t>(one, x, y, 1);
        EXPECT_EQ(contentBounds(one, one.bounds()), (R{x, y, x + 1, y + 1})) << x << "," << y;
    }
    // Several elements whose extremes come from different passes.
    DataChannel scattered(QSize(300, 300), ElementU16);
    put<std::uint16_t>(scattered, 150, 20, 7);   // top
    put<std::uint16_t>(scattered, 140, 250, 7);  // bottom
    put<std::uint16_t>(scattered, 3, 100, 7);    // left, in the middle rows
    put<std::uint16_t>(scattered, 290, 200, 7);  // right
    EXPECT_EQ(contentBounds(scattered, scattered.bounds()), (R{3, 20, 291, 251}));
    EXPECT_EQ(contentBounds(scattered, {100, 0, 200, 300}), (R{140, 20, 151, 251})) << "clipped to the rect";

    // The bottom-right corner element of R.
    DataChannel corner(QSize(100, 100), ElementU16);
    put<std::uint16_t>(corner, 89, 79, 1);
    EXPECT_EQ(contentBounds(corner, {10, 10, 90, 80}), (R{89, 79, 90, 80}));
}

TEST(ContentBounds, UniformTilesAndFloatSpecialValues)
{
    DataChannel ch(QSize(300, 200), ElementFloat);
    const float v = 0.5f;
    ch.fillRect({64, 64, 128, 128}, &v);
    EXPECT_EQ(contentBounds(ch, ch.bounds()), (R{64, 64, 128, 128}));
    EXPECT_EQ(contentBounds(ch, {100, 0, 300, 100}), (R{100, 64, 128, 100}));

    DataChannel negZero(QSize(70, 70), ElementFloat);
    const float nz = -0.0f;
    negZero.fillRect(negZero.bounds(), &nz);
    EXPECT_EQ(contentBounds(negZero, negZero.bounds()), (R{70, 70, 0, 0})) << "-0.0 is background";
    put<float>(negZero, 66, 2, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(contentBounds(negZero, negZero.bounds()), (R{66, 2, 67, 3})) << "NaN is content";

    DataChannel full(QSize(130, 130), ElementDouble);
    const double d = 1.0;
    full.fillRect(full.bounds(), &d);
    put<double>(full, 5, 5, 0.0);
    EXPECT_EQ(contentBounds(full, {1, 2, 120, 121}), (R{1, 2, 120, 121}));
}

namespace {

DataChannel maskWith(std::initializer_list<std::pair<int, int>> inside, int size = 12)
{
    DataChannel m(QSize(size, size), ElementU8);
    for (auto [x, y] : inside)
        put<std::uint8_t>(m, x, y, 255);
    return m;
}

std::vector<std::pair<int, int>> contourPoints(const std::vector<OutlinePoint>& pts, std::size_t header = 0)
{
    std::vector<std::pair<int, int>> v;
    for (std::size_t i = header + 1; i < std::size_t(pts[header].y); ++i)
        v.emplace_back(pts[i].x, pts[i].y);
    return v;
}

} // namespace

TEST(MaskOutline, SinglePixelSegmentsAndContour)
{
    const DataChannel m = maskWith({{5, 5}});
    std::vector<OutlineSegment> segs;
    outlineSegments(m, m.bounds(), 127, segs);
    ASSERT_EQ(segs.size(), 4u);
    const OutlineSegment want[4] = {{5, 5, 6, 5, 2}, {5, 5, 5, 6, 0}, {6, 5, 6, 6, 1}, {5, 6, 6, 6, 3}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(segs[std::size_t(i)].x0, want[i].x0) << i;
        EXPECT_EQ(segs[std::size_t(i)].y0, want[i].y0) << i;
        EXPECT_EQ(segs[std::size_t(i)].x1, want[i].x1) << i;
        EXPECT_EQ(segs[std::size_t(i)].y1, want[i].y1) << i;
        EXPECT_EQ(segs[std::size_t(i)].flags, want[i].flags) << i;
    }
    std::vector<OutlinePoint> pts;
    ASSERT_EQ(linkOutlineSegments(segs, pts), 1);
    EXPECT_EQ(pts[0].x, -777);
    EXPECT_EQ(pts[0].flags, 0x80000000u);
    for (auto p : contourPoints(pts))
        EXPECT_EQ(p, std::make_pair(5, 5));
    for (const OutlineSegment& s : segs)
        EXPECT_TRUE(s.flags & (1u << 30)) << "linking marks every segment used";
}

TEST(MaskOutline, BlockContourSimplifiesToItsDiagonal)
{
    const DataChannel m = maskWith({{5, 5}, {6, 5}, {5, 6}, {6, 6}});
    std::vector<OutlineSegment> segs;
    outlineSegments(m, m.bounds(), 127, segs);
    std::vector<OutlinePoint> pts;
    ASSERT_EQ(linkOutlineSegments(segs, pts), 1);
    EXPECT_EQ(contourPoints(pts), (std::vector<std::pair<int, int>>{{5, 5}, {6, 5}, {6, 6}, {5, 6}, {5, 5}}));
    std::vector<OutlinePoint> simple;
    EXPECT_EQ(simplifyOutline(simple, pts, 0), 1);
    EXPECT_EQ(contourPoints(simple), (std::vector<std::pair<int, int>>{{5, 5}, {6, 6}, {5, 5}}));
}

TEST(MaskOutline, BordersThresholdsCornersAndTileRows)
{
    std::vector<OutlineSegment> segs;
    // Touching the border: segments lie on the border lines.
    const DataChannel edge = maskWith({{0, 0}, {11, 11}});
    outlineSegments(edge, edge.bounds(), 127, segs);
    bool left = false, bottom = false;
    for (const OutlineSegment& s : segs) {
        left = left || (s.x0 == 0 && s.x1 == 0);
        bottom = bottom || (s.y0 == 12 && s.y1 == 12);
    }
    EXPECT_TRUE(left);
    EXPECT_TRUE(bottom);

    // Threshold: a value must lie above it.
    DataChannel m(QSize(8, 8), ElementU8);
    put<std::uint8_t>(m, 2, 2, 127);
    outlineSegments(m, m.bounds(), 127, segs);
    EXPECT_TRUE(segs.empty());
    put<std::uint8_t>(m, 2, 2, 128);
    outlineSegments(m, m.bounds(), 127, segs);
    EXPECT_EQ(segs.size(), 4u);
    outlineSegments(m, {20, 20, 30, 30}, 127, segs);
    EXPECT_TRUE(segs.empty()) << "rect outside the channel";

    // Two pixels meeting at a corner share a vertex and still make closed contours.
    const DataChannel diag = maskWith({{3, 3}, {4, 4}});
    outlineSegments(diag, diag.bounds(), 127, segs);
    EXPECT_EQ(segs.size(), 8u);
    std::vector<OutlinePoint> pts;
    const int n = linkOutlineSegments(segs, pts);
    EXPECT_GE(n, 1);
    std::size_t h = 0;
    for (int c = 0; c < n; ++c) {
        const auto p = contourPoints(pts, h);
        EXPECT_EQ(p.front(), p.back()) << "closed";
        h = std::size_t(pts[h].y);
    }

    // A block crossing a tile row boundary is one contour with the same outline as anywhere else.
    DataChannel tall(QSize(80, 200), ElementU8);
    const std::uint8_t on = 200;
    tall.fillRect({10, 50, 30, 140}, &on);
    outlineSegments(tall, tall.bounds(), 127, segs);
    ASSERT_EQ(linkOutlineSegments(segs, pts), 1);
    std::vector<OutlinePoint> simple;
    simplifyOutline(simple, pts, 1);
    const auto corners = contourPoints(simple);
    EXPECT_LE(corners.size(), 6u);
    int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
    for (auto [x, y] : contourPoints(pts)) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    EXPECT_EQ(minX, 10);
    EXPECT_EQ(maxX, 29);
    EXPECT_EQ(minY, 50);
    EXPECT_EQ(maxY, 139) << "the outline runs through the boundary pixels";
}

TEST(MaskOutline, SimplifyDropsSinglePointsAndStraightRuns)
{
    std::vector<OutlinePoint> in = {{-777, 2, 0x80000000u}, {1, 1, 0},
                                    {-777, 9, 0x80000000u}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
    std::vector<OutlinePoint> out;
    EXPECT_EQ(simplifyOutline(out, in, 0), 2);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].y, 3);
    EXPECT_EQ(out[1].x, 0);
    EXPECT_EQ(out[2].x, 5);
}
