#include "view/VirtualImage.h"

#include "view/FastViewport.h"
#include "view/GPUWidget.h"
#include "view/ViewLog.h"

#include <cmath>

namespace Qorva::GPU {

using namespace Qorva::DataStorage;
using Qorva::DataView::lcDataView;

DrawItemWO::DrawItemWO(DataPyramid* s, const DPoint& o) : source(s), offset(o)
{
    channels = (s && !s->levels.empty()) ? s->levels.front().channelMask(0x3fffe) : 0;
}

VirtualImage::VirtualImage(FastViewport*, DataPyramid* s, const DPoint& o, int m, float op)
    : DrawItemWO(s, o), mode(m), opacity(op)
{
    checkOffset();
}

void VirtualImage::checkOffset()
{
    if (mode == 0 && (std::fabs(offset.x) > viewEpsilon || std::fabs(offset.y) > viewEpsilon)) {
        qCCritical(lcDataView, "At base image, offset not allowed\n");
        offset = {0, 0};
    }
}

void VirtualImage::SetOffset(const DPoint& o)
{
    offset = o;
    checkOffset();
}

void VirtualImage::SetMode(int m)
{
    mode = m;
    checkOffset();
}

bool VirtualImage::CollectDirty(FastViewport* viewport, Region& dirty, const IRect& clip, bool, int*)
{
    lastRect = {};
    if (!visible || source->levels.empty())
        return false;
    const DRect r = viewport->GetVisibleImageRect(source, true);
    if (r.isEmpty())
        return false;
    if (!grid.SetSource(source, channels, viewport->MonitorProfile()))
        return false;
    double z = viewport->GetZoom();
    const bool between = 1 < z && z < 2;
    const int level = source->levelForScale(z);
    const double f = std::ldexp(1.0, -level);
    const DRect lr(r.x1 * f, r.y1 * f, r.x2 * f, r.y2 * f);
    IRect l = roundOut(lr);
    if (l.isEmpty())
        return false;
    const DataPyramid::Level& lv = source->levels[std::size_t(level)];
    l.intersect({0, 0, lv.size.width(), lv.size.height()});
    if (l.isEmpty())
        return false;
    const DPoint origin = viewport->ImageToViewport(DPoint{0, 0}, source);
    const DPoint s = viewport->GetScale();
    DAffineTransform m = DAffineTransform::scaling(s.x / f, s.y / f);
    m.m[DAffineTransform::DX] = origin.x;
    m.m[DAffineTransform::DY] = origin.y;
    IRect range{l.x1 >> 7, l.y1 >> 7, (l.x2 + 127) >> 7, (l.y2 + 127) >> 7};
    if (range.x1 == range.x2)
        range.x2 += 1;
    if (range.y1 == range.y2)
        range.y2 += 1;
    const bool paletteAllows = !source->palette || source->palette->flag != 0;
    const int minFilter = (z < 1 && source->averageLevels != 0 && paletteAllows) ? 1 : 0;
    const int magFilter = (between || (source->averageLevels & 2)) ? 1 : 0;
    const double scales[2] = {s.x / f, s.y / f};
    const int pending = grid.Update(range, level, scales, m, minFilter, magFilter, mode != 0);
    if (pending != 0)
        viewport->Repaint(1);
    lastRect = mapRectToInt(m, lr.x1, lr.y1, lr.x2, lr.y2);
    lastRect.intersect(clip);
    grid.AddCellAreas(dirty, clip);
    return true;
}

bool VirtualImage::Intersects(const Region& dirty)
{
    return visible && regionIntersects(dirty, lastRect);
}

void VirtualImage::Draw(FastViewport* viewport, const Region& dirty)
{
    viewport->DrawGrid(grid, mode, opacity, dirty);
}

SelectionDI::SelectionDI(FastViewport*, DataPyramid* s, const DPoint& o) : DrawItemWO(s, o) {}

bool SelectionDI::CollectDirty(FastViewport* viewport, Region& dirty, const IRect& clip, bool, int* animationRequests)
{
    if (visible && !source->levels.empty()) {
        pending = true;
        const DRect r = viewport->GetVisibleImageRect(source, true);
        if (!r.isEmpty() && outline.Prepare(*source)) {
            IRect ir{roundAwayInt(r.x1), roundAwayInt(r.y1), roundAwayInt(r.x2), roundAwayInt(r.y2)};
            ir.intersect(source->levels.front().rect());
            if (!ir.isEmpty()) {
                const DPoint origin = viewport->ImageToViewport(DPoint{0, 0}, source);
                const DPoint s = viewport->GetScale();
                DAffineTransform t = DAffineTransform::scaling(s.x, s.y);
                t.m[DAffineTransform::DX] = origin.x;
                t.m[DAffineTransform::DY] = origin.y;
                outline.Update(ir, clip, t);
                if (outline.CollectDirty(dirty, clip)) {
                    pending = false;
                    if (animationRequests)
                        *animationRequests += 1;
                }
                return true;
            }
        }
    }
    return outline.CollectErase(dirty, clip);
}

bool SelectionDI::Intersects(const Region&)
{
    return visible && !pending && !source->levels.empty();
}

void SelectionDI::Draw(FastViewport* viewport, const Region& dirty)
{
    GPUWidget* w = viewport->Widget();
    if (!w)
        return;
    for (auto g = outline.GroupsBegin(); g != outline.GroupsEnd(); ++g) {
        if (g->flags == 0 || dirty.isEmpty() || g->rect.isEmpty() || !regionIntersects(dirty, g->rect))
            continue;
        if (!g->segments.empty())
            w->DrawTexturedLines(g->segments.data(), int(g->segments.size() / 2), false, viewport->SelectionTexture(),
                                 Qt::white);
        if (!g->polyline.empty())
            w->DrawTexturedLines(g->polyline.data(), int(g->polyline.size() / 2), true, viewport->SelectionTexture(),
                                 Qt::white);
        g->flags |= 2;
    }
}

} // namespace Qorva::GPU
