#include "storage/tiles/ContentBounds.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelTransfer_p.h"

#include <algorithm>

namespace Qorva::DataStorage {

using Transfer::inTile;
using Transfer::tileRect;

namespace {

template <typename T>
bool differs(T v, T background)
{
    if constexpr (ElementTraits<T>::isInteger)
        return v != background;
    else
        return !(v == background);
}

template <typename T>
class BoundsSearch
{
public:
    BoundsSearch(const DataChannel& ch, const RectT<int>& r, T background)
        : ch_(ch), R_(r), B_(background), reader_(&ch, -1), tiles_(Transfer::tilesOf(r)),
          minX(r.x2), minY(r.y2), maxX(r.x1), maxY(r.y1)
    {}

    RectT<int> run()
    {
        verticalPass(true);
        if (minX >= maxX)
            return {R_.x2, R_.y2, R_.x1, R_.y1};
        verticalPass(false);
        if (minY < maxY && R_.x1 < minX)
            sidePass(true);
        if (maxX < R_.x2)
            sidePass(false);
        return {minX, minY, maxX, maxY};
    }

private:
    enum class Kind
    {
        Nothing,        // outside the area, or a uniform tile of the background
        UniformContent, // a uniform tile of another value: content over all of P
        Elements,       // an ordinary tile, opened in e
    };

    // The part P of tile (tx, ty) inside area and what it holds; a uniform tile is decided by its value.
    Kind classify(int tx, int ty, const RectT<int>& area, RectT<int>& P, const T*& e)
    {
        P = RectT<int>::intersected(tileRect(tx, ty), area);
        if (P.isEmpty())
            return Kind::Nothing;
        const int n = ch_.tileIndex(tx, ty);
        if (ch_.isTileUniform(n)) {
            T v;
            ch_.tileValue(n, &v);
            return differs(v, B_) ? Kind::UniformContent : Kind::Nothing;
        }
        reader_.switchTo(n);
        e = static_cast<const T*>(reader_.data);
        return Kind::Elements;
    }
    bool full() const { return minX <= R_.x1 && maxX >= R_.x2; }

    // Scans row y of P from the left; grows minX and maxX. True when the row holds content.
    bool scanRow(const T* e, const RectT<int>& P, int y)
    {
        int first = -1, last = -1;
        for (int x = P.x1; x < P.x2; ++x)
            if (differs(e[inTile(x, y)], B_)) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first < 0)
            return false;
        minX = std::min(minX, first);
        maxX = std::max(maxX, last + 1);
        return true;
    }

    // Tile rows from the top (or the bottom) until the first row of tiles with content.
    void verticalPass(bool fromTop)
    {
        const int first = fromTop ? tiles_.y0 : tiles_.y1 - 1;
        const int end = fromTop ? tiles_.y1 : minY / 64 - 1;
        const int step = fromTop ? 1 : -1;
        for (int ty = first; ty != end; ty += step) {
            bool found = false;
            for (int tx = tiles_.x0; tx < tiles_.x1; ++tx) {
                RectT<int> P;
                const T* e = nullptr;
                const Kind kind = classify(tx, ty, R_, P, e);
                if (kind == Kind::Nothing)
                    continue;
                if (kind == Kind::UniformContent) {
                    minX = std::min(minX, P.x1);
                    maxX = std::max(maxX, P.x2);
                    fromTop ? minY = std::min(minY, P.y1) : maxY = std::max(maxY, P.y2);
                    found = true;
                    continue;
                }
                for (int y = fromTop ? P.y1 : P.y2 - 1; fromTop ? y < P.y2 : y >= P.y1; y += step) {
                    const bool edgeReached = fromTop ? (minX < maxX && minY == R_.y1) : (found && maxY == R_.y2);
                    if (edgeReached && full())
                        break;
                    if (scanRow(e, P, y)) {
                        fromTop ? minY = std::min(minY, y) : maxY = std::max(maxY, y + 1);
                        found = true;
                    }
                }
            }
            if (found)
                return;
        }
    }

    // Columns outside [minX, maxX) on one side, each row only up to its first content element; the
    // area shrinks after every tile row with a find.
    void sidePass(bool left)
    {
        RectT<int> area = left ? RectT<int>{R_.x1, minY, minX, maxY} : RectT<int>{maxX, minY, R_.x2, maxY};
        for (int ty = minY / 64; ty <= (maxY - 1) / 64; ++ty) {
            bool found = false;
            const int first = left ? area.x1 / 64 : (area.x2 - 1) / 64;
            const int last = left ? (area.x2 - 1) / 64 : area.x1 / 64;
            const int step = left ? 1 : -1;
            for (int tx = first; !found && tx != last + step; tx += step) {
                RectT<int> P;
                const T* e = nullptr;
                const Kind kind = classify(tx, ty, area, P, e);
                if (kind == Kind::Nothing)
                    continue;
                if (kind == Kind::UniformContent) {
                    left ? minX = std::min(minX, P.x1) : maxX = std::max(maxX, P.x2);
                    found = true;
                    continue;
                }
                for (int y = P.y1; y < P.y2; ++y)
                    for (int x = left ? P.x1 : P.x2 - 1; left ? x < P.x2 : x >= P.x1; x += step)
                        if (differs(e[inTile(x, y)], B_)) {
                            left ? minX = std::min(minX, x) : maxX = std::max(maxX, x + 1);
                            found = true;
                            break;
                        }
            }
            if (!found)
                continue;
            if (left ? minX == R_.x1 : maxX == R_.x2)
                return;
            left ? area.x2 = minX : area.x1 = maxX;
        }
    }

    const DataChannel& ch_;
    RectT<int> R_;
    T B_;
    DataChannel::TileReadOnly reader_;
    Transfer::Tiles tiles_;

public:
    int minX, minY, maxX, maxY;
};

} // namespace

template <typename T>
RectT<int> tContentBounds(const DataChannel& channel, const RectT<int>& rect, const T* background)
{
    return BoundsSearch<T>(channel, rect, background ? *background : T(0)).run();
}

RectT<int> contentBounds(const DataChannel& channel, const RectT<int>& rect)
{
    RectT<int> r = rect;
    if (!r.isEmpty())
        r = {std::max(r.x1, 0), std::max(r.y1, 0), std::min(r.x2, channel.width), std::min(r.y2, channel.height)};
    RectT<int> result{};
    if (r.isEmpty())
        return result;
    dispatchElementType(channel.type, [&](auto tag) {
        using T = typename decltype(tag)::type;
        result = tContentBounds<T>(channel, r, nullptr);
    });
    return result;
}

template RectT<int> tContentBounds<std::uint8_t>(const DataChannel&, const RectT<int>&, const std::uint8_t*);
template RectT<int> tContentBounds<std::uint16_t>(const DataChannel&, const RectT<int>&, const std::uint16_t*);
template RectT<int> tContentBounds<float>(const DataChannel&, const RectT<int>&, const float*);
template RectT<int> tContentBounds<double>(const DataChannel&, const RectT<int>&, const double*);

} // namespace Qorva::DataStorage
