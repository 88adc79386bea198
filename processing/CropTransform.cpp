#include "processing/CropTransform.h"

#include "processing/TransformPlane.h"

#include <QPolygonF>
#include <QRegion>

#include <cmath>
#include <cstdint>

namespace Qorva {

using namespace DataStorage;

namespace {

bool isDefaultFrame(const sCropParams& c)
{
    return c.centerX == 0.5 && c.centerY == 0.5 && c.angle == 0.0 && c.width == 1.0 && c.height == 1.0;
}

// Half away from zero; false for values that are not numbers or lie beyond the coordinate limit.
bool roundCoordinate(double t, int& out)
{
    const double r = t < 0.0 ? t - 0.5 : t + 0.5;
    if (!(std::fabs(r) < double(CoordinateLimit)))
        return false;
    out = int(r);
    return true;
}

struct Frame
{
    double cropW, cropH, cx, cy;
    bool fixedActive;
};

Frame frameOf(const PixelPlane& image, const sCropParams& c)
{
    const double W = image.width, H = image.height;
    return {W * c.width, H * c.height, c.centerX * W, c.centerY * H, c.isFixSize && c.newWidth > 0 && c.newHeight > 0};
}

// Output coordinates to source coordinates: (scale,) move the frame's centre to the origin, rotate,
// move to the frame's centre in the image.
DAffineTransform cropTransform(const Frame& f, const sCropParams& c, int nw, int nh, bool withScale)
{
    DAffineTransform t = DAffineTransform::translation(f.cx, f.cy);
    t.rotate(c.angle);
    t.multiply(DAffineTransform::translation(-f.cropW * 0.5, -f.cropH * 0.5));
    if (withScale)
        t.multiply(DAffineTransform::scaling(f.cropW / nw, f.cropH / nh));
    return t;
}

void publish(sCropTarget& target, const sCropParams& crop, const PixelPlane& plane)
{
    target.applied = crop;
    for (DataPyramid* p : target.pyramids)
        p->setPlane(plane);
    for (PixelPlane* p : target.planes)
        *p = plane;
}

// Fills every channel of the plane with the full value of its common element type; false for mixed
// or other types.
bool fillWithFullValue(PixelPlane& plane)
{
    return dispatchWarpElementType(plane.channelType(0), [&](auto tag) {
        using T = typename decltype(tag)::type;
        const T full = ElementTraits<T>::unit;
        for (ChannelMaskIterator it(plane.channelMask(AllChannelsMask)); !it.done(); ++it)
            plane.channelRW(*it)->fillRect(plane.bounds(), &full);
    });
}

} // namespace

bool applyCropTransform(sCropTarget& target, const sCropParams& crop, ProgressData* progress)
{
    const PixelPlane& image = target.image;
    const bool defaultFrame = isDefaultFrame(crop);
    const Frame f = frameOf(image, crop);
    if ((defaultFrame && !crop.isFixSize)
        || (defaultFrame && f.fixedActive && crop.newWidth == image.width && crop.newHeight == image.height)) {
        publish(target, crop, image);
        return true;
    }
    int nw = crop.newWidth, nh = crop.newHeight;
    if (!f.fixedActive && (!roundCoordinate(f.cropW, nw) || !roundCoordinate(f.cropH, nh)))
        return false;
    if (nw < 1 || nh < 1 || nw > MaxCropSide || nh > MaxCropSide)
        return false;

    PixelPlane result(image.pixelFormat(AllChannelsMask), QSize(nw, nh), image.profile);
    if (crop.angle == 0.0 && !f.fixedActive) {
        const std::uint64_t zero = 0;
        if (image.hasChannel(ChannelAlpha))
            result.channelRW(ChannelAlpha)->fillRect(result.bounds(), &zero);
        else if (!fillWithFullValue(result))
            return false;
        int x1 = 0, y1 = 0;
        if (!roundCoordinate(f.cx - f.cropW * 0.5, x1) || !roundCoordinate(f.cy - f.cropH * 0.5, y1))
            return false;
        const RectT<int> R{x1, y1, x1 + nw, y1 + nh};
        if (RectT<int>::intersected(R, image.bounds()).isEmpty())
            return false;
        result.copyRect(image, image.channelMask(AllChannelsMask), R, {0, 0});
    } else {
        const DAffineTransform t = cropTransform(f, crop, nw, nh, f.fixedActive);
        bool done = false;
        const bool known = dispatchWarpElementType(result.channelType(0), [&](auto tag) {
            using T = typename decltype(tag)::type;
            done = transformPlane<T>(image, result, result.bounds(), t, progress, nullptr);
        });
        if (!known || !done)
            return false;
    }
    publish(target, crop, result);
    return true;
}

bool cropAreaOverlapsImage(const PixelPlane& image, const sCropParams& crop)
{
    if (isDefaultFrame(crop) && !crop.isFixSize)
        return true;
    if (crop.width == 0.0 && crop.height == 0.0)
        return false;
    const Frame f = frameOf(image, crop);
    const QRect imageRect(0, 0, image.width, image.height);
    if (crop.angle == 0.0 && !f.fixedActive) {
        int x1 = 0, y1 = 0, w = 0, h = 0;
        if (!roundCoordinate(f.cx - f.cropW * 0.5, x1) || !roundCoordinate(f.cy - f.cropH * 0.5, y1)
            || !roundCoordinate(f.cropW, w) || !roundCoordinate(f.cropH, h))
            return false;
        return !RectT<int>::intersected({x1, y1, x1 + w, y1 + h}, image.bounds()).isEmpty();
    }
    const DAffineTransform t = cropTransform(f, crop, 1, 1, false);
    QPolygonF polygon;
    for (const DPoint& corner : {DPoint{0, 0}, DPoint{f.cropW, 0}, DPoint{f.cropW, f.cropH}, DPoint{0, f.cropH}}) {
        const DPoint p = t.map(corner);
        // Corners beyond the integer range cannot be rounded into a polygon.
        if (!(std::fabs(p.x) < double(CoordinateLimit) && std::fabs(p.y) < double(CoordinateLimit)))
            return false;
        polygon << QPointF(p.x, p.y);
    }
    return QRegion(polygon.toPolygon(), Qt::OddEvenFill).contains(imageRect);
}

} // namespace Qorva
