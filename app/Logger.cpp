#include "app/Logger.h"

namespace Qorva {

const QLoggingCategory& logKernel()
{
    static const QLoggingCategory category("lib.kernel");
    return category;
}

} // namespace Qorva
