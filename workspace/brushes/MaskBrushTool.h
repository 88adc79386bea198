#pragma once
// The brushes that paint through a stroke mask: the tip is stamped into a 16-bit coverage plane
// along the stroke, and each application mixes a second image into the working plane over the
// tiles whose coverage changed, weighted by the coverage and the brush strength. The denoise
// brush mixes in a filtered copy, the history brush an earlier image.
#include "workspace/brushes/BrushTool.h"

namespace Qorva {

class MaskBrushTool : public BrushTool
{
    Q_OBJECT

public:
    MaskBrushTool(int viewportIndex, QObject* parent, float defaultStrength);

    const StrokeMask& mask() const { return strokeMask; }

public slots:
    void setAspect(int n);

protected:
    void BeginStroke() override;
    void StrokePoint(const BrushEvent& e) override;
    void StrokeSegment(const BrushEvent& previous, const BrushEvent& e) override;
    void Detach() override;

    // The 64-pixel tiles of the mask changed since the last application, clipped to the plane.
    Detail::RectT<int> applyBox() const;
    // Mixes other's colour channels (ids 1 to 12 of the before plane) into the working plane over
    // box: work = before + (other - before) × mask × strength.
    void mixColours(const DataStorage::PixelPlane& other, const Detail::RectT<int>& box);

    StrokeMask strokeMask;
};

} // namespace Qorva
