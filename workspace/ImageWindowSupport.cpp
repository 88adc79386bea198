#include "workspace/ImageWindowSupport.h"

#include "view/ImageWindow.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace Qorva {

void SplitWindowAdapter::SetSplitMode(int mode, int direction)
{
    window->SetSplitMode(mode, direction);
}

int SplitWindowAdapter::GetSplitMode() const
{
    return window->GetSplitMode();
}

int SplitWindowAdapter::GetSplitDirection() const
{
    return window->GetSplitDirection();
}

void SplitWindowAdapter::SetSplitSwapped(bool swapped)
{
    window->SetSplitSwapped(swapped);
}

bool SplitWindowAdapter::GetSplitSwapped() const
{
    return window->GetSplitSwapped();
}

void SplitWindowAdapter::SetBackgroundColor(const QColor& colour)
{
    window->SetBackgroundColor(colour);
}

GUI::SplitViewport* SplitWindowAdapter::GetMasterViewport() const
{
    return const_cast<SplitWindowAdapter*>(this);
}

QWidget* SplitWindowAdapter::splitWindowWidget()
{
    return window;
}

QColor SplitWindowAdapter::GetBackgroundColor() const
{
    return window->GetMasterViewport()->GetBackgroundColor();
}

ViewProgress::ViewProgress(QWidget* view)
    : QObject(view)
    , view(view)
{
    delay.setSingleShot(true);
    connect(&delay, &QTimer::timeout, this, &ViewProgress::showNow);
    view->installEventFilter(this);
}

void ViewProgress::setWidget(QWidget* widget, int delayMs)
{
    delay.stop();
    if (current && current != widget)
        current->hide();
    current = widget;
    if (!widget)
        return;
    if (widget->parentWidget() != view) {
        widget->setParent(view);
        widget->hide();
    }
    if (delayMs <= 0)
        showNow();
    else if (!widget->isVisible())
        delay.start(delayMs);
}

void ViewProgress::showNow()
{
    delay.stop();
    if (!current)
        return;
    place();
    current->show();
    current->raise();
}

void ViewProgress::place()
{
    const int margin = 10;
    const int width = std::max(0, std::min(420, view->width() - 2 * margin));
    const int height = current->sizeHint().height();
    current->setGeometry((view->width() - width) / 2, view->height() - height - 3 * margin, width, height);
}

bool ViewProgress::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == view && e->type() == QEvent::Resize && current && current->isVisible())
        place();
    return QObject::eventFilter(watched, e);
}

} // namespace Qorva
