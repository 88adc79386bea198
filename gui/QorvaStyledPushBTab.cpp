#include "gui/QorvaStyledPushBTab.h"

#include "gui/StyleOptions.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

QorvaStyledPushBTab::QorvaStyledPushBTab(QWidget* parent)
    : QPushButton(parent)
{
    setAutoFillBackground(true);
    setPalette(QGuiApplication::palette());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(20);
    setFocusPolicy(Qt::NoFocus);
    setCheckable(true);
    setAutoExclusive(true);
    setFlat(true);
}

bool QorvaStyledPushBTab::event(QEvent* e)
{
    if (e->type() == QEvent::StyleChange)
        setPalette(QGuiApplication::palette());
    return QPushButton::event(e);
}

void QorvaStyledPushBTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    PushButtonTabStyleOption option;
    option.initFrom(this);
    option.dashed = marked;
    option.checked = isChecked();
    option.enabled = isEnabled();
    option.text = text();
    style()->drawControl(Qorva::Style::ce(Qorva::Style::CE_PushButtonTab), &option, &painter, this);
}

void QorvaToolButtonStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                              QPainter* painter, const QWidget* widget) const
{
    if (control != CC_ToolButton) {
        QApplication::style()->drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (!tool)
        return;
    const QRect button = subControlRect(CC_ToolButton, tool, SC_ToolButton, widget);
    const QRect menuArea = subControlRect(CC_ToolButton, tool, SC_ToolButtonMenu, widget);

    State state = tool->state;
    if (state.testFlag(State_AutoRaise) && !state.testFlag(State_MouseOver) && !state.testFlag(State_Enabled))
        state &= ~State_Raised;
    if (tool->activeSubControls.testFlag(SC_ToolButtonMenu))
        state |= State_Sunken;

    if (tool->subControls.testFlag(SC_ToolButton)) {
        QIcon::Mode mode = QIcon::Normal;
        if (!tool->state.testFlag(State_Enabled))
            mode = QIcon::Disabled;
        else if (tool->state.testFlag(State_MouseOver) && tool->state.testFlag(State_AutoRaise))
            mode = QIcon::Active;
        const QIcon::State iconState =
            (tool->state & (State_Sunken | State_On)) ? QIcon::On : QIcon::Off;
        const QSize size = tool->rect.size().boundedTo(tool->iconSize);
        drawItemPixmap(painter, button, Qt::AlignCenter, tool->icon.pixmap(size, mode, iconState));
    }
    if (tool->subControls.testFlag(SC_ToolButtonMenu)) {
        QStyleOption arrow;
        arrow.palette = tool->palette;
        arrow.rect = menuArea;
        arrow.state = state;
        if (state & (State_Raised | State_Sunken | State_On))
            drawPrimitive(PE_IndicatorButtonDropDown, &arrow, painter, widget);
        drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
    }
    if (!tool->text.isEmpty())
        drawItemText(painter, button, Qt::AlignCenter, tool->palette, tool->state.testFlag(State_Enabled), tool->text,
                     QPalette::ButtonText);
}
