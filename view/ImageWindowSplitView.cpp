#include "view/ImageWindowSplitView.h"

#include "view/FastViewport.h"
#include "view/ImageWindow.h"

namespace Qorva::DataView {

ImageWindowSplitView::ImageWindowSplitView(ImageWindow* w) : window(w), master(w) {}

ImageWindowSplitView::~ImageWindowSplitView() = default;

void ImageWindowSplitView::SetSplitMode(int mode, int direction)
{
    window->SetSplitMode(mode, direction);
}

int ImageWindowSplitView::GetSplitMode() const
{
    return window->GetSplitMode();
}

int ImageWindowSplitView::GetSplitDirection() const
{
    return window->GetSplitDirection();
}

void ImageWindowSplitView::SetSplitSwapped(bool swapped)
{
    window->SetSplitSwapped(swapped);
}

bool ImageWindowSplitView::GetSplitSwapped() const
{
    return window->GetSplitSwapped();
}

void ImageWindowSplitView::SetBackgroundColor(const QColor& colour)
{
    window->SetBackgroundColor(colour);
}

GUI::SplitViewport* ImageWindowSplitView::GetMasterViewport() const
{
    return window->GetMasterViewport() ? &master : nullptr;
}

QWidget* ImageWindowSplitView::splitWindowWidget()
{
    return window;
}

QColor ImageWindowSplitView::Master::GetBackgroundColor() const
{
    const GPU::FastViewport* v = window->GetMasterViewport();
    return v ? v->GetBackgroundColor() : QColor();
}

} // namespace Qorva::DataView
