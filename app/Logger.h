#pragma once
// Logging set-up: rules from the environment, the settings store and a rules file, the category
// filter that applies them, and the message handler that writes each line to the console and
// the log file.
#include <QDateTime>
#include <QLoggingCategory>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

namespace Qorva {

// The application shell's category.
const QLoggingCategory& logKernel();

} // namespace Qorva
