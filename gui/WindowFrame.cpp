#include "gui/WindowFrame.h"

#include <QDialog>
#include <QMainWindow>
#include <QWidget>

namespace Qorva::Style {

namespace {

FrameMetrics g_metrics;

} // namespace

const FrameMetrics& frameMetrics()
{
    return g_metrics;
}

void initFrameMetrics(int cap)
{
    FrameMetrics& m = g_metrics;
    m.iconLeftMargin = 5;
    m.captionIconSize = cap - 2 * (4 * cap / 15);
    m.captionButtonWidth = 2 * m.captionIconSize;
    m.titleTextOffset = m.captionIconSize + 10;
    m.closeButtonOffset = m.captionButtonWidth;
    m.maxButtonOffset = 2 * m.captionButtonWidth + 2;
    m.minButtonOffset = 3 * m.captionButtonWidth + 4;
}

int systemCaptionHeight()
{
    return 23;
}

void initFrameMetrics()
{
    initFrameMetrics(systemCaptionHeight());
}

void WindowFrameRecord::setFrameMargins(int caption, int frameX, int frameY)
{
    captionHeight = caption + frameY - 1;
    marginTop = 0;
    marginBottom = frameY - 1;
    marginLeft = marginRight = frameX - 1;
}

bool WindowFrameRecord::hasCloseButton() const
{
    return flags.testFlag(Qt::WindowCloseButtonHint) && !flags.testFlag(Qt::MSWindowsFixedSizeDialogHint);
}

void WindowFrameRecord::partRect(int code, FrameRect& rect) const
{
    const FrameMetrics& m = g_metrics;
    const FrameRect frame{marginLeft, marginTop, windowRect.width() - marginRight,
                          windowRect.height() - marginBottom};
    const FrameRect caption{frame.left + 1, frame.top + 1, frame.right - 1, frame.top + captionHeight + 1};
    const auto cell = [&](int left) {
        const int top = caption.top + (captionHeight - m.captionIconSize) / 2;
        return FrameRect{left, top, left + m.captionButtonWidth, top + m.captionIconSize};
    };
    switch (code) {
    case HtBorder:
        rect = frame;
        break;
    case HtCaption:
        rect = caption;
        break;
    case HtClient:
        rect = FrameRect{frame.left + 1, frame.top + 1 + (hasWholeCaption() ? captionHeight : 0), frame.right - 1,
                         frame.bottom - 1};
        break;
    case HtSysMenu:
        rect = cell(caption.left + m.iconLeftMargin);
        break;
    case HtClose:
        rect = cell(caption.right - m.closeButtonOffset);
        break;
    case HtMaxButton:
        rect = cell(caption.right - m.maxButtonOffset);
        break;
    case HtMinButton:
        rect = cell(caption.right - m.minButtonOffset);
        break;
    default:
        break;
    }
}

int WindowFrameRecord::hitTest(const QPoint& screen) const
{
    const int x = screen.x() - windowRect.left();
    const int y = screen.y() - windowRect.top();
    const bool thick = style & WindowStyle::ThickFrame;
    if ((style & WindowStyle::Border) && !(style & WindowStyle::Maximize)) {
        FrameRect f;
        partRect(HtBorder, f);
        if (!f.contains(x, y))
            return HtNowhere;
        const int dy = y < f.top + 10 ? y - f.top : (y >= f.bottom - 10 ? f.bottom - y : 11);
        const int dx = x < f.left + 10 ? x - f.left : (x >= f.right - 10 ? f.right - x : 11);
        if (dx + dy <= 10) {
            const bool top = y < f.top + 10;
            const bool left = x < f.left + 10;
            const int corner = top ? (left ? HtTopLeft : HtTopRight) : (left ? HtBottomLeft : HtBottomRight);
            return thick ? corner : HtBorder;
        }
        static const int table[3][3] = {{HtTopLeft, HtTop, HtTopRight},
                                        {HtLeft, 0, HtRight},
                                        {HtBottomLeft, HtBottom, HtBottomRight}};
        const int row = y < f.top + 3 ? 0 : (y >= f.bottom - 3 ? 2 : 1);
        const int column = x < f.left + 3 ? 0 : (x >= f.right - 3 ? 2 : 1);
        if (const int code = table[row][column])
            return thick ? code : HtBorder;
    }
    const auto inside = [&](int code) {
        FrameRect r;
        partRect(code, r);
        return r.contains(x, y);
    };
    if ((style & WindowStyle::SysMenu) && inside(HtSysMenu))
        return HtSysMenu;
    if (hasCloseButton() && inside(HtClose))
        return HtClose;
    if ((style & WindowStyle::MinimizeBox) && inside(HtMinButton))
        return HtMinButton;
    if ((style & WindowStyle::MaximizeBox) && inside(HtMaxButton))
        return HtMaxButton;
    if (hasWholeCaption() && inside(HtCaption))
        return HtCaption;
    if (inside(HtClient))
        return HtClient;
    return HtNowhere;
}

QRect WindowFrameRecord::setButtonState(int code, int state, bool on)
{
    int oldCode = 0, oldState = 0;
    if (minButtonState) {
        oldCode = HtMinButton;
        oldState = minButtonState;
    } else if (maxButtonState) {
        oldCode = HtMaxButton;
        oldState = maxButtonState;
    } else if (closeButtonState) {
        oldCode = HtClose;
        oldState = closeButtonState;
    }
    minButtonState = maxButtonState = closeButtonState = 0;
    const int value = on ? state : 0;
    int newCode = 0;
    switch (code) {
    case HtMinButton:
        minButtonState = value;
        newCode = code;
        break;
    case HtMaxButton:
        maxButtonState = value;
        newCode = code;
        break;
    case HtClose:
        closeButtonState = value;
        newCode = code;
        break;
    default:
        break;
    }
    const int newState = newCode ? value : 0;
    if (newCode == oldCode && newState == oldState)
        return QRect();
    if (newState == 0 && oldState == 0)
        return QRect();
    QRect region;
    const auto addCell = [&](int c) {
        if (!c)
            return;
        FrameRect r;
        partRect(c, r);
        region |= r.toQRect().translated(windowRect.topLeft());
    };
    addCell(oldCode);
    if (newCode != oldCode && newState)
        addCell(newCode);
    if (!region.isEmpty())
        paintFrame(this);
    return region;
}

bool qualifiesForFrame(std::uint32_t style, const QWidget* widget)
{
    if (style & (WindowStyle::Child | WindowStyle::Minimize))
        return false;
    if ((style & WindowStyle::Caption) != WindowStyle::Caption && !(style & WindowStyle::SysMenu))
        return false;
    if (!widget)
        return false;
    if (widget->inherits("Qorva::GUI::QorvaMainWindow") || qobject_cast<const QMainWindow*>(widget))
        return true;
    if (qobject_cast<const QDialog*>(widget)) {
        const Qt::WindowFlags f = widget->windowFlags();
        return !(f.testFlag(Qt::FramelessWindowHint) && !f.testFlag(Qt::WindowTitleHint));
    }
    return false;
}

void installFrameFilter(QApplication*) {}

void removeFrameFilter(QApplication*) {}

bool paintFrame(WindowFrameRecord*)
{
    return false;
}

} // namespace Qorva::Style
