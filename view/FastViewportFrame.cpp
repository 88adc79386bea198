// The viewport's frame cycle: repaint requests and the timer, the dirty collection of a test paint,
// and the paint of only what changed.
#include "view/D3D.h"
#include "view/FastViewport.h"
#include "view/VirtualImage.h"
#include "view/GPUWidget.h"
#include "view/cTextureGrid.h"

#include <QApplication>
#include <QCursor>
#include <QTimerEvent>
#include <chrono>

namespace Qorva::GPU {

using namespace Qorva::DataStorage;

namespace {
FastViewport::Clock& clockHook()
{
    static FastViewport::Clock clock;
    return clock;
}
constexpr int AnimationPeriod = 32;
} // namespace

void FastViewport::setClock(Clock clock)
{
    clockHook() = std::move(clock);
}

std::int64_t FastViewport::now()
{
    if (clockHook())
        return clockHook()();
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer.elapsed();
}

void FastViewport::killTimerIfAny()
{
    if (timerId != 0)
        killTimer(timerId);
    timerId = 0;
}

void FastViewport::armTimer(int delay, int interval)
{
    timerDelay = delay;
    timerInterval = interval;
    timerId = startTimer(interval, Qt::CoarseTimer);
}

void FastViewport::Repaint(int deferMS)
{
    if (!IsDrawable())
        return;
    if (widget->IsDeviceReady() && !QApplication::activeWindow() && deferMS < AnimationPeriod) {
        widget->RequestUpdate();
        return;
    }
    animationRequests += 1;
    if (timerId != 0) {
        if (2 * deferMS >= timerDelay)
            return;
        killTimerIfAny();
    } else {
        timerStamp = now();
    }
    armTimer(deferMS, deferMS / 2);
}

void FastViewport::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != timerId || timerId == 0)
        return;
    const std::int64_t e = now() - timerStamp;
    if (e < timerDelay)
        return;
    const std::int64_t n = e / AnimationPeriod;
    timerStamp += AnimationPeriod * n;
    animationTicks += std::uint64_t(n);
    tick = true;
    // Waiting for a ready device, or an inactive application with the cursor elsewhere: the timer
    // comes back in 16 ms instead of blocking the GUI thread.
    const auto waitAndRetry = [this] {
        const int delay = timerDelay;
        killTimerIfAny();
        armTimer(delay, 16);
    };
    if (!widget || !widget->IsDeviceReady()) {
        waitAndRetry();
        return;
    }
    if (!QApplication::activeWindow()) {
        const QPoint p = widget->mapFromGlobal(QCursor::pos()) - QPoint(viewportRect.x1, viewportRect.y1);
        if (p.x() < 0 || p.y() < 0 || p.x() > viewportRect.width() - 1 || p.y() > viewportRect.height() - 1) {
            waitAndRetry();
            return;
        }
    }
    widget->RequestUpdate();
}

void FastViewport::scheduleAnimation()
{
    tick = false;
    if (animationRequests == 0) {
        killTimerIfAny();
        return;
    }
    if (timerDelay < AnimationPeriod)
        timerDelay = 96;
    if (timerId != 0) {
        if (timerDelay <= 64)
            return;
        killTimerIfAny();
    } else {
        timerStamp = now();
    }
    armTimer(AnimationPeriod, 16);
}

void FastViewport::OnVisibleChanged(bool shown)
{
    if (!visible)
        return;
    if (shown) {
        fullRepaint = true;
        if (fitState < 0)
            UpdateBaseImage();
    } else {
        fitState = -1;
        killTimerIfAny();
    }
}

void FastViewport::OnScreenChanged()
{
    fullRepaint = true;
}

void FastViewport::OnCleanupGPU(bool onlyVRAM_Objects)
{
    if (onlyVRAM_Objects)
        return;
    if (!widget || !widget->IsDeviceReady())
        return;
    for (DrawItemWO* item : sources)
        item->ReleaseGPU(this);
    for (Decoration* d : decorations)
        d->ReleaseGPU(this);
    releaseSchemes();
}

void FastViewport::collectPaintItem(std::vector<PaintEntry>& list, DrawItemGPU* item, Region& dirtyRegion,
                                    const IRect& clip)
{
    Region r;
    if (!item->CollectDirty(this, r, clip, tick, &animationRequests))
        return;
    PaintEntry entry{item, nullptr, {}};
    ClipperItem* c = item->ClipItem();
    if (c && !c->Bounds().isEmpty()) {
        c->DeviceClipRect(entry.clip, clip);
        const IRect b = r.bounds();
        if (c->IsInside()) {
            if (entry.clip.isEmpty() || IRect::intersected(b, entry.clip).isEmpty())
                return;
            entry.clipper = c;
        } else if (!entry.clip.isEmpty()) {
            entry.clip = IRect::intersected(entry.clip, b);
            if (!entry.clip.isEmpty())
                entry.clipper = c;
        }
    }
    if (!r.isEmpty()) {
        if (dirtyRegion.isEmpty())
            dirtyRegion = r;
        else
            for (const IRect& x : r.rects)
                dirtyRegion.add(x);
    }
    list.push_back(entry);
}

void FastViewport::OnTestPaintGPU(bool forceRepaint, int* paints, int* present)
{
    if (forceRepaint)
        fullRepaint = true;
    dirty = Region();
    paintBackground = fullBackground = hasImage = imageSmaller = false;
    items.clear();
    decorationItems.clear();
    if (!IsDrawable() || viewportRect.isEmpty())
        return;
    animationRequests = 0;
    if (!selection.valid)
        fillScheme(selection, Fill::Stripes);
    if (!overlay.valid)
        fillScheme(overlay, Fill::Checker);
    if (!effect.valid)
        fillScheme(effect, Fill::Checker);
    viewportArea = {0, 0, viewportRect.width(), viewportRect.height()};
    const bool base = HasBaseImage();
    if (base) {
        const ISize s = GetImageSize();
        const double x1 = 0 * scale.x - offset.x, y1 = 0 * scale.y - offset.y;
        double x2 = s.width * scale.x - offset.x, y2 = s.height * scale.y - offset.y;
        if (x1 == x2)
            x2 = std::nextafter(x2, INFINITY);
        if (y1 == y2)
            y2 = std::nextafter(y2, INFINITY);
        imageArea = IRect{roundAwayInt(x1), roundAwayInt(y1), roundAwayInt(x2), roundAwayInt(y2)};
        imageArea = IRect::intersected(imageArea, viewportArea);
    } else {
        imageArea = viewportArea;
    }
    paintBackground = true;
    if (!imageArea.isEmpty() && base) {
        hasImage = true;
        imageSmaller = imageArea.width() < viewportArea.width() || imageArea.height() < viewportArea.height();
        if (objectName() != QLatin1String("NavigatorViewport")) {
            if (!imageSmaller)
                paintBackground = fullRepaint;
            else if (std::int64_t(viewportArea.width()) * viewportArea.height() <
                     9 * std::int64_t(imageArea.width()) * imageArea.height())
                fullBackground = fullRepaint;
        }
        if (paintBackground && !imageSmaller && !fullBackground)
            fullBackground = true;
    } else {
        fullBackground = true;
    }
    if (fullRepaint || (paintBackground && fullBackground))
        dirty.add(viewportArea);
    if (hasImage)
        for (DrawItemWO* item : sources)
            collectPaintItem(items, item, dirty, imageArea);
    for (Decoration* d : decorations)
        collectPaintItem(decorationItems, d, dirty, viewportArea);
    if (!dirty.isEmpty() && items.empty() && decorationItems.empty() && !fullRepaint)
        dirty = Region();
    fullRepaint = false;
    if (!dirty.isEmpty()) {
        *paints += 1;
        *present += 1;
    } else {
        scheduleAnimation();
        *present += 1;
    }
}

D3DMATRIX FastViewport::MakeViewportProjection(float w, float h, float zn, float zf)
{
    D3DMATRIX m = identityMatrix();
    m.m[0][0] = 2.0f / w;
    m.m[1][1] = -2.0f / h;
    m.m[2][2] = 1.0f / (zf - zn);
    m.m[3][0] = -1.0f;
    m.m[3][1] = 1.0f;
    m.m[3][2] = -zn / (zf - zn);
    return m;
}

void FastViewport::paintList(std::vector<PaintEntry>& list, const Region& dirtyRegion, ClipperItem*& current)
{
    for (PaintEntry& e : list) {
        if (!e.item->Intersects(dirtyRegion))
            continue;
        if (e.clipper != current) {
            if (e.clipper) {
                const bool clear = !(e.clipper->IsPartialMask() && current && current->IsPartialMask());
                widget->BeginClipMask(clear, e.clipper->IsInside() ? 1.0f : 0.0f);
                Region r;
                if (!e.clip.isEmpty())
                    r.add(e.clip);
                e.clipper->DrawMask(this, r);
                widget->EndClipMask();
            } else {
                widget->DisableClip();
            }
            current = e.clipper;
        }
        e.item->Draw(this, dirtyRegion);
    }
}

void FastViewport::OnPaintGPU()
{
    if (dirty.isEmpty() || !widget)
        return;
    D3D* ctx = GetContext();
    if (!ctx)
        ctx = widget->Context();
    if (!ctx || !ctx->device)
        return;
    const IRect vpW = viewportArea.translated(viewportRect.x1, viewportRect.y1);
    const IRect imgW = imageArea.translated(viewportRect.x1, viewportRect.y1);
    ctx->SetViewport({DWORD(vpW.x1), DWORD(vpW.y1), DWORD(vpW.width()), DWORD(vpW.height()), 0.0f, 1.0f},
                     MakeViewportProjection(float(vpW.width()), float(vpW.height()), 0, 1));
    IDirect3DDevice9* dev = ctx->device;
    if (paintBackground && !opaqueImageCoversViewport()) {
        const D3DCOLOR colour = backgroundColor.rgba();
        if (!fullBackground) {
            IRect parts[4];
            const int n = Detail::subtract(vpW, imgW, parts);
            for (int i = 0; i < n; ++i) {
                const RECT r{parts[i].x1, parts[i].y1, parts[i].x2, parts[i].y2};
                dev->Clear(1, &r, D3DCLEAR_TARGET, colour, 1.0f, 0);
            }
        } else if (vpW == IRect{0, 0, widget->width(), widget->height()}) {
            dev->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
        } else {
            const RECT r{vpW.x1, vpW.y1, vpW.x2, vpW.y2};
            dev->Clear(1, &r, D3DCLEAR_TARGET, colour, 1.0f, 0);
        }
    }
    const D3DMATRIX identity = identityMatrix();
    dev->SetTransform(D3DTS_WORLD, &identity);
    widget->SetAnimationTime(animationTicks * AnimationPeriod);
    sPartialDrawMask mi, md;
    // A dirty region that is the whole viewport needs no mask (a pan repaints everything).
    const bool whole = dirty.rects.size() == 1 && IRect::intersected(dirty.rects[0], viewportArea) == viewportArea;
    if (!(paintBackground && fullBackground) && !whole) {
        mi.SetRegion(dirty);
        md.SetRegion(dirty);
        for (PaintEntry& e : items)
            if (!e.clipper)
                e.clipper = &mi;
        for (PaintEntry& e : decorationItems)
            if (!e.clipper)
                e.clipper = &md;
    }
    ClipperItem* current = nullptr;
    if (hasImage) {
        const GPUCaps::ptr_t caps = ctx->Caps();
        const bool scissor = caps && (caps->DeviceCaps().RasterCaps & D3DPRASTERCAPS_SCISSORTEST);
        if (imageSmaller) {
            const float f[10] = {float(imageArea.x1 - 1), float(imageArea.y1 - 1), float(imageArea.x2),
                                 float(imageArea.y1 - 1), float(imageArea.x2), float(imageArea.y2),
                                 float(imageArea.x1 - 1), float(imageArea.y2), float(imageArea.x1 - 1),
                                 float(imageArea.y1 - 1)};
            widget->DrawLines(f, 5, true, Qt::black, 0x1ffff, 1.0f);
            if (scissor) {
                const RECT r{imgW.x1, imgW.y1, imgW.x2, imgW.y2};
                dev->SetScissorRect(&r);
                dev->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
            } else {
                ctx->PushViewport();
                ctx->SetViewport({DWORD(imgW.x1), DWORD(imgW.y1), DWORD(imgW.width()), DWORD(imgW.height()), 0.0f, 1.0f},
                                 MakeViewportProjection(float(imgW.width()), float(imgW.height()), 0, 1));
                D3DMATRIX view = identityMatrix();
                view.m[3][0] = float(-imageArea.x1);
                view.m[3][1] = float(-imageArea.y1);
                dev->SetTransform(D3DTS_VIEW, &view);
            }
        }
        paintList(items, dirty, current);
        if (imageSmaller) {
            if (scissor) {
                const RECT r{vpW.x1, vpW.y1, vpW.x2, vpW.y2};
                dev->SetScissorRect(&r);
                dev->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
            } else {
                ctx->PopViewport();
                dev->SetTransform(D3DTS_VIEW, &identity);
            }
        }
    }
    paintList(decorationItems, dirty, current);
    if (current)
        widget->DisableClip();
    scheduleAnimation();
    dirty = Region();
    // The entries pointed at the two masks that end here.
    items.clear();
    decorationItems.clear();
}

bool FastViewport::opaqueImageCoversViewport() const
{
    // An opaque base image whose cells are all resident hides the whole background.
    if (!hasImage || imageArea != viewportArea)
        return false;
    auto* base = dynamic_cast<VirtualImage*>(GetBaseItem());
    if (!base || base->Opacity() < 1.0f)
        return false;
    const cTextureGrid& grid = base->Grid();
    const int format = grid.TextureFormat();
    return grid.pending == 0 && (format == FormatX8R8G8B8 || format == FormatL8 || format == FormatR5G6B5);
}

void FastViewport::DrawGrid(cTextureGrid& grid, int mode, float opacity, const Region& dirtyRegion)
{
    if (!widget)
        return;
    cTexture* pattern = mode == 1 ? &overlay.texture : &effect.texture;
    if (!widget->BeginImageMode(mode, pattern, opacity, grid.TextureFormat(), effectColor))
        return;
    if (grid.Columns() > 0 && grid.Rows() > 0) {
        const cTextureGrid::sNodeInfo& first = grid.Node(0, 0);
        for (int r = 0; r < grid.Rows(); ++r)
            for (int c = 0; c < grid.Columns(); ++c) {
                cTextureGrid::sNodeInfo& n = grid.Node(c, r);
                if (dirtyRegion.isEmpty() || !regionIntersects(dirtyRegion, n.deviceBounds) || !(n.flags & 1) ||
                    !n.texture || !n.texture->IsCreated())
                    continue;
                n.flags |= 2;
                GPUWidget::Cell cell{};
                std::copy(std::begin(n.corners), std::end(n.corners), cell.corners);
                cell.origin[0] = first.corners[0];
                cell.origin[1] = first.corners[1];
                cell.usedWidth = n.size[0];
                cell.usedHeight = n.size[1];
                cell.texture = n.texture.get();
                widget->DrawImageCell(mode, cell);
            }
    }
    widget->EndImageMode(mode);
}

FastViewport::sPartialDrawMask::sPartialDrawMask()
{
    flags = Inside | PartialMask;
}

void FastViewport::sPartialDrawMask::SetRegion(const Region& d)
{
    region = d;
    const IRect b = d.bounds();
    bounds = DRect(b.x1, b.y1, b.x2, b.y2);
    deviceBounds = bounds;
}

void FastViewport::sPartialDrawMask::DrawMask(FastViewport* viewport, const Region&)
{
    if (viewport->Widget())
        viewport->Widget()->DrawRegionMask(region.rects);
}

} // namespace Qorva::GPU
