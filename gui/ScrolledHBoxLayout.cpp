#include "gui/ScrolledHBoxLayout.h"

#include <QToolButton>
#include <QVariant>
#include <QWidget>
#include <QWidgetItem>

#include <algorithm>
#include <cstdlib>

namespace Qorva::GUI {

namespace {

QToolButton* makeScrollButton(QWidget* parent, Qt::ArrowType arrow)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setProperty("LayoutScrollButtons", true);
    button->setEnabled(false);
    return button;
}

// QWidgetItem::setGeometry keeps a widget out of negative coordinates; scrolled widgets go there.
void place(QWidget* widget, const QRect& rect) { widget->setGeometry(rect); }

} // namespace

ScrolledHBoxLayout::ScrolledHBoxLayout(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    // Without a parent the buttons join the widget the layout is later installed on.
    leftButton = makeScrollButton(parent, Qt::LeftArrow);
    rightButton = makeScrollButton(parent, Qt::RightArrow);
    items << new QWidgetItem(leftButton) << new QWidgetItem(rightButton);
    connect(leftButton, &QToolButton::clicked, this, &ScrolledHBoxLayout::OnScrollClicked);
    connect(rightButton, &QToolButton::clicked, this, &ScrolledHBoxLayout::OnScrollClicked);
}

ScrolledHBoxLayout::~ScrolledHBoxLayout()
{
    while (!items.isEmpty())
        delete items.takeFirst();
}

QWidget* ScrolledHBoxLayout::scrollLeftButton() const { return leftButton; }
QWidget* ScrolledHBoxLayout::scrollRightButton() const { return rightButton; }

bool ScrolledHBoxLayout::isScrolled(QLayoutItem* item)
{
    QWidget* widget = item->widget();
    return widget && !widget->property("LayoutScrollButtons").isValid();
}

void ScrolledHBoxLayout::addItem(QLayoutItem* item)
{
    // The right button stays last.
    items.insert(std::max(0, int(items.size()) - 1), item);
    invalidate();
}

QLayoutItem* ScrolledHBoxLayout::itemAt(int index) const { return index >= 0 && index < items.size() ? items[index] : nullptr; }

QLayoutItem* ScrolledHBoxLayout::takeAt(int index)
{
    if (index < 0 || index >= items.size())
        return nullptr;
    QLayoutItem* item = items[index];
    if (!isScrolled(item) && item->widget())
        return nullptr; // the scroll buttons belong to the layout
    items.removeAt(index);
    invalidate();
    return item;
}

int ScrolledHBoxLayout::count() const { return items.size(); }

QSize ScrolledHBoxLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    int shown = 0;
    for (QLayoutItem* item : items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    const QMargins m = contentsMargins();
    return QSize(width + std::max(0, shown - 1) * std::max(0, spacing()) + m.left() + m.right(),
                 height + m.top() + m.bottom());
}

QSize ScrolledHBoxLayout::minimumSize() const
{
    int height = 0;
    for (QLayoutItem* item : items)
        if (!item->isEmpty())
            height = std::max(height, item->minimumSize().height());
    const QMargins m = contentsMargins();
    const int buttons = leftButton->sizeHint().width() + rightButton->sizeHint().width();
    return QSize(buttons + m.left() + m.right(), height + m.top() + m.bottom());
}

void ScrolledHBoxLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect area = contentsRect();
    const int gap = std::max(0, spacing());
    const QSize leftHint = leftButton->sizeHint();
    const QSize rightHint = rightButton->sizeHint();
    leftButton->setGeometry(area.left(), area.top(), leftHint.width(), area.height());
    rightButton->setGeometry(area.right() + 1 - rightHint.width(), area.top(), rightHint.width(), area.height());
    visibleArea = QRect(QPoint(area.left() + leftHint.width(), area.top()),
                        QPoint(area.right() - rightHint.width(), area.bottom()));

    int content = 0;
    int shown = 0;
    for (QLayoutItem* item : items) {
        if (!isScrolled(item) || item->isEmpty())
            continue;
        content += item->sizeHint().width();
        ++shown;
    }
    content += std::max(0, shown - 1) * gap;
    const int overflow = std::max(0, content - visibleArea.width());
    hiddenLeft = std::clamp(hiddenLeft, 0, overflow);
    hiddenRight = overflow - hiddenLeft;

    int x = visibleArea.left() - hiddenLeft;
    for (QLayoutItem* item : items) {
        if (!isScrolled(item) || item->isEmpty())
            continue;
        const int w = item->sizeHint().width();
        place(item->widget(), QRect(x, visibleArea.top(), w, visibleArea.height()));
        renewMask(item->widget());
        x += w + gap;
    }
    updateButtons();
}

void ScrolledHBoxLayout::renewMask(QWidget* widget) const
{
    const QRect g = widget->geometry();
    if (visibleArea.contains(g)) {
        widget->clearMask();
    } else if (!visibleArea.intersects(g)) {
        widget->setMask(QRegion(-1, -1, 1, 1)); // a region outside the widget: nothing shows
    } else {
        const QRect part = g.intersected(visibleArea);
        widget->setMask(QRect(QPoint(part.left() - g.left(), visibleArea.top()),
                              QPoint(part.right() - g.left(), visibleArea.bottom())));
    }
}

void ScrolledHBoxLayout::updateButtons()
{
    rightButton->setEnabled(hiddenRight != 0);
    leftButton->setEnabled(hiddenLeft != 0);
}

void ScrolledHBoxLayout::OnScrollClicked()
{
    int step = 0;
    if (sender() == leftButton) {
        const int h = hiddenLeft;
        if (h != 0 && h >= Step) {
            step = Step;
            hiddenLeft = h - Step;
            hiddenRight += Step;
        } else {
            step = h;
            hiddenRight += std::abs(h);
            hiddenLeft = 0;
        }
    } else {
        const int h = hiddenRight;
        if (h != 0 && h >= Step) {
            step = -Step;
            hiddenRight = h - Step;
            hiddenLeft += Step;
        } else {
            step = -h;
            hiddenLeft += std::abs(h);
            hiddenRight = 0;
        }
    }
    for (QLayoutItem* item : items) {
        if (!isScrolled(item))
            continue;
        place(item->widget(), item->widget()->geometry().translated(step, 0));
        renewMask(item->widget());
    }
    updateButtons();
}

} // namespace Qorva::GUI
