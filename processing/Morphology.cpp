#include "processing/Morphology.h"

#include "processing/LinePasses.h"
#include "processing/MegatileProcessing.h"
#include "processing/WarpElementTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Qorva::DataStorage {

namespace {

// Kind and segment lengths l1 .. l4 for the radii 0 to 250; row 0 is never used.
constexpr DiscPolygon RadiusTable[251] = {
    {0, 0, 0, 0, 0}, {8, 1, 0, 0, 0}, {8, 2, 0, 0, 0}, {8, 1, 1, 0, 0}, {8, 2, 1, 0, 0}, // 0
    {8, 3, 1, 0, 0}, {8, 2, 2, 0, 0}, {8, 3, 2, 0, 0}, {12, 2, 0, 1, 0}, {12, 3, 0, 1, 0}, // 5
    {8, 4, 3, 0, 0}, {16, 3, 1, 1, 0}, {12, 1, 0, 2, 0}, {12, 2, 0, 2, 0}, {16, 4, 2, 1, 0}, // 10
    {16, 5, 2, 1, 0}, {12, 4, 0, 2, 0}, {16, 5, 3, 1, 0}, {16, 6, 3, 1, 0}, {16, 7, 3, 1, 0}, // 15
    {16, 3, 3, 2, 0}, {16, 5, 2, 2, 0}, {16, 6, 2, 2, 0}, {12, 5, 0, 3, 0}, {16, 6, 3, 2, 0}, // 20
    {24, 3, 3, 1, 1}, {24, 1, 2, 2, 1}, {24, 2, 2, 2, 1}, {24, 4, 4, 1, 1}, {24, 3, 2, 2, 1}, // 25
    {24, 4, 2, 2, 1}, {24, 3, 3, 2, 1}, {24, 4, 3, 2, 1}, {24, 5, 3, 2, 1}, {24, 4, 4, 2, 1}, // 30
    {24, 5, 4, 2, 1}, {24, 6, 4, 2, 1}, {24, 5, 5, 2, 1}, {24, 6, 5, 2, 1}, {24, 5, 3, 3, 1}, // 35
    {24, 6, 3, 3, 1}, {24, 5, 4, 3, 1}, {24, 6, 4, 3, 1}, {24, 7, 4, 3, 1}, {24, 6, 5, 3, 1}, // 40
    {24, 7, 5, 3, 1}, {24, 8, 5, 3, 1}, {24, 7, 6, 3, 1}, {24, 8, 6, 3, 1}, {24, 7, 4, 4, 1}, // 45
    {24, 8, 4, 4, 1}, {24, 7, 5, 4, 1}, {24, 8, 5, 4, 1}, {24, 9, 5, 4, 1}, {24, 8, 6, 4, 1}, // 50
    {24, 9, 6, 4, 1}, {24, 10, 6, 4, 1}, {24, 9, 7, 4, 1}, {24, 10, 7, 4, 1}, {24, 9, 5, 5, 1}, // 55
    {24, 10, 5, 5, 1}, {24, 9, 6, 5, 1}, {24, 10, 6, 5, 1}, {24, 7, 6, 4, 2}, {24, 8, 9, 3, 2}, // 60
    {24, 9, 9, 3, 2}, {24, 10, 9, 3, 2}, {24, 9, 7, 4, 2}, {24, 10, 10, 3, 2}, {24, 9, 8, 4, 2}, // 65
    {24, 10, 8, 4, 2}, {24, 9, 9, 4, 2}, {24, 10, 9, 4, 2}, {24, 11, 9, 4, 2}, {24, 10, 10, 4, 2}, // 70
    {24, 11, 10, 4, 2}, {24, 10, 8, 5, 2}, {24, 11, 8, 5, 2}, {24, 10, 9, 5, 2}, {24, 11, 9, 5, 2}, // 75
    {24, 10, 10, 5, 2}, {24, 11, 10, 5, 2}, {24, 12, 10, 5, 2}, {24, 11, 8, 6, 2}, {24, 12, 8, 6, 2}, // 80
    {24, 11, 9, 6, 2}, {24, 12, 9, 6, 2}, {24, 11, 10, 6, 2}, {24, 12, 10, 6, 2}, {24, 13, 10, 6, 2}, // 85
    {24, 12, 11, 6, 2}, {24, 13, 11, 6, 2}, {24, 14, 11, 6, 2}, {24, 13, 9, 7, 2}, {24, 14, 9, 7, 2}, // 90
    {24, 13, 10, 7, 2}, {24, 14, 10, 7, 2}, {24, 11, 10, 6, 3}, {24, 10, 11, 6, 3}, {24, 11, 11, 6, 3}, // 95
    {24, 12, 11, 6, 3}, {24, 13, 14, 5, 3}, {24, 14, 14, 5, 3}, {24, 13, 12, 6, 3}, {24, 14, 12, 6, 3}, // 100
    {24, 13, 13, 6, 3}, {24, 14, 13, 6, 3}, {24, 15, 13, 6, 3}, {24, 14, 14, 6, 3}, {24, 15, 14, 6, 3}, // 105
    {24, 14, 12, 7, 3}, {24, 15, 15, 6, 3}, {24, 16, 15, 6, 3}, {24, 17, 15, 6, 3}, {24, 16, 16, 6, 3}, // 110
    {24, 17, 16, 6, 3}, {24, 16, 14, 7, 3}, {24, 17, 14, 7, 3}, {24, 16, 15, 7, 3}, {24, 17, 15, 7, 3}, // 115
    {24, 16, 13, 8, 3}, {24, 17, 16, 7, 3}, {24, 16, 14, 8, 3}, {24, 17, 14, 8, 3}, {24, 16, 12, 9, 3}, // 120
    {24, 17, 15, 8, 3}, {24, 18, 15, 8, 3}, {24, 17, 16, 8, 3}, {24, 18, 16, 8, 3}, {24, 19, 16, 8, 3}, // 125
    {24, 18, 14, 9, 3}, {24, 19, 17, 8, 3}, {24, 18, 15, 9, 3}, {24, 19, 15, 9, 3}, {24, 16, 18, 7, 4}, // 130
    {24, 19, 16, 9, 3}, {24, 16, 16, 8, 4}, {24, 19, 14, 10, 3}, {24, 16, 17, 8, 4}, {24, 17, 17, 8, 4}, // 135
    {24, 16, 15, 9, 4}, {24, 17, 18, 8, 4}, {24, 18, 18, 8, 4}, {24, 17, 16, 9, 4}, {24, 18, 16, 9, 4}, // 140
    {24, 19, 19, 8, 4}, {24, 18, 17, 9, 4}, {24, 19, 17, 9, 4}, {24, 21, 16, 9, 4}, {24, 19, 18, 9, 4}, // 145
    {24, 18, 16, 10, 4}, {24, 19, 16, 10, 4}, {24, 20, 19, 9, 4}, {24, 19, 17, 10, 4}, {24, 20, 17, 10, 4}, // 150
    {24, 19, 15, 11, 4}, {24, 20, 18, 10, 4}, {24, 19, 16, 11, 4}, {24, 20, 16, 11, 4}, {24, 22, 18, 10, 4}, // 155
    {24, 20, 17, 11, 4}, {24, 21, 17, 11, 4}, {24, 22, 20, 10, 4}, {24, 24, 19, 10, 4}, {24, 22, 21, 10, 4}, // 160
    {24, 23, 21, 10, 4}, {24, 22, 19, 11, 4}, {24, 24, 18, 11, 4}, {24, 22, 17, 12, 4}, {24, 24, 16, 12, 4}, // 165
    {24, 25, 19, 11, 4}, {24, 23, 21, 11, 4}, {24, 24, 21, 11, 4}, {24, 23, 19, 12, 4}, {24, 24, 22, 11, 4}, // 170
    {24, 21, 22, 10, 5}, {24, 27, 21, 11, 4}, {24, 25, 20, 12, 4}, {24, 22, 23, 10, 5}, {24, 23, 23, 10, 5}, // 175
    {24, 26, 21, 12, 4}, {24, 25, 19, 13, 4}, {24, 26, 22, 12, 4}, {24, 23, 22, 11, 5}, {24, 22, 20, 12, 5}, // 180
    {24, 23, 23, 11, 5}, {24, 22, 21, 12, 5}, {24, 23, 21, 12, 5}, {24, 24, 21, 12, 5}, {24, 23, 22, 12, 5}, // 185
    {24, 24, 22, 12, 5}, {24, 25, 22, 12, 5}, {24, 26, 25, 11, 5}, {24, 28, 24, 11, 5}, {24, 24, 21, 13, 5}, // 190
    {24, 25, 21, 13, 5}, {24, 29, 25, 11, 5}, {24, 25, 22, 13, 5}, {24, 26, 25, 12, 5}, {24, 27, 25, 12, 5}, // 195
    {24, 26, 23, 13, 5}, {24, 25, 21, 14, 5}, {24, 26, 21, 14, 5}, {24, 30, 25, 12, 5}, {24, 29, 23, 13, 5}, // 200
    {24, 30, 26, 12, 5}, {24, 28, 25, 13, 5}, {24, 27, 23, 14, 5}, {24, 28, 26, 13, 5}, {24, 25, 26, 12, 6}, // 205
    {24, 28, 24, 14, 5}, {24, 25, 24, 13, 6}, {24, 26, 27, 12, 6}, {24, 25, 25, 13, 6}, {24, 26, 25, 13, 6}, // 210
    {24, 25, 26, 13, 6}, {24, 26, 26, 13, 6}, {24, 27, 26, 13, 6}, {24, 28, 29, 12, 6}, {24, 27, 27, 13, 6}, // 215
    {24, 28, 27, 13, 6}, {24, 27, 25, 14, 6}, {24, 28, 28, 13, 6}, {24, 27, 26, 14, 6}, {24, 28, 26, 14, 6}, // 220
    {24, 29, 29, 13, 6}, {24, 28, 27, 14, 6}, {24, 29, 27, 14, 6}, {24, 28, 25, 15, 6}, {24, 29, 28, 14, 6}, // 225
    {24, 30, 28, 14, 6}, {24, 29, 26, 15, 6}, {24, 30, 29, 14, 6}, {24, 27, 29, 13, 7}, {24, 30, 27, 15, 6}, // 230
    {24, 29, 25, 16, 6}, {24, 30, 28, 15, 6}, {24, 31, 28, 15, 6}, {24, 30, 26, 16, 6}, {24, 31, 29, 15, 6}, // 235
    {24, 32, 29, 15, 6}, {24, 31, 27, 16, 6}, {24, 32, 30, 15, 6}, {24, 33, 30, 15, 6}, {24, 32, 28, 16, 6}, // 240
    {24, 31, 26, 17, 6}, {24, 32, 29, 16, 6}, {24, 33, 29, 16, 6}, {24, 32, 27, 17, 6}, {24, 33, 30, 16, 6}, // 245
    {24, 34, 30, 16, 6}, // 250
};

int halfWidth(const DiscPolygon& p) { return p.l1 + 2 * p.l2 + 6 * p.l3 + 10 * p.l4; }

template <typename T, ExtremumOp<T> Op, int TileEdge>
class vHGW_Circle_apply final : public MegatileProcessing<T, TileEdge>
{
public:
    // The border reaches as far as the polygon does (one element past the radius for a few radii),
    // so that no tile seam changes a result.
    vHGW_Circle_apply(DataChannel* destination, const DataChannel& source, int radius)
        : MegatileProcessing<T, TileEdge>(destination, source, std::max(radius, halfWidth(discPolygon(radius)))),
          radius(radius)
    {}

    bool needsProcessing(const RectT<int>& bordered, const RectT<int>&) override
    {
        return !this->source.isUniform(bordered, nullptr);
    }

    bool processTile(const int size[2], T* buffer, ProgressData* progress) override
    {
        const DiscPolygon p = discPolygon(radius);
        const int w = size[0];
        const int h = size[1];
        switch (p.kind) {
        case 8:
            passes.applyPolygon8(w, h, buffer, p.l1, p.l2, 1, buffer, progress);
            break;
        case 12:
            passes.applyPolygon12(w, h, buffer, p.l1, p.l3, 1, buffer, progress);
            break;
        case 16:
            passes.applyPolygon16(w, h, buffer, p.l1, p.l2, p.l3, 1, buffer, progress);
            break;
        case 24:
            passes.applyPolygon24(w, h, buffer, p.l1, p.l2, p.l3, p.l4, 1, buffer, progress);
            break;
        default:
            return false;
        }
        return !(progress && progress->isCancelled());
    }

    LinePasses<T, Op> passes;
    int radius;
};

template <template <typename> class OpOf>
void applyDisc(int radius, const DataChannel& src, DataChannel& dst, const Region& region, ProgressData* progress)
{
    if (radius <= 0) {
        if (&src != &dst)
            dst.copyRegion(src, region, {0, 0});
        return;
    }
    dispatchWarpElementType(src.type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        vHGW_Circle_apply<T, OpOf<T>::value, 1024> apply(&dst, src, radius);
        apply.run(region, progress);
    });
}

template <typename T>
struct MaxOf
{
    static constexpr ExtremumOp<T> value = &fmax<T>;
};
template <typename T>
struct MinOf
{
    static constexpr ExtremumOp<T> value = &fmin<T>;
};

} // namespace

DiscPolygon discPolygon(int radius)
{
    if (radius <= 250)
        return RadiusTable[std::max(radius, 0)];
    // Above the table: a 24-gon whose half-width is exactly the radius.
    const double r = radius;
    const int l4 = int(std::floor(r / 34 + 0.5));
    const int l3 = int(std::floor(2 * (r / 34) + 0.5));
    const int l2 = int(std::floor((r - 10 * l4 - 6 * l3) / 3 + 0.5));
    const int l1 = radius - 10 * l4 - 6 * l3 - 2 * l2;
    return {24, l1, l2, l3, l4};
}

void dilateCircle(int radius, const DataChannel& src, DataChannel& dst, const Region& region, ProgressData* progress)
{
    applyDisc<MaxOf>(radius, src, dst, region, progress);
}

void erodeCircle(int radius, const DataChannel& src, DataChannel& dst, const Region& region, ProgressData* progress)
{
    applyDisc<MinOf>(radius, src, dst, region, progress);
}

} // namespace Qorva::DataStorage
