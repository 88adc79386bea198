#pragma once
// Entering a value into a colour component row as a user does.
#include "WidgetTestSupport.h"
#include "gui/QorvaSpinBox.h"
#include "gui/SliderAndSpinBox.h"

#include <QSpinBox>

namespace GuiTest {

// Types a value into a component row's spin box, as a user does; the row's window is shown.
inline void enterRowValue(Qorva::GUI::SliderAndSpinBox* row, int value)
{
    GuiTest::showActive(row);
    QSpinBox* box = row->spinBox()->spinBox();
    box->setFocus(Qt::TabFocusReason);
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace GuiTest
