#pragma once
// Shows images in one rectangle of a GPU widget: an ordered list of pyramid sources (each wrapped in
// a draw item) and an ordered list of decorations. Keeps the zoom and pan, maps between image
// coordinates and viewport pixels, owns the view's colours and pattern textures, draws an optional
// caption, follows the monitor profile and repaints only what changed.
#include "cmm/cProfile.h"
#include "storage/image/DataPyramid.h"
#include "storage/core/Region.h"
#include "view/ClipperItem.h"
#include "view/Decoration.h"
#include "view/DrawItemGPU.h"
#include "view/Direct3D9.h"
#include "view/ViewGeometry.h"
#include "view/cTexture.h"

#include <QColor>
#include <QCursor>
#include <QElapsedTimer>
#include <QFont>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace Qorva::GPU {

class GPUWidget;
class GPUCaps;
class D3D;
class cTextureGrid;

struct EffectScheme
{
    QColor first;
    QColor second;
    int size = 0;
};

struct CaptionStyle
{
    std::uint32_t alignment = 0;
    int marginX = 0;
    int marginY = 0;
    QColor colour;
    QFont font;
};

// The rank of a display mode: modes 3 to 6 share rank 3.
int displayModeRank(int mode);

class FastViewport : public QObject
{
    Q_OBJECT
public:
    FastViewport();
    ~FastViewport() override;

    // ---- widget and geometry ----
    void SetGPUWidget(GPUWidget* widget);
    GPUWidget* Widget() const { return widget; }
    void SetViewportRect(const IRect& rect);
    const IRect& GetViewportRect() const { return viewportRect; }
    ISize GetViewportSize() const { return {viewportRect.width(), viewportRect.height()}; }
    int GetViewportWidth() const { return viewportRect.width(); }
    int GetViewportHeight() const { return viewportRect.height(); }
    QRect GetViewportQRect() const { return QRect(0, 0, viewportRect.width(), viewportRect.height()); }
    IPoint WidgetToViewport(const IPoint& globalPoint) const;
    bool IsDrawable() const;
    bool IsHidden() const { return !visible; }
    D3D* GetContext() const;
    GPUCaps* GetCaps() const;
    void SetCursor(const QCursor& cursor);
    void SetBlankCursor();

    // ---- sources ----
    void Connect(DataStorage::DataPyramid* source, const DPoint& offset = {0, 0}, int mode = 0, float opacity = 1.0f,
                 int where = 1, DataStorage::DataPyramid* relativeTo = nullptr);
    void Disconnect(DataStorage::DataPyramid* source);
    void DisconnectAll();
    bool IsConnected(DataStorage::DataPyramid* source) const;
    void SetSourceVisible(DataStorage::DataPyramid* source, bool visible, bool repaint);
    void SetSourceMode(DataStorage::DataPyramid* source, int mode, bool repaint);
    void SetSourceChannels(DataStorage::DataPyramid* source, unsigned mask, bool repaint);
    DrawItemWO* GetBaseItem() const;
    DrawItemWO* ItemOf(const DataStorage::DataPyramid* source) const;
    const std::vector<DrawItemWO*>& Sources() const { return sources; }
    bool HasBaseImage() const;
    ISize GetImageSize() const;
    DPoint GetScaledImageSize() const;
    DRect GetSelectionBounds() const;

    // ---- decorations ----
    void Connect(Decoration* decoration, int where = 1, Decoration* relativeTo = nullptr);
    void Disconnect(Decoration* decoration);
    bool IsConnected(Decoration* decoration) const;
    const std::vector<Decoration*>& Decorations() const { return decorations; }

    // ---- zoom, pan and mapping ----
    void SetPivot(const DPoint& pivot, bool onlyIfChanged);
    void SetPivotScale(const DPoint& pivot, const DPoint& scale, bool roundZoom);
    static double RoundZoom(double zoom, bool round);
    bool HasPendingView() const;
    void ApplyRequestedView();
    void ResetView();
    void FitImage(bool roundZoom);
    void UpdateBaseImage();
    void SetRequestedPivot(const DPoint& pivot);
    void SetRequestedPivotScale(const DPoint& pivot, const DPoint& scale);
    void SetRequestedScale(const DPoint& scale);
    void SetClampMode(int mode) { clampMode = mode; }
    DPoint GetScale() const { return scale; }
    double GetZoom() const { return scale.x; }
    DPoint GetOffset() const { return offset; }
    DPoint GetPivot() const { return pivot; }
    DPoint GetRequestedPivot() const { return requestedPivot; }
    DPoint GetRequestedScale() const { return requestedScale; }
    DPoint ImageToViewport(const DPoint& p, const QObject* source = nullptr) const;
    DRect ImageToViewport(const DRect& r, const QObject* source = nullptr) const;
    DRect ImageToViewportCorners(const DRect& r, const QObject* source = nullptr) const;
    IRect ImageToViewport(const IRect& r, const QObject* source = nullptr) const;
    DAffineTransform GetImageToViewportTransform(const QObject* source = nullptr) const;
    DPoint ViewportToImage(const DPoint& p, const QObject* source = nullptr) const;
    DRect ViewportToImage(const DRect& r, const QObject* source = nullptr) const;
    IPoint ViewportToImage(const IPoint& p, const QObject* source = nullptr) const;
    DPoint ViewportToImageDelta(const DPoint& d) const;
    DRect GetVisibleImageRect(DataStorage::DataPyramid* source, bool clip) const;

    // ---- appearance ----
    void SetBackgroundColor(const QColor& colour);
    void SetEffectColor(const QColor& colour);
    const QColor& GetBackgroundColor() const { return backgroundColor; }
    const QColor& GetEffectColor() const { return effectColor; }
    void GetEffectScheme(EffectScheme& out) const { out = effect.scheme; }
    void SetEffectScheme(const EffectScheme& s);
    void GetOverlayScheme(EffectScheme& out) const { out = overlay.scheme; }
    void SetOverlayScheme(const EffectScheme& s);
    void GetSelectionScheme(EffectScheme& out) const { out = selection.scheme; }
    void SetSelectionScheme(const EffectScheme& s);
    cTexture* SelectionTexture() { return &selection.texture; }
    cTexture* OverlayTexture() { return &overlay.texture; }
    cTexture* EffectTexture() { return &effect.texture; }
    const CMM::cProfile::ptr_t& MonitorProfile() const { return monitorProfile; }

    // ---- caption ----
    void SetCaption(const QString& text);
    void GetCaptionStyle(CaptionStyle& out) const { out = captionStyle; }
    void SetCaptionStyle(const CaptionStyle& style);
    void PlaceCaption();
    void RenderCaption();
    Decoration& CaptionDecoration() { return caption; }
    const QString& Caption() const { return captionText; }

    // ---- frame cycle (state read by tests and the draw items) ----
    // Draws the uploaded cells of a grid that meet dirty in a display mode (the drawing shared by
    // source items and image shapes).
    void DrawGrid(cTextureGrid& grid, int mode, float opacity, const DataStorage::Region& dirty);
    static D3DMATRIX MakeViewportProjection(float w, float h, float zn, float zf);
    int TimerId() const { return timerId; }
    int TimerDelay() const { return timerDelay; }
    int TimerInterval() const { return timerId != 0 ? timerInterval : -1; }
    std::uint64_t AnimationTicks() const { return animationTicks; }
    int AnimationRequests() const { return animationRequests; }
    bool FullRepaint() const { return fullRepaint; }
    const DataStorage::Region& Dirty() const { return dirty; }
    const IRect& ImageArea() const { return imageArea; }
    // The viewport's clock, restarted when the timer is armed (tests move it through the hook below).
    using Clock = std::function<std::int64_t()>;
    static void setClock(Clock clock);

    // The clip item that masks a partial repaint to the frame's dirty region.
    class sPartialDrawMask : public ClipperItem
    {
    public:
        sPartialDrawMask();
        void SetRegion(const DataStorage::Region& dirty);
        void DrawMask(FastViewport* viewport, const DataStorage::Region& region) override;
        DataStorage::Region region;
    };

    struct PaintEntry
    {
        DrawItemGPU* item = nullptr;
        ClipperItem* clipper = nullptr;
        IRect clip{};
    };

signals:
    void SetBaseImage();
    void ImageZoomed(double imageZoom);
    void ViewportMoved(const Qorva::DPoint& imagePivot);
    void ViewportSized(const Qorva::ISize& viewportSize);
    void EffectSchemeChanged(int effect);

public slots:
    void Repaint(int deferMS);
    void Repaint() { Repaint(0); }
    void setVisible(bool visible);
    void show() { setVisible(true); }
    void hide() { setVisible(false); }
    void OnScreenChanged();
    void OnVisibleChanged(bool shown);
    void OnCleanupGPU(bool onlyVRAM_Objects);
    void OnTestPaintGPU(bool forceRepaint, int* paints, int* present);
    void OnPaintGPU();
    void DecorationDestroyed(QObject* object);
    void SourceDestroyed(QObject* object);
    void SourceRecreated(int transaction);
    void SourceUpdated(int transaction);
    void SourceFullRepaint(int transaction);
    void MonitorProfileChanged(const Qorva::CMM::cProfile::ptr_t& rNewProfile,
                               const Qorva::CMM::cProfile::ptr_t& rOldProfile);
    void DecorationUpdated(bool fullRepaint);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    struct Scheme
    {
        EffectScheme scheme;
        bool valid = false;
        cTexture texture;
    };
    enum class Fill { Checker, Stripes };

    // The next frame repaints the whole viewport.
    void repaintAll();
    bool opaqueImageCoversViewport() const;
    int findSource(const DataStorage::DataPyramid* source) const;
    int insertPosition(int rank, int where) const;
    void connectSource(DataStorage::DataPyramid* source);
    void disconnectSource(DataStorage::DataPyramid* source);
    void releaseItem(DrawItemGPU* item);
    void showFirstBase(const DrawItemWO* except);
    DrawItemWO* makeItem(DataStorage::DataPyramid* source, const DPoint& offset, int mode, float opacity);
    void connectDecoration(Decoration* decoration);
    void setScheme(Scheme& s, const EffectScheme& value, int signal);
    static void fillScheme(Scheme& s, Fill fill);
    void releaseSchemes();
    double axisOffset(double position, double extent, double imageExtent, bool free) const;
    DPoint sourceDelta(const QObject* source) const;
    void collectPaintItem(std::vector<PaintEntry>& list, DrawItemGPU* item, DataStorage::Region& dirtyRegion,
                          const IRect& clip);
    void paintList(std::vector<PaintEntry>& list, const DataStorage::Region& dirtyRegion, ClipperItem*& current);
    void scheduleAnimation();
    void armTimer(int delay, int interval);
    void killTimerIfAny();
    static std::int64_t now();

    GPUWidget* widget = nullptr;
    IRect viewportRect{};
    bool visible = false;
    bool fullRepaint = true;
    int fitState = 0;
    int animationRequests = 0;
    int timerDelay = 32;
    int timerId = 0;
    int timerInterval = 0;
    std::int64_t timerStamp = -1;
    std::uint64_t animationTicks = 0;
    bool tick = false;
    QColor backgroundColor;
    CaptionStyle captionStyle;
    QString captionText;
    Decoration caption;
    Scheme selection;
    Scheme overlay;
    Scheme effect;
    QColor effectColor{255, 0, 0, 128};
    CMM::cProfile::ptr_t monitorProfile;
    int clampMode = 0;
    DPoint pivot{0, 0};
    DPoint emittedPivot{-1, -1};
    DPoint requestedPivot{0, 0};
    DPoint requestedScale{1, 1};
    ISize recordedImageSize{-666, -666};
    DPoint scale{1, 1};
    DPoint offset{0, 0};
    std::vector<DrawItemWO*> sources;
    std::vector<Decoration*> decorations;

    // frame state
    IRect viewportArea{};
    IRect imageArea{};
    DataStorage::Region dirty;
    bool paintBackground = false;
    bool fullBackground = false;
    bool hasImage = false;
    bool imageSmaller = false;
    std::vector<PaintEntry> items;
    std::vector<PaintEntry> decorationItems;
};

} // namespace Qorva::GPU

Q_DECLARE_METATYPE(Qorva::DPoint)
Q_DECLARE_METATYPE(Qorva::ISize)
