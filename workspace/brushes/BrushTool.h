#pragma once
// The common base of the retouch brushes. Pointer input on the image window becomes a queue of
// brush events that one background worker per brush paints into a working copy of the result
// plane; the GUI thread begins, flushes, ends or cancels the stroke when the worker asks (the
// worker waits meanwhile), copies painted tiles into the result plane and its display, and records
// each finished stroke in the brushes' undo list. The base also draws the brush outline and pops
// up the brush's context panel (size, hardness and the brush's own rows).
#include "workspace/brushes/BrushTip.h"

#include "app/WorkJobContext.h"
#include "storage/core/Region.h"
#include "storage/image/PixelPlane.h"
#include "view/AbstractTool.h"
#include "view/Decoration.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

class QPushButton;
class QVBoxLayout;
class QorvaParam;
class PowerParam;

namespace Qorva {

class BrushUndoRedo;

namespace GUI {
class ContextUiEvent;
namespace PostFilter {
class BasePostFilter;
}
} // namespace GUI

struct BrushEvent
{
    enum Kind { None = 0, Press = 1, Move = 2, Release = 3 };
    int kind = None;
    double x = 0;
    double y = 0;
    int modifiers = 0;
};

// What the outline decoration shows at a zoom: ellipses 2 (inner) and 3 (outer), rectangles 4 and
// 5, and whether the cross is shown; sizes in viewport pixels around the pointer.
struct BrushOutline
{
    bool innerShown = false;
    bool outerShown = false;
    bool crossShown = false;
    double outerRadius = 0;
    double outerAspect = 1;
    double innerRadius = 0;
    double innerAspect = 1;
    DRect outerRect{};
    DRect innerRect{};
};
BrushOutline computeOutline(const BrushShape& shape, double zoom);

class BrushTool : public QObject, public DataView::AbstractTool, public Document::WorkJobContext
{
    Q_OBJECT

public:
    BrushTool(int viewportIndex, QObject* parent);
    ~BrushTool() override;

    // Set by the window before first use.
    DataStorage::PixelPlane* target = nullptr;
    GUI::PostFilter::BasePostFilter* displayUpdater = nullptr;
    BrushUndoRedo* undoList = nullptr;

    const BrushShape& shape() const { return brush; }
    float strength() const { return strengthValue; }
    int minimumSize() const { return minSize; }
    int maximumSize() const { return maxSize; }
    bool isStrokeActive() const { return strokeActive; }
    // The context panel while it is open.
    QWidget* contextPanel() const { return panel; }
    const GPU::Decoration& outlineDecoration() const { return outline; }

    // Pointer input in image coordinates, as the mouse handlers give it after mapping: a press, a
    // move and a release of the left button with the keyboard modifiers held.
    void pressAt(const DPoint& p, int modifiers);
    void moveTo(const DPoint& p, int modifiers);
    void releaseAt(const DPoint& p, int modifiers);
    void shiftReleased(const DPoint& cursor);
    // Starts the worker (Attach does this for the image window).
    void startWorker();
    // Switching the job off in the middle of a stroke cancels the stroke.
    void SetActive(bool on) override;

    // AbstractTool
    void Attach(DataView::ImageWindow* window) override;
    void Detach() override;
    int ViewportMask() override { return viewportIndex ? 2 : 1; }
    void UpdateCursor(int kind) override;
    void OnImageZoomed(double) override { RedrawOutline(); }
    void OnEnter(const IPoint& p) override;
    void MousePress(const IPoint& p, int buttons, int modifiers, int button, bool* handled, int time,
                    const DataView::TabletInfo* tablet) override;
    void MouseRelease(const IPoint& p, int buttons, int modifiers, int button, bool* handled, int time,
                      const DataView::TabletInfo* tablet) override;
    void MouseMove(const IPoint& p, int buttons, int modifiers, bool* handled, int time,
                   const DataView::TabletInfo* tablet) override;
    void KeyPress(int key, int modifiers, bool autoRepeat, bool* handled, int time) override;
    void KeyRelease(int key, int modifiers, bool autoRepeat, bool* handled, int time) override;

    // WorkJobContext
    void ApplyJobParams(const void* params) override;
    bool HasJob() override;
    void RunJob() override;

public slots:
    void setIsEllipse(bool set);
    void setBrushSize(int n);
    void setInnerSize(int n);
    void SetAspectY(float aspect_y);
    void SetRotate(int rotate);
    // 0 and 1 give 0.01, values above 100 give 1.0.
    void setStrength(int n);
    virtual void ExecContextUI();

protected slots:
    virtual void Retranslate() {}
    virtual void SignalFromWorkThread(int tag, const void* nodeInfo);
    virtual void AcceptContextUI(bool ok);
    virtual void setDefaults() = 0;

protected:
    virtual QWidget* GetContextUI();
    // The brush's own rows of the context panel, between hardness and the default button; the
    // base adds the strength row.
    virtual void AddContextRows(QVBoxLayout* layout);
    // Size 100, hardness 50 and the given strength, in the brush and in an open panel.
    void resetDefaults(float defaultStrength);
    // The texts of the rows every brush has; the hardness and strength rows take the brush's
    // disambiguations and the strength row its own hint key.
    void retranslateRows(const char* hardnessContext, const char* strengthContext, const char* strengthHint,
                         const char* strengthHintContext);
    // Saves and restores the values a cancelled panel gives back.
    virtual void SaveContextValues();
    virtual void RestoreContextValues();

    // GUI thread, while the worker waits.
    virtual void BeginStroke();
    virtual void EndStroke();
    virtual void CancelStroke();
    virtual void FlushStroke();
    // Worker thread.
    virtual void StrokePoint(const BrushEvent&) {}
    virtual void StrokeSegment(const BrushEvent&, const BrushEvent&) {}
    virtual void ApplyStroke(bool) {}

    void RedrawOutline();
    void PlaceDecorations(const DPoint& viewportPoint);
    bool hasImage() const;
    void queue(int kind, const DPoint& p, int modifiers);
    DPoint constrained(DPoint p) const;

    int viewportIndex = 0;
    QPointer<QWidget> panel;
    QPointer<GUI::ContextUiEvent> panelFilter;
    PowerParam* sizeRow = nullptr;
    QorvaParam* hardnessRow = nullptr;
    QorvaParam* strengthRow = nullptr;
    QPushButton* defaultButton = nullptr;

    DataStorage::PixelPlane beforePlane;
    DataStorage::PixelPlane workPlane;
    DataStorage::Region pendingRegion;
    DataStorage::Region strokeRegion;

    DPoint lastPoint{};
    DPoint anchor{};
    bool hasPreviousEnd = false;
    bool buttonDown = false;
    int axisLock = 0;
    GPU::Decoration cross;
    GPU::Decoration outline;
    BrushShape brush;
    int minSize = 1;
    int maxSize = 500;
    int savedSize = 100;
    int savedHardness = 50;
    float strengthValue = 0.5f;
    float savedStrength = 0.5f;
    BrushTip tip;
    std::vector<BrushEvent> pendingEvents;
    std::vector<BrushEvent> workEvents;
    BrushEvent lastProcessed;
    bool strokeActive = false;
    bool started = false;
    DPoint cursorPoint{};
    bool cursorInside = false;
};

// The blend strength of a slot value: 0 and 1 give 0.01, values above 100 give 1.0.
float strengthFromSlot(int n);

} // namespace Qorva
