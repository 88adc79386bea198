#pragma once
// The tip of a retouch brush: a square grid of 16-bit coverage values (a solid core, a smooth
// falloff to the rim, anti-aliased edges) built from the brush's size, hardness, aspect, rotation
// and shape; and the stroke mask into which the denoise and history brushes stamp copies of the
// tip, with bilinear sub-pixel placement, at the press point and at even spacing along each move.
#include "storage/core/Region.h"
#include "storage/image/PixelPlane.h"

#include <QSize>

#include <cstdint>
#include <functional>
#include <vector>

namespace Qorva {

// The brush settings that shape a tip and space its stamps.
struct BrushShape
{
    bool ellipse = true;
    int size = 100;     // diameter in image pixels
    int hardness = 50;  // percent
    float aspect = 1.0f; // height to width
    int rotate = 0;     // degrees
};

// The coverage of one stroke: a 16-bit plane of one channel the size of the before plane, the
// tiles changed since the last application, and the distance walked since the last stamp.
struct StrokeMask
{
    static constexpr int channelId = DataStorage::ChannelMask;

    DataStorage::PixelPlane plane;
    DataStorage::Region applyRegion;
    float carry = 0.0f;
    std::vector<std::uint16_t> scratch;

    // Cleared to 0 when the size stays, otherwise a new plane of that size.
    void reset(const QSize& size);
    void release();
    const DataStorage::DataChannel* channel() const { return plane.channel(channelId); }
};

class BrushTip
{
public:
    // Whether a tip built now for shape would differ from this one.
    bool needsBuild(const BrushShape& shape) const;
    // Takes the shape, aspect and rotation of shape and builds for its radii (size × hardness / 200
    // and size / 2).
    void Build(const BrushShape& shape);
    void Build(float inner, float outer);

    // One tip at (x, y) into mask; pending and the mask's apply region gain the changed tiles.
    bool Stamp(StrokeMask& mask, DataStorage::Region& pending, double x, double y);
    // Tips along the segment from p to c, spaced by shape; enabled is asked before each tip.
    bool StampSegment(StrokeMask& mask, DataStorage::Region& pending, double px, double py, double cx, double cy,
                      const BrushShape& shape, const std::function<bool()>& enabled);

    // Places the tip for stamping at (x, y): anchor cell, neighbour directions, bilinear weights.
    void setStampPosition(double x, double y);
    // The tip's coverage for image pixel (px, py) at the stamp position, bilinear, 0 to 65535.
    int sample(int px, int py) const;
    // The grid cell value, 0 outside the grid.
    int cell(int col, int row) const;

    int sampling = 2;
    bool ellipse = true;
    float aspect = 1.0f;
    float rotation = 0.0f;
    float innerRadius = -1.0f;
    float outerRadius = -1.0f;
    int extentWidth = 0;
    int extentHeight = 0;
    int gridWidth = 0;
    int gridHeight = 0;
    std::vector<std::uint16_t> grid;
    double stampX = 0;
    double stampY = 0;
    int anchorX = 0;
    int anchorY = 0;
    int neighbourX = 1;
    int neighbourY = 1;
    int weights[4] = {10000, 0, 0, 0};

private:
    // Stamps into buffer, the part of rect (image coordinates) that lies in box; grows changed.
    bool stampInto(std::uint16_t* buffer, const Detail::RectT<int>& box, const Detail::RectT<int>& rect,
                   Detail::RectT<int>& changed);
    Detail::RectT<int> stampRect(double x, double y) const;
    int angleDegrees = 0;
};

// The 64-pixel tiles around rect, clipped to size.
Detail::RectT<int> tileAligned(const Detail::RectT<int>& rect, const QSize& size);

} // namespace Qorva
