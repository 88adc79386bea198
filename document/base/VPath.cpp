#include "document/base/VPath.h"

#include <algorithm>
#include <cmath>

namespace Qorva::Document {

namespace {

// Subdivides one cubic until its control points lie within tolerance of the chord.
void flattenCubic(Polyline& out, const DPoint& p0, const DPoint& p1, const DPoint& p2, const DPoint& p3,
                  double tolerance, int depth)
{
    const double dx = p3.x - p0.x, dy = p3.y - p0.y;
    const double len = std::hypot(dx, dy);
    const auto dist = [&](const DPoint& p) {
        if (len < 1e-12)
            return std::hypot(p.x - p0.x, p.y - p0.y);
        return std::fabs((p.x - p0.x) * dy - (p.y - p0.y) * dx) / len;
    };
    if (depth >= 16 || std::max(dist(p1), dist(p2)) <= tolerance) {
        out.push_back(p3);
        return;
    }
    const auto mid = [](const DPoint& a, const DPoint& b) { return DPoint{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
    const DPoint a = mid(p0, p1), b = mid(p1, p2), c = mid(p2, p3);
    const DPoint d = mid(a, b), e = mid(b, c), m = mid(d, e);
    flattenCubic(out, p0, a, d, m, tolerance, depth + 1);
    flattenCubic(out, m, e, c, p3, tolerance, depth + 1);
}

Polyline flattenFigure(const VPathFigure& f, double tolerance)
{
    Polyline out;
    const std::size_t n = f.nodes.size();
    if (n == 0)
        return out;
    out.push_back(f.nodes[0].anchor);
    const std::size_t edges = f.closed ? n : n - 1;
    for (std::size_t i = 0; i < edges; ++i) {
        const VPathNode& a = f.nodes[i];
        const VPathNode& b = f.nodes[(i + 1) % n];
        flattenCubic(out, a.anchor, a.out, b.in, b.anchor, tolerance, 0);
    }
    return out;
}

} // namespace

void VPath::Flatten(std::vector<Polyline>& out, int figure, double tolerance) const
{
    FlattenTransformed(out, DAffineTransform(), figure, tolerance);
}

void VPath::FlattenTransformed(std::vector<Polyline>& out, const DAffineTransform& t, int figure,
                               double tolerance) const
{
    out.clear();
    for (std::size_t i = 0; i < figures.size(); ++i) {
        if (figure >= 0 && std::size_t(figure) != i)
            continue;
        // Flattened after mapping, so that the tolerance holds on the output.
        VPathFigure mapped = figures[i];
        for (VPathNode& node : mapped.nodes) {
            node.in = t.map(node.in);
            node.anchor = t.map(node.anchor);
            node.out = t.map(node.out);
        }
        Polyline line = flattenFigure(mapped, tolerance);
        if (line.size() >= 2)
            out.push_back(std::move(line));
    }
}

bool VPath::HasNodes() const
{
    for (const VPathFigure& f : figures)
        if (!f.nodes.empty())
            return true;
    return false;
}

Detail::RectT<double> VPath::Bounds() const
{
    Detail::RectT<double> b{};
    bool any = false;
    for (const VPathFigure& f : figures)
        for (const VPathNode& n : f.nodes)
            for (const DPoint& p : {n.in, n.anchor, n.out}) {
                if (!any) {
                    b = {p.x, p.y, p.x, p.y};
                    any = true;
                }
                b.x1 = std::min(b.x1, p.x);
                b.y1 = std::min(b.y1, p.y);
                b.x2 = std::max(b.x2, p.x);
                b.y2 = std::max(b.y2, p.y);
            }
    if (any) {
        // Half-open: the far edges lie just beyond the largest coordinates.
        b.x2 = std::nextafter(b.x2, INFINITY);
        b.y2 = std::nextafter(b.y2, INFINITY);
    }
    return b;
}

bool VPath::Contains(const DPoint& p) const
{
    if (!HasNodes())
        return false;
    const Detail::RectT<double> b = Bounds();
    if (p.x < b.x1 || p.y < b.y1 || p.x >= b.x2 || p.y >= b.y2)
        return false;
    for (const VPathFigure& f : figures)
        for (const VPathNode& n : f.nodes)
            if (std::fabs(n.anchor.x - p.x) <= 1e-6 && std::fabs(n.anchor.y - p.y) <= 1e-6)
                return true;
    int winding = 0, crossings = 0;
    for (const VPathFigure& f : figures) {
        if (!f.closed)
            continue;
        VPathFigure single = f;
        const Polyline line = flattenFigure(single, 0.25);
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const DPoint& a = line[i];
            const DPoint& c = line[i + 1];
            if ((a.y <= p.y) == (c.y <= p.y))
                continue;
            const double x = a.x + (p.y - a.y) * (c.x - a.x) / (c.y - a.y);
            if (x > p.x) {
                ++crossings;
                winding += c.y > a.y ? 1 : -1;
            }
        }
    }
    return (flags & NonZero) ? winding != 0 : (crossings & 1) != 0;
}

Detail::RectT<double> VPaths::Bounds() const
{
    Detail::RectT<double> u{};
    for (const VPath& p : paths)
        u.unite(p.Bounds());
    return u;
}

} // namespace Qorva::Document
