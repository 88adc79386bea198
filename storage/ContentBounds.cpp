#include "storage/ContentBounds.h"

#include "storage/ElementTraits.h"
#include "storage/PixelTransfer_p.h"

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
        topPass();
        if (minX >= maxX)
            return {R_.x2, R_.y2, R_.x1, R_.y1};
        bottomPass();
        if (minY < maxY && R_.x1 < minX)
            leftPass();
        if (maxX < R_.x2)
            rightPass();
        return {minX, minY, maxX, maxY};
    }

private:
    // Value of a uniform tile, or false for an ordinary one.
    bool uniformValue(int n, T& v) const
    {
        if (!ch_.isTileUniform(n))
            return false;
        ch_.tileValue(n, &v);
        return true;
    }
    const T* openTile(int n)
    {
        reader_.switchTo(n);
        return static_cast<const T*>(reader_.data);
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

    void topPass()
    {
        for (int ty = tiles_.y0; ty < tiles_.y1; ++ty) {
            bool found = false;
            for (int tx = tiles_.x0; tx < tiles_.x1; ++tx) {
                const RectT<int> P = RectT<int>::intersected(tileRect(tx, ty), R_);
                if (P.isEmpty())
                    continue;
                const int n = ch_.tileIndex(tx, ty);
                T v;
                if (uniformValue(n, v)) {
                    if (differs(v, B_)) {
                        minX = std::min(minX, P.x1);
                        minY = std::min(minY, P.y1);
                        maxX = std::max(maxX, P.x2);
                        found = true;
                    }
                    continue;
                }
                const T* e = openTile(n);
                for (int y = P.y1; y < P.y2; ++y) {
                    if (minX < maxX && minY == R_.y1 && full())
                        break;
                    if (scanRow(e, P, y)) {
                        minY = std::min(minY, y);
                        found = true;
                    }
                }
            }
            if (found)
                return;
        }
    }

    void bottomPass()
    {
        for (int ty = tiles_.y1 - 1; ty >= minY / 64; --ty) {
            bool found = false;
            for (int tx = tiles_.x0; tx < tiles_.x1; ++tx) {
                const RectT<int> P = RectT<int>::intersected(tileRect(tx, ty), R_);
                if (P.isEmpty())
                    continue;
                const int n = ch_.tileIndex(tx, ty);
                T v;
                if (uniformValue(n, v)) {
                    if (differs(v, B_)) {
                        minX = std::min(minX, P.x1);
                        maxX = std::max(maxX, P.x2);
                        maxY = std::max(maxY, P.y2);
                        found = true;
                    }
                    continue;
                }
                const T* e = openTile(n);
                for (int y = P.y2 - 1; y >= P.y1; --y) {
                    if (found && maxY == R_.y2 && full())
                        break;
                    if (scanRow(e, P, y)) {
                        maxY = std::max(maxY, y + 1);
                        found = true;
                    }
                }
            }
            if (found)
                return;
        }
    }

    // Columns left of minX: each row only up to its first content element.
    void leftPass()
    {
        RectT<int> area{R_.x1, minY, minX, maxY};
        for (int ty = minY / 64; ty <= (maxY - 1) / 64; ++ty) {
            bool found = false;
            for (int tx = area.x1 / 64; tx <= (area.x2 - 1) / 64 && !found; ++tx) {
                const RectT<int> P = RectT<int>::intersected(tileRect(tx, ty), area);
                if (P.isEmpty())
                    continue;
                const int n = ch_.tileIndex(tx, ty);
                T v;
                if (uniformValue(n, v)) {
                    if (differs(v, B_)) {
                        minX = std::min(minX, P.x1);
                        found = true;
                    }
                    continue;
                }
                const T* e = openTile(n);
                for (int y = P.y1; y < P.y2; ++y)
                    for (int x = P.x1; x < P.x2; ++x)
                        if (differs(e[inTile(x, y)], B_)) {
                            minX = std::min(minX, x);
                            found = true;
                            break;
                        }
            }
            if (found) {
                if (minX == R_.x1)
                    return;
                area.x2 = minX;
            }
        }
    }

    void rightPass()
    {
        RectT<int> area{maxX, minY, R_.x2, maxY};
        for (int ty = minY / 64; ty <= (maxY - 1) / 64; ++ty) {
            bool found = false;
            for (int tx = (area.x2 - 1) / 64; tx >= area.x1 / 64 && !found; --tx) {
                const RectT<int> P = RectT<int>::intersected(tileRect(tx, ty), area);
                if (P.isEmpty())
                    continue;
                const int n = ch_.tileIndex(tx, ty);
                T v;
                if (uniformValue(n, v)) {
                    if (differs(v, B_)) {
                        maxX = std::max(maxX, P.x2);
                        found = true;
                    }
                    continue;
                }
                const T* e = openTile(n);
                for (int y = P.y1; y < P.y2; ++y)
                    for (int x = P.x2 - 1; x >= P.x1; --x)
                        if (differs(e[inTile(x, y)], B_)) {
                            maxX = std::max(maxX, x + 1);
                            found = true;
                            break;
                        }
            }
            if (found) {
                if (maxX == R_.x2)
                    return;
                area.x1 = maxX;
            }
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
