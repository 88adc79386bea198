#include "workspace/brushes/BrushTip.h"

#include "storage/core/ElementTraits.h"

#include <algorithm>
#include <cmath>

namespace Qorva {

using Detail::RectT;

namespace {

constexpr double kSubStep = 0.11111111;
constexpr int kUnit = 65535;

int roundAway(double v) { return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

// g(t) = 1 - 3t² + 2t³ over [0, 1].
double falloff(double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return 1.0 - 3.0 * t * t + 2.0 * t * t * t;
}

int floorDiv64(int v) { return v >= 0 ? v / 64 * 64 : -((-v + 63) / 64) * 64; }
int ceil64(int v) { return -floorDiv64(-v); }

// The geometry of one build: everything the per-cell value needs.
struct TipGeometry
{
    bool ellipse;
    double cx, r0, w, ro, e, k, rs, c, cosPhi, sinPhi;
    bool rotated;
    bool verticalFoci;

    void rotate(double& x, double& y) const
    {
        if (!rotated)
            return;
        const double dx = x - cx;
        const double dy = y - cx;
        x = cx + cosPhi * dx - sinPhi * dy;
        y = cx + sinPhi * dx + cosPhi * dy;
    }

    double ellipseValue(double x, double y) const
    {
        const double sx = std::max(k, 1.0);
        const double sy = k < 1 ? 1.0 / k : 1.0;
        const double d = std::hypot((x - cx) * sx, (y - cx) * sy);
        return d <= r0 ? 1.0 : falloff((d - r0) / w);
    }

    double ellipseDistance(double x, double y) const
    {
        const double sx = std::max(k, 1.0);
        const double sy = k < 1 ? 1.0 / k : 1.0;
        return std::hypot((x - cx) * sx, (y - cx) * sy);
    }

    double focalMean(double x, double y) const
    {
        const double fx = verticalFoci ? 0.0 : c;
        const double fy = verticalFoci ? c : 0.0;
        return (std::hypot(x - (cx - fx), y - (cx - fy)) + std::hypot(x - (cx + fx), y - (cx + fy))) / 2;
    }

    double halfX() const { return k > 1 ? rs : ro; }
    double halfY() const { return k > 1 ? ro : rs; }

    double rectValue(double x, double y) const
    {
        const double F = w * rs / ro;
        const double dx = std::abs(x - cx) - (halfX() - F);
        const double dy = std::abs(y - cx) - (halfY() - F);
        if (dx <= 0 && dy <= 0)
            return 1.0;
        const double D = dx <= 0 ? dy : dy <= 0 ? dx : std::hypot(dx, dy);
        if (D >= F)
            return 0.0;
        if (D <= 0)
            return 1.0;
        return falloff(D / F);
    }

    // Mean of 9 × 9 sub-samples of the cell (row i, column j).
    template <typename Value>
    double superSample(int i, int j, Value value) const
    {
        double sum = 0;
        for (int n = 0; n < 9; ++n) {
            for (int l = 0; l < 9; ++l) {
                double x = j + (l + 0.5) * kSubStep;
                double y = i + (n + 0.5) * kSubStep;
                rotate(x, y);
                sum += value(x, y);
            }
        }
        return sum / 81.0;
    }

    double cellValue(int i, int j) const
    {
        double x = j + 0.5;
        double y = i + 0.5;
        rotate(x, y);
        if (ellipse) {
            const double q = focalMean(x, y);
            if (q > ro + e)
                return 0.0;
            if (q > ro - e)
                return superSample(i, j, [this](double sx, double sy) {
                    return ellipseDistance(sx, sy) < ro ? ellipseValue(sx, sy) : 0.0;
                });
            return ellipseValue(x, y);
        }
        const double ax = std::abs(x - cx);
        const double ay = std::abs(y - cx);
        if (ax > halfX() + e || ay > halfY() + e)
            return 0.0;
        if (ax > halfX() - e || ay > halfY() - e)
            return superSample(i, j, [this](double sx, double sy) { return rectValue(sx, sy); });
        return rectValue(x, y);
    }
};

} // namespace

RectT<int> tileAligned(const RectT<int>& rect, const QSize& size)
{
    RectT<int> r{floorDiv64(rect.x1), floorDiv64(rect.y1), ceil64(rect.x2), ceil64(rect.y2)};
    return r.intersect(RectT<int>{0, 0, size.width(), size.height()});
}

void StrokeMask::reset(const QSize& size)
{
    if (plane.size() == size && plane.hasChannel(channelId)) {
        const std::uint16_t zero = 0;
        plane.fillRect(plane.bounds(), &zero, plane.pixelFormat(1u << channelId));
    } else {
        plane = DataStorage::PixelPlane(1u << channelId, DataStorage::ElementU16, size, {});
    }
    applyRegion = DataStorage::Region();
    carry = 0.0f;
}

void StrokeMask::release()
{
    plane = DataStorage::PixelPlane();
    applyRegion = DataStorage::Region();
    scratch.clear();
    scratch.shrink_to_fit();
}

bool BrushTip::needsBuild(const BrushShape& s) const
{
    return grid.empty() || roundAway(2 * outerRadius) != s.size
        || roundAway(2 * innerRadius) != roundAway(s.hardness * s.size / 100.0) || aspect != s.aspect
        || angleDegrees != s.rotate || ellipse != s.ellipse;
}

void BrushTip::Build(const BrushShape& s)
{
    ellipse = s.ellipse;
    aspect = s.aspect;
    angleDegrees = s.rotate;
    rotation = float(s.rotate * M_PI / 180.0);
    Build(s.size * s.hardness / 200.0f, s.size * 0.5f);
}

void BrushTip::Build(float inner, float outer)
{
    sampling = 2;
    innerRadius = inner;
    outerRadius = outer;
    const double a = aspect;
    const double ro = outer;
    double w = ro - inner;
    TipGeometry g{};
    g.ellipse = ellipse;
    g.e = (a * w <= 10 && ro >= 1) ? 0.71 : 0.0;
    if (w < 2 && a * ro >= 10)
        w = 2;
    else if (w < 1)
        w = std::min(ro, 1.0);
    g.w = w;
    g.ro = ro;
    g.r0 = ro - w;
    g.rotated = rotation != 0.0f;
    g.cosPhi = std::cos(double(rotation));
    g.sinPhi = std::sin(double(rotation));
    const double room = (!ellipse && g.rotated) ? 1.4142135 : 1.0;
    const int n = roundAway(2 * room * ro) + 4;
    gridWidth = gridHeight = n;
    grid.assign(std::size_t(n) * std::size_t(n), 0);
    g.cx = n * 0.5;
    const double m = ro >= 1 ? 1.0 : ro;
    g.rs = std::max(m, a > 1 ? ro / a : ro * a);
    g.c = std::sqrt(std::max(0.0, ro * ro - g.rs * g.rs));
    g.k = a > 1 ? ro / g.rs : g.rs / ro;
    g.verticalFoci = g.k > 1;

    const bool half = ro > 32;
    const int rows = half ? (n + 1) / 2 : n;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < n; ++j)
            grid[std::size_t(i) * n + j] = std::uint16_t(roundAway(g.cellValue(i, j) * kUnit));
    }
    if (half) {
        for (int r = 0; r < n / 2; ++r) {
            for (int col = 0; col < n; ++col)
                grid[std::size_t(n - 1 - r) * n + (n - 1 - col)] = grid[std::size_t(r) * n + col];
        }
    }
    int x1 = n / 2, x2 = n / 2, y1 = n / 2, y2 = n / 2;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (!grid[std::size_t(i) * n + j])
                continue;
            x1 = std::min(x1, j);
            x2 = std::max(x2, j);
            y1 = std::min(y1, i);
            y2 = std::max(y2, i);
        }
    }
    extentWidth = x2 - x1 + 1;
    extentHeight = y2 - y1 + 1;
}

int BrushTip::cell(int col, int row) const
{
    if (col < 0 || row < 0 || col >= gridWidth || row >= gridHeight)
        return 0;
    return grid[std::size_t(row) * gridWidth + col];
}

void BrushTip::setStampPosition(double x, double y)
{
    stampX = x;
    stampY = y;
    anchorX = int(std::floor(x));
    anchorY = int(std::floor(y));
    if (gridWidth % 2 == 0 && x - anchorX >= 0.5)
        ++anchorX;
    if (gridHeight % 2 == 0 && y - anchorY >= 0.5)
        ++anchorY;
    double fx = x - anchorX;
    double fy = y - anchorY;
    if (gridWidth % 2)
        fx -= 0.5;
    if (gridHeight % 2)
        fy -= 0.5;
    neighbourX = fx >= 0 ? -1 : 1;
    neighbourY = fy >= 0 ? -1 : 1;
    const int M = roundAway(std::abs(fx) * 10000);
    const int K = roundAway(std::abs(fy) * 10000);
    weights[0] = (10000 - M) * (10000 - K) / 10000;
    weights[1] = M * (10000 - K) / 10000;
    weights[2] = K * (10000 - M) / 10000;
    weights[3] = M * K / 10000;
}

int BrushTip::sample(int px, int py) const
{
    const int col = gridWidth / 2 + px - anchorX;
    const int row = gridHeight / 2 + py - anchorY;
    const long long sum = (long long)cell(col, row) * weights[0] + (long long)cell(col + neighbourX, row) * weights[1]
        + (long long)cell(col, row + neighbourY) * weights[2]
        + (long long)cell(col + neighbourX, row + neighbourY) * weights[3] + 5000;
    return int(sum / 10000);
}

RectT<int> BrushTip::stampRect(double x, double y) const
{
    const int x1 = int(std::floor(x)) - extentWidth / 2;
    const int y1 = int(std::floor(y)) - extentHeight / 2;
    return {x1, y1, x1 + extentWidth + 1, y1 + extentHeight + 1};
}

bool BrushTip::stampInto(std::uint16_t* buffer, const RectT<int>& box, const RectT<int>& rect, RectT<int>& changed)
{
    const RectT<int> r = RectT<int>::intersected(rect, box);
    if (r.isEmpty())
        return false;
    bool any = false;
    const int stride = box.width();
    for (int py = r.y1; py < r.y2; ++py) {
        std::uint16_t* row = buffer + std::size_t(py - box.y1) * stride;
        for (int px = r.x1; px < r.x2; ++px) {
            std::uint16_t& o = row[px - box.x1];
            if (o == kUnit)
                continue;
            const unsigned q = unsigned(sample(px, py));
            o = std::uint16_t(o + q - (unsigned(o) * q) / kUnit);
            changed.unite(RectT<int>{px, py, px + 1, py + 1});
            any = true;
        }
    }
    return any;
}

bool BrushTip::Stamp(StrokeMask& mask, DataStorage::Region& pending, double x, double y)
{
    const QSize size = mask.plane.size();
    RectT<int> rect = stampRect(x, y);
    rect.intersect(RectT<int>{0, 0, size.width(), size.height()});
    if (rect.isEmpty() || grid.empty())
        return false;
    const auto format = mask.plane.pixelFormat(1u << StrokeMask::channelId);
    mask.scratch.resize(std::size_t(rect.width()) * std::size_t(rect.height()));
    mask.plane.getData(rect, mask.scratch.data(), unsigned(rect.width() * 2), format);
    setStampPosition(x, y);
    RectT<int> changed{};
    if (!stampInto(mask.scratch.data(), rect, rect, changed))
        return false;
    const RectT<int> tiles = tileAligned(changed, size);
    mask.applyRegion.add(tiles);
    pending.add(tiles);
    mask.plane.setData(rect, mask.scratch.data(), unsigned(rect.width() * 2), format);
    return true;
}

bool BrushTip::StampSegment(StrokeMask& mask, DataStorage::Region& pending, double px, double py, double cx,
                            double cy, const BrushShape& shape, const std::function<bool()>& enabled)
{
    if (px == cx && py == cy)
        return false;
    const int hw = (extentWidth + 1) / 2;
    const int hh = (extentHeight + 1) / 2;
    RectT<int> box{int(std::trunc(std::min(px, cx))) - hw, int(std::trunc(std::min(py, cy))) - hh,
                   int(std::trunc(std::max(px, cx))) + hw + 1, int(std::trunc(std::max(py, cy))) + hh + 1};
    const long long area = (long long)box.width() * box.height();
    if (area > 16384
        && (long long)(box.width() - extentWidth) * (box.height() - extentHeight) > area / 2) {
        const double mx = (px + cx) / 2;
        const double my = (py + cy) / 2;
        const bool first = StampSegment(mask, pending, px, py, mx, my, shape, enabled);
        const bool second = StampSegment(mask, pending, mx, my, cx, cy, shape, enabled);
        return first || second;
    }
    const QSize size = mask.plane.size();
    box.intersect(RectT<int>{0, 0, size.width(), size.height()});
    if (box.isEmpty() || grid.empty())
        return false;
    const auto format = mask.plane.pixelFormat(1u << StrokeMask::channelId);
    mask.scratch.resize(std::size_t(box.width()) * std::size_t(box.height()));
    mask.plane.getData(box, mask.scratch.data(), unsigned(box.width() * 2), format);

    const double length = std::hypot(cx - px, cy - py);
    const double theta = std::atan2(cy - py, cx - px);
    const double spacing = std::max(0.5 / std::max(std::abs(std::cos(theta)), std::abs(std::sin(theta))),
                                    (0.2 - shape.hardness * 0.01 * 0.1) * shape.size * double(shape.aspect));
    double available = double(mask.carry) + length;
    bool any = false;
    for (int k = 1; available >= spacing; ++k) {
        if (enabled && !enabled()) {
            mask.carry = 0;
            return false;
        }
        const double t = (k * spacing - double(mask.carry)) / length;
        const double x = px + t * (cx - px);
        const double y = py + t * (cy - py);
        setStampPosition(x, y);
        RectT<int> changed{};
        if (stampInto(mask.scratch.data(), box, stampRect(x, y), changed)) {
            const RectT<int> tiles = tileAligned(changed, size);
            mask.applyRegion.add(tiles);
            pending.add(tiles);
            any = true;
        }
        available -= spacing;
    }
    mask.carry = float(available);
    if (any)
        mask.plane.setData(box, mask.scratch.data(), unsigned(box.width() * 2), format);
    return any;
}

} // namespace Qorva
