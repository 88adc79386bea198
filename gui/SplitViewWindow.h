#pragma once
// What the split panel drives of an image window. The widget library may not link the view
// library, so the image window implements this small interface and the panel reaches the window
// only through it.
#include <QColor>

class QWidget;

namespace Qorva::GUI {

// The window's master viewport, for the one thing the panel asks of it.
class SplitViewport
{
public:
    virtual ~SplitViewport() = default;
    // The background colour as last set.
    virtual QColor GetBackgroundColor() const = 0;
};

// The image window. Its widget emits the Qt signals SplitModeChanged(int) and
// SplitDirectionChanged(int), which the panel connects by name.
class SplitViewWindow
{
public:
    virtual ~SplitViewWindow() = default;

    // Mode 1 tabbed Before/After, 2 and 3 the two split layouts; direction 0 vertical, 1 horizontal.
    // Emits SplitDirectionChanged when only the direction changes, else SplitModeChanged.
    virtual void SetSplitMode(int mode, int direction) = 0;
    // 0 while the window has no split views.
    virtual int GetSplitMode() const = 0;
    virtual int GetSplitDirection() const = 0;
    virtual void SetSplitSwapped(bool swapped) = 0;
    virtual bool GetSplitSwapped() const = 0;
    virtual void SetBackgroundColor(const QColor& colour) = 0;
    virtual SplitViewport* GetMasterViewport() const = 0;
    // The window as a widget: the colour dialog's parent and the sender of the two signals.
    virtual QWidget* splitWindowWidget() = 0;
};

} // namespace Qorva::GUI
