#include "formats/Orientation.h"

#include "formats/Orientation_p.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Qorva::Document::FileFormat {

namespace {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using Qorva::Detail::RectT;

constexpr int T = DataChannel::TileSize;

// The three switches of one orientation and the sizes of the source (W x H).
struct Switches
{
    bool flipV, flipH, transpose;
    int W, H;

    // The source rectangle that lands on the destination rectangle d.
    RectT<int> sourceOf(const RectT<int>& d) const
    {
        // Without transposing, destination columns come from source columns; with it, from rows.
        const int c1 = transpose ? d.y1 : d.x1, c2 = transpose ? d.y2 : d.x2;
        const int r1 = transpose ? d.x1 : d.y1, r2 = transpose ? d.x2 : d.y2;
        return {flipH ? W - c2 : c1, flipV ? H - r2 : r1, flipH ? W - c1 : c2, flipV ? H - r1 : r2};
    }
    // Where source (x, y) lands.
    void destinationOf(int x, int y, int& X, int& Y) const
    {
        const int fx = flipH ? W - 1 - x : x, fy = flipV ? H - 1 - y : y;
        X = transpose ? fy : fx;
        Y = transpose ? fx : fy;
    }
};

// Copies the part p of a source tile (data of the tile at tile origin (ox, oy)) into the
// destination tile whose origin is (dx0, dy0).
template <typename E>
void copyPart(const Switches& s, const E* src, int ox, int oy, const RectT<int>& p, E* dst, int dx0, int dy0)
{
    int X, Y;
    s.destinationOf(p.x1, p.y1, X, Y);
    // Steps in the destination tile for one source column and one source row.
    const int colStep = s.transpose ? (s.flipH ? -T : T) : (s.flipH ? -1 : 1);
    const int rowStep = s.transpose ? (s.flipV ? -1 : 1) : (s.flipV ? -T : T);
    E* first = dst + (Y - dy0) * T + (X - dx0);
    const int w = p.width(), h = p.y2 - p.y1;
    const E* from = src + (p.y1 - oy) * T + (p.x1 - ox);

    if (!s.transpose && colStep == 1) {
        for (int y = 0; y < h; ++y)
            std::memcpy(first + y * rowStep, from + y * T, std::size_t(w) * sizeof(E));
        return;
    }
    int y0 = 0;
    if constexpr (sizeof(E) == 1) {
        if (s.transpose) {
            // Whole 16 x 16 blocks through the byte transpose: source rows in, destination rows
            // out, each list in the order its flip asks for.
            for (; y0 + 16 <= h; y0 += 16) {
                int x0 = 0;
                for (; x0 + 16 <= w; x0 += 16) {
                    const std::uint8_t* rows[16];
                    std::uint8_t* out[16];
                    // Destination row k takes source column x0 + k; its bytes run along source rows,
                    // which step by rowStep (+1 or -1) in the destination.
                    for (int k = 0; k < 16; ++k) {
                        const int r = rowStep > 0 ? k : 15 - k;
                        rows[k] = reinterpret_cast<const std::uint8_t*>(from + (y0 + r) * T + x0);
                        out[k] = reinterpret_cast<std::uint8_t*>(first + (x0 + k) * colStep + (y0 + 15) * rowStep);
                        if (rowStep > 0)
                            out[k] -= 15;
                    }
                    Detail::transposeBytes16(rows, out);
                }
                for (int y = y0; y < y0 + 16; ++y)
                    for (int x = x0; x < w; ++x)
                        first[y * rowStep + x * colStep] = from[y * T + x];
            }
        }
    }
    for (int y = y0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            first[y * rowStep + x * colStep] = from[y * T + x];
}

template <typename E>
void orientChannelOf(const Switches& s, const DataChannel& src, DataChannel& dst)
{
    E value{};
    if (src.isUniform(&value)) {
        dst.fillRect(dst.bounds(), &value);
        return;
    }
    // Destination tile by destination tile: each is written once, from the up to four source
    // tiles it overlaps. Uniform source parts are filled; a tile made only of parts of one value
    // becomes the shared uniform tile of that value.
    DataChannel::TileReadOnly reader(&src, -1);
    for (int ty = 0; ty < dst.tilesY; ++ty) {
        for (int tx = 0; tx < dst.tilesX; ++tx) {
            const RectT<int> d{tx * T, ty * T, std::min(tx * T + T, dst.width), std::min(ty * T + T, dst.height)};
            const RectT<int> from = s.sourceOf(d);
            struct Part { RectT<int> rect; int tile; bool uniform; E value; };
            Part parts[4];
            int n = 0;
            bool allOneValue = true;
            for (int sy = from.y1 / T; sy * T < from.y2; ++sy)
                for (int sx = from.x1 / T; sx * T < from.x2; ++sx) {
                    Part& part = parts[n++];
                    part.rect = RectT<int>::intersected(from, {sx * T, sy * T, sx * T + T, sy * T + T});
                    part.tile = src.tileIndex(sx, sy);
                    part.uniform = src.isTileUniform(part.tile);
                    if (part.uniform)
                        src.tileValue(part.tile, &part.value);
                    allOneValue = allOneValue && part.uniform && std::memcmp(&part.value, &parts[0].value, sizeof(E)) == 0;
                }
            const int tile = dst.tileIndex(tx, ty);
            if (allOneValue) {
                dst.fillTile(tile, &parts[0].value);
                continue;
            }
            DataChannel::TileReadWrite writer(&dst, tile, false);
            E* out = static_cast<E*>(writer.data);
            for (int i = 0; i < n; ++i) {
                const Part& part = parts[i];
                const int ox = part.rect.x1 / T * T, oy = part.rect.y1 / T * T;
                if (part.uniform) {
                    // The part's corners give the destination rectangle it fills.
                    int X1, Y1, X2, Y2;
                    s.destinationOf(part.rect.x1, part.rect.y1, X1, Y1);
                    s.destinationOf(part.rect.x2 - 1, part.rect.y2 - 1, X2, Y2);
                    for (int Y = std::min(Y1, Y2); Y <= std::max(Y1, Y2); ++Y)
                        std::fill_n(out + (Y - d.y1) * T + (std::min(X1, X2) - d.x1), std::abs(X2 - X1) + 1, part.value);
                    continue;
                }
                reader.switchTo(part.tile);
                copyPart(s, static_cast<const E*>(reader.data), ox, oy, part.rect, out, d.x1, d.y1);
            }
        }
    }
}

} // namespace

void orientChannel(bool flipV, bool flipH, bool transpose, const DataChannel& src, DataChannel& dst)
{
    const Switches s{flipV, flipH, transpose, src.width, src.height};
    switch (src.elementSize) {
    case 1: orientChannelOf<std::uint8_t>(s, src, dst); break;
    case 2: orientChannelOf<std::uint16_t>(s, src, dst); break;
    case 4: orientChannelOf<std::uint32_t>(s, src, dst); break;
    case 8: orientChannelOf<std::uint64_t>(s, src, dst); break;
    default: break;
    }
}

void applyOrientation(PixelPlane& plane, unsigned orientation)
{
    const unsigned value = orientation & 0xFFFF;
    if (value == 1)
        return;
    const bool known = value >= 2 && value <= 8;
    const bool flipV = known && (value == 3 || value == 4 || value == 6 || value == 7);
    const bool flipH = known && (value == 2 || value == 3 || value == 7 || value == 8);
    const bool transpose = known && value >= 5;

    const QSize size = transpose ? QSize(plane.height, plane.width) : QSize(plane.width, plane.height);
    const unsigned mask = plane.channelMask(0x7FFFFFFEu);
    PixelPlane result(0, plane.channelType(0), size, plane.profile);
    for (int id = 1; id <= 30; ++id) {
        const DataChannel* src = (mask & (1u << id)) ? plane.channel(id) : nullptr;
        if (!src)
            continue;
        // Each channel keeps its own type, which is the plane's in every plane a reader makes.
        result.addChannel(id, src->type);
        if (DataChannel* dst = result.channelWO(id))
            orientChannel(flipV, flipH, transpose, *src, *dst);
    }
    plane.swap(result);
}

} // namespace Qorva::Document::FileFormat
