#include "gui/RollupBar.h"

#include "gui/StyleFactory.h"
#include "gui/StyleIcons.h"
#include "gui/StylePalette.h"
#include "gui/StyleScale.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCursor>
#include <QEasingCurve>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolButton>

namespace Qorva::GUI {

namespace {

// Shared by every bar: rolling up without custom buttons makes the next enter event count for
// nothing (the mouse is still over the button that was just clicked).
int skipEnterEvents = 0;

QBoxLayout::Direction directionFor(int side)
{
    switch (side) {
    case 1: return QBoxLayout::LeftToRight;
    case 2: return QBoxLayout::RightToLeft;
    case 8: return QBoxLayout::BottomToTop;
    default: return QBoxLayout::TopToBottom;
    }
}

// The arrow word of the roll icon: where a click moves the content.
const char* arrowWord(int side, bool expanded)
{
    switch (side) {
    case 1: return expanded ? "left" : "right";
    case 2: return expanded ? "right" : "left";
    case 4: return expanded ? "top" : "bottom";
    case 8: return expanded ? "bottom" : "top";
    default: return nullptr;
    }
}

QIcon rollIcon(int side, bool expanded)
{
    const char* word = arrowWord(side, expanded);
    return word ? Style::styleIcon(QStringLiteral("png/expand_to_") + QLatin1String(word)) : QIcon();
}

bool cursorOver(const QWidget* widget)
{
    return widget->rect().contains(widget->mapFromGlobal(QCursor::pos()));
}

} // namespace

// ---- roll-up bar --------------------------------------------------------------------------------

RollupBar::RollupBar(QWidget* parent, int dockSide, QWidget* widget) : QWidget(parent)
{
    popup = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
    popupLayout = new QBoxLayout(QBoxLayout::LeftToRight, popup);
    popupLayout->setContentsMargins(0, 0, 0, 0);
    popupLayout->setSpacing(0);

    rollupBtn = new QToolButton(this);
    rollupBtn->setObjectName(QStringLiteral("rollupBtn"));
    rollupBtn->setCheckable(false);
    rollupBtn->setAutoRaise(true);
    rollupBtn->setToolButtonStyle(Qt::ToolButtonIconOnly);
    rollupBtn->setIconSize(QSize(16, 16));
    rollupBtn->setFocusPolicy(Qt::NoFocus);
    rollupBtn->setProperty("qorvaShape", QStringLiteral("None"));
    rollupBtn->setAutoFillBackground(true);
    connect(rollupBtn, &QToolButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    expandedBackground = collapsedBackground = rollupBtn->palette().brush(QPalette::Window);

    barLayout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(0);
    barLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    barLayout->addWidget(rollupBtn);
    Style::setIgnoreScale(this, true, false);

    showTimer.setSingleShot(true);
    showTimer.setInterval(250);
    hideTimer.setSingleShot(true);
    hideTimer.setInterval(350);
    connect(&showTimer, &QTimer::timeout, this, &RollupBar::showPopup);
    connect(&hideTimer, &QTimer::timeout, this, &RollupBar::hidePopup);

    setDockSide(dockSide);
    setWidget(widget);
    popup->installEventFilter(this);
    refreshBackground();
}

RollupBar::~RollupBar()
{
    showTimer.stop();
    hideTimer.stop();
    for (QAbstractButton* button : { collapseButton.data(), expandButton.data() })
        if (button)
            disconnect(button, nullptr, this, nullptr);
    popup->removeEventFilter(this);
    qWarning("~RollupBar() exec\n");
}

void RollupBar::setDockSide(int newSide)
{
    if (newSide == side)
        return;
    side = newSide;
    barLayout->setDirection(directionFor(side));
    const bool vertical = side == 1 || side == 2;
    const QSizePolicy policy = vertical ? QSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding)
                                        : QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    rollupBtn->setSizePolicy(policy);
    setSizePolicy(policy);
    refreshIcons();
}

void RollupBar::setWidget(QWidget* widget)
{
    if (widget == content)
        return;
    if (content) {
        if (expanded)
            content->hide();
        barLayout->removeWidget(content);
        popupLayout->removeWidget(content);
        content->deleteLater();
    }
    content = widget;
    if (!content)
        return;
    content->setParent(this);
    barLayout->addWidget(content);
    content->setVisible(expanded);
}

void RollupBar::setButtons(QAbstractButton* collapse, QAbstractButton* expand)
{
    for (QAbstractButton* button : { collapseButton.data(), expandButton.data() })
        if (button)
            disconnect(button, &QAbstractButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    if (!collapse)
        collapse = expand;
    if (!expand)
        expand = collapse;
    collapseButton = collapse;
    expandButton = expand;
    for (QAbstractButton* button : { collapse, expand == collapse ? nullptr : expand }) {
        if (!button)
            continue;
        button->setProperty("qorvaShape", QStringLiteral("None"));
        connect(button, &QAbstractButton::clicked, this, &RollupBar::my_rollupBtn_clicked);
    }
    refreshIcons();
    setLocked(rollable);
}

void RollupBar::setButtonBackgrounds(const QBrush& expandedBrush, const QBrush& collapsedBrush)
{
    expandedBackground = expandedBrush;
    collapsedBackground = collapsedBrush;
    refreshBackground();
}

void RollupBar::setLocked(bool canRoll)
{
    rollable = canRoll;
    if (!hasCustomButtons()) {
        rollupBtn->setVisible(rollable);
    } else if (collapseButton == expandButton) {
        rollupBtn->setVisible(rollable && !expanded);
        collapseButton->setVisible(rollable);
    } else {
        rollupBtn->setVisible(rollable && !expanded);
        expandButton->setVisible(rollable && !expanded);
        collapseButton->setVisible(rollable && expanded);
    }
    if (!rollable && !expanded)
        setExpanded(true);
}

void RollupBar::takeContentBack()
{
    if (!content || content->parent() == this)
        return;
    popupLayout->removeWidget(content);
    content->setParent(this);
    barLayout->addWidget(content);
}

void RollupBar::setExpanded(bool expand)
{
    if (content) {
        const bool twoButtons = hasCustomButtons() && collapseButton != expandButton;
        if (expand) {
            takeContentBack();
            if (rollable && hasCustomButtons()) {
                rollupBtn->hide();
                if (twoButtons) {
                    collapseButton->show();
                    expandButton->hide();
                }
            }
            content->show();
        } else {
            content->hide();
            if (rollable && hasCustomButtons()) {
                rollupBtn->show();
                if (twoButtons) {
                    collapseButton->hide();
                    expandButton->show();
                }
            }
            if (!hasCustomButtons())
                skipEnterEvents = 1;
        }
        hidePopup();
    }
    expanded = expand;
    refreshIcons();
    refreshBackground();
    emit expandChanged(expanded);
}

bool RollupBar::isPopupVisible() const { return popup->isVisible(); }

void RollupBar::my_rollupBtn_clicked() { setExpanded(!expanded); }

void RollupBar::refreshIcons()
{
    rollupBtn->setIcon(rollIcon(side, expanded));
    if (!hasCustomButtons())
        return;
    if (collapseButton == expandButton) {
        collapseButton->setIcon(rollupBtn->icon());
    } else {
        collapseButton->setIcon(rollIcon(side, true));
        expandButton->setIcon(rollIcon(side, false));
    }
}

void RollupBar::refreshBackground()
{
    QPalette palette = rollupBtn->palette();
    palette.setBrush(QPalette::All, QPalette::Window, expanded ? expandedBackground : collapsedBackground);
    rollupBtn->setPalette(palette);
    rollupBtn->update();
}

void RollupBar::enterEvent(QEvent* event)
{
    QWidget::enterEvent(event);
    if (expanded)
        return;
    hideTimer.stop();
    if (popup->isVisible() || !window()->isActiveWindow())
        return;
    if (skipEnterEvents > 0) {
        --skipEnterEvents;
        return;
    }
    showTimer.start();
}

void RollupBar::leaveTest()
{
    if (popup->isVisible() && popup == QApplication::activePopupWidget() && !cursorOver(this) && !cursorOver(popup))
        hideTimer.start();
}

void RollupBar::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (expanded)
        return;
    showTimer.stop();
    leaveTest();
}

bool RollupBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == popup) {
        switch (event->type()) {
        case QEvent::Enter:
            hideTimer.stop();
            break;
        case QEvent::Leave:
            leaveTest();
            break;
        case QEvent::ContextMenu:
        case QEvent::StatusTip:
            // Sent on (not spontaneous) to the window the bar belongs to.
            if (parentWidget())
                QApplication::sendEvent(parentWidget(), event);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RollupBar::showPopup()
{
    if (expanded || popup->isVisible())
        return;
    if (content) {
        if (content->parent() == this) {
            barLayout->removeWidget(content);
            popupLayout->addWidget(content);
        }
        content->show();
    }
    Style::relayoutWidget(popup);
    const QSize hint = popup->sizeHint();
    const int w = hint.width(), h = hint.height();
    const int barW = width(), barH = height();
    QPoint at;
    QSize size;
    const bool custom = hasCustomButtons();
    switch (side) {
    case 1: size = QSize(w, barH); at = custom ? QPoint(0, 0) : QPoint(barW - 1, 0); break;
    case 2: size = QSize(w, barH); at = custom ? QPoint(barW - 1 - w, 0) : QPoint(-w, 0); break;
    case 8: size = QSize(barW, h); at = custom ? QPoint(0, barH - 1 - h) : QPoint(0, -h); break;
    default: size = QSize(barW, h); at = custom ? QPoint(0, 0) : QPoint(0, barH - 1); break;
    }
    popup->resize(size);
    popup->move(mapToGlobal(at));
    popup->show();
}

void RollupBar::hidePopup() { popup->hide(); }

// ---- roll-up box --------------------------------------------------------------------------------

RollupHeaderWidget::RollupHeaderWidget(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(18);
    setAutoFillBackground(true);
    applyPalette();
}

void RollupHeaderWidget::applyPalette()
{
    QPalette p = palette();
    p.setBrush(QPalette::All, QPalette::WindowText, Style::extendedColor("RollupHeaderTextColor", QColor()));
    p.setBrush(QPalette::All, QPalette::Window, Style::extendedColor("RollupHeaderColor", p.color(QPalette::Window)));
    setPalette(p);
}

bool RollupHeaderWidget::event(QEvent* e)
{
    if (e->type() == QEvent::StyleChange)
        applyPalette();
    return QWidget::event(e);
}

void cAnimationHelper::updateCurrentValue(const QVariant& value)
{
    if (state() != QAbstractAnimation::Running)
        return;
    if (auto* box = qobject_cast<RollupBox*>(parent()))
        box->setFixedHeight(value.toInt());
}

RollupBox::RollupBox(QWidget* parent) : QWidget(parent)
{
    animation = new cAnimationHelper(this);
    animation->setEasingCurve(QEasingCurve::InQuint);
    animation->setDuration(250);

    headerWidget = new RollupHeaderWidget(this);
    headerWidget->setObjectName(QStringLiteral("__RollupHeader__"));
    check = new QCheckBox(headerWidget);
    check->setChecked(true);
    check->hide();
    title = new QLabel(headerWidget);
    QFont bold = title->font();
    bold.setWeight(75);
    title->setFont(bold);
    menu = new QToolButton(headerWidget);
    menu->setFocusPolicy(Qt::NoFocus);
    menu->setPopupMode(QToolButton::InstantPopup);
    Style::setIcon(menu, "Docking/menu_c", Style::Shape::None);
    menu->hide();
    expander = new QToolButton(headerWidget);
    expander->setFocusPolicy(Qt::NoFocus);
    expander->setCheckable(true);
    Style::setIcon(expander, "Docking/expander", Style::Shape::None);

    auto* headerLayout = new QHBoxLayout(headerWidget);
    headerLayout->setContentsMargins(10, 0, 10, 0);
    headerLayout->setSpacing(10);
    headerLayout->addWidget(check);
    headerLayout->addWidget(title);
    headerLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Preferred));
    headerLayout->addWidget(menu);
    headerLayout->addWidget(expander);
    Style::scaleWidgetByStyle(headerWidget, false);
    Style::scaleLayout(headerLayout, Style::scale());

    bodyWidget = new QWidget(this);
    bodyWidget->setContentsMargins(4, 4, 4, 4);
    bodyWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    bodyWidget->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(headerWidget);
    if (Style::isModern()) {
        auto* line = new QFrame(this);
        line->setFrameStyle(int(QFrame::HLine) | int(QFrame::Plain));
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        line->setFixedHeight(1);
        layout->addWidget(line);
    }
    layout->addWidget(bodyWidget);

    headerWidget->installEventFilter(this);
    bodyWidget->installEventFilter(this);
    connect(expander, &QToolButton::toggled, this, &RollupBox::OnExpandToggled);
    connect(check, &QCheckBox::clicked, this, [this](bool checked) {
        check->setChecked(checked);
        bodyWidget->setEnabled(checked);
        emit CheckClicked(checked);
    });

    busy = false;
    setFixedHeight(headerHeight());
}

int RollupBox::headerHeight() const { return headerWidget->minimumHeight(); }

int RollupBox::fullHeight() const
{
    if (!content)
        return headerHeight();
    const int contentHeight = content->minimumHeight() < 1 ? content->sizeHint().height() : content->minimumHeight();
    const QMargins m = bodyWidget->contentsMargins();
    return contentHeight + m.top() + m.bottom() + headerHeight();
}

QString RollupBox::text() const { return title->text(); }

void RollupBox::setText(const QString& text) { title->setText(text); }

void RollupBox::setChecked(bool checked)
{
    check->setChecked(checked);
    bodyWidget->setEnabled(checked);
}

void RollupBox::layContent()
{
    if (!content)
        return;
    const bool wasBusy = busy;
    busy = true;
    content->setGeometry(bodyWidget->contentsRect());
    busy = wasBusy;
}

void RollupBox::setWidget(QWidget* widget, bool deleteOld)
{
    if (widget == content)
        return;
    const bool wasBusy = busy;
    busy = true;
    if (content) {
        content->removeEventFilter(this);
        content->hide();
        content->setParent(nullptr);
        if (deleteOld)
            content->deleteLater();
    }
    content = widget;
    if (content) {
        content->setParent(bodyWidget);
        content->show();
        content->installEventFilter(this);
        if (expanded) {
            const int full = fullHeight();
            if (minimumHeight() == full && maximumHeight() == full)
                layContent();
            else
                setFixedHeight(full);
        }
    }
    busy = wasBusy;
}

void RollupBox::setExpanded(bool expand, bool animated)
{
    const bool old = expanded;
    expanded = expand;
    {
        const QSignalBlocker blocker(expander);
        expander->setChecked(expanded);
    }
    animation->stop();
    const int from = expanded ? headerHeight() : fullHeight();
    const int to = expanded ? fullHeight() : headerHeight();
    const bool animating = old != expanded && animated;
    if (animating) {
        animation->setStartValue(from);
        animation->setEndValue(to);
        animation->start();
    } else {
        setFixedHeight(to);
    }
    emit expandChanged(expanded, animating);
}

void RollupBox::OnExpandToggled(bool on)
{
    if (on == expanded)
        return;
    emit expandClicked(on);
    setExpanded(on, animate);
}

bool RollupBox::event(QEvent* e)
{
    if (e->type() == QEvent::StyleChange && !busy) {
        Style::relayoutWidget(bodyWidget);
        setFixedHeight(expanded ? fullHeight() : headerHeight());
        if (content)
            content->update();
    }
    return QWidget::event(e);
}

void RollupBox::childEvent(QChildEvent* e)
{
    if (e->type() == QEvent::ChildAdded && !busy && e->child()->isWidgetType()) {
        // Taken as content once it is constructed: the event arrives from its base constructor.
        QPointer<QWidget> child = static_cast<QWidget*>(e->child());
        QMetaObject::invokeMethod(this, [this, child] {
            if (child && child->parent() == this)
                setWidget(child, true);
        }, Qt::QueuedConnection);
        e->accept();
        return;
    }
    QWidget::childEvent(e);
}

bool RollupBox::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == headerWidget && e->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(e);
        if (mouse->button() == Qt::LeftButton && headerWidget->isEnabled()) {
            emit expandClicked(!expanded);
            setExpanded(!expanded, animate);
            return true;
        }
    } else if (watched == bodyWidget && e->type() == QEvent::Resize) {
        const bool unfinished = animation->state() == QAbstractAnimation::Running
                                && animation->currentValue() != animation->endValue();
        if (expanded && content && !unfinished) {
            layContent();
            return true;
        }
    } else if (watched == content && e->type() == QEvent::Resize) {
        if (expanded && !busy && animation->state() != QAbstractAnimation::Running)
            setFixedHeight(fullHeight());
    }
    return QWidget::eventFilter(watched, e);
}

} // namespace Qorva::GUI
