#pragma once
// Pieces shared by the kit's parameter rows.
#include <QString>

class QAbstractSpinBox;
class QWidget;

namespace Qorva::GUI::detail {

// The caption part of a "name, unit" text: everything before the last of ',', '(' or U+3001,
// whichever occurs last; the whole text when none occurs.
QString captionBeforeUnit(const QString& text);

// True when the row is visible, the spin box lacks focus and the mouse cursor lies over the
// slider: the moment to hand the focus to the spin box so that typing replaces the value just
// chosen with the slider or the wheel.
bool shouldHandFocus(const QWidget* row, const QWidget* spinBox, const QWidget* slider);

// Gives the spin box keyboard focus and selects all of its text.
void focusAndSelectAll(QAbstractSpinBox* spinBox);

// The slider length for a double span shown with the given decimals: one position per step of the
// last decimal, held within int (and its position count with it) however many decimals there are.
int doubleSliderLength(double span, int decimals);

// The minimum width the application style gives a parameter row's spin box.
int paramSpinBoxWidth();

// A row that is disabled or has its signals blocked reports nothing.
bool rowIsSilent(const QWidget* row);

} // namespace Qorva::GUI::detail
