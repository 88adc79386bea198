#include "processing/ColorModel.h"

#include "storage/core/ElementTraits.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Qorva::DataStorage;

TEST(ColorModel, ByTheColourChannelsHeld)
{
    struct Case
    {
        std::vector<int> ids;
        int model;
    };
    const Case cases[] = {
        {{2, 3, 4, 13}, 2}, {{1}, 1}, {{5, 6, 7, 8, 16}, 3}, {{9, 10, 11}, 4}, {{12}, 5},
        {{2, 3}, 0},        {{1, 2}, 0}, {{}, 0},            {{13, 14}, 0},
    };
    for (const Case& c : cases) {
        unsigned mask = 0;
        for (int id : c.ids)
            mask |= 1u << id;
        const PixelPlane plane(mask, ElementU8, QSize(4, 4), {});
        EXPECT_EQ(colorModelOfPlane(plane), c.model) << mask;
    }
}
