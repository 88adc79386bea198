#pragma once
// What the main window needs around its image window: the split panel's handle on the window, and
// a progress widget laid over the bottom of the view after a delay (so that quick operations show
// none).
#include "gui/SplitViewWindow.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace Qorva::DataView {
class ImageWindow;
}

namespace Qorva {

// The split panel drives the image window through this adapter.
class SplitWindowAdapter : public GUI::SplitViewWindow, public GUI::SplitViewport
{
public:
    explicit SplitWindowAdapter(DataView::ImageWindow* window) : window(window) {}

    void SetSplitMode(int mode, int direction) override;
    int GetSplitMode() const override;
    int GetSplitDirection() const override;
    void SetSplitSwapped(bool swapped) override;
    bool GetSplitSwapped() const override;
    void SetBackgroundColor(const QColor& colour) override;
    GUI::SplitViewport* GetMasterViewport() const override;
    QWidget* splitWindowWidget() override;
    QColor GetBackgroundColor() const override;

private:
    DataView::ImageWindow* window;
};

// Shows one widget at a time over the bottom edge of a view, centred, after a delay; follows the
// view's size while shown.
class ViewProgress : public QObject
{
    Q_OBJECT

public:
    explicit ViewProgress(QWidget* view);

    // Shows widget after delayMs (0: at once); null hides the shown one. A widget shown while
    // another waits or shows replaces it.
    void setWidget(QWidget* widget, int delayMs);
    // The widget shown or waiting to be shown, or null.
    QWidget* widget() const { return current; }
    // Shows the waiting widget now (what the delay's timer does).
    void showNow();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void place();

    QWidget* view;
    QPointer<QWidget> current;
    QTimer delay;
};

} // namespace Qorva
