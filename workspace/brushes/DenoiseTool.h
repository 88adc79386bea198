#pragma once
// The Vuvoz Aroz brush: smooths the result where the user paints by mixing in an edge-preserving
// (bilateral) filtered copy of the image as it was when the stroke began. The filtered copy is
// made lazily, one 64 x 64 tile at a time, only where the stroke goes.
#include "workspace/brushes/MaskBrushTool.h"

#include <vector>

namespace Qorva {

class DenoiseTool : public MaskBrushTool
{
    Q_OBJECT

public:
    explicit DenoiseTool(int viewportIndex = 0, QObject* parent = nullptr);
    ~DenoiseTool() override;

    const DataStorage::PixelPlane& filteredPlane() const { return filtered; }

protected slots:
    void Retranslate() override;
    void setDefaults() override;

protected:
    void BeginStroke() override;
    void ApplyStroke(bool final) override;
    void Detach() override;

private:
    void filterRect(const Detail::RectT<int>& rect);

    std::vector<unsigned char> tileDone;
    int tilesAcross = 0;
    DataStorage::PixelPlane filtered;
    bool filteredValid = false;
};

// The brush's bilateral filter of rect: reads src grown by 10 pixels (clipped to src), writes
// the filtered rect into the same channels of dst. Colour channels (ids 1 to 12) only.
void bilateralFilter(const DataStorage::PixelPlane& src, DataStorage::PixelPlane& dst, const Detail::RectT<int>& rect);

} // namespace Qorva
