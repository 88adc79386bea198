#include "view/MultiViewport.h"

#include "view/GPUWidget.h"

#include <QApplication>
#include <algorithm>
#include <cmath>

namespace Qorva::DataView {

using GPU::FastViewport;
using GPU::viewEpsilon;

namespace {

// Per-axis ratio of two image sizes (a / b); 1 on an axis where b is empty.
DPoint sizeRatio(const ISize& a, const ISize& b)
{
    return {b.width > 0 ? double(a.width) / b.width : 1.0, b.height > 0 ? double(a.height) / b.height : 1.0};
}

} // namespace

MultiViewport::MultiViewport()
{
    splitterViewport = new FastViewport();
    splitterViewport->setObjectName(QStringLiteral("SplitterLine"));
    splitterViewport->hide();
    splitterLine.Reset(2, 1.0f, false, 4);
    splitterLine.AddLine(0, 0, 0, 0, true, 1);
    splitterViewport->Connect(&splitterLine);
}

MultiViewport::~MultiViewport()
{
    for (FastViewport*& v : viewports) {
        if (v)
            v->disconnect(this);
        delete v;
        v = nullptr;
    }
    splitterViewport->Disconnect(&splitterLine);
    delete splitterViewport;
}

void MultiViewport::SetGPUWidget(GPU::GPUWidget* widget)
{
    if (widget == gpuWidget)
        return;
    if (gpuWidget)
        gpuWidget->disconnect(this);
    for (FastViewport* v : {viewports[0], viewports[1], splitterViewport})
        if (v)
            v->SetGPUWidget(widget);
    gpuWidget = widget;
    if (widget) {
        connect(widget, &GPU::GPUWidget::ResizeGPU, this, &MultiViewport::OnResizeGPU);
        connect(widget, &QObject::destroyed, this, &MultiViewport::OnDestroyedGPU);
    }
}

void MultiViewport::SetViewport(int index, FastViewport* viewport)
{
    if (index < 0 || index > 1 || viewports[index] == viewport)
        return;
    if (FastViewport* old = viewports[index]) {
        old->SetGPUWidget(nullptr);
        old->disconnect(this);
        old->deleteLater();
    }
    viewports[index] = viewport;
    if (!viewport)
        return;
    viewport->SetGPUWidget(gpuWidget);
    connect(viewport, &FastViewport::SetBaseImage, this, &MultiViewport::OnSetBaseImage);
    connect(viewport, &FastViewport::ImageZoomed, this, &MultiViewport::OnImageZoomed);
    connect(viewport, &FastViewport::ViewportSized, this, &MultiViewport::OnViewportSized);
    connect(viewport, &FastViewport::ViewportMoved, this, &MultiViewport::OnViewportMoved);
    if (index == 0)
        connect(viewport, &FastViewport::EffectSchemeChanged, this, &MultiViewport::OnEffectSchemeChanged);
}

FastViewport* MultiViewport::GetViewport(int index) const
{
    return index == 0 || index == 1 ? viewports[index] : nullptr;
}

int MultiViewport::IndexOf(const QObject* viewport) const
{
    if (viewport && viewport == viewports[0])
        return 0;
    if (viewport && viewport == viewports[1])
        return 1;
    return 2;
}

bool MultiViewport::shows(int index) const
{
    const FastViewport* v = GetViewport(index);
    if (!v)
        return false;
    const ISize s = v->GetImageSize();
    return s.width > 0 && s.height > 0;
}

bool MultiViewport::HasImage() const
{
    if (shows(current))
        return true;
    return mode != 1 && shows(current == 0 ? 1 : 0);
}

ISize MultiViewport::GetImageSize() const
{
    const FastViewport* v = GetShownViewport();
    return v ? v->GetImageSize() : ISize{};
}

IRect MultiViewport::GetImageRect() const
{
    const ISize s = GetImageSize();
    return {0, 0, s.width, s.height};
}

DPoint MultiViewport::GetScaledImageSize() const
{
    const FastViewport* v = GetShownViewport();
    return v ? v->GetScaledImageSize() : DPoint{0, 0};
}

DPoint MultiViewport::GetImagePivot() const
{
    if (mode == 2)
        return sharedPivot;
    const FastViewport* v = GetShownViewport();
    return v ? v->GetPivot() : DPoint{0, 0};
}

DPoint MultiViewport::GetScale() const
{
    const FastViewport* v = GetShownViewport();
    return v ? v->GetScale() : DPoint{1, 1};
}

double MultiViewport::GetZoom() const
{
    const FastViewport* v = GetShownViewport();
    if (!v)
        return 1.0;
    return mode == 2 && direction == 0 ? v->GetScale().y : v->GetScale().x;
}

ISize MultiViewport::GetViewportSize() const
{
    if (mode == 2 && viewports[0] && viewports[1]) {
        const ISize a = viewports[0]->GetViewportSize(), b = viewports[1]->GetViewportSize();
        if (direction == 1)
            return {std::max(a.width, b.width), a.height + b.height};
        return {a.width + b.width, std::max(a.height, b.height)};
    }
    const FastViewport* v = GetShownViewport();
    return v ? v->GetViewportSize() : ISize{};
}

DRect MultiViewport::GetViewportRect(int index) const
{
    const ISize t = GetViewportSize();
    if (mode != 2 || !viewports[0] || !viewports[1])
        return {0, 0, double(t.width), double(t.height)};
    const int first = swapped ? 0 : 1;
    if (index == first)
        return {0, 0, double(t.width), double(t.height)};
    const ISize f = viewports[first]->GetViewportSize();
    if (direction == 1) {
        const double y = -(f.height + 3.0);
        return {0, y, double(t.width), y + t.height};
    }
    const double x = -(f.width + 3.0);
    return {x, 0, x + t.width, double(t.height)};
}

void MultiViewport::SetSplitterPosition(double position)
{
    position = std::clamp(position, 0.1, 0.9);
    (direction == 1 ? splitterPosY : splitterPosX) = position;
}

DPoint MultiViewport::ViewportPivotFromShared(int i, const DPoint& g, const DPoint& s) const
{
    const FastViewport* v = GetViewport(i);
    if (!v || !viewports[0])
        return g;
    return ViewportPivotFromShared(g, s, GetViewportRect(i), v->GetViewportSize());
}

DPoint MultiViewport::ViewportPivotFromShared(const DPoint& g, const DPoint& s, const DRect& r, const ISize& vs) const
{
    if (!viewports[0])
        return g;
    const ISize img = viewports[0]->GetImageSize();
    const double hx = std::min(double(img.width), r.width() / s.x) * 0.5;
    const double hy = std::min(double(img.height), r.height() / s.y) * 0.5;
    const double x = g.x > img.width - hx ? img.width - hx : std::max(hx, g.x);
    const double y = g.y > img.height - hy ? img.height - hy : std::max(hy, g.y);
    return {x - ((r.x1 + r.x2) * 0.5 - vs.width * 0.5) / s.x, y - ((r.y1 + r.y2) * 0.5 - vs.height * 0.5) / s.y};
}

DPoint MultiViewport::SharedFromViewportPivot(int i, const DPoint& pv, const DPoint& s) const
{
    const FastViewport* v = GetViewport(i);
    if (!v)
        return pv;
    const DRect r = GetViewportRect(i);
    const ISize vs = v->GetViewportSize();
    return {pv.x + ((r.x1 + r.x2) * 0.5 - vs.width * 0.5) / s.x, pv.y + ((r.y1 + r.y2) * 0.5 - vs.height * 0.5) / s.y};
}

DPoint MultiViewport::mappingShift(bool currentFlag) const
{
    // Positions in split-line mode are in total-area coordinates, except for the current viewport's
    // own pixels when the caller asks for them: then viewport 1's own place in the total area counts
    // (so a swapped viewport 1 maps right as well).
    if (mode != 2 || !viewports[0] || !viewports[1])
        return {0, 0};
    const DRect r0 = GetViewportRect(0);
    if (!currentFlag)
        return {r0.x1, r0.y1};
    if (current == 0)
        return {0, 0};
    const DRect r1 = GetViewportRect(1);
    return {r0.x1 - r1.x1, r0.y1 - r1.y1};
}

DPoint MultiViewport::ImageToViewport(const DPoint& p, bool currentFlag) const
{
    const FastViewport* v = GetShownViewport();
    if (!v)
        return {0, 0};
    const DPoint q = v->ImageToViewport(p);
    const DPoint d = mappingShift(currentFlag);
    return {q.x - d.x, q.y - d.y};
}

DRect MultiViewport::ImageToViewport(const DRect& r, bool currentFlag) const
{
    const DPoint a = ImageToViewport(DPoint{r.x1, r.y1}, currentFlag);
    const DPoint b = ImageToViewport(DPoint{r.x2, r.y2}, currentFlag);
    return {a.x, a.y, b.x, b.y};
}

DPoint MultiViewport::ViewportToImage(const DPoint& p, bool currentFlag) const
{
    const FastViewport* v = GetShownViewport();
    if (!v)
        return {0, 0};
    const DPoint d = mappingShift(currentFlag);
    return v->ViewportToImage(DPoint{p.x + d.x, p.y + d.y});
}

DRect MultiViewport::ViewportToImage(const DRect& r, bool currentFlag) const
{
    const DPoint a = ViewportToImage(DPoint{r.x1, r.y1}, currentFlag);
    const DPoint b = ViewportToImage(DPoint{r.x2, r.y2}, currentFlag);
    return {a.x, a.y, b.x, b.y};
}

DRect MultiViewport::GetVisibleImageRect(bool clip) const
{
    if (mode == 2 && viewports[0]) {
        const DRect t = GetViewportRect(0);
        DRect r = viewports[0]->ViewportToImage(t);
        if (clip && !r.isEmpty()) {
            const ISize s = viewports[0]->GetImageSize();
            r.intersect(DRect{0, 0, double(s.width), double(s.height)});
        }
        return r;
    }
    const FastViewport* v = GetShownViewport();
    return v ? v->GetVisibleImageRect(nullptr, clip) : DRect{};
}

FastViewport* MultiViewport::ViewportAt(const QPoint& globalPoint, bool includeSplitter) const
{
    if (!gpuWidget || QApplication::widgetAt(globalPoint) != gpuWidget)
        return nullptr;
    const auto hit = [&](FastViewport* v) {
        if (!v || !gpuWidget->isVisible() || v->IsHidden())
            return false;
        const IPoint q = v->WidgetToViewport({globalPoint.x(), globalPoint.y()});
        return q.x >= 0 && q.y >= 0 && q.x < v->GetViewportWidth() && q.y < v->GetViewportHeight();
    };
    for (FastViewport* v : viewports)
        if (hit(v))
            return v;
    return includeSplitter && hit(splitterViewport) ? splitterViewport : nullptr;
}

void MultiViewport::SetMouseTracking(bool on)
{
    if (gpuWidget)
        gpuWidget->setAttribute(Qt::WA_MouseTracking, on);
}

// ---- view requests ----

void MultiViewport::Reset()
{
    const ISize s = GetImageSize();
    const DPoint pivot = HasImage() ? DPoint{s.width * 0.5, s.height * 0.5} : DPoint{0, 0};
    SetImagePivotScale(pivot, {1, 1}, false);
}

void MultiViewport::Fit2Viewport(bool testZoomRange)
{
    const ISize t = GetViewportSize(), s = GetImageSize();
    if ((t.width == 0 && t.height == 0) || (s.width == 0 && s.height == 0) || s.width == 0 || s.height == 0)
        return;
    const double z = FastViewport::RoundZoom(std::min(double(t.width) / s.width, double(t.height) / s.height),
                                             testZoomRange);
    fitWith({s.width * 0.5, s.height * 0.5}, z);
}

void MultiViewport::FitWidth2Viewport(bool testZoomRange)
{
    const ISize t = GetViewportSize(), s = GetImageSize();
    if (t.width == 0 || s.width == 0)
        return;
    fitWith({s.width * 0.5, s.height * 0.5}, FastViewport::RoundZoom(double(t.width) / s.width, testZoomRange));
}

void MultiViewport::FitHeight2Viewport(bool testZoomRange)
{
    const ISize t = GetViewportSize(), s = GetImageSize();
    if (t.height == 0 || s.height == 0)
        return;
    fitWith({s.width * 0.5, s.height * 0.5}, FastViewport::RoundZoom(double(t.height) / s.height, testZoomRange));
}

void MultiViewport::FitRect2Viewport(const IRect& imageRect, bool testZoomRange)
{
    const ISize t = GetViewportSize();
    const int rw = imageRect.width(), rh = imageRect.height();
    if ((t.width == 0 && t.height == 0) || rw <= 0 || rh <= 0)
        return;
    const double z = FastViewport::RoundZoom(std::min(double(t.width) / rw, double(t.height) / rh), testZoomRange);
    fitWith({(imageRect.x1 + imageRect.x2) * 0.5, (imageRect.y1 + imageRect.y2) * 0.5}, z);
}

void MultiViewport::FitFilled2Viewport(bool)
{
    const ISize t = GetViewportSize(), s = GetImageSize();
    double z = 0;
    if (double(s.height) * t.width < double(s.width) * t.height) {
        if (t.height == 0 || s.height == 0)
            return;
        z = double(t.height) / s.height;
    } else {
        if (t.width == 0 || s.width == 0)
            return;
        z = double(t.width) / s.width;
    }
    fitWith({s.width * 0.5, s.height * 0.5}, FastViewport::RoundZoom(z, false));
}

void MultiViewport::setView(const DPoint& p, const DPoint* scale, bool test)
{
    const int shown = GetShownIndex();
    FastViewport* v = GetViewport(shown);
    if (!v || propagating != 2)
        return;
    propagating = shown;
    const DPoint s = scale ? *scale : v->GetScale();
    DPoint pv = p;
    if (mode == 2) {
        pv = ViewportPivotFromShared(shown, p, s);
        sharedPivot = SharedFromViewportPivot(shown, pv, s);
    }
    if (scale)
        v->SetPivotScale(pv, s, test);
    else
        v->SetPivot(pv, test);
    if (mode != 2)
        sharedPivot = v->GetPivot();
    propagating = 2;
}

void MultiViewport::SetImagePivotScale(const DPoint& p, const DPoint& s, bool testZoomRange)
{
    setView(p, &s, testZoomRange);
}

void MultiViewport::SetImagePivot(const DPoint& p, bool testPivotChange)
{
    setView(p, nullptr, testPivotChange);
}

void MultiViewport::SetImageZoom(double z, bool testZoomRange)
{
    SetImagePivotScale(GetImagePivot(), {z, z}, testZoomRange);
}

void MultiViewport::SetImagePivotZoom(const DPoint& p, double z, bool testZoomRange)
{
    SetImagePivotScale(p, {z, z}, testZoomRange);
}

void MultiViewport::SetImageScale(const DPoint& s, bool testZoomRange)
{
    SetImagePivotScale(GetImagePivot(), s, testZoomRange);
}

void MultiViewport::Repaint(int deferMS)
{
    for (FastViewport* v : viewports)
        if (v)
            v->Repaint(deferMS);
    if (!splitterViewport->IsHidden())
        splitterViewport->Repaint(deferMS);
}

void MultiViewport::OnDestroyedGPU()
{
    for (FastViewport* v : {viewports[0], viewports[1], splitterViewport})
        if (v)
            v->SetGPUWidget(nullptr);
    gpuWidget = nullptr;
}

// ---- keeping the two views in step ----

void MultiViewport::ViewFor(int r, int m, const DPoint& pivot, const DPoint& scale, DPoint& outPivot,
                            DPoint& outScale) const
{
    const DPoint ratio = sizeRatio(viewports[r]->GetImageSize(), viewports[m]->GetImageSize());
    outScale = {scale.x * ratio.x, scale.y * ratio.y};
    if (mode == 2) {
        const DPoint shared = SharedFromViewportPivot(r, pivot, scale);
        if (m == 1) {
            // Viewport 1 follows viewport 0's geometry, converted by the image-size ratio.
            const DPoint p0 = ViewportPivotFromShared(1, shared, scale);
            outPivot = {p0.x / ratio.x, p0.y / ratio.y};
        } else {
            outPivot = ViewportPivotFromShared(0, {shared.x / ratio.x, shared.y / ratio.y}, outScale);
        }
    } else {
        outPivot = {pivot.x / ratio.x, pivot.y / ratio.y};
    }
}

void MultiViewport::SyncFrom(int source, int target, bool useCurrent)
{
    if (source == target || !shows(source))
        return;
    FastViewport* src = viewports[source];
    const DPoint pivot = useCurrent ? src->GetPivot() : src->GetRequestedPivot();
    const DPoint scale = useCurrent ? src->GetScale() : src->GetRequestedScale();
    for (int m = 0; m < 2; ++m) {
        if (m == source || (target != 2 && m != target) || !viewports[m])
            continue;
        if (!shows(m)) {
            viewports[m]->SetRequestedPivotScale(pivot, scale);
            continue;
        }
        DPoint p, s;
        ViewFor(source, m, pivot, scale, p, s);
        if (useCurrent)
            viewports[m]->SetPivotScale(p, s, false);
        else
            viewports[m]->SetRequestedPivotScale(p, s);
    }
}

bool MultiViewport::Sync(int flag)
{
    const int s = IndexOf(sender());
    if (propagating != 2 && propagating != s)
        return false;
    if (mode == 0 || mode == 1)
        return true;
    const int a = propagating == 2 ? s : propagating;
    if (a == 2)
        return true;
    if (flag == 1) {
        const int saved = propagating;
        propagating = a;
        pendingSource = 2;
        pendingFlags = 0;
        SyncFrom(a, 2, false);
        propagating = saved;
        return true;
    }
    if (pendingSource == 2 || pendingSource == 1)
        pendingSource = a;
    pendingFlags |= flag;
    if (pendingSource == 2)
        return false;
    const int r = pendingSource;
    const int flags = pendingFlags;
    pendingSource = 2;
    pendingFlags = 0;
    const int saved = propagating;
    propagating = r;
    FastViewport* rv = viewports[r];
    if (shows(r)) {
        const int m = r == 0 ? 1 : 0;
        if (FastViewport* mv = viewports[m]) {
            if (!shows(m)) {
                mv->SetRequestedPivotScale(rv->GetPivot(), rv->GetScale());
            } else {
                DPoint p, sc;
                ViewFor(r, m, rv->GetPivot(), rv->GetScale(), p, sc);
                mv->SetPivotScale(p, sc, false);
            }
        }
    }
    propagating = saved;
    if (flags & 2)
        emit ImageZoomed(rv->GetZoom());
    if (flags & 4)
        emit ViewportMoved(mode == 2 ? sharedPivot : rv->GetPivot());
    if (flags & 8)
        emit ViewportSized(GetViewportSize());
    return false;
}

void MultiViewport::EnterSplitMode(int fromIndex)
{
    FastViewport* from = GetViewport(fromIndex);
    if (!from)
        return;
    if (fromIndex != 0 && shows(fromIndex) && viewports[0]) {
        const DPoint ratio = sizeRatio(from->GetImageSize(), viewports[0]->GetImageSize());
        const DPoint target{from->GetScale().x * ratio.x, from->GetScale().y * ratio.y};
        const DPoint now = viewports[0]->GetRequestedScale();
        if (std::fabs(target.x - now.x) > viewEpsilon || std::fabs(target.y - now.y) > viewEpsilon)
            viewports[0]->SetRequestedScale(target);
        const DPoint back = sizeRatio(viewports[0]->GetImageSize(), from->GetImageSize());
        sharedPivot = {from->GetPivot().x * back.x, from->GetPivot().y * back.y};
    } else {
        sharedPivot = from->GetPivot();
    }
}

void MultiViewport::LeaveSplitMode()
{
    for (FastViewport* v : viewports)
        if (v)
            v->SetClampMode(0);
    if (!viewports[0])
        return;
    if (viewports[1]) {
        const DPoint to1 = sizeRatio(viewports[1]->GetImageSize(), viewports[0]->GetImageSize());
        const DPoint to0 = sizeRatio(viewports[0]->GetImageSize(), viewports[1]->GetImageSize());
        const DPoint s0 = viewports[0]->GetScale();
        viewports[1]->SetRequestedPivotScale({sharedPivot.x * to1.x, sharedPivot.y * to1.y},
                                             {s0.x * to0.x, s0.y * to0.y});
    }
    viewports[0]->SetRequestedPivotScale(sharedPivot, viewports[0]->GetRequestedScale());
}

void MultiViewport::ApplyPendingViews()
{
    for (int i = 0; i < 2; ++i)
        if (shows(i) && viewports[i]->HasPendingView())
            viewports[i]->ApplyRequestedView();
}

void MultiViewport::OnSetBaseImage()
{
    if (updateDepth > 0)
        return;
    const int s = IndexOf(sender());
    if (mode == 2 && propagating == 2) {
        if (s == 0) {
            SetImagePivotScale(GetImagePivot(), GetScale(), true);
        } else if (s == 1) {
            propagating = 0;
            SyncFrom(0, 2, false);
            propagating = 2;
        }
    }
    if (Sync(1))
        emit SetBaseImage();
}

void MultiViewport::OnImageZoomed(double imageZoom)
{
    if (updateDepth == 0 && Sync(2))
        emit ImageZoomed(imageZoom);
}

void MultiViewport::OnViewportMoved(const DPoint& imagePivot)
{
    if (updateDepth == 0 && Sync(4))
        emit ViewportMoved(imagePivot);
}

void MultiViewport::OnViewportSized(const ISize& viewportSize)
{
    if (updateDepth == 0 && Sync(8))
        emit ViewportSized(viewportSize);
}

void MultiViewport::OnEffectSchemeChanged(int effect)
{
    if (effect == 0 && viewports[0] && viewports[1])
        viewports[1]->SetBackgroundColor(viewports[0]->GetBackgroundColor());
    emit EffectSchemeChanged(effect);
}

} // namespace Qorva::DataView
