#include "view/DecoShapes.h"

#include "cmm/cManagerCMM_Profile.h"
#include "view/Decoration.h"
#include "view/FastViewport.h"
#include "view/GPUWidget.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Qorva::GPU {

using namespace Qorva::DataStorage;

namespace {

constexpr double HitSlop = 3.5;

double segmentDistance(const DPoint& p, const DPoint& a, const DPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    if (t < 0)
        return std::hypot(p.x - a.x, p.y - a.y);
    if (t > 1)
        return std::hypot(p.x - b.x, p.y - b.y);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

bool inBox(const DRect& b, const DPoint& p)
{
    return b.x1 <= p.x && p.x < b.x2 && b.y1 <= p.y && p.y < b.y2;
}

bool overlaps(const DRect& b, const IRect& vp)
{
    return b.x2 > vp.x1 && b.x1 < vp.x2 && b.y2 > vp.y1 && b.y1 < vp.y2;
}

// The process-wide generation of image contents: after -1 comes 1, 0 is never used.
int nextImageGeneration()
{
    static std::atomic<int> counter{0};
    int cur = counter.load(), next;
    do {
        next = (cur == -1 || cur == INT_MAX) ? 1 : cur + 1;
    } while (!counter.compare_exchange_weak(cur, next));
    return next;
}

} // namespace

cDecoShape::cDecoShape(Decoration* o, bool v, int i)
    : owner(o), id(i), visible(v), drawMode(o->DrawMode()), opacity(o->Opacity()), colour(o->Color()),
      stipple(o->Stipple()), lineWidth(o->LineWidth())
{
}

QColor cDecoShape::drawColour() const
{
    QColor c = colour;
    c.setAlphaF(std::clamp(c.alphaF() * double(opacity), 0.0, 1.0));
    return c;
}

DRect cDecoShape::widened(const DRect& b) const
{
    const double h = lineWidth / 2;
    return b.isEmpty() ? b : DRect(b.x1 - h, b.y1 - h, b.x2 + h, b.y2 + h);
}

const DAffineTransform& cDecoShape::transform() const
{
    return owner->Transform();
}

void cDecoShape::drawLineWork(FastViewport* viewport, const float* points, int count, bool strip, double width)
{
    GPUWidget* w = viewport ? viewport->Widget() : nullptr;
    if (!w || count <= 0)
        return;
    switch (drawMode) {
    case 2:
    case 7:
        w->DrawLines(points, count, strip, drawColour(), std::uint32_t(stipple), float(width));
        break;
    case 8:
        w->DrawTexturedLines(points, count, strip, viewport->SelectionTexture(), colour);
        break;
    case 9:
        w->DrawInvertingLines(points, count, strip, std::uint32_t(stipple));
        break;
    default:
        break;
    }
}

// ---- dots, line, lines ----

cShapePoints::cShapePoints(Decoration* o, int t, const DPoint* pts, std::size_t count, bool v, int i)
    : cDecoShape(o, v, i), type(t)
{
    SetPoints(pts, count);
}

void cShapePoints::SetPoints(const DPoint* pts, std::size_t count)
{
    points.clear();
    if (pts && count > 0)
        points.assign(pts, pts + count);
    vertices.clear();
    vertexCount = 0;
    boundsValid = false;
}

DRect cShapePoints::Bounds()
{
    if (!visible || points.empty())
        return {};
    if (!boundsValid) {
        DRect b(points[0].x, points[0].y, points[0].x, points[0].y);
        for (const DPoint& p : points) {
            b.x1 = std::min(b.x1, p.x);
            b.y1 = std::min(b.y1, p.y);
            b.x2 = std::max(b.x2, p.x);
            b.y2 = std::max(b.y2, p.y);
        }
        // A point covers the pixel to its right and below.
        const double mx = b.x2 + 1, my = b.y2 + 1;
        b.x2 = mx == b.x1 ? std::nextafter(b.x1, INFINITY) : mx;
        b.y2 = my == b.y1 ? std::nextafter(b.y1, INFINITY) : my;
        cachedBounds = widened(b);
        boundsValid = true;
    }
    return cachedBounds;
}

void cShapePoints::HitTest(const DPoint& p, int mode, std::vector<int>& ids)
{
    if (!hittable() || !boundsValid || !inBox(cachedBounds, p))
        return;
    if (mode == 0) {
        ids.push_back(id);
        return;
    }
    if (type == Dots) {
        for (const DPoint& q : points)
            if (std::hypot(p.x - q.x, p.y - q.y) <= lineWidth / 2 + HitSlop) {
                ids.push_back(id);
                return;
            }
        return;
    }
    const double limit = std::max(lineWidth / 2 + 1.75, HitSlop);
    const std::size_t step = type == Line ? 1 : 2;
    for (std::size_t k = 0; k + 1 < points.size(); k += step)
        if (segmentDistance(p, points[k], points[k + 1]) <= limit) {
            ids.push_back(id);
            return;
        }
}

void cShapePoints::Prepare(const IRect& vp)
{
    vertexCount = 0;
    vertices.clear();
    if (!visible || !boundsValid || cachedBounds.isEmpty())
        return;
    const DAffineTransform& t = transform();
    const bool identity = isIdentity(t);
    if (!overlaps(identity ? cachedBounds : mapRect(t, cachedBounds), vp))
        return;
    for (const DPoint& p : points) {
        const DPoint m = identity ? p : t.map(p);
        const double x = roundAway(m.x), y = roundAway(m.y);
        if (type == Dots && !(vp.x1 <= x && x < vp.x2 && vp.y1 <= y && y < vp.y2))
            continue;
        vertices.push_back(float(x));
        vertices.push_back(float(y));
    }
    vertexCount = int(vertices.size() / 2);
}

void cShapePoints::Draw(FastViewport* viewport, const Region&)
{
    if (!visible || vertexCount == 0)
        return;
    if (type == Dots) {
        GPUWidget* w = viewport ? viewport->Widget() : nullptr;
        if (!w)
            return;
        if (drawMode == 2 || drawMode == 7) {
            w->DrawDots(vertices.data(), vertexCount, drawColour());
        } else if (drawMode == 9) {
            w->DrawInvertingDots(vertices.data(), vertexCount);
        }
        return;
    }
    drawLineWork(viewport, vertices.data(), vertexCount, type == Line, lineWidth);
}

// ---- area ----

cShapeArea::cShapeArea(Decoration* o, const DRect& r, bool f, bool v, int i) : cDecoShape(o, v, i), filled(f), rect(r)
{
}

DRect cShapeArea::Bounds()
{
    return visible && !rect.isEmpty() ? rect : DRect();
}

void cShapeArea::HitTest(const DPoint& p, int mode, std::vector<int>& ids)
{
    if (!hittable() || rect.isEmpty() || !inBox(rect, p))
        return;
    if (mode == 0) {
        ids.push_back(id);
        return;
    }
    const DPoint c[5] = {{rect.x1, rect.y1}, {rect.x2 - 1, rect.y1}, {rect.x2 - 1, rect.y2 - 1}, {rect.x1, rect.y2 - 1},
                         {rect.x1, rect.y1}};
    for (int k = 0; k < 4; ++k)
        if (segmentDistance(p, c[k], c[k + 1]) <= HitSlop) {
            ids.push_back(id);
            return;
        }
}

void cShapeArea::Prepare(const IRect& vp)
{
    vertexCount = 0;
    if (!visible || rect.isEmpty())
        return;
    const DAffineTransform& t = transform();
    if (!overlaps(mapRect(t, rect), vp))
        return;
    DPoint c[4] = {t.map(rect.x1, rect.y1), t.map(rect.x2, rect.y1), t.map(rect.x2, rect.y2), t.map(rect.x1, rect.y2)};
    for (DPoint& p : c)
        p = {roundAway(p.x), roundAway(p.y)};
    if (!filled) {
        // The right and bottom edges are pulled in by one pixel, chosen by the direction of the top edge.
        const bool zero = c[1].x == c[0].x && c[1].y == c[0].y;
        const double a = zero ? 0.0 : roundAway(std::atan2(c[1].y - c[0].y, c[1].x - c[0].x) * 57.295780181884766);
        int xs[2], ys[2];
        if (a >= 0 && a < 90) {
            xs[0] = 1, xs[1] = 2, ys[0] = 2, ys[1] = 3;
        } else if (a >= 90 && a < 180) {
            xs[0] = 2, xs[1] = 3, ys[0] = 3, ys[1] = 0;
        } else if (a >= -90 && a < 0) {
            xs[0] = 0, xs[1] = 1, ys[0] = 1, ys[1] = 2;
        } else {
            xs[0] = 3, xs[1] = 0, ys[0] = 0, ys[1] = 1;
        }
        for (int k = 0; k < 2; ++k) {
            c[xs[k]].x -= 1;
            c[ys[k]].y -= 1;
        }
    }
    for (int k = 0; k < 4; ++k) {
        vertices[2 * k] = float(c[k].x);
        vertices[2 * k + 1] = float(c[k].y);
    }
    vertices[8] = vertices[0];
    vertices[9] = vertices[1];
    vertexCount = 5;
}

void cShapeArea::Draw(FastViewport* viewport, const Region&)
{
    if (!visible || vertexCount == 0)
        return;
    if (filled) {
        GPUWidget* w = viewport ? viewport->Widget() : nullptr;
        if (!w)
            return;
        if (drawMode == 2 || drawMode == 7)
            w->FillQuad(vertices, drawColour());
        return;
    }
    drawLineWork(viewport, vertices, vertexCount, true, 1.0);
}

// ---- pie ----

cShapePie::cShapePie(Decoration* o, const DPoint& c, double r, double a, double s, double e, bool f, bool v, int i)
    : cDecoShape(o, v, i)
{
    SetGeometry(c, r, a, s, e, f);
}

void cShapePie::SetGeometry(const DPoint& c, double r, double a, double s, double e, bool f)
{
    centre = c;
    radius = r;
    aspect = a;
    startAngle = s;
    endAngle = e;
    filled = f;
    vertices.clear();
    vertexCount = 0;
    boundsValid = false;
}

int cShapePie::SegmentCount(double screenRadius)
{
    const double n = roundAway(std::sqrt(std::fabs(screenRadius) / 600.0) * 250.0);
    return int(std::clamp(n, 6.0, 250.0));
}

DRect cShapePie::Bounds()
{
    if (!visible || radius <= 0)
        return {};
    if (!boundsValid) {
        const double ry = std::fabs(radius * aspect);
        cachedBounds = DRect(centre.x - radius, centre.y - ry, centre.x + radius, centre.y + ry);
        boundsValid = true;
    }
    return cachedBounds;
}

void cShapePie::HitTest(const DPoint& p, int mode, std::vector<int>& ids)
{
    if (!hittable() || !boundsValid || cachedBounds.isEmpty() || !(startAngle < endAngle) || !inBox(cachedBounds, p))
        return;
    const double d = std::sqrt(std::pow((p.y - centre.y) / aspect, 2) + std::pow(p.x - centre.x, 2));
    if (mode != 0) {
        if (radius - HitSlop <= d && d <= radius + HitSlop)
            ids.push_back(id);
        return;
    }
    if (d > radius)
        return;
    if (endAngle - startAngle < 6.233185307179586) {
        const auto at = [&](double a) {
            return DPoint{centre.x + radius * std::cos(a), centre.y - radius * aspect * std::sin(a)};
        };
        const DPoint s = at(startAngle), e = at(endAngle), m = at((startAngle + endAngle) / 2);
        const auto side = [&](const DPoint& q) { return (e.x - s.x) * (q.y - s.y) - (e.y - s.y) * (q.x - s.x); };
        if ((side(p) >= 0) != (side(m) >= 0))
            return;
    }
    ids.push_back(id);
}

void cShapePie::Prepare(const IRect& vp)
{
    vertexCount = 0;
    vertices.clear();
    if (!visible || !boundsValid || cachedBounds.isEmpty() || !(startAngle < endAngle))
        return;
    const DAffineTransform& t = transform();
    const int n = SegmentCount(unitXLength(t) * radius);
    const double step = (endAngle - startAngle) / n;
    const bool identity = isIdentity(t);
    if (!overlaps(identity ? cachedBounds : mapRect(t, cachedBounds), vp))
        return;
    for (int k = 0; k <= n; ++k) {
        const double a = startAngle + k * step;
        DPoint p{centre.x + radius * std::cos(a), centre.y - radius * aspect * std::sin(a)};
        if (!identity)
            p = t.map(p);
        vertices.push_back(float(p.x));
        vertices.push_back(float(p.y));
    }
    const std::size_t last = vertices.size() - 2;
    if (roundAway(vertices[last]) != roundAway(vertices[0]) || roundAway(vertices[last + 1]) != roundAway(vertices[1])) {
        vertices.push_back(vertices[0]);
        vertices.push_back(vertices[1]);
    }
    vertexCount = int(vertices.size() / 2);
    const DPoint c = identity ? centre : t.map(centre);
    centreVertex[0] = float(roundAway(c.x));
    centreVertex[1] = float(roundAway(c.y));
}

void cShapePie::Draw(FastViewport* viewport, const Region&)
{
    if (!visible || vertexCount == 0)
        return;
    if (filled) {
        GPUWidget* w = viewport ? viewport->Widget() : nullptr;
        if (w && (drawMode == 2 || drawMode == 7))
            w->FillFan(centreVertex, vertices.data(), vertexCount, drawColour());
        return;
    }
    drawLineWork(viewport, vertices.data(), vertexCount, true, 1.0);
}

// ---- path ----

cShapePath::cShapePath(Decoration* o, const Qorva::SharedPtr<Document::VPaths>& p, bool v, int i)
    : cDecoShape(o, v, i), paths(p)
{
}

DRect cShapePath::Bounds()
{
    if (!visible || !paths)
        return {};
    if (!boundsValid) {
        DRect b = paths->Bounds();
        cachedBounds = widened(b);
        boundsValid = true;
    }
    return cachedBounds;
}

void cShapePath::HitTest(const DPoint& p, int mode, std::vector<int>& ids)
{
    if (!hittable() || !boundsValid || !inBox(cachedBounds, p) || polylines.empty() || !paths)
        return;
    if (mode == 2) {
        for (const Document::VPath& path : paths->paths)
            if (path.Contains(p)) {
                ids.push_back(id);
                return;
            }
        return;
    }
    const DPoint v = transform().map(p);
    const float limit = float(std::max(lineWidth / 2 + 1.75, HitSlop));
    for (const auto& line : polylines)
        for (std::size_t k = 0; k + 3 < line.size(); k += 2) {
            const DPoint a{line[k], line[k + 1]}, b{line[k + 2], line[k + 3]};
            if (float(segmentDistance(v, a, b)) <= limit) {
                ids.push_back(id);
                return;
            }
        }
}

void cShapePath::Prepare(const IRect& vp)
{
    polylines.clear();
    if (!visible || !boundsValid || cachedBounds.isEmpty() || !paths)
        return;
    const DAffineTransform& t = transform();
    const bool identity = isIdentity(t);
    if (!overlaps(identity ? cachedBounds : mapRect(t, cachedBounds), vp))
        return;
    std::vector<Document::Polyline> flat;
    const int grow = int(lineWidth * 0.5);
    for (const Document::VPath& path : paths->paths) {
        if (identity)
            path.Flatten(flat, -1, 0.5);
        else
            path.FlattenTransformed(flat, t, -1, 0.5);
        for (const Document::Polyline& line : flat) {
            std::vector<float> out;
            out.reserve(line.size() * 2);
            float mnx = INFINITY, mny = INFINITY, mxx = -INFINITY, mxy = -INFINITY;
            for (const DPoint& p : line) {
                const float x = float(roundAway(p.x)), y = float(roundAway(p.y));
                out.push_back(x);
                out.push_back(y);
                mnx = std::min(mnx, x), mny = std::min(mny, y), mxx = std::max(mxx, x), mxy = std::max(mxy, y);
            }
            IRect box{int(std::floor(mnx)), int(std::floor(mny)), int(std::ceil(mxx + 1)), int(std::ceil(mxy + 1))};
            if (!box.isEmpty())
                box = {box.x1 - grow, box.y1 - grow, box.x2 + grow, box.y2 + grow};
            if (vp.x2 > box.x1 && vp.x1 < box.x2 && vp.y2 > box.y1 && vp.y1 < box.y2)
                polylines.push_back(std::move(out));
        }
    }
}

void cShapePath::Draw(FastViewport* viewport, const Region&)
{
    if (!visible)
        return;
    for (const auto& line : polylines)
        drawLineWork(viewport, line.data(), int(line.size() / 2), true, lineWidth);
}

// ---- image ----

cShapeImage::cShapeImage(Decoration* o, bool v, int i) : cDecoShape(o, v, i) {}

void cShapeImage::changed()
{
    if (drawMode == 8) {
        outline.Invalidate();
        outline.Prepare(own);
    } else {
        grid.Reset(nextImageGeneration());
        if (imageRect.isEmpty())
            outline.Invalidate();
    }
}

void cShapeImage::takeCopy(const DataPyramid& src, const IRect& rect)
{
    outside = nullptr;
    const IRect whole = src.levels.empty() ? IRect{} : src.levels.front().rect();
    IRect r = rect;
    r.intersect(whole);
    r.x1 = std::max(r.x1, 0);
    r.y1 = std::max(r.y1, 0);
    if (whole.isEmpty() || r.isEmpty()) {
        own = DataPyramid();
        imageRect = DRect();
    } else if (r == whole) {
        own = src;
        imageRect = DRect(0, 0, whole.x2, whole.y2);
    } else {
        const QSize size(r.width(), r.height());
        DataPyramid copy = src.palette ? DataPyramid(src.palette, size, src.profile)
                                       : DataPyramid(src.pixelFormat(0x3fffe), size, src.profile);
        copy.copyFromPyramid(src, 0x3fffe, r, {0, 0});
        own = copy;
        imageRect = DRect(0, 0, r.width(), r.height());
    }
    if (!own.levels.empty() && !own.profile) {
        // A copy without a profile shows in the working profile of its colour model.
        const unsigned m = own.levels.front().channelMask(0x3fffe);
        const int model = (m & 0x2) ? 1 : (m & 0x1c) ? 2 : (m & 0x1e0) ? 3 : (m & 0xe00) ? 4 : (m & 0x1000) ? 5 : 0;
        auto* manager = cManagerCMM_Profile::instance();
        if (model != 0 && manager)
            own.setProfile(CMM::ProfilePtr(manager->getProfile(manager->workingProfileName(model)).get()));
    }
}

void cShapeImage::SetFromPlane(const PixelPlane* plane, const IRect& rect, const DPoint& o)
{
    offset = o;
    if (!plane || plane->width < 1 || plane->height < 1) {
        outside = nullptr;
        own = DataPyramid();
        imageRect = DRect();
    } else {
        const DataPyramid whole(*plane);
        takeCopy(whole, rect);
    }
    changed();
}

void cShapeImage::SetFromPyramidCopy(const DataPyramid* pyramid, const IRect& rect, const DPoint& o)
{
    offset = o;
    if (pyramid) {
        takeCopy(*pyramid, rect);
    } else {
        own = DataPyramid();
        imageRect = DRect();
    }
    changed();
}

void cShapeImage::SetFromPyramid(DataPyramid* p, const IRect& rect, const DPoint& o)
{
    offset = o;
    if (!p || p->levels.empty()) {
        outside = nullptr;
        own = DataPyramid();
        imageRect = DRect();
    } else if (drawMode == 8) {
        takeCopy(*p, rect);
    } else {
        own = DataPyramid();
        outside = p;
        imageRect = DRect(rect.x1, rect.y1, rect.x2, rect.y2);
    }
    changed();
}

DRect cShapeImage::Bounds()
{
    if (!visible)
        return {};
    if (drawMode == 8) {
        if (outline.Contours().empty())
            return {};
    } else if (imageRect.isEmpty() || (!outside && own.levels.empty())) {
        return {};
    }
    return DRect(imageRect.x1 - offset.x, imageRect.y1 - offset.y, imageRect.x2 - offset.x, imageRect.y2 - offset.y);
}

void cShapeImage::HitTest(const DPoint& p, int, std::vector<int>& ids)
{
    if (hittable() && inBox(Bounds(), p))
        ids.push_back(id);
}

bool cShapeImage::PrepareImage(FastViewport* viewport, Region& scratch, const IRect& vp)
{
    if (!visible)
        return false;
    if (drawMode == 8 && outline.Contours().empty())
        return false;
    preparing = true;
    // Image pixels to viewport pixels: moved by -offset first, then the decoration's transform.
    DAffineTransform t = owner->Transform();
    t.multiply(DAffineTransform::translation(-offset.x, -offset.y));
    DRect visibleRect = mapRect(t.inverted(), DRect(vp.x1, vp.y1, vp.x2, vp.y2));
    visibleRect.intersect(imageRect);
    if (visibleRect.isEmpty())
        return false;
    if (drawMode == 8) {
        outline.Update(roundOut(visibleRect), vp, t);
        outline.CollectDirty(scratch, vp);
        preparing = false;
        return false;
    }
    DataPyramid* src = pyramid();
    if (!viewport || !grid.SetSource(src, src->levels.empty() ? 0u : src->levels.front().channelMask(0x3fffe),
                                     viewport->MonitorProfile()))
        return false;
    double sx = 0, sy = 0;
    t.unitScales(sx, sy);
    double u = std::max(std::fabs(sx), std::fabs(sy));
    const bool magnified = 1 < u && u < 2;
    const int level = src->levelForScale(u);
    const double f = std::ldexp(1.0, -level);
    IRect r = roundOut(DRect(visibleRect.x1 * f, visibleRect.y1 * f, visibleRect.x2 * f, visibleRect.y2 * f));
    const DataPyramid::Level& lv = src->levels[std::size_t(level)];
    r.intersect({0, 0, lv.size.width(), lv.size.height()});
    if (r.isEmpty())
        return false;
    IRect range{r.x1 >> 7, r.y1 >> 7, (r.x2 + 127) >> 7, (r.y2 + 127) >> 7};
    range.x2 = std::max(range.x2, range.x1 + 1);
    range.y2 = std::max(range.y2, range.y1 + 1);
    if (level > 0)
        t.multiply(DAffineTransform::scaling(1 / f, 1 / f));
    const bool axisAligned = std::fabs(t.m[DAffineTransform::M12]) <= 1e-6 && std::fabs(t.m[DAffineTransform::M21]) <= 1e-6;
    const bool paletteOff = src->palette && src->palette->flag == 0;
    const int minFilter = ((u >= 1 && axisAligned) || src->averageLevels == 0 || paletteOff) ? 0 : 1;
    const int magFilter = (magnified || owner->SmoothMagnify() || (src->averageLevels & 2)) ? 1 : 0;
    const double scales[2] = {sx / f, sy / f};
    const int pending = grid.Update(range, level, scales, t, minFilter, magFilter, false);
    preparing = false;
    return pending != 0;
}

void cShapeImage::Draw(FastViewport* viewport, const Region& region)
{
    if (!visible || preparing || !viewport || !viewport->Widget())
        return;
    GPUWidget* w = viewport->Widget();
    if (drawMode == 8) {
        for (auto g = outline.GroupsBegin(); g != outline.GroupsEnd(); ++g) {
            if (!(g->flags & 1) || !regionIntersects(region, g->rect))
                continue;
            if (!g->segments.empty())
                w->DrawTexturedLines(g->segments.data(), int(g->segments.size() / 2), false,
                                     viewport->SelectionTexture(), Qt::white);
            if (!g->polyline.empty())
                w->DrawTexturedLines(g->polyline.data(), int(g->polyline.size() / 2), true,
                                     viewport->SelectionTexture(), Qt::white);
            g->flags |= 2;
        }
        return;
    }
    if (!grid.HasSource() && !grid.HasValidSource())
        return;
    if (grid.cellRange.isEmpty())
        return;
    viewport->DrawGrid(grid, drawMode, opacity, region);
}

bool cShapeImage::RenewTextures()
{
    if (drawMode == 8 || grid.HasSource())
        return false;
    grid.Reset(nextImageGeneration());
    return true;
}

} // namespace Qorva::GPU
