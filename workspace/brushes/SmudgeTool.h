#pragma once
// The smudge brush: picks up the colours under the brush square at the press and drags that load
// along the path pixel by pixel, mixing it with the image under it and laying the mixture down
// through the tip. The strength is the share of the load kept per one-pixel step. 8-bit images
// are smudged at 16-bit precision; an image whose alpha varies is smudged premultiplied, in float.
#include "workspace/brushes/BrushTool.h"

#include "storage/image/PixelFormat.h"

#include <vector>

namespace Qorva {

class SmudgeTool : public BrushTool
{
    Q_OBJECT

public:
    explicit SmudgeTool(int viewportIndex = 0, QObject* parent = nullptr);
    ~SmudgeTool() override;

protected slots:
    void Retranslate() override;
    void setDefaults() override;

protected:
    void StrokePoint(const BrushEvent& e) override;
    void StrokeSegment(const BrushEvent& previous, const BrushEvent& e) override;
    void Detach() override;

private:
    DataStorage::PixelFormat smudgeFormat() const;
    template <typename E>
    void smudgeSegment(int sx, int sy, int ex, int ey, const Detail::RectT<int>& box);
    template <typename E>
    void smudgeStep(E* boxPixels, const Detail::RectT<int>& box, int qx, int qy);
    template <typename E>
    void premultiply(E* pixels, std::size_t count, bool divide) const;

    std::vector<unsigned char> load;
    std::vector<unsigned char> loadValid;
    std::vector<unsigned char> boxBuffer;
    int loadSize = 0;
    bool startPending = false;
    int startX = 0;
    int startY = 0;
    bool premultiplied = false;
    DataStorage::PixelFormat format;
};

} // namespace Qorva
