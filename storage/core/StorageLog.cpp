#include "storage/core/StorageLog.h"

namespace Qorva::DataStorage {

const QLoggingCategory& logCategoryDs()
{
    static const QLoggingCategory category("lib.ds");
    return category;
}

const QLoggingCategory& logCategoryCmm()
{
    static const QLoggingCategory category("lib.cmm");
    return category;
}

} // namespace Qorva::DataStorage
