#pragma once

#include <QLoggingCategory>

namespace Qorva::DataStorage {

// The logging category "lib.ds" of the storage code, created on first use.
const QLoggingCategory& logCategoryDs();
// The logging category "lib.cmm" of colour management, shared by the pixel layouts and the colour engine.
const QLoggingCategory& logCategoryCmm();

} // namespace Qorva::DataStorage
