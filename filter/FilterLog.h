#pragma once

#include <QLoggingCategory>

namespace Qorva::HushwrightFilterDetail {

// The logging category "lib.filter" of the classic filter, created on first use.
const QLoggingCategory& logCategoryFilter();

} // namespace Qorva::HushwrightFilterDetail
