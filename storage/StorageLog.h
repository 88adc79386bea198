#pragma once

#include <QLoggingCategory>

namespace Qorva::DataStorage {

// The logging category "lib.ds" of the storage code, created on first use.
const QLoggingCategory& logCategoryDs();

} // namespace Qorva::DataStorage
