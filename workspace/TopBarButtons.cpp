#include "workspace/TopBarButtons.h"

#include "gui/CommonText.h"

namespace Qorva::GUI {

// The common action buttons already carry these texts; the top bar uses them as they are.
void setTopBarButtonTexts(QAbstractButton* button, int kind) { SetCommonText(button, kind); }

} // namespace Qorva::GUI
