#pragma once
// The widget the whole display draws into. It owns one rendering context, drives one frame per update
// request, tells its viewports when to test, paint, release their GPU objects and resize, keeps a
// cursor stack for the view tools, and carries the drawing primitives and image display modes.
// Without a usable device it paints a text that says why.
#include "storage/core/Rect.h"
#include "view/GPUCaps.h"

#include <QColor>
#include <QCursor>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

namespace Qorva::GPU {

class D3D;
class GPUWidget;
class cTexture;

// The widget's private part: the context it owns.
class GPUWidgetPrivate
{
public:
    explicit GPUWidgetPrivate(GPUWidget* widget) : q(widget) {}
    ~GPUWidgetPrivate();
    // Replaces the context; the old one's users release everything first. False (and no context)
    // when the new device cannot be made.
    bool InstallContext(D3D* context);
    void DestroyContext();

    GPUWidget* q;
    D3D* context = nullptr;
};

// One texture-stage set-up: operations and arguments of colour and alpha.
struct sStageSetup
{
    DWORD colorOp, colorArg1, colorMod1, colorArg2, colorMod2;
    DWORD alphaOp, alphaArg1, alphaMod1, alphaArg2, alphaMod2;
};

class GPUWidget : public QWidget
{
    Q_OBJECT
public:
    explicit GPUWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~GPUWidget() override;

    bool BeginGPU();
    void EndGPU();
    bool IsDeviceReady() const;
    void RequestUpdate();
    void ReleaseGPUObjects(bool onlyVideoMemory);
    void SetAnimationTime(std::uint64_t milliseconds) { animationTime = milliseconds; }
    int ScreenNumber() const;
    void EnablePaintOnScreen();
    void DisablePaintOnScreen();
    virtual void RenderGPU();
    bool CheckVideoCard();

    // ---- cursors ----
    void PushCursor();
    void PopCursor();
    void ApplyCursor();
    void SetCursor(const QCursor& cursor);
    void SetBlankCursor();

    // ---- device state and clip masks ----
    void InitDeviceState(bool afterResetOnly);
    void BeginClipMask(bool clear, float clearDepth);
    void EndClipMask();
    void DisableClip();

    // ---- filled shapes, dots, lines (points are x, y float pairs) ----
    void DrawRegionMask(const std::vector<Qorva::Detail::RectT<int>>& rects);
    void FillQuad(const float corners[8], const QColor& colour);
    void FillFan(const float centre[2], const float* points, int count, const QColor& colour);
    void DrawDots(const float* points, int count, const QColor& colour);
    void DrawInvertingDots(const float* points, int count);
    void DrawLines(const float* points, int count, bool strip, const QColor& colour, std::uint32_t pattern,
                   float width);
    void DrawInvertingLines(const float* points, int count, bool strip, std::uint32_t pattern);
    void DrawTexturedLines(const float* points, int count, bool strip, cTexture* texture, const QColor& colour);

    // ---- image display modes: begin, cells (corners top-left, top-right, bottom-right,
    // bottom-left), end ----
    struct Cell
    {
        float corners[8];
        float origin[2];
        int usedWidth;
        int usedHeight;
        cTexture* texture;
    };
    bool BeginOverPattern(cTexture* pattern);
    void DrawOverPatternCell(const Cell& cell);
    void EndOverPattern();
    bool BeginPatternInAlpha(cTexture* pattern, double opacity);
    void DrawPatternInAlphaCell(const Cell& cell);
    void EndPatternInAlpha();
    bool BeginPlainImage(double opacity, int textureFormat);
    void DrawPlainImageCell(const Cell& cell);
    void EndPlainImage();
    bool BeginAlphaAsGrey();
    void DrawAlphaAsGreyCell(const Cell& cell);
    void EndAlphaAsGrey();
    bool BeginAlphaLevels();
    void DrawAlphaLevelsCell(const Cell& cell);
    void EndAlphaLevels();
    bool BeginColorOverlay(cTexture* pattern, const QColor& colour, bool inside);
    void DrawColorOverlayCell(const Cell& cell);
    void EndColorOverlay();
    bool BeginInvertingImage();
    void DrawInvertingImageCell(const Cell& cell);
    void EndInvertingImage();
    // A mode by its number (0 to 9); other numbers draw nothing.
    bool BeginImageMode(int mode, cTexture* pattern, double opacity, int textureFormat, const QColor& colour);
    void DrawImageCell(int mode, const Cell& cell);
    void EndImageMode(int mode);

    D3D* Context() const { return d->context; }
    GPUWidgetPrivate* Private() const { return d.get(); }

    sDisplayFormat displayFormat;
    bool forceRepaint = true;
    D3D* currentContext = nullptr;
    GPUCaps* currentCaps = nullptr;
    std::uint64_t animationTime = 0;
    cTexture* patternTexture = nullptr;
    QColor overlayColor;
    float currentDepth = 0.0f;
    struct CursorEntry
    {
        bool wasSet;
        QCursor cursor;
    };
    std::vector<CursorEntry> cursorStack;
    QCursor transparentCursor;

signals:
    void ResizeGPU(int width, int height);
    void VisibleChanged(bool show);
    void ScreenChanged();
    void CleanupGPU(bool onlyVRAM_Objects);
    void TestPaintGPU(bool forceRepaint, int* paints, int* present);
    void PaintGPU();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    D3D* makeContext();
    bool hasExposedWindow() const;
    // Primitive helpers.
    IDirect3DDevice9* dev() const;
    void applyStage(DWORD stage, const sStageSetup& setup);
    void resetStage(DWORD stage);
    bool colourRule(const QColor& colour, std::uint32_t& argb, bool& blended);
    void endColourRule(bool blended);
    void drawBatched(const float* points, int count, bool strip, std::uint32_t argb, bool stippled, float texWidth,
                     bool inverting, bool viewportCoords, float texHeight);
    void invertingPasses(D3DPRIMITIVETYPE type, unsigned first, unsigned count);
    void drawCell(const Cell& cell, bool patternOnStage0, int passes);
    void writeCellVertices(void* memory, const Cell& cell, bool patternOnStage0);
    bool hasLineTexture() const;
    bool hasDestColourBlend() const;

    std::unique_ptr<GPUWidgetPrivate> d;
    bool overlayPatternShown = false;
};

} // namespace Qorva::GPU
