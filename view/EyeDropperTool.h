#pragma once
// The eye dropper: picks the averaged colour of a small square of a source image under the pointer
// in either viewport of the image window, and in point mode the picked point with its kind (plain,
// add with Shift, subtract with Alt).
#include "cmm/ColorExchange.h"
#include "view/AbstractTool.h"

#include <QCursor>
#include <QObject>
#include <optional>
#include <vector>

namespace Qorva::DataStorage {
class DataPyramid;
class DataPyramidLevel;
class PixelPlane;
} // namespace Qorva::DataStorage

namespace Qorva::DataView {

class EyeDropperTool : public QObject, public AbstractTool
{
    Q_OBJECT
public:
    EyeDropperTool();
    ~EyeDropperTool() override;

    // The image the colours are read from: a plane, a pyramid at its full size, one pyramid level
    // read at its own size, or the first plane of a list (an empty list gives no colour). Setting one
    // clears the others; an empty plane sets none.
    void SetSource(const DataStorage::PixelPlane* plane);
    void SetSource(DataStorage::DataPyramid* pyramid);
    void SetSource(DataStorage::DataPyramidLevel* level);
    void SetSource(const std::vector<DataStorage::PixelPlane>* list);
    bool HasSource() const { return sourcePlane || sourcePyramid || sourceLevel || sourceList; }

    // The colour of the n × n square about image point p of the viewport's image (no colour outside
    // the image, without a source or on a transparent spot).
    std::optional<DataStorage::ColorExchange> Sample(const GPU::FastViewport* viewport, const IPoint& p, int n);
    int PointKind() const { return pointKind; }
    const QCursor& CursorOfKind(int kind) const { return cursors[kind]; }

    void Attach(ImageWindow* window) override;
    void Detach() override;
    int ViewportMask() override { return 3; }
    void UpdateCursor(int kind) override;
    void OnEnter(const IPoint& p) override;
    void OnLeave(const IPoint& p) override;
    void MousePress(const IPoint& p, int buttons, int modifiers, int button, bool* handled, int time,
                    const TabletInfo* tablet) override;
    void MouseRelease(const IPoint& p, int buttons, int modifiers, int button, bool* handled, int time,
                      const TabletInfo* tablet) override;
    void MouseMove(const IPoint& p, int buttons, int modifiers, bool* handled, int time,
                   const TabletInfo* tablet) override;
    void KeyPress(int key, int modifiers, bool autoRepeat, bool* handled, int time) override;
    void KeyRelease(int key, int modifiers, bool autoRepeat, bool* handled, int time) override;

    // Settings of the owner.
    int sampleSize = 3;
    bool pointMode = false;
    int defaultPointKind = 0;
    bool trackColor = false;

signals:
    void colorSelected(const Qorva::DataStorage::ColorExchange& color, const Qorva::IPoint& p);
    void pointSelected(const Qorva::IPoint& p, int mode);
    void colorRequested();
    void mousePress(const Qorva::DataStorage::ColorExchange& color, const Qorva::IPoint& p);
    void mouseRelease();
    void pointTypeChanged(int type);
    void disconnected();
    void currentColor(const Qorva::DataStorage::ColorExchange& color, const Qorva::IPoint& p, bool mousePressed);

private:
    void clearSources();
    void reevaluateKind(int modifiers);
    void onKey(int key, int modifiers, bool* handled);
    // The current viewport when it shows an image of non-zero size.
    GPU::FastViewport* imageViewport() const;
    IPoint imagePoint(const GPU::FastViewport* v, const IPoint& p) const;
    bool readArea(const IRect& area, DataStorage::ColorExchange& c);

    QCursor cursors[3];
    const DataStorage::PixelPlane* sourcePlane = nullptr;
    DataStorage::DataPyramid* sourcePyramid = nullptr;
    DataStorage::DataPyramidLevel* sourceLevel = nullptr;
    const std::vector<DataStorage::PixelPlane>* sourceList = nullptr;
    bool pressed = false;
    int pointKind = 0;
};

} // namespace Qorva::DataView

Q_DECLARE_METATYPE(Qorva::IPoint)
