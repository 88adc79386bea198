#include "storage/StorageLog.h"

namespace Qorva::DataStorage {

const QLoggingCategory& logCategoryDs()
{
    static const QLoggingCategory category("lib.ds");
    return category;
}

} // namespace Qorva::DataStorage
