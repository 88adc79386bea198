#pragma once
// The texts of the top bar's buttons by kind: 1 open, 2 save, 3 print, 4 help, 5 about, 6 apply,
// 7 preferences, 8 run, 10 undo, 11 redo, 12 home page, 13 batch processing. The button's own text
// becomes empty; its tool tip and hint key come from the "CommonText" translations.
class QAbstractButton;

namespace Qorva::GUI {

void setTopBarButtonTexts(QAbstractButton* button, int kind);

} // namespace Qorva::GUI
