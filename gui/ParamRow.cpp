#include "gui/ParamRow_p.h"

#include <QAbstractSpinBox>
#include <QCursor>
#include <QWidget>

#include <algorithm>

namespace Qorva::GUI::detail {

QString captionBeforeUnit(const QString& text)
{
    const int cut = std::max({ text.lastIndexOf(QLatin1Char(',')), text.lastIndexOf(QLatin1Char('(')),
                               text.lastIndexOf(QChar(0x3001)) });
    return cut < 0 ? text : text.left(cut);
}

bool shouldHandFocus(const QWidget* row, const QWidget* spinBox, const QWidget* slider)
{
    return row->isVisible() && !spinBox->hasFocus() && slider->rect().contains(slider->mapFromGlobal(QCursor::pos()));
}

void focusAndSelectAll(QAbstractSpinBox* spinBox)
{
    spinBox->setFocus(Qt::OtherFocusReason);
    spinBox->selectAll();
}

bool rowIsSilent(const QWidget* row)
{
    return row->testAttribute(Qt::WA_Disabled) || row->signalsBlocked();
}

} // namespace Qorva::GUI::detail
