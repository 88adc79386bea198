#include "workspace/brushes/DenoiseTool.h"

#include "storage/core/ElementTraits.h"

#include <QCoreApplication>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace Qorva {

using DataStorage::PixelPlane;
using Detail::RectT;

namespace {

constexpr int kRadius = 10;

struct BilateralTables
{
    std::array<float, 2 * kRadius + 1> spatial{};
    std::array<float, 256> range{};
    int cutoff = 256;

    BilateralTables()
    {
        for (int d = -kRadius; d <= kRadius; ++d)
            spatial[std::size_t(d + kRadius)] = float(std::exp(-0.5 * (d / 5.0) * (d / 5.0)));
        for (int k = 0; k < 256; ++k) {
            range[std::size_t(k)] = float(std::exp(-0.5 * (k / 10.0) * (k / 10.0)));
            if (cutoff == 256 && range[std::size_t(k)] <= 1e-5f)
                cutoff = k;
        }
    }
};

// The 8-bit intensity the range test compares.
template <typename E>
int intensity(E v)
{
    if constexpr (std::is_same_v<E, std::uint8_t>)
        return v;
    else if constexpr (std::is_same_v<E, std::uint16_t>)
        return int(unsigned(v) * 255u / 65535u);
    else
        return int(std::clamp(v * 255.0f, -1.0e6f, 1.0e6f));
}

template <typename E>
E stored(float v)
{
    if constexpr (std::is_same_v<E, float>)
        return v;
    else
        return E(std::floor(std::clamp(v, 0.0f, float(std::numeric_limits<E>::max())) + 0.5f));
}

// One pass along x or y over the pixels of [x1, x2) x [y1, y2) of a w x h buffer: the mean of the
// neighbours within 10 pixels along the axis (clipped to the buffer), weighted by distance and by
// the closeness of their intensities to the pixel's own (level, from the unfiltered values).
template <typename V, typename Store>
void bilateralPass(const V* values, const std::vector<int>& level, int w, int h, bool vertical, int x1, int y1, int x2,
                   int y2, const BilateralTables& t, Store store)
{
    const int length = vertical ? h : w;
    const std::size_t step = vertical ? std::size_t(w) : 1;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            const std::size_t at = std::size_t(y) * w + x;
            const int centre = level[at];
            const int p = vertical ? y : x;
            float sum = 0, weights = 0;
            for (int q = std::max(0, p - kRadius); q <= std::min(length - 1, p + kRadius); ++q) {
                const std::size_t n = at + (std::ptrdiff_t(q) - p) * std::ptrdiff_t(step);
                const int index = std::abs(level[n] - centre);
                if (index >= t.cutoff)
                    continue;
                const float weight = t.range[std::size_t(index)] * t.spatial[std::size_t(q - p + kRadius)];
                sum += weight * float(values[n]);
                weights += weight;
            }
            store(x, y, sum / weights);
        }
    }
}

// Two separable passes over the grown rectangle (width w, height h); writes the part of the
// result at (ox, oy) of size (rw, rh) into out.
template <typename E>
void bilateral(const E* in, int w, int h, int ox, int oy, int rw, int rh, E* out, const BilateralTables& t)
{
    std::vector<int> level(std::size_t(w) * std::size_t(h));
    for (std::size_t i = 0; i < level.size(); ++i)
        level[i] = intensity(in[i]);
    std::vector<float> pass(level.size());
    bilateralPass(in, level, w, h, false, 0, 0, w, h, t,
                  [&](int x, int y, float v) { pass[std::size_t(y) * w + x] = v; });
    bilateralPass(pass.data(), level, w, h, true, ox, oy, ox + rw, oy + rh, t,
                  [&](int x, int y, float v) { out[std::size_t(y - oy) * rw + (x - ox)] = stored<E>(v); });
}

template <typename E>
void filterChannel(const PixelPlane& src, PixelPlane& dst, int id, const RectT<int>& grown, const RectT<int>& rect,
                   const BilateralTables& t)
{
    const int type = src.channelType(id);
    const DataStorage::PixelFormat format(1u << id, type);
    const int w = grown.width();
    const int h = grown.height();
    std::vector<E> in(std::size_t(w) * std::size_t(h));
    src.getData(grown, in.data(), unsigned(w * sizeof(E)), format);
    std::vector<E> out(std::size_t(rect.width()) * std::size_t(rect.height()));
    bilateral<E>(in.data(), w, h, rect.x1 - grown.x1, rect.y1 - grown.y1, rect.width(), rect.height(), out.data(), t);
    dst.setData(rect, out.data(), unsigned(rect.width() * sizeof(E)), format);
}

} // namespace

void bilateralFilter(const PixelPlane& src, PixelPlane& dst, const RectT<int>& rect)
{
    static const BilateralTables tables;
    RectT<int> r = RectT<int>::intersected(rect, src.bounds());
    if (r.isEmpty())
        return;
    const RectT<int> grown = RectT<int>::intersected(RectT<int>{r.x1 - kRadius, r.y1 - kRadius, r.x2 + kRadius, r.y2 + kRadius},
                                                     src.bounds());
    for (int id = DataStorage::ChannelGray; id <= DataStorage::ChannelIndexed; ++id) {
        if (!src.hasChannel(id) || !dst.hasChannel(id))
            continue;
        switch (src.channelType(id)) {
        case DataStorage::ElementU8: filterChannel<std::uint8_t>(src, dst, id, grown, r, tables); break;
        case DataStorage::ElementU16: filterChannel<std::uint16_t>(src, dst, id, grown, r, tables); break;
        case DataStorage::ElementFloat: filterChannel<float>(src, dst, id, grown, r, tables); break;
        default: return;
        }
    }
}

DenoiseTool::DenoiseTool(int viewportIndex, QObject* parent)
    : MaskBrushTool(viewportIndex, parent, 0.5f)
{
    minSize = 10;
    maxSize = 500;
}

DenoiseTool::~DenoiseTool() { StopJob(); }

void DenoiseTool::setDefaults() { resetDefaults(0.5f); }

void DenoiseTool::BeginStroke()
{
    MaskBrushTool::BeginStroke();
    filteredValid = false;
    const QSize size = beforePlane.size();
    tilesAcross = (size.width() + 63) / 64;
    tileDone.assign(std::size_t(tilesAcross) * std::size_t((size.height() + 63) / 64), 0);
    filtered = beforePlane;
}

void DenoiseTool::filterRect(const RectT<int>& rect) { bilateralFilter(beforePlane, filtered, rect); }

void DenoiseTool::ApplyStroke(bool)
{
    if (strokeMask.applyRegion.isEmpty())
        return;
    const RectT<int> box = applyBox();
    if (filteredValid) {
        for (int ty = box.y1; ty < box.y2; ty += 64) {
            for (int tx = box.x1; tx < box.x2; tx += 64) {
                unsigned char& done = tileDone[std::size_t(ty / 64) * std::size_t(tilesAcross) + std::size_t(tx / 64)];
                if (done)
                    continue;
                filterRect(RectT<int>{tx, ty, tx + 64, ty + 64});
                done = 1;
            }
        }
    } else {
        filterRect(box);
        for (int ty = box.y1; ty < box.y2; ty += 64) {
            for (int tx = box.x1; tx < box.x2; tx += 64)
                tileDone[std::size_t(ty / 64) * std::size_t(tilesAcross) + std::size_t(tx / 64)] = 1;
        }
        filteredValid = true;
    }
    mixColours(filtered, box);
    strokeMask.applyRegion = DataStorage::Region();
}

void DenoiseTool::Detach()
{
    MaskBrushTool::Detach();
    filtered = PixelPlane();
}

void DenoiseTool::Retranslate()
{
    if (panel)
        retranslateRows("Common", "Common", "All_HINT_Strength", "Common");
}

} // namespace Qorva
