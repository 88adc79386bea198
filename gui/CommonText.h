#pragma once
// Texts shared by several windows: the tooltips and status tips of the common action buttons and
// the cut of a parameter caption before its unit.
#include <QString>

class QAbstractButton;

namespace Qorva::GUI {

// Common action types: 1 open, 2 save, 3 print, 4 help, 5 about, 6 apply, 7 preferences, 8 run,
// 9 cancel, 10 undo, 11 redo, 12 home page, 13 batch processing, 14 share; others clear.
void SetCommonText(QAbstractButton* button, int type);
// The caption up to the last of ',', '(' and the ideographic comma; unchanged without them.
QString StripLabelSuffix(const QString& text);

} // namespace Qorva::GUI
