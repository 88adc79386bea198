#include "gui/ParamRow_p.h"

#include "gui/CommonText.h"
#include "gui/StyleOptions.h"

#include <QApplication>
#include <QAbstractSpinBox>
#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace Qorva::GUI::detail {

QString captionBeforeUnit(const QString& text)
{
    return StripLabelSuffix(text);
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

int doubleSliderLength(double span, int decimals)
{
    constexpr double longest = double(std::numeric_limits<int>::max() - 1);
    const double length = span * std::pow(10.0, decimals);
    return int(std::lround(std::clamp(length, 0.0, longest)));
}

int paramSpinBoxWidth()
{
    return QApplication::style()->pixelMetric(Style::pm(Style::PM_ParamSpinBoxWidth));
}

bool rowIsSilent(const QWidget* row)
{
    return row->testAttribute(Qt::WA_Disabled) || row->signalsBlocked();
}

} // namespace Qorva::GUI::detail
