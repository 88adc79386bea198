#include "filter/FilterLog.h"

namespace Qorva::HushwrightFilterDetail {

const QLoggingCategory& logCategoryFilter()
{
    static const QLoggingCategory category("lib.filter");
    return category;
}

} // namespace Qorva::HushwrightFilterDetail
