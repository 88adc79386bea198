// The viewport's geometry: mapping between image coordinates and viewport pixels, pivot and zoom,
// clamping, zoom rounding and the view policies.
#include "app/Zoom.h"
#include "view/FastViewport.h"

#include <cmath>

namespace Qorva::GPU {

namespace {
bool differs(double a, double b)
{
    return std::fabs(a - b) > viewEpsilon;
}
} // namespace

DPoint FastViewport::sourceDelta(const QObject* source) const
{
    if (!source)
        return {0, 0};
    for (const DrawItemWO* item : sources)
        if (static_cast<const QObject*>(item->Source()) == source)
            return item->Mode() != 0 ? item->Offset() : DPoint{0, 0};
    return {0, 0};
}

DPoint FastViewport::ImageToViewport(const DPoint& p, const QObject* source) const
{
    const DPoint d = sourceDelta(source);
    return {p.x * scale.x - offset.x + d.x * scale.x, p.y * scale.y - offset.y + d.y * scale.y};
}

DRect FastViewport::ImageToViewport(const DRect& r, const QObject* source) const
{
    return DRect(ImageToViewport(DPoint{r.x1, r.y1}, source), ImageToViewport(DPoint{r.x2, r.y2}, source));
}

DRect FastViewport::ImageToViewportCorners(const DRect& r, const QObject* source) const
{
    const DPoint a = ImageToViewport(DPoint{r.x1, r.y1}, source), b = ImageToViewport(DPoint{r.x2, r.y2}, source);
    return DRect(a.x, a.y, b.x, b.y);
}

IRect FastViewport::ImageToViewport(const IRect& r, const QObject* source) const
{
    const DRect d = ImageToViewport(DRect(r.x1, r.y1, r.x2, r.y2), source);
    return {roundAwayInt(d.x1), roundAwayInt(d.y1), roundAwayInt(d.x2), roundAwayInt(d.y2)};
}

DAffineTransform FastViewport::GetImageToViewportTransform(const QObject* source) const
{
    const DPoint d = sourceDelta(source);
    DAffineTransform t = DAffineTransform::scaling(scale.x, scale.y);
    t.m[DAffineTransform::DX] = d.x * scale.x - offset.x;
    t.m[DAffineTransform::DY] = d.y * scale.y - offset.y;
    return t;
}

DPoint FastViewport::ViewportToImage(const DPoint& p, const QObject* source) const
{
    const DPoint d = sourceDelta(source);
    return {(p.x + offset.x) / scale.x - d.x, (p.y + offset.y) / scale.y - d.y};
}

DRect FastViewport::ViewportToImage(const DRect& r, const QObject* source) const
{
    return DRect(ViewportToImage(DPoint{r.x1, r.y1}, source), ViewportToImage(DPoint{r.x2, r.y2}, source));
}

IPoint FastViewport::ViewportToImage(const IPoint& p, const QObject* source) const
{
    const DPoint d = ViewportToImage(DPoint{double(p.x), double(p.y)}, source);
    return {int(std::trunc(d.x)), int(std::trunc(d.y))};
}

DPoint FastViewport::ViewportToImageDelta(const DPoint& d) const
{
    return {d.x / scale.x, d.y / scale.y};
}

DRect FastViewport::GetVisibleImageRect(DataStorage::DataPyramid* source, bool clip) const
{
    DRect r = ViewportToImage(DRect(0, 0, viewportRect.width(), viewportRect.height()), source);
    if (clip && !r.isEmpty()) {
        const DataStorage::DataPyramid* p = source;
        if (!p) {
            const DrawItemWO* base = GetBaseItem();
            p = base ? base->Source() : nullptr;
        }
        if (!p || p->levels.empty())
            return {};
        const QSize s = p->levels.front().size;
        r.intersect(DRect(0, 0, s.width(), s.height()));
    }
    return r;
}

double FastViewport::axisOffset(double position, double extent, double imageExtent, bool free) const
{
    if (std::fabs(imageExtent) <= viewEpsilon)
        return 0.0;
    double o = position - extent / 2;
    if (!free) {
        if (imageExtent <= extent)
            o = imageExtent / 2 - extent / 2;
        else
            o = std::clamp(o, 0.0, imageExtent - extent);
    }
    return roundAway(o);
}

void FastViewport::SetPivot(const DPoint& p, bool onlyIfChanged)
{
    const ISize img = GetImageSize();
    const double vw = viewportRect.width(), vh = viewportRect.height();
    const double nx = axisOffset(p.x * scale.x, vw, img.width * scale.x, clampMode > 0);
    const double ny = axisOffset(p.y * scale.y, vh, img.height * scale.y, clampMode < 0);
    if (onlyIfChanged && !differs(nx, offset.x) && !differs(ny, offset.y))
        return;
    offset = {nx, ny};
    DPoint np = p;
    if (clampMode == 0) {
        const auto centre = [](double a, double b) {
            if (a == b)
                b = std::nextafter(b, INFINITY);
            return (a + b) / 2;
        };
        np = {centre(nx / scale.x, (nx + vw) / scale.x), centre(ny / scale.y, (ny + vh) / scale.y)};
    }
    pivot = requestedPivot = np;
    if (fitState <= 0)
        return;
    if (differs(pivot.x, emittedPivot.x) || differs(pivot.y, emittedPivot.y)) {
        emittedPivot = pivot;
        emit ViewportMoved(pivot);
    }
    Repaint(1);
}

double FastViewport::RoundZoom(double z, bool round)
{
    if (!round)
        return std::trunc(z * 1e6) / 1e6;
    z = std::clamp(z, Qorva::Zoom::minZoom(), Qorva::Zoom::maxZoom());
    return roundAway(z * 1000.0) / 1000.0;
}

void FastViewport::SetPivotScale(const DPoint& p, const DPoint& s, bool roundZoom)
{
    if (differs(s.x, scale.x) || differs(s.y, scale.y)) {
        double q = RoundZoom(s.x, roundZoom);
        requestedScale = {q, q};
        if (q < viewEpsilon)
            q = viewEpsilon;
        else if (q >= 0.9999989867210388 && q <= 1.000001)
            q = 1.0;
        scale = {q, q};
        if (fitState > 0) {
            const int saved = fitState;
            fitState = 0;
            SetPivot(p, false);
            fitState = saved;
            emit ImageZoomed(scale.x);
            Repaint(1);
        } else {
            SetPivot(p, false);
        }
    } else {
        SetPivot(p, true);
    }
}

bool FastViewport::HasPendingView() const
{
    return differs(scale.x, requestedScale.x) || differs(scale.y, requestedScale.y) ||
           differs(pivot.x, requestedPivot.x) || differs(pivot.y, requestedPivot.y);
}

void FastViewport::ApplyRequestedView()
{
    if (!differs(scale.x, requestedScale.x) && !differs(scale.y, requestedScale.y))
        SetPivot(requestedPivot, true);
    else
        SetPivotScale(requestedPivot, requestedScale, false);
}

void FastViewport::ResetView()
{
    const ISize s = GetImageSize();
    const DPoint c = (s.width >= 1 && s.height >= 1) ? DPoint{s.width / 2.0, s.height / 2.0} : DPoint{0, 0};
    SetPivotScale(c, {1, 1}, false);
}

void FastViewport::FitImage(bool roundZoom)
{
    if (viewportRect.isEmpty()) {
        ResetView();
        return;
    }
    const ISize s = GetImageSize();
    const double vw = viewportRect.width(), vh = viewportRect.height();
    if ((std::fabs(vw) <= viewEpsilon && std::fabs(vh) <= viewEpsilon) || (s.width == 0 && s.height == 0))
        return;
    double z = std::min(vh / s.height, vw / s.width);
    z = RoundZoom(z, roundZoom);
    SetPivotScale({s.width / 2.0, s.height / 2.0}, {z, z}, false);
}

void FastViewport::UpdateBaseImage()
{
    const ISize s = GetImageSize();
    if (HasBaseImage()) {
        if (!IsDrawable()) {
            fitState = -1;
            return;
        }
        if (!(s == recordedImageSize)) {
            if (recordedImageSize.width != -666 || recordedImageSize.height != -666)
                requestedPivot = {requestedPivot.x * s.width / recordedImageSize.width,
                                  requestedPivot.y * s.height / recordedImageSize.height};
            recordedImageSize = s;
        }
        fitState = 0;
        ApplyRequestedView();
        fitState = 1;
        emit SetBaseImage();
    } else {
        offset = {0, 0};
        scale = {1, 1};
        pivot = {0, 0};
        emittedPivot = {-1, -1};
        emit SetBaseImage();
    }
}

void FastViewport::SetRequestedPivot(const DPoint& p)
{
    recordedImageSize = {-666, -666};
    requestedPivot = p;
}

void FastViewport::SetRequestedPivotScale(const DPoint& p, const DPoint& s)
{
    recordedImageSize = {-666, -666};
    requestedPivot = p;
    requestedScale = s;
}

void FastViewport::SetRequestedScale(const DPoint& s)
{
    requestedScale = s;
}

} // namespace Qorva::GPU
