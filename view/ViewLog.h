#pragma once
#include <QLoggingCategory>

namespace Qorva::DataView {
// The display's log category, "lib.dv".
Q_DECLARE_LOGGING_CATEGORY(lcDataView)
} // namespace Qorva::DataView
