#pragma once
// The window frame the styles paint on main windows and dialogs: frame metrics from the caption
// height, the areas of the frame, hit-testing over the window's style bits and the caption
// button states. This platform has no frame painting of its own kind: the native filter, the
// installation and the painting do nothing, while the geometry stays for the callers.
#include <QRect>
#include <Qt>

#include <cstdint>

class QApplication;
class QWidget;

namespace Qorva::Style {

// Window style bits, as the frame logic reads them.
namespace WindowStyle {
inline constexpr std::uint32_t Popup = 0x80000000u;
inline constexpr std::uint32_t Child = 0x40000000u;
inline constexpr std::uint32_t Minimize = 0x20000000u;
inline constexpr std::uint32_t Maximize = 0x01000000u;
inline constexpr std::uint32_t Caption = 0x00C00000u; // border and dialog frame
inline constexpr std::uint32_t Border = 0x00800000u;
inline constexpr std::uint32_t SysMenu = 0x00080000u;
inline constexpr std::uint32_t ThickFrame = 0x00040000u;
inline constexpr std::uint32_t MinimizeBox = 0x00020000u;
inline constexpr std::uint32_t MaximizeBox = 0x00010000u;
} // namespace WindowStyle

// Areas of a window, numbered as the window manager's hit-test codes.
enum HitCode : int {
    HtNowhere = 0, HtClient = 1, HtCaption = 2, HtSysMenu = 3, HtMinButton = 8, HtMaxButton = 9,
    HtLeft = 10, HtRight = 11, HtTop = 12, HtTopLeft = 13, HtTopRight = 14, HtBottom = 15,
    HtBottomLeft = 16, HtBottomRight = 17, HtBorder = 18, HtClose = 20
};

struct FrameMetrics
{
    int iconLeftMargin = 0;
    int captionIconSize = 0;
    int captionButtonWidth = 0;
    int titleTextOffset = 0;
    int closeButtonOffset = 0;
    int maxButtonOffset = 0;
    int minButtonOffset = 0;
};

// The process-wide metrics (all 0 until the first computation).
const FrameMetrics& frameMetrics();
// Recomputes them from a caption height; without an argument from the platform's caption height.
void initFrameMetrics(int captionHeight);
void initFrameMetrics();
// The caption height this platform gives windows.
int systemCaptionHeight();

// A rectangle with exclusive right and bottom edges, in window coordinates.
struct FrameRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    QRect toQRect() const { return QRect(left, top, right - left, bottom - top); }
};

struct WindowFrameRecord
{
    QWidget* widget = nullptr;
    QRect windowRect;          // screen coordinates
    std::uint32_t style = 0;   // WindowStyle bits
    Qt::WindowFlags flags;     // the Qt window flags of the widget
    bool active = false;
    int captionHeight = 0;
    int marginTop = 0, marginBottom = 0, marginLeft = 0, marginRight = 0;
    int minButtonState = 0, maxButtonState = 0, closeButtonState = 0;

    // Margins from the system frame's caption and frame widths.
    void setFrameMargins(int caption, int frameX, int frameY);
    bool hasCloseButton() const;
    bool hasWholeCaption() const { return (style & WindowStyle::Caption) == WindowStyle::Caption; }
    // The area's rectangle; `rect` is left as it was for a code without one.
    void partRect(int code, FrameRect& rect) const;
    int hitTest(const QPoint& screen) const;
    // Sets the state of the button of `code` (any other code clears all three); returns the union of
    // the cells to repaint in screen coordinates, empty when nothing changed.
    QRect setButtonState(int code, int state, bool on);
};

// Whether a window of that style and widget gets a painted frame.
bool qualifiesForFrame(std::uint32_t style, const QWidget* widget);

void installFrameFilter(QApplication* app);
void removeFrameFilter(QApplication* app);
bool paintFrame(WindowFrameRecord* record);

} // namespace Qorva::Style
