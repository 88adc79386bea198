// How the image window hands the input over its GPU widget to the view tools: the current tool or
// a temporary assistant (the hand held with the space bar), the masking of buttons and modifiers
// after an assistant, the wheel, the splitter line, the press-and-hold tab comparison and the pen
// data attached to mouse events.
#include "app/Product.h"
#include "app/Zoom.h"
#include "view/GPUWidget.h"
#include "view/ImageWindow.h"
#include "view/ImageWindowLayout.h"
#include "view/MultiViewport.h"
#include "view/Navigator.h"
#include "view/RulersAndGuides.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabletEvent>
#include <QWheelEvent>
#include <cstdlib>

namespace Qorva::DataView {

using GPU::FastViewport;

namespace {

// Re-entry guard of the progress widget's placement, shared by every window.
int progressPlacing = 0;

int processClock()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return int(clock.elapsed());
}

int modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return Qt::ShiftModifier;
    case Qt::Key_Control:
        return Qt::ControlModifier;
    case Qt::Key_Meta:
        return Qt::MetaModifier;
    case Qt::Key_Alt:
        return Qt::AltModifier;
    case Qt::Key_NumLock:
        return Qt::KeypadModifier;
    default:
        return 0;
    }
}

int tabletIndex(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TabletPress:
        return 1;
    case QEvent::MouseButtonRelease:
    case QEvent::TabletRelease:
        return 2;
    default:
        return 0;
    }
}

bool isPopupOrTool(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return type == Qt::Popup || type == Qt::Tool;
}

} // namespace

// ---- clock, tools and cursor position ----

void ImageWindow::SetClock(std::function<int()> c)
{
    clock = std::move(c);
}

int ImageWindow::now() const
{
    return clock ? clock() : processClock();
}

AbstractTool* ImageWindow::inputTool() const
{
    return assistantActive ? assistant : tool;
}

bool ImageWindow::serves(const AbstractTool* t) const
{
    const int index = GetCurrentIndex();
    return t && index < 2 && (const_cast<AbstractTool*>(t)->ViewportMask() & (1 << index)) != 0;
}

bool ImageWindow::ToolServesCurrentViewport() const
{
    return serves(inputTool());
}

bool ImageWindow::IsToolActive(const AbstractTool* t) const
{
    if (!t)
        return false;
    if (t == tool)
        return suspendCount > 0;
    return t == assistant && assistantActive;
}

IPoint ImageWindow::viewportPos(const QPoint& g) const
{
    if (const FastViewport* v = GetCurrentViewport())
        return v->WidgetToViewport({g.x(), g.y()});
    const QPoint p = gpuWidget->mapFromGlobal(g);
    return {p.x(), p.y()};
}

IPoint ImageWindow::GetCursorPos() const
{
    return viewportPos(QCursor::pos());
}

bool ImageWindow::isSplitterViewport(const FastViewport* v) const
{
    return v && v == multiViewport->GetSplitterViewport();
}

// ---- suspending the tool and assistants ----

void ImageWindow::suspend(int step)
{
    const int before = suspendCount;
    suspendCount += step;
    int kind = -1;
    if (before == 1 && suspendCount == 0)
        kind = 2;
    else if (before == 0 && suspendCount == 1)
        kind = 1;
    if (kind < 0)
        return;
    if (tool && serves(tool))
        tool->UpdateCursor(kind);
    else if (!tool && filter)
        filter->UpdateCursor(kind);
    else
        gpuWidget->ApplyCursor();
}

void ImageWindow::SetInternalAssistant(AbstractTool* a)
{
    if (!a) {
        if (assistantActive)
            SetHandToolActive(0);
        return;
    }
    if (assistantActive)
        return;
    suspend(-1);
    assistantActive = true;
    assistant = a;
    assistantHoverBalance = 0;
    assistantStartPos = GetCursorPos();
    heldModifiers = int(QGuiApplication::queryKeyboardModifiers());
    heldButtons = int(queryMouseButtons());
    a->Attach(this);
}

void ImageWindow::SetHandToolActive(int state)
{
    if (state >= 1) {
        if (!assistantActive)
            SetInternalAssistant(&handTool);
        return;
    }
    if (!assistantActive)
        return;
    if (state == 0) {
        heldButtons = heldModifiers = newButtons = newModifiers = 0;
        assistantHoverBalance = 0;
        hoverViewport = nullptr;
    }
    if (assistant)
        assistant->Detach();
    assistantActive = false;
    assistant = nullptr;
    if (!(tool && serves(tool)) && !filter) {
        suspend(+1);
        return;
    }
    const int m = int(QGuiApplication::queryKeyboardModifiers());
    const int b = int(queryMouseButtons());
    if (state < 0) {
        newModifiers = m & ~heldModifiers;
        newButtons = b & ~heldButtons;
        heldModifiers &= ~m;
        heldButtons &= ~b;
    }
    const IPoint cursor = GetCursorPos();
    FastViewport* current = GetCurrentViewport();
    if (tool && current && cursor.x >= 0 && cursor.y >= 0 && cursor.x < current->GetViewportWidth() &&
        cursor.y < current->GetViewportHeight()) {
        hoverViewport = current;
        tool->OnEnter(cursor);
    }
    suspend(+1);
    if (tool && (cursor.x != assistantStartPos.x || cursor.y != assistantStartPos.y)) {
        bool handled = false;
        tool->MouseMove(cursor, maskButtons(b), maskModifiers(m), &handled, now(), nullptr);
    }
    if (assistantHoverBalance < 0) {
        assistantHoverBalance = 0;
        if (tool)
            tool->OnLeave(cursor);
    }
}

// ---- hover viewport ----

bool ImageWindow::setHoverViewport(FastViewport* v, const QPoint& globalPos)
{
    if (!v) {
        if (hoverViewport)
            leaveHoverViewport();
        return false;
    }
    if (v == hoverViewport)
        return true;
    if (hoverViewport)
        leaveHoverViewport();
    const bool splitter = isSplitterViewport(v);
    if (!splitter && v != GetCurrentViewport()) {
        const int index = multiViewport->IndexOf(v);
        if (index < 2)
            multiViewport->SetCurrent(index);
    }
    if (!splitter) {
        const IPoint p = v->WidgetToViewport({globalPos.x(), globalPos.y()});
        if (assistantActive) {
            ++assistantHoverBalance;
            if (assistant && serves(assistant))
                assistant->OnEnter(p);
        } else if (tool && serves(tool)) {
            tool->OnEnter(p);
        }
    } else if (multiViewport->GetMode() == 2) {
        gpuWidget->PushCursor();
        gpuWidget->SetCursor(QCursor(multiViewport->GetDirection() == 1 ? Qt::SplitVCursor : Qt::SplitHCursor));
    }
    hoverViewport = v;
    return true;
}

void ImageWindow::leaveHoverViewport()
{
    FastViewport* v = hoverViewport;
    if (!v)
        return;
    if (!isSplitterViewport(v)) {
        if (assistantActive) {
            --assistantHoverBalance;
            if (assistant && serves(assistant))
                assistant->OnLeave({0, 0});
        } else if (tool && serves(tool)) {
            tool->OnLeave({0, 0});
        }
    } else if (multiViewport->GetMode() == 2) {
        gpuWidget->PopCursor();
    }
    hoverViewport = nullptr;
}

// ---- tablet data ----

void ImageWindow::storeTablet(QTabletEvent* e, int t)
{
    TabletRecord& r = tabletRecords[tabletIndex(e->type())];
    r.time = t;
    r.state = 1;
    r.info.z = e->z();
    r.info.pressure = float(e->pressure());
    r.info.tangentialPressure = float(e->tangentialPressure());
    r.info.xTilt = e->xTilt();
    r.info.yTilt = e->yTilt();
    r.info.rotation = float(e->rotation());
    r.info.device = int(e->deviceType());
    r.info.pointerType = int(e->pointerType());
}

const TabletInfo* ImageWindow::takeTabletInfo(QEvent::Type type, Qt::MouseButtons buttons, Qt::MouseButton button,
                                              int t, bool updatePointerType)
{
    const TabletRecord* used = nullptr;
    if (type == QEvent::MouseButtonDblClick) {
        const TabletRecord& press = tabletRecords[1];
        if (press.state == 2 && t < press.time + 60)
            used = &press;
    } else {
        TabletRecord& r = tabletRecords[tabletIndex(type)];
        if (r.state == 1 && t < r.time + 150) {
            r.state = 2;
            used = &r;
            if (type == QEvent::MouseButtonPress)
                penButtons = int(buttons);
            else if (type == QEvent::MouseButtonRelease)
                penButtons &= ~int(button);
        } else if (type == QEvent::MouseButtonRelease && (penButtons & int(button))) {
            penButtons &= ~int(button);
            const TabletRecord& move = tabletRecords[0];
            const TabletRecord& press = tabletRecords[1];
            used = move.time >= press.time ? &move : &press;
        }
    }
    if (updatePointerType)
        defaultTabletInfo.pointerType = used ? used->info.pointerType : int(QTabletEvent::Pen);
    if (used) {
        tabletScratch = used->info;
        return &tabletScratch;
    }
    return defaultTabletInfo.device != 0 ? &defaultTabletInfo : nullptr;
}

// ---- the event filter ----

bool ImageWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (!multiViewport)
        return false;
    if (e->type() == QEvent::TabletEnterProximity) {
        const auto* te = static_cast<QTabletEvent*>(e);
        defaultTabletInfo.device = int(te->deviceType());
        defaultTabletInfo.pointerType = int(te->pointerType());
    } else if (e->type() == QEvent::TabletLeaveProximity) {
        defaultTabletInfo.device = 0;
        defaultTabletInfo.pointerType = 0;
    }
    if (trackProgressWidget(watched, e))
        return false;
    if (navigator && watched == navigator) {
        if (e->type() == QEvent::Show)
            giveNavigator();
        else if (e->type() == QEvent::Hide)
            dropNavigator();
        return false;
    }
    if (!isVisible())
        return false;
    if (watched == gpuWidget)
        return routeGPUEvent(e);
    routeOtherWidget(watched, e);
    return false;
}

bool ImageWindow::trackProgressWidget(QObject* watched, QEvent* e)
{
    QWidget* progress = windowLayout->ProgressWidget();
    if (!progress)
        return false;
    if (watched == progress) {
        const QEvent::Type type = e->type();
        if ((type == QEvent::Resize || type == QEvent::Show || type == QEvent::LayoutRequest) &&
            progress->isVisible() && progress->layout() && progressPlacing == 0) {
            if (type == QEvent::LayoutRequest || progress->property("RefreshGeomety").isValid()) {
                ++progressPlacing;
                windowLayout->PlaceProgressWidget();
                --progressPlacing;
            }
        }
        return true;
    }
    if (e->type() == QEvent::Move && watched->isWidgetType() && progressPlacing == 0) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && w != progress && w->isAncestorOf(progress)) {
            ++progressPlacing;
            windowLayout->PlaceProgressWidget();
            --progressPlacing;
        }
    }
    return false;
}

bool ImageWindow::routeGPUEvent(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return routeMouse(static_cast<QMouseEvent*>(e));
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return routeKey(static_cast<QKeyEvent*>(e));
    case QEvent::Enter: {
        const QPoint g = static_cast<QEnterEvent*>(e)->globalPos();
        FastViewport* v = multiViewport->ViewportAt(g, true);
        setHoverViewport(v ? v : GetCurrentViewport(), g);
        return false;
    }
    case QEvent::Leave:
        rulersAndGuides->SetMouseMark({0, 0});
        leaveHoverViewport();
        return false;
    case QEvent::Wheel:
        return routeWheel(static_cast<QWheelEvent*>(e));
    case QEvent::TabletMove:
    case QEvent::TabletPress:
    case QEvent::TabletRelease: {
        auto* te = static_cast<QTabletEvent*>(e);
        if (!assistantActive && !isSplitterViewport(multiViewport->ViewportAt(te->globalPos(), true)) && tool &&
            serves(tool))
            storeTablet(te, now());
        return false;
    }
    default:
        return false;
    }
}

void ImageWindow::startTabComparison()
{
    tabCompareState = 1;
    SetSplitTabbedIndex(windowLayout->CurrentTab() == 0 ? 1 : 0, true);
}

bool ImageWindow::routeMouse(QMouseEvent* e)
{
    const int t = now();
    const QPoint g = e->globalPos();
    const int mode = multiViewport->GetMode();
    const Qt::MouseButton button = e->button();
    const Qt::MouseButtons buttons = e->buttons();
    const int modifiers = int(e->modifiers());
    AbstractTool* input = inputTool();
    const bool toCurrent = input && !assistantActive;
    const auto onSplitter = [&] { return mode == 2 && isSplitterViewport(multiViewport->ViewportAt(g, true)); };
    const auto gpuPoint = [&] {
        const QPoint p = gpuWidget->mapFromGlobal(g);
        return IPoint{p.x(), p.y()};
    };
    bool handled = false;

    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        if (button == Qt::LeftButton)
            setHoverViewport(multiViewport->ViewportAt(g, true), g);
        if (onSplitter()) {
            if (button == Qt::LeftButton)
                windowLayout->BeginSplitterDrag(gpuPoint());
            else if (buttons == Qt::RightButton)
                splitterMenu->popup(g);
            return true;
        }
        if (input && serves(input)) {
            if (toCurrent && (heldButtons & int(button))) {
                heldButtons &= ~int(button);
                return true;
            }
            const TabletInfo* tablet = takeTabletInfo(e->type(), buttons, button, t, true);
            const IPoint pos = viewportPos(g);
            if (toCurrent)
                input->MousePress(pos, maskButtons(int(buttons)), maskModifiers(modifiers), int(button), &handled, t,
                                  tablet);
            else
                input->MousePress(pos, int(buttons), modifiers, int(button), &handled, t, tablet);
            if (handled)
                return true;
        }
        if (mode == 1 && clickSwitchesTabs && buttons == Qt::LeftButton && isEnabled()) {
            startTabComparison();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        if (tabCompareState != 0 && button == Qt::LeftButton) {
            tabCompareState = 2;
            SetSplitTabbedIndex(windowLayout->CurrentTab() == 0 ? 1 : 0, true);
            tabCompareState = 0;
        }
        if (windowLayout->IsDraggingSplitter())
            windowLayout->EndSplitterDrag(gpuPoint());
        if (input && serves(input)) {
            if (toCurrent && (newButtons & int(button))) {
                newButtons &= ~int(button);
            } else {
                const TabletInfo* tablet = takeTabletInfo(e->type(), buttons, button, t, true);
                const IPoint pos = viewportPos(g);
                if (toCurrent)
                    input->MouseRelease(pos, maskButtons(int(buttons)), maskModifiers(modifiers), int(button),
                                        &handled, t, tablet);
                else
                    input->MouseRelease(pos, int(buttons), modifiers, int(button), &handled, t, tablet);
            }
        }
        if (button == Qt::LeftButton)
            setHoverViewport(multiViewport->ViewportAt(g, true), g);
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        if (onSplitter()) {
            windowLayout->SetSplitterPosition(0.5);
            return true;
        }
        if (input && serves(input)) {
            const TabletInfo* tablet = takeTabletInfo(e->type(), buttons, button, t, false);
            input->MouseDoubleClick(viewportPos(g), int(buttons), modifiers, int(button), &handled, t, tablet);
            if (handled)
                return true;
        }
        if (mode == 1 && clickSwitchesTabs && tabCompareState == 0 && buttons == Qt::LeftButton && isEnabled()) {
            startTabComparison();
            return true;
        }
        return false;
    }
    default: { // MouseMove
        if (!gpuWidget->hasFocus()) {
            bool protectedFocus = false;
            for (QWidget* f = QApplication::focusWidget(); f && !protectedFocus; f = f->parentWidget())
                protectedFocus = f->property("_ProtectFocus_").toBool();
            const QPoint p = gpuWidget->mapFromGlobal(g);
            const int w = gpuWidget->width(), h = gpuWidget->height();
            if (!protectedFocus && p.x() > w / 10 && p.x() < w - w / 10 && p.y() > h / 10 && p.y() < h - h / 10) {
                QWidget* active = QApplication::activeWindow();
                if (active && qstrcmp(active->metaObject()->className(), "Qorva::GUI::FloatingDock") == 0)
                    gpuWidget->activateWindow();
                gpuWidget->setFocus(Qt::MouseFocusReason);
            }
        }
        rulersAndGuides->SetMouseMark(g);
        if (windowLayout->IsDraggingSplitter()) {
            windowLayout->DragSplitterTo(gpuPoint());
            return true;
        }
        if (!(buttons & Qt::LeftButton))
            setHoverViewport(multiViewport->ViewportAt(g, true), g);
        input = inputTool();
        if (input && serves(input)) {
            const TabletInfo* tablet = takeTabletInfo(e->type(), buttons, button, t, false);
            const IPoint pos = viewportPos(g);
            if (!assistantActive)
                input->MouseMove(pos, maskButtons(int(buttons)), maskModifiers(modifiers), &handled, t, tablet);
            else
                input->MouseMove(pos, int(buttons), modifiers, &handled, t, tablet);
        }
        return true;
    }
    }
}

bool ImageWindow::routeKey(QKeyEvent* e)
{
    const int t = now();
    const bool press = e->type() == QEvent::KeyPress;
    const int key = e->key();
    const bool repeat = e->isAutoRepeat();
    bool handled = false;
    if (key == Qt::Key_Space && press) {
        if (assistantActive)
            return assistant == &handTool;
        const bool leftDown = (queryMouseButtons() & Qt::LeftButton) != 0;
        if (tool && !tool->AllowsHandDuringPress() && leftDown)
            return false;
        if (!serves(&handTool))
            return false;
        if (repeat)
            return true;
        SetHandToolActive(1);
        if (leftDown)
            handTool.MousePress(assistantStartPos, heldButtons, heldModifiers, Qt::LeftButton, &handled, t, nullptr);
        return true;
    }
    if (key == Qt::Key_Space && !press && assistantActive && assistant == &handTool) {
        if (!repeat)
            SetHandToolActive(-1);
        return true;
    }
    if (assistantActive) {
        if (assistant && serves(assistant)) {
            if (press)
                assistant->KeyPress(key, int(e->modifiers()), repeat, &handled, t);
            else
                assistant->KeyRelease(key, int(e->modifiers()), repeat, &handled, t);
        }
        return true;
    }
    const int bit = modifierOfKey(key);
    if (press && bit && (heldModifiers & bit)) {
        heldModifiers &= ~bit;
        return true;
    }
    if (!press && bit && (newModifiers & bit)) {
        newModifiers &= ~bit;
        return true;
    }
    const int modifiers = maskModifiers(int(e->modifiers()));
    if (tool && serves(tool)) {
        if (press)
            tool->KeyPress(key, modifiers, repeat, &handled, t);
        else
            tool->KeyRelease(key, modifiers, repeat, &handled, t);
    }
    if (!handled && filter) {
        if (press)
            filter->KeyPress(key, modifiers, repeat, &handled, t);
        else
            filter->KeyRelease(key, modifiers, repeat, &handled, t);
    }
    return true;
}

bool ImageWindow::routeWheel(QWheelEvent* e)
{
    const QPoint g = e->globalPosition().toPoint();
    if (tabCompareState != 0 ||
        (multiViewport->GetMode() == 2 && isSplitterViewport(multiViewport->ViewportAt(g, true))))
        return true;
    if (!GetCurrentViewport())
        return false;
    const int t = now();
    const QPoint angle = e->angleDelta();
    const bool horizontal = std::abs(angle.x()) > std::abs(angle.y());
    const int delta = horizontal ? angle.x() : angle.y();
    const int orientation = horizontal ? Qt::Horizontal : Qt::Vertical;
    const IPoint pos = viewportPos(g);
    bool handled = false;
    if (AbstractTool* input = inputTool(); input && serves(input)) {
        if (!assistantActive)
            input->Wheel(pos, maskButtons(int(e->buttons())), maskModifiers(int(e->modifiers())), delta, orientation,
                         &handled, t);
        else
            input->Wheel(pos, int(e->buttons()), int(e->modifiers()), delta, orientation, &handled, t);
    }
    const ISize image = GetCurrentViewport()->GetImageSize();
    if (handled || image.width <= 0 || image.height <= 0)
        return true;
    if (e->modifiers() & Qt::AltModifier) {
        const double z = GetZoom();
        const double z2 = delta < 0 ? Zoom::nextZoomOut(z) : Zoom::nextZoomIn(z);
        if (z2 != z) {
            const DPoint q = multiViewport->ViewportToImage(DPoint{double(pos.x), double(pos.y)}, true);
            const DPoint p = GetImagePivot();
            const DPoint pivot{q.x + (p.x - q.x) * z / z2, q.y + (p.y - q.y) * z / z2};
            multiViewport->SetImagePivotZoom(pivot, z2, true);
            restartDeferred(30);
        }
        return false;
    }
    double dx = 0, dy = 0;
    const double step = delta < 0 ? 20 : -20;
    if (e->modifiers() & Qt::ControlModifier)
        dx = step;
    else
        dy = step;
    const DPoint scale = GetScale(), pivot = GetImagePivot();
    SetImagePivot(DPoint{pivot.x + dx / scale.x, pivot.y + dy / scale.y}, true);
    return false;
}

void ImageWindow::routeOtherWidget(QObject* watched, QEvent* e)
{
    if (!watched->isWidgetType())
        return;
    auto* w = static_cast<QWidget*>(watched);
    switch (e->type()) {
    case QEvent::Show:
        if (w->isWindow() && isPopupOrTool(w)) {
            ++popupCount;
            cursorRefreshWidget = nullptr;
        }
        break;
    case QEvent::Hide:
        if (w->isWindow() && isPopupOrTool(w)) {
            popupCount = std::max(0, popupCount - 1);
            cursorRefreshWidget = nullptr;
        }
        break;
    case QEvent::KeyRelease: {
        const auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() != Qt::Key_Alt || w != QApplication::focusWidget() || !qobject_cast<QMenuBar*>(w))
            break;
        AbstractTool* input = inputTool();
        if (!input || !serves(input))
            break;
        bool handled = false;
        input->KeyRelease(ke->key(), int(ke->modifiers()), ke->isAutoRepeat(), &handled, now());
        if (handled)
            gpuWidget->setFocus(Qt::MouseFocusReason);
        break;
    }
    case QEvent::MouseMove: {
        const auto* me = static_cast<QMouseEvent*>(e);
        if (popupCount <= 0 || (me->buttons() & Qt::LeftButton) || !isPopupOrTool(w->window()))
            break;
        const QPoint g = me->globalPos();
        if (FastViewport* v = multiViewport->ViewportAt(g, false)) {
            setHoverViewport(v, g);
            AbstractTool* input = inputTool();
            if (input && serves(input)) {
                bool handled = false;
                const int buttons = assistantActive ? int(me->buttons()) : maskButtons(int(me->buttons()));
                const int modifiers = assistantActive ? int(me->modifiers()) : maskModifiers(int(me->modifiers()));
                input->MouseMove(viewportPos(g), buttons, modifiers, &handled, now(), nullptr);
            }
        } else if (!hoverViewport) {
            QWidget* under = QApplication::widgetAt(g);
            if (!under)
                under = QApplication::topLevelAt(g);
            if (under && under != cursorRefreshWidget) {
                cursorRefreshWidget = under;
                const bool explicitCursor = under->testAttribute(Qt::WA_SetCursor);
                const QCursor own = under->cursor();
                under->setCursor(own.shape() == Qt::BlankCursor ? Qt::IBeamCursor : Qt::BlankCursor);
                under->setCursor(own);
                if (!explicitCursor)
                    under->unsetCursor();
            }
        } else {
            leaveHoverViewport();
        }
        break;
    }
    default:
        break;
    }
}

void ImageWindow::OnMenuSplitDivider(QAction* action)
{
    if (action && multiViewport->GetMode() == 2)
        windowLayout->SetSplitterPosition(action->data().toInt() / 100.0);
}

} // namespace Qorva::DataView
