#pragma once
// The opaque area of one 8-bit channel (above 127) as closed contours in image pixels, turned for
// each view into groups of viewport line vertices drawn with the crawling stripe texture. The
// groups report the viewport areas to repaint when the outline moves or disappears.
#include "storage/tiles/DataChannel.h"
#include "storage/image/DataPyramid.h"
#include "storage/image/MaskOutline.h"
#include "storage/image/PixelPlane.h"
#include "view/ViewGeometry.h"

#include <vector>

namespace Qorva::GPU {

class ImageOutline
{
public:
    struct Contour
    {
        int first = 0;
        int count = 0;
        IRect bounds{};
    };
    struct Group
    {
        int flags = 0; // bit 0: has vertices; bit 1: drawn in the current frame
        IRect rect{};
        std::vector<float> segments;
        std::vector<float> polyline;
    };

    bool Prepare(const DataStorage::DataChannel* channel);
    bool Prepare(const DataStorage::DataPyramid& pyramid);
    bool Prepare(const DataStorage::PixelPlane& plane);
    void Invalidate();
    void Update(const IRect& visibleRect, const IRect& viewportRect, const DAffineTransform& imageToViewport);
    bool CollectDirty(DataStorage::Region& out, const IRect& viewportRect);
    bool CollectErase(DataStorage::Region& out, const IRect& viewportRect);
    DRect Bounds() const;
    std::vector<Group>::iterator GroupsBegin() { return groups.begin(); }
    std::vector<Group>::iterator GroupsEnd() { return groups.end(); }
    const std::vector<Contour>& Contours() const { return contours; }
    bool IsDirty() const { return dirty; }

private:
    void clear();
    void buildContours(const std::vector<DataStorage::OutlinePoint>& list, int count);

    bool dirty = true;
    IRect cachedVisibleRect{};
    double cachedScaleX = -1.0, cachedScaleY = -1.0;
    int cachedOriginX = 0, cachedOriginY = 0;
    std::vector<Contour> contours;
    std::vector<Group> groups;
    int simplified = 0;
    int fullCount = 0;
    int simplifiedCount = 0;
    std::vector<DataStorage::OutlinePoint> vertices[2];
    DataStorage::Region pendingErase;
};

} // namespace Qorva::GPU
