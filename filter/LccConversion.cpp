#include "filter/HushwrightFilter.h"
#include "storage/tiles/ChannelTileReader.h"
#include "storage/core/ElementTraits.h"
#include "storage/core/HardwareThreads.h"
#include "storage/core/JobsPool.h"

#include <algorithm>
#include <vector>

namespace Qorva {

using DataStorage::AllChannelsMask;
using DataStorage::DataChannel;
using DataStorage::PixelFormat;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;
using Rect = Detail::RectT<int>;

namespace {

enum Layout { Other = 0, Gray = 1, RGB = 2, CMYK = 3, Lab = 4, Indexed = 5 };

int colorLayout(const PixelPlane& plane)
{
    switch (plane.channelMask(0x1FFEu)) {
    case 0x2u: return Gray;
    case 0x1Cu: return RGB;
    case 0x1E0u: return CMYK;
    case 0xE00u: return Lab;
    case 0x1000u: return Indexed;
    default: return Other;
    }
}

std::vector<int> lccIds(int layout)
{
    if (layout == Gray)
        return {18};
    if (layout == CMYK)
        return {18, 19, 20, 21};
    return {18, 19, 20};
}

std::vector<int> colorIds(const PixelPlane& plane)
{
    std::vector<int> ids;
    const unsigned mask = plane.channelMask(0x1FFEu);
    for (int id = 1; id <= 12; ++id)
        if (mask & (1u << id))
            ids.push_back(id);
    return ids;
}

// Colour (ascending channel ids) to Lcc, values in 0..1:
//   RGB  Y = 0.299 r + 0.587 g + 0.114 b, Cb = -0.16874 r - 0.33126 g + 0.5 b + 0.5,
//        Cr = 0.5 r - 0.41869 g - 0.08131 b + 0.5
//   CMYK 1 - K, 1 - C, 1 - M, 1 - Y;  gray and Lab as they are.
void encodePixel(int layout, const float* c, float* o)
{
    switch (layout) {
    case Gray:
        o[0] = c[0];
        break;
    case RGB:
        o[0] = 0.299f * c[0] + 0.587f * c[1] + 0.114f * c[2];
        o[1] = -0.16874f * c[0] - 0.33126f * c[1] + 0.5f * c[2] + 0.5f;
        o[2] = 0.5f * c[0] - 0.41869f * c[1] - 0.08131f * c[2] + 0.5f;
        break;
    case CMYK:
        o[0] = 1.0f - c[3];
        o[1] = 1.0f - c[0];
        o[2] = 1.0f - c[1];
        o[3] = 1.0f - c[2];
        break;
    case Lab:
        std::copy(c, c + 3, o);
        break;
    default:
        break;
    }
}

// Lcc back to colour: r = Y + 1.402 Cr', g = Y - 0.34414 Cb' - 0.71414 Cr', b = Y + 1.772 Cb' with
// Cb' = Cb - 0.5, Cr' = Cr - 0.5; CMYK and the others by the inverse of encodePixel.
void decodePixel(int layout, const float* l, float* c)
{
    switch (layout) {
    case Gray:
        c[0] = l[0];
        break;
    case RGB: {
        const float cb = l[1] - 0.5f;
        const float cr = l[2] - 0.5f;
        c[0] = l[0] + 1.402f * cr;
        c[1] = l[0] - 0.34414f * cb - 0.71414f * cr;
        c[2] = l[0] + 1.772f * cb;
        break;
    }
    case CMYK:
        c[3] = 1.0f - l[0];
        c[0] = 1.0f - l[1];
        c[1] = 1.0f - l[2];
        c[2] = 1.0f - l[3];
        break;
    case Lab:
        std::copy(l, l + 3, c);
        break;
    default:
        break;
    }
}

// A value in 0..1 stored into an element: floats clamped to [0, 1]; integers scaled, rounded half
// away from zero and clamped to their range.
template <typename T>
T storeUnit(float v)
{
    if constexpr (!DataStorage::ElementTraits<T>::isInteger) {
        return std::clamp(v, 0.0f, 1.0f);
    } else {
        const float s = v * float(DataStorage::ElementTraits<T>::unit);
        const std::int32_t i = DataStorage::truncateToInt32(s >= 0.0f ? s + 0.5f : s - 0.5f);
        return T(std::clamp<std::int32_t>(i, 0, DataStorage::ElementTraits<T>::unit));
    }
}

} // namespace

// Tile cursors of one conversion: readers of the input channels, writers of the output channels.
struct ChannelCursors
{
    enum Kind { ColorToLcc, LccToColor };

    ChannelCursors(Kind kind, int layout, const std::vector<DataChannel*>& in, const std::vector<DataChannel*>& out)
        : kind(kind), layout(layout)
    {
        for (DataChannel* c : in)
            readers.emplace_back(c);
        for (DataChannel* c : out)
            writers.emplace_back(c);
    }
    void moveTo(const int tile[2])
    {
        for (auto& r : readers)
            r.moveTo(tile);
        for (auto& w : writers)
            w.moveTo(tile);
    }

    Kind kind;
    int layout;
    std::vector<DataStorage::ChannelTileReader> readers;
    std::vector<DataStorage::ChannelTileWriter> writers;
};

namespace {

// Walks the 64 x 64 tiles that rect touches, row by row; In is the element type read, Out the one
// written (one of them float). One progress step per tile; stops after a tile when cancelled.
template <typename In, typename Out, class Convert>
void walkTiles(ChannelCursors& cur, const Rect& rect, ProgressData* progress, Convert&& convert)
{
    constexpr int S = DataChannel::TileSize;
    const int tx1 = rect.x1 / S, ty1 = rect.y1 / S;
    const int tx2 = std::max(tx1 + 1, (rect.x2 + S - 1) / S), ty2 = std::max(ty1 + 1, (rect.y2 + S - 1) / S);
    const std::size_t nin = cur.readers.size(), nout = cur.writers.size();
    float in[16], out[16];
    for (int ty = ty1; ty < ty2; ++ty) {
        for (int tx = tx1; tx < tx2; ++tx) {
            if (progress)
                progress->step();
            const int tile[2] = {tx, ty};
            cur.moveTo(tile);
            const int x1 = std::max(rect.x1, tx * S), x2 = std::min(rect.x2, tx * S + S);
            const int y1 = std::max(rect.y1, ty * S), y2 = std::min(rect.y2, ty * S + S);
            for (int y = y1; y < y2; ++y) {
                for (int x = x1; x < x2; ++x) {
                    const int i = (y % S) * S + (x % S);
                    for (std::size_t c = 0; c < nin; ++c)
                        in[c] = DataStorage::unitValue(static_cast<const In*>(cur.readers[c].data())[i]);
                    convert(cur.layout, in, out);
                    for (std::size_t c = 0; c < nout; ++c)
                        static_cast<Out*>(cur.writers[c].data())[i] = storeUnit<Out>(out[c]);
                }
            }
            if (progress && progress->isCancelled())
                return;
        }
    }
}

} // namespace

template <typename T>
void lccEncodeTiles(ChannelCursors& cur, const Rect& rect, ProgressData* progress)
{
    walkTiles<T, float>(cur, rect, progress, encodePixel);
}

template <typename T>
void lccDecodeTiles(ChannelCursors& cur, const Rect& rect, ProgressData* progress)
{
    walkTiles<float, T>(cur, rect, progress, decodePixel);
}

namespace {

// Runs kernel<T> for an 8-bit, 16-bit or float type code; false for any other.
template <class F>
bool forStoredType(int type, F&& f)
{
    return DataStorage::dispatchElementType(type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        if constexpr (!std::is_same_v<T, double>)
            f(tag);
    }) && type != DataStorage::ElementDouble;
}

// Runs f(part) over the bands of whole tile rows that rect touches, in parallel on the pool; each
// band is converted by its own cursors.
template <class F>
void inTileBands(const Rect& rect, F&& f)
{
    constexpr int S = DataChannel::TileSize;
    const int band0 = rect.y1 / S;
    const int bands = std::max(1, (rect.y2 + S - 1) / S - band0);
    DataStorage::JobsPool::parallelFor(
        0, unsigned(bands),
        [&](unsigned a, unsigned b) {
            f(Rect{rect.x1, std::max(rect.y1, int(band0 + a) * S), rect.x2, std::min(rect.y2, int(band0 + b) * S)});
        },
        1, Qorva::hardwareThreadCount);
}

struct PopGuard
{
    ProgressData* p;
    ~PopGuard()
    {
        if (p)
            p->popStage();
    }
};

} // namespace

bool HushwrightFilter::convertToLcc(const Rect& rect, const Plane& color, Plane& lcc, Progress* progress)
{
    const int layout = colorLayout(color);
    const std::vector<int> ids = lccIds(layout);
    const PixelFormat format(ids, DataStorage::ElementFloat);
    // A plane of another size is replaced too: the image it was made for is gone.
    if (lcc.width <= 0 || lcc.height <= 0 || !(lcc.size() == color.size())
        || !(lcc.pixelFormat(AllChannelsMask) == format))
        lcc = PixelPlane(format, color.size(), {});
    if (rect.isEmpty())
        return !(progress && progress->isCancelled());

    std::vector<DataChannel*> in, out;
    for (int id : colorIds(color))
        in.push_back(color.channel(id));
    for (int id : ids)
        out.push_back(lcc.channelRW(id));
    const int type = in.empty() ? 0 : in.front()->type;
    const bool convertible = layout != Other && layout != Indexed;

    inTileBands(rect, [&](const Rect& part) {
        ChannelCursors cur(ChannelCursors::ColorToLcc, layout, in, out);
        ProgressData::pushTileStage(progress, part);
        PopGuard pop{progress};
        if (convertible)
            forStoredType(type, [&](auto tag) { lccEncodeTiles<typename decltype(tag)::type>(cur, part, progress); });
    });
    return !(progress && progress->isCancelled());
}

bool HushwrightFilter::convertFromLcc(const Rect& rect, const Plane& lcc, Plane& dst, Progress* progress)
{
    const std::vector<int> cids = colorIds(dst);
    const int type = cids.empty() ? DataStorage::ElementFloat : dst.channelType(cids.front());
    if (type != DataStorage::ElementU8 && type != DataStorage::ElementU16 && type != DataStorage::ElementFloat)
        return false;
    const Plane* from = &lcc;
    Rect area = rect;
    PixelPlane temp;
    if (!(dst.size() == lcc.size())) {
        temp = PixelPlane(lcc.pixelFormat(AllChannelsMask), dst.size(), {});
        temp.copyRect(lcc, AllChannelsMask, rect, {0, 0});
        from = &temp;
        area = dst.bounds();
    }
    const int layout = colorLayout(dst);
    if (layout != Other && layout != Indexed && !area.isEmpty()) {
        std::vector<DataChannel*> in, out;
        for (int id : lccIds(layout))
            in.push_back(from->channel(id));
        for (int id : cids)
            out.push_back(dst.channelRW(id));
        if (std::find(in.begin(), in.end(), nullptr) != in.end())
            return false;
        inTileBands(area, [&](const Rect& part) {
            ChannelCursors cur(ChannelCursors::LccToColor, layout, in, out);
            ProgressData::pushTileStage(progress, part);
            PopGuard pop{progress};
            forStoredType(type, [&](auto tag) { lccDecodeTiles<typename decltype(tag)::type>(cur, part, progress); });
        });
    }
    return !(progress && progress->isCancelled());
}

} // namespace Qorva
