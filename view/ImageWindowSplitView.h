#pragma once
// The image window as the split panel of the widget library sees it. The panel's interface names
// its master viewport with a type of its own, so the window hands out this small adapter instead of
// implementing the interface itself.
#include "gui/SplitViewWindow.h"

namespace Qorva::GPU {
class FastViewport;
}

namespace Qorva::DataView {

class ImageWindow;

class ImageWindowSplitView : public GUI::SplitViewWindow
{
public:
    explicit ImageWindowSplitView(ImageWindow* window);
    ~ImageWindowSplitView() override;

    void SetSplitMode(int mode, int direction) override;
    int GetSplitMode() const override;
    int GetSplitDirection() const override;
    void SetSplitSwapped(bool swapped) override;
    bool GetSplitSwapped() const override;
    void SetBackgroundColor(const QColor& colour) override;
    GUI::SplitViewport* GetMasterViewport() const override;
    QWidget* splitWindowWidget() override;

private:
    class Master : public GUI::SplitViewport
    {
    public:
        explicit Master(ImageWindow* w) : window(w) {}
        QColor GetBackgroundColor() const override;

    private:
        ImageWindow* window;
    };

    ImageWindow* window;
    mutable Master master;
};

} // namespace Qorva::DataView
