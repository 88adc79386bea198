#include "storage/tiles/ChannelTileReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace Qorva::DataStorage;
using P = TileNeighbourhoodReader::Position;

TEST(ChannelTileCursors, NeighbourhoodAtTheEdgesOfTheGrid)
{
    DataChannel ch(QSize(200, 130), -1); // 4 x 3 tiles
    std::vector<std::uint8_t> ids(200 * 130);
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 200; ++x)
            ids[std::size_t(y * 200 + x)] = std::uint8_t((x >> 6) + 4 * (y >> 6) + 1);
    setData(ch, {0, 0, 200, 130}, ids.data(), 200);

    TileNeighbourhoodReader n(&ch);
    auto at = [&](P p) {
        const void* d = n.data(p);
        return d ? int(*static_cast<const std::uint8_t*>(d)) : 0;
    };
    struct Case { int x, y, centre, above, left, right, below; } cases[] = {
        {0, 0, 1, 0, 0, 2, 5},
        {3, 0, 4, 0, 3, 0, 8},
        {1, 1, 6, 2, 5, 7, 10},
        {3, 2, 12, 8, 11, 0, 0},
        {4, 0, 0, 0, 4, 0, 0}, // beyond the last column: only the left neighbour exists
    };
    for (const Case& c : cases) {
        const int tile[2] = {c.x, c.y};
        n.moveTo(tile);
        EXPECT_EQ(at(P::Centre), c.centre) << c.x << "," << c.y;
        EXPECT_EQ(at(P::Above), c.above) << c.x << "," << c.y;
        EXPECT_EQ(at(P::Left), c.left) << c.x << "," << c.y;
        EXPECT_EQ(at(P::Right), c.right) << c.x << "," << c.y;
        EXPECT_EQ(at(P::Below), c.below) << c.x << "," << c.y;
    }
}

TEST(ChannelTileCursors, ReaderMovesAndChangesChannel)
{
    DataChannel a(QSize(200, 64), -1), b(QSize(64, 64), -2);
    const std::uint8_t v = 7;
    a.fillRect({128, 0, 192, 64}, &v);
    ChannelTileReader r(&a);
    EXPECT_EQ(r.data(), nullptr);
    const int third[2] = {2, 0};
    r.moveTo(third);
    ASSERT_NE(r.data(), nullptr);
    EXPECT_EQ(*static_cast<const std::uint8_t*>(r.data()), 7);
    r.setChannel(&b);
    EXPECT_EQ(r.data(), nullptr) << "no tile until the next move";
    EXPECT_EQ(r.accessor.channel, &b);
    const int first[2] = {0, 0};
    r.moveTo(first);
    EXPECT_NE(r.data(), nullptr);

    std::vector<ChannelTileReader> readers(3, ChannelTileReader(&a));
    readers[1].moveTo(third);
    std::vector<ChannelTileReader> moved = std::move(readers);
    EXPECT_EQ(*static_cast<const std::uint8_t*>(moved[1].data()), 7);
}

TEST(ChannelTileCursors, WriterMakesASharedTilePrivate)
{
    DataChannel a(QSize(128, 64), -3);
    DataChannel b(a);
    {
        ChannelTileWriter w(&b);
        const int second[2] = {1, 0};
        w.moveTo(second);
        EXPECT_NE(b.tileAt(1), a.tileAt(1));
        static_cast<float*>(w.data())[5] = 0.25f;
        w.setChannel(&a);
        EXPECT_EQ(w.data(), nullptr);
    }
    float got = 0;
    getData(b, {69, 0, 70, 1}, &got, 4);
    EXPECT_EQ(got, 0.25f);
    getData(a, {69, 0, 70, 1}, &got, 4);
    EXPECT_EQ(got, 0.0f);
}
