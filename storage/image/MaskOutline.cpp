#include "storage/image/MaskOutline.h"

#include "storage/core/ElementTraits.h"
#include "storage/image/PixelTransfer_p.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace Qorva::DataStorage {

namespace {

constexpr int HeaderMark = -777;
constexpr std::uint32_t HeaderFlags = 0x80000000u;
constexpr std::uint32_t UsedMark = 1u << 30;

class Tracer
{
public:
    Tracer(const DataChannel& mask, const RectT<int>& r, unsigned char threshold, std::vector<OutlineSegment>& out)
        : mask_(mask), R_(r), threshold_(threshold), out_(out)
    {
        ax1 = std::max(r.x1 - 1, 0);
        ay1 = std::max(r.y1 - 1, 0);
        ax2 = std::min(r.x2 + 1, mask.width);
        ay2 = std::min(r.y2 + 1, mask.height);
        columns_.assign(std::size_t(ax2 - ax1 + 1), -1);
        for (auto& l : lists_)
            l.reserve(std::size_t(std::max(3, (ax2 - ax1) / 3)));
    }

    void run()
    {
        for (auto& l : lists_)
            l.assign(1, 0);
        lists_[0].push_back(ax2 + 1);
        std::fill(std::begin(inside_), std::end(inside_), false);
        const int ty0 = ay1 / 64;
        const int ty1 = std::max((ay2 + 63) / 64, ty0 + 1);
        int s = 1;
        for (int ty = ty0; ty < ty1; ++ty) {
            const int rowStart = std::max(ty * 64, ay1);
            const int rowEnd = std::min(ty * 64 + 64, ay2);
            readTileRow(ty, rowStart, rowEnd, s);
            const int rows = std::max(rowEnd - rowStart, 0);
            for (int i = 0; i < rows; ++i) {
                std::vector<int>& l = lists_[std::size_t(s + i)];
                if (inside_[s + i]) {
                    l.push_back(ax2);
                    inside_[s + i] = false;
                }
                l.push_back(ax2 + 1);
            }
            int K = s + rows;
            const bool lastRow = ty == ty1 - 1;
            if (lastRow) {
                lists_[std::size_t(K)].assign({0, ax2 + 1});
                ++K;
            }
            for (int j = 1; j <= K - 2; ++j) {
                const int y = rowStart + j - s;
                const std::vector<int>& row = lists_[std::size_t(j)];
                for (std::size_t i = 1; i + 1 < row.size(); i += 2) {
                    edges(row[i], row[i + 1], y, lists_[std::size_t(j - 1)], 1);
                    edges(row[i], row[i + 1], y + 1, lists_[std::size_t(j + 1)], 0);
                }
            }
            if (!lastRow) {
                lists_[0] = lists_[std::size_t(K - 2)];
                lists_[1] = lists_[std::size_t(K - 1)];
                inside_[0] = inside_[K - 2];
                inside_[1] = inside_[K - 1];
                for (std::size_t i = 2; i < lists_.size(); ++i) {
                    lists_[i].assign(1, 0);
                    inside_[i] = false;
                }
                s = 2;
            }
        }
    }

private:
    void note(int row, bool in, int x)
    {
        if (inside_[row] != in) {
            inside_[row] = in;
            lists_[std::size_t(row)].push_back(x);
        }
    }

    void readTileRow(int ty, int rowStart, int rowEnd, int s)
    {
        const int tx0 = ax1 / 64;
        const int tx1 = std::max((ax2 + 63) / 64, tx0 + 1);
        for (int tx = tx0; tx < tx1; ++tx) {
            const RectT<int> part = RectT<int>::intersected(Transfer::tileRect(tx, ty), {ax1, rowStart, ax2, rowEnd});
            if (part.isEmpty())
                continue;
            const int n = mask_.tileIndex(tx, ty);
            if (mask_.isTileUniform(n)) {
                std::uint8_t v = 0;
                mask_.tileValue(n, &v);
                for (int y = part.y1; y < part.y2; ++y)
                    note(s + y - rowStart, threshold_ < v, part.x1);
                continue;
            }
            DataChannel::TileReadOnly reader(&mask_, n);
            const auto* e = static_cast<const std::uint8_t*>(reader.data);
            for (int y = part.y1; y < part.y2; ++y)
                for (int x = part.x1; x < part.x2; ++x)
                    note(s + y - rowStart, threshold_ < e[Transfer::inTile(x, y)], x);
        }
    }

    void vertex(int x, int y, std::uint32_t flags)
    {
        int& m = columns_[std::size_t(x - ax1)];
        if (m == -1) {
            m = y;
            return;
        }
        if (m == y)
            flags |= 2u;
        const int top = std::max(m, R_.y1), bottom = std::min(y, R_.y2);
        const bool within = m >= R_.y1 && y <= R_.y2;
        if (R_.x1 <= x && x <= R_.x2 && (within || top < bottom))
            out_.push_back({x, top, x, bottom, flags});
        m = -1;
    }

    // The boundary of inside run [a, b) on line y against the outside runs of a neighbour row.
    void edges(int a, int b, int y, const std::vector<int>& neighbour, std::uint32_t d)
    {
        for (std::size_t i = 0; i + 1 < neighbour.size(); i += 2) {
            const int e = std::max(a, neighbour[i]);
            const int f = std::min(b, neighbour[i + 1]);
            if (e >= f)
                continue;
            vertex(e, y, d);
            vertex(f, y, d ^ 1u);
            const int h1 = std::max(e, R_.x1), h2 = std::min(f, R_.x2);
            if (R_.y1 <= y && y <= R_.y2 && h1 < h2)
                out_.push_back({h1, y, h2, y, (d ^ 1u) | 2u});
        }
    }

    const DataChannel& mask_;
    RectT<int> R_;
    unsigned char threshold_;
    std::vector<OutlineSegment>& out_;
    int ax1 = 0, ay1 = 0, ax2 = 0, ay2 = 0;
    std::vector<int> columns_;
    std::vector<std::vector<int>> lists_ = std::vector<std::vector<int>>(67);
    bool inside_[67] = {};
};

struct Endpoint
{
    int y, x, segment;
    friend bool operator<(const Endpoint& a, const Endpoint& b)
    {
        return std::tie(a.y, a.x, a.segment) < std::tie(b.y, b.x, b.segment);
    }
};

// Appends point first of a range and whatever of the range the chord does not explain.
void simplifyRange(std::vector<OutlinePoint>& out, const std::vector<OutlinePoint>& in, int first, int last)
{
    if (last - first < 2) {
        out.push_back(in[std::size_t(first)]);
        return;
    }
    const OutlinePoint A = in[std::size_t(first)], B = in[std::size_t(last)];
    const long long dx = B.x - A.x, dy = B.y - A.y;
    bool accepted = true;
    if (dx == 0 && dy == 0) {
        for (int k = first + 1; k < last && accepted; ++k) {
            const long long px = in[std::size_t(k)].x - A.x, py = in[std::size_t(k)].y - A.y;
            accepted = px * px + py * py < 2;
        }
    } else {
        const long long tol = (long long)(std::sqrt(double(dx * dx + dy * dy)) + 0.5);
        for (int k = first + 1; k < last && accepted; ++k) {
            const OutlinePoint P = in[std::size_t(k)];
            accepted = std::llabs((A.y - P.y) * dx - (A.x - P.x) * dy) <= tol;
        }
    }
    if (accepted) {
        out.push_back(A);
        return;
    }
    const int mid = (first + last) / 2;
    simplifyRange(out, in, first, mid);
    simplifyRange(out, in, mid, last);
}

} // namespace

void outlineSegments(const DataChannel& mask, const RectT<int>& rect, unsigned char threshold,
                     std::vector<OutlineSegment>& segments)
{
    segments.clear();
    const RectT<int> r{std::max(rect.x1, 0), std::max(rect.y1, 0), std::min(rect.x2, mask.width),
                       std::min(rect.y2, mask.height)};
    if (r.isEmpty() || mask.type != ElementU8)
        return;
    segments.reserve(1024);
    Tracer(mask, r, threshold, segments).run();
}

int linkOutlineSegments(std::vector<OutlineSegment>& segments, std::vector<OutlinePoint>& points)
{
    points.clear();
    if (segments.empty())
        return 0;
    points.reserve(std::max<std::size_t>(3, segments.size() / 2));
    std::vector<Endpoint> ends;
    ends.reserve(segments.size() * 2);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        OutlineSegment& s = segments[i];
        ends.push_back({s.y0, s.x0, int(i)});
        ends.push_back({s.y1, s.x1, int(i)});
        s.flags &= ~UsedMark;
    }
    std::sort(ends.begin(), ends.end());
    int contours = 0;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].flags & UsedMark)
            continue;
        segments[i].flags |= UsedMark;
        const std::size_t header = points.size();
        points.push_back({HeaderMark, HeaderMark, HeaderFlags});
        const std::uint32_t flagsMask = ~UsedMark;
        points.push_back({segments[i].x0, segments[i].y0, segments[i].flags & flagsMask});
        int cx = segments[i].x1, cy = segments[i].y1;
        std::uint32_t lastFlags = segments[i].flags & flagsMask;
        for (;;) {
            auto it = std::lower_bound(ends.begin(), ends.end(), Endpoint{cy, cx, -1});
            int next = -1;
            for (; it != ends.end() && it->y == cy && it->x == cx; ++it)
                if (!(segments[std::size_t(it->segment)].flags & UsedMark)) {
                    next = it->segment;
                    break;
                }
            if (next < 0)
                break;
            OutlineSegment& s = segments[std::size_t(next)];
            s.flags |= UsedMark;
            lastFlags = s.flags & flagsMask;
            points.push_back({cx, cy, lastFlags});
            if (s.x0 == cx && s.y0 == cy) {
                cx = s.x1;
                cy = s.y1;
            } else {
                cx = s.x0;
                cy = s.y0;
            }
        }
        points.push_back({cx, cy, lastFlags});
        for (std::size_t k = header + 1; k + 1 < points.size(); ++k) {
            if (!(points[k].flags & 1u))
                continue;
            if (points[k].flags & 2u) {
                --points[k].y;
                --points[k + 1].y;
            } else {
                --points[k].x;
                --points[k + 1].x;
            }
        }
        points[header].y = int(points.size());
        ++contours;
    }
    return contours;
}

int simplifyOutline(std::vector<OutlinePoint>& out, const std::vector<OutlinePoint>& in, int count)
{
    if (count < 1) {
        count = 0;
        for (std::size_t h = 0; h < in.size() && in[h].y > int(h); h = std::size_t(in[h].y))
            ++count;
    }
    out.reserve(out.size() + in.size() * 2 / 3);
    std::size_t h = 0;
    for (int c = 0; c < count && h < in.size(); ++c) {
        const int next = in[h].y;
        if (next <= int(h) || std::size_t(next) > in.size())
            break;
        const int n = next - int(h) - 1;
        if (n > 1) {
            const std::size_t header = out.size();
            out.push_back({HeaderMark, HeaderMark, HeaderFlags});
            simplifyRange(out, in, int(h) + 1, int(h) + n);
            out.push_back(in[h + std::size_t(n)]);
            out[header].y = int(out.size());
        }
        h = std::size_t(next);
    }
    return count;
}

} // namespace Qorva::DataStorage
